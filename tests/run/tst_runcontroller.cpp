// SPDX-License-Identifier: GPL-3.0-or-later
// Whole runs against the simulated radio: receive, transmit with and without a playback
// copy, the C16 copy, the failures on the way, and the reactions to settings changes.
#include "TestSupport.h"
#include "conversion/ConversionStep.h"
#include "files/TemporaryFolder.h"
#include "metadata/SigMF.h"
#include "monitor/SignalMonitor.h"
#include "process/OutputLog.h"
#include "process/TransferRunner.h"
#include "run/C16Copy.h"
#include "run/FileNotes.h"
#include "run/RunController.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <csignal>
#include <memory>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace TestSupport;

namespace {

// Milliseconds allowed for each wait on the event loop. The waits return as soon as their
// condition holds, so a passing test takes a fraction of this and a hanging one fails after 30 s.
constexpr int timeout = 30000;
// Path of the simulated radio, handed in by the build as a string macro. receiving() puts it into
// the settings as the executable, so a run starts this program as its transfer tool.
const QString simulator = QString::fromUtf8(TIDEWELL_RADIO_SIM);

// Interleaved I/Q, little-endian 16-bit.
QByteArray sixteenBitSamples(int samples, qint16 amplitude)
{
    QByteArray bytes;
    for (int index = 0; index < samples; ++index) {
        for (qint16 value : {qint16(index % 2 ? amplitude : -amplitude), qint16(amplitude / 2)}) {
            // Low byte first. The cast to an unsigned type keeps the shift below free of sign
            // extension: -20000 is 0xB1E0 and is stored as E0 B1.
            bytes.append(char(quint16(value) & 0xff));
            bytes.append(char(quint16(value) >> 8));
        }
    }
    return bytes;
}

QByteArray eightBitSamples(int samples)
{
    // Two bytes per sample. The step of 37 is odd, so 256 consecutive bytes run through every
    // 8-bit value once before the pattern repeats: -128, -91, -54 and so on. A mix-up of order,
    // sign or offset in a conversion therefore shows.
    QByteArray bytes;
    for (int index = 0; index < 2 * samples; ++index)
        bytes.append(char(qint8((index * 37) % 256 - 128)));
    return bytes;
}

// Every 8-bit value v as the 16-bit little-endian v * 256.
QByteArray timesTwoHundredFiftySix(const QByteArray &capture)
{
    // A zero low byte followed by the value as high byte is the multiplication: -3 is FD, and 00
    // FD read as little-endian is 0xFD00, which is -768. The result is twice as long as the
    // capture.
    QByteArray copy;
    copy.reserve(capture.size() * 2);
    for (char value : capture) {
        copy.append('\0');
        copy.append(value);
    }
    return copy;
}

// Children of this test whose argument list contains `argument` right after `option`.
QList<pid_t> childProcesses(const QByteArray &option, const QByteArray &argument)
{
    // Walks /proc, which ties these tests to Linux. Looking at the real process table lets a test
    // check what is running without relying on the controller's own account of it. A process is
    // listed once per matching pair of arguments.
    QList<pid_t> found;
    const QStringList processes = QDir(u"/proc"_s).entryList(QDir::Dirs);
    for (const QString &name : processes) {
        // Entries such as "self" or "sys" do not convert to a number and are passed over.
        bool numeric = false;
        const pid_t pid = pid_t(name.toInt(&numeric));
        if (!numeric)
            continue;
        const QByteArray stat = readFile(u"/proc/"_s + name + u"/stat"_s);
        // The second field of stat is the program name in parentheses, which may itself hold
        // spaces or parentheses. Cutting two characters past the last ')' leaves the state as
        // field 0 and the parent's id as field 1: "12 (a b) S 77 …" becomes "S 77 …".
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        // An empty stat text splits into a single field, so a process that vanished since the
        // folder was listed is skipped by the size check. State Z is a child that has exited and
        // waits to be reaped, which counts as gone here.
        if (fields.size() < 2 || fields[1].toInt() != ::getpid() || fields[0] == "Z")
            continue;
        // The kernel separates the arguments with NUL bytes, so an argument that contains spaces
        // still compares as one piece.
        const QList<QByteArray> arguments =
            readFile(u"/proc/"_s + name + u"/cmdline"_s).split('\0');
        // Stops one short of the end, because each step also looks at the argument that follows.
        for (qsizetype index = 0; index + 1 < arguments.size(); ++index)
            if (arguments[index] == option && arguments[index + 1] == argument)
                found << pid;
    }
    return found;
}

// SigMF metadata as other recorders write it: a conforming recording at 915 MHz.
QByteArray otherToolMeta(const QString &datatype, double rateHz, double laterFrequencyHz = 915e6)
{
    // A rate of 0 can be passed to get metadata that parses as JSON but has to be rejected for its
    // content.
    const QJsonObject global{{u"core:datatype"_s, datatype},
                             {u"core:sample_rate"_s, rateHz},
                             {u"core:version"_s, u"1.2.0"_s}};
    // The second segment repeats 915 MHz unless a caller gives another frequency.
    // unplayableSigMFRecordingIsRefused() passes 916 MHz to get the note about a change of
    // frequency.
    const QJsonArray captures{
        QJsonObject{{u"core:sample_start"_s, 0}, {u"core:frequency"_s, 915e6}},
        QJsonObject{{u"core:sample_start"_s, 500}, {u"core:frequency"_s, laterFrequencyHz}}};
    return QJsonDocument(QJsonObject{{u"global"_s, global},
                                     {u"captures"_s, captures},
                                     {u"annotations"_s, QJsonArray{}}})
        .toJson();
}

QByteArray floatSamples(int samples, float amplitude)
{
    // Two floats of four bytes per sample, so 1000 samples give 8000 bytes, and the peak is
    // `amplitude` as a fraction of full scale.
    QByteArray bytes;
    for (int index = 0; index < 2 * samples; ++index) {
        const float value = index % 3 ? amplitude : -amplitude;
        // Copies the float as the host stores it, which is the cf32_le layout on a little-endian
        // machine.
        bytes.append(reinterpret_cast<const char *>(&value), sizeof value);
    }
    return bytes;
}

// Running, not merely waiting to be reaped.
bool isAlive(pid_t pid)
{
    // An empty text means the process has no /proc entry any more. The state letter is taken after
    // the last ')' for the same reason as in childProcesses().
    const QByteArray stat = readFile(u"/proc/"_s + QString::number(pid) + u"/stat"_s);
    return !stat.isEmpty() && stat.mid(stat.lastIndexOf(')') + 2, 1) != "Z";
}

} // namespace

// Drives a RunController through whole runs and judges it from outside: by its log lines, its
// signals, the files left on disk and the processes in /proc. Qt Test calls init() and cleanup()
// around each test and each data row, so a row gets its own folder, preferences and store. A test
// then writes its input files, calls createController() with settings from receiving() or
// transmitting(), starts a run and lets the event loop turn until an expected line appears. A slot
// ending in _data supplies the rows for the slot of the same name.
class RunControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void receiveRunLogsInOrderAndWritesCopy();
    void stoppedRecordingStillGetsCopy();
    void copyProgressRisesThenClears();
    void transmitWithPlaybackCopy_data();
    void transmitWithPlaybackCopy();
    void transmitWithoutPlaybackCopy();
    void failedPreparationStartsNothing_data();
    void failedPreparationStartsNothing();
    void plantedLinkIsNotFollowed();
    void launchFailureCleansUpAtOnce_data();
    void launchFailureCleansUpAtOnce();
    void startWaitsForMonitorExit();
    void monitoringResumesAfterRun_data();
    void monitoringResumesAfterRun();
    void secondStartWhileWaitingIsIgnored();
    void badCaptureLocation_data();
    void badCaptureLocation();
    void quittingDuringCaptureKeepsItsSettings();
    void copyToFullDiskLeavesNoStaleCopy();
    void recordingWithoutCopyRemovesTheEarlierCopy();
    void preparationOnFullDiskLeavesNothing();
    void destroyedDuringRun();
    void destroyedDuringConversion_data();
    void destroyedDuringConversion();
    void stopCancelsConversion_data();
    void stopCancelsConversion();
    void transmitSourceMustBeRegularFile();

    void modeToTransmitStopsMonitorAndLoadsSettings();
    void fileChangeLoadsOnlyInTransmit();
    void noReactionOnCreation();
    void gainChangeRestartsMonitor();
    void lateProgressIsDropped();
    void copyNotMade_data();
    void copyNotMade();

    void receiveRunWritesSigMFMetadata();
    void sigmfFailureKeepsTheRecording();
    void transmitSigMFRecording_data();
    void transmitSigMFRecording();
    void unplayableSigMFRecordingIsRefused();
    void badSigMFMetadataChangesNothing();
    void transmitOtherToolsFile_data();
    void transmitOtherToolsFile();
    void failedRecordingKeepsTheEarlierCapture_data();
    void failedRecordingKeepsTheEarlierCapture();
    void toolThatNeverWritesANewCaptureFails_data();
    void toolThatNeverWritesANewCaptureFails();
    void unwrittenSettingsLeaveNoStaleOnes_data();
    void unwrittenSettingsLeaveNoStaleOnes();
    void metadataTextCannotForgeLogLines();
    void unconfirmedAntennaPowerStartsNothing();

private:
    // Everything a test writes is addressed through here or data(), below the temporary folder
    // that init() makes.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    QString data(const QString &name) const { return path(u"data/"_s + name); }
    // This user's temporary folder, and this process's subfolder in it.
    QString temporaryRoot() const { return path(u"tmp/Tidewell-%1"_s.arg(::geteuid())); }
    // Works out on its own the folder the controller is expected to use: for user 1000 and process
    // 4321 it is tmp/Tidewell-1000/4321. A change to the naming in the program has to be made here
    // as well.
    QString playbackFolder() const
    {
        return temporaryRoot() + u'/' + QString::number(QCoreApplication::applicationPid());
    }
    // What the runs left there, without the folder's own marks.
    QStringList playbackFiles() const
    {
        // The System flag makes broken links and special files count as leftovers too. Hidden
        // entries are not asked for, so names that begin with a dot stay out of the list.
        return QDir(playbackFolder())
            .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    }
    // With `samples` empty the recording has no limit and goes on until it is stopped.
    TransferSettings receiving(const QString &capture, std::optional<qint64> samples,
                               bool c16Copy) const;
    TransferSettings transmitting(const QString &source, double rateMHz) const;
    void createController(const TransferSettings &settings);
    // Refers to the log of the current controller. Replacing the controller brings a new log, so a
    // reference taken before must not be used afterwards.
    const QStringList &log() const { return m_controller->log().lines(); }
    // Index of the first line that starts with `prefix`, or -1 if there is none. The tests compare
    // such indexes to check the order of events.
    qsizetype lineStarting(const QString &prefix) const;
    qsizetype countStarting(const QString &prefix) const;
    QByteArray describeLog() const { return log().join(u'\n').toUtf8(); }
    // Returns false where the process may not mount, and callers then skip their test instead of
    // failing it.
    bool mountSmallDisk(const QString &folder, const QByteArray &size);
    // Hands the process id back through its argument because the checks inside it need a function
    // that returns void. Callers have to ask QTest::currentTestFailed() afterwards.
    void startWithIgnoringMonitor(pid_t &monitorPid);

    // TMPDIR as it was before the first test. init() points the variable at a folder of the test,
    // and cleanup() sets it back to this value.
    QByteArray m_originalTmp;
    // The order of these members matters: they are destroyed from last to first, so the controller
    // goes before the store it was built on, the store before its preferences, and the folder that
    // holds the files after them.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QSettings> m_preferences;
    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<RunController> m_controller;
    // Mount point of the small disk, empty when the test mounted none.
    QString m_mount;
};

// A macro and not a function, since the Qt check inside it returns from the function it stands in
// when the time is up. It also passes at once if a matching line is already in the log, so a
// second wait for the same prefix needs a cleared log or a new controller. On a timeout the whole
// log is printed.
#define WAIT_FOR_LINE(prefix)                                                                      \
    QTRY_VERIFY2_WITH_TIMEOUT(lineStarting(prefix) >= 0, describeLog().constData(), timeout)

