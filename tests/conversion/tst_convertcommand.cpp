// SPDX-License-Identifier: GPL-3.0-or-later
// tidewell-convert run as a real process: usage, refusals, results and interruption.
#include "conversion/ConversionJobs.h"

#include "TestSupport.h"
#include "TidewellVersion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cmath>
#include <csignal>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace TestSupport;

namespace {

using Run = TestSupport::ProgramRun;

// Runs the built tool in the given folder and waits for its result. The tests pass bare names such
// as rec.c8 and then look for the files in that same folder.
Run runConvert(const QStringList &arguments, const QString &folder)
{
    return TestSupport::runProgram(QString::fromUtf8(TIDEWELL_CONVERT), arguments, folder);
}

// The value of a "key=value" line of the tool's output.
std::optional<QString> valueOf(const QString &output, const QString &key)
{
    // The key is matched together with its equals sign, so "peak" does not pick up a "peak_dbfs="
    // line. The first match wins. For "factor=3" the key has 6 characters and the value starts at
    // index 7. A missing key gives nullopt, which is distinct from a key with nothing after the
    // sign.
    for (const QString &line : output.split(u'\n'))
        if (line.startsWith(key + u'='))
            return line.sliced(key.size() + 1);
    return std::nullopt;
}

// A missing key or unreadable number becomes NaN. Every ordered comparison with NaN is false, so
// checks such as "difference < 1e-9" fail instead of passing on a made-up zero.
double numberOf(const QString &output, const QString &key)
{
    bool ok = false;
    const double value = valueOf(output, key).value_or(QString()).toDouble(&ok);
    return ok ? value : std::nan("");
}

} // namespace

class ConvertCommandTest : public QObject
{
    Q_OBJECT

private:
    // Held in an optional so that init can replace it: destroying the old object removes its
    // folder with everything in it.
    std::optional<QTemporaryDir> m_dir;
    // Gives an absolute path in the current folder; the file need not exist. The folder must have
    // been made by init, so the _data functions cannot rely on this.
    QString path(const QString &name) const { return m_dir->filePath(name); }

private Q_SLOTS:
    void initTestCase();
    void init();
    void usageErrors_data();
    void usageErrors();
    void helpAndVersion();
    void refusesToWriteOverTheInput_data();
    void refusesToWriteOverTheInput();
    void playbackMatchesTheEngine();
    void c16CopyMatchesTheEngine();
    void factorChoice_data();
    void factorChoice();
    void levels_data();
    void levels();
    void levelsOfALargeFileOnEveryCoreAsOnOne();
    void levelsOfNothing_data();
    void levelsOfNothing();
    void sigmfRecordingPlaysBack_data();
    void sigmfRecordingPlaysBack();
    void otherInputFormatsAreRefused_data();
    void otherInputFormatsAreRefused();
    void sigmfRecordingOfAnotherFormatIsRefused();
    void outputsCarryTheirMetadata_data();
    void outputsCarryTheirMetadata();
    void metadataTextCannotForgeLines();
    void failedConversionLeavesNothing();
    void formatsAreChecked_data();
    void formatsAreChecked();
    void streamsAreWrittenNotReplaced_data();
    void streamsAreWrittenNotReplaced();
    void standardOutputCarriesOnlySamples();
    void stoppedJobKeepsEarlierOutput_data();
    void stoppedJobKeepsEarlierOutput();
};

// A write to the feeding pipe after the tool has gone must fail, not end the test.
void ConvertCommandTest::initTestCase()
{
    std::signal(SIGPIPE, SIG_IGN);
}

void ConvertCommandTest::init()
{
    // The previous folder is destroyed before the new one is made, so no row sees files from an
    // earlier one.
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
}

void ConvertCommandTest::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("nothing") << QStringList();
    QTest::newRow("unknown command") << QStringList{u"copy"_s, u"a"_s, u"b"_s};
    QTest::newRow("playback, one file") << QStringList{u"playback"_s, u"a.c16"_s};
    QTest::newRow("playback, three files") << QStringList{u"playback"_s, u"a"_s, u"b"_s, u"c"_s};
    QTest::newRow("factor 0") << QStringList{u"playback"_s, u"--factor"_s, u"0"_s, u"a"_s, u"b"_s};
    QTest::newRow("factor not a number")
        << QStringList{u"playback"_s, u"--factor=x"_s, u"a"_s, u"b"_s};
    QTest::newRow("factor too large")
        << QStringList{u"playback"_s, u"--factor"_s, u"1025"_s, u"a"_s, u"b"_s};
    QTest::newRow("factor missing") << QStringList{u"playback"_s, u"a"_s, u"b"_s, u"--factor"_s};
    QTest::newRow("negative rate") << QStringList{u"playback"_s, u"--rate=-1"_s, u"a"_s, u"b"_s};
    QTest::newRow("rate with a comma")
        << QStringList{u"playback"_s, u"--rate"_s, u"0,5"_s, u"a"_s, u"b"_s};
    QTest::newRow("factor and rate")
        << QStringList{u"playback"_s, u"--factor=2"_s, u"--rate=1"_s, u"a"_s, u"b"_s};
    QTest::newRow("c16 takes no factor") << QStringList{u"c16"_s, u"--factor=2"_s, u"a"_s, u"b"_s};
    QTest::newRow("levels, two files") << QStringList{u"levels"_s, u"a"_s, u"b"_s};
    QTest::newRow("unknown option") << QStringList{u"levels"_s, u"--fast"_s, u"a"_s};
    QTest::newRow("version with more") << QStringList{u"--version"_s, u"extra"_s};
    QTest::newRow("version after a command") << QStringList{u"levels"_s, u"a"_s, u"--version"_s};
}

