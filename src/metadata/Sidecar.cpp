// SPDX-License-Identifier: GPL-3.0-or-later
// The capture-settings text file written next to every capture, and its reader.
#include "metadata/Sidecar.h"

#include "files/DerivedNames.h"
#include "files/SafeFileWriter.h"
#include "text/Blanks.h"
#include "text/LineBreaks.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ctype.h>
#include <locale.h>
#if defined(__APPLE__)
#include <xlocale.h>
#endif

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView centerFrequencyKey = u"center_frequency";
constexpr QStringView sampleRateKey = u"sample_rate";

// A sidecar holds two short lines; anything far larger is not one, and reading it whole on
// the main thread would stall the window.
constexpr qint64 maxSidecarBytes = 1 << 20;

QString resolvedPath(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// An optional sign and ASCII digits only; none when the text has another shape or the
// number does not fit.
std::optional<qint64> parseInteger(QStringView text)
{
    QStringView digits = text;
    if (!digits.isEmpty() && (digits.front() == u'+' || digits.front() == u'-'))
        digits = digits.sliced(1);
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), isAsciiDigit))
        return std::nullopt;
    // from_chars takes a minus sign but no plus sign.
    const QByteArray ascii = (text.front() == u'+' ? digits : text).toLatin1();
    qint64 value = 0;
    const auto [end, error] = std::from_chars(ascii.cbegin(), ascii.cend(), value);
    if (error != std::errc() || end != ascii.cend())
        return std::nullopt;
    return value;
}

locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

// The C library's reading of a floating-point number in the C locale (decimal, hexadecimal,
// infinity, not-a-number), rounded half away from zero. None when the text is not one whole
// number, or its rounded value is not finite or falls outside the signed 64-bit range.
std::optional<qint64> parseRoundedFloat(QStringView text)
{
    const QByteArray bytes = text.toUtf8();
    if (bytes.isEmpty() || cLocale() == locale_t(nullptr) ||
        isspace_l(static_cast<unsigned char>(bytes.front()), cLocale()))
        return std::nullopt;
    char *end = nullptr;
    const double value = strtod_l(bytes.constData(), &end, cLocale());
    if (end != bytes.constData() + bytes.size())
        return std::nullopt;
    const double rounded = std::round(value);
    // Both bounds are powers of two, so the comparison is exact; NaN fails both.
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (!(rounded >= -limit && rounded < limit))
        return std::nullopt;
    return static_cast<qint64>(rounded);
}

std::optional<QString> readUtf8File(const QString &path)
{
    // Anything but a regular file (a folder, a pipe that would block) is no sidecar.
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > maxSidecarBytes)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.read(maxSidecarBytes + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > maxSidecarBytes)
        return std::nullopt;
    // Stateless, so that a sequence cut off at the end counts as an error too.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

std::optional<qint64> parseSidecarValue(QStringView text)
{
    if (const std::optional<qint64> integer = parseInteger(text))
        return integer;
    return parseRoundedFloat(text);
}

QString sidecarLocation(const QString &capture)
{
    return derivedFilePath(capture, u"TXT");
}

QString formatSidecarText(const CaptureMetadata &metadata)
{
    return centerFrequencyKey % u'=' % QString::number(metadata.centerFrequencyHz) % u'\n' %
           sampleRateKey % u'=' % QString::number(metadata.sampleRateHz) % u'\n';
}

std::optional<CaptureMetadata> parseSidecarText(const QString &text)
{
    std::optional<qint64> centerFrequency;
    std::optional<qint64> sampleRate;

    const auto readLine = [&](QStringView line) {
        qsizetype keyStart = 0;
        while (keyStart < line.size() && line[keyStart] == u'=')
            ++keyStart;
        const qsizetype equals = line.indexOf(u'=', keyStart);
        if (equals < 0)
            return;
        const QString key =
            trimmedBlanks(line.sliced(keyStart, equals - keyStart)).toString().toLower();
        const QStringView valueText = trimmedBlanks(line.sliced(equals + 1));
        if (valueText.isEmpty())
            return;
        const std::optional<qint64> value = parseSidecarValue(valueText);
        if (!value)
            return;
        if (key == centerFrequencyKey)
            centerFrequency = value;
        else if (key == sampleRateKey)
            sampleRate = value;
    };

    const QStringView all(text);
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i <= all.size(); ++i) {
        if (i < all.size() && !isLineBreak(all[i].unicode()))
            continue;
        // Empty lines, and so the empty piece between CR and LF, are dropped.
        if (i > lineStart)
            readLine(all.sliced(lineStart, i - lineStart));
        lineStart = i + 1;
    }

    if (!centerFrequency || !sampleRate || *centerFrequency <= 0 || *sampleRate <= 0)
        return std::nullopt;
    return CaptureMetadata{*centerFrequency, *sampleRate};
}

Result<QString> writeSidecar(const CaptureMetadata &metadata, const QString &capture)
{
    const QString sidecar = sidecarLocation(capture);
    if (resolvedPath(sidecar).toLower() == resolvedPath(capture).toLower())
        return Failure(QCoreApplication::translate(
            "Sidecar", "The capture file already has a .TXT extension, so its settings file "
                       "would overwrite it."));

    if (Result<void> written = writeFileSafely(sidecar, formatSidecarText(metadata).toUtf8());
        !written)
        return Failure(written.error());
    return sidecar;
}

std::optional<std::pair<CaptureMetadata, QString>> readSidecar(const QString &capture)
{
    const QString captureResolved = resolvedPath(capture);
    for (const QStringView extension : {u"TXT", u"txt"}) {
        const QString candidate = derivedFilePath(capture, extension);
        if (resolvedPath(candidate) == captureResolved)
            continue;
        const std::optional<QString> text = readUtf8File(candidate);
        if (!text)
            continue;
        if (const std::optional<CaptureMetadata> metadata = parseSidecarText(*text))
            return std::pair{*metadata, candidate};
    }
    return std::nullopt;
}
