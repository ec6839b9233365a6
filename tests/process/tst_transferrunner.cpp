// SPDX-License-Identifier: GPL-3.0-or-later
// The transfer runner: its log, its exit lines and its stop, driven with real tools.
#include "TestSupport.h"
#include "process/ChildProcess.h"
#include "process/LineSplitter.h"
#include "process/OutputLog.h"
#include "process/TransferRunner.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <memory>

using namespace Qt::StringLiterals;
using namespace TestSupport;

namespace {

// Runs TransferRunner against real child processes, namely the simulated radio, small shell
// scripts and /bin/sh, and reads the results back from the OutputLog it writes to. A test
// typically builds a log, a runner on that log and an AppendedLines recorder, then starts a tool
// and spins the event loop until isRunning() turns false. The recorder has to be connected before
// start(), because the command line is the first line appended and a later connection would miss
// it. Tests of stopping first wait for a sign of life from the tool, then compare the elapsed time
// with the runner's own delay constants. The scripts and marker files share one temporary folder
// for the whole class, so their names must differ between tests.
constexpr int longWait = 30000;
const QString terminatingLine = u"Process did not exit after interrupt; terminating."_s;
const QStringList receiveForever{u"-r"_s, u"/dev/null"_s};

// Every line the runner appended, also those trimmed away since.
struct AppendedLines
{
    // The log is both sender and context, so the connection lasts as long as the log does. The
    // lambda keeps this pointer, so a recorder must stay at its address and must not be copied or
    // moved while lines may still arrive.
    explicit AppendedLines(OutputLog &log)
    {
        QObject::connect(&log, &OutputLog::linesAppended, &log,
                         [this](const QStringList &appended) { lines.append(appended); });
    }
    bool contains(const QString &line) const { return lines.contains(line); }
    bool containsPrefix(const QString &prefix) const
    {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const QString &line) { return line.startsWith(prefix); });
    }
    QStringList lines;
};

// The status line the simulated radio prints once a second, proof that it is transferring.
bool hasStatusLine(const AppendedLines &appended)
{
    // Each list element is a single line, so a plain ^ is enough here. The expression is static to
    // be compiled once, since the waiting macros call this function again and again.
    static const QRegularExpression status(u"^\\d+ bytes, "_s);
    return std::any_of(appended.lines.begin(), appended.lines.end(),
                       [](const QString &line) { return status.match(line).hasMatch(); });
}

// Finds the pid that a script made by simulator(), or one with the same first echo, has printed.
// Until that line arrives the result is empty, which lets a test poll with has_value().
std::optional<pid_t> announcedPid(const AppendedLines &appended)
{
    // The first match wins. "pid " is four characters long, so "pid 4321" yields 4321.
    for (const QString &line : appended.lines) {
        if (line.startsWith(u"pid "_s))
            return static_cast<pid_t>(line.mid(4).toInt());
    }
    return std::nullopt;
}

} // namespace

class TransferRunnerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void appendLogKeepsNewestLines();
    void clearLog();
    void keepsLastLinesOfLongOutput();
    void missingExecutable();
    void normalEndWithSampleLimit();
    void exitLines_data();
    void exitLines();
    void outputLines_data();
    void outputLines();
    void startWhileRunningDoesNothing();
    void stopEndsToolThatHonoursInterrupt();
    void stopTerminatesToolIgnoringInterrupt();
    void stopWhenIdleOrAfterExitDoesNothing();
    void destroyedRunnerInterruptsTool();
    void destroyedRunnerTerminatesToolIgnoringInterrupt();
    void noDescriptorLeaksAfterRuns();
    void exitLineFollowsAllOutput();
    void faultScripts_data();
    void faultScripts();
    void stopKillsToolIgnoringTerminate();

private:
    // A script that runs the simulated radio with the given environment switches and
    // announces its pid first (exec keeps the pid).
    QString simulator(const QString &name, const QByteArray &environment);

    QTemporaryDir m_dir;
};

// A failure here makes Qt Test skip the test functions, so an unbuilt simulator shows up as one
// clear failure and not as a row of timeouts.
void TransferRunnerTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QFileInfo(QString::fromUtf8(TIDEWELL_RADIO_SIM)).isExecutable());
}