void ConvertCommandTest::usageErrors()
{
    QFETCH(QStringList, arguments);
    writeFile(path(u"a"_s), QByteArray(8, '\x01'));
    const Run run = runConvert(arguments, m_dir->path());
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(u"Usage: tidewell-convert playback"_s), qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
    QVERIFY(!QFileInfo::exists(path(u"b"_s)));
}

void ConvertCommandTest::helpAndVersion()
{
    const Run help = runConvert({u"--help"_s}, m_dir->path());
    QCOMPARE(help.exitCode, 0);
    for (const QString &word :
         {u"playback"_s, u"c16"_s, u"levels"_s, u"--factor"_s, u"--rate"_s, u"Exit status"_s})
        QVERIFY2(help.out.contains(word), qPrintable(word));
    const Run version = runConvert({u"--version"_s}, m_dir->path());
    QCOMPARE(version.exitCode, 0);
    QCOMPARE(version.out, u"tidewell-convert " TIDEWELL_VERSION "\n" TIDEWELL_VERSION_NOTICE ""_s);
    // As GNU asks: the copyright and the licence after the version.
    QVERIFY(version.out.contains(u"\nCopyright (C) "_s));
    QVERIFY(version.out.contains(u"\nLicense GPL-3.0-or-later: "_s));
}

void ConvertCommandTest::refusesToWriteOverTheInput_data()
{
    QTest::addColumn<QString>("output");
    // This output is also named as a C16 file, which playback refuses for a reason of its own. The
    // expected message shows that the check against the input takes precedence.
    QTest::newRow("same path") << u"rec.c16"_s;
    QTest::newRow("dot spelling") << u"./rec.c16"_s;
    // The folder's real name is not known while the rows are built, so a placeholder stands here
    // until the test body replaces it.
    QTest::newRow("through the folder") << u"../{folder}/rec.c16"_s;
    QTest::newRow("symbolic link") << u"link.c8"_s;
    // Two hard links are equal names for one file. Resolving paths does not connect them; only the
    // identity of the file does.
    QTest::newRow("hard link") << u"hard.c8"_s;
}

void ConvertCommandTest::refusesToWriteOverTheInput()
{
    QFETCH(QString, output);
    output.replace(u"{folder}"_s, QFileInfo(m_dir->path()).fileName());
    const QByteArray input = randomBytes(4000, 1);
    writeFile(path(u"rec.c16"_s), input);
    // The link's target is a bare name, which is resolved from the folder holding the link.
    // QFile::link makes symbolic links on Unix, hence the direct system call for the hard link
    // below.
    QVERIFY(QFile::link(u"rec.c16"_s, path(u"link.c8"_s)));
    QCOMPARE(::link(QFile::encodeName(path(u"rec.c16"_s)).constData(),
                    QFile::encodeName(path(u"hard.c8"_s)).constData()),
             0);
    const Run run = runConvert({u"playback"_s, u"rec.c16"_s, output}, m_dir->path());
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(u"will not write over the input"_s), qPrintable(run.err));
    // The refusal must come before the output is opened for writing, since truncating any of these
    // names would empty the recording.
    QCOMPARE(readFile(path(u"rec.c16"_s)), input);
    // Writing a new file and renaming it over the link would leave the input intact but turn the
    // link into a regular file.
    QVERIFY(QFileInfo(path(u"link.c8"_s)).isSymLink());
}

void ConvertCommandTest::playbackMatchesTheEngine()
{
    writeFile(path(u"rec.cs16"_s), randomBytes(40000, 2));
    QVERIFY(convertForPlayback(path(u"rec.cs16"_s), path(u"engine.c8"_s), 3, {}).ok());
    const Run run = runConvert({u"playback"_s, u"--factor"_s, u"3"_s, u"rec.cs16"_s, u"tool.c8"_s},
                               m_dir->path());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(valueOf(run.out, u"factor"_s), u"3"_s);
    QCOMPARE(valueOf(run.out, u"input_samples"_s), u"10000"_s);
    QCOMPARE(valueOf(run.out, u"output_samples"_s), u"30000"_s);
    QVERIFY(numberOf(run.out, u"peak"_s) > 0.99);
    QCOMPARE(readFile(path(u"tool.c8"_s)), readFile(path(u"engine.c8"_s)));
    QCOMPARE(readFile(path(u"tool.c8"_s)).size(), 30000 * 2);
    // Not a terminal: no progress bar.
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
}

void ConvertCommandTest::c16CopyMatchesTheEngine()
{
    writeFile(path(u"rec.c8"_s), randomBytes(30001, 3));
    QVERIFY(convertC8FileToC16(path(u"rec.c8"_s), path(u"engine.c16"_s), {}).ok());
    const Run run = runConvert({u"c16"_s, u"rec.c8"_s, u"tool.c16"_s}, m_dir->path());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(valueOf(run.out, u"samples"_s), u"15000"_s);
    QCOMPARE(readFile(path(u"tool.c16"_s)), readFile(path(u"engine.c16"_s)));
}