void RunControllerTest::initTestCase()
{
    // Has to be read before the first init() overwrites the variable.
    m_originalTmp = qgetenv("TMPDIR");
    // The temporary folder follows TMPDIR, which each test sets, only without this.
    qunsetenv("XDG_RUNTIME_DIR");
    // The expected texts contain numbers such as "2.1 MHz" and "6.2%". With a fixed default locale
    // they do not depend on the decimal sign of the machine that runs the tests.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void RunControllerTest::init()
{
    // Assigning a new folder for each test keeps one test's leftovers out of the next one's
    // directory listings, which are compared entry by entry.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(path(u"data"_s)) && QDir().mkpath(path(u"tmp"_s)));
    // Each test gets a temporary directory, and so a playback folder, of its own.
    qputenv("TMPDIR", QFile::encodeName(path(u"tmp"_s)));
    // An ini file inside the test's folder, so that a run of the tests neither reads nor changes
    // the preferences of the user who starts it.
    m_preferences = std::make_unique<QSettings>(path(u"preferences.ini"_s), QSettings::IniFormat);
    m_store = std::make_unique<SettingsStore>(*m_preferences, QStringList{simulator});
    // Most tests here follow the capture-settings file alone; the SigMF tests turn it on.
    m_store->setWritesSigMFMetadata(false);
}

void RunControllerTest::cleanup()
{
    // The controller goes first, while the store, the environment and the folder it works with
    // still exist. What it leaves in the thread pool or the event queue is then drained below,
    // before those are taken down.
    m_controller.reset();
    // Late results of jobs and processes of this test are handled before the next one.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
    // Child processes inherit the environment, so a variable left set would change how the
    // simulated radio behaves in later tests. Unsetting one that was never set does nothing.
    qunsetenv("TIDEWELL_SIM_IGNORE_SIGINT");
    qunsetenv("TIDEWELL_SIM_UNPACED");
    // Must come before the folder is removed, since a mount point cannot be deleted. The lazy
    // unmount succeeds even if something still has a file open there.
    if (!m_mount.isEmpty()) {
        ::umount2(QFile::encodeName(m_mount).constData(), MNT_DETACH);
        m_mount.clear();
    }
    // The store was constructed on a reference to the preferences, so it is released before them.
    m_store.reset();
    m_preferences.reset();
    qputenv("TMPDIR", m_originalTmp);
    // Deletes the folder with everything in it.
    m_dir.reset();
}

TransferSettings RunControllerTest::receiving(const QString &capture, std::optional<qint64> samples,
                                              bool c16Copy) const
{
    // Starts from what the store holds, so the gains and other fields not set here keep the
    // store's values. createController() then writes the result back.
    TransferSettings settings = m_store->settings();
    settings.executablePath = simulator;
    settings.mode = TransferMode::Receive;
    settings.filePath = capture;
    settings.frequencyMHz = 433.92;
    settings.sampleRateMHz = 2.0;
    // Without a count the limit is switched off and the stored sample count is left as it is.
    // receiving(file, 1000, false) gives a limit of 1000 samples, which is 2000 bytes of capture.
    settings.limitSamples = samples.has_value();
    settings.sampleCount = samples.value_or(settings.sampleCount);
    settings.saveC16Copy = c16Copy;
    return settings;
}

TransferSettings RunControllerTest::transmitting(const QString &source, double rateMHz) const
{
    // Only mode and rate differ from an unlimited recording, so the frequency stays at 433.92 MHz
    // and `filePath` now names the file to be played.
    TransferSettings settings = receiving(source, std::nullopt, false);
    settings.mode = TransferMode::Transmit;
    settings.sampleRateMHz = rateMHz;
    return settings;
}

void RunControllerTest::createController(const TransferSettings &settings)
{
    // The settings go into the store before the new controller exists, so it meets them as its
    // starting state and not as a change to react to. When a test calls this a second time, the
    // previous controller is still alive at this point and is destroyed after the new one has been
    // built.
    m_store->setSettings(settings);
    m_controller = std::make_unique<RunController>(*m_store);
}

qsizetype RunControllerTest::lineStarting(const QString &prefix) const
{
    const QStringList &lines = log();
    for (qsizetype index = 0; index < lines.size(); ++index)
        if (lines[index].startsWith(prefix))
            return index;
    return -1;
}

qsizetype RunControllerTest::countStarting(const QString &prefix) const
{
    // Counting, where lineStarting() would do to find a line, shows that something happened once
    // and not twice, or not at all.
    return std::count_if(log().begin(), log().end(),
                         [&prefix](const QString &line) { return line.startsWith(prefix); });
}

bool RunControllerTest::mountSmallDisk(const QString &folder, const QByteArray &size)
{
    if (!QDir().mkpath(folder))
        return false;
    // The size option caps what the tmpfs will hold; writing past it fails with ENOSPC as on a
    // full disk.
    const QByteArray options = "size=" + size;
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) !=
        0)
        return false;
    // Recorded after the mount has succeeded, so cleanup() never tries to unmount a folder that
    // was not mounted.
    m_mount = folder;
    return true;
}

void RunControllerTest::receiveRunLogsInOrderAndWritesCopy()
{
    const QString capture = data(u"rec.c8"_s);
    // What a Tidewell killed while writing the copy leaves; the next copy removes it.
    QVERIFY(writeFile(data(u"rec.c16.partial-Ab12Cd"_s), "half a copy"));
    // A limit of 100000 samples gives a capture of 200000 bytes and, at two bytes per value, a
    // copy of 400000.
    createController(receiving(capture, 100000, true));

    m_controller->startRun();
    WAIT_FOR_LINE(u"Saved "_s);

    const QStringList &lines = log();
    // Whole lines are looked up with indexOf(), which gives -1 when the line is absent or differs
    // in one character. lineStarting() serves for lines whose end is not fixed.
    const qsizetype sidecar = lines.indexOf(u"Wrote capture settings to "_s + data(u"rec.TXT"_s));
    const qsizetype command = lineStarting(u"$ "_s);
    const qsizetype exit = lines.indexOf(u"Exited with status 0."_s);
    const qsizetype saving =
        lines.indexOf(u"Saving 16-bit copy to "_s + data(u"rec.c16"_s) + u"…"_s);
    const qsizetype saved = lines.indexOf(u"Saved 100000 samples as C16."_s);
    // The settings file describes the capture once it exists, before its 16-bit copy; the
    // run's summary comes straight after the exit line.
    QVERIFY2(command == 0 && exit > command && lines.value(exit + 1).startsWith(u"Recorded "_s) &&
                 sidecar == exit + 2 && saving == sidecar + 1 && saved == saving + 1,
             describeLog().constData());
    // Because the limit is the last argument, endsWith() also rules out a longer number such as
    // 1000000.
    QVERIFY(lines[command].contains(u"-r "_s + capture) && lines[command].endsWith(u"-n 100000"_s));
    // Tool output travels on its own pipe; by the end some of it is in the log.
    QVERIFY2(countStarting(u"$ "_s) == 1 && lines.size() > 5, describeLog().constData());

    // The settings hold megahertz and the file holds whole hertz: 433.92 becomes 433920000 and 2.0
    // becomes 2000000.
    QCOMPARE(readFile(data(u"rec.TXT"_s)), "center_frequency=433920000\nsample_rate=2000000\n");
    const QByteArray recorded = readFile(capture);
    QCOMPARE(recorded.size(), 200000);
    QCOMPARE(readFile(data(u"rec.c16"_s)), timesTwoHundredFiftySix(recorded));
    // An exact listing, so it also shows that the partial file planted at the start is gone and
    // that the new copy left none of its own.
    QCOMPARE(entries(path(u"data"_s)), (QStringList{u"rec.TXT"_s, u"rec.c16"_s, u"rec.c8"_s}));
    QCOMPARE(m_controller->conversionProgress(), std::nullopt);
    QCOMPARE(m_controller->activeRun(), std::nullopt);
}

void RunControllerTest::stoppedRecordingStillGetsCopy()
{
    const QString capture = data(u"rec.c8"_s);
    createController(receiving(capture, std::nullopt, true));

    m_controller->startRun();
    QTRY_VERIFY_WITH_TIMEOUT(m_controller->runner().isRunning(), timeout);
    // Stopping before the first bytes arrive would leave an empty capture, for which no copy is
    // made. The test therefore waits until the file has grown.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(capture).size() > 0, timeout);
    QVERIFY(m_controller->activeRun().has_value());
    m_controller->stopRun();
    WAIT_FOR_LINE(u"Saved "_s);

    QVERIFY2(lineStarting(u"Exited with status 0."_s) < lineStarting(u"Saving 16-bit copy to "_s),
             describeLog().constData());
    const QByteArray recorded = readFile(capture);
    QVERIFY(!recorded.isEmpty());
    // How much was recorded depends on when the stop took effect, so the expected count is derived
    // from the file: two bytes per sample.
    QCOMPARE(log().last(),
             u"Saved "_s + QString::number(recorded.size() / 2) + u" samples as C16."_s);
    QCOMPARE(readFile(data(u"rec.c16"_s)), timesTwoHundredFiftySix(recorded));
}

void RunControllerTest::copyProgressRisesThenClears()
{
    // 12 MB: the copy reads it in several chunks and reports after each.
    qputenv("TIDEWELL_SIM_UNPACED", "1");
    createController(receiving(data(u"rec.c8"_s), 6000000, true));
    // The signal is used as a prompt and the value is read back from the controller, so the list
    // shows what a progress bar would have displayed at each change.
    QList<std::optional<double>> values;
    connect(m_controller.get(), &RunController::conversionProgressChanged, this,
            [&] { values << m_controller->conversionProgress(); });

    m_controller->startRun();
    WAIT_FOR_LINE(u"Saved "_s);

    // The least that makes sense is the opening 0.0, one value on the way and the final nullopt.
    QVERIFY(values.size() >= 3);
    QCOMPARE(values.first(), std::optional(0.0));
    QCOMPARE(values.last(), std::nullopt);
    // Leaves out the first and last entries, which are checked above. Comparing entry 1 with entry
    // 0 already demands that progress has left 0.0.
    for (qsizetype index = 1; index + 1 < values.size(); ++index) {
        QVERIFY(values[index] && *values[index] > 0.0 && *values[index] <= 1.0);
        QVERIFY(*values[index] > *values[index - 1]);
    }
}

// The rows expect the smallest whole factor that brings the rate to 2 MHz or more: 0.5 MHz is
// multiplied by 4, and 0.3 MHz by 7 to give 2.1 MHz, as 6 would reach just 1.8. At 10 MHz no
// upsampling is announced.
void RunControllerTest::transmitWithPlaybackCopy_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("rateMHz");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("preparation");
    QTest::addColumn<QString>("rateArgument");
    QTest::addColumn<bool>("fromTemporaryFolder"); // as the capture view's selections are

    QTest::newRow("16-bit at 0.5 MHz")
        << u"rec.cs16"_s << 0.5 << sixteenBitSamples(1000, 20000)
        << QStringList{u"Preparing rec.cs16 for playback: converting to C8, upsampling ×4 to 2 MHz…"_s,
                       u"Prepared 4000 samples from 1000."_s}
        << u"2000000"_s << false;
    // Covers an extension in capitals and the warning together. The amplitude of 2047 is 6.2% of
    // 32768, and after the conversion to 8 bits little more than seven steps of it remain.
    QTest::newRow("weak 16-bit, upper case, 10 MHz")
        << u"rec.C16"_s << 10.0 << sixteenBitSamples(1000, 2047)
        << QStringList{u"Preparing rec.C16 for playback: converting to C8…"_s,
                       u"Prepared 1000 samples from 1000."_s,
                       u"Warning: the C16 file peaks at only 6.2% of full scale, so the 8-bit "
                       "copy will be weak or mostly zeros."_s}
        << u"10000000"_s << false;
    // An empty file is no error: zero samples are prepared, the peak counts as 0.0% and the tool
    // is still started.
    QTest::newRow("empty 16-bit")
        << u"rec.cs16"_s << 10.0 << QByteArray()
        << QStringList{u"Preparing rec.cs16 for playback: converting to C8…"_s,
                       u"Prepared 0 samples from 0."_s,
                       u"Warning: the C16 file peaks at only 0.0% of full scale, so the 8-bit "
                       "copy will be weak or mostly zeros."_s}
        << u"10000000"_s << false;
    // Needs no conversion of the format, so the announcement names the upsampling alone. 1000
    // samples times 7 give 7000.
    QTest::newRow("8-bit at 0.3 MHz")
        << u"rec.c8"_s << 0.3 << eightBitSamples(1000)
        << QStringList{u"Preparing rec.c8 for playback: upsampling ×7 to 2.1 MHz…"_s,
                       u"Prepared 7000 samples from 1000."_s}
        << u"2100000"_s << false;
    // Source and copy would both be called rec.c8 in the same folder. The test body expects the
    // copy to be named rec-playback.c8 in this row.
    QTest::newRow("8-bit at 1 MHz in the temporary folder")
        << u"rec.c8"_s << 1.0 << eightBitSamples(1000)
        << QStringList{u"Preparing rec.c8 for playback: upsampling ×2 to 2 MHz…"_s,
                       u"Prepared 2000 samples from 1000."_s}
        << u"2000000"_s << true;
}

