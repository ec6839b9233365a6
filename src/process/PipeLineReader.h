// SPDX-License-Identifier: GPL-3.0-or-later
// Reads a pipe as text lines on a thread of its own and hands them to the main thread.
#pragma once

#include "process/UniqueFd.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace PipeLineReader {

struct Handlers
{
    std::function<void(const QStringList &lines)> lines;   // in order, several per call
    std::function<void(const QString &description)> error; // a failed read; reading ends
    std::function<void()> end;                             // end of stream
};

// Starts a detached reader that owns `fd` until end of stream or a failed read. Every
// handler runs queued on `context`'s thread; once `context` is destroyed the calls are
// dropped, and reading goes on to the end of the stream.
void start(UniqueFd fd, QObject *context, Handlers handlers);

} // namespace PipeLineReader
