// The printing window on a template of 200 fields with a 1 MB background: opening to the
// fields shown (target 150 ms), and one keystroke in the amount box refreshing its 20 amount
// fields (target 16 ms).
#include "rz_test.h"

#include "../tests/printing/printing_fixture.h"
#include "printing/ui/printing_window.h"
#include "document/field_kinds.h"

#include <QLineEdit>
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
        f.PX = 100 + (id % 10) * 1300;
        f.PY = 100 + (id / 10) * 350;
        f.WH = 1250;
        f.HT = 330;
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
        if (w->document().ids().size() != 200)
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
    if (w->document().field(5)->value.isEmpty())
        state.SkipWithError("amount fields not filled");
    delete w;
}
// target: 16 ms
BENCHMARK(BM_AmountKeystroke)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

int main(int argc, char **argv)
{
    rz::test::prepareEnvironment();
    QApplication app(argc, argv);
    rz::InstallFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
