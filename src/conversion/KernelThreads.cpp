// SPDX-License-Identifier: GPL-3.0-or-later
// Splitting one block's work over the cores, on threads reserved for the kernels.
#include "conversion/KernelThreads.h"

#include "HandOff.h"

#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <latch>

namespace {

// Below this many output values per part, handing work to other threads would cost
// more than it saves.
constexpr std::size_t minimumWorkPerPart = std::size_t(1) << 17;

// Threads of their own, so that a job running on the application's global pool never
// waits for tasks queued behind itself.
QThreadPool &kernelThreads()
{
    static QThreadPool pool;
    return pool;
}

} // namespace

std::size_t kernelPartsFor(std::size_t work, int threadLimit, std::size_t pieces)
{
    const int threads = threadLimit > 0 ? threadLimit : QThread::idealThreadCount();
    return std::clamp<std::size_t>(
        work / minimumWorkPerPart, 1,
        std::max<std::size_t>(1, std::min<std::size_t>(threads, pieces)));
}

void runKernelParts(std::size_t parts, const std::function<void(std::size_t part)> &work)
{
    if (parts <= 1) {
        work(0);
        return;
    }
    QThreadPool &pool = kernelThreads();
    pool.setMaxThreadCount(std::max(pool.maxThreadCount(), int(parts) - 1));
    std::latch done(std::ptrdiff_t(parts) - 1);
    for (std::size_t part = 1; part < parts; ++part)
        pool.start(HandOffDetail::marked([&work, &done, part] {
            work(part);
            done.count_down();
        }));
    work(0);
    done.wait();
}
