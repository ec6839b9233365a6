// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/CaptureName.h"

#include "files/DerivedNames.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Shortest plain text (C locale, no exponent) of a value rounded to six decimals.
QString plainNumber(double value)
{
    // Six decimals guarantee a point in the text, so stripping zeros stops there at the latest: 20
    // goes from "20.000000" to "20." to "20", and 2.5 ends as "2.5".
    QString text = QString::number(value, 'f', 6);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

QString rateText(double sampleRateMHz)
{
    // 0.25 gives "250ksps" and 2 gives "2Msps"; zero and negative rates keep the larger unit.
    if (sampleRateMHz > 0 && sampleRateMHz < 1)
        return plainNumber(sampleRateMHz * 1000) + u"ksps"_s;
    return plainNumber(sampleRateMHz) + u"Msps"_s;
}

} // namespace

QString captureFileName(const QDateTime &when, double frequencyMHz, double sampleRateMHz,
                        QStringView extension)
{
    // Letters and digits only around the separators: safe in every file system and shell.
    const QString time = when.toUTC().toString(u"yyyy-MM-dd'T'HHmmss'Z'"_s);
    return time + u'_' + QString::number(frequencyMHz, 'f', 3) + u"MHz_"_s +
           rateText(sampleRateMHz) + u'.' + extension;
}

QString numberedName(const QString &name, int attempt)
{
    if (attempt == 0)
        return name;
    // Attempt 1 gives "_2", as the plain name counts as the first. Only the last extension is
    // split off, so "433.920MHz.c8" becomes "433.920MHz_2.c8".
    const QFileInfo info(name);
    return info.completeBaseName() + u'_' + QString::number(attempt + 1) + u'.' + info.suffix();
}

namespace {

QString firstUnused(const QString &folder, const QString &name,
                    const std::function<bool(const QString &)> &taken)
{
    const QDir dir(folder);
    QString candidate = dir.filePath(name);
    // Tries up to "_999" and returns that one even if it is taken. The name is a proposal, not a
    // reservation.
    for (int attempt = 1; taken(candidate) && attempt < 999; ++attempt)
        candidate = dir.filePath(numberedName(name, attempt));
    return candidate;
}

// Whatever stands at the name counts, a dangling link too.
bool standsAt(const QString &path)
{
    return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
}

} // namespace

QString unusedPath(const QString &folder, const QString &name)
{
    // exists() follows links, so a dangling link counts as free here, unlike in unusedCapturePath.
    return firstUnused(folder, name, [](const QString &path) { return QFileInfo::exists(path); });
}

QString unusedCapturePath(const QString &folder, const QString &name)
{
    // For "rec.c8" this looks at rec.c8, rec.TXT and rec.sigmf-meta, so a new capture takes no
    // name whose companion files already stand.
    return firstUnused(folder, name, [](const QString &path) {
        return standsAt(path) || standsAt(derivedFilePath(path, u"TXT")) ||
               standsAt(derivedFilePath(path, u"sigmf-meta"));
    });
}
