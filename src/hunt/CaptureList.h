// SPDX-License-Identifier: GPL-3.0-or-later
// The captures of the armed runs, as they come: time, duration, peak and file, newest
// last. A table model for the window's list.
#pragma once

#include "hunt/HuntEvents.h"

#include <QAbstractTableModel>
#include <QList>

class CaptureList : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Time, Duration, Peak, File, ColumnCount };
    // The capture's path (a QString) under this role, on every column.
    static constexpr int PathRole = Qt::UserRole;

    explicit CaptureList(QObject *parent = nullptr);

    // A capture that began gets a row; the same number again (as it ends) updates it.
    void note(const HuntCapture &capture);
    void clear();
    const QList<HuntCapture> &captures() const { return m_captures; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QList<HuntCapture> m_captures;
    // Rows of the current armed run: its capture numbers start at 1 again.
    qsizetype m_runStart = 0;
};
