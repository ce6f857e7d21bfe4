// A request handed to the running program by a second start, as another program or the shell
// starts it: from the start of the second process until the first instance's printing window
// has filled its fields. Most of it is the second process starting. The baseline is the same
// second start handing over "Show", which fills nothing.
#include "../tests/printing/printing_fixture.h"
#include "../tests/startup/program_instance.h"
#include "bench_main.h"

#include "document/field_kinds.h"

#include <benchmark/benchmark.h>

namespace {

// The first instance, with its printing window open on the waybill after a first request.
struct RunningInstance {
    rz::test::TempProgramFolder folder;
    std::unique_ptr<rz::test::ProgramInstance> first;

    RunningInstance()
    {
        rz::TemplateDocument doc;
        doc.header.WH = QStringLiteral("230");
        doc.header.HT = QStringLiteral("127");
        for (int id = 0; id < 20; ++id)
            rz::test::addKind(doc, id, id % 2 ? QStringLiteral("单位名称_对方") : rz::kinds::InputBox);
        rz::test::writeTemplate(QStringLiteral("快递单"), doc);
        first = std::make_unique<rz::test::ProgramInstance>(folder.path());
        first->start();
        first->waitForLine(QStringLiteral("ready"));
        handOver({QStringLiteral("1,快递单,0,开始,一,二")});
    }

    // One second start; false when it failed.
    bool handOver(const QStringList &arguments)
    {
        const int filledBefore = first->countLines(QStringLiteral("filled "));
        rz::test::ProgramInstance second(folder.path());
        second.start(arguments);
        if (!second.endsWithSuccess())
            return false;
        if (arguments.value(0) == QStringLiteral("Show"))
            return true;
        QElapsedTimer wait;
        wait.start();
        while (first->countLines(QStringLiteral("filled ")) == filledBefore) {
            if (wait.elapsed() > 10000)
                return false;
            first->process().waitForReadyRead(1);
        }
        return true;
    }
};

void BM_SecondStartRequestFilled(benchmark::State &state)
{
    RunningInstance running;
    int n = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        if (!running.handOver({QStringLiteral("1,快递单,0,第%1次,值,值,值,值").arg(++n)}))
            state.SkipWithError("the request was not filled");
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    }
}
// target: 300 ms
BENCHMARK(BM_SecondStartRequestFilled)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_SecondStartShowOnly(benchmark::State &state)
{
    RunningInstance running;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        if (!running.handOver({QStringLiteral("Show")}))
            state.SkipWithError("the second start failed");
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    }
}
// baseline: the second start alone, no fill
BENCHMARK(BM_SecondStartShowOnly)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

RZ_BENCH_MAIN_ON(QGuiApplication)
