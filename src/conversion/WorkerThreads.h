// SPDX-License-Identifier: GPL-3.0-or-later
// A fixed set of threads for one job, taking its tasks in turn as each becomes free.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class WorkerThreads
{
public:
    // Each task is told which worker runs it (0 … count − 1), for state of its own.
    using Task = std::function<void(std::size_t worker)>;

    // At least one thread; 0 asks for one per core this process may use.
    explicit WorkerThreads(int count);
    // Runs the tasks still queued, then joins every thread.
    ~WorkerThreads();
    WorkerThreads(const WorkerThreads &) = delete;
    WorkerThreads &operator=(const WorkerThreads &) = delete;

    std::size_t count() const { return m_threads.size(); }
    void post(Task task);

    // The threads a count of 0 stands for.
    static int available();

private:
    void work(std::size_t worker);

    std::mutex m_mutex;
    std::condition_variable m_queued;
    std::deque<Task> m_tasks;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};
