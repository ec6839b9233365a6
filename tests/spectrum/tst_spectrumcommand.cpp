// SPDX-License-Identifier: GPL-3.0-or-later
// tidewell-convert spectrum run as a real process on files of known tones.
#include "TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <complex>
#include <numbers>
#include <optional>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;
using TestSupport::writeFile;

namespace {

using Run = TestSupport::ProgramRun;

// Files are written under the test's own folder but named bare in the arguments, so the program
// has to resolve them against folder. That also keeps the names in its messages short enough to
// compare literally, such as rec.sigmf-data.
Run runConvert(const QStringList &arguments, const QString &folder)
{
    return TestSupport::runProgram(QString::fromUtf8(TIDEWELL_CONVERT), arguments, folder);
}

// One complex tone, given free of any sample rate: the rate comes later, from an option, a file
// name or metadata.
struct Tone
{
    // A signed fraction of the sample rate, negative below the centre: 250 kHz at 2 MHz is 0.125,
    // and -500 kHz is -0.25.
    double cyclesPerSample;
    // Relative to full scale 1.0, so the level expected in the spectrum is 20 log10 of it: 0.5
    // gives -6.02 dBFS and 0.05 gives -26.02.
    double amplitude;
};

// Interleaved I/Q of the tones stored as the SigMF `datatype` says: "ci8" (full scale
// 128), "ci16_le" (32768), "cu8" (128 around 128) or "cf32_le" (1.0).
QByteArray toneSamples(const std::vector<Tone> &tones, qint64 pairs, const QByteArray &datatype)
{
    QByteArray bytes;
    const bool sixteenBit = datatype == "ci16_le";
    // cf32_le never reaches the scaling below; the other formats are 8 bits wide and share 128.
    const double scale = sixteenBit ? 32768.0 : 128.0;
    for (qint64 n = 0; n < pairs; ++n) {
        // Starts at zero, so the tones add up and an empty list gives silence.
        std::complex<double> value;
        for (const Tone &tone : tones)
            value += std::polar(tone.amplitude,
                                2.0 * std::numbers::pi * tone.cyclesPerSample * double(n));
        // The real part goes first: I, then Q, for each pair.
        for (double part : {value.real(), value.imag()}) {
            if (datatype == "cf32_le") {
                const auto single = float(part);
                bytes.append(reinterpret_cast<const char *>(&single), sizeof single);
                continue;
            }
            // Signed integers reach one step less upwards than downwards. A part of 1.0 in 8 bits
            // rounds to 128 and is held at 127, where the cast below would otherwise wrap it to
            // -128; -1.0 stays -128.
            const long q = std::clamp(std::lround(part * scale), long(-scale), long(scale - 1));
            if (sixteenBit) {
                // Going through unsigned makes the shift yield the plain high byte: -2 becomes
                // 0xfffe, stored as fe ff, low byte first.
                const auto v = std::uint16_t(std::int16_t(q));
                bytes.append(char(v & 0xff)).append(char(v >> 8));
            } else if (datatype == "cu8") {
                // Offset binary: -128..127 moves to 0..255, so silence is stored as 128.
                bytes.append(char(std::uint8_t(q + 128)));
            } else {
                bytes.append(char(std::int8_t(q)));
            }
        }
    }
    return bytes;
}

// 8-bit (full scale 128) or 16-bit little-endian (32768).
QByteArray toneFile(const std::vector<Tone> &tones, qint64 pairs, bool sixteenBit)
{
    return toneSamples(tones, pairs, sixteenBit ? "ci16_le" : "ci8");
}

struct Bin
{
    // Absolute, with the centre already added: the first of 1024 bins at 2 MHz around 100 MHz is
    // 99e6, not -1e6.
    double frequencyHz;
    double dbfs;
};

// Turns the CSV back into bins in the order of its lines. A wrong or absent first line gives no
// bins at all, so callers compare the size before they index or look for the loudest bin.
std::vector<Bin> parseCsv(const QString &text)
{
    std::vector<Bin> bins;
    const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    if (lines.value(0) != u"frequency_hz,power_dbfs")
        return {};
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList fields = lines[i].split(u',');
        // A missing field or one that is not a number becomes 0.0 instead of an error; it is the
        // callers' checks on frequency and level that catch it.
        bins.push_back({fields.value(0).toDouble(), fields.value(1).toDouble()});
    }
    return bins;
}

