// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/form/CaptureName.h"

#include "ui/form/NumberText.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Shortest plain text (C locale, no exponent) of a value rounded to six decimals.
QString plainNumber(double value)
{
    QString text = QString::number(roundedToSixDecimals(value), 'f', 6);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

QString rateText(double sampleRateMHz)
{
    if (sampleRateMHz > 0 && sampleRateMHz < 1)
        return plainNumber(sampleRateMHz * 1000) + u"ksps"_s;
    return plainNumber(sampleRateMHz) + u"Msps"_s;
}

} // namespace

QString captureFileName(const QDateTime &when, double frequencyMHz, double sampleRateMHz)
{
    // Letters and digits only around the separators: safe in every file system and shell.
    const QString time = when.toUTC().toString(u"yyyy-MM-dd'T'HHmmss'Z'"_s);
    return time + u'_' + QString::number(frequencyMHz, 'f', 3) + u"MHz_"_s +
           rateText(sampleRateMHz) + u".c8"_s;
}

QString unusedPath(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    const QString base = QFileInfo(name).completeBaseName();
    const QString suffix = QFileInfo(name).suffix();
    QString candidate = dir.filePath(name);
    for (int n = 2; QFileInfo::exists(candidate) && n < 1000; ++n)
        candidate = dir.filePath(base + u'_' + QString::number(n) + u'.' + suffix);
    return candidate;
}
