// SPDX-License-Identifier: GPL-3.0-or-later
// The captures of record on signal as they come, newest at the bottom; a click picks one.
#include "ui/hunt/CaptureListView.h"

#include "hunt/CaptureList.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

CaptureListView::CaptureListView(CaptureList &captures, QWidget *parent)
    : QGroupBox(tr("Captures"), parent), m_captures(captures), m_table(new QTableView(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    m_table->setModel(&captures);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setShowGrid(false);
    m_table->setAlternatingRowColors(true);
    m_table->verticalHeader()->hide();
    // The file's name takes what is left and loses its middle when narrow.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(CaptureList::File, QHeaderView::Stretch);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setTextElideMode(Qt::ElideMiddle);
    m_table->setToolTip(tr("Click a capture to open it (or pick it to transmit)."));
    connect(m_table, &QTableView::clicked, this, &CaptureListView::choose);
    connect(m_table, &QTableView::activated, this, &CaptureListView::choose);
    // The newest stays in sight.
    connect(&captures, &QAbstractItemModel::rowsInserted, m_table, &QTableView::scrollToBottom);
    // No taller than its preferred rows: the height beyond goes to the spectrum.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

int CaptureListView::heightFor(int rows) const
{
    const int table = 2 * m_table->frameWidth() + m_table->horizontalHeader()->sizeHint().height() +
                      rows * m_table->verticalHeader()->defaultSectionSize();
    return QGroupBox::sizeHint().height() - m_table->sizeHint().height() + table;
}

QSize CaptureListView::sizeHint() const
{
    return {QGroupBox::sizeHint().width(), heightFor(preferredRows)};
}

QSize CaptureListView::minimumSizeHint() const
{
    return {QGroupBox::minimumSizeHint().width(), heightFor(minimumRows)};
}

void CaptureListView::choose(const QModelIndex &index)
{
    const QString path = m_captures.data(index, CaptureList::PathRole).toString();
    if (!path.isEmpty() && QFileInfo(path).isFile())
        Q_EMIT captureChosen(path);
}