// For the environment "A=1" the script's second line reads A=1 exec 'SIMULATOR' "$@", so the
// switches reach only the simulator and the arguments pass through unsplit. Because the shell is
// replaced, a signal sent by the runner hits the simulator itself and not a shell in front of it.
QString TransferRunnerTest::simulator(const QString &name, const QByteArray &environment)
{
    return writeScript(m_dir.filePath(name), "echo \"pid $$\"\n" + environment +
                                                 " exec '" TIDEWELL_RADIO_SIM "' \"$@\"\n");
}

// Records the three signals as text in one list, so that their relative order can be compared and
// not just their number.
void TransferRunnerTest::appendLogKeepsNewestLines()
{
    OutputLog log;
    TransferRunner runner(log);
    QStringList events;
    connect(&log, &OutputLog::linesAppended, this, [&](const QStringList &lines) {
        for (const QString &line : lines)
            events.append(u"appended "_s + line);
    });
    connect(&log, &OutputLog::linesTrimmed, this,
            [&](int removed) { events.append(u"trimmed "_s + QString::number(removed)); });
    connect(&log, &OutputLog::linesChanged, this, [&] { events.append(u"changed"_s); });

    QStringList expected;
    // Fills the log exactly to its limit, where nothing may be trimmed yet.
    for (int i = 1; i <= OutputLog::maxLines; ++i) {
        log.append(QString::number(i));
        expected.append(QString::number(i));
    }
    QCOMPARE(log.lines(), expected);
    // Two events per line, one "appended" and one "changed". A trim at the limit itself would
    // raise the count.
    QCOMPARE(events.size(), 2 * OutputLog::maxLines);

    events.clear();
    log.append(u"newest"_s);
    // One line over the limit is appended first and the oldest is trimmed afterwards, with a
    // change reported after each step. A listener that mirrors the log by these signals therefore
    // holds maxLines + 1 lines for a moment.
    QCOMPARE(events,
             (QStringList{u"appended newest"_s, u"changed"_s, u"trimmed 1"_s, u"changed"_s}));
    expected.removeFirst();
    expected.append(u"newest"_s);
    QCOMPARE(log.lines(), expected);
}

// Clearing an empty log must be silent, while clearing a filled one reports once however many
// lines it held.
void TransferRunnerTest::clearLog()
{
    OutputLog log;
    TransferRunner runner(log);
    QSignalSpy cleared(&log, &OutputLog::cleared);
    QSignalSpy changed(&log, &OutputLog::linesChanged);
    log.clear();
    QCOMPARE(cleared.size(), 0);
    QCOMPARE(changed.size(), 0);

    log.append(u"one"_s);
    log.append(u"two"_s);
    // The two appends have already been recorded as changes. They are dropped here so that the
    // count below belongs to clear() alone.
    changed.clear();
    log.clear();
    QCOMPARE(log.lines(), QStringList{});
    QCOMPARE(cleared.size(), 1);
    QCOMPARE(changed.size(), 1);
}

// Compares the log with the recorder, which keeps what the log trims: the log must be exactly the
// tail of everything appended.
void TransferRunnerTest::keepsLastLinesOfLongOutput()
{
    OutputLog log;
    TransferRunner runner(log);
    AppendedLines appended(log);
    int trimmed = 0;
    connect(&log, &OutputLog::linesTrimmed, this, [&](int removed) { trimmed += removed; });

    runner.start(simulator(u"print-lines"_s, "TIDEWELL_SIM_PRINT_LINES=2500"),
                 {u"-r"_s, u"/dev/null"_s, u"-n"_s, u"1000"_s}, u"hackrf_transfer -n 1000"_s);
    QVERIFY(runner.isRunning());
    QTRY_VERIFY_WITH_TIMEOUT(!runner.isRunning() && appended.contains(u"line 2500"_s), longWait);

    QCOMPARE(appended.lines.first(), u"$ hackrf_transfer -n 1000"_s);
    QVERIFY(appended.lines.size() > 2500);
    QCOMPARE(log.lines().size(), OutputLog::maxLines);
    QCOMPARE(log.lines(), appended.lines.mid(appended.lines.size() - OutputLog::maxLines));
    // Lines are conserved: those reported as trimmed and those still held add up to the number
    // appended.
    QCOMPARE(trimmed, appended.lines.size() - OutputLog::maxLines);
    // The command line is the oldest entry, so it is among the first to go.
    QVERIFY(!log.lines().contains(u"$ hackrf_transfer -n 1000"_s));
    QVERIFY(log.lines().contains(u"line 2500"_s));
}

