// SPDX-License-Identifier: GPL-3.0-or-later
// The names of the files Tidewell derives from a capture or a transmit file.
#pragma once

#include <QString>

// The file name without its last extension (a leading dot starts no extension).
QString withoutLastExtension(const QString &fileName);