// Finds the first key=value line of the summary on standard error. No such line gives nullopt,
// which differs from a key with an empty value.
std::optional<QString> summaryValue(const QString &text, const QString &key)
{
    for (const QString &line : text.split(u'\n'))
        if (line.startsWith(key + u'='))
            return line.sliced(key.size() + 1);
    return std::nullopt;
}

} // namespace

// Each test writes its inputs into a fresh folder, runs the program there once, and judges it from
// outside: exit code, the two output streams and the files left behind.
class TestSpectrumCommand : public QObject
{
    Q_OBJECT

private:
    // Optional so that init() can replace it. It must hold a folder before path() is called.
    std::optional<QTemporaryDir> m_dir;
    QString path(const QString &name) const { return m_dir->filePath(name); }

private Q_SLOTS:
    // Qt Test calls this before every test and again for every data row, but a _data function runs
    // ahead of it; the rows therefore hold bare names and leave path() to the test itself.
    void init();
    void spectrumOfAKnownFile_data();
    void spectrumOfAKnownFile();
    void spectrumOfASigMFRecording_data();
    void spectrumOfASigMFRecording();
    void badSigMFMetadataIsNamed();
    void optionsOverTheSettingsFile();
    void waterfallImage();
    void refusals_data();
    void refusals();
    void neverWritesOverItsInput_data();
    void neverWritesOverItsInput();
    void linkIsReplacedNotFollowed();
};

void TestSpectrumCommand::init()
{
    // Replacing the old QTemporaryDir deletes its folder, so no settings file or output of one row
    // is there for the next to pick up.
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
}

void TestSpectrumCommand::spectrumOfAKnownFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("datatype"); // how the name says the samples are stored
    QTest::newRow("C16") << u"tones.c16"_s << QByteArray("ci16_le");
    QTest::newRow("C8") << u"tones.c8"_s << QByteArray("ci8");
    QTest::newRow("cs8") << u"tones.cs8"_s << QByteArray("ci8");
    QTest::newRow("cu8") << u"tones.cu8"_s << QByteArray("cu8");
    QTest::newRow("u8") << u"tones.u8"_s << QByteArray("cu8");
    QTest::newRow("cf32") << u"tones.cf32"_s << QByteArray("cf32_le");
    QTest::newRow("cfile") << u"tones.cfile"_s << QByteArray("cf32_le");
    // The rate and centre are in the name, and no settings file is written for it.
    QTest::newRow("gqrx") << u"gqrx_20240101_120000_100000000_2000000_fc.raw"_s
                          << QByteArray("cf32_le");
}

