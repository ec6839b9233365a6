// SPDX-License-Identifier: GPL-3.0-or-later
// The captures of record on signal as they come, newest at the bottom; a click picks one.
#pragma once

#include <QGroupBox>

class CaptureList;
class QTableView;

class CaptureListView : public QGroupBox
{
    Q_OBJECT

public:
    explicit CaptureListView(CaptureList &captures, QWidget *parent = nullptr);

    QTableView *table() const { return m_table; }

Q_SIGNALS:
    // A finished capture was clicked (or chosen with the keyboard).
    void captureChosen(const QString &path);

private:
    void choose(const QModelIndex &index);

    CaptureList &m_captures;
    QTableView *m_table = nullptr;
};
