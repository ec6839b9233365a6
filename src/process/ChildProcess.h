// SPDX-License-Identifier: GPL-3.0-or-later
// One child process: spawned without a shell, its pipes, its exit, and its two signals.
#pragma once

#include "process/UniqueFd.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <sys/types.h>

struct ProcessExit
{
    enum class Reason { Exited, Signalled, Other };
    Reason reason = Reason::Other;
    int status = 0; // the exit code, or the number of the uncaught signal
};

// Lives on the main thread. The exit is observed on a thread of its own and handed to
// the main thread; the child is reaped only after `finished` has been emitted, so
// `interrupt` and `terminate` can never reach a recycled pid.
class ChildProcess : public QObject
{
    Q_OBJECT

public:
    enum class Channels {
        Merged,   // standard output and standard error share one pipe (a transfer)
        Separate, // two pipes (monitoring: samples on one, messages on the other)
    };

    explicit ChildProcess(QObject *parent = nullptr);
    // Never blocks. A child still running is left to the exit watcher, which reaps it.
    ~ChildProcess() override;

    // Spawns `program` (a file path, never searched for) with `arguments` exactly,
    // standard input from /dev/null. Returns the system's description of the failure,
    // or none on success. Call once per object.
    std::optional<QString> start(const QString &program, const QStringList &arguments,
                                 Channels channels);

    // The read ends of the pipes, handed over once to whoever reads them.
    UniqueFd takeOutput(); // standard output, or the merged pipe
    UniqueFd takeError();  // standard error with Channels::Separate; invalid otherwise

    // Launched, and its exit not yet handled on the main thread.
    bool isRunning() const;
    pid_t pid() const;

    void interrupt(); // SIGINT, only while running
    void terminate(); // SIGTERM, only while running

Q_SIGNALS:
    // Emitted once on the main thread when the child has ended; isRunning() is then false.
    void finished(ProcessExit exit);

private:
    struct Watch;
    void handleExit(ProcessExit exit);

    pid_t m_pid = -1;
    bool m_running = false;
    UniqueFd m_output;
    UniqueFd m_error;
    std::shared_ptr<Watch> m_watch;
};
