// SPDX-License-Identifier: GPL-3.0-or-later
// Sizes, rates and durations of a run as a person reads them, in the user's locale.
#include "run/RunFormat.h"

#include <QCoreApplication>
#include <QLocale>

#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

QString formatBytes(double bytes)
{
    static constexpr std::array units{"kB", "MB", "GB", "TB", "PB"};
    const QLocale locale;
    if (!(std::abs(bytes) >= 1000.0))
        return locale.toString(qint64(std::llround(bytes))) + u" B"_s;
    double value = bytes / 1000.0;
    std::size_t unit = 0;
    // Compared as shown, so that 999,960 bytes read "1.0 MB" rather than "1000.0 kB".
    while (unit + 1 < units.size() && std::abs(std::round(value * 10.0)) >= 10000.0) {
        value /= 1000.0;
        ++unit;
    }
    return locale.toString(value, 'f', 1) + u' ' + QLatin1StringView(units[unit]);
}

QString formatByteRate(double bytesPerSecond)
{
    return formatBytes(bytesPerSecond) + u"/s"_s;
}

QString formatDuration(double seconds)
{
    const QLocale locale;
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    if (std::round(seconds * 10.0) < 600.0)
        return locale.toString(seconds, 'f', 1) + u" s"_s;
    const auto whole = qint64(std::llround(seconds));
    const auto twoDigits = [&locale](qint64 value) {
        return locale.toString(value).rightJustified(2, locale.zeroDigit().at(0));
    };
    if (whole < 3600)
        return locale.toString(whole / 60) + QCoreApplication::translate("RunFormat", " min ") +
               twoDigits(whole % 60) + u" s"_s;
    return locale.toString(whole / 3600) + u" h "_s + twoDigits(whole / 60 % 60) +
           QCoreApplication::translate("RunFormat", " min");
}

QString localizedMegahertz(double megahertz)
{
    // 'g' would switch to an exponent from 100000 on; 'f' keeps the locale's grouping.
    return QLocale().toString(megahertz, 'f', QLocale::FloatingPointShortest);
}
