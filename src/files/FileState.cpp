// SPDX-License-Identifier: GPL-3.0-or-later
// What tells whether a file was written between two looks.
#include "files/FileState.h"

#include <QFile>
#include <sys/stat.h>

// Takes a snapshot of a file through stat, and changedSince compares a fresh one with an earlier
// one. An empty path or a failing stat gives no state, so a file that has vanished does not count
// as changed, while one that has appeared does.
std::optional<FileState> fileState(const QString &path)
{
    struct stat status
    {
    };
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
#ifdef __APPLE__
    const struct timespec modified = status.st_mtimespec;
#else
    const struct timespec modified = status.st_mtim;
#endif
    return FileState{quint64(status.st_dev), quint64(status.st_ino), qint64(status.st_size),
                     qint64(modified.tv_sec) * 1'000'000'000 + qint64(modified.tv_nsec)};
}

bool changedSince(const QString &path, const std::optional<FileState> &before)
{
    const std::optional<FileState> now = fileState(path);
    return now && now != before;
}
