// SPDX-License-Identifier: GPL-3.0-or-later
// The HackRF boards hackrf_info lists: where that tool is, and what its output says.
#include "devices/BoardList.h"

#include "process/FailureHints.h"
#include "settings/ToolLocation.h"

#include <QCoreApplication>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Turns the text hackrf_info prints into a list of boards, and a board into one line for display.
// parseBoardList goes through the lines in order, each serial number opening a board that later
// lines complete. This constant is the tool's own wording and is matched untranslated; only the
// message shown is translated.
const QString noBoards = u"No HackRF boards found."_s;

} // namespace

BoardListing parseBoardList(const QStringList &lines)
{
    static const QRegularExpression serial(u"^\\s*Serial number:\\s*(\\S+)"_s);
    // Takes what is between the first parenthesis after the number and the last closing one on the
    // line, so a name may hold parentheses itself.
    static const QRegularExpression board(u"^\\s*Board ID Number:\\s*\\d+\\s*\\((.*)\\)"_s);
    static const QRegularExpression firmware(u"^\\s*Firmware Version:\\s*(.+)$"_s);
    BoardListing listing;
    for (const QString &line : lines) {
        // Name and firmware lines belong to the board opened last; before the first serial number
        // there is none, and they are skipped.
        if (const auto match = serial.match(line); match.hasMatch())
            listing.boards.append({match.captured(1), QString()});
        else if (const auto name = board.match(line); name.hasMatch() && !listing.boards.isEmpty())
            listing.boards.last().boardName = name.captured(1).trimmed();
        else if (const auto version = firmware.match(line);
                 version.hasMatch() && !listing.boards.isEmpty())
            listing.boards.last().firmware = version.captured(1).trimmed();
        else if (line.trimmed() == noBoards)
            listing.message = QCoreApplication::translate("BoardList", "No HackRF boards found.");
    }
    // A board that could not be opened is listed without its serial number.
    if (const std::optional<FailureCause> cause = recognisedCause(lines); cause && !listing.message)
        listing.message = causeHint(*cause);
    return listing;
}

QString boardDescription(const HackRFBoard &board)
{
    QStringList about;
    if (!board.boardName.isEmpty())
        about << board.boardName;
    if (!board.firmware.isEmpty())
        about << QCoreApplication::translate("BoardList", "firmware %1").arg(board.firmware);
    // The separator appears only when something follows it; a board with neither name nor firmware
    // shows its bare serial number.
    return about.isEmpty() ? board.serialNumber
                           : board.serialNumber + u"  \u00b7  "_s + about.join(u", "_s);
}

QString infoToolPath(const QString &transferToolPath)
{
    return companionToolPath(transferToolPath, u"hackrf_info"_s);
}