// A failed launch is known by the time start() returns, so the log and the running state can be
// compared without waiting. The reason is built from ENOENT through Qt, which keeps the comparison
// independent of the platform's wording.
void TransferRunnerTest::missingExecutable()
{
    OutputLog log;
    TransferRunner runner(log);
    QSignalSpy running(&runner, &TransferRunner::isRunningChanged);
    runner.start(m_dir.filePath(u"no-such-tool"_s), {u"-r"_s, u"capture.c8"_s},
                 u"no-such-tool -r capture.c8"_s);
    QVERIFY(!runner.isRunning());
    QCOMPARE(log.lines(), (QStringList{u"$ no-such-tool -r capture.c8"_s,
                                       u"Failed to launch: "_s + qt_error_string(ENOENT)}));
    // The run never counts as started, so there is no change to true and back, only silence.
    QCOMPARE(running.size(), 0);
    // No exit is reported for a process that never ran.
    QVERIFY(!running.wait(300));
    QCOMPARE(log.lines().size(), 2);
}

void TransferRunnerTest::normalEndWithSampleLimit()
{
    OutputLog log;
    TransferRunner runner(log);
    AppendedLines appended(log);
    QSignalSpy running(&runner, &TransferRunner::isRunningChanged);
    runner.start(QString::fromUtf8(TIDEWELL_RADIO_SIM),
                 {u"-r"_s, u"/dev/null"_s, u"-n"_s, u"2000"_s},
                 u"hackrf_transfer -r /dev/null -n 2000"_s);
    QVERIFY(runner.isRunning());
    // wait() returns at the next change of state, whichever it is, and the line below then waits
    // for the end itself. The second operand covers a run that is over although no further signal
    // came.
    QVERIFY(running.wait(longWait) || !runner.isRunning());
    QTRY_VERIFY_WITH_TIMEOUT(!runner.isRunning(), longWait);
    // Exactly one change to true and one to false, in that order.
    QCOMPARE(running.size(), 2);
    QCOMPARE(running.at(0).at(0).toBool(), true);
    QCOMPARE(running.at(1).at(0).toBool(), false);
    QCOMPARE(appended.lines.first(), u"$ hackrf_transfer -r /dev/null -n 2000"_s);
    QCOMPARE(appended.lines.count(u"Exited with status 0."_s), 1);
}

// An empty toolLine means that the row expects no particular line from the tool. The signal
// numbers are taken from the constants because they differ by platform; SIGUSR1, for example, is
// 10 on common Linux systems and 30 on macOS.
void TransferRunnerTest::exitLines_data()
{
    QTest::addColumn<QByteArray>("environment");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("toolLine");
    QTest::addColumn<QString>("exitLine");

    QTest::newRow("no radio") << "TIDEWELL_SIM_NO_DEVICE=1"_ba << receiveForever
                              << u"No radio found."_s << u"Exited with status 1."_s;
    QTest::newRow("bad argument") << QByteArray() << QStringList{u"-r"_s, u"-"_s, u"-f"_s, u"0"_s}
                                  << QString() << u"Exited with status 1."_s;
    QTest::newRow("uncaught signal")
        << "TIDEWELL_SIM_DIE_SIGNAL=USR1 TIDEWELL_SIM_DIE_AFTER_MS=100"_ba << receiveForever
        << QString() << u"Terminated by signal "_s + QString::number(SIGUSR1) + u'.';
    QTest::newRow("abort") << "TIDEWELL_SIM_DIE_SIGNAL=ABRT"_ba << receiveForever << QString()
                           << u"Terminated by signal "_s + QString::number(SIGABRT) + u'.';
}