void RunControllerTest::transmitWithPlaybackCopy()
{
    QFETCH(QString, name);
    QFETCH(double, rateMHz);
    QFETCH(QByteArray, input);
    QFETCH(QStringList, preparation);
    QFETCH(QString, rateArgument);
    QFETCH(bool, fromTemporaryFolder);

    // A source in the temporary folder keeps its name there; its copy takes another.
    const Result<QString> folder = processTemporaryFolder();
    QVERIFY(folder);
    const QString source = fromTemporaryFolder ? *folder + u'/' + name : data(name);
    QVERIFY(writeFile(source, input));
    createController(transmitting(source, rateMHz));
    const QString temporary =
        playbackFolder() + (fromTemporaryFolder ? u"/rec-playback.c8"_s : u"/rec.c8"_s);
    // Collects each run that becomes active, so a second launch or a run with the wrong file would
    // show in the list.
    QList<ActiveRun> runs;
    bool temporaryExistedAtLaunch = false;
    connect(m_controller.get(), &RunController::activeRunChanged, this, [&] {
        // The signal also comes when the run ends and activeRun() is empty, and that case is not
        // recorded. At the start the copy has to be on disk already, since the tool opens it right
        // away.
        if (const auto &run = m_controller->activeRun()) {
            runs << *run;
            temporaryExistedAtLaunch = QFileInfo(temporary).isFile();
        }
    });

    m_controller->startRun();
    WAIT_FOR_LINE(u"Exited with status "_s);
    // The run may be cleared a little after the exit line is logged, and the checks on the removed
    // copy need it to be over.
    QTRY_VERIFY_WITH_TIMEOUT(!m_controller->activeRun(), timeout);

    // The preparation lines come first in the log, so the line that follows them, at index
    // preparation.size(), has to be the command.
    QCOMPARE(log().mid(0, preparation.size()), preparation);
    const QString command = log().value(preparation.size());
    // The tool gets the copy and never the source. The space after the rate makes the match exact:
    // "-s 2000000 " does not match 20000000.
    QVERIFY2(command.startsWith(u"$ "_s) && command.contains(u"-t "_s + temporary) &&
                 !command.contains(source) && command.contains(u"-s "_s + rateArgument + u' '),
             qPrintable(command));
    QCOMPARE(log().indexOf(u"Exited with status 0."_s) > preparation.size(), true);
    QCOMPARE(runs.size(), 1);
    // The run keeps the file the user chose apart from the temporary file that is really sent.
    QCOMPARE(runs[0], (ActiveRun{TransferMode::Transmit, source, false, temporary, std::nullopt}));
    QVERIFY(temporaryExistedAtLaunch);
    QVERIFY(!QFileInfo::exists(temporary));
    QCOMPARE(readFile(source), input);
    // The folder is private to this user.
    QCOMPARE(QFileInfo(playbackFolder()).permissions(), QFile::ReadOwner | QFile::WriteOwner |
                                                            QFile::ExeOwner | QFile::ReadUser |
                                                            QFile::WriteUser | QFile::ExeUser);
}

void RunControllerTest::transmitWithoutPlaybackCopy()
{
    const QString source = data(u"rec.c8"_s);
    const QByteArray input = eightBitSamples(2000);
    QVERIFY(writeFile(source, input));
    // 8-bit samples at 2 MHz need neither a conversion nor upsampling, so the tool reads the
    // source file itself.
    createController(transmitting(source, 2.0));

    m_controller->startRun();
    QTRY_VERIFY_WITH_TIMEOUT(m_controller->activeRun().has_value(), timeout);
    // The field for the temporary file stays empty here, in contrast to
    // transmitWithPlaybackCopy().
    QCOMPARE(*m_controller->activeRun(),
             (ActiveRun{TransferMode::Transmit, source, false, {}, std::nullopt}));
    WAIT_FOR_LINE(u"Exited with status "_s);

    QVERIFY(log().first().startsWith(u"$ "_s) && log().first().contains(u"-t "_s + source));
    // The shortened prefix matches both "Preparing" and "Prepared".
    QCOMPARE(countStarting(u"Prepar"_s), 0);
    QVERIFY(log().contains(u"Exited with status 0."_s));
    QCOMPARE(readFile(source), input);
}

// What stands in the way of the playback copy: the input is not there, or the user's temporary
// folder is something other than a folder that this user alone can enter.
enum class PreparationFault {
    MissingFile,
    FolderIsLink,
    FolderOpenToAll,
    FolderOpenToGroup,
    FolderIsFile
};
// Lets the enum be used as a test data column and fetched again.
Q_DECLARE_METATYPE(PreparationFault)

void RunControllerTest::failedPreparationStartsNothing_data()
{
    QTest::addColumn<PreparationFault>("fault");
    QTest::newRow("input file gone") << PreparationFault::MissingFile;
    QTest::newRow("folder is a link") << PreparationFault::FolderIsLink;
    QTest::newRow("folder open to all") << PreparationFault::FolderOpenToAll;
    QTest::newRow("folder open to its group") << PreparationFault::FolderOpenToGroup;
    QTest::newRow("folder is a file") << PreparationFault::FolderIsFile;
}

void RunControllerTest::failedPreparationStartsNothing()
{
    QFETCH(PreparationFault, fault);
    const QString source = data(u"rec.cs16"_s);
    const QString elsewhere = path(u"elsewhere"_s);
    const QByteArray input = sixteenBitSamples(100, 20000);
    if (fault != PreparationFault::MissingFile)
        QVERIFY(writeFile(source, input));
    // Sets up the fault before the controller exists, so that the run is the first to come across
    // it.
    switch (fault) {
    case PreparationFault::MissingFile:
        break;
    case PreparationFault::FolderIsLink:
        // The target itself is a proper private folder with mode 0700. The link is thus the one
        // thing wrong, and a check that followed it would find nothing to object to.
        QVERIFY(::mkdir(QFile::encodeName(elsewhere).constData(), 0700) == 0);
        QVERIFY(QFile::link(elsewhere, temporaryRoot()));
        break;
    case PreparationFault::FolderOpenToAll:
    case PreparationFault::FolderOpenToGroup:
        // The mode given to mkdir() is reduced by the process's umask, so 0777 could end up as
        // 0755. The chmod() that follows is not affected and sets the exact bits.
        QVERIFY(::mkdir(QFile::encodeName(temporaryRoot()).constData(), 0700) == 0);
        QVERIFY(::chmod(QFile::encodeName(temporaryRoot()).constData(),
                        fault == PreparationFault::FolderOpenToAll ? 0777 : 0770) == 0);
        break;
    case PreparationFault::FolderIsFile:
        QVERIFY(writeFile(temporaryRoot(), "not a folder"));
        break;
    }
    createController(transmitting(source, 10.0));
    // Counts changes of the active run; a refused preparation must not announce one even for a
    // moment.
    QSignalSpy runs(m_controller.get(), &RunController::activeRunChanged);

    m_controller->startRun();
    WAIT_FOR_LINE(u"Could not prepare "_s);
    QTRY_VERIFY_WITH_TIMEOUT(!m_controller->isStarting(), timeout);

    const QString failure = log().last();
    // Here the folder is fine, so the preparation is announced before the source turns out to be
    // gone, which makes two log lines. The folder faults are found earlier and leave the refusal
    // as the single line.
    if (fault == PreparationFault::MissingFile) {
        QCOMPARE(log().size(), 2);
        QCOMPARE(log().first(), u"Preparing rec.cs16 for playback: converting to C8…"_s);
        QVERIFY(failure.startsWith(u"Could not prepare rec.cs16 for playback: "_s));
        QVERIFY(playbackFiles().isEmpty());
    } else {
        QCOMPARE(log(), QStringList{u"Could not prepare rec.cs16 for playback: the folder "_s +
                                    temporaryRoot() + u" is not a private folder of this user"_s});
    }
    QCOMPARE(countStarting(u"$ "_s), 0);
    QCOMPARE(runs.count(), 0);
    QVERIFY(!m_controller->runner().isRunning());
    QCOMPARE(m_controller->conversionProgress(), std::nullopt);
    // Said where the user looks, not only in the log.
    const std::optional<FileNote> refusal =
        m_controller->fileNotes().note(FileNoteTopic::StartRefusal);
    QVERIFY(refusal);
    QCOMPARE(refusal->text, failure);
    QCOMPARE(refusal->path, source);
    if (fault == PreparationFault::FolderIsLink)
        QVERIFY(entries(elsewhere).isEmpty());
    // The open permissions are still there: the controller refuses such a folder and does not
    // repair it.
    if (fault == PreparationFault::FolderOpenToAll)
        QCOMPARE(QFileInfo(temporaryRoot()).permissions() & QFile::WriteOther, QFile::WriteOther);
    if (fault == PreparationFault::FolderOpenToGroup)
        QVERIFY(entries(temporaryRoot()).isEmpty());
    if (fault != PreparationFault::MissingFile)
        QCOMPARE(readFile(source), input);
}

void RunControllerTest::plantedLinkIsNotFollowed()
{
    const QString source = data(u"rec.cs16"_s);
    QVERIFY(writeFile(source, sixteenBitSamples(500, 20000)));
    const QString victim = path(u"victim"_s);
    QVERIFY(writeFile(victim, "precious"));
    // Asking for the folder also brings it into being, which the link created below relies on.
    QCOMPARE(processTemporaryFolder().value(), playbackFolder());
    // The name the controller will want for its copy of rec.cs16.
    const QString temporary = playbackFolder() + u"/rec.c8"_s;
    QVERIFY(QFile::link(victim, temporary));
    createController(transmitting(source, 10.0));

    m_controller->startRun();
    WAIT_FOR_LINE(u"Exited with status "_s);
    QTRY_VERIFY_WITH_TIMEOUT(!m_controller->activeRun(), timeout);

    // The link does not make the preparation fail. It is replaced by a file of the controller's
    // own, and the run goes through.
    QVERIFY2(log().contains(u"Prepared 500 samples from 500."_s), describeLog().constData());
    QVERIFY(log().contains(u"Exited with status 0."_s));
    QCOMPARE(readFile(victim), "precious");
    // Two questions are needed: exists() follows a link and would be false for a broken one, while
    // isSymLink() looks at the link itself.
    QVERIFY(!QFileInfo(temporary).exists() && !QFileInfo(temporary).isSymLink());
}

void RunControllerTest::launchFailureCleansUpAtOnce_data()
{
    QTest::addColumn<bool>("transmit");
    QTest::newRow("prepared transmit") << true;
    QTest::newRow("receive with C16 copy") << false;
}

void RunControllerTest::launchFailureCleansUpAtOnce()
{
    QFETCH(bool, transmit);
    const QString file = data(transmit ? u"rec.cs16"_s : u"rec.c8"_s);
    if (transmit)
        QVERIFY(writeFile(file, sixteenBitSamples(100, 20000)));
    TransferSettings settings = transmit ? transmitting(file, 10.0) : receiving(file, 1000, true);
    // A path at which nothing exists, so the process cannot be started and no exit will ever be
    // reported.
    settings.executablePath = path(u"missing-tool"_s);
    createController(settings);
    // Takes a listing at the very moment the failure is logged. It proves that the copy had been
    // made by then, without which the empty folder afterwards would prove nothing.
    QList<QStringList> folderAtLaunchFailure;
    connect(&m_controller->log(), &OutputLog::linesAppended, this, [&](const QStringList &lines) {
        for (const QString &line : lines) {
            if (line.startsWith(u"Failed to launch: "_s))
                folderAtLaunchFailure << playbackFiles();
        }
    });

    m_controller->startRun();
    WAIT_FOR_LINE(u"Failed to launch: "_s);

    // Cleaned up in the same turn as the failed launch, with no exit to wait for.
    QVERIFY(!m_controller->activeRun() && !m_controller->isStarting());
    if (transmit) {
        // One failure, seen with the finished copy in place. The check after it finds the folder
        // empty.
        QCOMPARE(folderAtLaunchFailure, QList<QStringList>{QStringList{u"rec.c8"_s}});
        QVERIFY(playbackFiles().isEmpty());
        QCOMPARE(log().last(), log()[lineStarting(u"Failed to launch: "_s)]);
    } else {
        // A failed recording still goes through the steps that follow a run, and each of them says
        // that it has nothing to work on.
        WAIT_FOR_LINE(u"Not saving a C16 copy: "_s);
        QCOMPARE(log(), (QStringList{log()[0], log()[1],
                                     u"Not writing capture settings: the capture file is empty "
                                     "or missing."_s,
                                     u"Not saving a C16 copy: the capture file is empty or "
                                     "missing."_s}));
        QVERIFY(log()[0].startsWith(u"$ "_s) && log()[1].startsWith(u"Failed to launch: "_s));
        QVERIFY(entries(path(u"data"_s)).isEmpty());
    }
}

