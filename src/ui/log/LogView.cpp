// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/log/LogView.h"

#include "process/HackRFProcess.h"
#include "ui/shell/Appearance.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

LogView::LogView(HackRFProcess &runner, QWidget *parent) : QPlainTextEdit(parent), m_runner(runner)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFont(monospacedFont(0.95));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setUndoRedoEnabled(false);
    document()->setDocumentMargin(4);
    setAccessibleName(QStringLiteral("Output"));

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

    connect(&m_runner, &HackRFProcess::lineAppended, this, [this](const QString &line) {
        m_pendingLines.append(line);
        // Nothing older than the runner's own limit can survive the next flush.
        if (m_pendingLines.size() > HackRFProcess::maxLogLines) {
            const qsizetype excess = m_pendingLines.size() - HackRFProcess::maxLogLines;
            m_pendingLines.remove(0, excess);
            m_pendingTrim -= static_cast<int>(excess);
        }
        schedule();
    });
    connect(&m_runner, &HackRFProcess::linesTrimmed, this, [this](int removed) {
        m_pendingTrim += removed;
        schedule();
    });
    connect(&m_runner, &HackRFProcess::logCleared, this, [this] {
        m_pendingClear = true;
        m_pendingLines.clear();
        m_pendingTrim = 0;
        schedule();
    });
    rebuild();
}

void LogView::schedule()
{
    if (!m_flushTimer.isActive())
        m_flushTimer.start();
}

int LogView::lineCount() const
{
    return m_shownLines;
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
    const int before = m_shownLines;

    if (m_pendingClear) {
        clear();
        m_shownLines = 0;
    }
    // Lines trimmed beyond what is shown were still pending; they were dropped on arrival.
    const int trimShown = std::clamp(m_pendingTrim, 0, m_shownLines);
    removeFrontLines(trimShown);
    QStringList lines = std::move(m_pendingLines);
    const int trimPending = std::clamp(m_pendingTrim - trimShown, 0, int(lines.size()));
    lines.remove(0, trimPending);
    appendLines(lines);
    m_pendingLines.clear();
    m_pendingTrim = 0;
    m_pendingClear = false;

    // Should the bookkeeping ever disagree with the runner, show the runner's truth.
    if (m_shownLines != m_runner.logLines().size())
        rebuild();

    // A changed line count always scrolls to the end; a full log (count steady) keeps
    // following only while the user has not scrolled up to read.
    if (m_shownLines != before || wasAtBottom) {
        QScrollBar *bar = verticalScrollBar();
        bar->setValue(bar->maximum());
    }
}

void LogView::rebuild()
{
    setPlainText(m_runner.logLines().join(u'\n'));
    m_shownLines = static_cast<int>(m_runner.logLines().size());
}

void LogView::removeFrontLines(int count)
{
    if (count <= 0)
        return;
    if (count >= m_shownLines) {
        clear();
        m_shownLines = 0;
        return;
    }
    // By position: moving a cursor block by block would lay out every block it passes.
    QTextCursor cursor(document());
    cursor.setPosition(0);
    cursor.setPosition(document()->findBlockByNumber(count).position(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    m_shownLines -= count;
}

void LogView::appendLines(const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    const QString text = lines.join(u'\n');
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    if (m_shownLines > 0)
        cursor.insertBlock();
    cursor.insertText(text);
    m_shownLines += static_cast<int>(lines.size());
}