void TransferRunnerTest::exitLines()
{
    QFETCH(QByteArray, environment);
    QFETCH(QStringList, arguments);
    QFETCH(QString, toolLine);
    QFETCH(QString, exitLine);

    OutputLog log;
    TransferRunner runner(log);
    AppendedLines appended(log);
    // The row's tag names its script, with "no radio" becoming no-radio, so rows do not overwrite
    // each other's files and the name needs no quoting.
    runner.start(
        simulator(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'), environment),
        arguments, u"hackrf_transfer"_s);
    QVERIFY(runner.isRunning());
    QTRY_VERIFY_WITH_TIMEOUT(!runner.isRunning(), longWait);
    QCOMPARE(appended.lines.count(exitLine), 1);
    if (!toolLine.isEmpty())
        QTRY_VERIFY_WITH_TIMEOUT(appended.contains(toolLine), longWait);
}

// The printed text is the format string of a shell printf, so the doubled backslashes reach it as
// escapes, \377 is an octal byte and %% prints a single percent sign.
void TransferRunnerTest::outputLines_data()
{
    QTest::addColumn<QByteArray>("printed");
    QTest::addColumn<QStringList>("expected");

    const QString fffd(QChar(0xFFFD));
    // Empty lines are dropped whether they end in LF or CR LF, but a line of two spaces has
    // content and stays.
    QTest::newRow("CR LF and blank lines")
        << "\\r\\n\\none\\r\\n\\r\\n\\ntwo\\r\\n\\n  \\r\\nthree\\n\\n"_ba
        << QStringList{u"one"_s, u"two"_s, u"  "_s, u"three"_s};
    // A lone CR ends a line as well, which turns progress output into separate lines. The last
    // piece has no line ending and is delivered when the stream ends.
    QTest::newRow("progress with CR")
        << "10%%\\r20%%\\r30%%\\rdone"_ba << QStringList{u"10%"_s, u"20%"_s, u"30%"_s, u"done"_s};
    // Each broken sequence becomes one replacement character: the stray byte 0xFF, and the two
    // bytes E2 80 whose third is missing before the line feed.
    QTest::newRow("invalid UTF-8") << "bad \\377 byte\\ncut \\342\\200\\n"_ba
                                   << QStringList{u"bad "_s + fffd + u" byte"_s, u"cut "_s + fffd};
    // The octal bytes are the UTF-8 forms of U+0085, U+2028 and U+2029, which must split lines
    // like a line feed.
    QTest::newRow("NEL, LS and PS") << "a\\302\\205b\\342\\200\\250c\\342\\200\\251d\\n"_ba
                                    << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s};
    // The row closes the quote that outputLines() opens and leaves its own last one open, so the
    // command becomes three printf calls. It expects the lines in the order written, although the
    // middle one goes to standard error.
    QTest::newRow("both streams") << "out\\n' && printf 'err\\n' >&2 && printf 'end"_ba
                                  << QStringList{u"out"_s, u"err"_s, u"end"_s};
}

void TransferRunnerTest::outputLines()
{
    QFETCH(QByteArray, printed);
    QFETCH(QStringList, expected);

    OutputLog log;
    TransferRunner runner(log);
    AppendedLines appended(log);
    runner.start(u"/bin/sh"_s, {u"-c"_s, u"printf '"_s + QString::fromLatin1(printed) + u"'"_s},
                 u"tool"_s);
    QVERIFY(runner.isRunning());
    QTRY_VERIFY_WITH_TIMEOUT(!runner.isRunning() && appended.contains(expected.last()), longWait);

    QStringList output = appended.lines;
    QCOMPARE(output.takeFirst(), u"$ tool"_s);
    // removeAll() returns how many it removed, so this line checks that there was one exit line
    // and takes it out of the comparison that follows.
    QCOMPARE(output.removeAll(u"Exited with status 0."_s), 1);
    QCOMPARE(output, expected);
}

// A second start must be refused without a trace: no command line in the log and no change of
// state.
void TransferRunnerTest::startWhileRunningDoesNothing()
{
    OutputLog log;
    TransferRunner runner(log);
    runner.start(QString::fromUtf8(TIDEWELL_RADIO_SIM), receiveForever, u"first"_s);
    QVERIFY(runner.isRunning());
    // Connected after the first start, so that run's own command line is not counted.
    QSignalSpy changed(&log, &OutputLog::linesChanged);
    runner.start(QString::fromUtf8(TIDEWELL_RADIO_SIM), receiveForever, u"second"_s);
    QVERIFY(runner.isRunning());
    QCOMPARE(changed.size(), 0);
    QCOMPARE(log.lines(), QStringList{u"$ first"_s});

    // The tool receives without a limit, so it has to be stopped for the run to end.
    runner.stop();
    QTRY_VERIFY_WITH_TIMEOUT(!runner.isRunning(), longWait);
    QCOMPARE(log.lines().count(u"$ second"_s), 0);
}

