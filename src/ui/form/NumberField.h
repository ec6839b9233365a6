// SPDX-License-Identifier: GPL-3.0-or-later
// Text fields for a decimal or an integer setting that never rewrite the text under the
// user's cursor: every keystroke that gives a number is written, and the text is
// reformatted only when the value changes elsewhere or editing ends.
#pragma once

#include <QLineEdit>
#include <optional>

class NumberField : public QLineEdit
{
    Q_OBJECT

public:
    explicit NumberField(QWidget *parent = nullptr);

protected:
    // Shows `formatted` unless the user is typing a text that already denotes the value.
    void showModelText(const QString &formatted, bool textDenotesValue);
    virtual void userTyped(const QString &text) = 0;

private:
    void finishEditing();

    QString m_modelText;
    bool m_userEdited = false;
};

class DecimalField : public NumberField
{
    Q_OBJECT

public:
    using NumberField::NumberField;
    void setValue(double value);
    std::optional<double> value() const { return m_value; }

Q_SIGNALS:
    void valueEdited(double value);

protected:
    void userTyped(const QString &text) override;

private:
    std::optional<double> m_value;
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

private:
    std::optional<qint64> m_value;
};
