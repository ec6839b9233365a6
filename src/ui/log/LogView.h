// SPDX-License-Identifier: GPL-3.0-or-later
// The runner's output log, kept in step with it incrementally so that a flooding tool
// costs one small edit per frame instead of a rebuild per line.
#pragma once

#include <QPlainTextEdit>
#include <QStringList>
#include <QTimer>

class HackRFProcess;

class LogView : public QPlainTextEdit
{
    Q_OBJECT

public:
    // How long changes gather before they reach the document: about one frame.
    static constexpr int flushDelayMilliseconds = 16;

    explicit LogView(HackRFProcess &runner, QWidget *parent = nullptr);

    // Applies the gathered changes now (also what the timer does).
    void flush();
    int lineCount() const;
    bool isScrolledToBottom() const;
    // Whether the view follows the end: true until the user scrolls up, again once they
    // scroll back down. A following view stays at the end when it is made smaller.
    bool isFollowingEnd() const { return m_followingEnd; }

private:
    void schedule();
    void rebuild();
    void removeFrontLines(int count);
    void appendLines(const QStringList &lines);

    HackRFProcess &m_runner;
    QTimer m_flushTimer;
    QStringList m_pendingLines;
    int m_pendingTrim = 0;
    bool m_pendingClear = false;
    int m_shownLines = 0;
    bool m_followingEnd = true;
};
