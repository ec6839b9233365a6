// SPDX-License-Identifier: GPL-3.0-or-later
// A row of items that continues on a next line when the width runs out, so a narrow
// window wraps the level read-outs instead of cutting them off.
#pragma once

#include <QLayout>
#include <QList>

class FlowRow : public QLayout
{
public:
    FlowRow(QWidget *parent, int horizontalSpacing, int verticalSpacing);
    ~FlowRow() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(QRect(0, 0, width, 0), false); }
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Lays the items out in `rect` (or only measures); returns the height used.
    int place(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
    // The width last laid out in: parents that know nothing of height-for-width (a
    // splitter) learn the wrapped height through the size hints.
    int m_width = -1;
    int m_horizontal;
    int m_vertical;
};
