// SPDX-License-Identifier: GPL-3.0-or-later
// A small icon followed by wrapped text, both in one tone: warnings, advice and notes.
// Lines break at spaces; a word wider than a whole line (a long file name) loses its middle
// to "…" instead of being cut off at the edge, and the whole text is the tooltip then.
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
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyAppearance();
    int iconColumnWidth() const;
    // The text as shown in `width` pixels: each word wider than that elided in the middle.
    QString fitted(int width) const;
    void fitText();

    QLabel *m_icon = nullptr;
    QLabel *m_text = nullptr;
    std::optional<Symbol> m_symbol;
    Tone m_tone = Tone::Primary;
    QString m_fullText;
};