void ConvertCommandTest::factorChoice_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("sidecarRate");
    QTest::addColumn<qint64>("factor");
    QTest::newRow("nothing") << QStringList() << QByteArray() << qint64(1);
    QTest::newRow("--factor") << QStringList{u"--factor=4"_s} << QByteArray() << qint64(4);
    QTest::newRow("--rate 0.3") << QStringList{u"--rate"_s, u"0.3"_s} << QByteArray() << qint64(7);
    QTest::newRow("--rate 2") << QStringList{u"--rate=2"_s} << QByteArray() << qint64(1);
    QTest::newRow("--rate 1.999999")
        << QStringList{u"--rate=1.999999"_s} << QByteArray() << qint64(2);
    QTest::newRow("sidecar at 500 kHz") << QStringList() << QByteArray("500000") << qint64(4);
    QTest::newRow("sidecar at 10 MHz") << QStringList() << QByteArray("10000000") << qint64(1);
    QTest::newRow("--factor over sidecar")
        << QStringList{u"--factor=2"_s} << QByteArray("500000") << qint64(2);
    QTest::newRow("--rate over sidecar")
        << QStringList{u"--rate=0.25"_s} << QByteArray("500000") << qint64(8);
}

void ConvertCommandTest::factorChoice()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, sidecarRate);
    QFETCH(qint64, factor);
    writeFile(path(u"rec.c16"_s), randomBytes(4000, 4));
    if (!sidecarRate.isEmpty())
        writeFile(path(u"rec.TXT"_s),
                  "center_frequency=100000000\nsample_rate=" + sidecarRate + "\n");
    const Run run =
        runConvert(QStringList{u"playback"_s} + options + QStringList{u"rec.c16"_s, u"out.c8"_s},
                   m_dir->path());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(valueOf(run.out, u"factor"_s), QString::number(factor));
    QCOMPARE(QFileInfo(path(u"out.c8"_s)).size(), 1000 * 2 * factor);
}

void ConvertCommandTest::levels_data()
{
    QTest::addColumn<QByteArray>("values");
    QTest::addColumn<double>("rms");
    QTest::addColumn<double>("peak");
    QTest::addColumn<double>("clipped");
    const double unit = 20.0 * std::log10(1.0 / 127.0);
    QTest::newRow("zeros") << QByteArray(10, '\0') << -100.0 << -100.0 << 0.0;
    QTest::newRow("full scale") << QByteArray("\x7f\x81\x00\x00", 4)
                                << 20.0 * std::log10(std::sqrt(0.5)) << 0.0 << 0.5;
    QTest::newRow("-128") << QByteArray("\x80", 1) << 20.0 * std::log10(128.0 / 127.0)
                          << 20.0 * std::log10(128.0 / 127.0) << 1.0;
    QTest::newRow("126 is not clipped")
        << QByteArray("\x7e\x82", 2) << 20.0 * std::log10(126.0 / 127.0)
        << 20.0 * std::log10(126.0 / 127.0) << 0.0;
    QTest::newRow("ones, odd count") << QByteArray("\x01\xff\x01", 3) << unit << unit << 0.0;
}

void ConvertCommandTest::levels()
{
    QFETCH(QByteArray, values);
    QFETCH(double, rms);
    QFETCH(double, peak);
    QFETCH(double, clipped);
    writeFile(path(u"rec.c8"_s), values);
    const Run run = runConvert({u"levels"_s, u"rec.c8"_s}, m_dir->path());
    QCOMPARE(run.exitCode, 0);
    // The tolerance is tight enough that the tool has to print its levels with many digits; two
    // decimals would not pass.
    QVERIFY2(std::abs(numberOf(run.out, u"rms_dbfs"_s) - rms) < 1e-9, qPrintable(run.out));
    QVERIFY2(std::abs(numberOf(run.out, u"peak_dbfs"_s) - peak) < 1e-9, qPrintable(run.out));
    QVERIFY2(std::abs(numberOf(run.out, u"clip_fraction"_s) - clipped) < 1e-12,
             qPrintable(run.out));
}

// A file large enough to be measured on every core, in groups of blocks and a partial
// last one, reads exactly as it does on one core, where its blocks are read in turn.
void ConvertCommandTest::levelsOfALargeFileOnEveryCoreAsOnOne()
{
    if (QThread::idealThreadCount() < 2)
        QSKIP("one core: the file is read in turn anyway");
    QByteArray values = randomBytes(9'000'001, 21);
    values.replace(5'000'000, 3, QByteArray("\x80\x7f\x81", 3));
    writeFile(path(u"rec.c8"_s), values);
    const Run spread = runConvert({u"levels"_s, u"rec.c8"_s}, m_dir->path());
    QCOMPARE(spread.exitCode, 0);
    // The first core this process may use.
    const Run inTurn = TestSupport::runProgram(
        u"/bin/sh"_s,
        {u"-c"_s,
         u"exec taskset -c \"$(taskset -pc $$ | sed -E 's/.*: *//; s/[,-].*//')\" \"$0\" levels rec.c8"_s,
         QString::fromUtf8(TIDEWELL_CONVERT)},
        m_dir->path());
    QCOMPARE(inTurn.exitCode, 0);
    QCOMPARE(spread.out, inTurn.out);
    QVERIFY2(spread.out.contains(u"peak_dbfs=0.0681"_s), qPrintable(spread.out));
}

// An empty file has no values to average and a missing one cannot be opened. Each needs its own
// message rather than a level.
void ConvertCommandTest::levelsOfNothing_data()
{
    QTest::addColumn<bool>("create");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << true << u"is empty"_s;
    QTest::newRow("missing") << false << u"No such file or directory"_s;
}

