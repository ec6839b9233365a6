// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/form/NumberField.h"

#include "ui/form/NumberText.h"
#include "ui/form/QuantityEntry.h"
#include "ui/style/Appearance.h"
#include "ui/style/Symbols.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

NumberField::NumberField(QWidget *parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_userEdited = true;
        userTyped(text);
    });
    connect(this, &QLineEdit::editingFinished, this, &NumberField::finishEditing);
}

void NumberField::setHelpText(const QString &help)
{
    m_help = help;
    if (m_error.isEmpty())
        setToolTip(help);
}

void NumberField::showModelText(const QString &formatted, bool textDenotesValue)
{
    const bool sameValue = formatted == m_modelText;
    m_modelText = formatted;
    if (m_userEdited && textDenotesValue)
        return;
    // A rejected entry stays in view until the value changes elsewhere.
    if (!m_error.isEmpty() && sameValue)
        return;
    m_userEdited = false;
    setEntryError(QString());
    if (text() != formatted)
        setText(formatted);
}

void NumberField::finishEditing()
{
    m_userEdited = false;
    if (!m_error.isEmpty())
        return;
    if (text() != m_modelText)
        setText(m_modelText);
}

void NumberField::setEntryError(const QString &error)
{
    if (error == m_error)
        return;
    m_error = error;
    setToolTip(error.isEmpty() ? m_help : error);
    setAccessibleDescription(error);
    applyErrorLook();
}

void NumberField::applyErrorLook()
{
    if (m_error.isEmpty()) {
        if (m_errorMark)
            m_errorMark->setVisible(false);
        setPalette(QPalette());
        return;
    }
    const QPalette surroundings = surroundingPalette(this);
    const QColor red = toneColor(Tone::Red, surroundings);
    if (!m_errorMark)
        m_errorMark = addAction(QIcon(), QLineEdit::TrailingPosition);
    m_errorMark->setIcon(statusIcon(Symbol::ExclamationTriangle, red));
    m_errorMark->setToolTip(m_error);
    m_errorMark->setVisible(true);
    QPalette look = surroundings;
    QColor base = surroundings.color(QPalette::Base);
    QColor tint = red;
    tint.setAlphaF(0.14f);
    base =
        QColor::fromRgbF(float(base.redF() * (1 - tint.alphaF()) + tint.redF() * tint.alphaF()),
                         float(base.greenF() * (1 - tint.alphaF()) + tint.greenF() * tint.alphaF()),
                         float(base.blueF() * (1 - tint.alphaF()) + tint.blueF() * tint.alphaF()));
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        look.setColor(group, QPalette::Base, base);
        look.setColor(group, QPalette::Text, red);
    }
    setPalette(look);
}

void NumberField::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && (m_userEdited || !m_error.isEmpty())) {
        m_userEdited = false;
        setEntryError(QString());
        setText(m_modelText);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DecimalField::setValue(double value)
{
    m_value = value;
    const std::optional<double> typed = parseQuantityEntry(text()).megahertz;
    showModelText(formatDecimal(value), typed && *typed == roundedToSixDecimals(value));
}

void DecimalField::userTyped(const QString &text)
{
    const QuantityEntry entry = parseQuantityEntry(text);
    setEntryError(entry.error);
    if (entry.megahertz)
        Q_EMIT valueEdited(*entry.megahertz);
}

bool DecimalField::stepDigitAt(int cursor, int steps)
{
    std::optional<DigitStep> step = stepDigit(text(), cursor, steps);
    if (!step) {
        // "2.4G" and the like: step the number as the field shows it in MHz.
        const std::optional<double> typed = parseQuantityEntry(text()).megahertz;
        if (!typed || parseDecimal(text()))
            return false;
        const QString plain = formatDecimal(*typed);
        step = stepDigit(plain, std::min(cursor, int(plain.size())), steps);
        if (!step)
            return false;
    }
    markUserEdited();
    setEntryError(QString());
    setText(step->text);
    setCursorPosition(step->cursor);
    m_value = step->megahertz;
    Q_EMIT valueEdited(step->megahertz);
    return true;
}

void DecimalField::keyPressEvent(QKeyEvent *event)
{
    const bool up = event->key() == Qt::Key_Up;
    const bool down = event->key() == Qt::Key_Down;
    if ((up || down) && event->modifiers() == Qt::NoModifier) {
        if (stepDigitAt(cursorPosition(), up ? 1 : -1)) {
            event->accept();
            return;
        }
    }
    NumberField::keyPressEvent(event);
}

void DecimalField::wheelEvent(QWheelEvent *event)
{
    // Only a focused field takes the wheel: otherwise it scrolls the form as usual.
    if (!hasFocus() || isReadOnly()) {
        event->ignore();
        return;
    }
    m_wheelRemainder += event->angleDelta().y();
    const int steps = m_wheelRemainder / QWheelEvent::DefaultDeltasPerStep;
    m_wheelRemainder -= steps * QWheelEvent::DefaultDeltasPerStep;
    if (steps != 0)
        stepDigitAt(cursorPositionAt(event->position().toPoint()), steps);
    event->accept();
}

void IntegerField::setValue(qint64 value)
{
    m_value = value;
    const std::optional<qint64> typed = parseInteger(text());
    showModelText(formatInteger(value), typed == value);
}

void IntegerField::userTyped(const QString &text)
{
    const std::optional<qint64> typed = parseInteger(text);
    setEntryError(typed ? QString() : u"Not a whole number of samples."_s);
    if (typed)
        Q_EMIT valueEdited(*typed);
}
