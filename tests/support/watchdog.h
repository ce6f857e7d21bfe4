#pragma once
// Ends the test program when the scope it guards has not been left within a minute: a call that
// loops without end fails its test then, instead of holding it until CTest's time limit. A call
// that returns costs no wait.
#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace rz::test {

class Watchdog {
public:
    // `what` names the guarded call in the failure.
    explicit Watchdog(const char *what)
        : thread_([this, what] {
              std::unique_lock lock(mutex_);
              if (!left_.wait_for(lock, std::chrono::minutes(1), [this] { return done_; }))
                  qFatal("%s did not return within a minute", what);
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        left_.notify_one();
        thread_.join();
    }
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

private:
    std::mutex mutex_;
    std::condition_variable left_;
    bool done_ = false;
    std::thread thread_; // last: it starts once the rest is there
};

} // namespace rz::test
