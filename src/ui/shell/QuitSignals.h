// SPDX-License-Identifier: GPL-3.0-or-later
// SIGTERM, SIGHUP and SIGINT to Tidewell (logout, kill, a closed terminal, Ctrl-C) as a
// request to quit, delivered on the main thread.
#pragma once

#include "Result.h"

#include <QObject>

class QSocketNotifier;

// The self-pipe pattern: the handler only writes the signal's number into a pipe; a
// socket notifier on the other end reads it on the main thread. No Qt call ever runs in
// the handler. One instance per process.
class QuitSignals : public QObject
{
    Q_OBJECT

public:
    explicit QuitSignals(QObject *parent = nullptr);
    // Restores the earlier handlers.
    ~QuitSignals() override;

    // Installs the handlers, or gives the reason they could not be (they are not, then).
    Result<void> install();

Q_SIGNALS:
    void received(int signalNumber);

private:
    void readPipe();

    QSocketNotifier *m_notifier = nullptr;
    bool m_installed = false;
};