void ConvertCommandTest::levelsOfNothing()
{
    QFETCH(bool, create);
    QFETCH(QString, message);
    if (create)
        writeFile(path(u"rec.c8"_s), {});
    const Run run = runConvert({u"levels"_s, u"rec.c8"_s}, m_dir->path());
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
}

// A recording from another program, described by its SigMF metadata only.
void ConvertCommandTest::sigmfRecordingPlaysBack_data()
{
    QTest::addColumn<QString>("input"); // rec.sigmf-data comes with its metadata
    QTest::addColumn<QByteArray>("datatype");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("bytesPerSample");
    QTest::addColumn<qint64>("factor");
    const QString sigmf = u"rec.sigmf-data"_s;
    QTest::newRow("ci16_le at 500 kHz")
        << sigmf << QByteArray("ci16_le") << QStringList() << 4 << qint64(4);
    QTest::newRow("cu8 at 500 kHz")
        << sigmf << QByteArray("cu8") << QStringList() << 2 << qint64(4);
    QTest::newRow("cf32_le, --factor wins")
        << sigmf << QByteArray("cf32_le") << QStringList{u"--factor=2"_s} << 8 << qint64(2);
    // By name, with the rate from the settings file, or from gqrx's name.
    QTest::newRow(".cfile at 500 kHz")
        << u"rec.cfile"_s << QByteArray("cf32_le") << QStringList() << 8 << qint64(4);
    QTest::newRow(".cu8 at 500 kHz")
        << u"rec.cu8"_s << QByteArray("cu8") << QStringList() << 2 << qint64(4);
    QTest::newRow("gqrx at 1 MHz") << u"gqrx_20240101_120000_915000000_1000000_fc.raw"_s
                                   << QByteArray("cf32_le") << QStringList() << 8 << qint64(2);
}

void ConvertCommandTest::sigmfRecordingPlaysBack()
{
    QFETCH(QString, input);
    QFETCH(QByteArray, datatype);
    QFETCH(QStringList, options);
    QFETCH(int, bytesPerSample);
    QFETCH(qint64, factor);
    QByteArray samples = randomBytes(1000 * bytesPerSample, 7);
    if (datatype == "cf32_le") // finite floats: every fourth byte a small exponent
        for (qsizetype i = 3; i < samples.size(); i += 4)
            samples[i] = char(0x3c);
    writeFile(path(input), samples);
    if (input.endsWith(u".sigmf-data"_s))
        writeFile(path(u"rec.sigmf-meta"_s),
                  R"({"global": {"core:datatype": ")" + datatype +
                      R"(", "core:sample_rate": 500000, "core:version": "1.2.5"},
                         "captures": [{"core:sample_start": 0, "core:frequency": 915e6}],
                         "annotations": []})");
    else if (input.startsWith(u"rec."_s))
        writeFile(path(u"rec.TXT"_s), "center_frequency=915000000\nsample_rate=500000\n");
    const SampleFormat format = datatype == "ci16_le" ? SampleFormat::C16
                                : datatype == "cu8"   ? SampleFormat::CU8
                                                      : SampleFormat::CF32;
    QVERIFY(convertForPlayback(path(input), path(u"engine.c8"_s), format, factor, {}).ok());

    const Run run = runConvert(
        QStringList{u"playback"_s} + options + QStringList{input, u"out.c8"_s}, m_dir->path());

    QCOMPARE(run.exitCode, 0);
    QCOMPARE(valueOf(run.out, u"format"_s), sampleFormatName(format));
    QCOMPARE(valueOf(run.out, u"factor"_s), QString::number(factor));
    QCOMPARE(valueOf(run.out, u"input_samples"_s), u"1000"_s);
    QCOMPARE(readFile(path(u"out.c8"_s)), readFile(path(u"engine.c8"_s)));
    QCOMPARE(readFile(path(u"out.c8"_s)).size(), 2000 * factor);
    if (options.isEmpty() && input == u"rec.sigmf-data"_s)
        QVERIFY2(run.err.contains(u"sample rate 500000 Hz from rec.sigmf-meta: factor 4"_s),
                 qPrintable(run.err));
}

// levels and c16 read the radio's 8-bit format only, however the file is named.
void ConvertCommandTest::otherInputFormatsAreRefused_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QByteArray>("datatype"); // empty: no metadata
    QTest::addColumn<QString>("message");
    QTest::newRow("levels of C16 by name") << u"levels"_s << u"rec.cs16"_s << QByteArray()
                                           << u"rec.cs16 is a C16 file; levels reads C8 files"_s;
    QTest::newRow("levels of cu8 by metadata")
        << u"levels"_s << u"rec.sigmf-data"_s << QByteArray("cu8")
        << u"rec.sigmf-data is a cu8 file; levels reads C8 files"_s;
    QTest::newRow("levels of ci16_le by metadata")
        << u"levels"_s << u"rec.sigmf-data"_s << QByteArray("ci16_le")
        << u"rec.sigmf-data is a C16 file; levels reads C8 files"_s;
    QTest::newRow("c16 of ci16_le by metadata")
        << u"c16"_s << u"rec.sigmf-data"_s << QByteArray("ci16_le")
        << u"rec.sigmf-data is already C16; c16 converts C8 files"_s;
    QTest::newRow("c16 of cf32_le by metadata")
        << u"c16"_s << u"rec.sigmf-data"_s << QByteArray("cf32_le")
        << u"rec.sigmf-data is a cf32_le file; c16 converts C8 files"_s;
}

