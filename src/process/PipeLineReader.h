// SPDX-License-Identifier: GPL-3.0-or-later
// Reads a pipe as text lines on a thread of its own and hands them to the main thread.
#pragma once

#include "HandOff.h"
#include "Result.h"
#include "process/UniqueFd.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace PipeLineReader {

// What may wait between the reader and the receiver. Beyond it the oldest waiting lines
// are dropped and counted: a log that keeps the newest lines would drop them anyway.
inline constexpr qsizetype maxQueuedLines = 4000;
inline constexpr qsizetype maxQueuedCharacters = 4 * 1024 * 1024;

struct Handlers
{
    std::function<void(const QStringList &lines)> lines;   // in order, several per call
    std::function<void(qint64 count)> dropped;             // lines dropped before these
    std::function<void(const QString &description)> error; // a failed read; reading ends
    std::function<void()> end;                             // end of stream
};

// Starts a detached reader that owns `fd` until end of stream or a failed read. Every
// handler runs on the receiver's thread through `receiver`, so only while the receiver
// exists; reading goes on to the end of the stream regardless. Fails when the reader's
// thread cannot be made, and then `fd` is closed.
Result<void> start(UniqueFd fd, HandOff::Sender receiver, Handlers handlers);

} // namespace PipeLineReader
