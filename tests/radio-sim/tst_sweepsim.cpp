// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the simulated radio started as hackrf_sweep, driven as a real child process
// and, for its argument checks, side by side with the real tool.
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// Bounds both awaitFinished's wait and awaitError's loop, so a child that hangs fails its test
// after a minute instead of blocking the whole run.
constexpr int finishTimeoutMs = 60'000;
const QString realSweep = u"/usr/bin/hackrf_sweep"_s;

using Environment = QList<QPair<QString, QString>>;

// What one child left behind. After a timeout out and err stay empty, because awaitFinished
// returns before reading them.
struct Finished
{
    int exitCode = -1; // -2: did not end in time; -3: crashed
    QByteArray out;
    QByteArray err;
};

// Takes the folder of the path in TIDEWELL_RADIO_SIM and puts the name hackrf_sweep in it, so the
// simulator is started under the tool's own name from wherever that path points.
QString simulatedSweep()
{
    return QFileInfo(QString::fromUtf8(TIDEWELL_RADIO_SIM)).dir().filePath(u"hackrf_sweep"_s);
}

// Adds the given variables to the inherited environment, replacing any of the same name. They must
// be set before process.start(), as a running child keeps the environment it began with. The call
// does not wait; a program that cannot start shows up later as -2 from awaitFinished.
void start(QProcess &process, const QString &program, const QStringList &arguments,
           const Environment &environment = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto &[name, value] : environment)
        env.insert(name, value);
    process.setProcessEnvironment(env);
    process.start(program, arguments);
}

// Call this while QProcess still counts the child as running. waitForFinished also returns false
// for a process already seen to end, and that too would come back as -2.
Finished awaitFinished(QProcess &process)
{
    Finished result;
    if (!process.waitForFinished(finishTimeoutMs)) {
        process.kill();
        // Collects the killed child, so the caller's QProcess is not destroyed while it still
        // runs.
        process.waitForFinished();
        result.exitCode = -2;
        return result;
    }
    // exitCode() means something only after a normal exit. Death by a signal counts as a crash in
    // QProcess, so it becomes -3 and cannot pass for an exit code of 0.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -3;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

Finished run(const QString &program, const QStringList &arguments,
             const Environment &environment = {})
{
    QProcess process;
    start(process, program, arguments, environment);
    return awaitFinished(process);
}

// One stretch of spectrum, read from one text line or one binary record. Binary records carry
// neither bin width nor FFT size, so binarySlices leaves those two at their defaults. The
// frequencies must stay 8 bytes wide, since binarySlices copies raw bytes into them.
struct Slice
{
    qint64 lowHz = 0;
    qint64 highHz = 0;
    QByteArray binWidth;
    int fftSize = 0;
    QList<double> values;
};

// Fields 0 and 1 are the date and time and are skipped; 2 to 5 fill the named members and the rest
// are power values. fields.value() yields an empty array for a missing field, so a short line
// gives zeros rather than an index error.
QList<Slice> textSlices(const QByteArray &output)
{
    QList<Slice> slices;
    for (const QByteArray &line : output.split('\n')) {
        // Output ending in a newline splits into one last empty piece, which would otherwise count
        // as a slice.
        if (line.isEmpty())
            continue;
        const QList<QByteArray> fields = line.split(',');
        Slice slice;
        slice.lowHz = fields.value(2).trimmed().toLongLong();
        slice.highHz = fields.value(3).trimmed().toLongLong();
        // Kept as text so that tests compare the printed decimals exactly, such as "98039.22".
        slice.binWidth = fields.value(4).trimmed();
        slice.fftSize = fields.value(5).trimmed().toInt();
        for (qsizetype i = 6; i < fields.size(); ++i)
            slice.values << fields[i].trimmed().toDouble();
        slices << slice;
    }
    return slices;
}

// Each record is a 4-byte length, then that many bytes: two 8-byte frequencies and 4-byte floats,
// in the host's byte order. The length does not count itself: 101 values give 16 + 404 = 420, so
// the record takes 424 bytes. Parsing stops at the first bad record and keeps those before it.
// Empty output counts as well formed.
QList<Slice> binarySlices(const QByteArray &output, bool &wellFormed)
{
    QList<Slice> slices;
    wellFormed = true;
    qsizetype at = 0;
    while (at < output.size()) {
        quint32 length = 0;
        if (output.size() - at < 4) {
            wellFormed = false;
            break;
        }
        std::memcpy(&length, output.constData() + at, 4);
        at += 4;
        // The test for less than 16 must come first because the subtraction is unsigned: a length
        // of 12 would wrap to 4294967292, which is divisible by 4. The last test catches a record
        // cut off before its end.
        if (length < 16 || (length - 16) % 4 != 0 || output.size() - at < length) {
            wellFormed = false;
            break;
        }
        Slice slice;
        // Copied rather than read through a pointer, as the first record's frequencies start at
        // offset 4, which need not be aligned for an 8-byte integer.
        std::memcpy(&slice.lowHz, output.constData() + at, 8);
        std::memcpy(&slice.highHz, output.constData() + at + 8, 8);
        for (quint32 i = 0; i < (length - 16) / 4; ++i) {
            float value = 0;
            std::memcpy(&value, output.constData() + at + 16 + 4 * i, 4);
            slice.values << value;
        }
        slices << slice;
        at += length;
    }
    return slices;
}

// Reads standard error until it holds `text`.
bool awaitError(QProcess &process, const QByteArray &text, QByteArray &err)
{
    if (!process.waitForStarted())
        return false;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < finishTimeoutMs) {
        // Reading empties QProcess's buffer, so the text is added to the caller's err; a later
        // awaitFinished returns just what came after it.
        err += process.readAllStandardError();
        if (err.contains(text))
            return true;
        // Checked after the read, so the last words of a child that has ended are still searched.
        if (process.state() != QProcess::Running)
            return false;
        // The read channel is standard output by default, so new error text alone does not end
        // this wait; the one-second limit brings the loop back to look. Waiting also takes in the
        // child's standard output, which keeps it from blocking on a full pipe.
        process.waitForReadyRead(1000);
    }
    return false;
}

} // namespace

