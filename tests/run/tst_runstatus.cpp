// SPDX-License-Identifier: GPL-3.0-or-later
// Runs against the simulated radio, watched by the run status: its figures against the
// file on disk, the summary line, the disk guard on a small file system, and the
// failures the radio stages in the transfer tool's words.
#include "TestSupport.h"
#include "process/FailureHints.h"
#include "process/OutputLog.h"
#include "process/TransferRunner.h"
#include "run/DiskGuard.h"
#include "run/RunController.h"
#include "run/RunStatus.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <memory>
#include <sys/mount.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;
using TestSupport::writeFile;

// The staged failure test passes FailureCause through a data column; addColumn and QFETCH need the
// type to be known to the meta-type system.
Q_DECLARE_METATYPE(FailureCause)

namespace {

// Milliseconds, and only an upper bound: the waits poll and go on as soon as their condition
// holds, so a generous value costs time only when a test fails.
constexpr int timeout = 30000;
const QString simulator = QString::fromUtf8(TIDEWELL_RADIO_SIM);
// Tests set these in their own process environment, where the launched simulator picks them up.
// The environment outlives a test function, so cleanup() unsets every name listed here; a switch
// used in a test but left out of this list would leak into the tests after it.
const QStringList simulatorSwitches{u"TIDEWELL_SIM_FAIL"_s, u"TIDEWELL_SIM_DISK_FULL_AFTER"_s,
                                    u"TIDEWELL_SIM_DROPPED_FRAMES"_s, u"TIDEWELL_SIM_UNPACED"_s};

} // namespace

// Most tests take the same path: receiving() builds the settings, createController() stores them
// and attaches a spy, startRun() launches the simulator, and waitForSummary() runs the event loop
// until the run has ended. Only then are the status, the log and the file on disk compared. The
// air time and refusal tests call the rule functions directly and launch nothing.
class RunStatusTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void receiveFiguresMatchTheFile();
    void completeRecordingSummary();
    void shortCaptureIsAFailure();
    void stoppedRecordingIsNoFailure();
    void recordingIntoAPipeIsNotGuarded();
    void transmitFiguresAndPasses();
    void airTimeBeforeStart_data();
    void airTimeBeforeStart();
    void stagedFailuresNameTheirCause_data();
    void stagedFailuresNameTheirCause();
    void droppedFramesAreCounted();
    void clippedPlaybackCopyIsLogged_data();
    void clippedPlaybackCopyIsLogged();
    void refusalRules_data();
    void refusalRules();
    void guardRefusesWhatCannotFit();
    void guardCreditsTheCaptureItReplaces();
    void guardStopsBeforeTheDiskFills();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    TransferSettings receiving(const QString &capture, std::optional<qint64> samples) const;
    void createController(const TransferSettings &settings);
    const QStringList &log() const { return m_controller->log().lines(); }
    QByteArray describeLog() const { return log().join(u'\n').toUtf8(); }
    // Index of the first log line that begins with `prefix`, or -1. Tests compare two of these
    // indexes to prove the order in which lines were logged.
    qsizetype lineStarting(const QString &prefix) const;
    // Waits until `count` runs have ended with a summary since the controller was made.
    bool waitForSummary(int count = 1);
    // Mounts a tmpfs of `size` (in mount option form, such as "28m") on `folder`. Returns false
    // where mounting is not permitted, and the callers then skip their test.
    bool mountSmallDisk(const QString &folder, const QByteArray &size);

    // The members are declared in order of dependence: the settings file lies in the directory,
    // the store is built on the preferences, the controller on the store, and the spy watches the
    // controller's status. Destruction in reverse order, as in cleanup(), keeps each one's base
    // alive.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QSettings> m_preferences;
    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<RunController> m_controller;
    std::unique_ptr<QSignalSpy> m_summaries;
    // The folder to unmount in cleanup(); empty while nothing is mounted.
    QString m_mount;
};

void RunStatusTest::initTestCase()
{
    // The expected texts hold English number forms such as "5,000,000" and "29.4 MB". A fixed
    // default locale keeps them from depending on the machine's language.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// Each test function and each data row starts with a directory and preferences of its own, so no
// capture or setting carries over.
void RunStatusTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_preferences = std::make_unique<QSettings>(path(u"preferences.ini"_s), QSettings::IniFormat);
    m_store = std::make_unique<SettingsStore>(*m_preferences, QStringList{simulator});
}

