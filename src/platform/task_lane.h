#pragma once
// A thread of its own that runs the tasks given to it one after another, so that slow work
// (a commit and its writes) goes on while the caller does something else. The caller waits for
// a task before it touches what the task uses.
//
// Tasks come close together (one a printed page): both sides watch for the other for a short
// while before they sleep, since waking a sleeping thread costs more than a small task.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace rz {

class TaskLane {
public:
    TaskLane() = default;
    ~TaskLane(); // waits for the task under way
    TaskLane(const TaskLane &) = delete;
    TaskLane &operator=(const TaskLane &) = delete;

    // Waits for the task before, then starts `task`; the thread starts with the first task.
    // An exception the task before threw is dropped: wait() for it first.
    void run(std::function<void()> task);
    // Waits for the task under way; rethrows what it threw.
    void wait();
    bool busy() const { return done_.load(std::memory_order_acquire) != posted_.load(std::memory_order_acquire); }

private:
    void loop();
    void awaitDone();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void()> task_;
    std::atomic<std::uint64_t> posted_ = 0; // tasks given
    std::atomic<std::uint64_t> done_ = 0;   // tasks ended
    std::atomic<bool> quit_ = false;
    std::exception_ptr error_;
    std::thread thread_;
};

} // namespace rz