// 2 MHz around 100 MHz: a tone of -6 dBFS 250 kHz above the centre and one of -26 dBFS
// 500 kHz below, rate and centre from the capture-settings file.
void TestSpectrumCommand::spectrumOfAKnownFile()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, datatype);
    const qint64 pairs = 100'000;
    const double rate = 2e6;
    // At 1024 bins the tones fall on whole bins: 0.125 * 1024 is 128 above the centre and -0.25 *
    // 1024 is 256 below. Between two bins a tone's level would be spread and the tight tolerances
    // could not hold.
    QVERIFY(writeFile(path(name),
                      toneSamples({{250e3 / rate, 0.5}, {-500e3 / rate, 0.05}}, pairs, datatype)));
    if (!name.startsWith(u"gqrx"_s))
        QVERIFY(writeFile(path(name.section(u'.', 0, 0) + u".TXT"_s),
                          "center_frequency=100000000\nsample_rate=2000000\n"));
    // With neither --csv nor --png the CSV goes to standard output, and the summary to standard
    // error, so the two can be parsed apart.
    const Run run = runConvert({u"spectrum"_s, name}, m_dir->path());
    QCOMPARE(run.exitCode, 0);
    const std::vector<Bin> bins = parseCsv(run.out);
    QCOMPARE(bins.size(), std::size_t(1024));
    // Bins run upwards from the centre less half the rate, which puts the centre itself at index
    // 512.
    QCOMPARE(bins.front().frequencyHz, 99e6);
    QCOMPARE(bins[512].frequencyHz, 100e6);
    for (std::size_t k = 1; k < bins.size(); ++k)
        QCOMPARE(bins[k].frequencyHz - bins[k - 1].frequencyHz, rate / 1024);
    // 250 kHz is bin 128 exactly; 500 kHz bin 256.
    QCOMPARE_LE(std::abs(bins[512 + 128].dbfs - 20 * std::log10(0.5)), 0.05);
    // The weak tone is six 8-bit steps high: rounding moves it by a few tenths there.
    const double weakTolerance = datatype == "ci8" || datatype == "cu8" ? 0.3 : 0.02;
    QCOMPARE_LE(std::abs(bins[512 - 256].dbfs - 20 * std::log10(0.05)), weakTolerance);
    const auto loudest =
        std::max_element(bins.begin(), bins.end(), [](Bin a, Bin b) { return a.dbfs < b.dbfs; });
    QCOMPARE(loudest->frequencyHz, 100.25e6);
    // Every sample: all whole segments of 1024 at a hop of 512.
    QCOMPARE(summaryValue(run.err, u"samples"_s), QString::number(pairs));
    // (100,000 - 1024) / 512 is 193 whole hops, and the first segment makes 194.
    QCOMPARE(summaryValue(run.err, u"segments"_s), QString::number((pairs - 1024) / 512 + 1));
}

// A recording from another program: rate, centre and format from its SigMF metadata.
void TestSpectrumCommand::spectrumOfASigMFRecording_data()
{
    QTest::addColumn<QByteArray>("datatype");
    QTest::addColumn<bool>("framed"); // a loud header and trailer around the samples
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message"); // on standard error
    QTest::newRow("ci16_le") << QByteArray("ci16_le") << false << 0 << QString();
    QTest::newRow("ci8") << QByteArray("ci8") << false << 0 << QString();
    QTest::newRow("cu8") << QByteArray("cu8") << false << 0 << QString();
    QTest::newRow("cf32_le") << QByteArray("cf32_le") << false << 0 << QString();
    QTest::newRow("ci8, header and trailing bytes") << QByteArray("ci8") << true << 0 << QString();
    QTest::newRow("cf32_le, header and trailing bytes")
        << QByteArray("cf32_le") << true << 0 << QString();
    // toneSamples() does not know this format and falls back to signed bytes. That does not
    // matter, since the refusal comes from the declared datatype.
    QTest::newRow("ri16_le")
        << QByteArray("ri16_le") << false << 1
        << u"cannot read rec.sigmf-data: the sample format ri16_le (real-valued) is not "
           "supported"_s;
}

void TestSpectrumCommand::spectrumOfASigMFRecording()
{
    QFETCH(QByteArray, datatype);
    QFETCH(bool, framed);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    // Read as samples, 16 KiB of 0x7f would put a DC line above the tone.
    const QByteArray frame = framed ? QByteArray(16384, '\x7f') : QByteArray();
    // The frames also show in the count of samples: for ci8, two of them taken as samples would
    // add 16,384 pairs to the 8192 expected below.
    QVERIFY(writeFile(path(u"rec.sigmf-data"_s),
                      frame + toneSamples({{250e3 / 2e6, 0.5}}, 8192, datatype) + frame));
    // The trailing bytes are declared in the global object, the header bytes in the capture they
    // precede, so the two are spliced into the JSON at different places.
    const QByteArray framing = framed ? ", \"core:trailing_bytes\": 16384" : "";
    QVERIFY(writeFile(path(u"rec.sigmf-meta"_s),
                      R"({"global": {"core:datatype": ")" + datatype +
                          R"(", "core:sample_rate": 2e6, "core:version": "1.2.5")" + framing +
                          R"(}, "captures": [{"core:sample_start": 0, "core:frequency": 1e8)" +
                          (framed ? ", \"core:header_bytes\": 16384" : "") +
                          R"(}], "annotations": []})"));
    // A bin is now 7812.5 Hz wide, so 250 kHz is exactly bin 32 above the centre.
    const Run run =
        runConvert({u"spectrum"_s, u"--bins=256"_s, u"rec.sigmf-data"_s}, m_dir->path());
    QCOMPARE(run.exitCode, exitCode);
    if (exitCode != 0) {
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // A refused recording must leave nothing on standard output that a reader of the CSV could
        // take for a result.
        QVERIFY(run.out.isEmpty());
        return;
    }
    const std::vector<Bin> bins = parseCsv(run.out);
    QCOMPARE(bins.size(), std::size_t(256));
    QCOMPARE(bins.front().frequencyHz, 99e6);
    const auto loudest =
        std::max_element(bins.begin(), bins.end(), [](Bin a, Bin b) { return a.dbfs < b.dbfs; });
    QCOMPARE(loudest->frequencyHz, 100.25e6);
    QCOMPARE_LE(std::abs(loudest->dbfs - 20 * std::log10(0.5)), 0.1);
    QCOMPARE(summaryValue(run.err, u"samples"_s), u"8192"_s);
}