Q_DECLARE_METATYPE(Environment)

class TestSweepSimulator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs slots by name: the one ending in _data runs first and fills the table, then
    // its partner runs once for each row.
    void checksArgumentsAsTheTool_data();
    void checksArgumentsAsTheTool();
    void sweepsInTheToolsOrder_data();
    void sweepsInTheToolsOrder();
    void binaryRecordsHoldTheSameSlices();
    void signalsEndItCleanly_data();
    void signalsEndItCleanly();
    void failsAsTheTool_data();
    void failsAsTheTool();
    void writesIntoAFile();
};

// Each row: the arguments, the exit code and the first line the tool prints on standard
// error when no radio is attached. Where the real tool is installed it must print the
// very same text.
void TestSweepSimulator::checksArgumentsAsTheTool_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("firstLine");

    const QString noRadio = u"hackrf_open() failed: HackRF not found (-5)"_s;
    // Arguments are split at spaces, so no single argument in these rows can hold one. An empty
    // string gives an empty list, which is the run with defaults.
    const auto row = [](const char *name, const QString &arguments, int code, const QString &line) {
        QTest::newRow(name) << arguments.split(u' ', Qt::SkipEmptyParts) << code << line;
    };
    // A row that expects noRadio has had its arguments accepted: the run got as far as opening the
    // radio. Refused arguments mostly exit with 1 as well, so the first line is what tells the two
    // apart.
    row("defaults", u""_s, 1, noRadio);
    // The values sit on the accepted side of their limits, such as -w 2445, one above the refused
    // 2444. The space before a closing quote matters: without it, two joined pieces would become
    // one argument.
    row("every option",
        u"-d 0000000000000000457863dc2b2d4f6f -a 1 -p 1 -f 1:6000 -f 2400:2500 "
        "-l 40 -g 62 -w 2445 -N 5 -B -r -"_s,
        1, noRadio);
    row("one shot", u"-1 -f 0:7250 -w 5000000"_s, 1, noRadio);
    row("ten ranges",
        u"-f 1:2 -f 3:4 -f 5:6 -f 7:8 -f 9:10 -f 11:12 -f 13:14 -f 15:16 "
        "-f 17:18 -f 19:20"_s,
        1, noRadio);
    // One range more than the row above, which shows that ten is the last accepted count.
    row("eleven ranges",
        u"-f 1:2 -f 3:4 -f 5:6 -f 7:8 -f 9:10 -f 11:12 -f 13:14 -f 15:16 "
        "-f 17:18 -f 19:20 -f 21:22"_s,
        1, u"argument error: specify a maximum of 10 frequency ranges."_s);
    row("empty range", u"-f 100:100"_s, 1,
        u"argument error: freq_max must be greater than freq_min."_s);
    row("above 7250 MHz", u"-f 1:7251"_s, 1,
        u"argument error: freq_max may not be higher than 7250."_s);
    row("range without colon", u"-f 100"_s, 1,
        u"argument error: '-f 100' invalid parameter(s) (-2)"_s);
    // The message quotes just the part before the colon, 1.5, not the whole argument.
    row("fraction of a MHz", u"-f 1.5:10"_s, 1,
        u"argument error: '-f 1.5' invalid parameter(s) (-2)"_s);
    row("hexadecimal range", u"-f 0x10:0x20"_s, 1, noRadio);
    row("narrowest bins", u"-w 2444"_s, 1,
        u"argument error: FFT bin width (-w) must be no less than 2445"_s);
    row("widest bins", u"-w 5000001"_s, 1,
        u"argument error: FFT bin width (-w) must be no more than 5000000"_s);
    // With the simulated open failure, exit code 1 does not show whether the gain itself ended the
    // run. What this row pins is that the warning comes first.
    row("LNA between steps", u"-l 41"_s, 1, u"warning: lna_gain (-l) must be a multiple of 8"_s);
    row("VGA between steps", u"-g 3"_s, 1, u"warning: vga_gain (-g) must be a multiple of 2"_s);
    row("amplifier 2", u"-a 2"_s, 1, u"argument error: amp_enable shall be 0 or 1."_s);
    row("antenna 2", u"-p 2"_s, 1, u"argument error: antenna_enable shall be 0 or 1."_s);
    // Both arguments are wrong, and the complaint about the range must win although -a stands
    // before it.
    row("range checked before the switches", u"-a 2 -f 6000:1"_s, 1,
        u"argument error: freq_max must be greater than freq_min."_s);
    row("sweeps not a number", u"-N many"_s, 1,
        u"argument error: '-N many' invalid parameter(s) (-2)"_s);
    row("binary and inverse", u"-B -I"_s, 1,
        u"argument error: binary output (-B) and IFFT output (-I) are mutually exclusive."_s);
    row("inverse over two ranges", u"-I -f 1:10 -f 20:30"_s, 1,
        u"argument error: only one frequency range is supported in IFFT output (-I) mode."_s);
    row("samples per tuning", u"-n 8192"_s, 1, u"unknown argument '-n 8192'"_s);
    // Help, an unknown option and a missing value are the rows that exit with 0.
    row("help", u"-h"_s, 0, u"Usage:"_s);
    row("unknown option", u"-x"_s, 0, u"hackrf_sweep: invalid option -- 'x'"_s);
    row("missing value", u"-f"_s, 0, u"hackrf_sweep: option requires an argument -- 'f'"_s);
}

