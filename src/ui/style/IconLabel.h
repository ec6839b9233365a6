// SPDX-License-Identifier: GPL-3.0-or-later
// A small icon followed by wrapped text, both in one tone: warnings, advice and notes.
// The colours follow the palette: a switch between light and dark redraws them.
#pragma once

#include "ui/style/Appearance.h"
#include "ui/style/Symbols.h"

#include <QWidget>
#include <optional>

class QLabel;

class IconLabel : public QWidget
{
    Q_OBJECT

public:
    explicit IconLabel(QWidget *parent = nullptr);

    // No symbol shows the text alone.
    void setContent(std::optional<Symbol> symbol, const QString &text, Tone tone);

    QString text() const;
    bool hasIcon() const;
    std::optional<Symbol> symbol() const { return m_symbol; }
    Tone tone() const { return m_tone; }
    QLabel *textLabel() const { return m_text; }

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyAppearance();
    int iconColumnWidth() const;

    QLabel *m_icon = nullptr;
    QLabel *m_text = nullptr;
    std::optional<Symbol> m_symbol;
    Tone m_tone = Tone::Primary;
};
