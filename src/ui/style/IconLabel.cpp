// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/style/IconLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QStyle>

#include <algorithm>

namespace {
// Shows one message as an icon beside wrapped text, keeping the full string apart from the copy on
// screen, which may be elided. setContent stores symbol, tone and text, then has the icon drawn
// and the text fitted to the room the icon leaves. A change of width fits the text again from the
// full string, and a style or palette change redraws the icon and tone. The height is worked out
// with the same fitting, so layouts get a row that matches what is shown.
constexpr int iconSpacing = 6;
}

IconLabel::IconLabel(QWidget *parent)
    : QWidget(parent), m_icon(new QLabel(this)), m_text(new QLabel(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(iconSpacing);
    m_icon->setAlignment(Qt::AlignTop);
    m_icon->hide();
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Plain text keeps markup characters in a message or file name literal.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(m_icon, 0, Qt::AlignTop);
    row->addWidget(m_text, 1);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void IconLabel::setContent(std::optional<Symbol> symbol, const QString &text, Tone tone)
{
    // Views refresh as often as their models change (ten times a second while monitoring).
    if (symbol == m_symbol && tone == m_tone && text == m_fullText)
        return;
    m_symbol = symbol;
    m_tone = tone;
    m_fullText = text;
    m_text->setText(text);
    // The icon goes first: fitText subtracts its column, which depends on whether it is shown and
    // how wide it is.
    applyAppearance();
    fitText();
    updateGeometry();
}

QString IconLabel::fitted(int width) const
{
    const QFontMetrics metrics = m_text->fontMetrics();
    // Empty parts are kept, so joining restores runs of spaces exactly.
    QStringList words = m_fullText.split(u' ');
    for (QString &word : words)
        if (metrics.horizontalAdvance(word) > width)
            word = metrics.elidedText(word, Qt::ElideMiddle, width);
    return words.join(u' ');
}

void IconLabel::fitText()
{
    if (width() <= 0)
        return;
    const QString shown = fitted(width() - iconColumnWidth());
    if (shown != m_text->text())
        m_text->setText(shown);
    m_text->setToolTip(shown == m_fullText ? QString() : m_fullText);
}

void IconLabel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (event->oldSize().width() != event->size().width())
        fitText();
}

void IconLabel::applyAppearance()
{
    if (!m_symbol) {
        m_icon->clear();
        m_icon->hide();
    } else {
        const QIcon icon = isStatusSymbol(*m_symbol)
                               ? statusIcon(*m_symbol, toneColor(m_tone, this))
                               : themedIcon(*m_symbol, style());
        // As tall as one line of text, so that the icon lines up with the first line.
        const int side = m_text->fontMetrics().height();
        m_icon->setPixmap(icon.pixmap(side, side));
        m_icon->setFixedSize(side, side);
        m_icon->show();
    }
    applyTone(m_text, m_tone);
}

int IconLabel::iconColumnWidth() const
{
    // isHidden tells of an explicit hide() only, so the column also counts before the window is on
    // screen. With a 16 pixel icon it is 16 + 6 = 22.
    return m_icon->isHidden() ? 0 : m_icon->width() + iconSpacing;
}

// Measured from the text itself, so that a row shown again after a hidden spell (the form
// hides rows by mode) gets its height at once, not at the next resize.
bool IconLabel::hasHeightForWidth() const
{
    return true;
}

int IconLabel::heightForWidth(int width) const
{
    // At a width of 200 with a 22 pixel icon column the text gets 178; the floor of 1 keeps the
    // measuring width positive.
    const int room = std::max(1, width - iconColumnWidth());
    const QString shown = fitted(room);
    // The label measures what it shows; another width may elide otherwise.
    const int textHeight = shown == m_text->text() ? m_text->heightForWidth(room)
                                                   : m_text->fontMetrics()
                                                         .boundingRect(QRect(0, 0, room, 1 << 20),
                                                                       Qt::TextWordWrap, shown)
                                                         .height();
    const int iconHeight = m_icon->isHidden() ? 0 : m_icon->height();
    // Never less than one line, even for an empty text.
    return std::max({textHeight, iconHeight, m_text->fontMetrics().height()});
}

QSize IconLabel::sizeHint() const
{
    const QSize text = m_text->sizeHint();
    const int width = text.width() + iconColumnWidth();
    return {width, heightForWidth(width)};
}

QSize IconLabel::minimumSizeHint() const
{
    // Text may be squeezed to 120 pixels: a hint of 300 with a 22 pixel icon column gives 142,
    // while a shorter text keeps its own width.
    const int width = std::min(sizeHint().width(), 120 + iconColumnWidth());
    return {width, heightForWidth(width)};
}

void IconLabel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The status glyphs are drawn in a tone of the palette.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        QMetaObject::invokeMethod(this, &IconLabel::applyAppearance, Qt::QueuedConnection);
}

QString IconLabel::text() const
{
    return m_fullText;
}

bool IconLabel::hasIcon() const
{
    return !m_icon->isHidden();
}
