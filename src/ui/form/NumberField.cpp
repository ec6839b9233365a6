// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/form/NumberField.h"

#include "ui/form/FieldProblem.h"
#include "ui/form/NumberText.h"
#include "ui/form/QuantityEntry.h"
#include "ui/style/Appearance.h"
#include "ui/style/Symbols.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

// Number fields that keep the text being typed apart from the formatted text of the stored value.
// Typing runs userTyped(), which only judges the text; finishing the edit runs finishEditing(),
// which passes an entry without error to commitTyped(), and that emits valueEdited. Values come in
// through setValue() and showModelText(), which decides whether the text in view may be replaced.
// The edited flag is set from textEdited, which setText() doesn't emit.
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
    applyErrorLook();
}

void NumberField::showModelText(const QString &formatted, bool textDenotesValue)
{
    // Compared before m_modelText is overwritten, or every value would look unchanged.
    const bool sameValue = formatted == m_modelText;
    m_modelText = formatted;
    // Text that already means this value is left as typed, so an update in the middle of typing
    // doesn't reformat it or move the caret.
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
    if (!m_error.isEmpty())
        return;
    // The flag is cleared before the commit: a setValue() made in response to valueEdited may then
    // replace the typed text with its formatted form.
    if (std::exchange(m_userEdited, false))
        commitTyped(text());
    // Read after the commit, which may have changed m_modelText. If the entry wasn't taken over,
    // this puts the stored value's text back.
    if (text() != m_modelText)
        setText(m_modelText);
}

void NumberField::commitTyping()
{
    if (m_userEdited)
        finishEditing();
}

void NumberField::setValueProblem(const QString &problem)
{
    if (problem == m_valueProblem)
        return;
    m_valueProblem = problem;
    applyErrorLook();
}

void NumberField::setEntryError(const QString &error)
{
    if (error == m_error)
        return;
    m_error = error;
    applyErrorLook();
}

// A typing error comes first: it is about the text in view; the value's problem is about
// what is stored.
void NumberField::applyErrorLook()
{
    markFieldProblem(this, !m_error.isEmpty() ? m_error : m_valueProblem, m_help);
}

void NumberField::keyPressEvent(QKeyEvent *event)
{
    // Escape is used up only when there is something to undo; otherwise it goes on to the base
    // class.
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
    setEntryError(parseQuantityEntry(text).error);
}

void DecimalField::commitTyped(const QString &text)
{
    if (const std::optional<double> megahertz = parseQuantityEntry(text).megahertz)
        Q_EMIT valueEdited(*megahertz);
}

bool DecimalField::stepDigitAt(int cursor, int steps)
{
    std::optional<DigitStep> step = stepDigit(text(), cursor, steps);
    if (!step) {
        // "2.4G" and the like: step the number as the field shows it in MHz.
        const std::optional<double> typed = parseQuantityEntry(text()).megahertz;
        // Text that is already a plain decimal was refused by stepDigit() itself, so a second try
        // is pointless.
        if (!typed || parseDecimal(text()))
            return false;
        const QString plain = formatDecimal(*typed);
        // The plain text can be shorter than the typed one, so the cursor is limited to its end.
        step = stepDigit(plain, std::min(cursor, int(plain.size())), steps);
        if (!step)
            return false;
    }
    // setText() doesn't count as a user edit, so it is marked by hand, and before valueEdited goes
    // out. setText() also moves the caret to the end, so it is put back on the stepped digit.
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
    // Fine wheels and touchpads send less than a full step of 120 at a time, so the rest is
    // carried over: three events of 50 add up to 150, which makes one step and leaves 30.
    m_wheelRemainder += event->angleDelta().y();
    const int steps = m_wheelRemainder / QWheelEvent::DefaultDeltasPerStep;
    m_wheelRemainder -= steps * QWheelEvent::DefaultDeltasPerStep;
    if (steps != 0)
        stepDigitAt(characterAt(event->position().toPoint()), steps);
    // Accepted even when nothing was stepped, so the form doesn't scroll under a focused field.
    event->accept();
}

// The nearest caret place is the boundary after the digit when the pointer is on the
// digit's right half; the digit under the pointer is the one whose glyph it is in.
int DecimalField::characterAt(QPoint point)
{
    const int boundary = cursorPositionAt(point);
    if (boundary == 0)
        return 0;
    const int caret = cursorPosition();
    const bool hadSelection = hasSelectedText();
    const int selectedFrom = selectionStart();
    const int selectionLength = selectedText().size();
    // cursorRect() tells only where the current caret is, so the caret is moved to the boundary
    // for measuring and then put back. Moving it drops the selection, which is why that was saved
    // first.
    setCursorPosition(boundary);
    // The caret's rectangle is centred on the boundary.
    const QRect caretRect = cursorRect();
    const bool beforeBoundary = point.x() < (caretRect.left() + caretRect.right() + 1) / 2;
    if (hadSelection)
        setSelection(selectedFrom, selectionLength);
    else
        setCursorPosition(caret);
    return beforeBoundary ? boundary - 1 : boundary;
}

void IntegerField::setValue(qint64 value)
{
    m_value = value;
    const std::optional<qint64> typed = parseInteger(text());
    // An unreadable entry leaves `typed` empty, which equals no value.
    showModelText(formatInteger(value), typed == value);
}

void IntegerField::userTyped(const QString &text)
{
    setEntryError(parseInteger(text) ? QString() : tr("Not a whole number of samples."));
}

void IntegerField::commitTyped(const QString &text)
{
    if (const std::optional<qint64> typed = parseInteger(text))
        Q_EMIT valueEdited(*typed);
}
