// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers in the form's text fields, written and read the way the user's locale does.
#pragma once

#include <QLocale>
#include <QString>
#include <optional>

// Rounded to six fraction digits (halves away from zero); non-finite values pass through.
double roundedToSixDecimals(double value);

// Up to six fraction digits, no trailing zeros, with the locale's separators.
QString formatDecimal(double value, const QLocale &locale = QLocale());
// The number the text denotes, rounded to six fraction digits; none for anything else.
std::optional<double> parseDecimal(const QString &text, const QLocale &locale = QLocale());

// With the locale's grouping.
QString formatInteger(qint64 value, const QLocale &locale = QLocale());
std::optional<qint64> parseInteger(const QString &text, const QLocale &locale = QLocale());
