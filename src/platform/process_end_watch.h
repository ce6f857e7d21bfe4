#pragma once
// Notes the moment a child process ends, as it happens, whatever the program is busy with
// meanwhile: a thread of its own waits on the process's descriptor. QProcess learns of an end only
// when it is asked, which a program busy with the process's output may do long after.
#include <QElapsedTimer>
#include <QtGlobal>

#include <atomic>
#include <thread>

namespace rz {

class ProcessEndWatch {
public:
    // Watches the running child `pid`; its end is read on `clock` (started).
    ProcessEndWatch(qint64 pid, const QElapsedTimer &clock);
    ~ProcessEndWatch();
    ProcessEndWatch(const ProcessEndWatch &) = delete;
    ProcessEndWatch &operator=(const ProcessEndWatch &) = delete;

    // The clock's time when the process ended; -1 while it runs, or when it cannot be watched.
    qint64 endedAtMs() const { return endedAtMs_.load(); }

private:
    QElapsedTimer clock_;
    int process_ = -1; // the process's descriptor
    int wake_ = -1;    // ends the wait early
    std::atomic<qint64> endedAtMs_{-1};
    std::thread waiting_;
};

} // namespace rz
