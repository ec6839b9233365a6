// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/form/NumberField.h"

#include "ui/form/NumberText.h"

NumberField::NumberField(QWidget *parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_userEdited = true;
        userTyped(text);
    });
    connect(this, &QLineEdit::editingFinished, this, &NumberField::finishEditing);
}

void NumberField::showModelText(const QString &formatted, bool textDenotesValue)
{
    m_modelText = formatted;
    if (m_userEdited && textDenotesValue)
        return;
    m_userEdited = false;
    if (text() != formatted)
        setText(formatted);
}

void NumberField::finishEditing()
{
    // Unparsable text was never written; the field falls back to the stored value.
    m_userEdited = false;
    if (text() != m_modelText)
        setText(m_modelText);
}

void DecimalField::setValue(double value)
{
    m_value = value;
    const std::optional<double> typed = parseDecimal(text());
    showModelText(formatDecimal(value), typed && *typed == roundedToSixDecimals(value));
}

void DecimalField::userTyped(const QString &text)
{
    if (const std::optional<double> typed = parseDecimal(text))
        Q_EMIT valueEdited(*typed);
}

void IntegerField::setValue(qint64 value)
{
    m_value = value;
    const std::optional<qint64> typed = parseInteger(text());
    showModelText(formatInteger(value), typed == value);
}

void IntegerField::userTyped(const QString &text)
{
    if (const std::optional<qint64> typed = parseInteger(text))
        Q_EMIT valueEdited(*typed);
}
