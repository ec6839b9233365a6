// SPDX-License-Identifier: GPL-3.0-or-later
// The monitor's lifecycle against real children: the simulated radio and small scripts.
#include "TestSupport.h"
#include "monitor/SignalMonitor.h"
#include "process/FailureHints.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <vector>

// Drives a SignalMonitor through launch, measurement, restart, stop and destruction, with separate
// processes as its tool, and checks what it reports at each stage. Scripts written into a
// temporary directory leave traces there, a pid file or an event log, and the tests poll these
// while running the Qt event loop, because the monitor learns of exits and new levels
// asynchronously. The generation number ties it together: it rises with each launch attempt,
// failed ones included, and labels the measurements handed in by hand. The directory is shared by
// the helpers and replaced before every test function and data row, so file names can be reused
// freely.
extern char **environ;

using namespace Qt::StringLiterals;

namespace {

// Milliseconds, and an upper bound rather than a delay: the waits end as soon as their condition
// holds. It has to exceed the slowest stop, where a process ignores its interrupt and its
// terminate request in turn.
constexpr int timeout = 20'000;

const QString simulator = QString::fromUtf8(TIDEWELL_RADIO_SIM);

// An ordinary receive command line, with "-" sending the samples to standard output. Only the LNA
// gain varies, so two calls with different gains give commands that differ in exactly one
// argument.
QStringList receiveArguments(int lnaGain = 16)
{
    return {u"-r"_s, u"-"_s,       u"-f"_s, u"100000000"_s,
            u"-s"_s, u"2000000"_s, u"-l"_s, QString::number(lnaGain),
            u"-g"_s, u"20"_s};
}

QString shellQuoted(const QString &text)
{
    // Nothing is special inside single quotes except the quote itself, so each one closes the
    // string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
    return u'\'' + QString(text).replace(u"'"_s, u"'\\''"_s) + u'\'';
}

// True once `pid` is gone or a zombie: it has exited, whether reaped yet or not.
bool hasExited(qint64 pid)
{
    // A missing entry means the process has been reaped. A zombie keeps its entry until then,
    // which is why the state letter has to be read as well.
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    // The line looks like "12 (name) Z 1 ...". The name may itself contain spaces or parentheses,
    // so the search runs from the end: the state letter sits two characters after the last closing
    // one.
    const qsizetype afterName = text.lastIndexOf(')');
    return afterName < 0 || text.mid(afterName + 2, 1) == "Z";
}

// The pid a wrapper script recorded, or 0 while the file is not written yet.
qint64 recordedPid(const QString &pidFile)
{
    QFile file(pidFile);
    // The shell creates the file before echo fills it, so a read can find it empty. That converts
    // to 0 too, and callers simply poll until the value is positive.
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
}

// Runs `program` with standard error into a file, outside the code under test, and
// returns what it wrote; none if it is still running after ten seconds.
std::optional<QByteArray> errorOutputOf(const QString &program, const QStringList &arguments)
{
    QTemporaryDir dir;
    const QByteArray errorPath = QFile::encodeName(dir.filePath(u"stderr"_s));
    // These actions run in the child between its creation and the start of the program, so the
    // test's own standard streams stay as they are. Only standard error is kept; the samples on
    // standard output are discarded.
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, 2, errorPath.constData(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0600);
    QByteArrayList encoded{QFile::encodeName(program)};
    for (const QString &argument : arguments)
        encoded.append(argument.toLocal8Bit());
    // Holds raw pointers into the byte arrays of `encoded`, so that list must stay alive and
    // unchanged until the spawn call has returned.
    std::vector<char *> argv;
    for (QByteArray &argument : encoded)
        argv.push_back(argument.data());
    // The argument vector has no length of its own; posix_spawn finds its end by this null
    // pointer.
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int error = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    // A failed spawn gives an empty output, not nullopt: the caller reads nullopt as "still
    // running" and would skip its test instead of failing it.
    if (error != 0)
        return QByteArray();
    QDeadlineTimer deadline(10'000);
    // With WNOHANG the result is 0 only while the child is running. Its pid, once it is reaped, or
    // -1 on an error ends the loop.
    while (::waitpid(pid, nullptr, WNOHANG) == 0) {
        // After the kill a blocking wait is fine, because the signal cannot be ignored, and it
        // reaps the child so that no zombie outlives the helper.
        if (deadline.hasExpired()) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            return std::nullopt;
        }
        QTest::qWait(50);
    }
    QFile file(dir.filePath(u"stderr"_s));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One line of the event log, split at spaces: "start 123 first" gives the kind "start", pid 123
// and the arguments "first". Interrupt lines carry no arguments.
struct LoggedEvent
{
    QString kind; // "start" or "int"
    qint64 pid = 0;
    QString arguments;
};

} // namespace

class TestSignalMonitor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this by its name before each test function and again before each data row, so
    // rows never see one another's files.
    void init();
    void monitorsTheSimulatedRadio();
    void startWhileMonitoringChangesNothing();
    void sameCommandOrIdleUpdateDoesNothing();
    void burstOfChangesRestartsOnce();
    void stopDuringPendingRestartLaunchesNothing();
    void changeWhileTheOldProcessEndsStartsOnce();
    void unexpectedExitMessage_data();
    void unexpectedExitMessage();
    void realToolReportsItsOwnError();
    void failedLaunch_data();
    void failedLaunch();
    void failedRelaunchKeepsLevelAndHold();
    void staleMeasurementsAreDropped();
    void peakHoldFollowsMeasurements();
    void stopCompletesAfterExit_data();
    void stopCompletesAfterExit();
    void startWhileStopping();
    void stopCompletionKeepsTheNewRunsLevel();
    void oldRunsLateLineIsNotTheNewRunsReason_data();
    void oldRunsLateLineIsNotTheNewRunsReason();
    void destructorTerminatesTheProcess_data();
    void destructorTerminatesTheProcess();

private:
    QString writeScript(const QString &name, const QString &body);
    // The simulator behind a script that records its pid in `pidFile` first.
    QString simulatorWrapper(const QString &name, const QString &environment);
    QString loggingTool(bool exitOnInterrupt);
    QList<LoggedEvent> loggedEvents() const;
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Stops and returns once the stop has completed.
    void stopAndWait(SignalMonitor &monitor);

