// The .xls reader process seen from the program: started for one file with limits on its memory
// and time, its rows read a frame at a time as the caller asks for them. Whatever ends it early
// (a crash in the .xls library, a limit, a refusal) is a SheetError; the program runs on.
#include "platform/process_end_watch.h"
#include "platform/sheet_reader.h"
#include "platform/sheet_row_frames.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <csignal>
#include <optional>

#include <sys/resource.h>

// AddressSanitizer reserves terabytes of address space up front: under it a limit on the address
// space would stop the reader before it starts, so the sanitizer builds leave memory unbounded.
#if defined(__SANITIZE_ADDRESS__)
#define RZ_XLS_READER_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RZ_XLS_READER_UNDER_ASAN 1
#endif
#endif

namespace rz {

namespace {

// The reader process ends with this status when memory runs out (tools/xls_reader_main.cpp).
constexpr int kReaderOutOfMemoryStatus = 3;
constexpr qint64 kReaderReadChunk = 64 * 1024;
constexpr qint64 kCpuClockSlackMs = 100;

#ifdef RZ_XLS_READER_UNDER_ASAN
constexpr bool kLimitReaderAddressSpace = false;
#else
constexpr bool kLimitReaderAddressSpace = true;
#endif

[[noreturn]] void refuseXlsFile(const QString &path, const QString &why)
{
    throw SheetError(SheetErrorNumber::Unreadable,
                     QStringLiteral("无法读取 Excel 工作簿（.xls）：%1（%2）").arg(path, why));
}

class XlsProcessSheetReader : public SheetReader {
public:
    XlsProcessSheetReader(const QString &path, const XlsReaderLimits &limits, const QString &program)
        : SheetReader(QFileInfo(path).size()), path_(path), limits_(limits)
    {
        clock_.start();
        const QFileInfo reader(program);
        if (!reader.exists())
            refuseXlsFile(path, QStringLiteral("找不到读取程序 %1").arg(program));
        if (!reader.isFile() || !reader.isExecutable())
            refuseXlsFile(path, QStringLiteral("读取程序 %1 不可执行").arg(program));
        process_.setProgram(program);
        process_.setArguments({path});
        process_.setStandardInputFile(QProcess::nullDevice());
        process_.setStandardErrorFile(QProcess::nullDevice());
        const XlsReaderLimits l = limits;
        // Runs in the child between fork and exec: only calls safe there.
        process_.setChildProcessModifier([l] {
            const rlimit cpu{rlim_t(l.cpuSeconds), rlim_t(l.cpuSeconds) + 1}; // SIGXCPU, then SIGKILL
            ::setrlimit(RLIMIT_CPU, &cpu);
            if (kLimitReaderAddressSpace) {
                const rlimit memory{rlim_t(l.memoryBytes), rlim_t(l.memoryBytes)};
                ::setrlimit(RLIMIT_AS, &memory);
            }
            const rlimit noCore{0, 0}; // a crash leaves no core file behind
            ::setrlimit(RLIMIT_CORE, &noCore);
        });
        process_.start(QIODevice::ReadOnly);
        if (!process_.waitForStarted(static_cast<int>(std::max<qint64>(1, timeLeftMs()))))
            refuseXlsFile(path, QStringLiteral("无法启动读取程序：%1").arg(process_.errorString()));
        end_.emplace(process_.processId(), clock_);
        endWait();
    }
    ~XlsProcessSheetReader() override { stop(); }
    XlsProcessSheetReader(const XlsProcessSheetReader &) = delete;
    XlsProcessSheetReader &operator=(const XlsProcessSheetReader &) = delete;

protected:
    bool readStoredRow(SheetRow &row) override
    {
        if (ended_)
            return false;
        for (;;) {
            int number = 0;
            QString description;
            switch (frames_.next(row, number, description)) {
            case SheetFrameReader::Result::Row: return true;
            case SheetFrameReader::Result::End:
                ended_ = true;
                stop();
                return false;
            case SheetFrameReader::Result::Failure: stop(); throw SheetError(number, description);
            case SheetFrameReader::Result::Broken: stop(); refuseXlsFile(path_, QStringLiteral("读取程序的输出无效"));
            case SheetFrameReader::Result::NeedMore: break;
            }
            readMore();
        }
    }

private:
    // The time the program has waited for the reader: its start and each wait for its output, each
    // up to the process's end. What the caller does between rows (staging them, say) is none of
    // its time, however long.
    qint64 timeLeftMs() const
    {
        const qint64 waiting = waitingSince_ >= 0 ? std::max<qint64>(0, processTimeMs() - waitingSince_) : 0;
        return limits_.waitMs - waitedMs_ - waiting;
    }
    void beginWait() { waitingSince_ = clock_.elapsed(); }
    void endWait()
    {
        waitedMs_ = limits_.waitMs - timeLeftMs();
        waitingSince_ = -1;
    }
    // The process's lifetime so far, by the program's clock: it stops when the process ends.
    qint64 processTimeMs() const
    {
        const qint64 ended = end_ ? end_->endedAtMs() : -1;
        return ended >= 0 ? ended : clock_.elapsed();
    }

