// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the simulated radio, driven as a real child process.
#include "StreamCounter.h"
#include "TidewellVersion.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int finishTimeoutMs = 60'000;

using Environment = QList<QPair<QString, QString>>;

// What a finished run left behind. An exitCode of -2 stands for a run that had to be killed after
// the timeout, which no test expects, and in that case the two outputs stay empty.
struct Finished
{
    QProcess::ExitStatus status = QProcess::NormalExit;
    int exitCode = -1; // the signal number when the process was killed
    QByteArray out;
    QByteArray err;
};

// Only starts the process and does not wait for it. The switches are laid over the test's own
// environment and replace variables of the same name. An empty workingDirectory leaves the child
// in the directory of the test.
void startSim(QProcess &process, const QStringList &arguments, const Environment &environment = {},
              const QString &workingDirectory = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto &[name, value] : environment)
        env.insert(name, value);
    process.setProcessEnvironment(env);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(QString::fromUtf8(TIDEWELL_RADIO_SIM), arguments);
}

// Expects a process that is still running as far as Qt knows, since waitForFinished() also returns
// false for one already seen to have ended. After kill() it waits again, so the child is reaped
// before the QProcess is destroyed.
Finished awaitFinished(QProcess &process)
{
    Finished result;
    if (!process.waitForFinished(finishTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        result.exitCode = -2;
        return result;
    }
    result.status = process.exitStatus();
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

Finished runSim(const QStringList &arguments, const Environment &environment = {},
                const QString &workingDirectory = {})
{
    QProcess process;
    startSim(process, arguments, environment, workingDirectory);
    return awaitFinished(process);
}

// Lets the simulator deliver samples as fast as they are taken, for runs where the bytes matter
// and not the time. It is a list, so further switches are joined to it with +.
const Environment unpaced{{u"TIDEWELL_SIM_UNPACED"_s, u"1"_s}};

// Trimming first keeps the final line feed from producing an empty last element: "a\nb\n" gives
// "b". Empty input gives an empty result.
QByteArray lastLine(const QByteArray &text)
{
    const QList<QByteArray> lines = text.trimmed().split('\n');
    return lines.isEmpty() ? QByteArray() : lines.last();
}

// How a status line for this many bytes begins.
QByteArray statusPrefix(qint64 bytes)
{
    // The text after the number keeps a count from matching a longer one: the prefix for 200 does
    // not fit a line that begins with "2000 bytes".
    return QByteArray::number(bytes) + QByteArrayLiteral(" bytes, ");
}

// The byte count of the closing line, or -1 when there is none.
qint64 interruptedAfter(const QByteArray &err)
{
    // Anchored at both ends and applied to the last line alone, so the closing line must be
    // complete and nothing may follow it. "Interrupted after 4096 bytes." gives 4096.
    static const QRegularExpression closing(u"^Interrupted after (\\d+) bytes\\.$"_s);
    const auto match = closing.match(QString::fromUtf8(lastLine(err)));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

// Collects standard error until it holds a status line (the first comes after a second).
bool awaitStatusLine(QProcess &process, QByteArray &err)
{
    // The multiline option lets ^ match after each line feed, as the text searched is everything
    // collected so far.
    static const QRegularExpression status(u"(?m)^\\d+ bytes, "_s);
    if (!process.waitForStarted())
        return false;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < finishTimeoutMs) {
        // Appends to the caller's buffer and searches it whole, because a line may arrive in
        // pieces. Reading comes before the state check, so the last output of a process that has
        // just ended is still considered.
        err += process.readAllStandardError();
        if (status.match(QString::fromUtf8(err)).hasMatch())
            return true;
        if (process.state() != QProcess::Running)
            return false;
        // This returns early only for data on the current read channel, which is standard output
        // by default. The limit of one second makes the loop look at standard error again in any
        // case.
        process.waitForReadyRead(1000);
    }
    return false;
}

enum class Level { weak, good, clipping };

} // namespace

// The macro has to stand outside any namespace, which is why the unnamed one is closed and
// reopened around it. The test data tables need the registration to carry these types in their
// columns.
Q_DECLARE_METATYPE(Level)
Q_DECLARE_METATYPE(Environment)

namespace {

// Judges a capture as the level meter does: the peak of all values in dBFS (full scale
// 127) and the share of values beyond ±126.5.
Level judge(const QByteArray &samples, double &peakDBFS, double &clipFraction)
{
    // Tracks the largest magnitude and the number of values at full scale in a single pass.
    int peak = 0;
    qint64 clipped = 0;
    for (const char byte : samples) {
        // Plain char may be unsigned, so the byte goes through signed char before it is widened.
        // The range is then 0 to 128, with -128 counting as 128, slightly above full scale.
        const int magnitude = std::abs(static_cast<int>(static_cast<signed char>(byte)));
        peak = std::max(peak, magnitude);
        clipped += magnitude >= 127 ? 1 : 0;
    }
    // Silence gets a fixed -100 dBFS, since the logarithm of zero is not finite.
    peakDBFS = peak > 0 ? 20.0 * std::log10(peak / 127.0) : -100.0;
    clipFraction = samples.isEmpty() ? 0.0 : double(clipped) / double(samples.size());
    // More than one value in a thousand at full scale counts as clipping, and so does a peak above
    // -1 dBFS. On the integer scale that means a magnitude of 114 or more, as 113 lies at about
    // -1.01 dBFS.
    if (clipFraction > 0.001 || peakDBFS > -1.0)
        return Level::clipping;
    // The lower limit falls between 4, at about -30.03 dBFS and weak, and 5, at about -28.1 dBFS
    // and good.
    return peakDBFS < -30.0 ? Level::weak : Level::good;
}

// QVERIFY2 and QCOMPARE return from the function they stand in, so a failure is recorded but the
// calling test continues. The file is closed on return, so its bytes are written out before the
// simulator opens it.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A pipe whose write end becomes the child's standard output, so that the test decides
// when (and whether) the samples are read.
struct OutputPipe
{
    // -1 means not open, either because the pipe could not be made or because that end has been
    // closed. Tests check readFd before they go on.
    int readFd = -1;
    int writeFd = -1;
    OutputPipe()
    {
        int fds[2];
        // Both ends are close-on-exec, so the child inherits only the copy made by attach(). If it
        // also held a read end, closing ours would never look to it like a reader that has gone
        // away.
        if (pipe2(fds, O_CLOEXEC) == 0) {
            readFd = fds[0];
            writeFd = fds[1];
        }
    }
    ~OutputPipe()
    {
        closeRead();
        closeWrite();
    }
    void attach(QProcess &process) const
    {
        // Copied by value because the modifier runs in the child, between fork and exec. dup2()
        // clears close-on-exec on the new descriptor, so standard output survives the exec. It
        // must be set before the process is started.
        const int fd = writeFd;
        process.setChildProcessModifier([fd] { dup2(fd, STDOUT_FILENO); });
    }
    void closeRead()
    {
        if (readFd >= 0)
            close(readFd);
        // Marks the end as closed, so that the destructor does not close the same number again
        // after it may have been reused.
        readFd = -1;
    }
    void closeWrite()
    {
        if (writeFd >= 0)
            close(writeFd);
        writeFd = -1;
    }
    int buffered() const
    {
        // Asks the kernel how much is waiting without taking it, so a test can see that the child
        // is writing and leave it blocked. Should the call fail, the count stays 0.
        int count = 0;
        ioctl(readFd, FIONREAD, &count);
        return count;
    }
    // Reads to the end of the stream and returns the number of bytes. The end comes only when no
    // write end is open any more, so closeWrite() must have been called here, or the last read
    // would block for good.
    qint64 drain() const
    {
        qint64 total = 0;
        char buffer[65536];
        for (;;) {
            const ssize_t got = read(readFd, buffer, sizeof buffer);
            if (got > 0)
                total += got;
            else if (got == 0 || errno != EINTR)
                return total;
        }
    }
};

} // namespace

class RadioSimTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void argumentErrors_data();
    void argumentErrors();
    void rangeLimitsAccepted_data();
    void rangeLimitsAccepted();
    void helpAndVersion();
    void exactSampleCount_data();
    void exactSampleCount();
    void realTimePacing_data();
    void realTimePacing();
    void levelFollowsGains_data();
    void levelFollowsGains();
    void receivedSignalIsToneAndNoise();
    void levelMovesBetweenWindows_data();
    void levelMovesBetweenWindows();
    void interruptWritesClosingLine();
    void interruptFinishesBlockedBlock();
    void terminateEndsAtOnce_data();
    void terminateEndsAtOnce();
    void ignoredInterruptLetsRunFinish();
    void radioFaults_data();
    void radioFaults();
    void stagedFailures_data();
    void stagedFailures();
    void stagedFullDisk();
    void listsBoardsAsHackRFInfo_data();
    void listsBoardsAsHackRFInfo();
    void printedLines_data();
    void printedLines();
    void diesBySignal_data();
    void diesBySignal();
    void badSwitchValues_data();
    void badSwitchValues();
    void transmitOnce_data();
    void transmitOnce();
    void transmitRepeatsUntilInterrupted();
    void transmitFileProblems_data();
    void transmitFileProblems();
    void closedReaderEndsQuietly();
    void writeFailureIsReported();
    void counterLocatesEverySample_data();
    void counterLocatesEverySample();
    void keyPressesLieWhereAsked_data();
    void keyPressesLieWhereAsked();

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    QString folder() const { return m_folder->path(); }
    QString inFolder(const QString &name) const { return m_folder->filePath(name); }
};

