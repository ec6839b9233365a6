// SPDX-License-Identifier: GPL-3.0-or-later
// Runs hackrf_info in the background, with a time-out, and keeps the boards it lists.
#pragma once

#include "devices/BoardList.h"
#include "process/ToolRun.h"

#include <QObject>
#include <QTimer>

class BoardSearch : public QObject
{
    Q_OBJECT

public:
    static constexpr int timeoutMilliseconds = 5000;
    // More than any list of boards: a tool that prints more is stopped, and none of what
    // it printed is offered as a board.
    static constexpr qsizetype maxLines = 1000;

    explicit BoardSearch(QObject *parent = nullptr);
    // A search still running is ended with the tool's ending sequence: nothing started
    // here outlives it, and quitting waits for it.
    ~BoardSearch() override;

    // Runs `infoTool`; does nothing while a search runs. A tool that has not ended within
    // timeoutMilliseconds, or prints more than maxLines lines, is ended.
    void start(const QString &infoTool);

    // From start() until the tool has exited and its output has been read.
    bool isSearching() const { return bool(m_run); }
    // The last search's result; none before the first has ended.
    const std::optional<BoardListing> &listing() const { return m_listing; }

Q_SIGNALS:
    void searchingChanged();
    void listingChanged();

private:
    enum class Cut { TimedOut, TooLong };

    void keep(const QStringList &lines);
    void cutShort(Cut why);
    void finish(const ProcessExit &exit);
    void setListing(const BoardListing &listing);

    ToolRun::Handle m_run;
    QTimer m_timeout;
    QString m_tool;
    QStringList m_lines; // at most maxLines
    std::optional<Cut> m_cut;
    std::optional<BoardListing> m_listing;
};
