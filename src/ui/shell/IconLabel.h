// SPDX-License-Identifier: GPL-3.0-or-later
// A small icon followed by wrapped text, both in one tone: warnings, advice and notes.
#pragma once

#include "ui/shell/Appearance.h"

#include <QIcon>
#include <QWidget>

class QLabel;

class IconLabel : public QWidget
{
    Q_OBJECT

public:
    explicit IconLabel(QWidget *parent = nullptr);

    // An empty icon shows the text alone.
    void setContent(const QIcon &icon, const QString &text, Tone tone);

    QString text() const;
    bool hasIcon() const;
    Tone tone() const { return m_tone; }

private:
    QLabel *m_icon = nullptr;
    QLabel *m_text = nullptr;
    Tone m_tone = Tone::Primary;
};