void RunStatusTest::cleanup()
{
    // The order matters from here on: the spy goes before the controller whose status it watches,
    // and the controller before the store it was built on.
    m_summaries.reset();
    m_controller.reset();
    // Work still running in the global pool may use files in the temporary directory, so it has to
    // finish before that is removed. The events it posted to this thread are then delivered here
    // and not in the middle of the next test.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
    for (const QString &name : simulatorSwitches)
        qunsetenv(name.toLatin1().constData());
    // The mount point lies inside the temporary directory, which cannot be removed while the file
    // system is attached, so this comes before m_dir.reset(). MNT_DETACH detaches it at once even
    // if something still holds a file open there.
    if (!m_mount.isEmpty()) {
        ::umount2(QFile::encodeName(m_mount).constData(), MNT_DETACH);
        m_mount.clear();
    }
    m_store.reset();
    m_preferences.reset();
    m_dir.reset();
}

// Settings for a recording at 2 MHz. A C8 sample takes two bytes, so the rate is 4 MB/s, and
// 3,000,000 samples make 6 MB in 1.5 s. Without `samples` the limit is off and the stored count
// stays as it was. The transmit tests start from this too and change the mode.
TransferSettings RunStatusTest::receiving(const QString &capture,
                                          std::optional<qint64> samples) const
{
    TransferSettings settings = m_store->settings();
    settings.executablePath = simulator;
    settings.mode = TransferMode::Receive;
    settings.filePath = capture;
    settings.frequencyMHz = 433.92;
    settings.sampleRateMHz = 2.0;
    settings.limitSamples = samples.has_value();
    settings.sampleCount = samples.value_or(settings.sampleCount);
    return settings;
}

// Stores the settings before building the controller on that store. Call it after setting up the
// files and before startRun(); the new spy counts summaries from zero.
void RunStatusTest::createController(const TransferSettings &settings)
{
    m_store->setSettings(settings);
    m_controller = std::make_unique<RunController>(*m_store);
    m_summaries = std::make_unique<QSignalSpy>(&m_controller->status(), &RunStatus::summaryChanged);
}

qsizetype RunStatusTest::lineStarting(const QString &prefix) const
{
    for (qsizetype index = 0; index < log().size(); ++index)
        if (log()[index].startsWith(prefix))
            return index;
    return -1;
}

bool RunStatusTest::waitForSummary(int count)
{
    // The wait ends at the first moment the count is reached; the second check then rejects a run
    // that reported more summaries than expected.
    return QTest::qWaitFor([&] { return m_summaries->count() >= count; }, timeout) &&
           m_summaries->count() == count;
}

bool RunStatusTest::mountSmallDisk(const QString &folder, const QByteArray &size)
{
    if (!QDir().mkpath(folder))
        return false;
    // The size option caps the file system. "28m" means 28 MiB, 29,360,128 bytes, which the
    // messages show as 29.4 MB.
    const QByteArray options = "size=" + size;
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) !=
        0)
        return false;
    // Set only after the mount succeeded, so cleanup() never unmounts a plain folder.
    m_mount = folder;
    return true;
}

