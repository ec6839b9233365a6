// SPDX-License-Identifier: GPL-3.0-or-later
// Runs hackrf_info in the background, with a time-out, and keeps the boards it lists.
#pragma once

#include "HandOff.h"
#include "devices/BoardList.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

class ChildProcess;

class BoardSearch : public QObject
{
    Q_OBJECT

public:
    static constexpr int timeoutMilliseconds = 5000;

    explicit BoardSearch(QObject *parent = nullptr);
    // A search still running is ended: nothing started here outlives it.
    ~BoardSearch() override;

    // Runs `infoTool`; does nothing while a search runs.
    void start(const QString &infoTool);

    bool isSearching() const;
    // The last search's result; none before the first has ended.
    const std::optional<BoardListing> &listing() const { return m_listing; }

Q_SIGNALS:
    void searchingChanged();
    void listingChanged();

private:
    void finishWhenComplete();
    void setListing(const BoardListing &listing);

    QPointer<ChildProcess> m_process; // goes once its exit is handled
    bool m_searching = false;
    QTimer m_timeout;
    QStringList m_lines;
    QString m_tool;
    bool m_exited = false;
    bool m_outputEnded = false;
    bool m_timedOut = false;
    std::optional<BoardListing> m_listing;
    HandOff m_handOff{this};
};
