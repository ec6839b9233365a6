// SPDX-License-Identifier: GPL-3.0-or-later
// Where hackrf_transfer and the HackRF's other tools are looked for, and whether a path
// names a usable tool.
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

// The HackRF tool `name` (hackrf_info, hackrf_sweep) beside the transfer tool in use, else
// in the usual install locations: the first that may be run, or the one beside the
// transfer tool when none may.
QString companionToolPath(const QString &transferToolPath, const QString &name);