// While the simulator records in real time, each look agrees with the file: its size
// then (the file only grows), the progress towards the limit, and a rate near the 4 MB/s
// of 2 MHz; at the exit the figures hold the file's final size.
void RunStatusTest::receiveFiguresMatchTheFile()
{
    const QString capture = path(u"rec.c8"_s);
    createController(receiving(capture, 3'000'000));
    RunStatus &status = m_controller->status();
    QSignalSpy active(&status, &RunStatus::activeChanged);
    m_controller->startRun();
    QTRY_VERIFY_WITH_TIMEOUT(status.isActive(), timeout);

    qint64 previous = 0;
    // The recording lasts 1.5 s. After the first second there is enough behind it for a meaningful
    // rate and still something left to look at.
    QTRY_VERIFY_WITH_TIMEOUT(status.figures().elapsedSeconds > 1.0, timeout);
    for (int look = 0; look < 3 && status.isActive(); ++look) {
        // The file grows while the figures are taken, so no exact size can be expected. Measuring
        // before and after refresh() gives the two bounds the figure must lie between.
        const qint64 before = QFileInfo(capture).size();
        status.refresh();
        const RunFigures figures = status.figures();
        const qint64 after = QFileInfo(capture).size();
        // The run may have ended during the look; the checks below apply only to a run in
        // progress, and the final figures are checked after the loop.
        if (!status.isActive())
            break;
        QVERIFY2(figures.bytesWritten >= before && figures.bytesWritten <= after,
                 qPrintable(
                     u"%1 not within %2 … %3"_s.arg(figures.bytesWritten).arg(before).arg(after)));
        QVERIFY(figures.bytesWritten >= previous);
        previous = figures.bytesWritten;
        QVERIFY(figures.progress);
        // The limit of 3,000,000 samples is 6,000,000 bytes, so 4,500,000 bytes written would give
        // 0.75.
        QCOMPARE(*figures.progress, double(figures.bytesWritten) / 6e6);
        QVERIFY(figures.bytesPerSecond);
        // Wide bounds around 4 MB/s, to allow for uneven scheduling on a busy machine.
        QVERIFY2(*figures.bytesPerSecond > 1.5e6 && *figures.bytesPerSecond < 8e6,
                 qPrintable(QString::number(*figures.bytesPerSecond)));
        QVERIFY(figures.freeBytes && figures.secondsLeft);
        // The time to the limit is an upper bound: with 4 MB written at 4 MB/s, at most 0.5 s is
        // left. A smaller figure passes too, and 1e-9 absorbs rounding.
        QVERIFY(*figures.secondsLeft <=
                double(6'000'000 - figures.bytesWritten) / *figures.bytesPerSecond + 1e-9);
        // The next look once the tool has written more.
        QTRY_VERIFY_WITH_TIMEOUT(!status.isActive() || QFileInfo(capture).size() > after, timeout);
    }
    QVERIFY(waitForSummary());
    QCOMPARE(status.figures().bytesWritten, 6'000'000);
    QCOMPARE(status.figures().progress, std::optional(1.0));
}

void RunStatusTest::completeRecordingSummary()
{
    const QString capture = path(u"rec.c8"_s);
    // The switches must be set before startRun(), since a process gets its environment when it is
    // launched.
    qputenv("TIDEWELL_SIM_UNPACED", "1");
    createController(receiving(capture, 2'000'000));
    m_controller->startRun();
    QVERIFY(waitForSummary());

    // 2,000,000 samples at 2 MHz last 1.0 s and take 4.0 MB.
    const QString summary = u"Recorded 1.0 s, 4.0 MB to "_s + capture + u'.';
    QCOMPARE(m_controller->status().lastSummary(),
             std::optional(RunSummary{summary, false, false, TransferMode::Receive, capture}));
    const qsizetype exit = lineStarting(u"Exited with status 0."_s);
    // The summary must come after the exit line, and the next check makes sure it was logged
    // exactly once.
    QVERIFY2(exit > 0 && lineStarting(summary) > exit, describeLog().constData());
    QCOMPARE(log().count(summary), 1);
    QVERIFY(!m_controller->status().isActive());
}

// The real tool exits 0 when its writes come up short on a full disk; the capture is
// then shorter than asked, and that is a failure, not a success.
void RunStatusTest::shortCaptureIsAFailure()
{
    const QString capture = path(u"rec.c8"_s);
    qputenv("TIDEWELL_SIM_UNPACED", "1");
    qputenv("TIDEWELL_SIM_DISK_FULL_AFTER", "1000000");
    createController(receiving(capture, 2'000'000));
    m_controller->startRun();
    QVERIFY(waitForSummary());

    QVERIFY(lineStarting(u"Exited with status 0."_s) > 0);
    // The simulated disk took 1,000,000 bytes, which is 500,000 samples or 0.25 s; the summary
    // below rounds that to 0.3 s.
    QCOMPARE(QFileInfo(capture).size(), 1'000'000);
    const std::optional<RunSummary> summary = m_controller->status().lastSummary();
    QVERIFY(summary && summary->failed);
    QVERIFY2(
        summary->text.startsWith(u"Recording failed after "_s) &&
            summary->text.contains(capture + u" holds 0.3 s, 1.0 MB of the 1.0 s asked for."_s),
        qPrintable(summary->text));
    QVERIFY(log().contains(summary->text));
}