void RunControllerTest::startWithIgnoringMonitor(pid_t &monitorPid)
{
    createController(receiving(data(u"rec.c8"_s), 20000, false));
    // Set before the monitor starts and unset after it has been found, so that the monitor's
    // process inherits the variable and the tool of the later run does not.
    qputenv("TIDEWELL_SIM_IGNORE_SIGINT", "1");
    m_controller->startMonitoring();
    QVERIFY(m_controller->monitor().isMonitoring());
    QList<pid_t> monitors;
    // The assignment inside the condition refreshes the list at each retry and leaves the last
    // result for the lines below. The argument pair "-r -" marks a monitor, as a recording has its
    // file name there.
    QTRY_VERIFY_WITH_TIMEOUT(!(monitors = childProcesses("-r", "-")).isEmpty(), timeout);
    QCOMPARE(monitors.size(), 1);
    monitorPid = monitors.first();
    qunsetenv("TIDEWELL_SIM_IGNORE_SIGINT");
}

void RunControllerTest::startWaitsForMonitorExit()
{
    pid_t monitor = 0;
    startWithIgnoringMonitor(monitor);
    // A failed check in the helper returns from the helper alone, so without this test the
    // function would go on with process id 0.
    if (QTest::currentTestFailed())
        return;
    // Notes for each command line whether the monitor still ran at that moment. This catches an
    // overlap that would be over by the time the run ends.
    QList<bool> monitorAliveAtLaunch;
    connect(&m_controller->log(), &OutputLog::linesAppended, this, [&](const QStringList &lines) {
        for (const QString &line : lines) {
            if (line.startsWith(u"$ "_s))
                monitorAliveAtLaunch << isAlive(monitor);
        }
    });

    m_controller->startRun();
    // The monitor ignores the interrupt, so it lives on until it is terminated.
    QVERIFY(m_controller->isStarting());
    // The run has been asked for but nothing has been launched or logged, because the monitor
    // still holds the radio.
    QVERIFY(isAlive(monitor));
    QCOMPARE(log().size(), 0);

    WAIT_FOR_LINE(u"Exited with status "_s);
    // The list has to hold a single entry, so this checks both that one launch took place and that
    // the monitor was gone by then.
    QCOMPARE(monitorAliveAtLaunch, QList<bool>{false});
    QVERIFY(!m_controller->isStarting());
    WAIT_FOR_LINE(u"Wrote capture settings to "_s);
    QVERIFY(lineStarting(u"Wrote capture settings to "_s) > lineStarting(u"Exited with status "_s));
}

void RunControllerTest::monitoringResumesAfterRun_data()
{
    QTest::addColumn<bool>("monitoring");
    QTest::addColumn<bool>("stopped");
    QTest::newRow("monitoring, run to its limit") << true << false;
    QTest::newRow("monitoring, stopped") << true << true;
    QTest::newRow("not monitoring") << false << false;
}

// A recording takes the radio from the monitor; when it is over the window is as it was.
void RunControllerTest::monitoringResumesAfterRun()
{
    QFETCH(bool, monitoring);
    QFETCH(bool, stopped);
    // Without a stop the run ends by itself after 20000 samples, which is a hundredth of a second
    // at 2 MHz.
    createController(
        receiving(data(u"rec.c8"_s), stopped ? std::nullopt : std::optional(20000), false));
    if (monitoring) {
        m_controller->startMonitoring();
        // Waits for the process and not just for the monitor's state, so that the run really finds
        // a monitor to displace.
        QTRY_COMPARE_WITH_TIMEOUT(childProcesses("-r", "-").size(), 1, timeout);
    }
    // One entry per entry into the Running phase, telling whether the monitor claimed to be active
    // then.
    QList<bool> monitoringWhileRunning;
    connect(m_controller.get(), &RunController::phaseChanged, this,
            [&](RunController::Phase phase) {
                if (phase == RunController::Phase::Running)
                    monitoringWhileRunning << m_controller->monitor().isMonitoring();
            });
    m_controller->startRun();
    if (stopped) {
        // The stop is meant to hit a running recording and not the wait for the monitor's end.
        QTRY_COMPARE_WITH_TIMEOUT(m_controller->phase(), RunController::Phase::Running, timeout);
        m_controller->stopRun();
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_controller->phase(), RunController::Phase::Idle, timeout);
    QCOMPARE(monitoringWhileRunning, QList<bool>{false});
    // Holds in both directions: a monitor that ran comes back, and one that did not run is not
    // started by the end of a recording.
    QCOMPARE(m_controller->monitor().isMonitoring(), monitoring);
    if (monitoring)
        QTRY_COMPARE_WITH_TIMEOUT(childProcesses("-r", "-").size(), 1, timeout);
    else
        QCOMPARE(childProcesses("-r", "-").size(), 0);
}

void RunControllerTest::secondStartWhileWaitingIsIgnored()
{
    pid_t monitor = 0;
    startWithIgnoringMonitor(monitor);
    if (QTest::currentTestFailed())
        return;
    // Expected to fire twice, on entering the waiting state and on leaving it. A second start that
    // was taken up would add further changes.
    QSignalSpy starting(m_controller.get(), &RunController::isStartingChanged);

    m_controller->startRun();
    QVERIFY(m_controller->isStarting());
    m_controller->startRun();
    WAIT_FOR_LINE(u"Exited with status "_s);
    QTRY_VERIFY_WITH_TIMEOUT(!m_controller->activeRun(), timeout);

    QCOMPARE(countStarting(u"$ "_s), 1);
    QCOMPARE(countStarting(u"Wrote capture settings to "_s), 1);
    QCOMPARE(starting.count(), 2);
    // 20000 samples of two bytes: a single recording's worth.
    QCOMPARE(readFile(data(u"rec.c8"_s)).size(), 40000);
}

void RunControllerTest::badCaptureLocation_data()
{
    QTest::addColumn<QString>("capture");
    QTest::addColumn<bool>("noRadio");
    QTest::newRow("folder that does not exist") << u"data/missing/rec.c8"_s << false;
    QTest::newRow("capture is a folder") << u"data/captures.c8"_s << false;
    QTest::newRow("no radio, capture never made") << u"data/rec.c8"_s << true;
    QTest::newRow("no radio, empty capture left") << u"data/empty.c8"_s << true;
}

// A run that records nothing leaves no settings file, and says why.
void RunControllerTest::badCaptureLocation()
{
    QFETCH(QString, capture);
    QFETCH(bool, noRadio);
    // The rows are told apart by their file names, so renaming one in the data function changes
    // which branch runs here.
    const bool isFolder = capture.endsWith(u"captures.c8"_s);
    const bool empty = capture.endsWith(u"empty.c8"_s);
    if (isFolder)
        QVERIFY(QDir().mkpath(path(capture)));
    if (empty)
        QVERIFY(writeFile(path(capture), QByteArray()));
    // Makes the simulated radio behave as if no device were attached; the tool is launched and
    // then fails.
    if (noRadio)
        qputenv("TIDEWELL_SIM_NO_DEVICE", "1");
    createController(receiving(path(capture), 1000, true));

    m_controller->startRun();
    WAIT_FOR_LINE(u"Not saving a C16 copy: "_s);
    qunsetenv("TIDEWELL_SIM_NO_DEVICE");

    QVERIFY(log().first().startsWith(u"$ "_s));
    const qsizetype exit = lineStarting(u"Exited with status "_s);
    QVERIFY2(exit > 0 && log()[exit] != u"Exited with status 0."_s, describeLog().constData());
    // Compares the last two lines alone, as the tool's own output in between varies with the cause
    // of the failure.
    QCOMPARE(log().mid(log().size() - 2),
             (QStringList{u"Not writing capture settings: the capture file is empty or missing."_s,
                          u"Not saving a C16 copy: the capture file is empty or missing."_s}));
    QCOMPARE(countStarting(u"Wrote capture settings to "_s), 0);
    // Each case ends with the folder as it was before the run: the obstacle is still there, and
    // nothing has been added to it or beside it.
    if (isFolder) {
        QVERIFY(QFileInfo(path(capture)).isDir());
        QVERIFY(entries(path(capture)).isEmpty());
        QCOMPARE(entries(path(u"data"_s)), (QStringList{u"captures.c8"_s}));
    } else if (empty) {
        QCOMPARE(entries(path(u"data"_s)), (QStringList{u"empty.c8"_s}));
    } else {
        QVERIFY(entries(path(u"data"_s)).isEmpty());
    }
}

void RunControllerTest::quittingDuringCaptureKeepsItsSettings()
{
    // At 2 MHz this limit stands for 50 s, longer than the wait allows, so the test passes only if
    // finishAll() ends the recording early.
    createController(receiving(data(u"rec.c8"_s), 100000000, true));
    m_controller->startRun();
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(data(u"rec.c8"_s)).size() > 0, timeout);

    bool finished = false;
    // The callback is called once the running work has been wound up, and the event loop has to
    // turn until then.
    m_controller->finishAll([&] { finished = true; });
    QTRY_VERIFY_WITH_TIMEOUT(finished, timeout);
    // The capture that exists is described; no copy is started while quitting.
    QCOMPARE(readFile(data(u"rec.TXT"_s)), "center_frequency=433920000\nsample_rate=2000000\n");
    QCOMPARE(countStarting(u"Saving 16-bit copy"_s), 0);
}

// A copy that fails part way leaves neither its partial output nor the copy of the
// capture that the recording replaced.
void RunControllerTest::copyToFullDiskLeavesNoStaleCopy()
{
    // 33 MiB are about 34.6 million bytes. The capture's 12 million and the reserve of 20 million
    // fit, whereas the capture and its copy together would need 36 million.
    const QString disk = path(u"small"_s);
    // Room for the 12 MB capture and the 20 MB the recording keeps free, not for its
    // 24 MB copy.
    if (!mountSmallDisk(disk, "33m"))
        QSKIP("mounting a small tmpfs needs root (or CAP_SYS_ADMIN)");
    QVERIFY(writeFile(disk + u"/rec.c16"_s, "old copy"));
    qputenv("TIDEWELL_SIM_UNPACED", "1");
    createController(receiving(disk + u"/rec.c8"_s, 6'000'000, true));

    m_controller->startRun();
    WAIT_FOR_LINE(u"Could not save C16 copy: "_s);

    const QString failure = log()[lineStarting(u"Could not save C16 copy: "_s)];
    // The message ends with the system's text for a full disk and does not mention the temporary
    // name under which the copy was being written.
    QVERIFY2(failure.startsWith(u"Could not save C16 copy: "_s) &&
                 failure.endsWith(qt_error_string(ENOSPC)) && !failure.contains(u"partial"_s),
             qPrintable(failure));
    QCOMPARE(m_controller->conversionProgress(), std::nullopt);
    // The earlier copy was of another capture: it goes, and the log says so.
    WAIT_FOR_LINE(u"Removed "_s);
    QCOMPARE(log().last(), u"Removed "_s + disk + u"/rec.c16: it described the earlier capture."_s);
    // Neither a partial file nor rec.c16 is left, while the capture and its settings file stay.
    QCOMPARE(entries(disk), (QStringList{u"rec.TXT"_s, u"rec.c8"_s}));
    QCOMPARE(QFileInfo(disk + u"/rec.c8"_s).size(), 12'000'000);
}

