// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/signal/FlowRow.h"

#include <QWidget>

#include <algorithm>

// Places items from left to right at their hinted sizes and starts a new line where the next one
// would cross the right edge. The same walk, place(), measures for heightForWidth() and sets the
// geometries, so the two agree. setGeometry() records the width, and the size hints then report
// the wrapped height for it.
FlowRow::FlowRow(QWidget *parent, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent), m_horizontal(horizontalSpacing), m_vertical(verticalSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowRow::~FlowRow()
{
    // The layout owns its items; takeAt() returns null once the list is empty, which ends the
    // loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowRow::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

QLayoutItem *FlowRow::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

QSize FlowRow::minimumSize() const
{
    // As narrow as the widest single item, as tall as the rows at the current width.
    QSize size;
    for (const QLayoutItem *item : m_items)
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    if (m_width > 0)
        size.setHeight(std::max(size.height(), heightForWidth(m_width)));
    return size;
}

QSize FlowRow::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        width += (width > 0 ? m_horizontal : 0) + item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
    }
    if (m_width > 0)
        height = std::max(height, heightForWidth(m_width));
    return {width, height};
}

void FlowRow::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    place(rect, true);
    if (rect.width() == m_width)
        return;
    // Before the first layout there is no old width; -1 then stands for a height that differs from
    // the measured one.
    const int before = m_width > 0 ? heightForWidth(m_width) : -1;
    m_width = rect.width();
    // A new number of rows: ask the parents again, after this layout pass.
    if (heightForWidth(m_width) != before)
        QMetaObject::invokeMethod(
            this, [this] { invalidate(); }, Qt::QueuedConnection);
}

int FlowRow::place(const QRect &rect, bool apply) const
{
    int x = rect.x();
    int y = rect.y();
    int lineHeight = 0;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // The first item of a line stays there even when it is too wide. With width 100, gap 16
        // and items 40 wide, the second ends at 96 and fits; the third would end at 152 and wraps.
        if (x > rect.x() && x + hint.width() > rect.right() + 1) {
            x = rect.x();
            y += lineHeight + m_vertical;
            lineHeight = 0;
        }
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width() + m_horizontal;
        lineHeight = std::max(lineHeight, hint.height());
    }
    return y + lineHeight - rect.y();
}
