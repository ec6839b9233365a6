// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/shell/IconLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>

// Pairs an optional icon with wrapping text. The icon label starts hidden and setContent() shows
// or hides it, so its hidden state doubles as the answer of hasIcon().
IconLabel::IconLabel(QWidget *parent)
    : QWidget(parent), m_icon(new QLabel(this)), m_text(new QLabel(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_icon->setAlignment(Qt::AlignTop);
    m_icon->hide();
    m_text->setWordWrap(true);
    // Markup characters in the text, such as <, appear as typed.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(m_icon, 0, Qt::AlignTop);
    row->addWidget(m_text, 1);
}

void IconLabel::setContent(const QIcon &icon, const QString &text, Tone tone)
{
    m_tone = tone;
    if (icon.isNull()) {
        m_icon->clear();
        m_icon->hide();
    } else {
        const int side = m_text->fontMetrics().height();
        m_icon->setPixmap(icon.pixmap(side, side));
        m_icon->show();
    }
    m_text->setText(text);
    applyTone(m_text, tone);
}

QString IconLabel::text() const
{
    return m_text->text();
}

bool IconLabel::hasIcon() const
{
    // isHidden() reflects the explicit hide(), so the answer holds even before the window is
    // shown.
    return !m_icon->isHidden();
}