void RunStatusTest::stoppedRecordingIsNoFailure()
{
    const QString capture = path(u"rec.c8"_s);
    // 20,000,000 samples would take 10 s and 40 MB. The run stays paced, so the stop below arrives
    // long before the limit.
    createController(receiving(capture, 20'000'000));
    m_controller->startRun();
    // Bytes in the file prove that the recording is under way; a stop before that would test an
    // interrupted launch instead.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(capture).size() > 0, timeout);
    m_controller->stopRun();
    QVERIFY(waitForSummary());

    const std::optional<RunSummary> summary = m_controller->status().lastSummary();
    QVERIFY(summary && !summary->failed);
    QVERIFY2(summary->text.startsWith(u"Recorded "_s) &&
                 summary->text.contains(capture + u", stopped before the 10.0 s asked for."_s),
             qPrintable(summary->text));
    // Less than the full 40 MB shows that the stop really cut the recording short.
    QVERIFY(QFileInfo(capture).size() < 40'000'000);
}

// A pipe takes the samples without a file to measure or a disk to fill: the recording is
// neither refused nor stopped for want of space, and its summary claims no size.
void RunStatusTest::recordingIntoAPipeIsNotGuarded()
{
    const QString fifo = path(u"samples.fifo"_s);
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    // A reader that takes 4 MB and goes: the tool's next write then fails.
    QProcess reader;
    // The shell receives the path as $0, so it needs no quoting inside the script. With exec, head
    // takes the shell's place, and the pipe's only reader is gone once head has its 4,000,000
    // bytes.
    reader.start(u"/bin/sh"_s, {u"-c"_s, u"exec head -c 4000000 \"$0\" > /dev/null"_s, fifo});
    QVERIFY(reader.waitForStarted());
    qputenv("TIDEWELL_SIM_UNPACED", "1");
    // Far more than any disk here holds.
    createController(receiving(fifo, 500'000'000'000'000));
    m_controller->startRun();
    QTRY_VERIFY_WITH_TIMEOUT(m_controller->runner().isRunning(), timeout);
    m_controller->status().refresh();
    // No value, as opposed to zero: the free space of a pipe is unknown, and an unknown figure
    // must not trigger the guard.
    QCOMPARE(m_controller->status().figures().freeBytes, std::nullopt);
    QVERIFY2(waitForSummary(), describeLog().constData());
    const std::optional<RunSummary> summary = m_controller->status().lastSummary();
    QVERIFY(summary);
    // The reader went away, so the tool failed, in its own words.
    QVERIFY2(summary->failed && summary->text.startsWith(u"Recording failed after "_s) &&
                 summary->text.contains(u"The tool said: The reader closed the output"_s),
             qPrintable(summary->text));
}

// A 0.5 s file played three times over at 2 MHz: the position runs within the file, the
// pass counts up, and the summary counts the passes begun.
void RunStatusTest::transmitFiguresAndPasses()
{
    const QString source = path(u"play.c8"_s);
    // 2,000,000 bytes of C8 are 1,000,000 samples, 0.5 s at 2 MHz. The limit of 3,000,000 samples
    // below therefore covers three passes, 1.5 s in all.
    QVERIFY(writeFile(source, QByteArray(2'000'000, '\x10')));
    TransferSettings settings = receiving(source, 3'000'000);
    settings.mode = TransferMode::Transmit;
    settings.repeatTransmit = true;
    createController(settings);
    RunStatus &status = m_controller->status();
    m_controller->startRun();
    // Waiting for the second pass proves that the counter moves while the run goes on, not only at
    // its end.
    QTRY_VERIFY_WITH_TIMEOUT(status.figures().pass >= 2, timeout);
    const RunFigures figures = status.figures();
    QCOMPARE(figures.mode, TransferMode::Transmit);
    QCOMPARE(figures.airTimeSeconds, std::optional(0.5));
    QVERIFY(figures.repeating);
    // The position starts again with each pass, so it stays below the file's 0.5 s although more
    // than that has been played.
    QVERIFY(figures.positionSeconds >= 0 && figures.positionSeconds < 0.5);
    // Progress counts towards the whole limit: in the second of three passes at least a third is
    // done, and 0.3 leaves a little slack.
    QVERIFY(figures.progress && *figures.progress > 0.3 && *figures.progress <= 1.0);

    QVERIFY(waitForSummary());
    const std::optional<RunSummary> summary = status.lastSummary();
    QVERIFY(summary && !summary->failed);
    QVERIFY2(summary->text.startsWith(u"Transmitted "_s) &&
                 summary->text.endsWith(u" from "_s + source + u" (3 passes)."_s),
             qPrintable(summary->text));
}