    // Held by pointer so that init() can replace it; destroying the old object deletes its
    // directory with the scripts and logs inside.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSignalMonitor::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QString TestSignalMonitor::writeScript(const QString &name, const QString &body)
{
    return TestSupport::writeScript(path(name), body.toUtf8());
}

QString TestSignalMonitor::simulatorWrapper(const QString &name, const QString &environment)
{
    // The shell writes its own pid and then execs env, which execs the simulator. Neither step
    // changes the pid, so the recorded one is the process the monitor started. `environment` goes
    // in unquoted on purpose: it may hold several assignments separated by spaces, or none.
    return writeScript(
        name, u"echo $$ > %1\nexec env %2 %3 \"$@\""_s.arg(shellQuoted(path(name + u".pid"_s)),
                                                           environment, shellQuoted(simulator)));
}

QString TestSignalMonitor::loggingTool(bool exitOnInterrupt)
{
    // Logs its start and every interrupt; a short sleep keeps the trap responsive.
    const QString log = shellQuoted(path(u"events.log"_s));
    // The script does not exec anything, so the shell itself stays the monitored process and its
    // trap answers the interrupt. Without the exit it logs the interrupt and keeps looping, and
    // only a stronger signal ends it. A start line reads "start", the pid, then the arguments
    // joined by spaces.
    return writeScript(u"logging-tool"_s, u"echo \"start $$ $*\" >> %1\n"
                                          "trap 'echo \"int $$\" >> %1%2' INT\n"
                                          "while true; do sleep 0.05; done"_s.arg(
                                              log, exitOnInterrupt ? u"; exit 0"_s : QString()));
}

QList<LoggedEvent> TestSignalMonitor::loggedEvents() const
{
    QList<LoggedEvent> events;
    QFile file(path(u"events.log"_s));
    // Before the first script has started there is no log, which counts as no events so that
    // callers can poll the size from the beginning.
    if (!file.open(QIODevice::ReadOnly))
        return events;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QStringList words = QString::fromUtf8(line).split(u' ');
        // Splitting at line breaks leaves an empty piece after the last one. It yields a single
        // empty word and is skipped here.
        if (words.size() >= 2)
            events.append({words[0], words[1].toLongLong(), words.mid(2).join(u' ')});
    }
    return events;
}

void TestSignalMonitor::stopAndWait(SignalMonitor &monitor)
{
    // The spy must exist before stop() is called: an idle monitor emits the signal inside that
    // call. If the wait fails, the macro returns only from this helper, so the calling test
    // carries on with the failure recorded.
    QSignalSpy stopped(&monitor, &SignalMonitor::stopped);
    monitor.stop();
    QTRY_COMPARE_WITH_TIMEOUT(stopped.size(), 1, timeout);
}

