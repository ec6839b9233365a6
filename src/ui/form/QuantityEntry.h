// SPDX-License-Identifier: GPL-3.0-or-later
// What a frequency or rate field accepts: a number in the field's unit (MHz), or a number
// with a unit ("2.4G", "433.92M", "100k", "915 MHz", "2 Msps"); and stepping the digit
// under the cursor, as SDR programs do with the arrow keys and the wheel.
#pragma once

#include <QLocale>
#include <QString>
#include <optional>

struct QuantityEntry
{
    std::optional<double> megahertz; // the value in the field's unit, when the text is one
    QString error;                   // why not, when it is not
};

// Units: Hz, k/kHz, M/m/MHz, G/GHz, and the same with "sps" or "S/s" for rates, in any
// letter case; a bare number is in MHz. Numbers use the locale's separators.
QuantityEntry parseQuantityEntry(const QString &text, const QLocale &locale = QLocale());

struct DigitStep
{
    double megahertz; // the new value
    QString text;     // the new text, with as many fraction digits as before
    int cursor;       // the cursor, beside the same digit as before
};

// Adds `steps` units of the digit at `cursor` (the digit after the cursor, or before it at
// the end of a number) to the plain number in `text`; none when there is no such digit, the
// text is not a plain number, or the result would be negative.
std::optional<DigitStep> stepDigit(const QString &text, int cursor, int steps,
                                   const QLocale &locale = QLocale());
