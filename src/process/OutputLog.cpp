// SPDX-License-Identifier: GPL-3.0-or-later
#include "process/OutputLog.h"

// Keeps a bounded list of lines and follows each specific change signal with linesChanged, so that
// views can either update in place or reload.
OutputLog::OutputLog(QObject *parent) : QObject(parent) {}

void OutputLog::append(const QString &line)
{
    append(QStringList{line});
}

void OutputLog::append(const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    m_lines.append(lines);
    Q_EMIT linesAppended(lines);
    Q_EMIT linesChanged();

    if (m_lines.size() > maxLines) {
        // With 1999 lines held, a batch of 5 makes 2004, so 4 go.
        const auto removed = m_lines.size() - maxLines;
        m_lines.remove(0, removed);
        Q_EMIT linesTrimmed(static_cast<int>(removed));
        Q_EMIT linesChanged();
    }
}

void OutputLog::clear()
{
    if (m_lines.isEmpty())
        return;
    m_lines.clear();
    Q_EMIT cleared();
    Q_EMIT linesChanged();
}
