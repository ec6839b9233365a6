// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/log/SelectableText.h"

#include <QResizeEvent>
#include <QTextDocument>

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
    if (text == toPlainText())
        return;
    setPlainText(text);
    fitHeight();
}

int SelectableText::contentHeight(int width) const
{
    // Measure on a copy so that asking does not relayout the visible document.
    QTextDocument probe;
    probe.setDefaultFont(font());
    probe.setDocumentMargin(0);
    probe.setDefaultTextOption(document()->defaultTextOption());
    probe.setPlainText(toPlainText());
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
