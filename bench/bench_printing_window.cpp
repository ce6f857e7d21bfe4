// The printing window on a template of 200 fields with a 1 MB background: opening to the
// fields shown (target 150 ms), and one keystroke in the amount box refreshing its 20 amount
// fields (target 16 ms). Then a cheque-like document of 20 amount fields and a 10-field formula
// chain: one keystroke in the amount box to every amount field shown again, and one keystroke
// at the head of the chain through its 10 formulas, whose last result becomes the document's
// amount, to every amount field shown again (target 16 ms each).
#include "platform/allocator.h"
#include "rz_test.h"
#include "platform/program_folder.h"

#include "../tests/printing/printing_fixture.h"
#include "printing/ui/printing_window.h"
#include "shared/ini_settings.h"
#include "document/field_kinds.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

namespace {

// A noisy scan of about 1 MB.
QByteArray megabyteJpeg()
{
    QImage img(2400, 1330, QImage::Format_RGB32);
    QRandomGenerator rng(7);
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int n = static_cast<int>(rng.bounded(40));
            line[x] = qRgb(215 + n, 210 + n, 200 + n);
        }
    }
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPG", 88);
    return bytes;
}

// The unit the window opens with; its usual document is the benchmark's template.
rz::PrintingHandOver prepare(const QString &name)
{
    using namespace rz;
    rz::test::seedUnits(name);
    const rz::PrintingHandOver handOver = rz::test::setCounterparty();
    rz::PrintingSystemHooks().installedPrinters = [] { return QStringList{QStringLiteral("RZ-PDF")}; };
    TemplateDocument doc;
    doc.header.Pic = megabyteJpeg();
    const QString amountKinds[] = {QStringLiteral("￥金额_小写"), QStringLiteral("金额_小写"),
                                   QStringLiteral("金额_大写")};
    const QString others[] = {QStringLiteral("输入框"), QStringLiteral("单位名称_对方"), QStringLiteral("地址_己方"),
                              QStringLiteral("年-月-日_小写"), QStringLiteral("备注")};
    for (int id = 0; id < 200; ++id) {
        const QString kind = id % 10 == 5 ? amountKinds[id % 3] : others[id % 5];
        TemplateField &f = rz::test::addKind(doc, id, kind);
        f.PX = Twips(100 + (id % 10) * 1300);
        f.PY = Twips(100 + (id / 10) * 350);
        f.WH = Twips(1250);
        f.HT = Twips(330);
        if (id == 15)
            f.JJ = QStringLiteral("5");
    }
    rz::test::writeTemplate(name, doc);
    return handOver;
}

void BM_OpenPrintingWindow(benchmark::State &state)
{
    rz::test::TempProgramFolder folder;
    rz::installScriptedUi();
    const rz::PrintingHandOver handOver = prepare(QStringLiteral("bench"));
    state.counters["background_bytes"] = static_cast<double>(megabyteJpeg().size());
    for (auto _ : state) {
        auto *w = new rz::PrintingWindow(handOver);
        w->show();
        if (!QTest::qWaitFor([w] { return w->templateReady(); }, 5000))
            state.SkipWithError("no load");
        QCoreApplication::processEvents();
        state.PauseTiming();
        if (w->session().document().ids().size() != 200)
            state.SkipWithError("fields missing");
        delete w;
        state.ResumeTiming();
    }
}
// target: 150 ms
BENCHMARK(BM_OpenPrintingWindow)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_AmountKeystroke(benchmark::State &state)
{
    rz::test::TempProgramFolder folder;
    rz::installScriptedUi();
    const rz::PrintingHandOver handOver = prepare(QStringLiteral("bench"));
    auto *w = new rz::PrintingWindow(handOver);
    w->show();
    if (!QTest::qWaitFor([w] { return w->templateReady(); }, 5000))
        state.SkipWithError("no load");
    auto *amount = w->findChild<QLineEdit *>(QStringLiteral("Text5"));
    amount->setText(QStringLiteral("1208.7"));
    amount->setFocus();
    amount->end(false);
    bool add = true;
    for (auto _ : state) {
        QTest::keyClick(amount, add ? Qt::Key_9 : Qt::Key_Backspace);
        add = !add;
    }
    if (w->session().document().field(5)->value.isEmpty())
        state.SkipWithError("amount fields not filled");
    delete w;
}
// target: 16 ms
BENCHMARK(BM_AmountKeystroke)->Unit(benchmark::kMillisecond)->Iterations(200);

// 20 amount fields in every form (spaced and sealed capitals among them), 20 other fields, and a
// chain: field 40 typed into, 41..49 each the one before plus 1, and the amount field 50 taking
// the last of them.
enum : int { ChainHead = 40, ChainAmount = 50 };

