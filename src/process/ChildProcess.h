// SPDX-License-Identifier: GPL-3.0-or-later
// One child process: spawned without a shell, its pipes, its exit, and how it is ended.
#pragma once

#include "HandOff.h"
#include "Result.h"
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
// the main thread; the child is reaped only after `finished` has been emitted, so no
// signal can ever reach a recycled pid. On Linux the child also gets SIGTERM when
// Tidewell dies, however it dies. How a tool is ended, and what outlives its owner, is
// ToolRun's business: this is the platform layer beneath it.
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
    // standard input from /dev/null, no other descriptor inherited, default signal
    // dispositions, an empty signal mask, and a process group of its own. On failure, the
    // system's description of it, and no child exists. Call once per object.
    Result<void> start(const QString &program, const QStringList &arguments, Channels channels);

    // The read ends of the pipes, handed over once to whoever reads them.
    UniqueFd takeOutput(); // standard output, or the merged pipe
    UniqueFd takeError();  // standard error with Channels::Separate; invalid otherwise

    // Launched, and its exit not yet handled on the main thread.
    bool isRunning() const;
    pid_t pid() const;

    // Sent to the child's process group, so that what a tool started itself (a script's
    // commands) ends with it; only while running, when the group's id cannot be reused.
    void interrupt(); // SIGINT
    void terminate(); // SIGTERM
    void kill();      // SIGKILL

Q_SIGNALS:
    // Emitted once on the main thread when the child has ended; isRunning() is then false.
    void finished(ProcessExit exit);

public:
    // Shared with the thread that watches for the exit.
    struct Watch;

private:
    void handleExit(ProcessExit exit);

    pid_t m_pid = -1;
    bool m_running = false;
    UniqueFd m_output;
    UniqueFd m_error;
    std::shared_ptr<Watch> m_watch;
    HandOff m_handOff{this};
};
