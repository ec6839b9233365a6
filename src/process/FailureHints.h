// SPDX-License-Identifier: GPL-3.0-or-later
// Why a run failed, recognised from what the HackRF's tools print, and what to do about it.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

enum class FailureCause {
    NotFound,     // no radio on the bus, or another program holds it
    AccessDenied, // the radio is there, but this user may not open it
    UsbError,     // the USB conversation broke down
    Busy,         // another program has the radio open
    Stall,        // no samples moved for a second
    WriteFailure, // the samples could not be written to the file
    OpenFailure,  // the sample file could not be opened
};

// The first recognised cause in the tool's output lines of one run, oldest first.
std::optional<FailureCause> recognisedCause(const QStringList &lines);

// The cause and its remedy, in one sentence or two for the log.
QString causeHint(FailureCause cause);

// Lines of the tool's usage text, which it prints after a failed open and which buries
// the cause.
bool isUsageLine(const QString &line);

// The newest line that is not usage text, or none.
std::optional<QString> lastToolLine(const QStringList &lines);

// The hint for a failed run: the recognised cause's, else the last line the tool said.
std::optional<QString> failureHint(const QStringList &lines);
