// SPDX-License-Identifier: GPL-3.0-or-later
// Text fields for a decimal or an integer setting that never rewrite the text under the
// user's cursor: what is typed is checked at every keystroke and written when editing ends
// (Enter, or the focus leaving the field), so that a half-typed number never reaches the
// radio and Escape brings back the stored value. The text is reformatted only when the
// value changes elsewhere or editing ends. Text that is no number stays as typed, marked
// as an error with the reason, until it is corrected or Escape brings back the value.
#pragma once

#include <QLineEdit>
#include <optional>

class QAction;

class NumberField : public QLineEdit
{
    Q_OBJECT

public:
    explicit NumberField(QWidget *parent = nullptr);

    // Why the text is not a value, or empty when it is one.
    QString entryError() const { return m_error; }
    // Why the stored value is refused (out of range), marked like an entry error while the
    // text shows that value; empty when it is fine.
    void setValueProblem(const QString &problem);
    QString valueProblem() const { return m_valueProblem; }
    // Writes what is typed now, as the end of editing would (before a Start).
    void commitTyping();
    // The tooltip shown while the entry is valid.
    void setHelpText(const QString &help);

protected:
    // Shows `formatted` unless the user is typing a text that already denotes the value.
    void showModelText(const QString &formatted, bool textDenotesValue);
    // Checks a keystroke's text, marking it with setEntryError().
    virtual void userTyped(const QString &text) = 0;
    // Writes the typed text's value; called once editing ends, when it has no error.
    virtual void commitTyped(const QString &text) = 0;
    void setEntryError(const QString &error);
    void markUserEdited() { m_userEdited = true; }
    void keyPressEvent(QKeyEvent *event) override;

private:
    void finishEditing();
    void applyErrorLook();

    QString m_modelText;
    QString m_error;
    QString m_valueProblem;
    QString m_help;
    bool m_userEdited = false;
};

// A frequency or rate in MHz; units are accepted ("2.4G", "100k", "915 MHz"), and the
// arrow keys and the wheel (while the field has focus) step the digit under the cursor.
class DecimalField : public NumberField
{
    Q_OBJECT

public:
    using NumberField::NumberField;
    void setValue(double value);
    std::optional<double> value() const { return m_value; }

    // Steps the digit at `cursor` (see stepDigit) and writes the result; false when there
    // is no digit there.
    bool stepDigitAt(int cursor, int steps);

Q_SIGNALS:
    void valueEdited(double value);

protected:
    void userTyped(const QString &text) override;
    void commitTyped(const QString &text) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    // The index of the character whose glyph is under `point`.
    int characterAt(QPoint point);

    std::optional<double> m_value;
    int m_wheelRemainder = 0;
};

class IntegerField : public NumberField
{
    Q_OBJECT

public:
    using NumberField::NumberField;
    void setValue(qint64 value);
    std::optional<qint64> value() const { return m_value; }

Q_SIGNALS:
    void valueEdited(qint64 value);

protected:
    void userTyped(const QString &text) override;
    void commitTyped(const QString &text) override;

private:
    std::optional<qint64> m_value;
};
