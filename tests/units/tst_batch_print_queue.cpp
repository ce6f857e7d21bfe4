// From the unit list to paper: three units ticked in the main window, handed over with
// 打印所有勾选单位 and printed with 打印 through the real CUPS queue RZ-PDF (cups-pdf, set up by
// scripts/setup_cups.sh). The queue's PDF has three pages, each with its own unit's name where
// the template puts it. cups-pdf keeps the text's position but not its letters, so each page's
// name is read from its ink and matched with the same run printed straight to PDF, whose text
// can be read.
#include "rz_widget_test.h"
#include "unit_table_fixture.h"

#include "../print/print_job_fixture.h"
#include "../printing/printing_fixture.h"
#include "platform/program_folder.h"

#include "print/printer/paper_forms.h"
#include "print/printer/printer_seam.h"
#include "printing/ui/printing_window.h"
#include "printing/ui/printing_window_print.h"
#include "shared/ini_settings.h"
#include "shared/session_state.h"
#include "units/ui/unit_list_window.h"

#include <QAction>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTemporaryDir>

using namespace rz;
using namespace rz::test;

namespace {

const QString kQueue = QStringLiteral("RZ-PDF");

// Where the template puts the other side's name, in millimetres.
constexpr double kNameLeft = 20, kNameTop = 30;

// BH DWMC DWJC ...; names of different lengths, so that their ink tells them apart.
const QList<UnitFields> kUnits{
    {"S00001", "华山", "华山"},
    {"S00002", "长城宽带", "长城"},
    {"S00003", "北京饭店集团", "北京"},
    {"S00004", "中国银行北京分行", "中行"},
};

void writeNameTemplate(const QString &name)
{
    TemplateDocument doc;
    doc.header.WH = QStringLiteral("230");
    doc.header.HT = QStringLiteral("127");
    TemplateField f;
    f.id = 1;
    f.LB = QStringLiteral("单位名称_对方");
    f.PX = Twips(kNameLeft * TwipsPerMm);
    f.PY = Twips(kNameTop * TwipsPerMm);
    f.WH = Twips(120 * TwipsPerMm);
    f.HT = Twips(12 * TwipsPerMm);
    f.font.size = 16;
    doc.fields.insert(f.id, f);
    writeTemplate(name, doc);
}

ScriptedUi &scripted() { return static_cast<ScriptedUi &>(ui()); }

// The name field's ink on pages 1..pages.
QList<QRectF> nameInk(const QString &pdf, int pages, const QString &scratch)
{
    QList<QRectF> boxes;
    for (int page = 1; page <= pages; ++page)
        boxes << inkBox(pdf, page, QRectF(kNameLeft - 3, kNameTop - 3, 125, 16), 300, scratch);
    return boxes;
}

} // namespace

class TestBatchPrintQueue : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!havePoppler())
            QSKIP("poppler-utils (pdfinfo, pdftotext) are not installed");
        if (QPrinterInfo::printerInfo(kQueue).isNull())
            QSKIP("no cups-pdf queue RZ-PDF (scripts/setup_cups.sh sets one up)");
        outDir_ = cupsPdfOutDir();
        if (!QFileInfo(outDir_).isDir())
            QSKIP(qPrintable("cups-pdf output folder missing: " + outDir_));
        PaperForms::reset();
    }

    void tickedUnitsArriveOnePagePerUnit()
    {
        TempProgramFolder folder;
        installScriptedUi();
        insertUnits(folder.file("data/data.mdb"), kUnits);
        // The job's title names the PDF that cups-pdf writes, so the document name is unique.
        const QString document = uniqueTag("units");
        writeNameTemplate(document);
        WriteIniValue(DataIniPath(), UnnamedSection, QStringLiteral("DJMC"), document);
        Session() = SessionState();
        Session().user = CurrentUser{"admin", QStringLiteral("业务员"), ""};
        SetPrintingWindowPrinters(nullptr); // the real CUPS queues

        // Tick three of the four units, leaving one in the middle of the list out.
        UnitListWindow list;
        list.load();
        list.show();
        QCOMPARE(list.model()->rowCount(), 4);
        QStringList expected;
        for (int row : {0, 1, 3}) {
            list.model()->setTicked(row, true);
            expected << list.model()->textAt(row, 2);
        }
        list.findChild<QAction *>(QStringLiteral("LMPLDYKDD"))->trigger();
        QPointer<PrintingWindow> window = OpenPrintingWindow();
        QVERIFY(window);
        QTRY_VERIFY_WITH_TIMEOUT(window->templateReady(), 5000);
        QCOMPARE(window->session().handOver().printCount, qint64(3));
        QCOMPARE(window->renderDocument().values.value(1), expected.first());
        window->session().options().printer.PRTname = kQueue;

        window->findChild<QPushButton *>(QStringLiteral("Command4"))->click();
        QCOMPARE(scripted().lastMessage(), QStringLiteral("操作完成！"));
        const QString queued = waitForJob(outDir_, document);
        QVERIFY2(!queued.isEmpty(), qPrintable("no output for " + document + " in " + outDir_));

        // The same batch straight to PDF, from the same window: its text reads back.
        QTemporaryDir scratch;
        const QString direct = scratch.filePath(QStringLiteral("direct.pdf"));
        PdfPrinterSeam pdf(direct, {kQueue});
        SetPrintingWindowPrinters(&pdf);
        window->findChild<QPushButton *>(QStringLiteral("Command4"))->click();
        SetPrintingWindowPrinters(nullptr);
        QCOMPARE(pdfPageCount(direct), 3);
        const QList<PdfWord> words = pdfWords(direct);
        QCOMPARE(pageNames(words, expected), expected);
        for (const PdfWord &w : words) {
            if (!expected.contains(w.text))
                continue;
            const QString at = QStringLiteral("%1 at %2, %3 mm").arg(w.text).arg(w.topLeftMm.x()).arg(w.topLeftMm.y());
            QVERIFY2(std::abs(w.topLeftMm.x() - kNameLeft) < 1, qPrintable(at));
            QVERIFY2(std::abs(w.topLeftMm.y() - kNameTop) < 3, qPrintable(at));
        }

        QCOMPARE(pdfPageCount(queued), 3);
        const QList<QRectF> got = nameInk(queued, 3, scratch.path());
        const QList<QRectF> want = nameInk(direct, 3, scratch.path());
        for (int page = 1; page <= 3; ++page) {
            const QRectF g = got.at(page - 1), w = want.at(page - 1);
            const QString where = QStringLiteral("page %1 (%2): ink %3; straight to PDF %4")
                                      .arg(page)
                                      .arg(expected.at(page - 1), inkText(g), inkText(w));
            qInfo("%s", qPrintable(where));
            QVERIFY2(!g.isEmpty() && !w.isEmpty(), qPrintable(where));
            QVERIFY2(std::abs(g.left() - kNameLeft) < 1, qPrintable(where));
            // Same place and same extent as that unit's name printed straight to PDF.
            QVERIFY2(sameCorners(g, w, 0.3), qPrintable(where));
        }
        // The names differ in length, so equal extents mean the right name on each page.
        QVERIFY(std::abs(got.at(0).width() - got.at(1).width()) > 2);
        QVERIFY(std::abs(got.at(1).width() - got.at(2).width()) > 2);
        delete window.data();
        QFile::remove(queued);
    }

private:
    QString outDir_;
};

RZ_WIDGET_TEST_MAIN(TestBatchPrintQueue)
#include "tst_batch_print_queue.moc"