void TransferRunnerTest::stopEndsToolThatHonoursInterrupt()
{
    OutputLog log;
    TransferRunner runner(log);
    AppendedLines appended(log);
    runner.start(QString::fromUtf8(TIDEWELL_RADIO_SIM), receiveForever, u"hackrf_transfer"_s);
    // A status line shows that the simulator is past its start-up. An interrupt sent earlier could
    // arrive before it is prepared for one and end it by signal, which would give a different exit
    // line.
    QTRY_VERIFY_WITH_TIMEOUT(hasStatusLine(appended), longWait);

    runner.stop();
    QVERIFY(runner.isRunning()); // only the exit ends the run
    QTRY_VERIFY_WITH_TIMEOUT(!runner.isRunning(), longWait);
    QCOMPARE(appended.lines.count(u"Exited with status 0."_s), 1);
    QTRY_VERIFY_WITH_TIMEOUT(appended.containsPrefix(u"Interrupted after "_s), longWait);

    // Past the watchdog's delay, it has found nothing to terminate.
    QVERIFY(!QTest::qWaitFor([&] { return appended.contains(terminatingLine); },
                             TransferRunner::stopWatchdogMilliseconds + 1000));
}

void TransferRunnerTest::stopTerminatesToolIgnoringInterrupt()
{
    OutputLog log;
    TransferRunner runner(log);
    AppendedLines appended(log);
    runner.start(simulator(u"ignore-interrupt"_s, "TIDEWELL_SIM_IGNORE_SIGINT=1"), receiveForever,
                 u"hackrf_transfer"_s);
    QTRY_VERIFY_WITH_TIMEOUT(hasStatusLine(appended), longWait);

    QElapsedTimer elapsed;
    elapsed.start();
    runner.stop();
    QTRY_VERIFY_WITH_TIMEOUT(appended.contains(terminatingLine), longWait);
    // The margin of 100 ms allows for coarse timers. The check is a lower bound only, as a busy
    // machine may well be later.
    QVERIFY2(elapsed.elapsed() >= TransferRunner::stopWatchdogMilliseconds - 100,
             qPrintable(QString::number(elapsed.elapsed())));
    // The wait above polls, so the tool may already have died of SIGTERM by the time it returns.
    // Either state is right here.
    QVERIFY(runner.isRunning() || appended.contains(u"Terminated by signal 15."_s));

    QTRY_VERIFY_WITH_TIMEOUT(!runner.isRunning(), longWait);
    const QString exitLine = u"Terminated by signal "_s + QString::number(SIGTERM) + u'.';
    QCOMPARE(appended.lines.count(terminatingLine), 1);
    QCOMPARE(appended.lines.count(exitLine), 1);
    QVERIFY(appended.lines.indexOf(terminatingLine) < appended.lines.indexOf(exitLine));
}

void TransferRunnerTest::stopWhenIdleOrAfterExitDoesNothing()
{
    OutputLog log;
    TransferRunner runner(log);
    QSignalSpy changed(&log, &OutputLog::linesChanged);
    QSignalSpy running(&runner, &TransferRunner::isRunningChanged);
    runner.stop();
    QCOMPARE(changed.size(), 0);
    QCOMPARE(running.size(), 0);

    runner.start(u"/bin/sh"_s, {u"-c"_s, u"exit 0"_s}, u"tool"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!runner.isRunning(), longWait);
    const QStringList lines = log.lines();
    changed.clear();
    running.clear();
    runner.stop();
    QCOMPARE(log.lines(), lines);
    QCOMPARE(changed.size(), 0);
    QCOMPARE(running.size(), 0);
}

// The log outlives the runner on purpose, as it is where output forwarded after the destruction
// would show.
void TransferRunnerTest::destroyedRunnerInterruptsTool()
{
    const QString marker = m_dir.filePath(u"interrupted"_s);
    // The trap is set before the pid is printed, so once the pid is known an interrupt is certain
    // to be caught. The shell runs a trap only between commands, which is why the loop sleeps in
    // short steps.
    const QString tool =
        writeScript(m_dir.filePath(u"interruptible"_s),
                    "trap 'echo late line; echo interrupted > \"$1\"; exit 0' INT\n"
                    "echo \"pid $$\"\n"
                    "while :; do sleep 0.05; done\n");
    OutputLog log;
    auto runner = std::make_unique<TransferRunner>(log);
    AppendedLines appended(log);
    runner->start(tool, {marker}, u"tool"_s);
    QTRY_VERIFY_WITH_TIMEOUT(announcedPid(appended).has_value(), longWait);
    const pid_t pid = *announcedPid(appended);

    runner.reset();
    // Interrupted, its late output dropped, and reaped.
    QTRY_VERIFY_WITH_TIMEOUT(isReaped(pid), longWait);
    QVERIFY(QFileInfo::exists(marker));
    QVERIFY(!appended.contains(u"late line"_s));
}

