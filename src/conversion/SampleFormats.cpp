// SPDX-License-Identifier: GPL-3.0-or-later
// The C8 and C16 sample file formats, told apart by file name.
#include "conversion/SampleFormats.h"

using namespace Qt::StringLiterals;

const QSet<QString> &sixteenBitExtensions()
{
    static const QSet<QString> extensions{u"c16"_s, u"cs16"_s};
    return extensions;
}

bool isSixteenBitFile(const QString &path)
{
    // Only the file name counts: a dot in a folder name is no extension.
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot < 0 || dot < slash)
        return false;
    return sixteenBitExtensions().contains(path.sliced(dot + 1).toLower());
}
