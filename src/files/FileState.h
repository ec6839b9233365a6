// SPDX-License-Identifier: GPL-3.0-or-later
// What tells whether a file was written between two looks: which file stands at the name,
// its size and its modification time.
#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

struct FileState
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNanoseconds = 0; // since the epoch

    friend bool operator==(const FileState &, const FileState &) = default;
};

// The state of what stands at `path` (a link followed, as a writer would); none when
// nothing does.
std::optional<FileState> fileState(const QString &path);

// Something stands at `path` now that was not there, or not as it was, at `before`: it
// was created, replaced, truncated or written since.
bool changedSince(const QString &path, const std::optional<FileState> &before);
