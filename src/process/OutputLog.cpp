// SPDX-License-Identifier: GPL-3.0-or-later
#include "process/OutputLog.h"

#include "text/OneLine.h"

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
    // A line holds outside text (names, metadata, the tool's words): nothing in it may
    // start a line of its own or hide the rest.
    QStringList shown = lines;
    for (QString &line : shown)
        line = oneLine(line);
    m_lines.append(shown);
    Q_EMIT linesAppended(shown);
    Q_EMIT linesChanged();

    if (m_lines.size() > maxLines) {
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
