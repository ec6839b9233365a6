// SPDX-License-Identifier: GPL-3.0-or-later
// A fixed set of threads for one job, taking its tasks in turn as each becomes free.
#include "conversion/WorkerThreads.h"

#include <QThread>
#include <algorithm>

WorkerThreads::WorkerThreads(int count)
{
    const int threads = std::max(1, count > 0 ? count : available());
    m_threads.reserve(std::size_t(threads));
    for (int worker = 0; worker < threads; ++worker)
        m_threads.emplace_back([this, worker] { work(std::size_t(worker)); });
}

WorkerThreads::~WorkerThreads()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_queued.notify_all();
    for (std::thread &thread : m_threads)
        thread.join();
}

int WorkerThreads::available()
{
    // Qt counts the processors this process may run on, so a job confined to some cores
    // (taskset, a container's share) starts no more threads than it can use.
    return std::max(1, QThread::idealThreadCount());
}

void WorkerThreads::post(Task task)
{
    {
        const std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    m_queued.notify_one();
}

void WorkerThreads::work(std::size_t worker)
{
    for (;;) {
        Task task;
        {
            std::unique_lock lock(m_mutex);
            m_queued.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
            if (m_tasks.empty())
                return;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        task(worker);
    }
}
