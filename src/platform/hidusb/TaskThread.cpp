/*
 * Runs posted tasks on one detached worker thread, started by the first post. post queues each
 * task under the lock, keyed by due time and a sequence number. run sleeps until the earliest task
 * is due, then calls it with the lock released.
 */
#include "platform/hidusb/TaskThread.h"

#include "platform/CrashHandler.h"

namespace hidusb {

void TaskThread::post(std::function<void()> task, int delayMs)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A zero or negative delay means the task is due now.
        const Clock::time_point due = Clock::now() + std::chrono::milliseconds(delayMs > 0 ? delayMs : 0);
        // The sequence number breaks ties, so tasks with equal due times run in the order they
        // were posted.
        m_tasks.emplace(std::make_pair(due, m_sequence++), std::move(task));
        if (!m_started) {
            m_started = true;
            std::thread([this] {
                CrashDumpHandler::PrepareThread();
                run();
            }).detach();
        }
    }
    m_wake.notify_one();
}

void TaskThread::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        if (m_tasks.empty()) {
            m_wake.wait(lock);
            continue;
        }
        const auto first = m_tasks.begin();
        if (first->first.first > Clock::now()) {
            // After waking it checks again, since an earlier task may have been posted in the
            // meantime.
            m_wake.wait_until(lock, first->first.first);
            continue;
        }
        std::function<void()> task = std::move(first->second);
        m_tasks.erase(first);
        lock.unlock();
        task();
        lock.lock();
    }
}

} // namespace hidusb
