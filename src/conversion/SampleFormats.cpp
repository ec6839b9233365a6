// SPDX-License-Identifier: GPL-3.0-or-later
// The C8 and C16 sample file formats, told apart by file name.
#include "conversion/SampleFormats.h"

#include "files/DerivedNames.h"

using namespace Qt::StringLiterals;

const QSet<QString> &sixteenBitExtensions()
{
    static const QSet<QString> extensions{u"c16"_s, u"cs16"_s};
    return extensions;
}

bool isSixteenBitFile(const QString &path)
{
    return sixteenBitExtensions().contains(fileExtension(path).toLower());
}
