// SPDX-License-Identifier: GPL-3.0-or-later
// The private folder that holds the temporary files played in place of a transmit file.
#pragma once

#include "Result.h"

#include <QString>

// This user's folder of temporary files: "Tidewell" in $XDG_RUNTIME_DIR when that names a
// folder of this user, else "Tidewell-<uid>" in the temporary directory ($TMPDIR, else
// /tmp). Every running
// Tidewell keeps its files in a subfolder of its own there.
QString temporaryFolderRoot();

// This process's subfolder of temporaryFolderRoot(), made on first use, private (0700),
// owned by this user and no link, like the folder above it; the reason otherwise. Making
// it removes the subfolders of Tidewells that are no longer running, and never one that
// a running Tidewell still holds.
Result<QString> processTemporaryFolder();

// The playback file of `source` in `folder`: /data/rec.cs16 -> <folder>/rec.c8.
QString playbackFileIn(const QString &folder, const QString &source);

// True when `path` lies in temporaryFolderRoot(), where files do not last.
bool isInTemporaryFolder(const QString &path);

// Creates `folder` (mode 0700, parents as needed) or checks the existing one: a real
// folder, not a link, owned by this user and closed to its group and everybody else.
// Gives the reason when it is not fit to hold playback files.
Result<void> makePrivateFolder(const QString &folder);
