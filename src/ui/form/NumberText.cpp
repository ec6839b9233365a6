// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/form/NumberText.h"

#include <cmath>

double roundedToSixDecimals(double value)
{
    if (!std::isfinite(value))
        return value;
    const double scaled = std::round(value * 1e6);
    // Beyond 2^53 micro-units every double is already whole at that scale.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9007199254740992.0)
        return value;
    return scaled / 1e6;
}

QString formatDecimal(double value, const QLocale &locale)
{
    // Shortest round-trip text of the rounded value: no trailing zeros, at most six decimals.
    return locale.toString(roundedToSixDecimals(value), 'f', QLocale::FloatingPointShortest);
}

std::optional<double> parseDecimal(const QString &text, const QLocale &locale)
{
    bool ok = false;
    const double value = locale.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return roundedToSixDecimals(value);
}

QString formatInteger(qint64 value, const QLocale &locale)
{
    return locale.toString(static_cast<qlonglong>(value));
}

std::optional<qint64> parseInteger(const QString &text, const QLocale &locale)
{
    bool ok = false;
    const qlonglong value = locale.toLongLong(text.trimmed(), &ok);
    if (!ok)
        return std::nullopt;
    return static_cast<qint64>(value);
}
