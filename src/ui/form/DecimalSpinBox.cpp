// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/form/DecimalSpinBox.h"

// The field shows no group separators, so a point typed is always meant as the decimal one.
QString DecimalSpinBox::withLocalePoint(QString text) const
{
    const QString point = locale().decimalPoint();
    if (point != u".")
        text.replace(u'.', point);
    return text;
}

QValidator::State DecimalSpinBox::validate(QString &text, int &position) const
{
    // The same length: the cursor stays where it was.
    text = withLocalePoint(text);
    return QDoubleSpinBox::validate(text, position);
}

double DecimalSpinBox::valueFromText(const QString &text) const
{
    return QDoubleSpinBox::valueFromText(withLocalePoint(text));
}
