// SPDX-License-Identifier: GPL-3.0-or-later
// A settings value turned into hackrf_transfer's arguments and the command shown to the user.
#include "settings/CommandLine.h"

#include "text/Blanks.h"

#include <QByteArrayView>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Turns a settings value into argument lists and renders them as one shell line. Frequency, rate
// and filter pass through hertz(); when one has no hertz count, radioArguments() returns none,
// which transferArguments() and monitorArguments() pass on and commandText() turns into no
// command. Arguments stay unquoted words until commandText() quotes them for display. The
// functions keep no state, so they can be called in any order.
QString flag(bool on)
{
    return on ? u"1"_s : u"0"_s;
}

bool isBareScalar(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        // The range test must come before the cast, which keeps only the low byte: U+222D would
        // otherwise pass as "-" (0x2D).
        return c < 0x80 && QByteArrayView("-_./=:+,@").contains(char(c));
    }
}

} // namespace

std::optional<qint64> hertz(double megahertz)
{
    // The product can land just below the whole number meant, and a plain cast would then lose a
    // hertz.
    const double count = std::round(megahertz * 1e6);
    // 2^63 itself is a double but no qint64; everything below it converts exactly.
    // NaN fails both comparisons.
    if (!(count >= -9223372036854775808.0 && count < 9223372036854775808.0))
        return std::nullopt;
    return static_cast<qint64>(count);
}

qint64 playbackUpsamplingFactor(const TransferSettings &settings)
{
    if (settings.mode != TransferMode::Transmit)
        return 1;
    const std::optional<qint64> rate = hertz(settings.sampleRateMHz);
    // Rates below 1 Hz leave here, which also keeps zero out of the division. That division rounds
    // up: 800,000 Hz gives 2,799,999 / 800,000 = 3, while 1,000,000 Hz gives exactly 2.
    if (!rate || *rate < 1 || *rate >= lowestTransmitRateHz)
        return 1;
    // The smallest L with rate × L at least the lowest rate, in integers.
    return (*rate + lowestTransmitRateHz - 1) / *rate;
}

std::optional<double> playbackRateMHz(const TransferSettings &settings)
{
    // Works from whole hertz, as radioArguments() does, so both name the same rate: a 0.8 MHz
    // transmit becomes 800,000 × 3 = 2,400,000 Hz, or 2.4 MHz.
    const std::optional<qint64> rateHz = hertz(settings.sampleRateMHz);
    if (!rateHz)
        return std::nullopt;
    qint64 playedHz = 0;
    if (qMulOverflow(*rateHz, playbackUpsamplingFactor(settings), &playedHz))
        return std::nullopt;
    return double(playedHz) / 1'000'000.0;
}

QStringList deviceArguments(const TransferSettings &settings)
{
    const QString serial = trimmedBlanks(settings.serialNumber).toString();
    if (serial.isEmpty())
        return {};
    return {u"-d"_s, serial};
}

QStringList receiveGainArguments(const TransferSettings &settings)
{
    return {u"-l"_s, QString::number(settings.lnaGain), u"-g"_s, QString::number(settings.vgaGain)};
}

std::optional<QStringList> radioArguments(const TransferSettings &settings)
{
    const std::optional<qint64> frequency = hertz(settings.frequencyMHz);
    const std::optional<qint64> rate = hertz(settings.sampleRateMHz);
    std::optional<qint64> filter;
    if (settings.basebandFilterMHz) {
        // A filter without a hertz count has to fail here. Left as none, it would look like an
        // unset filter and -b would silently be dropped.
        filter = hertz(*settings.basebandFilterMHz);
        if (!filter)
            return std::nullopt;
    }
    if (!frequency || !rate)
        return std::nullopt;

    // The factor exceeds 1 only below 2 MHz, so the product stays small.
    QStringList arguments{u"-f"_s, QString::number(*frequency), u"-s"_s,
                          QString::number(*rate * playbackUpsamplingFactor(settings))};
    if (filter)
        arguments << u"-b"_s << QString::number(*filter);
    arguments << u"-a"_s << flag(settings.ampEnabled) << u"-p"_s
              << flag(settings.antennaPowerEnabled);
    // Only when set, so that a radio without a correction gets the command it always got.
    if (settings.frequencyCorrectionPPM != 0)
        arguments << u"-C"_s << QString::number(settings.frequencyCorrectionPPM);
    return arguments;
}

std::optional<QStringList> transferArguments(const TransferSettings &settings)
{
    const std::optional<QStringList> radio = radioArguments(settings);
    if (!radio)
        return std::nullopt;

    // The tool reads a lone "-" as standard output or input; "./-" can only be the file.
    const QString file = settings.filePath == u"-"_s ? u"./-"_s : settings.filePath;
    QStringList arguments = deviceArguments(settings);
    if (settings.mode == TransferMode::Receive) {
        arguments << u"-r"_s << file << receiveGainArguments(settings);
    } else {
        // Transmit has its own gain option, and -R is added only in this branch, so repeatTransmit
        // has no effect on a receive.
        arguments << u"-t"_s << file << u"-x"_s << QString::number(settings.txVGAGain);
        if (settings.repeatTransmit)
            arguments << u"-R"_s;
    }
    arguments << *radio;
    if (settings.limitSamples)
        arguments << u"-n"_s << QString::number(settings.sampleCount);
    return arguments;
}

std::optional<QStringList> monitorArguments(const TransferSettings &settings)
{
    const std::optional<QStringList> radio = radioArguments(settings);
    if (!radio)
        return std::nullopt;
    // The bare "-" is meant as standard output here, so it must not get the "./" that
    // transferArguments() adds. The file path and sample limit are not used.
    return deviceArguments(settings)
           << u"-r"_s << u"-"_s << receiveGainArguments(settings) << *radio;
}

QString shellQuoted(const QString &word)
{
    // Judged by code point, since a letter outside the 16-bit range is stored as two surrogates,
    // neither of which counts as a letter.
    const QList<uint> scalars = QStringView(word).toUcs4();
    // The empty check is needed because all_of is true for no elements; an unquoted empty word
    // would vanish from the command instead of showing as ''.
    const bool bare = !word.isEmpty() && std::all_of(scalars.begin(), scalars.end(), [](uint c) {
        return isBareScalar(char32_t(c));
    });
    if (bare)
        return word;
    // Nothing can be escaped inside single quotes, so each quote closes the string, adds an
    // escaped quote and reopens it: it's becomes 'it'\''s'.
    return u'\'' + QString(word).replace(u'\'', u"'\\''"_s) + u'\'';
}

namespace {

std::optional<QString> commandText(const QString &program,
                                   const std::optional<QStringList> &arguments)
{
    if (!arguments)
        return std::nullopt;
    QStringList words{shellQuoted(program)};
    for (const QString &argument : *arguments)
        words << shellQuoted(argument);
    return words.join(u' ');
}

} // namespace

std::optional<QString> displayCommand(const TransferSettings &settings)
{
    return commandText(settings.executablePath, transferArguments(settings));
}

std::optional<QString> displayStreamingCommand(const TransferSettings &settings)
{
    return commandText(settings.executablePath, monitorArguments(settings));
}
