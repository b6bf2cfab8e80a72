#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace hidusb {

// A library thread that runs posted tasks one at a time, in order of due time (FIFO for equal
// times). Tasks run without the queue's lock held, so a task may post further tasks or call back
// into the program. The thread starts with the first task, so that a program that never talks to a
// device does not pay for it at start. It is detached and never joined: the owner lives until the
// process ends, and a task may be blocked in a program callback when the program wants to stop.
class TaskThread
{
  public:
    TaskThread() = default;
    TaskThread(const TaskThread&) = delete;
    TaskThread& operator=(const TaskThread&) = delete;

    void post(std::function<void()> task, int delayMs = 0);

  private:
    using Clock = std::chrono::steady_clock;
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::map<std::pair<Clock::time_point, uint64_t>, std::function<void()>> m_tasks;
    uint64_t m_sequence = 0;
    bool m_started = false;
};

} // namespace hidusb