// The JSON breaks off after its first key and there is no settings file, so nothing supplies a
// rate. The message has to give both the cause and the way on.
void TestSpectrumCommand::badSigMFMetadataIsNamed()
{
    QVERIFY(writeFile(path(u"rec.c8"_s), toneFile({{0.125, 0.5}}, 8192, false)));
    QVERIFY(writeFile(path(u"rec.sigmf-meta"_s), "{\"global\": "));
    const Run run = runConvert({u"spectrum"_s, u"rec.c8"_s}, m_dir->path());
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(u"Could not read SigMF metadata from rec.sigmf-meta: it is not "
                              "JSON"_s) &&
                 run.err.contains(u"give --rate"_s),
             qPrintable(run.err));
}

// Both sources give a rate and a centre, and the options must win: the file's values would start
// the bins at 99 MHz instead of -5000 Hz.
void TestSpectrumCommand::optionsOverTheSettingsFile()
{
    QVERIFY(writeFile(path(u"a.c8"_s), toneFile({{0.125, 0.5}}, 8192, false)));
    QVERIFY(writeFile(path(u"a.TXT"_s), "center_frequency=100000000\nsample_rate=2000000\n"));
    // Covers both spellings of an option, the value as its own argument and after an =, along with
    // a negative centre.
    const Run run = runConvert({u"spectrum"_s, u"--bins=256"_s, u"--rate"_s, u"8000"_s,
                                u"--frequency=-1000"_s, u"--csv"_s, u"out.csv"_s, u"a.c8"_s},
                               m_dir->path());
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.isEmpty());
    QFile csv(path(u"out.csv"_s));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const std::vector<Bin> bins = parseCsv(QString::fromUtf8(csv.readAll()));
    QCOMPARE(bins.size(), std::size_t(256));
    // -1000 less half of 8000. A bin is 31.25 Hz, so the tone at 0.125 of the rate lies 32 bins,
    // or 1000 Hz, above the centre.
    QCOMPARE(bins.front().frequencyHz, -5000.0);
    QCOMPARE(bins[128 + 32].frequencyHz, 0.0); // the tone: 1000 Hz above -1000
    QCOMPARE_LE(std::abs(bins[128 + 32].dbfs - 20 * std::log10(0.5)), 0.05);
    // 31.25 Hz times 1.5, so 46.875.
    QCOMPARE(summaryValue(run.err, u"rbw_hz"_s)->toDouble(), 8000.0 / 256 * 1.5);
}