void TestSweepSimulator::checksArgumentsAsTheTool()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, firstLine);

    // getopt's messages name the program by the path it was started with.
    const auto errors = [](const QString &program, const Finished &finished) {
        // Turns "/usr/bin/hackrf_sweep: invalid option" into "hackrf_sweep: invalid option", so
        // both programs' texts can be compared although their paths differ.
        return QString::fromUtf8(finished.err).replace(program + u": "_s, u"hackrf_sweep: "_s);
    };
    // The forced open failure ends runs with valid arguments, which without -1 or -N would go on
    // sweeping.
    const Finished simulated =
        run(simulatedSweep(), arguments, {{u"TIDEWELL_SIM_FAIL"_s, u"not-found"_s}});
    QCOMPARE(simulated.exitCode, exitCode);
    QCOMPARE(errors(simulatedSweep(), simulated).split(u'\n').first(), firstLine);
    QVERIFY(simulated.out.isEmpty());

    // Comes after the checks against the table, so those also run on machines without the real
    // tool.
    if (!QFile::exists(realSweep))
        QSKIP("/usr/bin/hackrf_sweep is not installed (Debian package hackrf)");
    const Finished real = run(realSweep, arguments);
    QCOMPARE(simulated.exitCode, real.exitCode);
    QCOMPARE(errors(simulatedSweep(), simulated), errors(realSweep, real));
}