void RunStatusTest::airTimeBeforeStart_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("rateMHz");
    QTest::addColumn<std::optional<qint64>>("limit");
    QTest::addColumn<bool>("repeat");
    QTest::addColumn<std::optional<double>>("seconds");
    // A file of 4,000,000 bytes throughout.
    QTest::newRow("C8 at 2 MHz") << u"a.c8"_s << 2.0 << std::optional<qint64>() << false
                                 << std::optional(1.0);
    // A C16 sample takes four bytes, so 4,000,000 bytes are 1,000,000 samples, 0.5 s at 2 MHz.
    QTest::newRow("C16 holds half the samples")
        << u"a.c16"_s << 2.0 << std::optional<qint64>() << false << std::optional(0.5);
    // 2,000,000 samples at 0.5 MHz last 4.0 s, however fast the radio itself is run.
    QTest::newRow("upsampled: the file's own rate counts")
        << u"a.c8"_s << 0.5 << std::optional<qint64>() << false << std::optional(4.0);
    // 500,000 samples at 2 MHz take 0.25 s, less than the file's 1.0 s, so the limit decides.
    QTest::newRow("a shorter sample limit")
        << u"a.c8"_s << 2.0 << std::optional<qint64>(500'000) << false << std::optional(0.25);
    // The limit counts samples as they are played, at 2 MHz here: 1,000,000 of them last 0.5 s.
    // Divided by the file's own 0.5 MHz, the result would wrongly be 2.0 s.
    QTest::newRow("the limit at the played rate")
        << u"a.c8"_s << 0.5 << std::optional<qint64>(1'000'000) << false << std::optional(0.5);
    // When repeating, the figure is the length of one pass, so the limit of 0.25 s does not
    // shorten it.
    QTest::newRow("a repeat plays whole passes")
        << u"a.c8"_s << 2.0 << std::optional<qint64>(500'000) << true << std::optional(1.0);
    // A file that cannot be measured gives no value, not a time of zero.
    QTest::newRow("no such file") << u"missing.c8"_s << 2.0 << std::optional<qint64>() << false
                                  << std::optional<double>();
}

// Calls the function with settings alone; no controller is made and nothing is launched.
void RunStatusTest::airTimeBeforeStart()
{
    QFETCH(QString, name);
    QFETCH(double, rateMHz);
    QFETCH(std::optional<qint64>, limit);
    QFETCH(bool, repeat);
    QFETCH(std::optional<double>, seconds);
    QVERIFY(writeFile(path(u"a.c8"_s), QByteArray(4'000'000, '\0')));
    QVERIFY(writeFile(path(u"a.c16"_s), QByteArray(4'000'000, '\0')));
    TransferSettings settings;
    settings.mode = TransferMode::Transmit;
    settings.filePath = path(name);
    settings.sampleRateMHz = rateMHz;
    settings.limitSamples = limit.has_value();
    settings.sampleCount = limit.value_or(0);
    settings.repeatTransmit = repeat;
    QCOMPARE(transmitAirTimeSeconds(settings), seconds);
}

// `way` is the value given to TIDEWELL_SIM_FAIL, and `cause` is what the run status must conclude
// from the simulator's output and exit.
void RunStatusTest::stagedFailuresNameTheirCause_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<FailureCause>("cause");
    QTest::newRow("not found") << u"not-found"_s << FailureCause::NotFound;
    QTest::newRow("busy") << u"busy"_s << FailureCause::Busy;
    QTest::newRow("access denied") << u"access"_s << FailureCause::AccessDenied;
    QTest::newRow("USB error") << u"usb"_s << FailureCause::UsbError;
    QTest::newRow("stall") << u"stall"_s << FailureCause::Stall;
    QTest::newRow("write failure") << u"write"_s << FailureCause::WriteFailure;
}

