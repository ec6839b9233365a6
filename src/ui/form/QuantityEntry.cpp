// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/form/QuantityEntry.h"

#include "ui/form/NumberText.h"

#include <QCoreApplication>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// MHz per unit, for a unit text already lower-cased and without "hz", "sps" or "s/s".
std::optional<double> unitScale(QStringView prefix)
{
    if (prefix.isEmpty())
        return 1e-6;
    if (prefix.size() != 1)
        return std::nullopt;
    switch (prefix.front().unicode()) {
    case u'k':
        return 1e-3;
    case u'm':
        return 1.0; // megahertz: millihertz make no sense for a radio
    case u'g':
        return 1e3;
    default:
        return std::nullopt;
    }
}

std::optional<double> scaleOfUnit(const QString &unit)
{
    if (unit.isEmpty())
        return 1.0; // the field's own unit
    const QString lower = unit.toLower();
    for (const QStringView suffix : {QStringView(u"hz"), QStringView(u"sps"), QStringView(u"s/s")})
        if (lower.endsWith(suffix))
            return unitScale(QStringView(lower).chopped(suffix.size()));
    // "2.4G", "100k": a bare prefix.
    if (const std::optional<double> scale = unitScale(lower); scale && !lower.isEmpty())
        return scale;
    return std::nullopt;
}

QString errorText()
{
    return QCoreApplication::translate(
        "QuantityEntry", "Not a number: type MHz, or add a unit such as 100k, 433.92M or 2.4G.");
}

} // namespace

QuantityEntry parseQuantityEntry(const QString &text, const QLocale &locale)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {std::nullopt, QCoreApplication::translate("QuantityEntry", "Enter a number.")};
    // The unit is the trailing run of letters and slashes.
    qsizetype split = trimmed.size();
    while (split > 0 && (trimmed[split - 1].isLetter() || trimmed[split - 1] == u'/'))
        --split;
    const QString number = trimmed.left(split).trimmed();
    const QString unit = trimmed.mid(split);
    const std::optional<double> scale = scaleOfUnit(unit);
    const std::optional<double> value = parseDecimal(number, locale);
    if (!scale || !value || number.isEmpty())
        return {std::nullopt, errorText()};
    const double megahertz = roundedToSixDecimals(*value * *scale);
    if (!std::isfinite(megahertz))
        return {std::nullopt, errorText()};
    return {megahertz, QString()};
}

std::optional<DigitStep> stepDigit(const QString &text, int cursor, int steps,
                                   const QLocale &locale)
{
    const std::optional<double> value = parseDecimal(text, locale);
    if (!value || cursor < 0 || cursor > text.size())
        return std::nullopt;
    // The digit after the cursor; at the end of the number, the one before it.
    qsizetype digit = cursor;
    if (digit >= text.size() || !text[digit].isDigit())
        digit = cursor - 1;
    if (digit < 0 || !text[digit].isDigit())
        return std::nullopt;

    const QString point = locale.decimalPoint();
    const qsizetype pointAt = text.indexOf(point);
    const qsizetype integerEnd = pointAt < 0 ? text.size() : pointAt;
    // The digit's power of ten: digits between it and the decimal point.
    int exponent = 0;
    int fractionDigits = 0;
    if (digit < integerEnd) {
        for (qsizetype i = digit + 1; i < integerEnd; ++i)
            exponent += text[i].isDigit() ? 1 : 0;
    } else {
        for (qsizetype i = integerEnd; i <= digit; ++i)
            exponent -= text[i].isDigit() ? 1 : 0;
    }
    for (qsizetype i = integerEnd; i < text.size(); ++i)
        fractionDigits += text[i].isDigit() ? 1 : 0;

    const double stepped = roundedToSixDecimals(*value + steps * std::pow(10.0, exponent));
    if (stepped < 0 || !std::isfinite(stepped))
        return std::nullopt;
    const QString newText = locale.toString(stepped, 'f', std::min(fractionDigits, 6));
    // Keep the cursor as far from the end as before, so it stays beside the same digit
    // when the number gains or loses an integer digit or a group separator.
    const int fromEnd = int(text.size()) - cursor;
    const int newCursor = std::clamp(int(newText.size()) - fromEnd, 0, int(newText.size()));
    return DigitStep{stepped, newText, newCursor};
}