void TestSweepSimulator::sweepsInTheToolsOrder_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Listed in order of output, not sorted. For 100:110 the range is raised to 100:120, so edges
    // up to 115 appear.
    QTest::addColumn<QList<qint64>>("lowEdgesMHz");
    QTest::addColumn<QByteArray>("binWidth");
    QTest::addColumn<int>("fftSize");

    // Per 20 MHz step, one tuning gives the slices at +0 and +10 MHz, the next those at
    // +5 and +15 MHz; the top of a range is raised to a whole number of steps.
    QTest::newRow("one step, default bins")
        << QStringList{u"-1"_s, u"-f"_s, u"100:110"_s} << QList<qint64>{100, 110, 105, 115}
        << QByteArray("1000000.00") << 20;
    // 200 bins would not do: the size is raised until four more is a multiple of eight.
    QTest::newRow("two ranges, two sweeps")
        << QStringList{u"-N"_s, u"2"_s,     u"-f"_s, u"400:420"_s,
                       u"-f"_s, u"50:70"_s, u"-w"_s, u"100000"_s}
        << QList<qint64>{400, 410, 405, 415, 50, 60, 55, 65, 400, 410, 405, 415, 50, 60, 55, 65}
        << QByteArray("98039.22") << 204;
    // 20 MHz over 8180 bins is 2444.99 Hz, just within the 2445 asked for, and 8180 + 4 = 8184 = 8
    // × 1023 meets the size rule.
    QTest::newRow("finest bins") << QStringList{u"-1"_s, u"-f"_s, u"2400:2420"_s, u"-w"_s,
                                                u"2445"_s}
                                 << QList<qint64>{2400, 2410, 2405, 2415} << QByteArray("2444.99")
                                 << 8180;
    // Steps count from the range's own lower end, here 1, not from a multiple of 20. Four bins
    // leave a single value in each slice.
    QTest::newRow("widest bins") << QStringList{u"-1"_s, u"-f"_s, u"1:21"_s, u"-w"_s, u"5000000"_s}
                                 << QList<qint64>{1, 11, 6, 16} << QByteArray("5000000.00") << 4;
}

void TestSweepSimulator::sweepsInTheToolsOrder()
{
    QFETCH(QStringList, arguments);
    QFETCH(QList<qint64>, lowEdgesMHz);
    QFETCH(QByteArray, binWidth);
    QFETCH(int, fftSize);

    const Finished finished = run(simulatedSweep(), arguments);
    QCOMPARE(finished.exitCode, 0);
    const QList<Slice> slices = textSlices(finished.out);
    QList<qint64> lows;
    for (const Slice &slice : slices) {
        lows << slice.lowHz / 1'000'000;
        // A slice is a quarter of the 20 MHz tuning, hence also a quarter of the bins: 204 / 4 =
        // 51 values of 98039.22 Hz make 5 MHz.
        QCOMPARE(slice.highHz - slice.lowHz, 5'000'000);
        QCOMPARE(slice.binWidth, binWidth);
        QCOMPARE(slice.fftSize, fftSize);
        QCOMPARE(slice.values.size(), fftSize / 4);
        for (const double value : slice.values)
            QVERIFY2(value <= 0 && value > -200, qPrintable(QString::number(value)));
    }
    // Comparing whole lists catches slices that are missing, extra or out of order. It also fails
    // on empty output, which the loop above would pass without a check.
    QCOMPARE(lows, lowEdgesMHz);
    // The date and time lead each line: "2026-12-22, 10:15:00.123456, ".
    static const QRegularExpression stamp(
        u"^\\d{4}-\\d\\d-\\d\\d, \\d\\d:\\d\\d:\\d\\d\\.\\d{6}, \\d+, \\d+, "_s);
    QVERIFY(stamp.match(QString::fromUtf8(finished.out)).hasMatch());
    QVERIFY(finished.err.contains("\nExiting...\nTotal sweeps: "));
}

void TestSweepSimulator::binaryRecordsHoldTheSameSlices()
{
    // The band is the same in every run, so text and binary carry the same values.
    const QStringList arguments{u"-1"_s, u"-f"_s, u"80:120"_s, u"-w"_s, u"50000"_s};
    // 80:120 is two 20 MHz steps of four slices, hence the 8 records below. 20 MHz / 50 kHz gives
    // 400 bins, raised to 404 because 408 is a multiple of 8.
    const Finished text = run(simulatedSweep(), arguments);
    const Finished binary = run(simulatedSweep(), arguments + QStringList{u"-B"_s});
    QCOMPARE(text.exitCode, 0);
    QCOMPARE(binary.exitCode, 0);
    bool wellFormed = false;
    const QList<Slice> records = binarySlices(binary.out, wellFormed);
    QVERIFY(wellFormed);
    const QList<Slice> lines = textSlices(text.out);
    // QCOMPARE leaves the test on a mismatch, so once both counts agree the loop can index the two
    // lists together.
    QCOMPARE(records.size(), 8);
    QCOMPARE(records.size(), lines.size());
    for (qsizetype i = 0; i < records.size(); ++i) {
        QCOMPARE(records[i].lowHz, lines[i].lowHz);
        QCOMPARE(records[i].highHz, lines[i].highHz);
        QCOMPARE(records[i].values.size(), 101); // 404 bins of 49504.95 Hz
        for (qsizetype v = 0; v < records[i].values.size(); ++v)
            QVERIFY(std::abs(records[i].values[v] - lines[i].values[v]) <= 0.005 + 1e-9);
    }
}