// Time runs downwards: a tone that moves from below the centre to above it half-way.
void TestSpectrumCommand::waterfallImage()
{
    // Equal halves in one file, so the change falls at mid-height: -0.25 of 256 bins is 64 below
    // the centre, 0.125 is 32 above.
    QByteArray bytes = toneFile({{-0.25, 0.5}}, 40'000, true);
    bytes += toneFile({{0.125, 0.5}}, 40'000, true);
    QVERIFY(writeFile(path(u"move.c16"_s), bytes));
    const Run run = runConvert({u"spectrum"_s, u"--bins"_s, u"256"_s, u"--rate=1e6"_s, u"--png"_s,
                                u"w.png"_s, u"move.c16"_s},
                               m_dir->path());
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.isEmpty()); // only the image was asked for
    const QImage image(path(u"w.png"_s));
    QVERIFY(!image.isNull());
    // Two pixels for each of the 256 bins, which is why the columns found below are halved.
    QCOMPARE(image.width(), 512);
    QVERIFY(image.height() >= 100);
    // Only a strictly brighter pixel takes over, so the leftmost of equals wins. Either pixel of a
    // bin would do: columns 128 and 129 both halve to 64.
    const auto brightestColumn = [&image](int row) {
        int best = 0;
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, row)) > qGray(image.pixel(best, row)))
                best = x;
        return best;
    };
    // Rows a little inside the top and bottom edges. With at least 100 rows they lie far from the
    // change at mid-height.
    QCOMPARE(brightestColumn(2) / 2, 128 - 64);
    QCOMPARE(brightestColumn(image.height() - 3) / 2, 128 + 32);
}

void TestSpectrumCommand::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("bins not a power of two")
        << QStringList{u"--bins=1000"_s, u"a.c8"_s} << 1 << u"--bins needs a power of two"_s;
    // 32768 is a power of two, so it is the upper limit that refuses it.
    QTest::newRow("bins too large")
        << QStringList{u"--bins=32768"_s, u"a.c8"_s} << 1 << u"--bins needs"_s;
    QTest::newRow("rate zero") << QStringList{u"--rate=0"_s, u"a.c8"_s} << 1 << u"--rate"_s;
    QTest::newRow("no input") << QStringList{u"--rate=1"_s} << 1 << u"needs one INPUT"_s;
    QTest::newRow("two inputs") << QStringList{u"--rate=1"_s, u"a.c8"_s, u"a.c8"_s} << 1
                                << u"needs one INPUT"_s;
    QTest::newRow("playback's factor")
        << QStringList{u"--factor=2"_s, u"a.c8"_s} << 1 << u"unknown option \"--factor=2\""_s;
    // No a.TXT is written, and the a.sigmf-meta beside a.c8 holds only spaces, so neither can give
    // a rate.
    QTest::newRow("unknown rate") << QStringList{u"a.c8"_s} << 1 << u"give --rate"_s;
    QTest::newRow("shorter than a segment")
        << QStringList{u"--rate=1"_s, u"short.c8"_s} << 1 << u"fewer than 1024 samples"_s;
    QTest::newRow("missing file") << QStringList{u"--rate=1"_s, u"none.c8"_s} << 1
                                  << u"Could not open"_s;
    // Every bin's frequency must be a plain number the CSV can hold.
    const QString unprintable = u"gives bin frequencies that cannot be written"_s;
    QTest::newRow("centre far beyond a radio")
        << QStringList{u"--rate=2e6"_s, u"--frequency=1e70"_s, u"a.c8"_s} << 1 << unprintable;
    QTest::newRow("rate of a few atto-hertz")
        << QStringList{u"--rate=1e-300"_s, u"a.c8"_s} << 1 << unprintable;
    QTest::newRow("rate whose bins overflow")
        << QStringList{u"--rate=1e308"_s, u"a.c8"_s} << 1 << unprintable;
    QTest::newRow("metadata: cannot read")
        << QStringList{u"--rate=1"_s, u"a.sigmf-meta"_s} << 1
        << u"cannot read a.sigmf-meta: it is SigMF metadata, not samples; choose its "
           "recording, a.sigmf-data"_s;
    QTest::newRow("archive: cannot read") << QStringList{u"--rate=1"_s, u"a.sigmf"_s} << 1
                                          << u"cannot read a.sigmf: it is a SigMF archive (tar)"_s;
}