void TestSignalMonitor::monitorsTheSimulatedRadio()
{
    SignalMonitor monitor;
    QSignalSpy monitoring(&monitor, &SignalMonitor::isMonitoringChanged);
    QSignalSpy levels(&monitor, &SignalMonitor::levelChanged);

    monitor.start(simulator, receiveArguments());
    QCOMPARE(monitor.generation(), 1);
    QVERIFY(monitor.isMonitoring());
    // Runs the event loop until the first level arrives; without it no output of the child would
    // be processed.
    QVERIFY(levels.wait(timeout));
    QVERIFY(monitor.level());
    QVERIFY(monitor.peakHoldDBFS());
    // The simulator's tone with the default gains sits well inside the good range.
    QTRY_COMPARE_WITH_TIMEOUT(monitor.levelStatus(), std::optional(LevelStatus::Good), timeout);

    QSignalSpy stopped(&monitor, &SignalMonitor::stopped);
    monitor.stop();
    // The flag drops within the call, while the signal has to wait for the process to exit.
    // Checking the count at 0 first shows that stop() does not announce completion early.
    QVERIFY(!monitor.isMonitoring());
    QCOMPARE(stopped.size(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(stopped.size(), 1, timeout);
    QCOMPARE(monitor.level(), std::nullopt);
    QCOMPARE(monitor.peakHoldDBFS(), std::nullopt);
    QCOMPARE(monitor.errorMessage(), std::nullopt);
    // Exactly one change up and one down: neither the levels in between nor the completion of the
    // stop may signal again.
    QCOMPARE(monitoring.size(), 2);
    QCOMPARE(monitoring[0][0].toBool(), true);
    QCOMPARE(monitoring[1][0].toBool(), false);
}

void TestSignalMonitor::startWhileMonitoringChangesNothing()
{
    SignalMonitor monitor;
    QSignalSpy monitoring(&monitor, &SignalMonitor::isMonitoringChanged);
    monitor.start(simulator, receiveArguments(16));
    // This call must be ignored completely, its arguments included. Had it stored gain 24, the
    // later update with 24 would count as no change, the generation would stay at 1 and the wait
    // for 2 would time out.
    monitor.start(simulator, receiveArguments(24));
    QCOMPARE(monitor.generation(), 1);
    QCOMPARE(monitoring.size(), 1);

    // The stored command is still the first: the second one counts as a change.
    monitor.updateCommand(simulator, receiveArguments(24));
    QTRY_COMPARE_WITH_TIMEOUT(monitor.generation(), 2, timeout);
    QVERIFY(monitor.isMonitoring());

    stopAndWait(monitor);
}

void TestSignalMonitor::sameCommandOrIdleUpdateDoesNothing()
{
    SignalMonitor monitor;
    // Without a run there is nothing to restart, so an update must not launch: the generation
    // stays at 0.
    monitor.updateCommand(simulator, receiveArguments());
    QCOMPARE(monitor.generation(), 0);
    QVERIFY(!monitor.isMonitoring());

    monitor.start(simulator, receiveArguments());
    // Attached after start(), so that the state change of the launch itself is not counted.
    QSignalSpy states(&monitor, &SignalMonitor::stateChanged);
    monitor.updateCommand(simulator, receiveArguments());
    // No restart is wanted: that would be RestartPending, the one state with its timer.
    QCOMPARE(states.size(), 0);
    QCOMPARE(monitor.state(), SignalMonitor::State::Running);

    stopAndWait(monitor);
}

void TestSignalMonitor::burstOfChangesRestartsOnce()
{
    // The tool survives interrupts, so every interrupt it got shows in the log until the
    // watchdog terminates it.
    const QString tool = loggingTool(false);
    SignalMonitor monitor;
    monitor.start(tool, {u"first"_s});
    QTRY_COMPARE_WITH_TIMEOUT(loggedEvents().size(), 1, timeout);

    monitor.updateCommand(tool, {u"second"_s});
    // A second change 200 ms after the first, before the replacement is launched. The monitor is
    // the timer's context object, so the callback is dropped if a failed check destroys the
    // monitor early.
    QTimer::singleShot(200, &monitor, [&] { monitor.updateCommand(tool, {u"third"_s}); });
    QTRY_COMPARE_WITH_TIMEOUT(monitor.generation(), 2, timeout);
    // The generation rises with the launch, but the new script writes its line a little later, so
    // the log needs a wait of its own. The three lines are start "first", one interrupt and start
    // "third"; "second" never runs.
    QTRY_COMPARE_WITH_TIMEOUT(loggedEvents().size(), 3, timeout);

    const QList<LoggedEvent> events = loggedEvents();
    QCOMPARE(events[0].kind, u"start"_s);
    QCOMPARE(events[0].arguments, u"first"_s);
    QCOMPARE(events[1].kind, u"int"_s);
    QCOMPARE(events[1].pid, events[0].pid);
    QCOMPARE(events[2].kind, u"start"_s);
    QCOMPARE(events[2].arguments, u"third"_s);
    QVERIFY(monitor.isMonitoring());
    // The old process was ended on purpose, so its exit must not be reported as a failure.
    QCOMPARE(monitor.errorMessage(), std::nullopt);

    stopAndWait(monitor);
    // The fourth line is the interrupt of this stop. It needs no polling, because the stop
    // completes only after the process has exited.
    QCOMPARE(loggedEvents().size(), 4);
}

void TestSignalMonitor::stopDuringPendingRestartLaunchesNothing()
{
    // This variant exits on its interrupt, so the stop can finish quickly and the new run can
    // begin while the cancelled delay would still have been counting.
    const QString tool = loggingTool(true);
    SignalMonitor monitor;
    monitor.start(tool, {u"first"_s});
    QTRY_COMPARE_WITH_TIMEOUT(loggedEvents().size(), 1, timeout);

    monitor.updateCommand(tool, {u"second"_s});
    QCOMPARE(monitor.state(), SignalMonitor::State::RestartPending);
    stopAndWait(monitor);
    // A new run right away: the cancelled restart must not replace it once its delay is over.
    monitor.start(tool, {u"third"_s});
    QCOMPARE(monitor.state(), SignalMonitor::State::Running);
    QTRY_COMPARE_WITH_TIMEOUT(loggedEvents().size(), 3, timeout);
    QTest::qWait(3 * SignalMonitor::restartDelayMilliseconds); // the one that must not fire

    const QList<LoggedEvent> events = loggedEvents();
    // Start, interrupt, start. A surviving restart would add another interrupt and another start,
    // and would take the generation past 2.
    QCOMPARE(events.size(), 3);
    QCOMPARE(events[1].kind, u"int"_s);
    QCOMPARE(events[1].pid, events[0].pid);
    QCOMPARE(events[2].arguments, u"third"_s);
    QCOMPARE(monitor.generation(), 2);
    QVERIFY(monitor.isMonitoring());

    stopAndWait(monitor);
}

// The old process ignores its interrupt and takes the 2 s until its terminate request to
// end; a change in that time is the one that launches, once, after the old one is gone.
void TestSignalMonitor::changeWhileTheOldProcessEndsStartsOnce()
{
    const QString tool = loggingTool(false);
    SignalMonitor monitor;
    monitor.start(tool, {u"first"_s});
    QTRY_COMPARE_WITH_TIMEOUT(loggedEvents().size(), 1, timeout);

    monitor.updateCommand(tool, {u"second"_s});
    // The logged interrupt proves that the restart delay is over and the old process has been told
    // to end. Only then does the next update test the later state and not the pending one.
    QTRY_COMPARE_WITH_TIMEOUT(loggedEvents().size(), 2, timeout); // its interrupt
    QCOMPARE(monitor.state(), SignalMonitor::State::Restarting);
    monitor.updateCommand(tool, {u"third"_s});
    QTRY_COMPARE_WITH_TIMEOUT(monitor.generation(), 2, timeout);
    // The launch has already happened; this leaves time for a wrong second restart, caused by the
    // late change, to show up in the log.
    QTest::qWait(3 * SignalMonitor::restartDelayMilliseconds);

    const QList<LoggedEvent> events = loggedEvents();
    QCOMPARE(events.size(), 3);
    QCOMPARE(events[1].kind, u"int"_s);
    QCOMPARE(events[1].pid, events[0].pid);
    QCOMPARE(events[2].kind, u"start"_s);
    QCOMPARE(events[2].arguments, u"third"_s);
    QCOMPARE(monitor.generation(), 2);
    QCOMPARE(monitor.state(), SignalMonitor::State::Running);

    stopAndWait(monitor);
}

void TestSignalMonitor::unexpectedExitMessage_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("message");

    // The doubled backslashes reach the shell as single ones, and printf expands them. Blank means
    // spaces and tabs too, so none of these lines may become the reason.
    QTest::newRow("blank error lines give the status")
        << u"printf ' \\n\\t\\n\\n \\t \\n' >&2; exit 1"_s
        << u"Monitoring stopped: hackrf_transfer exited with status 1."_s;
    QTest::newRow("no error output gives the status")
        << u"exit 7"_s << u"Monitoring stopped: hackrf_transfer exited with status 7."_s;
    // The last two lines are blank, so the search goes back to the second line, and its
    // surrounding spaces and tabs are removed: "No radio here." is left.
    QTest::newRow("last non-blank line, trimmed")
        << u"printf 'first\\n\\t  No radio here. \\t\\n  \\n\\t\\n' >&2; exit 1"_s
        << u"Monitoring stopped: No radio here."_s;
    // An exit status of 0 still counts as an unexpected end, since nobody asked for a stop. The
    // text has to be used although no line break ever completes it.
    QTest::newRow("a last line without line break")
        << u"printf 'Gone' >&2; exit 0"_s << u"Monitoring stopped: Gone"_s;
    QTest::newRow("standard output is not the error stream")
        << u"echo 'not this'; exit 2"_s
        << u"Monitoring stopped: hackrf_transfer exited with status 2."_s;
    QTest::newRow("the simulator without a radio")
        << u"exec env TIDEWELL_SIM_NO_DEVICE=1 %1 \"$@\""_s.arg(shellQuoted(simulator))
        << u"Monitoring stopped: No radio found."_s;
    // A cause the tool names gets the hint a failed run gets, not the tool's raw line.
    QTest::newRow("not found: the hint, not the usage text after it")
        << u"exec env TIDEWELL_SIM_FAIL=not-found %1 \"$@\""_s.arg(shellQuoted(simulator))
        << u"Monitoring stopped: "_s + causeHint(FailureCause::NotFound);
    QTest::newRow("busy: the hint")
        << u"exec env TIDEWELL_SIM_FAIL=busy %1 \"$@\""_s.arg(shellQuoted(simulator))
        << u"Monitoring stopped: "_s + causeHint(FailureCause::Busy);
    QTest::newRow("access denied: the hint")
        << u"exec env TIDEWELL_SIM_FAIL=access %1 \"$@\""_s.arg(shellQuoted(simulator))
        << u"Monitoring stopped: "_s + causeHint(FailureCause::AccessDenied);
    QTest::newRow("a stall while monitoring: the hint")
        << u"exec env TIDEWELL_SIM_FAIL=stall %1 \"$@\""_s.arg(shellQuoted(simulator))
        << u"Monitoring stopped: "_s + causeHint(FailureCause::Stall);
    // A process killed by a signal has no exit status of its own. The message shows the signal
    // number in the same wording, here 9.
    QTest::newRow("killed from outside")
        << u"kill -9 $$"_s << u"Monitoring stopped: hackrf_transfer exited with status 9."_s;
}

void TestSignalMonitor::unexpectedExitMessage()
{
    QFETCH(QString, body);
    QFETCH(QString, message);

    SignalMonitor monitor;
    monitor.start(writeScript(u"tool"_s, body), receiveArguments());
    // Holds even for a script that exits at once: the end is noticed afterwards, while the wait
    // below runs the event loop.
    QVERIFY(monitor.isMonitoring());
    QTRY_VERIFY_WITH_TIMEOUT(!monitor.isMonitoring(), timeout);
    QCOMPARE(monitor.errorMessage(), std::optional(message));
    QCOMPARE(monitor.level(), std::nullopt);
    QCOMPARE(monitor.peakHoldDBFS(), std::nullopt);

    // A new start clears the old reason.
    monitor.start(simulator, receiveArguments());
    QCOMPARE(monitor.errorMessage(), std::nullopt);
    stopAndWait(monitor);
}

void TestSignalMonitor::realToolReportsItsOwnError()
{
    const QString tool = u"/usr/bin/hackrf_transfer"_s;
    if (!QFileInfo(tool).isExecutable())
        QSKIP("hackrf_transfer is not installed");

    // Ask the tool itself what it prints when it cannot open a radio: the cause, then
    // its usage text, which must not take the cause's place.
    const std::optional<QByteArray> errors = errorOutputOf(tool, receiveArguments());
    // nullopt means that the tool outlasted the ten seconds and was killed, so there is no error
    // message to compare with.
    if (!errors)
        QSKIP("hackrf_transfer kept running: a radio seems to be attached");
    // Each line that is neither blank nor usage text overwrites the previous one, so the cause
    // survives although usage lines follow it. The complete output is printed if the check below
    // fails.
    QString lastLine;
    for (const QByteArray &line : errors->split('\n'))
        if (!line.trimmed().isEmpty() && !isUsageLine(QString::fromUtf8(line)))
            lastLine = QString::fromUtf8(line.trimmed());
    QVERIFY2(lastLine.startsWith(u"hackrf_open() failed: "_s), errors->constData());

    // What it says is recognised: the window gives the hint with its remedy, as Start does.
    const std::optional<FailureCause> cause = recognisedCause(QStringList{lastLine});
    QVERIFY2(cause, qPrintable(lastLine));
    SignalMonitor monitor;
    monitor.start(tool, receiveArguments());
    QTRY_VERIFY_WITH_TIMEOUT(!monitor.isMonitoring(), timeout);
    // The expected text is built from the recognised cause, so the test follows the wording of the
    // hint and fixes only the prefix.
    QCOMPARE(monitor.errorMessage(), std::optional(u"Monitoring stopped: "_s + causeHint(*cause)));
}

void TestSignalMonitor::failedLaunch_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing file") << u"missing"_s;
    QTest::newRow("a folder") << u"folder"_s;
    QTest::newRow("not executable") << u"plain"_s;
}

