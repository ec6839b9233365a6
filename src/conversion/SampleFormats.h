// SPDX-License-Identifier: GPL-3.0-or-later
// The C8 and C16 sample file formats, told apart by file name.
#pragma once

#include <QSet>
#include <QString>

// {"c16", "cs16"}
const QSet<QString> &sixteenBitExtensions();

// True when the file name's extension, in any case, is a 16-bit one.
bool isSixteenBitFile(const QString &path);
