// SPDX-License-Identifier: GPL-3.0-or-later
// A survey run end to end with the simulated hackrf_sweep as a real child process: the
// snapshots of a counted survey, Stop, the ending sequence for a tool that ignores
// SIGINT, the failures in the transfer tool's hints, and no tool left behind.
#include "process/FailureHints.h"
#include "process/OutputLog.h"
#include "survey/SurveyRun.h"
#include "survey/SweepCommand.h"

#include "TestSupport.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace Qt::StringLiterals;

namespace {

// Upper bound for each wait in this file. A wait returns as soon as its signal or condition comes,
// so the full minute is spent only by a failing test.
constexpr int endTimeoutMs = 60'000;

// The simulated sweep tool is looked up in the folder of the TIDEWELL_RADIO_SIM path, under the
// name hackrf_sweep.
QString simulatedSweep()
{
    return QFileInfo(QString::fromUtf8(TIDEWELL_RADIO_SIM)).dir().filePath(u"hackrf_sweep"_s);
}

// sweepCount is 3 in both forms but only takes effect with limitSweeps set. Without the limit the
// tool sweeps until something ends it, which the stop and failure tests rely on.
SweepSettings narrowSurvey(bool limited)
{
    SweepSettings settings;
    settings.ranges = {{88, 108}, {430, 440}};
    settings.binWidthHz = 100'000;
    settings.limitSweeps = limited;
    settings.sweepCount = 3;
    return settings;
}

// Sets an environment variable for the children started while it lives.
class Switch
{
public:
    // Must be constructed before SurveyRun::start(), since a child gets its environment at launch.
    // Only the pointer to the name is kept, so the name must outlive the object; string literals
    // do.
    Switch(const char *name, const QByteArray &value) : m_name(name) { qputenv(name, value); }
    // The variable is removed, not put back to an earlier value, so the next data row starts
    // without it.
    ~Switch() { qunsetenv(m_name); }

private:
    const char *m_name;
};

// Signal 0 delivers nothing and only checks whether the pid can be signalled. A child that has
// exited but is not yet reaped still counts as present, so callers poll this instead of asking
// once.
bool processGone(qint64 pid)
{
    return ::kill(pid_t(pid), 0) != 0;
}

} // namespace

// Each test declares its OutputLog before its SurveyRun, so the log outlives the run that writes
// to it.
class TestSurveyRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void countedSurvey();
    void stopEndsItCleanly();
    void toolThatIgnoresInterrupt();
    void failures_data();
    void failures();
    void launchFailure();
    void destroyedWhileRunning();
    void faultyTools_data();
    void faultyTools();
};

void TestSurveyRun::countedSurvey()
{
    OutputLog log;
    SurveyRun run(log, std::make_shared<SpectrumControls>());
    // Created before start(), so that no early end can be missed. The wait below runs the event
    // loop, through which the child's output and exit arrive.
    QSignalSpy ended(&run, &SurveyRun::ended);
    QVERIFY(run.start(simulatedSweep(), narrowSurvey(true), QString()));
    QVERIFY(run.isRunning());
    QVERIFY(ended.wait(endTimeoutMs));
    QVERIFY(!run.isRunning());
    QVERIFY2(run.failure().isEmpty(), qPrintable(run.failure()));
    QVERIFY(run.snapshot());
    QVERIFY(run.snapshot()->ended);
    QCOMPARE(run.snapshot()->sweeps, 3);
    // Three sweeps of eight slices: a slice is 5 MHz wide and tuning goes in 20 MHz steps, so 88
    // to 108 MHz gives four and the narrower 430 to 440 MHz also fills a whole step of four.
    QCOMPARE(run.snapshot()->slices, 3 * (4 + 4));
    QCOMPARE(log.lines().first(),
             u"$ "_s + sweepDisplayCommand(narrowSurvey(true), simulatedSweep(), QString()));
    QVERIFY(log.lines().contains(u"Sweeping from 88 MHz to 108 MHz"_s));
    QCOMPARE(log.lines().last(), u"Exited with status 0."_s);
    // What the survey holds stays for saving after the run.
    QVERIFY(run.feed());
    // Looks for a line of the list that begins with 97, a frequency inside the first range. The
    // leading line break keeps digits further along a line from matching.
    QVERIFY(run.feed()->peakList().contains("\n97"));
}