void TestSignalMonitor::failedLaunch()
{
    QFETCH(QString, name);
    // Every row creates both the folder and the plain file, and the row's name picks one of them
    // or the path that was never created.
    QVERIFY(QDir(m_dir->path()).mkdir(u"folder"_s));
    // QFile creates files without execute permission, so this one has a valid script header and
    // still cannot be launched.
    QFile plain(path(u"plain"_s));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.write("#!/bin/sh\n");
    plain.close();

    SignalMonitor monitor;
    QSignalSpy generations(&monitor, &SignalMonitor::generationChanged);
    monitor.start(path(name), receiveArguments());
    // The attempt is counted although no process came to life, and start() itself already reports
    // the failure: no event loop runs before these checks.
    QCOMPARE(monitor.generation(), 1);
    QCOMPARE(generations.size(), 1);
    QVERIFY(!monitor.isMonitoring());
    const QString prefix = u"Failed to launch hackrf_transfer: "_s;
    QVERIFY(monitor.errorMessage());
    QVERIFY2(monitor.errorMessage()->startsWith(prefix), qPrintable(*monitor.errorMessage()));
    // Something must follow the prefix, so that the user learns the reason; its wording depends on
    // the system and is not compared.
    QVERIFY(monitor.errorMessage()->size() > prefix.size());

    // Another attempt counts again.
    monitor.start(path(name), receiveArguments());
    QCOMPARE(monitor.generation(), 2);
}

