// SPDX-License-Identifier: GPL-3.0-or-later
// The output log on screen: appends gathered for about a frame, the document capped at
// the log's own length, so that a flooding tool costs one small edit per frame.
#pragma once

#include <QPlainTextEdit>
#include <QStringList>
#include <QTimer>

class OutputLog;

class LogView : public QPlainTextEdit
{
    Q_OBJECT

public:
    // How long changes gather before they reach the document: about one frame.
    static constexpr int flushDelayMilliseconds = 16;

    explicit LogView(OutputLog &log, QWidget *parent = nullptr);

    // Applies the gathered changes now (also what the timer does).
    void flush();
    int lineCount() const;
    bool isScrolledToBottom() const;
    // Whether the view follows the end: true until the user scrolls up, again once they
    // scroll back down. A following view stays at the end when it is made smaller.
    bool isFollowingEnd() const { return m_followingEnd; }

private:
    void schedule();

    OutputLog &m_log;
    QTimer m_flushTimer;
    QStringList m_pendingLines;
    bool m_pendingClear = false;
    bool m_followingEnd = true;
};
