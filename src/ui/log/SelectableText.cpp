// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/log/SelectableText.h"

#include <QEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>

SelectableText::SelectableText(QWidget *parent) : QTextEdit(parent)
{
    setReadOnly(true);
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    document()->setDocumentMargin(0);
    // Not Fixed: that would cap the height at the size hint, which is for the present
    // width, and the layout may be about to make it narrower.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void SelectableText::setText(const QString &text)
{
    if (text == m_text && !text.isEmpty())
        return;
    m_text = text;
    m_shown = wrappableCommand(text);
    setPlainText(m_shown.shown);
    textLayoutChanged();
}

QList<int> SelectableText::lineStarts() const
{
    QList<int> starts;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        for (int i = 0; layout && i < layout->lineCount(); ++i) {
            const int shownAt = block.position() + layout->lineAt(i).textStart();
            starts.append(m_shown.sourcePosition.value(shownAt, int(m_text.size())));
        }
    }
    return starts;
}

QMimeData *SelectableText::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    auto *data = new QMimeData;
    data->setText(
        commandTextBetween(m_text, m_shown, cursor.selectionStart(), cursor.selectionEnd()));
    return data;
}

int SelectableText::contentHeight(int width) const
{
    if (width == m_measuredWidth)
        return m_measuredHeight;
    // Measure on a copy so that asking does not relayout the visible document.
    QTextDocument probe;
    probe.setDefaultFont(font());
    probe.setDocumentMargin(0);
    probe.setDefaultTextOption(document()->defaultTextOption());
    probe.setPlainText(m_shown.shown);
    probe.setTextWidth(std::max(1, width - 2 * frameWidth()));
    m_measuredWidth = width;
    m_measuredHeight = static_cast<int>(std::ceil(probe.size().height())) + 2 * frameWidth();
    return m_measuredHeight;
}

// A new text or font wraps differently: the layout asks for the heights again.
void SelectableText::textLayoutChanged()
{
    m_measuredWidth = -1;
    updateGeometry();
}

int SelectableText::heightForWidth(int width) const
{
    return std::max(1, contentHeight(width));
}

// As tall as the text at the present width; the layout asks heightForWidth for the width it
// is about to give.
QSize SelectableText::sizeHint() const
{
    return {QTextEdit::sizeHint().width(), heightForWidth(width())};
}

QSize SelectableText::minimumSizeHint() const
{
    return {50, fontMetrics().height()};
}

void SelectableText::changeEvent(QEvent *event)
{
    QTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        textLayoutChanged();
}