void TestSignalMonitor::failedRelaunchKeepsLevelAndHold()
{
    SignalMonitor monitor;
    QSignalSpy levels(&monitor, &SignalMonitor::levelChanged);
    monitor.start(simulator, receiveArguments());
    QVERIFY(levels.wait(timeout));

    // The change ends a healthy run first and then fails to launch its replacement. The second
    // generation is the failed attempt.
    monitor.updateCommand(path(u"missing"_s), receiveArguments());
    QTRY_VERIFY_WITH_TIMEOUT(!monitor.isMonitoring(), timeout);
    QCOMPARE(monitor.generation(), 2);
    QVERIFY(monitor.errorMessage() &&
            monitor.errorMessage()->startsWith(u"Failed to launch hackrf_transfer: "_s));
    QVERIFY(monitor.level());
    QVERIFY(monitor.peakHoldDBFS());

    // Stopping while idle completes at once, clears the level and keeps the reason.
    const std::optional<QString> reason = monitor.errorMessage();
    QSignalSpy stopped(&monitor, &SignalMonitor::stopped);
    monitor.stop();
    // There is no process to wait for, so the signal has to arrive within the call.
    QCOMPARE(stopped.size(), 1);
    QCOMPARE(monitor.level(), std::nullopt);
    QCOMPARE(monitor.peakHoldDBFS(), std::nullopt);
    QCOMPARE(monitor.errorMessage(), reason);
}