void TransferRunnerTest::destroyedRunnerTerminatesToolIgnoringInterrupt()
{
    OutputLog log;
    auto runner = std::make_unique<TransferRunner>(log);
    AppendedLines appended(log);
    runner->start(simulator(u"ignore-interrupt-alone"_s, "TIDEWELL_SIM_IGNORE_SIGINT=1"),
                  receiveForever, u"hackrf_transfer"_s);
    QTRY_VERIFY_WITH_TIMEOUT(hasStatusLine(appended), longWait);
    // The pid line is the script's first output and a status line has already been seen, so it
    // must be present by now.
    const std::optional<pid_t> pid = announcedPid(appended);
    QVERIFY(pid.has_value());

    QElapsedTimer elapsed;
    elapsed.start();
    runner.reset();
    // Only the terminate request ends it, after the watchdog's delay.
    QTRY_VERIFY_WITH_TIMEOUT(isReaped(*pid), longWait);
    QVERIFY2(elapsed.elapsed() >= TransferRunner::stopWatchdogMilliseconds - 100,
             qPrintable(QString::number(elapsed.elapsed())));
}

void TransferRunnerTest::noDescriptorLeaksAfterRuns()
{
#ifndef Q_OS_LINUX
    QSKIP("Counts descriptors through /proc");
#else
    OutputLog log;
    TransferRunner runner(log);
    const auto runOnce = [&] {
        runner.start(QString::fromUtf8(TIDEWELL_RADIO_SIM),
                     {u"-r"_s, u"/dev/null"_s, u"-n"_s, u"1000"_s}, u"hackrf_transfer"_s);
        return QTest::qWaitFor([&] { return !runner.isRunning(); }, longWait);
    };
    // The first run may open descriptors that stay open for the life of the process, such as those
    // of helper threads. The baseline is therefore taken after it.
    QVERIFY(runOnce());
    QTRY_VERIFY_WITH_TIMEOUT(openDescriptorCount() > 0, longWait);
    const qsizetype before = openDescriptorCount();
    // A leak of one descriptor per run would leave three above the baseline.
    for (int run = 0; run < 3; ++run)
        QVERIFY(runOnce());
    // The readers close their ends when they reach the end of the stream.
    QTRY_COMPARE_WITH_TIMEOUT(openDescriptorCount(), before, longWait);
#endif
}

void TransferRunnerTest::exitLineFollowsAllOutput()
{
    // Output still in the pipe when the tool exits used to come after the exit line.
    for (int run = 0; run < 10; ++run) {
        OutputLog log;
        TransferRunner runner(log);
        runner.start(u"/bin/sh"_s, {u"-c"_s, u"seq 1 3000; exit 3"_s}, u"tool"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!runner.isRunning(), longWait);
        // With the command line and the exit line, 3000 numbers make 3002 lines, more than the log
        // keeps, so its size must equal the limit.
        QCOMPARE(log.lines().size(), OutputLog::maxLines);
        QCOMPARE(log.lines().last(), u"Exited with status 3."_s);
        QCOMPARE(log.lines().at(log.lines().size() - 2), u"3000"_s);
    }
}

void TransferRunnerTest::faultScripts_data()
{
    QTest::addColumn<QByteArray>("script");
    // The lines just before the exit line, and whether one of them matches by prefix only.
    QTest::addColumn<QStringList>("lastLines");

    // What remains of an overlong line: exactly maxLineLength characters, followed by the marker.
    const QString cut =
        QString(LineSplitter::maxLineLength, u'x') + QStringView(LineSplitter::cutMarker);
    // Lines may be dropped when output floods in, but the last one has to survive.
    QTest::newRow("flood") << "seq 1 200000 | sed 's/^/flood /'"_ba
                           << QStringList{u"flood 200000"_s};
    // 256 MiB without a line ending, which must be cut to one bounded line. The short line behind
    // it proves that splitting goes on afterwards.
    QTest::newRow("endless line")
        << "head -c 268435456 /dev/zero | tr '\\0' x; printf '\\nafter\\n'"_ba
        << QStringList{cut, u"after"_s};
    // The background sleep inherits standard output and keeps the pipe open for 120 seconds after
    // the script has ended. Its pid is printed so that the test can clean it up.
    QTest::newRow("grandchild holds the pipe")
        << "sleep 120 & echo \"grandchild $!\"; echo parent done"_ba
        << QStringList{u"parent done"_s,
                       u"Stopped reading output: the tool has exited, but a process it started "
                       u"still holds its output open."_s};
}

