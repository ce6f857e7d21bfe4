/*
 * Notes the clock time at which a process ends by polling a pidfd for it on a background thread.
 * An eventfd lets the destructor wake that thread and join it even while the process still runs.
 * If watching cannot begin for any reason other than the process being gone, no end is recorded.
 */
#include "platform/process_end_watch.h"

#include <cerrno>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace rz {

ProcessEndWatch::ProcessEndWatch(qint64 pid, const QElapsedTimer &clock) : clock_(clock)
{
    process_ = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
    if (process_ < 0) {
        // No such process: it has ended and been waited for already.
        if (errno == ESRCH)
            endedAtMs_ = clock_.elapsed();
        return;
    }
    wake_ = ::eventfd(0, EFD_CLOEXEC);
    if (wake_ < 0) {
        ::close(process_);
        process_ = -1;
        return;
    }
    waiting_ = std::thread([this] {
        pollfd watched[2] = {{process_, POLLIN, 0}, {wake_, POLLIN, 0}};
        // Polls again when a signal interrupts the wait, so the thread waits until one of the two
        // descriptors is ready.
        while (::poll(watched, 2, -1) < 0 && errno == EINTR) {
        }
        // The end is recorded only when the pidfd is ready; a wake from the destructor alone
        // records nothing.
        if (watched[0].revents != 0)
            endedAtMs_ = clock_.elapsed();
    });
}

ProcessEndWatch::~ProcessEndWatch()
{
    if (waiting_.joinable()) {
        const quint64 one = 1;
        // Wakes the poll so that join does not block until the process ends.
        while (::write(wake_, &one, sizeof one) < 0 && errno == EINTR) {
        }
        waiting_.join();
    }
    if (wake_ >= 0)
        ::close(wake_);
    if (process_ >= 0)
        ::close(process_);
}

} // namespace rz