void TestSignalMonitor::staleMeasurementsAreDropped()
{
    // A tool that writes no samples, so only the measurements below reach the monitor.
    const QString quiet = writeScript(u"quiet"_s, u"exec sleep 1000"_s);
    SignalMonitor monitor;
    monitor.start(quiet, {u"a"_s});
    const SignalLevel first{-20.0, -10.0, 0.0};
    // The first argument is the generation the window belongs to. It is accepted only while it
    // matches the current one.
    monitor.applyMeasurement(1, first);
    QCOMPARE(monitor.level(), std::optional(first));

    monitor.updateCommand(quiet, {u"b"_s});
    QTRY_COMPARE_WITH_TIMEOUT(monitor.generation(), 2, timeout);
    // A restart keeps the last level, and the old launch's late windows are dropped.
    QCOMPARE(monitor.level(), std::optional(first));
    QCOMPARE(monitor.peakHoldDBFS(), std::optional(-10.0));
    // Its peak of -1 would lift the hold from -10 at once if it were accepted, so a stale window
    // cannot slip through unnoticed.
    monitor.applyMeasurement(1, {-5.0, -1.0, 0.5});
    QCOMPARE(monitor.level(), std::optional(first));
    QCOMPARE(monitor.peakHoldDBFS(), std::optional(-10.0));

    const SignalLevel second{-30.0, -12.0, 0.0};
    monitor.applyMeasurement(2, second);
    QCOMPARE(monitor.level(), std::optional(second));
    // The hold falls by 1.5 per accepted window but not below the new peak: -10 - 1.5 = -11.5,
    // which is above -12.
    QCOMPARE(monitor.peakHoldDBFS(), std::optional(-11.5));

    QSignalSpy stopped(&monitor, &SignalMonitor::stopped);
    monitor.stop();
    // Here the generation still matches, so the stop itself has to make the monitor refuse the
    // window. It is tried twice, before and after the process has exited, and neither may bring a
    // level back.
    monitor.applyMeasurement(2, first);
    QTRY_COMPARE_WITH_TIMEOUT(stopped.size(), 1, timeout);
    monitor.applyMeasurement(2, first);
    QCOMPARE(monitor.level(), std::nullopt);
    QCOMPARE(monitor.peakHoldDBFS(), std::nullopt);
}

void TestSignalMonitor::peakHoldFollowsMeasurements()
{
    const QString quiet = writeScript(u"quiet"_s, u"exec sleep 1000"_s);
    SignalMonitor monitor;
    QSignalSpy levels(&monitor, &SignalMonitor::levelChanged);
    QSignalSpy holds(&monitor, &SignalMonitor::peakHoldDBFSChanged);
    monitor.start(quiet, {});

    QList<double> seen;
    // The first peak sets the hold to -3. Each window at -20 then lowers it by 1.5, to -4.5, -6
    // and -7.5.
    for (double peak : {-3.0, -20.0, -20.0, -20.0}) {
        monitor.applyMeasurement(monitor.generation(), {-40.0, peak, 0.0});
        seen.append(*monitor.peakHoldDBFS());
    }
    QCOMPARE(seen, (QList<double>{-3.0, -4.5, -6.0, -7.5}));
    // The level changes only for the first window and the first -20, as the repeats are equal. The
    // hold moves with all four, so the two signals are counted separately.
    QCOMPARE(levels.size(), 2);
    QCOMPARE(holds.size(), 4);

    // A repeated window that leaves the hold where it is notifies nobody.
    monitor.applyMeasurement(monitor.generation(), {-40.0, -2.0, 0.0});
    monitor.applyMeasurement(monitor.generation(), {-40.0, -2.0, 0.0});
    monitor.applyMeasurement(monitor.generation(), {-40.0, -2.0, 0.0});
    QCOMPARE(*monitor.peakHoldDBFS(), -2.0);
    QCOMPARE(levels.size(), 3);
    QCOMPARE(holds.size(), 5);

    stopAndWait(monitor);
}

