// SPDX-License-Identifier: GPL-3.0-or-later
// The HackRF boards hackrf_info lists: where that tool is, and what its output says.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct HackRFBoard
{
    QString serialNumber;
    QString boardName; // "HackRF One"; empty when the tool did not say
    QString firmware;  // "2023.01.1 (API:1.07)"; empty when the tool did not say

    friend bool operator==(const HackRFBoard &, const HackRFBoard &) = default;
};

struct BoardListing
{
    QList<HackRFBoard> boards;
    // Why the list is empty or may be incomplete ("No HackRF boards found.", or a failure).
    std::optional<QString> message;

    friend bool operator==(const BoardListing &, const BoardListing &) = default;
};

// Reads hackrf_info's report: one board per "Serial number:" line, named by the
// "Board ID Number: 2 (HackRF One)" line after it, with its "Firmware Version:".
BoardListing parseBoardList(const QStringList &lines);

// hackrf_info beside the transfer tool in use, else in the usual install locations; the
// first that may be run, or the one beside the transfer tool when none may.
QString infoToolPath(const QString &transferToolPath);

// How a list shows a board: "0000…925f · HackRF One, firmware 2023.01.1 (API:1.07)".
QString boardDescription(const HackRFBoard &board);