void ConvertCommandTest::otherInputFormatsAreRefused()
{
    QFETCH(QString, command);
    QFETCH(QString, input);
    QFETCH(QByteArray, datatype);
    QFETCH(QString, message);
    writeFile(path(input), QByteArray(400, '\x40'));
    if (!datatype.isEmpty())
        writeFile(path(u"rec.sigmf-meta"_s), R"({"global": {"core:datatype": ")" + datatype +
                                                 R"(", "core:sample_rate": 2e6},
                         "captures": [{"core:sample_start": 0, "core:frequency": 1e8}]})");
    QStringList arguments{command, input};
    if (command == u"c16")
        arguments << u"out.c16"_s;
    const Run run = runConvert(arguments, m_dir->path());
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
    QVERIFY(!QFileInfo::exists(path(u"out.c16"_s)));
}

// Every file the converter writes takes its rate and frequency with it: a settings file
// and SigMF metadata that the schema accepts, made from what described the input, and
// nothing that described another file is changed.
void ConvertCommandTest::outputsCarryTheirMetadata_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("meta");    // where the output's metadata goes
    QTest::addColumn<QString>("dataset"); // its core:dataset; empty for none
    QTest::addColumn<QString>("datatype");
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("frequency");
    QTest::addColumn<qint64>("annotationStart"); // of the input's one annotation; -1: none kept
    QTest::addColumn<QString>("note");           // on standard error; empty for none

    // rec.c8 (2 MHz, 433.92 MHz) has rec.TXT and rec.sigmf-meta with an annotation at 100;
    // slow.c16 (500 kHz) has slow.TXT only; pair.sigmf-data (1 MHz, 100 MHz) is conforming.
    QTest::newRow("c16 of a capture, elsewhere")
        << QStringList{u"c16"_s, u"rec.c8"_s, u"copy.c16"_s} << u"copy.sigmf-meta"_s
        << u"copy.c16"_s << u"ci16_le"_s << 2e6 << 433.92e6 << qint64(100) << QString();
    QTest::newRow("c16 beside its capture keeps the capture's metadata")
        << QStringList{u"c16"_s, u"rec.c8"_s, u"rec.c16"_s} << u"rec.c16.sigmf-meta"_s
        << u"rec.c16"_s << u"ci16_le"_s << 2e6 << 433.92e6 << qint64(100) << QString();
    QTest::newRow("playback upsampled by 4")
        << QStringList{u"playback"_s, u"slow.c16"_s, u"fast.c8"_s} << u"fast.sigmf-meta"_s
        << u"fast.c8"_s << u"ci8"_s << 2e6 << 915e6 << qint64(-1) << QString();
    QTest::newRow("playback with a rate given")
        << QStringList{u"playback"_s, u"--rate=0.4"_s, u"slow.c16"_s, u"fast.c8"_s}
        << u"fast.sigmf-meta"_s << u"fast.c8"_s << u"ci8"_s << 2e6 << 915e6 << qint64(-1)
        << QString();
    QTest::newRow("playback of a recording, annotations follow the factor")
        << QStringList{u"playback"_s, u"--factor=2"_s, u"rec.c8"_s, u"up.c8"_s}
        << u"up.sigmf-meta"_s << u"up.c8"_s << u"ci8"_s << 4e6 << 433.92e6 << qint64(200)
        << QString();
    QTest::newRow("playback into a conforming pair")
        << QStringList{u"playback"_s, u"slow.c16"_s, u"new.sigmf-data"_s} << u"new.sigmf-meta"_s
        << QString() << u"ci8"_s << 2e6 << 915e6 << qint64(-1) << QString();
    QTest::newRow("playback beside its input at another rate")
        << QStringList{u"playback"_s, u"slow.c16"_s, u"slow.c8"_s} << u"slow.sigmf-meta"_s
        << u"slow.c8"_s << u"ci8"_s << 2e6 << 915e6 << qint64(-1)
        << u"left slow.TXT as it is: it describes slow.c16, whose centre frequency or sample "
           "rate differs; slow.c8's own (915000000 Hz, 2000000 Hz) are in slow.sigmf-meta"_s;
    QTest::newRow("cut of a conforming recording beside it")
        << QStringList{u"cut"_s, u"--start=0.0001"_s, u"--duration=0.001"_s, u"pair.sigmf-data"_s,
                       u"pair.c8"_s}
        << u"pair.c8.sigmf-meta"_s << u"pair.c8"_s << u"ci8"_s << 1e6 << 100e6 << qint64(-1)
        << QString();
    QTest::newRow("cut with a band into a conforming pair")
        << QStringList{u"cut"_s,
                       u"--start=0"_s,
                       u"--duration=0.0005"_s,
                       u"--band=433.95M:433.97M"_s,
                       u"rec.c8"_s,
                       u"band.sigmf-data"_s}
        << u"band.sigmf-meta"_s << QString() << u"ci8"_s << 2e6 << 433.96e6 << qint64(100)
        << QString();
}

