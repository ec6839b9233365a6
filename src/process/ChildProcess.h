// SPDX-License-Identifier: GPL-3.0-or-later
// One child process: spawned without a shell, its pipes, its exit, and how it is ended.
#pragma once

#include "HandOff.h"
#include "process/UniqueFd.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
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
// Tidewell dies, however it dies.
class ChildProcess : public QObject
{
    Q_OBJECT

public:
    enum class Channels {
        Merged,   // standard output and standard error share one pipe (a transfer)
        Separate, // two pipes (monitoring: samples on one, messages on the other)
    };
    // The steps of end() after the interrupt.
    enum class Escalation { Terminate, Kill };

    // How long a tool may take after SIGTERM before it is killed.
    static constexpr int killAfterMilliseconds = 3000;

    explicit ChildProcess(QObject *parent = nullptr);
    // Never blocks. A child still running is left to the exit watcher, which reaps it;
    // a running end() sequence dies with this object, so owners that go first leave the
    // object to itself (see endWithoutOwner()).
    ~ChildProcess() override;

    // Spawns `program` (a file path, never searched for) with `arguments` exactly,
    // standard input from /dev/null, no other descriptor inherited, default signal
    // dispositions and an empty signal mask. Returns the system's description of the
    // failure, or none on success; on failure no child exists. Call once per object.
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
    void kill();      // SIGKILL, only while running

    // The ending sequence: SIGINT now, SIGTERM after `terminateAfterMilliseconds` if it
    // is still running, SIGKILL killAfterMilliseconds later. `escalating` is emitted
    // just before each later step. A second call sends another SIGINT and leaves the
    // timing of the sequence as it is.
    void end(int terminateAfterMilliseconds);
    // For an owner that goes away: the object runs the sequence (or what is left of it)
    // on its own and deletes itself once the child's exit has been handled.
    void endWithoutOwner(int terminateAfterMilliseconds);

Q_SIGNALS:
    void escalating(ChildProcess::Escalation step);
    // Emitted once on the main thread when the child has ended; isRunning() is then false.
    void finished(ProcessExit exit);

public:
    // Shared with the thread that watches for the exit.
    struct Watch;

private:
    void handleExit(ProcessExit exit);
    void escalate();

    pid_t m_pid = -1;
    bool m_running = false;
    UniqueFd m_output;
    UniqueFd m_error;
    std::shared_ptr<Watch> m_watch;
    QTimer m_escalation;
    std::optional<Escalation> m_nextStep;
    HandOff m_handOff{this};
};
