// SPDX-License-Identifier: GPL-3.0-or-later
// Where hackrf_transfer is looked for, and whether a path names a usable tool.
#pragma once

#include <QString>
#include <QStringList>

// The four usual install locations, in search order.
const QStringList &toolSearchPaths();

// True when the current user may execute the item at `path` (links followed). The path
// is used exactly as given; a relative path is taken from the working folder.
bool isExecutableFile(const QString &path);

// The first executable entry of `searchPaths`, or its first entry when none is.
// Production code always uses the default list; tests pass their own.
QString defaultExecutablePath(const QStringList &searchPaths = toolSearchPaths());
