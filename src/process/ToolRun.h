// SPDX-License-Identifier: GPL-3.0-or-later
// One run of an outside tool, from its launch to its end: how every tool Tidewell starts
// is run, read and ended, whatever it is for; and the tools still running, which quitting
// ends and waits for.
#pragma once

#include "HandOff.h"
#include "process/ChildProcess.h"
#include "process/ProcessEnd.h"
#include "process/StreamReader.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class OutputLog;
class RunningTools;

// The ending sequence's delays: SIGTERM this long after SIGINT, SIGKILL that long after.
namespace ToolEnding {
inline constexpr int terminateAfterMilliseconds = 3000;
inline constexpr int killAfterMilliseconds = 3000;
} // namespace ToolEnding

// Receivers of a text stream, called on the main thread; any may be left out.
struct ToolLines
{
    std::function<void(const QStringList &lines)> lines{};    // in order, several a call
    std::function<void(qint64 count)> dropped{};              // lines lost before the next
    std::function<void(const QString &description)> failed{}; // a read failed; it ended
};
using ToolOutput = std::variant<ToolLines, StreamSinks>;

struct ToolSetup
{
    QString program{};
    QStringList arguments{};
    ToolOutput output{};               // standard output, and standard error unless `error`
    std::optional<ToolOutput> error{}; // standard error on a pipe of its own
    QString name{};                    // in the ending sequence's log lines; "Process" if empty
    OutputLog *log = nullptr;          // where they go; developer diagnostics when none
    int terminateAfterMilliseconds = ToolEnding::terminateAfterMilliseconds;
};

// Lives on the main thread.
//
// - Launch: the program by path (never searched for), the arguments exactly, no shell,
//   standard input from /dev/null, no other descriptor inherited (ChildProcess).
// - Output: each stream is read on a thread of its own, one of two ways:
//     Lines        text lines on the main thread, cut as LineSplitter cuts them (64 KiB
//                  at most); a receiver that falls behind loses the oldest waiting lines,
//                  counted (PipeLineReader), so a flood costs bounded memory.
//     StreamSinks  every byte, in order, on the reader's thread; a slow sink slows the
//                  tool (the pipe fills) and nothing piles up in between.
//   Standard error shares standard output's pipe unless `error` gives it a reader.
// - End: end() sends SIGINT; if the tool still runs, SIGTERM terminateAfterMilliseconds
//   later and SIGKILL killAfterMilliseconds after that, each logged as
//   "<name> did not exit after interrupt; terminating." and
//   "<name> did not exit after terminate request; killing.".
// - finished(): once, after the exit and the end of every stream, or outputGrace after
//   the exit when a process the tool started holds a stream open (ProcessEnd).
// - The owner holds the run by its Handle. Dropping the handle (the owner going, or done
//   with a finished run) ends a tool still running with the same sequence; the run then
//   deletes itself once the tool has exited, and from the drop on calls nothing the owner
//   gave it (handlers, log) except sinks already reading, which end with their stream.
// - RunningTools counts every run whose tool has not exited, for the quit to wait on.
//
//   ToolRun::Handle run = ToolRun::create();
//   connect(run.get(), &ToolRun::finished, this, &Survey::handleEnd);
//   const Result<void> started = run->start({
//       .program = path, .arguments = arguments,
//       .output = StreamSinks{sweepSink},
//       .error = ToolRun::Lines{.lines = [this](const QStringList &l) { ... }},
//       .name = u"Sweep process"_s, .log = &log});
//   if (!started)
//       return fail(started.error()); // nothing runs, finished() never comes
//   m_run = std::move(run);  ...  m_run->end();  // Stop
class ToolRun : public QObject
{
    Q_OBJECT

public:
    static constexpr int defaultTerminateAfterMilliseconds = ToolEnding::terminateAfterMilliseconds;
    static constexpr int killAfterMilliseconds = ToolEnding::killAfterMilliseconds;

    using Lines = ToolLines;
    using Output = ToolOutput;
    using Setup = ToolSetup;

    struct Release
    {
        void operator()(ToolRun *run) const;
    };
    using Handle = std::unique_ptr<ToolRun, Release>;

    static Handle create();
    ~ToolRun() override;

    // Launches the tool and its readers; once per run. On failure, the system's
    // description of it; then nothing runs (a tool spawned before a reader failed is
    // killed) and finished() is never emitted.
    Result<void> start(Setup setup);

    // Launched, and its exit not yet handled.
    bool isRunning() const { return m_process.isRunning(); }
    // end() was asked for while it ran.
    bool isEnding() const { return m_isEnding; }
    // The tool's pid while it runs, else -1.
    qint64 pid() const { return isRunning() ? m_process.pid() : -1; }

    // The ending sequence. A second call sends another SIGINT and leaves the timing of the
    // later steps as it is.
    void end();

Q_SIGNALS:
    // `outputLeftOpen`: the grace period ended it while a stream was still open.
    void finished(ProcessExit exit, bool outputLeftOpen);

private:
    ToolRun() = default;
    Result<void> startReader(UniqueFd fd, Output output, Lines *receivers);
    void streamEnded();
    void handleExit(ProcessExit exit);
    void escalate();
    void logStep(const QString &what);
    void releaseByOwner();

    enum class Step { Terminate, Kill };

    // Marks a call into the owner's code, which may let the run go.
    struct OwnerCall
    {
        explicit OwnerCall(ToolRun &run) : run(run) { ++run.m_ownerCalls; }
        ~OwnerCall() { --run.m_ownerCalls; }
        OwnerCall(const OwnerCall &) = delete;
        OwnerCall &operator=(const OwnerCall &) = delete;
        ToolRun &run;
    };

    ChildProcess m_process;
    ProcessEnd m_end;
    Lines m_outputLines;
    Lines m_errorLines;
    int m_openStreams = 0;
    QString m_name;
    OutputLog *m_log = nullptr;
    int m_terminateAfterMilliseconds = defaultTerminateAfterMilliseconds;
    QTimer m_escalation;
    std::optional<Step> m_nextStep;
    bool m_isEnding = false;
    bool m_silent = false; // failed to start, or released: finished() is not emitted
    bool m_ownerGone = false;
    int m_ownerCalls = 0;
    HandOff m_handOff{this};
};

// Every tool started through a ToolRun that has not exited yet, whoever started it.
// Main thread only. A run counts from its launch until its exit has been handled, also
// when its owner has gone and the run ends its tool on its own.
class RunningTools : public QObject
{
    Q_OBJECT

public:
    static RunningTools &instance();

    int count() const { return int(m_runs.size()); }
    // Starts the ending sequence of every run not already ending.
    void endAll();

Q_SIGNALS:
    void countChanged(int count);

private:
    friend class ToolRun;
    RunningTools() = default;
    void add(ToolRun *run);
    void remove(ToolRun *run);

    std::vector<ToolRun *> m_runs;
};
