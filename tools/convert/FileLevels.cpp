// SPDX-License-Identifier: GPL-3.0-or-later
// The signal level of a whole C8 file: RMS, peak and clipped share of its values.
#include "FileLevels.h"

#include "conversion/PageAlignedBuffer.h"
#include "conversion/WorkerThreads.h"
#include "monitor/LevelMeasurement.h"
#include "process/UniqueFd.h"

#include <QFile>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The live meter's block size, so a file reads exactly as the meter would sum it.
constexpr std::size_t readSize = 262144;
// From this size on, the blocks are shared out between the cores.
constexpr std::size_t sharedFrom = 16 * readSize;

QString readFailure(const QString &path, int error)
{
    return u"Could not read "_s + path + u": "_s +
           QString::fromStdString(std::generic_category().message(error));
}

// Reads in turn, each read one block: for pipes, and files too small to share out.
std::optional<int> measureInTurn(int file, LevelWindow &window, qint64 &values)
{
    PageAlignedBuffer buffer(readSize);
    for (;;) {
        const ssize_t got = ::read(file, buffer.data(), readSize);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            return std::nullopt;
        const auto *samples = reinterpret_cast<const std::int8_t *>(buffer.data());
        window.add(measureBlock(samples, std::size_t(got)), std::size_t(got));
        values += got;
    }
}

struct MeasuredBlock
{
    BlockLevel level;
    std::size_t length = 0; // below readSize: the end of the file
    std::optional<int> error;
};

// Block `index` read at its place in the file and measured, on any thread.
MeasuredBlock measureAt(int file, std::size_t index, PageAlignedBuffer &buffer)
{
    MeasuredBlock block;
    buffer.resize(readSize);
    const auto offset = off_t(index * readSize);
    while (block.length < readSize) {
        const ssize_t got = ::pread(file, buffer.data() + block.length, readSize - block.length,
                                    offset + off_t(block.length));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            block.error = errno;
            return block;
        }
        if (got == 0)
            break;
        block.length += std::size_t(got);
    }
    block.level = measureBlock(reinterpret_cast<const std::int8_t *>(buffer.data()), block.length);
    return block;
}

// Blocks handed to a thread at a time: one block each cost a wake-up of the job's thread
// per 256 KiB, which bound the job on eight cores.
constexpr std::size_t groupBlocks = 16;

struct MeasuredGroup
{
    std::vector<MeasuredBlock> blocks; // up to the first short one
    bool done = false;
};

// The same blocks, read and measured on every core a few groups ahead, and added to the
// window in file order, so that the sums are exactly those of measureInTurn.
std::optional<int> measureInParallel(int file, LevelWindow &window, qint64 &values)
{
    std::mutex mutex;
    std::condition_variable measured;
    std::vector<PageAlignedBuffer> buffers(static_cast<std::size_t>(WorkerThreads::available()));
    std::vector<MeasuredGroup> ring(3 * buffers.size());
    WorkerThreads workers(int(buffers.size()));
    std::size_t posted = 0;
    for (std::size_t next = 0;; ++next) {
        for (; posted < next + ring.size(); ++posted) {
            ring[posted % ring.size()] = MeasuredGroup{};
            workers.post([&, group = posted](std::size_t worker) {
                MeasuredGroup result;
                for (std::size_t k = 0; k < groupBlocks; ++k) {
                    result.blocks.push_back(
                        measureAt(file, group * groupBlocks + k, buffers[worker]));
                    if (result.blocks.back().error || result.blocks.back().length < readSize)
                        break;
                }
                result.done = true;
                {
                    const std::lock_guard lock(mutex);
                    ring[group % ring.size()] = std::move(result);
                }
                measured.notify_all();
            });
        }
        MeasuredGroup group;
        {
            std::unique_lock lock(mutex);
            measured.wait(lock, [&] { return ring[next % ring.size()].done; });
            group = std::move(ring[next % ring.size()]);
        }
        for (const MeasuredBlock &block : group.blocks) {
            if (block.error)
                return block.error;
            if (block.length > 0) {
                window.add(block.level, block.length);
                values += qint64(block.length);
            }
            if (block.length < readSize)
                return std::nullopt;
        }
    }
}

} // namespace

FileLevels measureFileLevels(const QString &path)
{
    FileLevels result;
    UniqueFd file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    if (!file.isValid()) {
        result.error = readFailure(path, errno);
        return result;
    }
    struct stat opened
    {
    };
    const bool shared = ::fstat(file.get(), &opened) == 0 && S_ISREG(opened.st_mode) &&
                        opened.st_size >= off_t(sharedFrom) && WorkerThreads::available() > 1;
    LevelWindow window;
    const std::optional<int> error = shared ? measureInParallel(file.get(), window, result.values)
                                            : measureInTurn(file.get(), window, result.values);
    if (error) {
        result.error = readFailure(path, *error);
        return result;
    }
    if (!window.isEmpty())
        result.level = window.finish();
    return result;
}
