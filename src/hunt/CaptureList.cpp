// SPDX-License-Identifier: GPL-3.0-or-later
// The captures of the armed runs, as they come: time, duration, peak and file, newest
// last. A table model for the window's list.
#include "hunt/CaptureList.h"

#include "run/RunFormat.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>

using namespace Qt::StringLiterals;

// Keeps captures in the order they began and shows them as rows of a table. Each report goes
// through note(), which either updates the capture's row or appends a new one, and signals the
// change so that attached views follow. Capture numbers repeat from run to run, so m_runStart
// marks where the current run's rows begin, and note() and clear() keep it in step with the list.
// data() works out its texts from the stored capture on each call, so a replaced capture needs no
// further upkeep.
CaptureList::CaptureList(QObject *parent) : QAbstractTableModel(parent) {}

void CaptureList::note(const HuntCapture &capture)
{
    // A first capture again is a new armed run.
    if (capture.number == 1 && !capture.finished)
        m_runStart = m_captures.size();
    // Only the current run's rows are searched. After a run of 3 captures, a new capture 1 sets
    // m_runStart to 3 and is appended as row 3, leaving the old capture 1 in row 0 untouched.
    for (qsizetype row = m_runStart; row < m_captures.size(); ++row) {
        if (m_captures[row].number != capture.number)
            continue;
        m_captures[row] = capture;
        Q_EMIT dataChanged(index(int(row), 0), index(int(row), ColumnCount - 1));
        return;
    }
    beginInsertRows({}, int(m_captures.size()), int(m_captures.size()));
    m_captures.append(capture);
    endInsertRows();
}

void CaptureList::clear()
{
    // m_runStart must go back to 0 with the list: a start left at 3 would hide new rows 0 to 2
    // from note(), which would then append a capture's end as a second row.
    beginResetModel();
    m_captures.clear();
    m_runStart = 0;
    endResetModel();
}

int CaptureList::rowCount(const QModelIndex &parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(m_captures.size());
}

int CaptureList::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CaptureList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_captures.size())
        return {};
    const HuntCapture &capture = m_captures[index.row()];
    if (role == PathRole)
        return capture.path;
    if (role == Qt::ToolTipRole)
        return capture.error ? *capture.error : capture.path;
    if (role != Qt::DisplayRole)
        return {};
    const QLocale locale;
    switch (index.column()) {
    case Time:
        return locale.toString(capture.firstSampleTime.toLocalTime().time(),
                               QCoreApplication::translate("CaptureList", "HH:mm:ss"));
    case Duration:
        // The pairs are counted only at the end, so a running capture has no duration to show yet.
        return capture.finished ? formatDuration(capture.durationSeconds()) : tr("Recording…");
    case Peak:
        return QString(locale.toString(double(capture.peakDBFS), 'f', 1) +
                       QCoreApplication::translate("CaptureList", " dBFS"));
    case File:
        // Looked at before `finished`, since a failed capture is finished too and may still carry
        // a path.
        if (capture.error)
            return tr("Failed");
        return capture.finished ? QFileInfo(capture.path).fileName() : QString();
    }
    return {};
}

QVariant CaptureList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Time:
        return tr("Time");
    case Duration:
        return tr("Duration");
    case Peak:
        return tr("Peak");
    case File:
        return tr("File");
    }
    return {};
}