// Each test function gets a folder of its own, so no file of one is seen by another.
void RadioSimTest::init()
{
    // Qt Test calls init() before each data row as well, so rows of one test do not see each
    // other's files either. The assignment deletes the previous folder along with its contents.
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

// Numeric rows mostly sit one step outside a limit, for instance 999999 Hz or an LNA gain of 41.
// The second column is a part of the message that tells the user which argument was refused.
void RadioSimTest::argumentErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("mentions");
    const QStringList rx{u"-r"_s, u"capture.c8"_s};
    QTest::newRow("frequency below 1 MHz")
        << rx + QStringList{u"-f"_s, u"999999"_s} << u"frequency"_s;
    QTest::newRow("frequency above 6000 MHz")
        << rx + QStringList{u"-f"_s, u"6000000001"_s} << u"frequency"_s;
    QTest::newRow("frequency with a unit")
        << rx + QStringList{u"-f"_s, u"100M"_s} << u"frequency"_s;
    QTest::newRow("receive rate below 2 MHz")
        << rx + QStringList{u"-s"_s, u"1999999"_s} << u"sample rate"_s;
    QTest::newRow("receive rate above 20 MHz")
        << rx + QStringList{u"-s"_s, u"20000001"_s} << u"sample rate"_s;
    // play.c8 does not exist, yet the message must be about the sample rate: arguments are judged
    // before the file is opened.
    QTest::newRow("transmit rate below 2 MHz")
        << QStringList{u"-t"_s, u"play.c8"_s, u"-s"_s, u"1000000"_s} << u"sample rate"_s;
    QTest::newRow("LNA above 40") << rx + QStringList{u"-l"_s, u"41"_s} << u"LNA"_s;
    QTest::newRow("LNA negative") << rx + QStringList{u"-l"_s, u"-8"_s} << u"LNA"_s;
    QTest::newRow("LNA not a number") << rx + QStringList{u"-l"_s, u"abc"_s} << u"LNA"_s;
    QTest::newRow("VGA above 62") << rx + QStringList{u"-g"_s, u"63"_s} << u"VGA"_s;
    QTest::newRow("TX VGA above 47") << rx + QStringList{u"-x"_s, u"48"_s} << u"TX VGA"_s;
    QTest::newRow("amplifier 2") << rx + QStringList{u"-a"_s, u"2"_s} << u"amplifier"_s;
    QTest::newRow("antenna power yes") << rx + QStringList{u"-p"_s, u"yes"_s} << u"antenna"_s;
    QTest::newRow("sample count not whole") << rx + QStringList{u"-n"_s, u"1.5"_s} << u"-n"_s;
    QTest::newRow("correction not whole") << rx + QStringList{u"-C"_s, u"2.5"_s} << u"-C"_s;
    QTest::newRow("receive and transmit")
        << rx + QStringList{u"-t"_s, u"play.c8"_s} << u"only one of -r"_s;
    QTest::newRow("neither receive nor transmit")
        << QStringList{u"-f"_s, u"100000000"_s} << u"-r FILE"_s;
    QTest::newRow("unknown short option") << rx + QStringList{u"-Z"_s} << u"-Z"_s;
    QTest::newRow("unknown long option") << rx + QStringList{u"--gain=3"_s} << u"--gain=3"_s;
    QTest::newRow("value missing at the end") << rx + QStringList{u"-f"_s} << u"-f"_s;
    QTest::newRow("stray argument") << rx + QStringList{u"extra"_s} << u"extra"_s;
}