void ConvertCommandTest::outputsCarryTheirMetadata()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, meta);
    QFETCH(QString, dataset);
    QFETCH(QString, datatype);
    QFETCH(double, rate);
    QFETCH(double, frequency);
    QFETCH(qint64, annotationStart);
    QFETCH(QString, note);
    writeFile(path(u"rec.c8"_s), randomBytes(2 * 4000, 11));
    writeFile(path(u"rec.TXT"_s), "center_frequency=433920000\nsample_rate=2000000\n");
    writeFile(path(u"rec.sigmf-meta"_s), R"({"global": {"core:datatype": "ci8",
        "core:sample_rate": 2000000, "core:version": "1.2.5", "core:dataset": "rec.c8",
        "core:recorder": "another recorder", "core:sha512": "00"},
        "captures": [{"core:sample_start": 0, "core:frequency": 433920000,
                      "core:datetime": "2026-12-22T10:15:00.000Z"}],
        "annotations": [{"core:sample_start": 100, "core:sample_count": 50,
                         "core:label": "key fob"}]})");
    writeFile(path(u"slow.c16"_s), randomBytes(4 * 1000, 12));
    writeFile(path(u"slow.TXT"_s), "center_frequency=915000000\nsample_rate=500000\n");
    writeFile(path(u"pair.sigmf-data"_s), randomBytes(2 * 2000, 13));
    writeFile(path(u"pair.sigmf-meta"_s), R"({"global": {"core:datatype": "ci8",
        "core:sample_rate": 1e6, "core:version": "1.2.5"},
        "captures": [{"core:sample_start": 0, "core:frequency": 1e8}], "annotations": []})");
    QMap<QString, QByteArray> before;
    for (const QString &name : entries(m_dir->path()))
        before.insert(name, readFile(path(name)));

    const Run run = runConvert(arguments, m_dir->path());
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(note.isEmpty() ? !run.err.contains(u"left "_s) : run.err.contains(note),
             qPrintable(run.err));
    QVERIFY2(run.out.contains(u"metadata="_s + meta), qPrintable(run.out));
    // What stood beside the input is as it was.
    for (auto file = before.cbegin(); file != before.cend(); ++file)
        QVERIFY2(readFile(path(file.key())) == file.value(), qPrintable(file.key()));

    const TestSupport::SigMFSchemaCheck check = checkSigMFSchema({path(meta)});
    if (!check.ran)
        QSKIP("python3 with jsonschema is not installed (scripts/install-deps installs it)");
    QVERIFY2(check.valid, qPrintable(check.errors));
    const QJsonObject root = QJsonDocument::fromJson(readFile(path(meta))).object();
    const QJsonObject global = root.value(u"global").toObject();
    QCOMPARE(global.value(u"core:dataset").toString(), dataset);
    QCOMPARE(global.contains(u"core:dataset"), !dataset.isEmpty());
    QCOMPARE(global.value(u"core:datatype").toString(), datatype);
    QCOMPARE(global.value(u"core:sample_rate").toDouble(), rate);
    QVERIFY(!global.contains(u"core:sha512"));
    const QJsonObject segment = root.value(u"captures").toArray().first().toObject();
    QCOMPARE(segment.value(u"core:frequency").toDouble(), frequency);
    const QJsonArray annotations = root.value(u"annotations").toArray();
    if (annotationStart < 0) {
        QVERIFY(annotations.isEmpty());
    } else {
        QCOMPARE(annotations.size(), 1);
        QCOMPARE(annotations[0].toObject().value(u"core:sample_start").toInteger(),
                 annotationStart);
        QCOMPARE(annotations[0].toObject().value(u"core:label").toString(), u"key fob"_s);
    }
    // Tidewell reads the output's own rate and frequency back, unless a settings file that
    // serves another file says otherwise.
    const QString output = arguments.last();
    const QString sidecar = path(QFileInfo(output).completeBaseName() + u".TXT"_s);
    if (note.isEmpty())
        QCOMPARE(readFile(sidecar), QStringLiteral("center_frequency=%1\nsample_rate=%2\n")
                                        .arg(qint64(frequency))
                                        .arg(qint64(rate))
                                        .toLatin1());
}

void ConvertCommandTest::sigmfRecordingOfAnotherFormatIsRefused()
{
    writeFile(path(u"rec.sigmf-data"_s), QByteArray(64, '\1'));
    writeFile(path(u"rec.sigmf-meta"_s),
              R"({"global": {"core:datatype": "ri16_le", "core:sample_rate": 500000},
                  "captures": [{"core:sample_start": 0, "core:frequency": 915e6}]})");
    const Run run = runConvert({u"playback"_s, u"rec.sigmf-data"_s, u"out.c8"_s}, m_dir->path());
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(u"the sample format ri16_le (real-valued) is not supported"_s),
             qPrintable(run.err));
    QVERIFY(!QFileInfo::exists(path(u"out.c8"_s)));
}

// Text from a file's metadata is quoted on the message's one line, escaped.
void ConvertCommandTest::metadataTextCannotForgeLines()
{
    writeFile(path(u"rec.sigmf-data"_s), QByteArray(64, '\1'));
    writeFile(path(u"rec.sigmf-meta"_s),
              R"({"global": {"core:datatype": "ri8\nExited with status 0.\u0000hidden",
                  "core:sample_rate": 500000},
                  "captures": [{"core:sample_start": 0, "core:frequency": 915e6}]})");
    for (const QString &command : {u"playback"_s, u"levels"_s, u"spectrum"_s}) {
        QStringList arguments{command, u"rec.sigmf-data"_s};
        if (command == u"playback"_s)
            arguments << u"out.c8"_s;
        const Run run = runConvert(arguments, m_dir->path());
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err.count(u'\n'), 1);
        QVERIFY2(run.err.contains(u"ri8\\nExited with status 0.\\0hidden (real-valued)"_s),
                 qPrintable(run.err));
    }
}