void TestSweepSimulator::signalsEndItCleanly_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGTERM") << SIGTERM;
}

void TestSweepSimulator::signalsEndItCleanly()
{
    QFETCH(int, signal);

    QProcess process;
    // Neither -1 nor -N is given, so the run has no end of its own and must be stopped by the
    // signal.
    start(process, simulatedSweep(), {u"-f"_s, u"2400:2500"_s, u"-B"_s});
    QByteArray err;
    // The first progress line comes after a second of sweeping.
    QVERIFY(awaitError(process, "total sweeps completed", err));
    ::kill(static_cast<pid_t>(process.processId()), signal);
    const Finished finished = awaitFinished(process);
    // awaitError has already taken the earlier text out of the process; joining the parts restores
    // the full error output.
    err += finished.err;
    // A child killed by the signal instead of handling it would give -3 here.
    QCOMPARE(finished.exitCode, 0);
    // For SIGINT, number 2, the expected text is "Caught signal 2", an empty line, then
    // "Exiting...".
    const QByteArray ending = "Caught signal " + QByteArray::number(signal) + "\n\nExiting...\n";
    QVERIFY2(err.contains(ending), err.constData());
    QVERIFY(err.endsWith("exit\n"));
    // The output ends after a whole record.
    bool wellFormed = false;
    // Empty output would count as well formed, so at least one record is asked for. This call also
    // sets wellFormed and must come before the check below.
    QVERIFY(!binarySlices(finished.out, wellFormed).isEmpty());
    QVERIFY(wellFormed);
}

void TestSweepSimulator::failsAsTheTool_data()
{
    // The value handed to the simulator in TIDEWELL_SIM_FAIL.
    QTest::addColumn<QString>("failure");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("line");

    QTest::newRow("not found") << u"not-found"_s << 1
                               << u"hackrf_open() failed: HackRF not found (-5)"_s;
    QTest::newRow("busy") << u"busy"_s << 1 << u"hackrf_open() failed: HackRF busy (-6)"_s;
    QTest::newRow("access") << u"access"_s << 1
                            << u"hackrf_open() failed: Access denied (insufficient "
                               "permissions) (-1000)"_s;
    // This row and the two after it fail later than the open: while setting up, while receiving
    // and while writing.
    QTest::newRow("usb") << u"usb"_s << 1
                         << u"hackrf_sample_rate_set() failed: USB error (-1000)"_s;
    QTest::newRow("stall") << u"stall"_s << 1 << u"Couldn't transfer any data for one second."_s;
    QTest::newRow("write") << u"write"_s << 1
                           << u"Could not write the output: No space left on device"_s;
}

void TestSweepSimulator::failsAsTheTool()
{
    QFETCH(QString, failure);
    QFETCH(int, exitCode);
    QFETCH(QString, line);

    // The arguments set no limit, so if the failure did not strike, the run would hit the timeout
    // and report -2.
    const Finished finished =
        run(simulatedSweep(), {u"-f"_s, u"100:200"_s}, {{u"TIDEWELL_SIM_FAIL"_s, failure}});
    QCOMPARE(finished.exitCode, exitCode);
    // contains() on the split list asks for a whole line equal to the expected one, wherever it
    // stands; part of a line is not enough.
    QVERIFY2(QString::fromUtf8(finished.err).split(u'\n').contains(line), finished.err.constData());
}

void TestSweepSimulator::writesIntoAFile()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"sweep.csv"_s);
    const Finished finished =
        run(simulatedSweep(), {u"-N"_s, u"3"_s, u"-f"_s, u"430:440"_s, u"-r"_s, path});
    QCOMPARE(finished.exitCode, 0);
    QVERIFY(finished.out.isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // 430:440 is raised to one 20 MHz step, which is 4 slices a sweep, over 3 sweeps: 12 lines.
    QCOMPARE(textSlices(file.readAll()).size(), 3 * 4);
    QVERIFY(finished.err.contains("fclose() done\n"));

    // The parent folders do not exist, so the output file cannot be created.
    const Finished refused =
        run(simulatedSweep(), {u"-1"_s, u"-r"_s, folder.filePath(u"no/such/folder"_s)});
    QCOMPARE(refused.exitCode, 1);
    // Encoded as file names are on this system, to match the bytes the child prints. The line is
    // checked up to the temporary folder's path; what follows is left open.
    const QByteArray line = "Failed to open file: " + QFile::encodeName(folder.path());
    QVERIFY(refused.err.contains(line));
}

// Runs without a GUI application object, so the tests need no display.
QTEST_GUILESS_MAIN(TestSweepSimulator)
#include "tst_sweepsim.moc"