// With the copy switched off, the earlier capture's copy would be played with the new
// capture's settings file: it goes. A run that recorded nothing keeps it.
void RunControllerTest::recordingWithoutCopyRemovesTheEarlierCopy()
{
    // First half: the run fails for want of a device, so the earlier capture is still in place and
    // its copy still belongs to it.
    QVERIFY(writeFile(data(u"rec.c8"_s), eightBitSamples(1000)));
    QVERIFY(writeFile(data(u"rec.c16"_s), "old copy"));
    qputenv("TIDEWELL_SIM_NO_DEVICE", "1");
    createController(receiving(data(u"rec.c8"_s), 1000, false));
    m_controller->startRun();
    WAIT_FOR_LINE(u"Not writing capture settings: "_s);
    qunsetenv("TIDEWELL_SIM_NO_DEVICE");
    QTRY_VERIFY_WITH_TIMEOUT(!m_controller->activeRun(), timeout);
    QCOMPARE(readFile(data(u"rec.c16"_s)), QByteArray("old copy"));

    // Second half, with a working radio. The new controller brings an empty log, so the wait below
    // cannot be met by a line of the first run.
    createController(receiving(data(u"rec.c8"_s), 1000, false));
    m_controller->startRun();
    WAIT_FOR_LINE(u"Removed "_s);
    QCOMPARE(log()[lineStarting(u"Removed "_s)],
             u"Removed "_s + data(u"rec.c16"_s) + u": it described the earlier capture."_s);
    QVERIFY(!QFileInfo::exists(data(u"rec.c16"_s)));
    // Shows that a recording took place, since a settings file is written just for a capture that
    // exists.
    QVERIFY(QFileInfo::exists(data(u"rec.TXT"_s)));
}

void RunControllerTest::preparationOnFullDiskLeavesNothing()
{
    const QString disk = path(u"small"_s);
    // 256 KiB are enough for the folder and the first part of the copy. The failure therefore
    // comes in the middle of writing and not when the file is created.
    if (!mountSmallDisk(disk, "256k"))
        QSKIP("mounting a small tmpfs needs root (or CAP_SYS_ADMIN)");
    // Replaces the value set by init(), so that the playback folder ends up on the small disk. The
    // source stays on the ordinary one.
    qputenv("TMPDIR", QFile::encodeName(disk));
    const QString source = data(u"rec.c8"_s);
    const QByteArray input = eightBitSamples(50000); // 100 kB, 400 kB once upsampled
    QVERIFY(writeFile(source, input));
    createController(transmitting(source, 0.5));

    m_controller->startRun();
    WAIT_FOR_LINE(u"Could not prepare "_s);
    QTRY_VERIFY_WITH_TIMEOUT(!m_controller->isStarting(), timeout);

    QCOMPARE(log().size(), 2);
    QCOMPARE(log().first(), u"Preparing rec.c8 for playback: upsampling ×4 to 2 MHz…"_s);
    QVERIFY2(log().last().startsWith(u"Could not prepare rec.c8 for playback: "_s) &&
                 log().last().endsWith(qt_error_string(ENOSPC)),
             describeLog().constData());
    // Built by hand because playbackFolder() always points into the test's tmp folder and not to
    // the small disk.
    QVERIFY(
        QDir(disk + u"/Tidewell-%1/%2"_s.arg(::geteuid()).arg(QCoreApplication::applicationPid()))
            .entryList(QDir::Files)
            .isEmpty());
    QCOMPARE(readFile(source), input);
    QVERIFY(!m_controller->activeRun() && !m_controller->runner().isRunning());
}

void RunControllerTest::destroyedDuringRun()
{
    const QString capture = data(u"rec.c8"_s);
    createController(receiving(capture, std::nullopt, true));
    m_controller->startRun();
    QTRY_VERIFY_WITH_TIMEOUT(m_controller->runner().isRunning(), timeout);
    QList<pid_t> tools;
    // Finds the tool by the capture path among its arguments. Its process id is needed after the
    // controller, and with it the runner, is gone.
    QTRY_VERIFY_WITH_TIMEOUT(!(tools = childProcesses("-r", capture.toUtf8())).isEmpty(), timeout);

    m_controller.reset();

    // Nothing goes on recording once the window's state is gone.
    QTRY_VERIFY_WITH_TIMEOUT(!isAlive(tools.first()), timeout);
    // If the end of the run had still set off a copy, it would be finished by now and its file
    // would be found below.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
    QVERIFY(!QFileInfo::exists(data(u"rec.c16"_s)));
}

void RunControllerTest::destroyedDuringConversion_data()
{
    QTest::addColumn<bool>("transmit");
    QTest::newRow("playback preparation") << true;
    QTest::newRow("C16 copy") << false;
}

