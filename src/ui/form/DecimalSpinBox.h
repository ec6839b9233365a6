// SPDX-License-Identifier: GPL-3.0-or-later
// A QDoubleSpinBox that also reads a point as the decimal separator where the user's locale
// writes a comma. QDoubleSpinBox alone takes the point for a group separator there: "1.5"
// stayed in the field as typed while the value kept its old one.
#pragma once

#include <QDoubleSpinBox>

class DecimalSpinBox : public QDoubleSpinBox
{
    Q_OBJECT

public:
    using QDoubleSpinBox::QDoubleSpinBox;

    QValidator::State validate(QString &text, int &position) const override;
    double valueFromText(const QString &text) const override;

private:
    QString withLocalePoint(QString text) const;
};