rz::PrintingWindow *openChequeWindow()
{
    using namespace rz;
    test::seedUnits(QStringLiteral("cheque"));
    const PrintingHandOver handOver = test::setCounterparty();
    PrintingSystemHooks().installedPrinters = [] { return QStringList{QStringLiteral("RZ-PDF")}; };
    WriteIniValue(DataIniPath(), UnnamedSection, QStringLiteral("MLock"), QStringLiteral("1"));
    TemplateDocument doc;
    const QString amountKinds[] = {QStringLiteral("￥金额_小写"), QStringLiteral("金额_小写"),
                                   QStringLiteral("金额_大写")};
    const QString others[] = {QStringLiteral("输入框"), QStringLiteral("单位名称_对方"), QStringLiteral("年_大写"),
                              QStringLiteral("年-月-日_小写")};
    for (int id = 0; id < 40; ++id) {
        TemplateField &f = test::addKind(doc, id, id < 20 ? amountKinds[id % 3] : others[id % 4]);
        f.PX = Twips(100 + (id % 8) * 1600);
        f.PY = Twips(100 + (id / 8) * 400);
        f.WH = Twips(1500);
        f.HT = Twips(330);
        if (id < 20 && id % 6 == 2)
            f.JJ = QStringLiteral("5");
    }
    for (int id = ChainHead; id <= ChainAmount; ++id) {
        TemplateField &f = test::addKind(doc, id, id == ChainAmount ? amountKinds[1] : QStringLiteral("输入框"));
        f.PX = Twips(100 + (id - ChainHead) * 1150);
        f.PY = Twips(2400);
        f.WH = Twips(1100);
        f.HT = Twips(330);
        if (id > ChainHead)
            f.Formula = QStringLiteral("T%1X+1").arg(id - 1);
    }
    test::writeTemplate(QStringLiteral("cheque"), doc);
    auto *w = new PrintingWindow(handOver);
    w->show();
    if (!QTest::qWaitFor([w] { return w->templateReady(); }, 5000))
        return nullptr;
    return w;
}

// The boxes that changed are drawn again: the window's pending update request, as the next turn
// of the event loop would send it.
void repaintNow(QWidget *w)
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(w->window(), QEvent::UpdateRequest);
}

// Every amount field of the cheque shows the amount `amount` as the box formats it.
bool amountsShow(rz::PrintingWindow *w, const QString &figures)
{
    for (int id = 1; id < 20; id += 3)
        if (w->findChild<QPlainTextEdit *>(QStringLiteral("Text2_%1").arg(id))->toPlainText() != figures)
            return false;
    return true;
}

void BM_ChequeAmountKeystroke(benchmark::State &state)
{
    rz::test::TempProgramFolder folder;
    rz::installScriptedUi();
    rz::PrintingWindow *w = openChequeWindow();
    if (!w) {
        state.SkipWithError("no load");
        return;
    }
    auto *amount = w->findChild<QLineEdit *>(QStringLiteral("Text5"));
    amount->setText(QStringLiteral("1208.7"));
    amount->setFocus();
    amount->end(false);
    bool add = true;
    for (auto _ : state) {
        QTest::keyClick(amount, add ? Qt::Key_9 : Qt::Key_Backspace);
        repaintNow(w);
        add = !add;
    }
    if (!amountsShow(w, add ? QStringLiteral("1208.70") : QStringLiteral("1208.79")))
        state.SkipWithError("amount fields not filled");
    delete w;
}
// target: 16 ms
BENCHMARK(BM_ChequeAmountKeystroke)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_ChequeChainKeystroke(benchmark::State &state)
{
    rz::test::TempProgramFolder folder;
    rz::installScriptedUi();
    rz::PrintingWindow *w = openChequeWindow();
    if (!w) {
        state.SkipWithError("no load");
        return;
    }
    auto *head = w->findChild<QPlainTextEdit *>(QStringLiteral("Text2_%1").arg(int(ChainHead)));
    head->setFocus();
    head->setPlainText(QStringLiteral("100"));
    head->moveCursor(QTextCursor::End);
    bool add = true;
    for (auto _ : state) {
        QTest::keyClick(head, add ? Qt::Key_5 : Qt::Key_Backspace);
        repaintNow(w);
        add = !add;
    }
    // 1005 (or 100) plus 1 for each of the ten formulas, moved into the box by 金额一致.
    const QString expected = add ? QStringLiteral("110.00") : QStringLiteral("1015.00");
    if (!amountsShow(w, expected) || w->amountText() != (add ? QStringLiteral("110") : QStringLiteral("1015")))
        state.SkipWithError("the chain did not reach the amount fields");
    delete w;
}
// target: 16 ms
BENCHMARK(BM_ChequeChainKeystroke)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

int main(int argc, char **argv)
{
    rz::test::prepareEnvironment();
    rz::SettleAllocator(); // as the program does
    QApplication app(argc, argv);
    rz::InstallFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