void TestSurveyRun::stopEndsItCleanly()
{
    OutputLog log;
    SurveyRun run(log, std::make_shared<SpectrumControls>());
    QVERIFY(run.start(simulatedSweep(), narrowSurvey(false), QString()));
    // snapshot() is empty until slices have come in, hence the check before sweeps is read. Two
    // sweeps show that the survey goes on past the first, and that the tool is up before it is
    // interrupted.
    QTRY_VERIFY_WITH_TIMEOUT(run.snapshot() && run.snapshot()->sweeps >= 2, endTimeoutMs);
    QSignalSpy ended(&run, &SurveyRun::ended);
    run.stop();
    QVERIFY(ended.wait(endTimeoutMs));
    // The signal's first argument is the ProcessExit. A tool stopped by SIGINT (signal 2 in the
    // log) is expected to exit with status 0, and failure() stays empty.
    QCOMPARE(ended.first().first().value<ProcessExit>().status, 0);
    QVERIFY(run.failure().isEmpty());
    QVERIFY(log.lines().contains(u"Caught signal 2"_s));
    QVERIFY(run.snapshot()->ended);
}

void TestSurveyRun::toolThatIgnoresInterrupt()
{
    const Switch ignore("TIDEWELL_SIM_IGNORE_SIGINT", "1");
    OutputLog log;
    SurveyRun run(log, std::make_shared<SpectrumControls>());
    QVERIFY(run.start(simulatedSweep(), narrowSurvey(false), QString()));
    // Waiting for a snapshot makes sure the tool is already sweeping when stop() sends the
    // interrupt that it is to ignore.
    QTRY_VERIFY_WITH_TIMEOUT(run.snapshot(), endTimeoutMs);
    QSignalSpy ended(&run, &SurveyRun::ended);
    run.stop();
    QVERIFY(ended.wait(endTimeoutMs));
    QVERIFY(log.lines().contains(u"Sweep process did not exit after interrupt; terminating."_s));
    // The sweep tool ends as cleanly on SIGTERM.
    QVERIFY(log.lines().contains(u"Caught signal 15"_s));
    // Having to go on from SIGINT to SIGTERM after a Stop does not turn the survey into a failed
    // one.
    QVERIFY(run.failure().isEmpty());
}

// The first column is the value given to TIDEWELL_SIM_FAIL, the second the exact text expected
// from failure(). The last row derives its hint from a line of tool output instead of a
// FailureCause.
void TestSurveyRun::failures_data()
{
    QTest::addColumn<QByteArray>("failure");
    QTest::addColumn<QString>("hint");

    QTest::newRow("not found") << QByteArray("not-found") << causeHint(FailureCause::NotFound);
    QTest::newRow("busy") << QByteArray("busy") << causeHint(FailureCause::Busy);
    QTest::newRow("access") << QByteArray("access") << causeHint(FailureCause::AccessDenied);
    QTest::newRow("USB") << QByteArray("usb") << causeHint(FailureCause::UsbError);
    QTest::newRow("no data for a second")
        << QByteArray("stall")
        << sweepFailureHint({u"Couldn't transfer any data for one second."_s});
}

void TestSurveyRun::failures()
{
    QFETCH(QByteArray, failure);
    QFETCH(QString, hint);

    const Switch fail("TIDEWELL_SIM_FAIL", failure);
    OutputLog log;
    SurveyRun run(log, std::make_shared<SpectrumControls>());
    QSignalSpy ended(&run, &SurveyRun::ended);
    // Unlimited, so the failure is what ends the run, not a completed count.
    QVERIFY(run.start(simulatedSweep(), narrowSurvey(false), QString()));
    QVERIFY(ended.wait(endTimeoutMs));
    QCOMPARE(run.failure(), hint);
    QCOMPARE(log.lines().last(), u"Survey failed: "_s + hint);
    // An empty hint on both sides would pass the comparisons above; this one rules that out.
    QVERIFY(hint.contains(u"HackRF"_s));
}