void ConvertCommandTest::failedConversionLeavesNothing()
{
    const Run run = runConvert({u"c16"_s, u"absent.c8"_s, u"out.c16"_s}, m_dir->path());
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(u"absent.c8: No such file or directory"_s), qPrintable(run.err));
    QVERIFY(!QFileInfo::exists(path(u"out.c16"_s)));
}

void ConvertCommandTest::formatsAreChecked_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("c16 of a C16 file")
        << QStringList{u"c16"_s, u"rec.c16"_s, u"out.c16"_s} << u"rec.c16 is already C16"_s;
    QTest::newRow("c16 of a CS16 file")
        << QStringList{u"c16"_s, u"rec.CS16"_s, u"out.c16"_s} << u"rec.CS16 is already C16"_s;
    QTest::newRow("playback into .c16")
        << QStringList{u"playback"_s, u"rec.c8"_s, u"out.c16"_s}
        << u"out.c16 is named as a C16 file, but playback writes C8"_s;
    QTest::newRow("playback into .cs16")
        << QStringList{u"playback"_s, u"rec.c8"_s, u"out.cs16"_s}
        << u"out.cs16 is named as a C16 file, but playback writes C8"_s;
    QTest::newRow("levels of C16") << QStringList{u"levels"_s, u"rec.c16"_s}
                                   << u"rec.c16 is a C16 file; levels reads C8 files"_s;
    // Names of other programs' formats are read as what they say.
    QTest::newRow("levels of cf32 by name") << QStringList{u"levels"_s, u"rec.cf32"_s}
                                            << u"rec.cf32 is a cf32_le file; levels reads C8"_s;
    QTest::newRow("levels of u8 by name")
        << QStringList{u"levels"_s, u"rec.u8"_s} << u"rec.u8 is a cu8 file; levels reads C8"_s;
    QTest::newRow("c16 of fc32 by name") << QStringList{u"c16"_s, u"rec.fc32"_s, u"out.c16"_s}
                                         << u"rec.fc32 is a cf32_le file; c16 converts C8"_s;
    QTest::newRow("playback into .cf32")
        << QStringList{u"playback"_s, u"rec.c8"_s, u"out.cf32"_s}
        << u"out.cf32 is named as a cf32_le file, but playback writes C8"_s;
    QTest::newRow("c16 into .c8") << QStringList{u"c16"_s, u"rec.c8"_s, u"out.c8"_s}
                                  << u"out.c8 is named as a C8 file, but c16 writes C16"_s;
    // Metadata and archives hold no samples: every command refuses them alike.
    const QString metadata = u"cannot read rec.sigmf-meta: it is SigMF metadata, not samples; "
                             "choose its recording, rec.sigmf-data"_s;
    const QString archive = u"cannot read rec.sigmf: it is a SigMF archive (tar), which Tidewell "
                            "does not read; unpack it first (tar -xf rec.sigmf)"_s;
    for (const QStringList &command :
         {QStringList{u"playback"_s}, QStringList{u"c16"_s}, QStringList{u"levels"_s}}) {
        const QStringList output =
            command[0] == u"levels"_s ? QStringList() : QStringList{u"out.c16"_s};
        const QStringList into = command[0] == u"playback"_s ? QStringList{u"out.c8"_s} : output;
        QTest::addRow("%s of metadata", qPrintable(command[0]))
            << command + QStringList{u"rec.sigmf-meta"_s} + into << metadata;
        QTest::addRow("%s of an archive", qPrintable(command[0]))
            << command + QStringList{u"rec.sigmf"_s} + into << archive;
        QTest::addRow("%s of a WAV file", qPrintable(command[0]))
            << command + QStringList{u"rec.wav"_s} + into
            << u"cannot read rec.wav: it is a WAV file, whose header Tidewell does not read"_s;
    }
}

void ConvertCommandTest::formatsAreChecked()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    for (const QString &name : {u"rec.c8"_s, u"rec.c16"_s, u"rec.CS16"_s, u"rec.cf32"_s,
                                u"rec.fc32"_s, u"rec.u8"_s, u"rec.sigmf"_s, u"rec.wav"_s})
        writeFile(path(name), randomBytes(400, 6));
    writeFile(path(u"rec.sigmf-meta"_s), R"({"global": {"core:datatype": "ci8",
        "core:sample_rate": 2e6}, "captures": [{"core:sample_start": 0, "core:frequency": 1e8}]})");
    const Run run = runConvert(arguments, m_dir->path());
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
    for (const QString &output : {u"out.c16"_s, u"out.cs16"_s, u"out.c8"_s, u"out.cf32"_s})
        QVERIFY2(!QFileInfo::exists(path(output)), qPrintable(output));
}

// A pipe or a device is written as a stream and stays what it was.
void ConvertCommandTest::streamsAreWrittenNotReplaced_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("FIFO") << u"fifo"_s << 0 << QString();
    QTest::newRow("/dev/null") << u"/dev/null"_s << 0 << QString();
    // This device can be opened, but each write to it fails for lack of space, so the error
    // appears only once samples are written.
    QTest::newRow("/dev/full") << u"/dev/full"_s << 1
                               << u"Could not write /dev/full: No space left on device"_s;
    QTest::newRow("folder") << u"folder"_s << 1 << u": Is a directory"_s;
}

