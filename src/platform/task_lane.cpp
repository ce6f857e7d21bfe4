#include "platform/task_lane.h"

#include <chrono>
#include <utility>

namespace rz {

namespace {

// How long a side watches before it sleeps: longer than the gap between two pages. On one core
// a watching thread takes the time of the one it waits for: there it sleeps at once.
std::chrono::microseconds watchTime()
{
    static const std::chrono::microseconds time{std::thread::hardware_concurrency() >= 2 ? 2000 : 0};
    return time;
}

template <typename Ready>
bool watch(Ready ready)
{
    const auto until = std::chrono::steady_clock::now() + watchTime();
    for (int n = 0;; ++n) {
        if (ready())
            return true;
        if (n % 64 == 63 && std::chrono::steady_clock::now() >= until)
            return false;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
}

} // namespace

TaskLane::~TaskLane()
{
    if (!thread_.joinable())
        return;
    awaitDone();
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void TaskLane::awaitDone()
{
    if (watch([this] { return !busy(); }))
        return;
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy(); });
}

void TaskLane::run(std::function<void()> task)
{
    awaitDone();
    {
        std::lock_guard lock(mutex_);
        error_ = nullptr;
        task_ = std::move(task);
        posted_.fetch_add(1, std::memory_order_release);
    }
    if (!thread_.joinable())
        thread_ = std::thread([this] { loop(); });
    changed_.notify_all();
}

void TaskLane::wait()
{
    awaitDone();
    std::exception_ptr error;
    {
        std::lock_guard lock(mutex_);
        error = std::exchange(error_, nullptr);
    }
    if (error)
        std::rethrow_exception(error);
}

void TaskLane::loop()
{
    std::uint64_t seen = 0;
    for (;;) {
        auto given = [&] { return posted_.load(std::memory_order_acquire) != seen || quit_.load(); };
        std::function<void()> task;
        {
            if (!watch(given)) {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, given);
            }
            std::lock_guard lock(mutex_);
            if (posted_.load() == seen)
                return; // quit
            seen = posted_.load();
            task = std::move(task_);
        }
        std::exception_ptr error;
        try {
            task();
        } catch (...) {
            error = std::current_exception();
        }
        task = nullptr; // what it holds goes before the caller hears it is done
        {
            std::lock_guard lock(mutex_);
            error_ = error;
            done_.store(seen, std::memory_order_release);
        }
        changed_.notify_all();
    }
}

} // namespace rz
