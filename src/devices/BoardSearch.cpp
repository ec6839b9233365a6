// SPDX-License-Identifier: GPL-3.0-or-later
// Runs hackrf_info in the background, with a time-out, and keeps the boards it lists.
#include "devices/BoardSearch.h"

#include "process/ChildProcess.h"
#include "process/PipeLineReader.h"

using namespace Qt::StringLiterals;

// Runs one hackrf_info at a time and collects its lines until both the process has exited and its
// output has ended. These two events may come in either order, so each sets its flag and calls
// finishWhenComplete(), which acts only once both are set. It then parses the lines, stores the
// listing and signals the change. The timer asks a slow process to terminate and leaves the result
// to that same path.
BoardSearch::BoardSearch(QObject *parent) : QObject(parent)
{
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(timeoutMilliseconds);
    connect(&m_timeout, &QTimer::timeout, this, [this] {
        if (!m_process)
            return;
        m_timedOut = true;
        m_process->terminate();
    });
}

BoardSearch::~BoardSearch()
{
    m_handOff.close();
    if (m_process)
        m_process->endWithoutOwner(timeoutMilliseconds);
}

bool BoardSearch::isSearching() const
{
    return m_searching;
}

void BoardSearch::start(const QString &infoTool)
{
    // Lines, flags and tool name belong to a single run, so a second start must not reset them
    // midway.
    if (m_searching)
        return;
    m_lines.clear();
    m_tool = infoTool;
    m_exited = m_outputEnded = m_timedOut = false;

    // Created without a parent, since it may have to outlive this search until its exit is
    // handled.
    auto *process = new ChildProcess;
    if (const std::optional<QString> failure =
            process->start(infoTool, {}, ChildProcess::Channels::Merged)) {
        // m_searching was never set, so only the listing changes and searchingChanged() is not
        // emitted.
        delete process;
        setListing({{}, u"Could not run "_s + infoTool + u": "_s + *failure});
        return;
    }
    // The process object goes once its exit is handled, also when this search is gone.
    connect(process, &ChildProcess::finished, process, &QObject::deleteLater);
    connect(process, &ChildProcess::finished, this, [this] {
        m_exited = true;
        finishWhenComplete();
    });
    const std::optional<QString> readerFailure =
        PipeLineReader::start(process->takeOutput(), m_handOff.sender(),
                              {
                                  .lines = [this](const QStringList &lines) { m_lines << lines; },
                                  .dropped = {},
                                  .error =
                                      [this](const QString &) {
                                          // A read error counts as the end of the output: the
                                          // lines received so far are still parsed.
                                          m_outputEnded = true;
                                          finishWhenComplete();
                                      },
                                  .end =
                                      [this] {
                                          m_outputEnded = true;
                                          finishWhenComplete();
                                      },
                              });
    if (readerFailure) {
        // The process is already running here, so it is killed rather than deleted; m_process was
        // not yet set to it.
        process->kill();
        process->endWithoutOwner(0);
        setListing({{}, u"Could not run "_s + infoTool + u": "_s + *readerFailure});
        return;
    }
    m_process = process;
    m_searching = true;
    m_timeout.start();
    Q_EMIT searchingChanged();
}

void BoardSearch::finishWhenComplete()
{
    if (!m_searching || !m_exited || !m_outputEnded)
        return;
    m_timeout.stop();
    // Cleared before the listing is published, so a slot on listingChanged() already sees
    // isSearching() as false.
    m_searching = false;
    BoardListing listing = parseBoardList(m_lines);
    // A time-out replaces the parser's message but keeps the boards already read; 5000 ms is shown
    // as 5 seconds.
    if (m_timedOut)
        listing.message = m_tool + u" did not answer within "_s +
                          QString::number(timeoutMilliseconds / 1000) + u" seconds."_s;
    else if (listing.boards.isEmpty() && !listing.message)
        listing.message = u"No HackRF boards listed by "_s + m_tool + u'.';
    setListing(listing);
    Q_EMIT searchingChanged();
}

void BoardSearch::setListing(const BoardListing &listing)
{
    m_listing = listing;
    Q_EMIT listingChanged();
}