void TransferRunnerTest::faultScripts()
{
    QFETCH(QByteArray, script);
    QFETCH(QStringList, lastLines);

    OutputLog log;
    TransferRunner runner(log);
    AppendedLines appended(log);
    const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
    const QString tool = writeScript(m_dir.filePath(name), script);
    QElapsedTimer elapsed;
    elapsed.start();
    runner.start(tool, {}, u"tool"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!runner.isRunning(), 4 * longWait);
    // Runs on every later way out, including a failed check, so the sleeping grandchild does not
    // outlive the test. "grandchild " is eleven characters long, hence mid(11).
    const auto killGrandchild = qScopeGuard([&] {
        for (const QString &line : appended.lines) {
            if (line.startsWith(u"grandchild "_s))
                ::kill(pid_t(line.mid(11).toInt()), SIGKILL);
        }
    });

    QStringList lines = log.lines();
    QCOMPARE(lines.takeLast(), u"Exited with status 0."_s);
    // What a flood drops is counted once, just before the exit line.
    const QString droppedPrefix = u"Output came faster than it could be shown: "_s;
    QVERIFY(std::count_if(appended.lines.cbegin(), appended.lines.cend(), [&](const QString &line) {
                return line.startsWith(droppedPrefix);
            }) <= 1);
    if (!lines.isEmpty() && lines.last().startsWith(droppedPrefix))
        lines.removeLast();
    // Only the tail is compared, because what comes before it depends on how much of a flood was
    // shown.
    QCOMPARE(lines.mid(lines.size() - lastLines.size()), lastLines);
    for (const QString &line : std::as_const(appended.lines))
        QVERIFY(line.size() <=
                LineSplitter::maxLineLength + QStringView(LineSplitter::cutMarker).size());
    // A pipe left open costs a second, not the grandchild's lifetime.
    if (QTest::currentDataTag() == QByteArrayView("grandchild holds the pipe"))
        QVERIFY2(elapsed.elapsed() < 20000, qPrintable(QString::number(elapsed.elapsed())));
}

// Covers the last step of a stop. The lower bound adds both waits, from interrupt to terminate and
// from terminate to kill, less 200 ms for timer tolerance.
void TransferRunnerTest::stopKillsToolIgnoringTerminate()
{
    OutputLog log;
    TransferRunner runner(log);
    AppendedLines appended(log);
    runner.start(
        simulator(u"ignore-both"_s, "TIDEWELL_SIM_IGNORE_SIGINT=1 TIDEWELL_SIM_IGNORE_SIGTERM=1"),
        receiveForever, u"hackrf_transfer"_s);
    QTRY_VERIFY_WITH_TIMEOUT(hasStatusLine(appended), longWait);

    QElapsedTimer elapsed;
    elapsed.start();
    runner.stop();
    QTRY_VERIFY_WITH_TIMEOUT(!runner.isRunning(), longWait);
    QVERIFY2(elapsed.elapsed() >=
                 TransferRunner::stopWatchdogMilliseconds + ToolRun::killAfterMilliseconds - 200,
             qPrintable(QString::number(elapsed.elapsed())));
    const QString killing = u"Process did not exit after terminate request; killing."_s;
    const QString exitLine = u"Terminated by signal "_s + QString::number(SIGKILL) + u'.';
    QCOMPARE(appended.lines.count(terminatingLine), 1);
    QCOMPARE(appended.lines.count(killing), 1);
    QVERIFY(appended.lines.indexOf(terminatingLine) < appended.lines.indexOf(killing));
    QCOMPARE(log.lines().last(), exitLine);
}

QTEST_GUILESS_MAIN(TransferRunnerTest)
#include "tst_transferrunner.moc"
