// SPDX-License-Identifier: GPL-3.0-or-later
// Runs hackrf_info in the background, with a time-out, and keeps the boards it lists.
#include "devices/BoardSearch.h"

#include "process/ProcessEnd.h"
#include "text/OneLine.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Of a tool's line quoted in the picker's message.
constexpr qsizetype quotedCharacters = 200;

} // namespace

BoardSearch::BoardSearch(QObject *parent) : QObject(parent)
{
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(timeoutMilliseconds);
    connect(&m_timeout, &QTimer::timeout, this, [this] { cutShort(Cut::TimedOut); });
}

BoardSearch::~BoardSearch() = default;

void BoardSearch::start(const QString &infoTool)
{
    // One search at a time: the lines, the cut and the tool's name below belong to the running
    // one.
    if (m_run)
        return;
    m_lines.clear();
    m_cut.reset();
    m_tool = infoTool;

    ToolRun::Handle run = ToolRun::create();
    // Connected before the start, so that no early end of the tool can be missed.
    connect(run.get(), &ToolRun::finished, this, &BoardSearch::finish);
    const Result<void> started = run->start({
        .program = infoTool,
        .output = ToolRun::Lines{.lines = [this](const QStringList &lines) { keep(lines); },
                                 // Only a flood loses lines.
                                 .dropped = [this](qint64) { cutShort(Cut::TooLong); }},
        .name = QFileInfo(infoTool).fileName(),
    });
    // m_run is not set yet, so isSearching() stays false and only listingChanged is emitted. The
    // unstarted run goes with its handle on return.
    if (!started) {
        setListing({{},
                    QCoreApplication::translate("BoardSearch", "Could not run ") + infoTool +
                        u": "_s + started.error()});
        return;
    }
    m_run = std::move(run);
    m_timeout.start();
    Q_EMIT searchingChanged();
}

void BoardSearch::keep(const QStringList &lines)
{
    // What the tool still prints after a cut is ignored.
    if (m_cut)
        return;
    // With 990 lines kept there is room for 10: of 25 more, the first 10 are kept and the search
    // is cut short.
    const qsizetype room = maxLines - m_lines.size();
    m_lines.append(lines.first(std::min(lines.size(), room)));
    if (lines.size() > room)
        cutShort(Cut::TooLong);
}

void BoardSearch::cutShort(Cut why)
{
    // The first reason stands: a later cut does not overwrite it or end the tool twice.
    if (!m_run || m_cut)
        return;
    // Set before the run is ended, because finish chooses its message by it.
    m_cut = why;
    m_timeout.stop();
    m_run->end();
}

void BoardSearch::finish(const ProcessExit &exit)
{
    m_timeout.stop();
    // Cleared before the signals below, so that their receivers see isSearching() as false and may
    // start another search.
    m_run.reset();
    BoardListing listing = parseBoardList(m_lines);
    // Boards listed before the time-out are kept; the message tells that the list may be
    // incomplete.
    if (m_cut == Cut::TimedOut)
        listing.message = m_tool +
                          QCoreApplication::translate("BoardSearch", " did not answer within ") +
                          QString::number(timeoutMilliseconds / 1000) +
                          QCoreApplication::translate("BoardSearch", " seconds.");
    else if (m_cut == Cut::TooLong)
        // Whatever it printed is no list of boards: none are offered from it.
        listing = {
            {},
            m_tool + QCoreApplication::translate("BoardSearch", " printed more than ") +
                QString::number(maxLines) +
                QCoreApplication::translate(
                    "BoardSearch", " lines, more than any list of boards, and was stopped.")};
    else if (listing.boards.isEmpty() && !listing.message) {
        // Nothing it said is known: how it ended and its last words tell why (a library
        // it could not load, a crash).
        QString why = exitLine(exit);
        // Searched from the end, so that blank lines after the last words do not hide them.
        const auto last = std::find_if(m_lines.crbegin(), m_lines.crend(), [](const QString &line) {
            return !line.trimmed().isEmpty();
        });
        if (last != m_lines.crend()) {
            // A line of 250 characters is quoted as its first 200 and an ellipsis; one of exactly
            // 200 has no ellipsis.
            const QString words = last->trimmed();
            why += QCoreApplication::translate("BoardSearch", " It printed: ") +
                   oneLine(words.left(quotedCharacters)) +
                   (words.size() > quotedCharacters ? u"…"_s : QString());
        }
        listing.message =
            QCoreApplication::translate("BoardSearch", "No HackRF boards listed by ") + m_tool +
            u". "_s + why;
    }
    // Emptied before the signals: a receiver of listingChanged may start a new search, whose lines
    // must not be cleared here.
    m_lines.clear();
    setListing(listing);
    Q_EMIT searchingChanged();
}

void BoardSearch::setListing(const BoardListing &listing)
{
    m_listing = listing;
    Q_EMIT listingChanged();
}