void TestSurveyRun::launchFailure()
{
    OutputLog log;
    SurveyRun run(log, std::make_shared<SpectrumControls>());
    QSignalSpy running(&run, &SurveyRun::isRunningChanged);
    // A tool that cannot be started is reported by the return value at once, so no wait is needed
    // before the checks.
    QVERIFY(!run.start(u"/nonexistent/hackrf_sweep"_s, narrowSurvey(true), QString()));
    QVERIFY(!run.isRunning());
    QVERIFY(run.failure().startsWith(u"Failed to launch: "_s));
    QCOMPARE(log.lines().last(), run.failure());
    // The run never counts as running, so observers see no brief change to running and back.
    QCOMPARE(running.count(), 0);
}

// A survey window closed while it sweeps leaves no tool sweeping.
void TestSurveyRun::destroyedWhileRunning()
{
    QTemporaryDir folder;
    const QString pidFile = folder.filePath(u"pid"_s);
    // Has the simulator write its process id to this file, the only way the test learns which
    // process to look for.
    const Switch pid("TIDEWELL_SIM_PID_FILE", QFile::encodeName(pidFile));
    OutputLog log;
    // Held by pointer so that the test can destroy the run in mid-sweep.
    auto run = std::make_unique<SurveyRun>(log, std::make_shared<SpectrumControls>());
    QVERIFY(run->start(simulatedSweep(), narrowSurvey(false), QString()));
    QTRY_VERIFY_WITH_TIMEOUT(run->snapshot(), endTimeoutMs);
    const qint64 tool = TestSupport::readFile(pidFile).trimmed().toLongLong();
    // toLongLong() gives 0 for a missing or unreadable number, and kill() with pid 0 addresses the
    // test's own process group, so the pid must be positive before it is used.
    QVERIFY(tool > 0);
    run.reset();
    QTRY_VERIFY_WITH_TIMEOUT(processGone(tool), endTimeoutMs);
}

// Tools that are not the sweep tool at all, or break mid-stream: each ends with the reason
// in the log and in failure(), never as a survey that went well.
void TestSurveyRun::faultyTools_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("failure");

    // The number after this text is the first four bytes taken as a little-endian length: g, a, r,
    // b are 0x67, 0x61, 0x72, 0x62, which makes 0x62726167 or 1651663207.
    const QString notSweep = u"Not hackrf_sweep binary output: a record of "_s;
    QTest::newRow("exits at once, silent")
        << QByteArray("exit 0\n") << u"The sweep tool ended before it sent any sweep."_s;
    // Octal 034 is 28, a valid length: 16 bytes of edges and three floats. Only two of those bytes
    // follow, so the stream ends after 4 + 2 = 6 bytes.
    QTest::newRow("record cut short")
        << QByteArray("printf '\\034\\000\\000\\000\\001\\002'\n")
        << u"The sweep output ends inside a record, 6 bytes from byte 0."_s;
    // "garb" read as a record's length.
    QTest::newRow("text without end, ignoring SIGINT")
        << QByteArray("trap '' INT\nwhile :; do echo garbage; done\n")
        << notSweep + u"1651663207 bytes at byte 0."_s;
}

void TestSurveyRun::faultyTools()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, failure);

    QTemporaryDir folder;
    const QString tool = TestSupport::writeScript(folder.filePath(u"hackrf_sweep"_s), script);
    QVERIFY(!tool.isEmpty());
    OutputLog log;
    SurveyRun run(log, std::make_shared<SpectrumControls>());
    QSignalSpy ended(&run, &SurveyRun::ended);
    // The looping script neither exits by itself nor reacts to SIGINT, so ended() comes for that
    // row only if the run puts an end to the tool after rejecting its output.
    QVERIFY(run.start(tool, narrowSurvey(false), QString()));
    QVERIFY(ended.wait(endTimeoutMs));
    QCOMPARE(run.failure(), failure);
    QCOMPARE(log.lines().last(), u"Survey failed: "_s + failure);
}

// The tests need an event loop for the child process but no display, so a QCoreApplication is
// enough.
QTEST_GUILESS_MAIN(TestSurveyRun)
#include "tst_surveyrun.moc"