void TestSignalMonitor::stopCompletesAfterExit_data()
{
    // The rows need increasingly strong signals. The last process ignores both requests, so only a
    // kill, which no process can ignore, ends it.
    QTest::addColumn<QString>("environment");
    QTest::newRow("tool honours the interrupt") << QString();
    QTest::newRow("tool ignores the interrupt") << u"TIDEWELL_SIM_IGNORE_SIGINT=1"_s;
    QTest::newRow("tool ignores interrupt and terminate")
        << u"TIDEWELL_SIM_IGNORE_SIGINT=1 TIDEWELL_SIM_IGNORE_SIGTERM=1"_s;
}

void TestSignalMonitor::stopCompletesAfterExit()
{
    QFETCH(QString, environment);
    SignalMonitor monitor;
    QSignalSpy levels(&monitor, &SignalMonitor::levelChanged);
    monitor.start(simulatorWrapper(u"radio"_s, environment), receiveArguments());
    qint64 pid = 0;
    // The assignment is part of the polled condition, so the file is read again on every try and
    // `pid` keeps the first positive value.
    QTRY_VERIFY_WITH_TIMEOUT((pid = recordedPid(path(u"radio.pid"_s))) > 0, timeout);
    QVERIFY(levels.wait(timeout));

    // Three outcomes: empty while the signal is outstanding, false if it came before the process
    // had exited, true if it came after. The process is examined inside the handler, at the very
    // moment of the signal.
    std::optional<bool> exitedWhenDone;
    connect(&monitor, &SignalMonitor::stopped, this, [&] { exitedWhenDone = hasExited(pid); });
    monitor.stop();
    QCOMPARE(exitedWhenDone, std::nullopt);
    QTRY_VERIFY_WITH_TIMEOUT(exitedWhenDone, timeout);
    QVERIFY(*exitedWhenDone);
    QCOMPARE(monitor.errorMessage(), std::nullopt);
}

void TestSignalMonitor::startWhileStopping()
{
    // The first run outlives its interrupt; the second ends on its own when told to.
    const QString first = simulatorWrapper(u"first"_s, u"TIDEWELL_SIM_IGNORE_SIGINT=1"_s);
    const QString trigger = path(u"trigger"_s);
    // Waits for the trigger file to appear, then writes its own reason and fails. The test thus
    // decides when the second run ends and can examine it alive before that.
    const QString second =
        writeScript(u"second"_s, u"echo $$ > %1\nwhile [ ! -e %2 ]; do sleep 0.05; done\n"
                                 "echo 'Second run ended.' >&2\nexit 1"_s.arg(
                                     shellQuoted(path(u"second.pid"_s)), shellQuoted(trigger)));

    SignalMonitor monitor;
    QSignalSpy levels(&monitor, &SignalMonitor::levelChanged);
    monitor.start(first, receiveArguments());
    qint64 firstPid = 0;
    QTRY_VERIFY_WITH_TIMEOUT((firstPid = recordedPid(path(u"first.pid"_s))) > 0, timeout);
    QVERIFY(levels.wait(timeout));

    std::optional<bool> firstExitedWhenDone;
    int stopsDone = 0;
    connect(&monitor, &SignalMonitor::stopped, this, [&] {
        ++stopsDone;
        firstExitedWhenDone = hasExited(firstPid);
    });
    monitor.stop();
    monitor.start(second, {});
    // The monitor already counts as monitoring, although the second tool is only queued and the
    // launch count has not moved.
    QVERIFY(monitor.isMonitoring());
    // The radio is free only once the first process is gone: the second waits for that.
    QCOMPARE(monitor.generation(), 1);
    QCOMPARE(monitor.state(), SignalMonitor::State::StartAfterStop);

    // The first stop resumes when its own process exits, and the second run goes on.
    QTRY_VERIFY_WITH_TIMEOUT(firstExitedWhenDone, timeout);
    QVERIFY(*firstExitedWhenDone);
    QCOMPARE(stopsDone, 1);
    qint64 secondPid = 0;
    QTRY_VERIFY_WITH_TIMEOUT((secondPid = recordedPid(path(u"second.pid"_s))) > 0, timeout);
    QCOMPARE(monitor.generation(), 2);
    QVERIFY(monitor.isMonitoring());
    QVERIFY(!hasExited(secondPid));
    QCOMPARE(monitor.errorMessage(), std::nullopt);

    // The second run did not inherit the first one's termination: its own end is reported.
    QFile(trigger).open(QIODevice::WriteOnly);
    QTRY_VERIFY_WITH_TIMEOUT(!monitor.isMonitoring(), timeout);
    QCOMPARE(monitor.errorMessage(), std::optional(u"Monitoring stopped: Second run ended."_s));
    // A run that ends by itself reports a reason but completes no stop, so the count stays at 1.
    QCOMPARE(stopsDone, 1);
}

