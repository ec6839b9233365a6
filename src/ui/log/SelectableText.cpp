// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/log/SelectableText.h"

#include <QMimeData>
#include <QResizeEvent>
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
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    fitHeight();
}

void SelectableText::setText(const QString &text)
{
    if (text == m_text && !text.isEmpty())
        return;
    m_text = text;
    m_shown = wrappableCommand(text);
    setPlainText(m_shown.shown);
    fitHeight();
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
    // Measure on a copy so that asking does not relayout the visible document.
    QTextDocument probe;
    probe.setDefaultFont(font());
    probe.setDocumentMargin(0);
    probe.setDefaultTextOption(document()->defaultTextOption());
    probe.setPlainText(m_shown.shown);
    probe.setTextWidth(std::max(1, width - 2 * frameWidth()));
    return static_cast<int>(std::ceil(probe.size().height())) + 2 * frameWidth();
}

// The layout gives the width; the height follows the wrapped text at that width.
void SelectableText::fitHeight()
{
    setFixedHeight(std::max(1, contentHeight(width())));
}

QSize SelectableText::minimumSizeHint() const
{
    return {50, fontMetrics().height()};
}

void SelectableText::resizeEvent(QResizeEvent *event)
{
    QTextEdit::resizeEvent(event);
    if (event->oldSize().width() != event->size().width())
        fitHeight();
}
