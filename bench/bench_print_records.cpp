// The print records browser on 100,000 records of one document, the waybill workload's rows as
// the printed texts:
//   opening the browser, its list shown                   target 0.5 s
//   a search of print date, unit name or contact, shown   target 50 ms
// and 10,000 records of a second document exported through 导出   target 1 s
#include "rz_test.h"
#include "../tests/printing/print_records_fixture.h"
#include "../tests/printing/printing_fixture.h"
#include "waybill_workload.h"

#include "printing/print_record_list_model.h"
#include "printing/ui/print_records_window.h"
#include "platform/allocator.h"
#include "platform/desktop_opener.h"
#include "platform/ui_services.h"
#include "platform/sql_connection.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>

#include <benchmark/benchmark.h>

namespace {

// The browser holds kRecords + kExported records in all: each workload row once under kDocument,
// then the first kExported rows again under kExportDocument.
constexpr int kRecords = 100000;
constexpr int kExported = 10000;
constexpr int kFields = 20;
const QString kDocument = QStringLiteral("快递单");
const QString kExportDocument = QStringLiteral("运单");

// "2024年01月27日" as a record keeps it.
QString isoDate(const QString &text)
{
    // A text that does not match the pattern passes through unchanged; "2024年01月27日" becomes
    // "2024-01-27".
    const QDate d = QDate::fromString(text, QStringLiteral("yyyy年MM月dd日"));
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : text;
}

// The amount of "运费 ¥1,952.02".
QString amountOf(const QString &text)
{
    QString digits;
    // The scan starts after the first ¥, or at the start when there is none (indexOf gives -1,
    // plus 1 is 0). Digits and dots are kept, commas skipped, and any other character ends it: "运费
    // ¥1,952.02" gives "1952.02", while "运费 1" without ¥ gives an empty string.
    for (const QChar c : text.mid(text.indexOf(QChar(0x00A5)) + 1)) {
        if (c.isDigit() || c == QLatin1Char('.'))
            digits += c;
        else if (c != QLatin1Char(','))
            break;
    }
    return digits;
}

rz::test::TempProgramFolder &bigFolder()
{
    // Built once, by whichever benchmark runs first; the folder is allocated and never deleted, so
    // every benchmark after that reuses the same records.
    static auto *folder = [] {
        auto *f = new rz::test::TempProgramFolder;
        const QList<QStringList> rows = rz::bench::readWorkloadRows(kRecords, f->path(), "bench_print_records");
        QList<rz::test::RecordRow> records;
        records.reserve(rows.size() + kExported);
        // Cells map by position: 18 is the print date, 5 the unit, 6 the contact, 15 the amount,
        // and every cell k is also stored as text k + 1, so text ids run 1..20.
        auto record = [](const QStringList &cells, const QString &document) {
            rz::test::RecordRow r;
            r.date = isoDate(cells.value(18));
            r.document = document;
            r.unit = cells.value(5);
            r.contact = cells.value(6);
            r.amount = amountOf(cells.value(15));
            for (int k = 0; k < kFields; ++k)
                r.texts.insert(k + 1, cells.value(k));
            return r;
        };
        for (const QStringList &cells : rows)
            records << record(cells, kDocument);
        for (const QStringList &cells : rows.mid(0, kExported))
            records << record(cells, kExportDocument);
        rz::test::insertRecords(records, kFields);
        {
            auto data = rz::SqlConnection::open(f->file(QStringLiteral("data/data.mdb")));
            // Both document names go into djlb, with IDs 0 and 1.
            data->execute(QStringLiteral("insert into djlb (ID, MC) values (0, ?)"), {kDocument});
            data->execute(QStringLiteral("insert into djlb (ID, MC) values (1, ?)"), {kExportDocument});
        }
        rz::TemplateDocument doc;
        // Only the export document gets a template, with kFields + 1 input-box fields, ids 0..20.
        for (int id = 0; id <= kFields; ++id)
            rz::test::addKind(doc, id, QStringLiteral("输入框"));
        rz::test::writeTemplate(kExportDocument, doc);
        return f;
    }();
    return *folder;
}

void redraw(rz::PrintRecordsWindow *w)
{
    // Pending events are handled first so the list's updates reach the view, then the viewport
    // repaints at once, so the timing includes drawing the visible rows.
    QCoreApplication::processEvents();
    w->listView()->viewport()->repaint();
}

void BM_OpenBrowser100k(benchmark::State &state)
{
    bigFolder();
    for (auto _ : state) {
        // Each iteration opens a fresh browser; reading the row counter and deleting the window
        // happen while timing is paused, so only opening and the first draw are timed.
        rz::PrintRecordsWindow *w = rz::ShowPrintRecordsBrowser();
        redraw(w);
        state.PauseTiming();
        state.counters["rows"] = static_cast<double>(w->model()->rowCount());
        delete w;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
// target: 0.5 s
BENCHMARK(BM_OpenBrowser100k)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_Search100k(benchmark::State &state)
{
    bigFolder();
    // One browser serves every search, and the library chooses the iteration count.
    rz::PrintRecordsWindow *w = rz::ShowPrintRecordsBrowser();
    redraw(w);
    auto *category = w->findChild<QComboBox *>(QStringLiteral("comXM"));
    auto *text = w->findChild<QLineEdit *>(QStringLiteral("txtCZ"));
    struct Search {
        const char *category;
        const char *text;
    };
    const Search searches[] = {
        {"单位名称", "科技"}, {"打印日期", "2024-06"}, {"联系人", "王"}, {"单位名称", "上海%公司"}};
    size_t i = 0;
    for (auto _ : state) {
        // The four searches run in turn: the fifth iteration repeats the first.
        const Search &s = searches[i++ % std::size(searches)];
        category->setCurrentText(QString::fromUtf8(s.category));
        text->setText(QString::fromUtf8(s.text));
        w->search();
        redraw(w);
        state.counters["rows"] = static_cast<double>(w->model()->rowCount());
    }
    delete w;
}
// target: 50 ms
BENCHMARK(BM_Search100k)->Unit(benchmark::kMillisecond);

// 导出 pressed on the second document's 10,000 records: counted, written to the workbook the save
// dialog names, and handed to the desktop's opener (here one that only takes note).
void BM_Export10k(benchmark::State &state)
{
    rz::test::TempProgramFolder &folder = bigFolder();
    rz::PrintRecordsWindow *w = rz::ShowPrintRecordsBrowser();
    auto *box = w->findChild<QComboBox *>(QStringLiteral("Combo1"));
    // setCurrentIndex does not emit textActivated, which Qt sends only on a user's choice, so it
    // is emitted here to load the second document's records as a pick from the list would.
    box->setCurrentIndex(box->findText(kExportDocument));
    emit box->textActivated(kExportDocument);
    redraw(w);
    // The opener is swapped for one that counts calls and reports success, and the kept one is put
    // back after the loop.
    const auto keptOpener = rz::DesktopFileOpener();
    int opened = 0;
    rz::DesktopFileOpener() = [&opened](const QString &, const rz::OpenedReport &report) {
        ++opened;
        report(true);
    };
    const QString path = folder.file(QStringLiteral("records.xlsx"));
    auto &scripted = static_cast<rz::ScriptedUi &>(rz::ui());
    for (auto _ : state) {
        // Refilled before every export, so each export's save dialog gets the same path.
        scripted.fileAnswers = {path};
        w->exportRecords();
    }
    rz::DesktopFileOpener() = keptOpener;
    state.counters["rows"] = static_cast<double>(w->model()->rowCount());
    // A run counts as complete only when every iteration reached the opener and no message was
    // shown.
    if (opened != static_cast<int>(state.iterations()) || !scripted.messageTexts().isEmpty())
        state.SkipWithError("the export did not complete");
    delete w;
}
// target: 1 s
BENCHMARK(BM_Export10k)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    rz::test::prepareEnvironment();
    rz::SettleAllocator(); // as the program does
    QApplication app(argc, argv);
    // Fixes the logical DPI at 96, so layout does not depend on the display.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    rz::InstallFontSubstitutions();
    rz::installScriptedUi();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