void ConvertCommandTest::streamsAreWrittenNotReplaced()
{
    QFETCH(QString, output);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    // Without a sidecar or option the factor is 1, and C8 input then passes through unchanged. The
    // FIFO's reader can therefore compare against the input itself.
    const QByteArray input = randomBytes(6000, 7);
    writeFile(path(u"rec.c8"_s), input);
    QVERIFY(QDir(m_dir->path()).mkdir(u"folder"_s));
    const QString fifo = path(u"fifo"_s);
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // QTemporaryDir::filePath takes relative names only, so device paths are used as they stand.
    const QString target = output.startsWith(u'/') ? output : path(output);
    struct stat before = {};
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &before), 0);

    QProcess process;
    process.setWorkingDirectory(m_dir->path());
    process.start(QString::fromUtf8(TIDEWELL_CONVERT), {u"playback"_s, u"rec.c8"_s, output});
    QVERIFY(process.waitForStarted());
    // Opening a FIFO blocks until the other end is opened too. The reader must therefore come
    // after the start of the tool and before the wait for its end, or both sides would hang.
    if (output == u"fifo"_s) {
        QFile reader(fifo);
        QVERIFY(reader.open(QIODevice::ReadOnly));
        QCOMPARE(reader.readAll(), input);
    }
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    QCOMPARE(process.exitCode(), exitCode);
    QVERIFY2(err.contains(message), qPrintable(err));

    struct stat after = {};
    // lstat does not follow links, so a link put in place of the target would show. A file renamed
    // over it would change the inode, and for a pipe, device or folder the type as well.
    QCOMPARE(::lstat(QFile::encodeName(target).constData(), &after), 0);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
    QCOMPARE(after.st_rdev, before.st_rdev);
    // QDir::System is needed for the FIFO to be listed. The exact list also shows that no partial
    // file was left behind.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
             (QStringList{u"fifo"_s, u"folder"_s, u"rec.c8"_s}));
}

// Samples on standard output, the summary on standard error.
void ConvertCommandTest::standardOutputCarriesOnlySamples()
{
    const QByteArray input = randomBytes(5000, 9);
    writeFile(path(u"rec.c8"_s), input);
    QProcess process;
    process.setWorkingDirectory(m_dir->path());
    process.start(QString::fromUtf8(TIDEWELL_CONVERT),
                  {u"playback"_s, u"rec.c8"_s, u"/dev/stdout"_s});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(process.readAllStandardOutput(), input);
    QVERIFY(process.readAllStandardError().contains("output_samples=2500\n"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{u"rec.c8"_s});
}

// The input is a pipe the test feeds, so the signal surely arrives mid-conversion. An
// interrupted job removes its partial output; a killed one cannot, and the next job
// for that output does. The earlier OUTPUT stays as it was either way.
void ConvertCommandTest::stoppedJobKeepsEarlierOutput_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("interrupted") << int(SIGINT);
    QTest::newRow("terminated") << int(SIGTERM);
    QTest::newRow("killed") << int(SIGKILL);
}

void ConvertCommandTest::stoppedJobKeepsEarlierOutput()
{
    QFETCH(int, signal);
    const QByteArray earlier = randomBytes(3000, 8);
    writeFile(path(u"out.c8"_s), earlier);
    const QString fifo = path(u"feed.c8"_s);
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QProcess process;
    process.setWorkingDirectory(m_dir->path());
    process.start(QString::fromUtf8(TIDEWELL_CONVERT), {u"playback"_s, u"feed.c8"_s, u"out.c8"_s});
    QVERIFY(process.waitForStarted());
    QFile feed(fifo);
    QVERIFY(feed.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    QCOMPARE(feed.write(QByteArray(1000, '\x11')), qint64(1000));
    const QDir folder(m_dir->path());
    const QStringList partialName{u"out.c8.partial-*"_s};
    QTRY_VERIFY_WITH_TIMEOUT(folder.entryInfoList(partialName, QDir::Files).size() == 1 &&
                                 folder.entryInfoList(partialName, QDir::Files)[0].size() == 1000,
                             30000);
    QCOMPARE(::kill(pid_t(process.processId()), signal), 0);
    // Whether the signal ends the waiting read or the next chunk sees it, the job stops.
    // A job already gone leaves the pipe without a reader: the write fails, quietly.
    const auto previousHandler = std::signal(SIGPIPE, SIG_IGN);
    feed.write(QByteArray(1000, '\x12'));
    std::signal(SIGPIPE, previousHandler);
    QVERIFY(process.waitForFinished(60000));
    feed.close();
    QCOMPARE(readFile(path(u"out.c8"_s)), earlier);
    if (signal == SIGKILL) {
        QCOMPARE(process.exitStatus(), QProcess::CrashExit);
        QCOMPARE(folder.entryList(partialName, QDir::Files).size(), 1);
        writeFile(path(u"rec.c8"_s), QByteArray(500, '\x13'));
        const Run next = runConvert({u"playback"_s, u"rec.c8"_s, u"out.c8"_s}, m_dir->path());
        QCOMPARE(next.exitCode, 0);
        QCOMPARE(readFile(path(u"out.c8"_s)), QByteArray(500, '\x13'));
    } else {
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        QVERIFY(QString::fromLocal8Bit(process.readAllStandardError())
                    .contains(u"The conversion was cancelled."_s));
    }
    QCOMPARE(folder.entryList(partialName, QDir::Files), QStringList());
}

// Provides main with a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(ConvertCommandTest)
#include "tst_convertcommand.moc"