void TestSpectrumCommand::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    // 4096 pairs, enough for segments of 1024, so a.c8 is not refused for its length.
    QVERIFY(writeFile(path(u"a.c8"_s), QByteArray(8192, '\x01')));
    // This and the archive exist and are not empty, so their refusals are about the kind of file
    // and not about a missing one.
    QVERIFY(writeFile(path(u"a.sigmf-meta"_s), QByteArray(8192, ' ')));
    QVERIFY(writeFile(path(u"a.sigmf"_s), QByteArray(8192, '\0')));
    // 1023 pairs, one short of a single segment.
    QVERIFY(writeFile(path(u"short.c8"_s), QByteArray(2046, '\x01')));
    QVERIFY(writeFile(path(u"keep.csv"_s), "earlier"));
    // Every row names an output that already exists. Whatever the reason for refusing, its old
    // content must survive, so the program may not open it for writing before its checks are done.
    const Run run = runConvert(
        QStringList{u"spectrum"_s} + arguments + QStringList{u"--csv=keep.csv"_s}, m_dir->path());
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QCOMPARE(TestSupport::readFile(path(u"keep.csv"_s)), QByteArray("earlier"));
}

// The CSV or the waterfall named as the input, under any name, would replace the capture.
void TestSpectrumCommand::neverWritesOverItsInput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("--png INPUT INPUT") << QStringList{u"--png"_s, u"a.c8"_s, u"a.c8"_s};
    QTest::newRow("--csv through ./") << QStringList{u"--csv=./a.c8"_s, u"a.c8"_s};
    // A hard link has a path of its own that leads to no other, so comparing resolved paths cannot
    // reveal it; only the identity of the file can.
    QTest::newRow("--png through a hard link") << QStringList{u"--png=other.c8"_s, u"a.c8"_s};
    QTest::newRow("--csv through a link") << QStringList{u"--csv=link.c8"_s, u"a.c8"_s};
}

void TestSpectrumCommand::neverWritesOverItsInput()
{
    QFETCH(QStringList, arguments);
    const QByteArray capture = toneFile({{0.1, 0.5}}, 4096, false);
    QVERIFY(writeFile(path(u"a.c8"_s), capture));
    QCOMPARE(::link(QFile::encodeName(path(u"a.c8"_s)).constData(),
                    QFile::encodeName(path(u"other.c8"_s)).constData()),
             0);
    // The target is relative and is resolved from the link's own folder, where a.c8 lies.
    QVERIFY(QFile::link(u"a.c8"_s, path(u"link.c8"_s)));
    // The rate is given so that the output's name is the only thing left to refuse.
    const Run run =
        runConvert(QStringList{u"spectrum"_s, u"--rate=1e6"_s} + arguments, m_dir->path());
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(u"will not write over the input file a.c8"_s), qPrintable(run.err));
    QCOMPARE(TestSupport::readFile(path(u"a.c8"_s)), capture);
    // The link must still be a link: replacing it would spare the capture but is refused all the
    // same.
    QVERIFY(QFileInfo(path(u"link.c8"_s)).isSymLink());
}

// An output that is a link to some other file is allowed. The link itself gives way to a regular
// file, and what it pointed to keeps its content.
void TestSpectrumCommand::linkIsReplacedNotFollowed()
{
    QVERIFY(writeFile(path(u"a.c8"_s), toneFile({{0.1, 0.5}}, 4096, false)));
    QVERIFY(writeFile(path(u"target"_s), "keep"));
    QVERIFY(QFile::link(path(u"target"_s), path(u"out.csv"_s)));
    const Run run =
        runConvert({u"spectrum"_s, u"--rate=1e6"_s, u"--csv=out.csv"_s, u"a.c8"_s}, m_dir->path());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(TestSupport::readFile(path(u"target"_s)), QByteArray("keep"));
    QVERIFY(!QFileInfo(path(u"out.csv"_s)).isSymLink());
    // Tells the new CSV, with a line for each of 1024 bins, from the four bytes of the old target.
    QCOMPARE(QFileInfo(path(u"out.csv"_s)).size() > 1000, true);
}

// A core application is enough, as QImage can load and read pixels without a GUI one. The moc file
// is included below because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestSpectrumCommand)
#include "tst_spectrumcommand.moc"
