// SPDX-License-Identifier: GPL-3.0-or-later
// The C8 and C16 sample file formats, told apart by file name.
#pragma once

#include <QSet>
#include <QString>

// {"c16", "cs16"}
const QSet<QString> &sixteenBitExtensions();

// True when the lower-cased extension (after the last dot of the name) is 16-bit.
bool isSixteenBitFile(const QString &path);