// A bad argument stops the program before it touches any file.
void RadioSimTest::argumentErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, mentions);
    // The relative file names in the rows resolve inside the test's own folder, so the listing at
    // the end would reveal a capture file created too early.
    const Finished run = runSim(arguments, {}, folder());
    QCOMPARE(run.status, QProcess::NormalExit);
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(QString::fromUtf8(run.err).contains(mentions), run.err.constData());
    QCOMPARE(QDir(folder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

// The counterpart of argumentErrors_data(): the limits themselves are allowed, for example 1 MHz
// and 6000 MHz.
void RadioSimTest::rangeLimitsAccepted_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("lowest") << QStringList{u"-f"_s, u"1000000"_s, u"-s"_s, u"2000000"_s, u"-l"_s,
                                           u"0"_s,  u"-g"_s,      u"0"_s,  u"-x"_s,      u"0"_s};
    QTest::newRow("highest") << QStringList{u"-f"_s, u"6000000000"_s, u"-s"_s, u"20000000"_s,
                                            u"-l"_s, u"40"_s,         u"-g"_s, u"62"_s,
                                            u"-x"_s, u"47"_s};
    // Values may be attached to their option or follow it, and frequencies and rates may be
    // written in exponent form, so -f2.4e9 means 2400 MHz.
    QTest::newRow("floating-point hertz, attached values, serial")
        << QStringList{u"-f2.4e9"_s,
                       u"-s"_s,
                       u"2.5e6"_s,
                       u"-b"_s,
                       u"1750000"_s,
                       u"-d"_s,
                       u"0000000000000000a06063c8234e925f"_s,
                       u"-a1"_s,
                       u"-p"_s,
                       u"1"_s,
                       u"-C"_s,
                       u"-12"_s};
    // -Rl8 is the flag -R followed by -l with the value 8. The -0001 behind -d must be taken as
    // its value and not as an option, and a bare -- ends the options without adding an argument.
    QTest::newRow("clustered flag and value, a value that starts with a dash")
        << QStringList{u"-Rl8"_s, u"-g20"_s, u"-d"_s, u"-0001"_s, u"--"_s};
}

void RadioSimTest::rangeLimitsAccepted()
{
    QFETCH(QStringList, arguments);
    // Ten samples to standard output are enough to prove that a run took place, and they make 20
    // bytes. No pacing switch is needed for so few.
    const Finished run = runSim(QStringList{u"-r"_s, u"-"_s, u"-n"_s, u"10"_s} + arguments);
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QCOMPARE(run.out.size(), 20);
}

void RadioSimTest::helpAndVersion()
{
    const Finished version = runSim({u"--version"_s});
    QCOMPARE(version.exitCode, 0);
    // Compared as a whole, so the version output may contain nothing else.
    QCOMPARE(version.out,
             QByteArray("tidewell-radio-sim " TIDEWELL_VERSION "\n" TIDEWELL_VERSION_NOTICE));
    const Finished extra = runSim({u"--version"_s, u"-r"_s, u"-"_s});
    QCOMPARE(extra.exitCode, 1);
    QVERIFY2(extra.err.contains("--version takes no other argument"), extra.err.constData());

    const Finished help = runSim({u"--help"_s});
    QCOMPARE(help.exitCode, 0);
    // The help has to name each option and these switches; a word that is missing becomes the
    // failure message.
    for (const char *word : {"-r FILE",
                             "-t FILE",
                             "-f HZ",
                             "-s HZ",
                             "-b HZ",
                             "-a 0|1",
                             "-p 0|1",
                             "-l DB",
                             "-g DB",
                             "-x DB",
                             "-n COUNT",
                             "-C PPM",
                             "-R",
                             "-d SERIAL",
                             "TIDEWELL_SIM_NO_DEVICE",
                             "TIDEWELL_SIM_BUSY",
                             "TIDEWELL_SIM_IGNORE_SIGINT",
                             "TIDEWELL_SIM_PRINT_LINES",
                             "TIDEWELL_SIM_DIE_SIGNAL",
                             "TIDEWELL_SIM_DIE_AFTER_MS",
                             "TIDEWELL_SIM_UNPACED",
                             "TIDEWELL_SIM_FAIL",
                             "TIDEWELL_SIM_DISK_FULL_AFTER",
                             "TIDEWELL_SIM_DROPPED_FRAMES",
                             "TIDEWELL_SIM_BOARDS",
                             "hackrf_info"})
        QVERIFY2(help.out.contains(word), word);
}

// The counts are chosen to fall off block boundaries: 1,000,003 samples end in a partial block,
// 4,097 fit into part of one and 3,000,001 run over several repetitions of the stored signal. A
// count of zero must still create the file and print a status line for 0 bytes.
void RadioSimTest::exactSampleCount_data()
{
    QTest::addColumn<bool>("toFile");
    QTest::addColumn<qint64>("samples");
    QTest::newRow("file, odd count over several blocks") << true << qint64(1'000'003);
    QTest::newRow("standard output, part of one block") << false << qint64(4'097);
    QTest::newRow("standard output, several periods") << false << qint64(3'000'001);
    QTest::newRow("file, none") << true << qint64(0);
}

void RadioSimTest::exactSampleCount()
{
    QFETCH(bool, toFile);
    QFETCH(qint64, samples);
    const QString path = inFolder(u"capture.c8"_s);
    const Finished run =
        runSim({u"-r"_s, toFile ? path : u"-"_s, u"-n"_s, QString::number(samples)}, unpaced);
    QVERIFY2(run.exitCode == 0, run.err.constData());
    // The size comes from the place the samples went to. The closing status line has to name the
    // same number of bytes, 2,000,006 for the first row.
    const qint64 size = toFile ? QFileInfo(path).size() : run.out.size();
    QCOMPARE(size, 2 * samples);
    QVERIFY2(lastLine(run.err).startsWith(statusPrefix(2 * samples)), run.err.constData());
}

void RadioSimTest::realTimePacing_data()
{
    QTest::addColumn<qint64>("rate");
    QTest::newRow("2 MHz") << qint64(2'000'000);
    QTest::newRow("20 MHz") << qint64(20'000'000);
}

void RadioSimTest::realTimePacing()
{
#ifdef TIDEWELL_THREAD_SANITIZER
    QSKIP("The simulator built with ThreadSanitizer is too slow to keep real time.");
#endif
    QFETCH(qint64, rate);
    // One and a half seconds of signal at either rate: 3,000,000 samples at 2 MHz and 30,000,000
    // at 20 MHz.
    const qint64 samples = rate * 3 / 2;
    QElapsedTimer timer;
    timer.start();
    const Finished run = runSim({u"-r"_s, u"/dev/null"_s, u"-s"_s, QString::number(rate), u"-n"_s,
                                 QString::number(samples)});
    const qint64 elapsedMs = timer.elapsed();
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QVERIFY2(lastLine(run.err).startsWith(statusPrefix(2 * samples)), run.err.constData());
    // Ten percent either way of 1500 ms. The time includes starting and ending the process, so the
    // simulator cannot run much late on top of it.
    QVERIFY2(elapsedMs >= 1350 && elapsedMs <= 1650, qPrintable(QString::number(elapsedMs)));
}

// The peak should lie near LNA + VGA - 56 dBFS, which explains the rows: 0 and 20 give -36 and are
// weak, 8 and 20 give -28 and are good, 32 and 20 give -4 and are still good, and 40 and 20 would
// give +4 and clip.
void RadioSimTest::levelFollowsGains_data()
{
    QTest::addColumn<int>("lna");
    QTest::addColumn<int>("vga");
    QTest::addColumn<bool>("amp");
    QTest::addColumn<Level>("expected");
    QTest::newRow("no gain") << 0 << 0 << false << Level::weak;
    QTest::newRow("LNA 0, VGA 20") << 0 << 20 << false << Level::weak;
    QTest::newRow("LNA 8, VGA 20") << 8 << 20 << false << Level::good;
    QTest::newRow("defaults 16/20") << 16 << 20 << false << Level::good;
    QTest::newRow("LNA 32, VGA 20") << 32 << 20 << false << Level::good;
    QTest::newRow("LNA 40, VGA 20") << 40 << 20 << false << Level::clipping;
    QTest::newRow("40/62 with the amplifier") << 40 << 62 << true << Level::clipping;
}

void RadioSimTest::levelFollowsGains()
{
    QFETCH(int, lna);
    QFETCH(int, vga);
    QFETCH(bool, amp);
    QFETCH(Level, expected);
    const Finished run =
        runSim({u"-r"_s, u"-"_s, u"-l"_s, QString::number(lna), u"-g"_s, QString::number(vga),
                u"-a"_s, amp ? u"1"_s : u"0"_s, u"-n"_s, u"500000"_s},
               unpaced);
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QCOMPARE(run.out.size(), 1'000'000);
    double peak = 0;
    double clipped = 0;
    const Level level = judge(run.out, peak, clipped);
    // The measured peak and clipped share go into the message, because the level alone would not
    // show how close a failure was.
    QVERIFY2(level == expected, qPrintable(u"peak %1 dBFS, %2 clipped"_s.arg(peak).arg(clipped)));
}

// The meter sees a signal, not silence: at the defaults there is a tone over noise
// whose I and Q differ, with values of both signs.
void RadioSimTest::receivedSignalIsToneAndNoise()
{
    const Finished run = runSim({u"-r"_s, u"-"_s, u"-n"_s, u"100000"_s}, unpaced);
    QCOMPARE(run.out.size(), 200'000);
    qint64 differing = 0;
    int lowest = 0;
    int highest = 0;
    for (qsizetype i = 0; i + 1 < run.out.size(); i += 2) {
        const int in = static_cast<signed char>(run.out[i]);
        const int quadrature = static_cast<signed char>(run.out[i + 1]);
        differing += in != quadrature ? 1 : 0;
        lowest = std::min(lowest, in);
        highest = std::max(highest, in);
    }
    QVERIFY(differing > 50'000);
    // The default gains put the peak near -20 dBFS, a magnitude of about 13, so 5 leaves ample
    // room on both sides of zero.
    QVERIFY(lowest < -5 && highest > 5);
}

// Successive windows of a tenth of a second read a little differently, as with a
// real antenna, while every peak stays near LNA + VGA - 56 dBFS. At 20 MHz such a
// window holds about two periods of the precomputed signal.
void RadioSimTest::levelMovesBetweenWindows_data()
{
    // Thirty windows at 2 MHz cover three seconds of signal and ten at 20 MHz cover one, which
    // keeps the second capture at 40 million bytes.
    QTest::addColumn<qint64>("rate");
    QTest::addColumn<int>("windows");
    QTest::newRow("2 MHz") << qint64(2'000'000) << 30;
    QTest::newRow("20 MHz") << qint64(20'000'000) << 10;
}

void RadioSimTest::levelMovesBetweenWindows()
{
    QFETCH(qint64, rate);
    QFETCH(int, windows);
    const qint64 windowSamples = rate / 10;
    const Finished run =
        runSim({u"-r"_s, u"-"_s, u"-s"_s, QString::number(rate), u"-l"_s, u"32"_s, u"-g"_s, u"20"_s,
                u"-n"_s, QString::number(windows * windowSamples)},
               unpaced);
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QCOMPARE(run.out.size(), 2 * windows * windowSamples);

    // Gives -4 dBFS. With the tolerance of 1.2 dB the peaks may lie between -5.2 and -2.8, below
    // the -1 dBFS at which judge() reports clipping.
    constexpr double nominalPeakDBFS = 32 + 20 - 56;
    QList<double> peaks;
    QList<qint64> sumsOfSquares;
    for (int w = 0; w < windows; ++w) {
        // Offsets and lengths are in bytes, hence the factor 2. At 2 MHz a window is 200,000
        // samples or 400,000 bytes.
        const QByteArray window = run.out.mid(2 * w * windowSamples, 2 * windowSamples);
        double peak = 0;
        double clipped = 0;
        QCOMPARE(judge(window, peak, clipped), Level::good);
        QVERIFY2(std::abs(peak - nominalPeakDBFS) <= 1.2, qPrintable(QString::number(peak)));
        peaks.append(peak);
        // The sum serves as a cheap fingerprint of the window. At 20 MHz it can reach about 65
        // thousand million, far beyond 32 bits.
        qint64 squares = 0;
        for (const char byte : window)
            squares += qint64(static_cast<signed char>(byte)) * static_cast<signed char>(byte);
        sumsOfSquares.append(squares);
    }
    // Equal sums in neighbouring windows would mean that the signal repeats exactly from window to
    // window, and a level meter would then stand still.
    for (int w = 1; w < windows; ++w)
        QVERIFY2(sumsOfSquares[w] != sumsOfSquares[w - 1], qPrintable(QString::number(w)));
    const auto [lowest, highest] = std::minmax_element(peaks.cbegin(), peaks.cend());
    // The peaks must also move visibly, by at least 0.3 dB between the lowest and the highest
    // window.
    QVERIFY2(*highest - *lowest >= 0.3, qPrintable(u"%1 to %2"_s.arg(*lowest).arg(*highest)));
}

void RadioSimTest::interruptWritesClosingLine()
{
    const QString path = inFolder(u"capture.c8"_s);
    QProcess process;
    startSim(process, {u"-r"_s, path, u"-s"_s, u"2000000"_s});
    QByteArray err;
    // By the first status line the simulator is receiving and ready for an interrupt, so the
    // signal cannot hit its start-up.
    QVERIFY(awaitStatusLine(process, err));
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    const Finished run = awaitFinished(process);
    QCOMPARE(run.status, QProcess::NormalExit);
    QCOMPARE(run.exitCode, 0);
    // The closing line is looked for in the joined text, as part of standard error was already
    // taken while waiting.
    const qint64 bytes = interruptedAfter(err + run.err);
    QVERIFY2(bytes > 0, QByteArray(err + run.err).constData());
    QCOMPARE(bytes % 2, 0);
    // The count in the closing line must be what is really in the file, with no half sample at its
    // end.
    QCOMPARE(QFileInfo(path).size(), bytes);
}

// SIGINT while the reader lags leaves a write half done: the block still goes out
// whole before the program stops.
void RadioSimTest::interruptFinishesBlockedBlock()
{
    OutputPipe pipe;
    QVERIFY(pipe.readFd >= 0);
    QProcess process;
    pipe.attach(process);
    startSim(process, {u"-r"_s, u"-"_s, u"-s"_s, u"20000000"_s});
    QVERIFY(process.waitForStarted());
    // The child has its own copy by now. Ours must go, or drain() would never see the end of the
    // stream.
    pipe.closeWrite();
    // A block is 256 KiB at 20 MHz, more than the pipe holds: the first write stalls.
    QTRY_VERIFY_WITH_TIMEOUT(pipe.buffered() >= 4096, finishTimeoutMs);
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    // Reading is what releases the blocked write, so it has to come before awaitFinished(), which
    // would otherwise wait for a child that cannot go on.
    const qint64 drained = pipe.drain();
    const Finished run = awaitFinished(process);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(interruptedAfter(run.err), drained);
    // Exactly one block: the stalled one is completed and none is begun after the signal.
    QCOMPARE(drained, qint64(256 * 1024));
}

void RadioSimTest::terminateEndsAtOnce_data()
{
    QTest::addColumn<bool>("ignoreInterrupt");
    QTest::newRow("plain") << false;
    QTest::newRow("SIGINT ignored") << true;
}

void RadioSimTest::terminateEndsAtOnce()
{
    QFETCH(bool, ignoreInterrupt);
    QProcess process;
    startSim(process, {u"-r"_s, u"/dev/null"_s},
             ignoreInterrupt ? Environment{{u"TIDEWELL_SIM_IGNORE_SIGINT"_s, u"1"_s}}
                             : Environment{});
    // No status line is awaited here, because the outcome must be the same however early the
    // signal arrives.
    QVERIFY(process.waitForStarted());
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    const Finished run = awaitFinished(process);
    // On Unix, Qt reports death by a signal as CrashExit with the signal number as exit code. A
    // simulator that caught SIGTERM and exited by itself would fail here.
    QCOMPARE(run.status, QProcess::CrashExit);
    QCOMPARE(run.exitCode, SIGTERM);
}

void RadioSimTest::ignoredInterruptLetsRunFinish()
{
    const QString path = inFolder(u"capture.c8"_s);
    QProcess process;
    // 5,000,000 samples at 2 MHz last 2.5 seconds. The first status line comes after about one
    // second, so the interrupt falls in the middle of the run.
    startSim(process, {u"-r"_s, path, u"-s"_s, u"2000000"_s, u"-n"_s, u"5000000"_s},
             {{u"TIDEWELL_SIM_IGNORE_SIGINT"_s, u"1"_s}});
    QByteArray err;
    QVERIFY(awaitStatusLine(process, err));
    QCOMPARE(process.state(), QProcess::Running);
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    const Finished run = awaitFinished(process);
    QCOMPARE(run.exitCode, 0);
    // All 5,000,000 samples are there, and the missing closing line confirms that the run ended by
    // its count and not by the signal.
    QCOMPARE(QFileInfo(path).size(), qint64(10'000'000));
    QCOMPARE(interruptedAfter(err + run.err), -1);
}

void RadioSimTest::radioFaults_data()
{
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("no radio") << u"TIDEWELL_SIM_NO_DEVICE"_s << QByteArray("No radio found.\n");
    QTest::newRow("radio busy") << u"TIDEWELL_SIM_BUSY"_s << QByteArray("Radio is busy.\n");
}

void RadioSimTest::radioFaults()
{
    QFETCH(QString, variable);
    QFETCH(QByteArray, message);
    const Finished run = runSim({u"-r"_s, u"capture.c8"_s}, {{variable, u"1"_s}}, folder());
    QCOMPARE(run.status, QProcess::NormalExit);
    QCOMPARE(run.exitCode, 1);
    // The message is the whole of standard error, so no usage text or status line may accompany
    // it.
    QCOMPARE(run.err, message);
    QVERIFY(!QFileInfo::exists(inFolder(u"capture.c8"_s)));
}

// The failures in the transfer tool's own words (hackrf_transfer 2022.09), so that
// what recognises them can be driven by a real process.
void RadioSimTest::stagedFailures_data()
{
    // The last column tells whether the usage text must come directly after the failure line. It
    // does for the failures of opening the radio and not for those that occur later.
    QTest::addColumn<QString>("way");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("usageFollows");
    QTest::newRow("not found") << u"not-found"_s
                               << QByteArray("hackrf_open() failed: HackRF not found (-5)\n")
                               << true;
    QTest::newRow("busy") << u"busy"_s << QByteArray("hackrf_open() failed: HackRF busy (-6)\n")
                          << true;
    QTest::newRow("access denied")
        << u"access"_s
        << QByteArray("hackrf_open() failed: Access denied (insufficient permissions) (-1000)\n")
        << true;
    QTest::newRow("USB error")
        << u"usb"_s << QByteArray("hackrf_set_sample_rate() failed: Input/Output Error (-1000)\n")
        << false;
    QTest::newRow("stall") << u"stall"_s
                           << QByteArray("Couldn't transfer any bytes for one second.\n") << false;
    QTest::newRow("write") << u"write"_s << QByteArray("write failed\n") << false;
}

void RadioSimTest::stagedFailures()
{
    QFETCH(QString, way);
    QFETCH(QByteArray, line);
    QFETCH(bool, usageFollows);
    const Finished run =
        runSim({u"-r"_s, u"capture.c8"_s}, {{u"TIDEWELL_SIM_FAIL"_s, way}}, folder());
    QCOMPARE(run.status, QProcess::NormalExit);
    QCOMPARE(run.exitCode, 1);
    const qsizetype at = run.err.indexOf(line);
    QVERIFY2(at >= 0, run.err.constData());
    // The usage text must start exactly where the failure line ends. For rows without it indexOf()
    // returns -1, which can never equal that position.
    QCOMPARE(run.err.indexOf("Usage:\n") == at + line.size(), usageFollows);
}

// The tool's answer to a full disk: writes stop short and it exits 0.
void RadioSimTest::stagedFullDisk()
{
    const QString capture = inFolder(u"capture.c8"_s);
    // The run asks for 200,000 bytes but the staged disk takes 12,345. The odd number shows that
    // the cut may fall inside a sample.
    const Finished run =
        runSim({u"-r"_s, capture, u"-n"_s, u"100000"_s},
               unpaced + Environment{{u"TIDEWELL_SIM_DISK_FULL_AFTER"_s, u"12345"_s}});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(QFileInfo(capture).size(), 12345);
}

// Without a switch there is one board. Having none is reported both by a message and by exit code
// 1.
void RadioSimTest::listsBoardsAsHackRFInfo_data()
{
    QTest::addColumn<Environment>("environment");
    QTest::addColumn<int>("boards");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("one board") << Environment{} << 1 << 0;
    QTest::newRow("three boards") << Environment{{u"TIDEWELL_SIM_BOARDS"_s, u"3"_s}} << 3 << 0;
    QTest::newRow("none") << Environment{{u"TIDEWELL_SIM_NO_DEVICE"_s, u"1"_s}} << 0 << 1;
}

// One binary: started through the link named hackrf_info, it answers as that tool.
void RadioSimTest::listsBoardsAsHackRFInfo()
{
    QFETCH(Environment, environment);
    QFETCH(int, boards);
    QFETCH(int, exitCode);
    // Built here and not through startSim(), because that helper starts the simulator under its
    // usual name, and the name is what selects this behaviour.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto &[name, value] : environment)
        env.insert(name, value);
    QProcess process;
    process.setProcessEnvironment(env);
    // The link is expected in the same folder as the simulator itself.
    process.start(QFileInfo(QString::fromUtf8(TIDEWELL_RADIO_SIM)).path() + u"/hackrf_info"_s,
                  QStringList{});
    const Finished run = awaitFinished(process);
    QCOMPARE(run.exitCode, exitCode);
    // Each board must contribute one serial number and one board line, so both counts equal the
    // number of boards.
    QCOMPARE(run.out.count("Serial number: 0000000000000000"), boards);
    QCOMPARE(run.out.count("Board ID Number: 2 (HackRF One)\n"), boards);
    QCOMPARE(run.out.contains("No HackRF boards found.\n"), boards == 0);
}

void RadioSimTest::printedLines_data()
{
    QTest::addColumn<bool>("samplesOnStdout");
    QTest::newRow("receive into a file: lines on standard output") << false;
    QTest::newRow("samples on standard output: lines on standard error") << true;
}

// Text lines must never mix with samples: they go to standard output only when the samples go
// elsewhere.
void RadioSimTest::printedLines()
{
    QFETCH(bool, samplesOnStdout);
    const QString target = samplesOnStdout ? u"-"_s : inFolder(u"capture.c8"_s);
    const Finished run = runSim({u"-r"_s, target, u"-n"_s, u"1000"_s},
                                {{u"TIDEWELL_SIM_PRINT_LINES"_s, u"3"_s}, unpaced.first()});
    QCOMPARE(run.exitCode, 0);
    const QByteArray lines = "line 1\nline 2\nline 3\n";
    if (samplesOnStdout) {
        // Standard error also carries the status line, so only its beginning is compared. Standard
        // output in the other case holds nothing but the three lines.
        QVERIFY(run.err.startsWith(lines));
        QCOMPARE(run.out.size(), 2000);
    } else {
        QCOMPARE(run.out, lines);
    }
}

// The signal may be given by short name, by full name or as a number. An empty delay or sample
// count means that the setting is left out.
void RadioSimTest::diesBySignal_data()
{
    QTest::addColumn<QString>("signal");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("afterMs");
    QTest::addColumn<QString>("samples");
    QTest::newRow("KILL while receiving") << u"KILL"_s << SIGKILL << u"200"_s << QString();
    QTest::newRow("SIGSEGV at once") << u"SIGSEGV"_s << SIGSEGV << QString() << QString();
    // Ten samples are done long before the 300 ms are over, so the simulator has to stay alive
    // after its run until the signal is due.
    QTest::newRow("6 after the run has ended") << u"6"_s << SIGABRT << u"300"_s << u"10"_s;
}

void RadioSimTest::diesBySignal()
{
    QFETCH(QString, signal);
    QFETCH(int, number);
    QFETCH(QString, afterMs);
    QFETCH(QString, samples);
    Environment environment{{u"TIDEWELL_SIM_DIE_SIGNAL"_s, signal}};
    if (!afterMs.isEmpty())
        environment.append({u"TIDEWELL_SIM_DIE_AFTER_MS"_s, afterMs});
    QStringList arguments{u"-r"_s, u"/dev/null"_s};
    if (!samples.isEmpty())
        arguments << u"-n"_s << samples;
    const Finished run = runSim(arguments, environment);
    QCOMPARE(run.status, QProcess::CrashExit);
    QCOMPARE(run.exitCode, number);
}

// A misspelt switch value must stop the run and name the variable, as a test that relied on it
// would otherwise pass without its fault.
void RadioSimTest::badSwitchValues_data()
{
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("value");
    QTest::newRow("lines not a number") << u"TIDEWELL_SIM_PRINT_LINES"_s << u"many"_s;
    QTest::newRow("signal that does not end a process")
        << u"TIDEWELL_SIM_DIE_SIGNAL"_s << u"CHLD"_s;
    QTest::newRow("negative delay") << u"TIDEWELL_SIM_DIE_AFTER_MS"_s << u"-5"_s;
    QTest::newRow("presses not numbers") << u"TIDEWELL_SIM_PRESSES"_s << u"three"_s;
    QTest::newRow("presses without codes") << u"TIDEWELL_SIM_PRESSES"_s << u"2,0"_s;
    QTest::newRow("overlapping presses") << u"TIDEWELL_SIM_PRESSES"_s << u"2,3,200"_s;
    QTest::newRow("presses with a fifth field") << u"TIDEWELL_SIM_PRESSES"_s << u"1,1,1,1,1"_s;
}

void RadioSimTest::badSwitchValues()
{
    QFETCH(QString, variable);
    QFETCH(QString, value);
    const Finished run = runSim({u"-r"_s, u"/dev/null"_s, u"-n"_s, u"1"_s}, {{variable, value}});
    QCOMPARE(run.status, QProcess::NormalExit);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(QString::fromUtf8(run.err).contains(variable), run.err.constData());
}

// The file holds 40,000 bytes, or 20,000 samples. The last row asks for 50,001 samples, so it
// plays the file twice in full and then 20,002 bytes of it again.
void RadioSimTest::transmitOnce_data()
{
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<qint64>("bytes");
    QTest::newRow("whole file") << QStringList() << qint64(40'000);
    QTest::newRow("limited by -n") << QStringList{u"-n"_s, u"5000"_s} << qint64(10'000);
    QTest::newRow("repeated up to -n")
        << QStringList{u"-R"_s, u"-n"_s, u"50001"_s} << qint64(100'002);
}

void RadioSimTest::transmitOnce()
{
    QFETCH(QStringList, extra);
    QFETCH(qint64, bytes);
    const QString path = inFolder(u"play.c8"_s);
    writeFile(path, QByteArray(40'000, '\x40'));
    const Finished run = runSim(QStringList{u"-t"_s, path, u"-s"_s, u"2000000"_s} + extra);
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QVERIFY2(lastLine(run.err).startsWith(statusPrefix(bytes)), run.err.constData());
}

void RadioSimTest::transmitRepeatsUntilInterrupted()
{
    const QString path = inFolder(u"play.c8"_s);
    writeFile(path, QByteArray(40'000, '\x40'));
    QProcess process;
    startSim(process, {u"-t"_s, path, u"-s"_s, u"2000000"_s, u"-R"_s});
    QByteArray err;
    QVERIFY(awaitStatusLine(process, err));
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    const Finished run = awaitFinished(process);
    QCOMPARE(run.status, QProcess::NormalExit);
    QCOMPARE(run.exitCode, 0);
    // At 2 MHz one pass of the file lasts 10 ms, and the interrupt comes only after the first
    // status line. More than 40,000 bytes proves that the file was started again.
    QVERIFY2(interruptedAfter(err + run.err) > 40'000, QByteArray(err + run.err).constData());
}

// The folder row resolves to the test's own folder, a path that exists and yet cannot be played.
void RadioSimTest::transmitFileProblems_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing file") << u"missing.c8"_s;
    QTest::newRow("folder") << u"."_s;
}

void RadioSimTest::transmitFileProblems()
{
    QFETCH(QString, name);
    const QString path = inFolder(name);
    const Finished run = runSim({u"-t"_s, path});
    QCOMPARE(run.status, QProcess::NormalExit);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(QString::fromUtf8(run.err).contains(path), run.err.constData());
}

// A reader that goes away ends the run with one line, not a stream of errors.
void RadioSimTest::closedReaderEndsQuietly()
{
    OutputPipe pipe;
    QVERIFY(pipe.readFd >= 0);
    QProcess process;
    pipe.attach(process);
    startSim(process, {u"-r"_s, u"-"_s}, unpaced);
    QVERIFY(process.waitForStarted());
    // With our copy closed, the simulator holds the only write end. Waiting for buffered data then
    // ensures that it is writing when the reader disappears.
    pipe.closeWrite();
    QTRY_VERIFY_WITH_TIMEOUT(pipe.buffered() > 0, finishTimeoutMs);
    pipe.closeRead();
    const Finished run = awaitFinished(process);
    // Writing to a pipe without a reader raises SIGPIPE, which by default ends a process. A normal
    // exit shows that the simulator handles the condition itself.
    QCOMPARE(run.status, QProcess::NormalExit);
    QVERIFY(run.exitCode == 0 || run.exitCode == 1);
    QVERIFY2(run.err.count('\n') <= 2, run.err.constData());
}

void RadioSimTest::writeFailureIsReported()
{
    // On Linux, /dev/full can be opened but answers each write as a full disk would, so the
    // failure arises from writing and not from opening.
    const Finished run = runSim({u"-r"_s, u"/dev/full"_s, u"-n"_s, u"1000"_s}, unpaced);
    QCOMPARE(run.status, QProcess::NormalExit);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("/dev/full"), run.err.constData());
}

// The test functions defined further down belong to this run too, since the class declares them
// above.
QTEST_GUILESS_MAIN(RadioSimTest)
#include "tst_radiosim.moc"

namespace {

const std::int8_t *samplesOf(const QByteArray &bytes, qsizetype firstPair = 0)
{
    // Two bytes per pair. The pointer refers into the array passed in, so that array must stay
    // alive and unchanged while the pointer is used.
    return reinterpret_cast<const std::int8_t *>(bytes.constData()) + 2 * firstPair;
}

} // namespace

// With the counter on, the stream is a function of the sample index alone: a paced run
// in blocks of its own gives the bytes of an unpaced one, every piece of it tells where
// it starts, and a lost or repeated sample is found where it happened.
void RadioSimTest::counterLocatesEverySample_data()
{
    QTest::addColumn<qint64>("rate");
    QTest::addColumn<QString>("presses");
    QTest::newRow("2 MHz") << qint64(2'000'000) << QString();
    QTest::newRow("20 MHz") << qint64(20'000'000) << QString();
    // Two presses of one code each, starting at 10 and 110 ms. With 24 ms per code both lie inside
    // the 200 ms of the run.
    QTest::newRow("2 MHz with presses") << qint64(2'000'000) << u"2,1,100,10"_s;
}

void RadioSimTest::counterLocatesEverySample()
{
    QFETCH(qint64, rate);
    QFETCH(QString, presses);
    const qint64 pairs = rate / 5; // 0.2 s, so the paced run is short
    const QStringList arguments{
        u"-r"_s, u"-"_s, u"-s"_s, QString::number(rate), u"-n"_s, QString::number(pairs)};
    Environment checkable{{u"TIDEWELL_SIM_COUNTER"_s, u"1"_s}};
    if (!presses.isEmpty())
        checkable.append({u"TIDEWELL_SIM_PRESSES"_s, presses});
    // The same request once in real time and once unpaced. Block sizes and timing differ between
    // the two, and the bytes must not.
    const Finished paced = runSim(arguments, checkable);
    const Finished fast = runSim(arguments, checkable + unpaced);
    QVERIFY2(paced.exitCode == 0 && fast.exitCode == 0, paced.err.constData());
    QCOMPARE(paced.out.size(), 2 * pairs);
    QVERIFY(paced.out == fast.out);

    QCOMPARE(streamcounter::firstMismatch(samplesOf(paced.out), std::size_t(pairs), 0),
             std::nullopt);
    // 127 samples always contain one complete frame of 64, wherever they begin, since at most 63
    // belong to a frame already under way. The starts cover a frame's first, second and last
    // sample, the next frame, and the last position that still leaves 127 samples.
    for (const qint64 start : {qint64(0), qint64(1), qint64(63), qint64(64), pairs - 127}) {
        const auto located = streamcounter::locate(samplesOf(paced.out, start), 127);
        QVERIFY2(located == std::uint64_t(start), qPrintable(QString::number(start)));
    }
    // One sample fewer is not enough here: samples 1 to 126 lack the first of one frame and the
    // last of the next, so no frame is complete.
    QCOMPARE(streamcounter::locate(samplesOf(paced.out, 1), 126).has_value(), false);

    // One sample dropped, then one repeated: each shows within the frame where it happened.
    const qint64 at = pairs / 2 + 17;
    QByteArray dropped = paced.out;
    dropped.remove(2 * at, 2);
    QByteArray repeated = paced.out;
    repeated.insert(2 * at, paced.out.mid(2 * at, 2));
    // From the fault on, the stream is shifted by one sample. The mismatch may not be reported
    // before that place and at most 64 samples after it, even though the changed sample may by
    // chance equal its neighbour.
    for (const QByteArray &changed : {dropped, repeated}) {
        const auto mismatch =
            streamcounter::firstMismatch(samplesOf(changed), std::size_t(changed.size() / 2), 0);
        QVERIFY2(mismatch && *mismatch >= std::size_t(at) && *mismatch <= std::size_t(at) + 64,
                 qPrintable(QString::number(mismatch.value_or(0))));
    }
}

// The presses' pulses are the only difference from a stream whose key fob is silent, and
// each press lies within the time asked for, beginning at its start.
void RadioSimTest::keyPressesLieWhereAsked_data()
{
    QTest::addColumn<qint64>("rate");
    QTest::addColumn<QString>("presses");
    QTest::addColumn<QList<qint64>>("startsMs");
    QTest::addColumn<int>("codes");
    // The fields of a press setting are the number of presses, the codes in each, the milliseconds
    // from one start to the next and the start of the first. Here that gives 100, 350 and 600 ms.
    QTest::newRow("three single codes")
        << qint64(2'000'000) << u"3,1,250,100"_s << QList<qint64>{100, 350, 600} << 1;
    QTest::newRow("defaults, 20 MHz") << qint64(20'000'000) << u"1"_s << QList<qint64>{500} << 3;
    QTest::newRow("two presses of two codes")
        << qint64(4'000'000) << u"2,2,400,0"_s << QList<qint64>{0, 400} << 2;
}

void RadioSimTest::keyPressesLieWhereAsked()
{
    QFETCH(qint64, rate);
    QFETCH(QString, presses);
    QFETCH(QList<qint64>, startsMs);
    QFETCH(int, codes);
    const qint64 pairs = rate; // one second
    const QStringList arguments{
        u"-r"_s, u"-"_s, u"-s"_s, QString::number(rate), u"-n"_s, QString::number(pairs)};
    const Environment checkable = unpaced + Environment{{u"TIDEWELL_SIM_COUNTER"_s, u"1"_s}};
    const Finished keyed =
        runSim(arguments, checkable + Environment{{u"TIDEWELL_SIM_PRESSES"_s, presses}});
    // The reference differs in the presses alone. The counter makes both streams depend only on
    // the sample index, so they can be compared byte by byte.
    const Finished silent =
        runSim(arguments, checkable + Environment{{u"TIDEWELL_SIM_PRESSES"_s, u"0"_s}});
    QVERIFY2(keyed.exitCode == 0 && silent.exitCode == 0, keyed.err.constData());
    QCOMPARE(keyed.out.size(), silent.out.size());

    // A code lasts 24 ms, and a press's codes follow each other every 84 ms.
    const qint64 msPairs = rate / 1000;
    // From the first code's start to the last one's end. Three codes take 2 * 84 + 24 = 192 ms,
    // and a single code takes 24 ms, or 48,000 samples at 2 MHz.
    const qint64 pressPairs = ((codes - 1) * 84 + 24) * msPairs;
    // -1 means that no difference has been seen for that press yet. It also fails the checks at
    // the end, so a press that was never sent does not go unnoticed.
    QList<qint64> firstDifference(startsMs.size(), -1);
    QList<qint64> lastDifference(startsMs.size(), -1);
    for (qint64 i = 0; i < pairs; ++i) {
        if (keyed.out[2 * i] == silent.out[2 * i] && keyed.out[2 * i + 1] == silent.out[2 * i + 1])
            continue;
        // Looks for the press whose time span contains this sample, with the start included and
        // the end excluded. If none does, the simulator has altered the signal outside the times
        // asked for.
        qsizetype press = 0;
        while (press < startsMs.size() &&
               !(i >= startsMs[press] * msPairs && i < startsMs[press] * msPairs + pressPairs))
            ++press;
        QVERIFY2(press < startsMs.size(), qPrintable(u"difference at sample %1"_s.arg(i)));
        if (firstDifference[press] < 0)
            firstDifference[press] = i;
        lastDifference[press] = i;
    }
    // At 2 MHz the first press of the first row must begin to differ within samples 200,000 to
    // 200,199, and its last difference must lie at 246,000 or later, inside a span that ends
    // before 248,000.
    for (qsizetype press = 0; press < startsMs.size(); ++press) {
        // The code's first bit is a long pulse from the press's first sample; its last
        // ends within the code's last millisecond.
        QVERIFY2(firstDifference[press] >= startsMs[press] * msPairs &&
                     firstDifference[press] < startsMs[press] * msPairs + msPairs / 10,
                 qPrintable(QString::number(firstDifference[press])));
        QVERIFY2(lastDifference[press] >= startsMs[press] * msPairs + pressPairs - msPairs,
                 qPrintable(QString::number(lastDifference[press])));
    }
}