void RunControllerTest::destroyedDuringConversion()
{
    QFETCH(bool, transmit);
    if (transmit) {
        // 64 MB of 16-bit samples: long enough to be caught while it converts.
        QByteArray input = sixteenBitSamples(1 << 20, 20000);
        QFile file(data(u"big.cs16"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 1,048,576 samples of four bytes are 4 MiB, written 16 times. Repeating one block avoids
        // building the whole input in memory.
        for (int block = 0; block < 16; ++block)
            QCOMPARE(file.write(input), input.size());
        file.close();
        createController(transmitting(file.fileName(), 10.0));
    } else {
        qputenv("TIDEWELL_SIM_UNPACED", "1");
        // 30 million samples give a capture of 60 MB and a copy of 120 MB, which leaves time to
        // destroy the controller while the copy is being written.
        createController(receiving(data(u"rec.c8"_s), 30000000, true));
    }

    // Gone on the first turn of the event loop after the job has started.
    connect(m_controller.get(), &RunController::conversionProgressChanged, this, [this] {
        // The controller is just emitting this signal, so destroying it here would pull it from
        // under its own code. The queued call runs after the signal has returned, with the test
        // object as its context because that one lives on.
        if (m_controller->conversionProgress())
            QMetaObject::invokeMethod(
                this, [this] { m_controller.reset(); }, Qt::QueuedConnection);
    });
    m_controller->startRun();
    QTRY_VERIFY_WITH_TIMEOUT(!m_controller, timeout);
    // A job may still be in its last steps on a pool thread when the controller is gone. The
    // folders are examined after it has ended.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();

    if (transmit) {
        QVERIFY(playbackFiles().isEmpty());
    } else {
        // Either cancelled (nothing left) or done before it noticed (complete).
        const QStringList files = entries(path(u"data"_s));
        // The size check keeps a truncated copy from passing as complete: 30 million samples at
        // four bytes are 120,000,000.
        QVERIFY2(files == (QStringList{u"rec.TXT"_s, u"rec.c8"_s}) ||
                     (files == (QStringList{u"rec.TXT"_s, u"rec.c16"_s, u"rec.c8"_s}) &&
                      QFileInfo(data(u"rec.c16"_s)).size() == 120000000),
                 qPrintable(files.join(u' ')));
    }
}

void RunControllerTest::stopCancelsConversion_data()
{
    QTest::addColumn<bool>("transmit");
    QTest::newRow("playback preparation") << true;
    QTest::newRow("C16 copy") << false;
}

void RunControllerTest::stopCancelsConversion()
{
    QFETCH(bool, transmit);
    if (transmit) {
        // 4 MiB of input, and the rate of 0.5 MHz asks for four times as many samples in the copy.
        QVERIFY(writeFile(data(u"big.cs16"_s), sixteenBitSamples(1 << 20, 20000)));
        createController(transmitting(data(u"big.cs16"_s), 0.5));
    } else {
        qputenv("TIDEWELL_SIM_UNPACED", "1");
        createController(receiving(data(u"rec.c8"_s), 30000000, true));
    }
    // Stop as soon as the conversion has begun, as the toolbar's Stop would.
    const RunController::Phase converting =
        transmit ? RunController::Phase::Preparing : RunController::Phase::Copying;
    connect(m_controller.get(), &RunController::phaseChanged, this,
            [this, converting](RunController::Phase phase) {
                if (phase == converting) {
                    // A check that fails in a lambda leaves just the lambda. The stop is then not
                    // requested, and the wait for the "Stopped" line runs out as well.
                    QVERIFY(m_controller->canStop());
                    m_controller->stopRun();
                }
            });
    m_controller->startRun();
    const QString stopped = transmit ? u"Stopped preparing big.cs16 for playback."_s
                                     : u"Stopped saving the C16 copy; nothing was kept of it."_s;
    WAIT_FOR_LINE(stopped);
    QTRY_COMPARE_WITH_TIMEOUT(m_controller->phase(), RunController::Phase::Idle, timeout);
    // The cancellation is the final word: no failure message and no "Saved" or "Prepared" line may
    // follow it.
    QCOMPARE(log().last(), stopped);
    QCOMPARE(countStarting(stopped), 1);
    QCOMPARE(m_controller->conversionProgress(), std::nullopt);
    QVERIFY(!m_controller->activeRun());
    QThreadPool::globalInstance()->waitForDone();
    // Nothing partial is left, and the tool never ran for a cancelled preparation.
    if (transmit) {
        QVERIFY(playbackFiles().isEmpty());
        QCOMPARE(countStarting(u"$ "_s), 0);
    } else {
        // Cancelling the copy does not touch the recording, whose settings file had been written
        // before the copy began.
        QCOMPARE(entries(path(u"data"_s)), (QStringList{u"rec.TXT"_s, u"rec.c8"_s}));
    }
}

void RunControllerTest::transmitSourceMustBeRegularFile()
{
    // A FIFO with no writer would block an ordinary open() for ever.
    const QString fifo = data(u"feed.c16"_s);
    // The name ends in .c16, so by its extension the file would be converted like an ordinary
    // recording. What is tested is that the kind of file is looked at before it is read.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    createController(transmitting(fifo, 2.0));
    m_controller->startRun();
    WAIT_FOR_LINE(u"Could not prepare feed.c16 for playback: "_s);
    // The refusal takes the usual form for a failed preparation, with the reason at its end.
    QCOMPARE(log().last(),
             u"Could not prepare feed.c16 for playback: "_s + fifo + u" is not a regular file"_s);
    QTRY_COMPARE_WITH_TIMEOUT(m_controller->phase(), RunController::Phase::Idle, timeout);
    QCOMPARE(countStarting(u"$ "_s), 0);
    QVERIFY(playbackFiles().isEmpty());
}

void RunControllerTest::modeToTransmitStopsMonitorAndLoadsSettings()
{
    const QString file = data(u"rec.c8"_s);
    QVERIFY(writeFile(file, eightBitSamples(10)));
    QVERIFY(writeFile(data(u"rec.TXT"_s), "center_frequency=100000000\nsample_rate=8000000\n"));
    // The values set here, 915 MHz and 2 MHz, both differ from those in rec.TXT, so a value that
    // was not loaded would be noticed.
    TransferSettings settings = receiving(file, std::nullopt, false);
    settings.frequencyMHz = 915.0;
    createController(settings);
    m_controller->startMonitoring();
    QVERIFY(m_controller->monitor().isMonitoring());

    // The controller is not called directly. Changing the store is enough, since it watches the
    // settings it was created with.
    m_store->update([](TransferSettings &s) { s.mode = TransferMode::Transmit; });

    QTRY_VERIFY_WITH_TIMEOUT(!m_controller->monitor().isMonitoring(), timeout);
    QCOMPARE(m_store->settings().frequencyMHz, 100.0);
    QCOMPARE(m_store->settings().sampleRateMHz, 8.0);
    // The name that was loaded is remembered without its folder, for a notice to the user.
    QCOMPARE(m_controller->loadedSettingsFileName(), std::optional(u"rec.TXT"_s));
    QCOMPARE(log(), QStringList{u"Loaded center frequency 100000000 Hz and sample rate 8000000 "
                                "Hz from "_s +
                                data(u"rec.TXT"_s)});

    // Back to receive: no monitoring again, nothing loaded.
    m_store->update([](TransferSettings &s) { s.mode = TransferMode::Receive; });
    // A monitor that was stopped by the change to transmit is not brought back by changing the
    // mode again.
    QVERIFY(!m_controller->monitor().isMonitoring());
    QCOMPARE(log().size(), 1);
}

void RunControllerTest::fileChangeLoadsOnlyInTransmit()
{
    const QString withSidecar = data(u"a.c8"_s);
    const QString without = data(u"b.c8"_s);
    QVERIFY(writeFile(withSidecar, eightBitSamples(10)) && writeFile(without, eightBitSamples(10)));
    // The extension is in lower case and the two keys are in reverse order, unlike the files that
    // the program writes itself. Both have to be accepted.
    QVERIFY(writeFile(data(u"a.txt"_s), "sample_rate=4000000\ncenter_frequency=433920000\n"));
    createController(receiving(without, std::nullopt, false));

    // In receive mode the path names the file to be recorded, so the settings beside it must not
    // replace the ones chosen for the new recording.
    m_store->update([&](TransferSettings &s) { s.filePath = withSidecar; });
    QCOMPARE(m_store->settings().frequencyMHz, 433.92);
    QCOMPARE(m_store->settings().sampleRateMHz, 2.0);
    QCOMPARE(m_controller->loadedSettingsFileName(), std::nullopt);

    // Mode and file change in a single update, and the file has no settings beside it, so this
    // step loads nothing.
    m_store->update([&](TransferSettings &s) {
        s.mode = TransferMode::Transmit;
        s.filePath = without;
    });
    m_store->update([&](TransferSettings &s) { s.filePath = withSidecar; });
    QCOMPARE(m_store->settings().sampleRateMHz, 4.0);
    QCOMPARE(m_controller->loadedSettingsFileName(), std::optional(u"a.txt"_s));
    // A single line in total: of the three changes so far, the last is the one that loaded
    // something.
    QCOMPARE(log().size(), 1);

    // A file without a sidecar clears the notice and keeps the loaded values.
    m_store->update([&](TransferSettings &s) { s.filePath = without; });
    QCOMPARE(m_controller->loadedSettingsFileName(), std::nullopt);
    QCOMPARE(m_store->settings().sampleRateMHz, 4.0);
}

void RunControllerTest::noReactionOnCreation()
{
    const QString file = data(u"rec.c8"_s);
    QVERIFY(writeFile(file, eightBitSamples(10)));
    QVERIFY(writeFile(data(u"rec.TXT"_s), "center_frequency=100000000\nsample_rate=8000000\n"));
    // Transmit mode with a settings file beside the source is the very state in which a change
    // would load it. Merely starting with it must leave the stored values alone.
    createController(transmitting(file, 2.0));

    QCOMPARE(m_controller->loadedSettingsFileName(), std::nullopt);
    QCOMPARE(m_store->settings().frequencyMHz, 433.92);
    QVERIFY(log().isEmpty());
    QVERIFY(!m_controller->monitor().isMonitoring());
}

void RunControllerTest::gainChangeRestartsMonitor()
{
    createController(receiving(data(u"rec.c8"_s), std::nullopt, false));
    m_controller->startMonitoring();
    QVERIFY(m_controller->monitor().isMonitoring());
    // The generation grows with a launch of the monitor, so a larger number later proves a restart
    // even if isMonitoring() never turned false in between.
    const qint64 launches = m_controller->monitor().generation();
    // The gain travels as the value of the tool's -l option. Waiting for the first process makes
    // sure that the change below meets a running monitor.
    QTRY_VERIFY_WITH_TIMEOUT(childProcesses("-l", "16").size() == 1, timeout);

    m_store->update([](TransferSettings &s) { s.lnaGain = 24; });

    QTRY_VERIFY_WITH_TIMEOUT(m_controller->monitor().generation() > launches, timeout);
    // Exactly one process with the new gain: the old monitor has been replaced and not joined by a
    // second one.
    QTRY_VERIFY_WITH_TIMEOUT(childProcesses("-l", "24").size() == 1, timeout);
    QVERIFY(m_controller->monitor().isMonitoring());
    m_controller->stopMonitoring();
    QTRY_VERIFY_WITH_TIMEOUT(childProcesses("-r", "-").isEmpty(), timeout);
}

void RunControllerTest::lateProgressIsDropped()
{
    // The work's reports and its end travel in order: nothing can follow the end.
    auto *step = new ConversionStep;
    // Connected before start(), because the opening 0.0 is part of the expected sequence.
    QList<std::optional<double>> progress;
    connect(step, &ConversionStep::progressChanged, this,
            [&](std::optional<double> value) { progress << value; });
    QSignalSpy finished(step, &ConversionStep::finished);
    // The work reports twice and ends at once, which gives a late report the best chance of
    // arriving after the end.
    step->start([](const ProgressCallback &report, const CancelCheck &) {
        report(0.5);
        report(1.0);
        return ConversionOutcome(ConversionTotals{});
    });
    QVERIFY(finished.wait(timeout));
    // 0.0 comes from the start, 0.5 and 1.0 from the work, and the empty value from the end. The
    // empty value has to be last, or a progress bar would stay on the screen.
    QCOMPARE(progress, (QList<std::optional<double>>{0.0, 0.5, 1.0, std::nullopt}));
}

void RunControllerTest::copyNotMade_data()
{
    QTest::addColumn<QString>("capture");
    QTest::addColumn<QByteArray>("bytes"); // none: no file
    QTest::addColumn<QString>("line");

    QTest::newRow("capture already .C16")
        << u"rec.C16"_s << QByteArray("\1\2")
        << u"Not saving a C16 copy: the capture file already has a .c16 extension."_s;
    // An empty but non-null array, so the file is created with no content. The next row uses a
    // null array, for which no file is made. Both must give the same message.
    QTest::newRow("empty capture") << u"rec.c8"_s << QByteArray("")
                                   << u"Not saving a C16 copy: the capture file is empty or "
                                      "missing."_s;
    QTest::newRow("capture gone") << u"rec.c8"_s << QByteArray()
                                  << u"Not saving a C16 copy: the capture file is empty or "
                                     "missing."_s;
    // The path of the copy is taken by a folder, so the job starts and fails when its output is to
    // be put in place. Just the beginning of the message is compared, as the reason comes from the
    // system.
    QTest::newRow("a folder where the copy goes")
        << u"folder.c8"_s << QByteArray("\1\2") << u"Could not save C16 copy: "_s;
}

void RunControllerTest::copyNotMade()
{
    QFETCH(QString, capture);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, line);
    if (!bytes.isNull())
        QVERIFY(writeFile(data(capture), bytes));
    if (capture == u"folder.c8"_s)
        QVERIFY(QDir().mkpath(data(u"folder.c16"_s)));
    // Taken after the obstacles have been set up, so that the listing at the end can show that
    // nothing was added or removed.
    const QStringList before = entries(path(u"data"_s));
    QObject owner;
    // A log of the test's own, as no controller takes part here. Inside this function it hides the
    // log() member.
    OutputLog log;
    const QStringList &lines = log.lines();
    std::optional<double> progress;
    // When the request is refused straight away there is no step to connect to, and the reason has
    // already been logged by the time the call returns.
    if (ConversionStep *step = writeC16Copy(data(capture), false, log, &owner))
        connect(step, &ConversionStep::progressChanged, this,
                [&](std::optional<double> value) { progress = value; });
    // "Saving …" announces the job and is not its result, so the wait goes on until another line
    // has become the last.
    QTRY_VERIFY_WITH_TIMEOUT(!lines.isEmpty() && !lines.last().startsWith(u"Saving "_s), timeout);

    // Only the failed job announces itself first.
    QCOMPARE(lines.size(), line.startsWith(u"Could"_s) ? 2 : 1);
    QVERIFY2(lines.last().startsWith(line), qPrintable(lines.join(u'\n')));
    // Holds whether progress was never reported or was cleared again after the failure.
    QCOMPARE(progress, std::nullopt);
    QCOMPARE(entries(path(u"data"_s)), before);
    if (!bytes.isNull())
        QCOMPARE(readFile(data(capture)), bytes);
}

void RunControllerTest::receiveRunWritesSigMFMetadata()
{
    // init() switches the metadata off, so the tests that need it turn it on before they create
    // the controller.
    m_store->setWritesSigMFMetadata(true);
    const QString capture = data(u"rec.c8"_s);
    TransferSettings settings = receiving(capture, 100000, false);
    // Gain and amplifier are set to chosen values so that they can be recognised in the metadata
    // at the end.
    settings.lnaGain = 24;
    settings.ampEnabled = true;
    createController(settings);
    // One millisecond of slack, since the time in the metadata is kept in whole milliseconds and
    // must not seem earlier than this because of rounding.
    const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
    QDateTime launched;
    connect(&m_controller->log(), &OutputLog::linesAppended, this, [&](const QStringList &lines) {
        // Keeps the time of the first command line alone. Together with `before` it encloses the
        // moment at which the run was started.
        if (!launched.isValid() && lines.first().startsWith(u"$ "_s))
            launched = QDateTime::currentDateTimeUtc();
    });

    m_controller->startRun();
    WAIT_FOR_LINE(u"Wrote SigMF metadata to "_s);

    // Written with the settings file once the capture exists.
    const QString meta = data(u"rec.sigmf-meta"_s);
    const qsizetype exit = log().indexOf(u"Exited with status 0."_s);
    const qsizetype sidecar = log().indexOf(u"Wrote capture settings to "_s + data(u"rec.TXT"_s));
    QVERIFY2(log()[0].startsWith(u"$ "_s) && exit > 0 && sidecar > exit, describeLog().constData());
    // mid() without a length runs to the end of the log, so nothing may follow the metadata line.
    QCOMPARE(log().mid(sidecar), (QStringList{u"Wrote capture settings to "_s + data(u"rec.TXT"_s),
                                              u"Wrote SigMF metadata to "_s + meta}));
    QCOMPARE(entries(path(u"data"_s)),
             (QStringList{u"rec.TXT"_s, u"rec.c8"_s, u"rec.sigmf-meta"_s}));
    QCOMPARE(readFile(data(u"rec.TXT"_s)), "center_frequency=433920000\nsample_rate=2000000\n");
    QCOMPARE(QFileInfo(capture).size(), 200000);

    const auto read = readSigMFMeta(meta);
    QCOMPARE(failureOf(read), QString());
    // Read back with the program's own reader: frequency and rate in hertz, signed 8-bit samples,
    // and the capture named as the data file because its name does not follow the SigMF pattern.
    QVERIFY((*read == SigMFDescription{{433920000, 2000000}, u"ci8"_s, 1, u"rec.c8"_s, false}));
    const QJsonObject segment = QJsonDocument::fromJson(readFile(meta))
                                    .object()
                                    .value(u"captures")
                                    .toArray()
                                    .first()
                                    .toObject();
    const QDateTime started =
        QDateTime::fromString(segment.value(u"core:datetime").toString(), Qt::ISODateWithMs);
    // When the run started, not when it ended.
    QVERIFY2(started >= before && launched.isValid() && started <= launched,
             qPrintable(started.toString(Qt::ISODateWithMs) + u" launched "_s +
                        launched.toString(Qt::ISODateWithMs)));
    QCOMPARE(segment.value(u"tidewell:lna_gain_db").toInteger(), 24);
    QCOMPARE(segment.value(u"tidewell:amp_enabled"), true);
}

void RunControllerTest::sigmfFailureKeepsTheRecording()
{
    m_store->setWritesSigMFMetadata(true);
    // A folder of that name cannot be replaced by a file, so the metadata fails while the settings
    // file beside it can still be written.
    QVERIFY(QDir().mkpath(data(u"rec.sigmf-meta"_s)));
    createController(receiving(data(u"rec.c8"_s), 10000, false));

    m_controller->startRun();
    WAIT_FOR_LINE(u"Could not write SigMF metadata: "_s);

    const qsizetype exit = log().indexOf(u"Exited with status 0."_s);
    const qsizetype sidecar = log().indexOf(u"Wrote capture settings to "_s + data(u"rec.TXT"_s));
    // The failure is the last line and comes right after the settings line, so the run is
    // otherwise reported like any successful one.
    QVERIFY2(log()[0].startsWith(u"$ "_s) && exit > 0 && sidecar > exit &&
                 log().size() == sidecar + 2 &&
                 log()[sidecar + 1].startsWith(u"Could not write SigMF metadata: "_s),
             describeLog().constData());
    QCOMPARE(QFileInfo(data(u"rec.c8"_s)).size(), 20000);
    QVERIFY(QFileInfo(data(u"rec.sigmf-meta"_s)).isDir());
}

void RunControllerTest::transmitSigMFRecording_data()
{
    QTest::addColumn<QString>("datatype");
    QTest::addColumn<double>("rateHz");
    QTest::addColumn<QByteArray>("samples");
    QTest::addColumn<QStringList>("preparation"); // empty: the file is played as it is
    QTest::addColumn<QString>("rateArgument");

    // The name rec.sigmf-data says nothing about the samples, so the conversion in these rows
    // follows from the datatype in the metadata.
    QTest::newRow("ci16_le at 500 kHz")
        << u"ci16_le"_s << 500e3 << sixteenBitSamples(1000, 20000)
        << QStringList{u"Preparing rec.sigmf-data for playback: converting to C8, upsampling ×4 "
                       "to 2 MHz…"_s,
                       u"Prepared 4000 samples from 1000."_s}
        << u"2000000"_s;
    // Already in the form the tool takes and at a sufficient rate, so the expected preparation is
    // empty and the source itself is sent.
    QTest::newRow("ci8 at 2 MHz") << u"ci8"_s << 2e6 << eightBitSamples(1000) << QStringList()
                                  << u"2000000"_s;
    QTest::newRow("cu8 at 2.4 MHz")
        << u"cu8"_s << 2.4e6 << eightBitSamples(1000)
        << QStringList{u"Preparing rec.sigmf-data for playback: converting cu8 to C8…"_s,
                       u"Prepared 1000 samples from 1000."_s}
        << u"2400000"_s;
    // The amplitude is 1/32, or 3.125% of full scale, which the warning gives as 3.1%.
    QTest::newRow("weak cf32_le at 1 MHz")
        << u"cf32_le"_s << 1e6 << floatSamples(1000, 0.03125f)
        << QStringList{u"Preparing rec.sigmf-data for playback: converting cf32_le to C8, "
                       "upsampling ×2 to 2 MHz…"_s,
                       u"Prepared 2000 samples from 1000."_s,
                       u"Warning: the cf32_le file peaks at only 3.1% of full scale, so the "
                       "8-bit copy will be weak or mostly zeros."_s}
        << u"2000000"_s;
}

void RunControllerTest::transmitSigMFRecording()
{
    QFETCH(QString, datatype);
    QFETCH(double, rateHz);
    QFETCH(QByteArray, samples);
    QFETCH(QStringList, preparation);
    QFETCH(QString, rateArgument);
    const QString source = data(u"rec.sigmf-data"_s);
    const QString meta = data(u"rec.sigmf-meta"_s);
    QVERIFY(writeFile(source, samples) && writeFile(meta, otherToolMeta(datatype, rateHz)));
    // Starts in receive mode, so that the switch to transmit below is a change that makes the
    // controller read the metadata.
    createController(receiving(source, std::nullopt, false));

    m_store->update([](TransferSettings &s) { s.mode = TransferMode::Transmit; });
    QCOMPARE(m_store->settings().frequencyMHz, 915.0);
    QCOMPARE(m_store->settings().sampleRateMHz, rateHz / 1e6);
    QCOMPARE(m_controller->loadedSettingsFileName(), std::optional(u"rec.sigmf-meta"_s));
    QCOMPARE(log(), QStringList{u"Loaded center frequency 915000000 Hz and sample rate "_s +
                                QString::number(qint64(rateHz)) + u" Hz from "_s + meta});
    // Removes the line about the loading, after which the preparation lines start at index 0 as in
    // transmitWithPlaybackCopy().
    m_controller->log().clear();

    m_controller->startRun();
    WAIT_FOR_LINE(u"Exited with status "_s);
    QTRY_VERIFY_WITH_TIMEOUT(!m_controller->activeRun(), timeout);

    QCOMPARE(log().mid(0, preparation.size()), preparation);
    const QString command = log().value(preparation.size());
    // The copy is named after the source with its extension replaced: rec.sigmf-data becomes
    // rec.c8.
    const QString played = preparation.isEmpty() ? source : playbackFolder() + u"/rec.c8"_s;
    QVERIFY2(command.startsWith(u"$ "_s) && command.contains(u"-t "_s + played) &&
                 command.contains(u"-f 915000000 "_s) &&
                 command.contains(u"-s "_s + rateArgument + u' '),
             qPrintable(command));
    QVERIFY(log().contains(u"Exited with status 0."_s));
    QVERIFY(playbackFiles().isEmpty());
    QCOMPARE(readFile(source), samples);
}

void RunControllerTest::unplayableSigMFRecordingIsRefused()
{
    const QString source = data(u"rec.sigmf-data"_s);
    QVERIFY(writeFile(source, sixteenBitSamples(100, 1000)) &&
            writeFile(data(u"rec.sigmf-meta"_s), otherToolMeta(u"ri16_le"_s, 2e6, 916e6)));
    createController(receiving(source, std::nullopt, false));
    // The same sentence is expected twice, first when the file is chosen and then when a run is
    // refused.
    const QString reason = u"the sample format ri16_le (real-valued) is not supported; Tidewell "
                           "plays ci8, ci16_le, cu8 and cf32_le."_s;

    m_store->update([](TransferSettings &s) { s.mode = TransferMode::Transmit; });
    // Three lines for one change of mode. Frequency and rate are usable and are loaded, the change
    // to 916 MHz is pointed out, and then the sample format is rejected.
    QCOMPARE(log(), (QStringList{u"Loaded center frequency 915000000 Hz and sample rate 2000000 "
                                 "Hz from "_s +
                                     data(u"rec.sigmf-meta"_s),
                                 data(u"rec.sigmf-meta"_s) +
                                     u" changes frequency after its first capture segment; the "
                                     "first segment's frequency was loaded."_s,
                                 u"Cannot play rec.sigmf-data: "_s + reason}));

    // The earlier notice does not disable starting, so the run has to be refused again on its own
    // account.
    m_controller->startRun();
    QTRY_VERIFY_WITH_TIMEOUT(!m_controller->isStarting(), timeout);
    QCOMPARE(log().last(), u"Could not prepare rec.sigmf-data for playback: "_s + reason);
    QCOMPARE(countStarting(u"$ "_s), 0);
    QVERIFY(!m_controller->activeRun() && !m_controller->runner().isRunning());
    QVERIFY(playbackFiles().isEmpty());
}

void RunControllerTest::badSigMFMetadataChangesNothing()
{
    const QString source = data(u"rec.sigmf-data"_s);
    QVERIFY(writeFile(source, eightBitSamples(100)) &&
            writeFile(data(u"rec.sigmf-meta"_s), otherToolMeta(u"ci8"_s, 0)));
    TransferSettings settings = receiving(source, std::nullopt, false);
    createController(settings);

    m_store->update([](TransferSettings &s) { s.mode = TransferMode::Transmit; });

    QCOMPARE(log(),
             QStringList{u"Could not read SigMF metadata from "_s + data(u"rec.sigmf-meta"_s) +
                         u": core:sample_rate is not above 0 Hz."_s});
    QCOMPARE(m_store->settings().frequencyMHz, 433.92);
    QCOMPARE(m_store->settings().sampleRateMHz, 2.0);
    QCOMPARE(m_controller->loadedSettingsFileName(), std::nullopt);
    // Compares the complete settings, so that no other field may have changed either. The mode is
    // the one difference the test made itself.
    settings.mode = TransferMode::Transmit;
    QCOMPARE(m_store->settings(), settings);
    QCOMPARE(entries(path(u"data"_s)), (QStringList{u"rec.sigmf-data"_s, u"rec.sigmf-meta"_s}));
}

// Other programs' recordings, known by their names (and gqrx's rate and frequency from
// it), or by SigMF metadata with bytes around the samples: converted, never sent as C8.
void RunControllerTest::transmitOtherToolsFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("metaText"); // as rec.sigmf-meta; empty for none
    QTest::addColumn<QString>("loadedFrom");
    QTest::addColumn<QString>("frequencyArgument");
    QTest::addColumn<QStringList>("preparation");
    // The frequency of 433920000 Hz and the rate of 1000000 Hz are part of the name, and the row
    // has no other source for them.
    const QString gqrx = u"gqrx_20240101_120000_433920000_1000000_fc.raw"_s;
    // Takes the usual metadata and turns it into one for a file with foreign bytes at both ends:
    // 100 before the samples and 6 after them.
    QJsonObject framed = QJsonDocument::fromJson(otherToolMeta(u"ci8"_s, 2e6)).object();
    QJsonObject global = framed.value(u"global"_s).toObject();
    global.insert(u"core:trailing_bytes"_s, 6);
    framed.insert(u"global"_s, global);
    // Replaces both segments by a single one, so the header of 100 bytes belongs to the segment
    // that starts at sample 0.
    framed.insert(u"captures"_s, QJsonArray{QJsonObject{{u"core:sample_start"_s, 0},
                                                        {u"core:frequency"_s, 915e6},
                                                        {u"core:header_bytes"_s, 100}}});

    QTest::newRow("cf32 by name")
        << u"rec.cf32"_s << floatSamples(1000, 0.5f) << QByteArray() << u"rec.TXT"_s
        << u"915000000"_s
        << QStringList{u"Preparing rec.cf32 for playback: converting cf32_le to C8…"_s,
                       u"Prepared 1000 samples from 1000."_s};
    QTest::newRow("unsigned by name")
        << u"rec.u8"_s << eightBitSamples(1000) << QByteArray() << u"rec.TXT"_s << u"915000000"_s
        << QStringList{u"Preparing rec.u8 for playback: converting cu8 to C8…"_s,
                       u"Prepared 1000 samples from 1000."_s};
    QTest::newRow("gqrx, settings from the name")
        << gqrx << floatSamples(1000, 0.5f) << QByteArray() << gqrx << u"433920000"_s
        << QStringList{u"Preparing "_s + gqrx +
                           u" for playback: converting cf32_le to C8, upsampling ×2 to 2 MHz…"_s,
                       u"Prepared 2000 samples from 1000."_s};
    // 100 + 2000 + 6 bytes. Exactly 1000 samples must be counted; if the frame were taken for
    // samples, 2106 bytes would give 1053.
    QTest::newRow("header and trailing bytes")
        << u"rec.sigmf-data"_s << QByteArray(100, '\x7f') + eightBitSamples(1000) + "footer"
        << QJsonDocument(framed).toJson() << u"rec.sigmf-meta"_s << u"915000000"_s
        << QStringList{u"Preparing rec.sigmf-data for playback: leaving out a header of 100 "
                       "bytes, leaving out 6 trailing bytes…"_s,
                       u"Prepared 1000 samples from 1000."_s};
}

