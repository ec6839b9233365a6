// SPDX-License-Identifier: GPL-3.0-or-later
// A destination file in memory whose pages every converting thread writes in place.
#pragma once

#include <QtGlobal>
#include <cstddef>
#include <memory>

// On a memory file system (tmpfs) the writes to one file take turns in the kernel, so a
// single writing thread bounds a job that converts on every core. Mapped, the file takes
// each thread's output where it belongs, all threads at once.
//
// A store into a page the file system has no room for raises SIGBUS. The copies into the
// mapping are the only code that touches it, and a SIGBUS inside one ends that copy
// alone: copyIn() then returns false, and the caller writes those bytes with pwrite(),
// which reports why (ENOSPC). The handler that does this is the process's only while a
// mapping is open, and every other SIGBUS (one sent by kill(), a fault elsewhere) meets
// the disposition the process had before, as if the handler were not there; that
// disposition is back once the last mapping is closed. Only the pages of the bytes being written
// stay mapped: release() lets them go once written, so the process does not grow with the file.
class MappedOutput
{
public:
    // Sizes `fd` to `size` bytes and maps it, when it is an empty regular file on a
    // memory file system; nothing otherwise (the file is then written as before).
    static std::unique_ptr<MappedOutput> open(int fd, qint64 size);
    // True for a file open() maps: an empty regular file on a memory file system.
    static bool suits(int fd);
    ~MappedOutput();
    MappedOutput(const MappedOutput &) = delete;
    MappedOutput &operator=(const MappedOutput &) = delete;

    qint64 size() const { return m_size; }
    // Copies `count` bytes to `offset` of the file; false when they lie outside the
    // mapping or the file system refused a page. Any thread; concurrent copies may share
    // a page.
    bool copyIn(qint64 offset, const std::byte *bytes, std::size_t count);
    // The pages of [offset, offset + count) leave the process; what was written to them
    // stays in the file.
    void release(qint64 offset, std::size_t count);
    // Unmaps and gives the file `length` bytes (more or fewer than were mapped when the
    // source changed size while it was read). False, with errno, when that fails.
    bool finish(qint64 length);

private:
    MappedOutput(int fd, std::byte *base, qint64 size);

    int m_fd = -1;
    std::byte *m_base = nullptr;
    qint64 m_size = 0;
};
