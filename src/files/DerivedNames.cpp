// SPDX-License-Identifier: GPL-3.0-or-later
// The names of the files Tidewell derives from a capture or a transmit file.
#include "files/DerivedNames.h"

QString withoutLastExtension(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot > 0 ? fileName.left(dot) : fileName;
}