void RunControllerTest::transmitOtherToolsFile()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, metaText);
    QFETCH(QString, loadedFrom);
    QFETCH(QString, frequencyArgument);
    QFETCH(QStringList, preparation);
    const QString source = data(name);
    QVERIFY(writeFile(source, bytes));
    // A row gets its frequency and rate from one place: the metadata, a settings file with the
    // same two values, or the name of the gqrx file, for which nothing is written.
    if (!metaText.isEmpty())
        QVERIFY(writeFile(data(u"rec.sigmf-meta"_s), metaText));
    else if (!name.startsWith(u"gqrx"_s))
        QVERIFY(writeFile(data(u"rec.TXT"_s), "center_frequency=915000000\nsample_rate=2000000\n"));
    createController(receiving(source, std::nullopt, false));

    m_store->update([](TransferSettings &s) { s.mode = TransferMode::Transmit; });
    // For the gqrx row this is the name of the recording itself, as the values were read from it.
    QCOMPARE(m_controller->loadedSettingsFileName(), std::optional(loadedFrom));
    m_controller->log().clear();
    m_controller->startRun();
    WAIT_FOR_LINE(u"Exited with status "_s);
    QTRY_VERIFY_WITH_TIMEOUT(!m_controller->activeRun(), timeout);

    QCOMPARE(log().mid(0, preparation.size()), preparation);
    const QString command = log().value(preparation.size());
    // The command must point into the playback folder. In each row the rate ends up at 2 MHz, for
    // gqrx after doubling its 1 MHz.
    QVERIFY2(command.startsWith(u"$ "_s) && command.contains(u"-t "_s + playbackFolder()) &&
                 command.contains(u"-f "_s + frequencyArgument + u' ') &&
                 command.contains(u"-s 2000000 "_s),
             qPrintable(command));
    QVERIFY(log().contains(u"Exited with status 0."_s));
    QCOMPARE(readFile(source), bytes);
}

// A tool that fails before it opens the capture (no radio) leaves an earlier capture,
// its settings file, its metadata and its 16-bit copy as they were: nothing there
// describes a run that recorded nothing, and the summary says nothing was recorded.
void RunControllerTest::failedRecordingKeepsTheEarlierCapture_data()
{
    QTest::addColumn<QString>("tool"); // empty: the simulated radio
    QTest::addColumn<QByteArray>("failure");
    QTest::addColumn<QString>("hint");
    // The test body hands the second column to the simulated radio through the environment. In the
    // last row it is empty, because that row starts another program.
    QTest::newRow("simulated radio, not found")
        << QString() << QByteArray("not-found") << u"The HackRF was not found."_s;
    QTest::newRow("simulated radio, busy")
        << QString() << QByteArray("busy") << u"The HackRF is busy"_s;
    QTest::newRow("hackrf_transfer without a board")
        << u"/usr/bin/hackrf_transfer"_s << QByteArray() << u"The HackRF was not found."_s;
}