// The summary follows the exit line, names the cause (not the usage text printed after
// it), and shows in the status for the transfer note too.
void RunStatusTest::stagedFailuresNameTheirCause()
{
    QFETCH(QString, way);
    QFETCH(FailureCause, cause);
    qputenv("TIDEWELL_SIM_FAIL", way.toLatin1());
    createController(receiving(path(u"rec.c8"_s), 2'000'000));
    m_controller->startRun();
    QVERIFY(waitForSummary());

    const std::optional<RunSummary> summary = m_controller->status().lastSummary();
    QVERIFY(summary && summary->failed);
    // The expected ending comes from causeHint() itself, so the test checks that the right cause
    // was recognized and stays valid when a hint is reworded.
    QVERIFY2(summary->text.endsWith(causeHint(cause)), qPrintable(summary->text));
    const qsizetype exit = lineStarting(u"Exited with status 1."_s);
    QVERIFY2(exit > 0 && log().indexOf(summary->text) > exit, describeLog().constData());
}

void RunStatusTest::droppedFramesAreCounted()
{
    qputenv("TIDEWELL_SIM_UNPACED", "1");
    qputenv("TIDEWELL_SIM_DROPPED_FRAMES", "7");
    createController(receiving(path(u"rec.c8"_s), 1'000'000));
    m_controller->startRun();
    QVERIFY(waitForSummary());
    QCOMPARE(m_controller->status().figures().dropped, 7);
    const std::optional<RunSummary> summary = m_controller->status().lastSummary();
    // The message has to cope with an empty optional, because a missing summary is one of the ways
    // this check can fail.
    QVERIFY2(summary &&
                 summary->text.endsWith(u" The tool reported 7 dropped frames or overruns."_s),
             summary ? qPrintable(summary->text) : "no summary");
}

void RunStatusTest::clippedPlaybackCopyIsLogged_data()
{
    QTest::addColumn<qint16>("loudest");
    QTest::addColumn<QString>("warning");
    // Every fourth value is the loudest; from 32640 on it rounds past 127.
    QTest::newRow("a quarter clipped")
        << qint16(32700)
        << u"Warning: 25.00% of the values were clipped to the 8-bit range, so the transmitted signal is distorted."_s;
    // 32639 / 256 is just under 127.5 and rounds to 127, the last value that still fits. The empty
    // string tells the test to expect no warning line.
    QTest::newRow("nothing clipped") << qint16(32639) << QString();
}

void RunStatusTest::clippedPlaybackCopyIsLogged()
{
    QFETCH(qint16, loudest);
    QFETCH(QString, warning);
    QByteArray bytes;
    // One value in four is the loudest, 100,000 of 400,000, hence exactly 25.00%. The others stay
    // below 1000 and cannot clip.
    for (int index = 0; index < 400'000; ++index) {
        const qint16 value = index % 4 == 0 ? loudest : qint16(index % 1000);
        // C16 values are stored low byte first, so the bytes are written one by one in that order.
        bytes.append(char(quint16(value) & 0xff)).append(char(quint16(value) >> 8));
    }
    const QString source = path(u"loud.c16"_s);
    QVERIFY(writeFile(source, bytes));
    TransferSettings settings = receiving(source, std::nullopt);
    settings.mode = TransferMode::Transmit;
    qputenv("TIDEWELL_SIM_UNPACED", "1");
    createController(settings);
    m_controller->startRun();
    QVERIFY(waitForSummary());
    // The line beginning with "$ " shows the launched command. The copy is made before the launch,
    // so its warning has to stand above that line.
    const qsizetype launch = lineStarting(u"$ "_s);
    QVERIFY2(launch > 0, describeLog().constData());
    if (warning.isEmpty())
        QCOMPARE(lineStarting(u"Warning: "_s), -1);
    else
        QVERIFY2(log().indexOf(warning) >= 0 && log().indexOf(warning) < launch,
                 describeLog().constData());
}