// A start while a stop waits: when the old process exits, the stop completes without
// clearing what the new run shows.
void TestSignalMonitor::stopCompletionKeepsTheNewRunsLevel()
{
    const QString quiet = writeScript(u"quiet"_s, u"exec sleep 1000"_s);
    SignalMonitor monitor;
    monitor.start(quiet, {u"a"_s});
    const SignalLevel level{-20.0, -10.0, 0.0};
    monitor.applyMeasurement(1, level);

    // The outer optional tells whether the signal has come, the inner one is the value seen then.
    // A single level could not tell "not yet" from "came with the level cleared".
    std::optional<std::optional<SignalLevel>> levelWhenStopped;
    std::optional<std::optional<double>> holdWhenStopped;
    connect(&monitor, &SignalMonitor::stopped, this, [&] {
        levelWhenStopped = monitor.level();
        holdWhenStopped = monitor.peakHoldDBFS();
    });
    monitor.stop();
    // The request arrives before the old process is gone. That makes the level of the first run
    // the one the second starts with, as after a restart.
    monitor.start(quiet, {u"b"_s});
    QTRY_VERIFY_WITH_TIMEOUT(levelWhenStopped, timeout);
    QCOMPARE(monitor.generation(), 2);
    QVERIFY(monitor.isMonitoring());
    QCOMPARE(*levelWhenStopped, std::optional(level));
    QCOMPARE(*holdWhenStopped, std::optional(-10.0));
    QCOMPARE(monitor.level(), std::optional(level));
    QCOMPARE(monitor.peakHoldDBFS(), std::optional(-10.0));

    stopAndWait(monitor);
}

void TestSignalMonitor::oldRunsLateLineIsNotTheNewRunsReason_data()
{
    // The flag decides whether the new run is requested before or after the old process has ended,
    // and so whether the old run's last line can arrive with the new start already waiting.
    QTest::addColumn<bool>("startWhileStopping");
    QTest::newRow("start after the stop") << false;
    QTest::newRow("start while stopping") << true;
}

void TestSignalMonitor::oldRunsLateLineIsNotTheNewRunsReason()
{
    QFETCH(bool, startWhileStopping);
    // The old run says something as it is stopped; the new one fails without a word.
    const QString old = writeScript(
        u"old"_s, u"echo $$ > %1\ntrap 'echo \"Old run was interrupted.\" >&2; exit 0' INT\n"
                  "while true; do sleep 0.05; done"_s.arg(shellQuoted(path(u"old.pid"_s))));
    const QString silent = writeScript(u"silent"_s, u"exit 1"_s);

    SignalMonitor monitor;
    monitor.start(old, {});
    QTRY_VERIFY_WITH_TIMEOUT(recordedPid(path(u"old.pid"_s)) > 0, timeout);
    if (startWhileStopping) {
        monitor.stop();
    } else {
        stopAndWait(monitor);
    }
    monitor.start(silent, {});
    QTRY_VERIFY_WITH_TIMEOUT(!monitor.isMonitoring(), timeout);
    // The silent script leaves only its status to report. A line carried over from the old run
    // would show up here as the reason.
    QCOMPARE(monitor.errorMessage(),
             std::optional(u"Monitoring stopped: hackrf_transfer exited with status 1."_s));
}

void TestSignalMonitor::destructorTerminatesTheProcess_data()
{
    // Reuses the rows of the stop test, so the destructor faces the same three kinds of process.
    stopCompletesAfterExit_data();
}

void TestSignalMonitor::destructorTerminatesTheProcess()
{
    QFETCH(QString, environment);
    // Held by pointer so that the test can run the destructor at a chosen moment and observe the
    // process afterwards.
    auto monitor = std::make_unique<SignalMonitor>();
    QSignalSpy levels(monitor.get(), &SignalMonitor::levelChanged);
    monitor->start(simulatorWrapper(u"radio"_s, environment), receiveArguments());
    qint64 pid = 0;
    QTRY_VERIFY_WITH_TIMEOUT((pid = recordedPid(path(u"radio.pid"_s))) > 0, timeout);
    QVERIFY(levels.wait(timeout));

    monitor.reset();
    // With the interrupt ignored, the process must still be alive here, which shows that the
    // destructor returns without waiting for it. In the first row it may already have exited, so
    // nothing is checked there.
    if (!environment.isEmpty())
        QVERIFY(!hasExited(pid)); // only the watchdog's terminate request can end it
    QTRY_VERIFY_WITH_TIMEOUT(hasExited(pid), timeout);
}

// Provides main() with a QCoreApplication: the tests need an event loop but no display. The
// include after it is required because a Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestSignalMonitor)
#include "tst_signalmonitor.moc"