void RunControllerTest::failedRecordingKeepsTheEarlierCapture()
{
    QFETCH(QString, tool);
    QFETCH(QByteArray, failure);
    QFETCH(QString, hint);
    if (!tool.isEmpty() && !QFileInfo(tool).isExecutable())
        QSKIP("hackrf_transfer is not installed");
    m_store->setWritesSigMFMetadata(true);
    const QString capture = data(u"capture.c8"_s);
    // 12 MB, while the recording asks for 3 million samples or 6 MB, so a replaced capture would
    // differ in size as well as in content.
    const QByteArray samples = randomBytes(12'000'000, 3);
    const QByteArray settingsText = "center_frequency=100000000\nsample_rate=2000000\n";
    const QByteArray metaText = otherToolMeta(u"ci8"_s, 2e6);
    const QByteArray copy = randomBytes(4000, 4);
    QVERIFY(writeFile(capture, samples) && writeFile(data(u"capture.TXT"_s), settingsText) &&
            writeFile(data(u"capture.sigmf-meta"_s), metaText) &&
            writeFile(data(u"capture.c16"_s), copy));
    // Catches a capture that was opened and written again with the same bytes, which comparing the
    // content could not show.
    const QDateTime modified = QFileInfo(capture).lastModified();
    TransferSettings settings = receiving(capture, 3'000'000, true);
    // The settings file on disk says 100 MHz. If the failed run rewrote it, 915 MHz would appear
    // there.
    settings.frequencyMHz = 915;
    if (!tool.isEmpty())
        settings.executablePath = tool;
    if (!failure.isEmpty())
        qputenv("TIDEWELL_SIM_FAIL", failure);
    createController(settings);

    m_controller->startRun();
    WAIT_FOR_LINE(u"Recording failed"_s);
    QTRY_VERIFY_WITH_TIMEOUT(m_controller->phase() == RunController::Phase::Idle, timeout);
    qunsetenv("TIDEWELL_SIM_FAIL");

    QCOMPARE(readFile(capture), samples);
    QCOMPARE(QFileInfo(capture).lastModified(), modified);
    QCOMPARE(readFile(data(u"capture.TXT"_s)), settingsText);
    QCOMPARE(readFile(data(u"capture.sigmf-meta"_s)), metaText);
    QCOMPARE(readFile(data(u"capture.c16"_s)), copy);
    const QString summary = log()[lineStarting(u"Recording failed"_s)];
    // The summary names the file that still holds the earlier capture and adds the hint fitting
    // the cause.
    QVERIFY2(summary.startsWith(u"Recording failed, nothing was recorded: "_s + capture +
                                u" still holds the earlier capture. "_s + hint),
             qPrintable(summary));
    // Neither settings nor metadata were written and no copy was begun. The two lines checked
    // after this give the reason.
    QCOMPARE(countStarting(u"Wrote "_s), 0);
    QCOMPARE(countStarting(u"Saving "_s), 0);
    QVERIFY2(log().contains(u"Not writing capture settings: nothing was recorded, so capture.c8 "
                            "and the files beside it are as they were."_s) &&
                 log().contains(u"Not saving a C16 copy: nothing was recorded."_s),
             describeLog().constData());
}

// A tool that ends without ever creating a new capture (it exits 0 before opening the
// file) recorded nothing: the summary says so as a failure, with a sample limit or
// without, instead of "Recorded 0.0 s to …" as if the capture were a device.
void RunControllerTest::toolThatNeverWritesANewCaptureFails_data()
{
    QTest::addColumn<bool>("limited");
    QTest::newRow("with a sample limit") << true;
    QTest::newRow("without a limit") << false;
}

void RunControllerTest::toolThatNeverWritesANewCaptureFails()
{
    QFETCH(bool, limited);
    const QString capture = data(u"new.c8"_s);
    TransferSettings settings =
        receiving(capture, limited ? std::optional<qint64>(3'000'000) : std::nullopt, false);
    settings.executablePath = writeScript(data(u"quiet-tool"_s), "exit 0\n");
    QVERIFY(!settings.executablePath.isEmpty());
    createController(settings);

    m_controller->startRun();
    WAIT_FOR_LINE(u"Exited with status 0."_s);
    QTRY_VERIFY_WITH_TIMEOUT(m_controller->phase() == RunController::Phase::Idle, timeout);
    const qsizetype failed = lineStarting(u"Recording failed"_s);
    QVERIFY2(failed >= 0, describeLog().constData());
    // The words differ from those in failedRecordingKeepsTheEarlierCapture(), as there is no
    // earlier capture here that could still be in place.
    QVERIFY2(log()[failed].startsWith(u"Recording failed, nothing reached "_s + capture + u". "_s),
             qPrintable(log()[failed]));
    QCOMPARE(countStarting(u"Recorded "_s), 0);
    QCOMPARE(countStarting(u"Wrote "_s), 0);
    QVERIFY(!QFileInfo::exists(capture));
}

// A recording that replaced the capture, whose settings file, metadata or copy then could
// not be written (the disk full, here a file-size limit that the tool meets too), leaves
// none of the earlier capture's beside it: a playback would take the stale rate.
void RunControllerTest::unwrittenSettingsLeaveNoStaleOnes_data()
{
    QTest::addColumn<bool>("writesSigMF");
    QTest::addColumn<QStringList>("removed");
    QTest::newRow("settings, metadata and copy")
        << true << QStringList{u"rec.TXT"_s, u"rec.txt"_s, u"rec.sigmf-meta"_s, u"rec.c16"_s};
    // Metadata that is not written any more describes the earlier capture all the same.
    QTest::newRow("metadata switched off")
        << false << QStringList{u"rec.TXT"_s, u"rec.txt"_s, u"rec.sigmf-meta"_s, u"rec.c16"_s};
}

void RunControllerTest::unwrittenSettingsLeaveNoStaleOnes()
{
    QFETCH(bool, writesSigMF);
    QFETCH(QStringList, removed);
    m_store->setWritesSigMFMetadata(writesSigMF);
    const QString capture = data(u"rec.c8"_s);
    // The earlier capture has 4000 bytes, a size by which the wait further down recognises that it
    // has been replaced. Its settings file exists in both spellings, and both must go.
    QVERIFY(writeFile(capture, randomBytes(4000, 5)) &&
            writeFile(data(u"rec.TXT"_s), "center_frequency=100000000\nsample_rate=1000000\n") &&
            writeFile(data(u"rec.txt"_s), "center_frequency=100000000\nsample_rate=1000000\n") &&
            writeFile(data(u"rec.c16"_s), randomBytes(8000, 6)));
    QJsonObject meta = QJsonDocument::fromJson(otherToolMeta(u"ci8"_s, 1e6)).object();
    QJsonObject global = meta.value(u"global"_s).toObject();
    // Makes the metadata name rec.c8 as its data file, so it clearly belongs to the capture that
    // is replaced.
    global.insert(u"core:dataset"_s, u"rec.c8"_s);
    meta.insert(u"global"_s, global);
    QVERIFY(writeFile(data(u"rec.sigmf-meta"_s), QJsonDocument(meta).toJson()));
    // Other files stay, whatever their names.
    QVERIFY(writeFile(data(u"other.TXT"_s), "center_frequency=1\nsample_rate=2\n"));
    // Two million samples last a second at 2 MHz, time enough to lower the limit while the tool is
    // still recording.
    createController(receiving(capture, 2'000'000, true));

    m_controller->startRun();
    // Once the tool has replaced the capture, files of this process may hold 40 bytes.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(capture).size() != 4000, timeout);
    // The limit belongs to the process, and a child takes over the limits in force when it is
    // started. It is lowered after the launch for that reason, and the full capture can still be
    // written.
    rlimit previous{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit small = previous;
    // The new settings text has 47 bytes, 27 for the frequency line and 20 for the rate line, so
    // 40 are too few for it. Lowering just the soft limit lets the test raise it again without
    // special rights.
    small.rlim_cur = 40;
    // By default this signal ends the process that exceeds the limit. Ignored, it lets the write
    // fail with an error that the program can handle.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    // Used in place of the QTRY macros because those would return from the function on a timeout
    // and leave the limit and the signal handling changed for the tests that follow. The result is
    // checked after both are restored.
    const bool finished = QTest::qWaitFor(
        [this] {
            return m_controller->phase() == RunController::Phase::Idle &&
                   lineStarting(u"Exited "_s) >= 0;
        },
        timeout);
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    QVERIFY2(finished, describeLog().constData());

    // 2 million samples at two bytes: the recording itself was complete, and just the files that
    // describe it failed.
    QCOMPARE(QFileInfo(capture).size(), 4'000'000);
    QVERIFY2(lineStarting(u"Could not write capture settings: "_s) >= 0, describeLog().constData());
    for (const QString &name : removed) {
        QVERIFY2(!QFileInfo::exists(data(name)), qPrintable(name));
        QVERIFY2(
            log().contains(u"Removed "_s + data(name) + u": it described the earlier capture."_s),
            describeLog().constData());
    }
    // other.TXT is still there, so the clean-up went by the capture's name and not by the
    // extension.
    QCOMPARE(entries(path(u"data"_s)), (QStringList{u"other.TXT"_s, u"rec.c8"_s}));
}

// A datatype that holds line breaks and a NUL shows them escaped in its one line of the
// log: no "Exited with status 0." of its own, nothing cut after the NUL.
void RunControllerTest::metadataTextCannotForgeLogLines()
{
    const QString source = data(u"rec.sigmf-data"_s);
    // The NUL is added as a separate character, since it would end the text if the literal were
    // read up to its first zero.
    const QString forged =
        u"ri8\nExited with status 0.\nRecorded 6.0 s, 24.0 MB to /x.c8"_s + QChar(0) + u"hidden"_s;
    QVERIFY(writeFile(source, eightBitSamples(100)) &&
            writeFile(data(u"rec.sigmf-meta"_s), otherToolMeta(forged, 2e6)));
    createController(receiving(source, std::nullopt, false));
    m_store->update([](TransferSettings &s) { s.mode = TransferMode::Transmit; });
    m_controller->startRun();
    QTRY_VERIFY_WITH_TIMEOUT(!m_controller->isStarting(), timeout);

    // The lines looked for would come from the metadata alone, as no tool is started in this test.
    QCOMPARE(countStarting(u"Exited"_s), 0);
    QCOMPARE(countStarting(u"Recorded"_s), 0);
    // Breaks and NUL appear as backslash sequences, and the text after the NUL is kept in full.
    QCOMPARE(log().last(),
             u"Could not prepare rec.sigmf-data for playback: the sample format ri8\\nExited "
             "with status 0.\\nRecorded 6.0 s, 24.0 MB to /x.c8\\0hidden (real-valued) is not "
             "supported; Tidewell plays ci8, ci16_le, cu8 and cf32_le."_s);
    for (const QString &line : log())
        QVERIFY2(!line.contains(u'\n') && !line.contains(QChar(0)), qPrintable(line));
}

// Whatever asks for a run, antenna power kept on from an earlier session puts no voltage
// on the port until it is confirmed in this one.
void RunControllerTest::unconfirmedAntennaPowerStartsNothing()
{
    TransferSettings settings = receiving(data(u"rec.c8"_s), 1000, false);
    // Comes into the store as part of ready-made settings, without the confirmation that
    // confirmAntennaPower() gives below.
    settings.antennaPowerEnabled = true;
    createController(settings);
    // Monitoring uses the antenna port as well, so it is refused just like a recording; each
    // request leaves a line of its own, which makes two.
    m_controller->startMonitoring();
    m_controller->startRun();
    // Checked without waiting: the refusal takes place inside the calls, before anything has been
    // launched.
    QCOMPARE(m_controller->phase(), RunController::Phase::Idle);
    QVERIFY(!m_controller->monitor().isMonitoring() && !m_controller->runner().isRunning());
    QCOMPARE(countStarting(u"Not started: antenna port power is on from an earlier session"_s), 2);
    QCOMPARE(countStarting(u"$ "_s), 0);

    // The same controller and the same settings now start a run, so the confirmation was what had
    // been holding it back.
    m_store->confirmAntennaPower();
    m_controller->startRun();
    WAIT_FOR_LINE(u"$ "_s);
    QVERIFY(log()[lineStarting(u"$ "_s)].contains(u" -p 1 "_s));
    WAIT_FOR_LINE(u"Exited with status 0."_s);
}

// Runs the tests with an event loop but without a display. The controller's processes, timers and
// queued signals need the loop to make progress.
QTEST_GUILESS_MAIN(RunControllerTest)
#include "tst_runcontroller.moc"
