// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/log/LogView.h"

#include "process/OutputLog.h"
#include "ui/style/Appearance.h"

#include <QScrollBar>
#include <QTextBlock>

#include <algorithm>

using namespace Qt::StringLiterals;

LogView::LogView(OutputLog &log, QWidget *parent) : QPlainTextEdit(parent), m_log(log)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFont(monospacedFont(0.95));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setUndoRedoEnabled(false);
    setMaximumBlockCount(OutputLog::maxLines);
    document()->setDocumentMargin(4);
    setAccessibleName(tr("Output"));

    // The scroll range grows when the view gets shorter or narrower (more wrapped lines);
    // a follower is then carried to the new end instead of being left above it.
    QScrollBar *bar = verticalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        if (m_followingEnd && bar->value() != maximum)
            bar->setValue(maximum);
    });
    connect(bar, &QScrollBar::valueChanged, this,
            [this, bar](int value) { m_followingEnd = value >= bar->maximum(); });

    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(flushDelayMilliseconds);
    connect(&m_flushTimer, &QTimer::timeout, this, &LogView::flush);

    connect(&m_log, &OutputLog::linesAppended, this, [this](const QStringList &lines) {
        m_pendingLines.append(lines);
        // Nothing older than the log's own limit can survive the next flush.
        if (m_pendingLines.size() > OutputLog::maxLines)
            m_pendingLines.remove(0, m_pendingLines.size() - OutputLog::maxLines);
        schedule();
    });
    connect(&m_log, &OutputLog::cleared, this, [this] {
        m_pendingClear = true;
        m_pendingLines.clear();
        schedule();
    });
    setPlainText(m_log.lines().join(u'\n'));
}

void LogView::schedule()
{
    if (!m_flushTimer.isActive())
        m_flushTimer.start();
}

int LogView::lineCount() const
{
    return document()->isEmpty() ? 0 : document()->blockCount();
}

bool LogView::isScrolledToBottom() const
{
    const QScrollBar *bar = verticalScrollBar();
    return bar->value() >= bar->maximum();
}

void LogView::flush()
{
    m_flushTimer.stop();
    const bool wasAtBottom = m_followingEnd || isScrolledToBottom();
    const int before = lineCount();
    QScrollBar *bar = verticalScrollBar();
    const int position = bar->value();

    if (std::exchange(m_pendingClear, false))
        clear();
    if (!m_pendingLines.isEmpty()) {
        // One edit for the whole batch; the block limit drops the oldest lines.
        QTextCursor cursor(document());
        cursor.movePosition(QTextCursor::End);
        if (!document()->isEmpty())
            cursor.insertBlock();
        cursor.insertText(m_pendingLines.join(u'\n'));
        m_pendingLines.clear();
    }

    // A changed line count always scrolls to the end; a full log (count steady) keeps
    // following only while the user has not scrolled up to read.
    if (lineCount() != before || wasAtBottom)
        bar->setValue(bar->maximum());
    else
        bar->setValue(position);
}