void RunStatusTest::refusalRules_data()
{
    QTest::addColumn<double>("rateMHz");
    QTest::addColumn<std::optional<qint64>>("limit");
    QTest::addColumn<std::optional<qint64>>("available");
    QTest::addColumn<bool>("refused");
    // At 2 MHz the reserve is 20 MB; at 1 MHz it is the 16 MiB floor (16,777,216 bytes).
    QTest::newRow("limit and reserve fit exactly")
        << 2.0 << std::optional<qint64>(5'000'000) << std::optional<qint64>(30'000'000) << false;
    // 5,000,000 samples take 10,000,000 bytes; with the reserve of 20,000,000 exactly 30,000,000
    // are needed. An exact fit is accepted, one byte less is refused.
    QTest::newRow("one byte short")
        << 2.0 << std::optional<qint64>(5'000'000) << std::optional<qint64>(29'999'999) << true;
    // Five seconds at 1 MHz would be only 10 MB, so the floor applies. The limit of zero samples
    // leaves the reserve as the only thing needed.
    QTest::newRow("the floor at a low rate")
        << 1.0 << std::optional<qint64>(0) << std::optional<qint64>(16'777'216) << false;
    QTest::newRow("below the floor")
        << 1.0 << std::optional<qint64>(0) << std::optional<qint64>(16'777'215) << true;
    QTest::newRow("no limit, room beyond the reserve")
        << 2.0 << std::optional<qint64>() << std::optional<qint64>(20'000'001) << false;
    // Without a limit the free space must exceed the reserve: at exactly the reserve there would
    // be no room for a single byte of recording.
    QTest::newRow("no limit, only the reserve")
        << 2.0 << std::optional<qint64>() << std::optional<qint64>(20'000'000) << true;
    QTest::newRow("free space unknown (a device, a pipe)")
        << 2.0 << std::optional<qint64>(1'000'000'000) << std::optional<qint64>() << false;
}

// Tests the rule with made-up free space, so the exact byte boundaries need no real disk and no
// root rights.
void RunStatusTest::refusalRules()
{
    QFETCH(double, rateMHz);
    QFETCH(std::optional<qint64>, limit);
    QFETCH(std::optional<qint64>, available);
    QFETCH(bool, refused);
    TransferSettings settings = receiving(path(u"rec.c8"_s), limit);
    settings.sampleRateMHz = rateMHz;
    QCOMPARE(checkRecordingSpace(settings, available).ok(), !refused);
    // Ties the last row to real life: for a device, spaceForCapture() gives the empty value that
    // the rule lets pass.
    QCOMPARE(spaceForCapture(u"/dev/null"_s), std::nullopt);
}

// 28 MiB at 2 MHz: the reserve is five seconds of samples (20 MB), so 3,000,000 samples
// (6 MB) fit and 5,000,000 (10 MB) do not.
void RunStatusTest::guardRefusesWhatCannotFit()
{
    const QString disk = path(u"small"_s);
    if (!mountSmallDisk(disk, "28m"))
        QSKIP("mounting a small tmpfs needs root (or CAP_SYS_ADMIN); CI runs as root");
    QCOMPARE(reserveBytes(2e6), 20'000'000);
    const QString capture = disk + u"/rec.c8"_s;
    createController(receiving(capture, 5'000'000));
    m_controller->startRun();
    // The check does not finish inside startRun(), so the refusal can be read only once the
    // controller has left its starting state.
    QTRY_VERIFY_WITH_TIMEOUT(!m_controller->isStarting(), timeout);

    // The refusal is the only line: no command was logged, and as checked below nothing runs and
    // no capture file was created.
    QCOMPARE(log().size(), 1);
    QVERIFY2(
        log().first().startsWith(
            u"Not enough free space to record: 5,000,000 samples need 10.0 MB plus a reserve of 20.0 MB, and "_s +
            disk + u" has 29.4 MB free."_s),
        describeLog().constData());
    QVERIFY(!m_controller->runner().isRunning());
    QVERIFY(!QFileInfo::exists(capture));

    // The same controller is used again, which shows that a refusal leaves it ready and that each
    // start reads the store anew. 6 MB plus the 20 MB reserve fit into 29.4 MB.
    m_store->update([](TransferSettings &s) { s.sampleCount = 3'000'000; });
    qputenv("TIDEWELL_SIM_UNPACED", "1");
    m_controller->startRun();
    QVERIFY(waitForSummary(1));
    QCOMPARE(QFileInfo(capture).size(), 6'000'000);
    QVERIFY(!m_controller->status().lastSummary()->failed);
}

// The capture a recording replaces counts as free: 8 MB of an earlier capture on the
// 28 MiB disk leave 21.4 MB free, too little for 6 MB and the 20 MB reserve, but the
// recording takes the earlier capture's place.
void RunStatusTest::guardCreditsTheCaptureItReplaces()
{
    const QString disk = path(u"small"_s);
    if (!mountSmallDisk(disk, "28m"))
        QSKIP("mounting a small tmpfs needs root (or CAP_SYS_ADMIN); CI runs as root");
    const QString capture = disk + u"/rec.c8"_s;
    QVERIFY(writeFile(capture, QByteArray(8'000'000, '\1')));
    // What the file takes on the disk, in whole pages.
    QCOMPARE_GE(spaceForCapture(capture).value_or(0), freeBytes(disk).value_or(0) + 8'000'000);
    qputenv("TIDEWELL_SIM_UNPACED", "1");
    createController(receiving(capture, 3'000'000));
    m_controller->startRun();
    QVERIFY(waitForSummary());
    // With the 8 MB credited, about 29.4 MB count as available against the 26 MB needed, so no
    // refusal may appear in the log.
    QCOMPARE(lineStarting(u"Not enough free space"_s), -1);
    QCOMPARE(QFileInfo(capture).size(), 6'000'000);
    QVERIFY(!m_controller->status().lastSummary()->failed);
}

// Recording without a limit into a small disk: the guard stops the run with the normal
// stop sequence while the reserve is still free, keeps the capture and its settings
// file, and the summary says why it stopped, not that it failed.
void RunStatusTest::guardStopsBeforeTheDiskFills()
{
    const QString disk = path(u"small"_s);
    // 26 MiB are 27,262,976 bytes. Less the 20 MB reserve, about 7.3 MB can be recorded, which
    // takes some 1.8 s at 4 MB/s; the run is left paced so that the guard gets to look in between.
    if (!mountSmallDisk(disk, "26m"))
        QSKIP("mounting a small tmpfs needs root (or CAP_SYS_ADMIN); CI runs as root");
    const QString capture = disk + u"/rec.c8"_s;
    createController(receiving(capture, std::nullopt));
    m_controller->startRun();
    QVERIFY(waitForSummary());

    const qsizetype stopping = lineStarting(u"Stopping the recording: "_s + disk + u" has "_s);
    QVERIFY2(
        stopping > 0 &&
            log()[stopping].endsWith(
                u"less than the reserve of 20.0 MB. The capture and its settings file are kept."_s),
        describeLog().constData());
    // The guard's reason must be logged before the tool's end, so that the log reads as cause and
    // effect.
    QVERIFY2(lineStarting(u"Interrupted after "_s) > stopping, describeLog().constData());
    const std::optional<RunSummary> summary = m_controller->status().lastSummary();
    QVERIFY(summary && !summary->failed);
    QVERIFY2(summary->text.endsWith(u", stopped because the disk is nearly full."_s),
             qPrintable(summary->text));
    // The settings file has the capture's base name with the ending .TXT and must not be empty, or
    // the kept capture would lack its frequency and rate.
    QVERIFY(QFileInfo(disk + u"/rec.TXT"_s).size() > 0);
    const qint64 recorded = QFileInfo(capture).size();
    // More than 4 MB means that the recording ran for about a second, so the guard did not stop it
    // right at the start.
    QVERIFY(recorded > 4'000'000);
    const std::optional<qint64> left = freeBytes(disk);
    // Stopped with most of the reserve still free (a loaded machine may look late).
    QVERIFY(left && *left > 10'000'000);
}

// Makes a main function with a QCoreApplication: the event loop, processes and signals work, and
// no display is needed.
QTEST_GUILESS_MAIN(RunStatusTest)
#include "tst_runstatus.moc"