    [[noreturn]] void refuseTooLong()
    {
        stop();
        refuseXlsFile(path_, QStringLiteral("读取超过 %1 秒，文件过大或已损坏").arg(limits_.waitMs / 1000.0));
    }

    void readMore()
    {
        beginWait();
        while (process_.bytesAvailable() == 0) {
            // With no time left, output already sent is still taken.
            if (process_.waitForReadyRead(static_cast<int>(std::max<qint64>(0, timeLeftMs()))))
                break;
            if (process_.bytesAvailable() > 0)
                break;
            if (process_.state() == QProcess::NotRunning)
                endedWithoutEnd();
            if (timeLeftMs() <= 0)
                refuseTooLong();
        }
        endWait();
        frames_.feed(process_.read(kReaderReadChunk));
    }

    // The process ended before the end of the sheet: how it ended says why.
    [[noreturn]] void endedWithoutEnd()
    {
        if (process_.exitStatus() == QProcess::CrashExit) {
            const int signal = process_.exitCode();
            const QString cpuTooLong = QStringLiteral("读取超过 %1 秒，文件过大或已损坏").arg(limits_.cpuSeconds);
            if (signal == SIGXCPU)
                refuseXlsFile(path_, cpuTooLong);
            // The limit's SIGKILL comes a second of its time after SIGXCPU (for a process that
            // goes on): the reader, one thread, cannot have computed that long in less time. The
            // kernel's count of its time may run a little ahead of our clock (on a virtual
            // machine: 2 ms in 2 s).
            if (signal == SIGKILL && processTimeMs() >= (limits_.cpuSeconds + 1) * qint64(1000) - kCpuClockSlackMs)
                refuseXlsFile(path_, cpuTooLong);
            if (isFaultSignal(signal))
                refuseXlsFile(path_, QStringLiteral("文件已损坏，读取时出错（信号 %1）").arg(signal));
            // This program stops it only after it has stopped reading it: another did.
            refuseXlsFile(path_, QStringLiteral("读取程序被外部终止（信号 %1）").arg(signal));
        }
        // The reader keeps what the file holds and no more: a file it has not the memory for is
        // too large, as a file over the size limit is.
        if (process_.exitCode() == kReaderOutOfMemoryStatus)
            throw SheetError(SheetErrorNumber::Unreadable,
                             QStringLiteral("Excel 工作簿（.xls）过大，无法读取：%1（读取所需内存超过 %2 MB）")
                                 .arg(path_)
                                 .arg(limits_.memoryBytes >> 20));
        refuseXlsFile(path_, QStringLiteral("读取程序意外结束（%1）").arg(process_.exitCode()));
    }

    // A signal the process gets for what it did itself: a crash.
    static bool isFaultSignal(int signal)
    {
        for (int fault : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGSYS, SIGTRAP})
            if (signal == fault)
                return true;
        return false;
    }

    void stop()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(-1);
        }
    }

    QString path_;
    XlsReaderLimits limits_;
    QProcess process_;
    SheetFrameReader frames_;
    QElapsedTimer clock_;
    std::optional<ProcessEndWatch> end_;
    qint64 waitedMs_ = 0;
    qint64 waitingSince_ = 0; // by clock_, -1 between waits; the process's start is the first
    bool ended_ = false;
};

} // namespace

QString XlsReaderProgram() { return QCoreApplication::applicationDirPath() + QStringLiteral("/rz_xls_reader"); }

std::unique_ptr<SheetReader> OpenXlsSheet(const QString &path, const XlsReaderLimits &limits, const QString &program)
{
    return std::make_unique<XlsProcessSheetReader>(path, limits, program.isEmpty() ? XlsReaderProgram() : program);
}

} // namespace rz

#undef RZ_XLS_READER_UNDER_ASAN
