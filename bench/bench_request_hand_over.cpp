// A request handed to the running program by a second start, as another program or the shell
// starts it: from the start of the second process until the first instance's printing window
// has filled its fields. Most of it is the second process starting. The baseline is the same
// second start handing over "Show", which fills nothing. The last runs the start past senders
// that hold connections to the program open after their answer.
#include "../tests/printing/printing_fixture.h"
#include "../tests/startup/program_instance.h"
#include "bench_main.h"

#include "document/field_kinds.h"
#include "platform/request_channel.h"
#include "platform/request_wire.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The first instance, with its printing window open on the waybill after a first request.
struct RunningInstance {
    rz::test::TempProgramFolder folder;
    std::unique_ptr<rz::test::ProgramInstance> first;

    // openFiles: the first instance's limit on open files, 0 for this process's own.
    explicit RunningInstance(rlim_t openFiles = 0)
    {
        rz::TemplateDocument doc;
        doc.header.WH = QStringLiteral("230");
        doc.header.HT = QStringLiteral("127");
        for (int id = 0; id < 20; ++id)
            rz::test::addKind(doc, id, id % 2 ? QStringLiteral("单位名称_对方") : rz::kinds::InputBox);
        rz::test::writeTemplate(QStringLiteral("快递单"), doc);
        first = std::make_unique<rz::test::ProgramInstance>(folder.path());
        rlimit own{};
        ::getrlimit(RLIMIT_NOFILE, &own);
        if (openFiles > 0) {
            rlimit lowered = own;
            lowered.rlim_cur = std::min(openFiles, own.rlim_max);
            ::setrlimit(RLIMIT_NOFILE, &lowered);
        }
        first->start();
        ::setrlimit(RLIMIT_NOFILE, &own);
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
            if (wait.elapsed() > 60000)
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

// Connections to the running program, one after another, each of which sends a whole message (to
// a topic nobody offers), has its answer and keeps its end open without reading more; closed with
// the object. Once the program answers none (it has no descriptor left), no more are made.
struct HeldOpenSenders {
    std::vector<int> sockets;
    int answered = 0;
    int unanswered = 0;

    HeldOpenSenders(const QString &socketPath, int count)
    {
        const QByteArray path = QFile::encodeName(socketPath);
        const QByteArray message = rz::EncodeRequestMessage(QStringLiteral("RariZavezevNone"), QStringLiteral("x"));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), std::min(size_t(path.size()), sizeof address.sun_path - 1));
        for (int i = 0; i < count && unanswered < 3; ++i) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            sockets.push_back(fd);
            pollfd answer{fd, POLLIN, 0};
            char byte = 0;
            if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0
                && ::send(fd, message.constData(), size_t(message.size()), MSG_NOSIGNAL) == message.size()
                && ::poll(&answer, 1, 1000) == 1 && ::recv(fd, &byte, 1, 0) == 1)
                ++answered;
            else
                ++unanswered;
        }
    }
    ~HeldOpenSenders()
    {
        for (int fd : sockets)
            ::close(fd);
    }
    HeldOpenSenders(const HeldOpenSenders &) = delete;
    HeldOpenSenders &operator=(const HeldOpenSenders &) = delete;
};

// 1,100 senders hold their connections open after their answer, the program at a limit of 1,024
// open files; then a second start's request, from its start until the printing window is filled.
// Its baseline, in turn with it on the same program: the same request with no sender holding on
// ("x plain", the medians' ratio).
void BM_SecondStartPastHeldConnections(benchmark::State &state)
{
    RunningInstance running(1024);
    const QString socketPath = rz::RequestChannelPlaceFor(running.folder.path()).socketPath;
    int n = 0, answered = 0, unanswered = 0;
    std::vector<double> held, plain;
    const auto timedHandOver = [&running, &n, &state] {
        QElapsedTimer clock;
        clock.start();
        if (!running.handOver({QStringLiteral("1,快递单,0,第%1次,值,值,值,值").arg(++n)}))
            state.SkipWithError("the request was not filled");
        return static_cast<double>(clock.nsecsElapsed()) / 1e9;
    };
    for (auto _ : state) {
        plain.push_back(timedHandOver());
        HeldOpenSenders senders(socketPath, 1100);
        answered = senders.answered;
        unanswered = senders.unanswered;
        held.push_back(timedHandOver());
        state.SetIterationTime(held.back());
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["plain s"] = median(plain);
    state.counters["x plain"] = median(held) / std::max(median(plain), 1e-9);
    state.counters["answered"] = answered;
    state.counters["unanswered"] = unanswered;
    state.counters["program ran"] = running.first->process().state() == QProcess::Running ? 1 : 0;
}
// target: x plain near 1 (as without the held connections), the program running on
BENCHMARK(BM_SecondStartPastHeldConnections)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

RZ_BENCH_MAIN_ON(QGuiApplication)
