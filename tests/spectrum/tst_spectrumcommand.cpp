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
#include <vector>

using namespace Qt::StringLiterals;
using TestSupport::writeFile;

namespace {

using Run = TestSupport::ProgramRun;

Run runConvert(const QStringList &arguments, const QString &folder)
{
    return TestSupport::runProgram(QString::fromUtf8(TIDEWELL_CONVERT), arguments, folder);
}

struct Tone
{
    double cyclesPerSample;
    double amplitude;
};

// Interleaved I/Q of the tones, 8-bit (full scale 128) or 16-bit little-endian (32768).
QByteArray toneFile(const std::vector<Tone> &tones, qint64 pairs, bool sixteenBit)
{
    QByteArray bytes;
    const double scale = sixteenBit ? 32768.0 : 128.0;
    for (qint64 n = 0; n < pairs; ++n) {
        std::complex<double> value;
        for (const Tone &tone : tones)
            value += std::polar(tone.amplitude,
                                2.0 * std::numbers::pi * tone.cyclesPerSample * double(n));
        for (double part : {value.real(), value.imag()}) {
            const long q = std::clamp(std::lround(part * scale), long(-scale), long(scale - 1));
            if (sixteenBit) {
                const auto v = std::uint16_t(std::int16_t(q));
                bytes.append(char(v & 0xff)).append(char(v >> 8));
            } else {
                bytes.append(char(std::int8_t(q)));
            }
        }
    }
    return bytes;
}

struct Bin
{
    double frequencyHz;
    double dbfs;
};

std::vector<Bin> parseCsv(const QString &text)
{
    std::vector<Bin> bins;
    const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    if (lines.value(0) != u"frequency_hz,power_dbfs")
        return {};
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList fields = lines[i].split(u',');
        bins.push_back({fields.value(0).toDouble(), fields.value(1).toDouble()});
    }
    return bins;
}

std::optional<QString> summaryValue(const QString &text, const QString &key)
{
    for (const QString &line : text.split(u'\n'))
        if (line.startsWith(key + u'='))
            return line.sliced(key.size() + 1);
    return std::nullopt;
}

} // namespace

class TestSpectrumCommand : public QObject
{
    Q_OBJECT

private:
    std::optional<QTemporaryDir> m_dir;
    QString path(const QString &name) const { return m_dir->filePath(name); }

private Q_SLOTS:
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
    void linkIsReplacedNotFollowed();
};

void TestSpectrumCommand::init()
{
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
}

void TestSpectrumCommand::spectrumOfAKnownFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("C16") << u"tones.c16"_s;
    QTest::newRow("C8") << u"tones.c8"_s;
}

// 2 MHz around 100 MHz: a tone of -6 dBFS 250 kHz above the centre and one of -26 dBFS
// 500 kHz below, rate and centre from the capture-settings file.
void TestSpectrumCommand::spectrumOfAKnownFile()
{
    QFETCH(QString, name);
    const qint64 pairs = 100'000;
    const double rate = 2e6;
    QVERIFY(writeFile(path(name), toneFile({{250e3 / rate, 0.5}, {-500e3 / rate, 0.05}}, pairs,
                                           name.endsWith(u"c16"))));
    QVERIFY(writeFile(path(name.section(u'.', 0, 0) + u".TXT"_s),
                      "center_frequency=100000000\nsample_rate=2000000\n"));
    const Run run = runConvert({u"spectrum"_s, name}, m_dir->path());
    QCOMPARE(run.exitCode, 0);
    const std::vector<Bin> bins = parseCsv(run.out);
    QCOMPARE(bins.size(), std::size_t(1024));
    QCOMPARE(bins.front().frequencyHz, 99e6);
    QCOMPARE(bins[512].frequencyHz, 100e6);
    for (std::size_t k = 1; k < bins.size(); ++k)
        QCOMPARE(bins[k].frequencyHz - bins[k - 1].frequencyHz, rate / 1024);
    // 250 kHz is bin 128 exactly; 500 kHz bin 256.
    QCOMPARE_LE(std::abs(bins[512 + 128].dbfs - 20 * std::log10(0.5)), 0.05);
    // The weak tone is six 8-bit steps high: rounding moves it by a few tenths there.
    const double weakTolerance = name.endsWith(u"c16") ? 0.02 : 0.3;
    QCOMPARE_LE(std::abs(bins[512 - 256].dbfs - 20 * std::log10(0.05)), weakTolerance);
    const auto loudest =
        std::max_element(bins.begin(), bins.end(), [](Bin a, Bin b) { return a.dbfs < b.dbfs; });
    QCOMPARE(loudest->frequencyHz, 100.25e6);
    // Every sample: all whole segments of 1024 at a hop of 512.
    QCOMPARE(summaryValue(run.err, u"samples"_s), QString::number(pairs));
    QCOMPARE(summaryValue(run.err, u"segments"_s), QString::number((pairs - 1024) / 512 + 1));
}

// A recording from another program: rate, centre and format from its SigMF metadata.
void TestSpectrumCommand::spectrumOfASigMFRecording_data()
{
    QTest::addColumn<QByteArray>("datatype");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message"); // on standard error
    QTest::newRow("ci16_le") << QByteArray("ci16_le") << 0 << QString();
    QTest::newRow("ci8") << QByteArray("ci8") << 0 << QString();
    QTest::newRow("cu8") << QByteArray("cu8") << 1
                         << u"rec.sigmf-data is a cu8 file; spectrum reads C8 and C16 files"_s;
    QTest::newRow("ri16_le")
        << QByteArray("ri16_le") << 1
        << u"cannot read rec.sigmf-data: the sample format ri16_le (real-valued) is not "
           "supported"_s;
}

void TestSpectrumCommand::spectrumOfASigMFRecording()
{
    QFETCH(QByteArray, datatype);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QVERIFY(writeFile(path(u"rec.sigmf-data"_s),
                      toneFile({{250e3 / 2e6, 0.5}}, 8192, datatype == "ci16_le")));
    QVERIFY(writeFile(path(u"rec.sigmf-meta"_s),
                      R"({"global": {"core:datatype": ")" + datatype +
                          R"(", "core:sample_rate": 2e6, "core:version": "1.2.5"},
                             "captures": [{"core:sample_start": 0, "core:frequency": 1e8}],
                             "annotations": []})"));
    const Run run =
        runConvert({u"spectrum"_s, u"--bins=256"_s, u"rec.sigmf-data"_s}, m_dir->path());
    QCOMPARE(run.exitCode, exitCode);
    if (exitCode != 0) {
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
        return;
    }
    const std::vector<Bin> bins = parseCsv(run.out);
    QCOMPARE(bins.size(), std::size_t(256));
    QCOMPARE(bins.front().frequencyHz, 99e6);
    const auto loudest =
        std::max_element(bins.begin(), bins.end(), [](Bin a, Bin b) { return a.dbfs < b.dbfs; });
    QCOMPARE(loudest->frequencyHz, 100.25e6);
}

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

void TestSpectrumCommand::optionsOverTheSettingsFile()
{
    QVERIFY(writeFile(path(u"a.c8"_s), toneFile({{0.125, 0.5}}, 8192, false)));
    QVERIFY(writeFile(path(u"a.TXT"_s), "center_frequency=100000000\nsample_rate=2000000\n"));
    const Run run = runConvert({u"spectrum"_s, u"--bins=256"_s, u"--rate"_s, u"8000"_s,
                                u"--frequency=-1000"_s, u"--csv"_s, u"out.csv"_s, u"a.c8"_s},
                               m_dir->path());
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.isEmpty());
    QFile csv(path(u"out.csv"_s));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const std::vector<Bin> bins = parseCsv(QString::fromUtf8(csv.readAll()));
    QCOMPARE(bins.size(), std::size_t(256));
    QCOMPARE(bins.front().frequencyHz, -5000.0);
    QCOMPARE(bins[128 + 32].frequencyHz, 0.0); // the tone: 1000 Hz above -1000
    QCOMPARE_LE(std::abs(bins[128 + 32].dbfs - 20 * std::log10(0.5)), 0.05);
    QCOMPARE(summaryValue(run.err, u"rbw_hz"_s)->toDouble(), 8000.0 / 256 * 1.5);
}

// Time runs downwards: a tone that moves from below the centre to above it half-way.
void TestSpectrumCommand::waterfallImage()
{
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
    QCOMPARE(image.width(), 512);
    QVERIFY(image.height() >= 100);
    const auto brightestColumn = [&image](int row) {
        int best = 0;
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, row)) > qGray(image.pixel(best, row)))
                best = x;
        return best;
    };
    QCOMPARE(brightestColumn(2) / 2, 128 - 64);
    QCOMPARE(brightestColumn(image.height() - 3) / 2, 128 + 32);
}

void TestSpectrumCommand::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("bins not a power of two")
        << QStringList{u"--bins=1000"_s, u"a.c8"_s} << 2 << u"--bins needs a power of two"_s;
    QTest::newRow("bins too large")
        << QStringList{u"--bins=32768"_s, u"a.c8"_s} << 2 << u"--bins needs"_s;
    QTest::newRow("rate zero") << QStringList{u"--rate=0"_s, u"a.c8"_s} << 2 << u"--rate"_s;
    QTest::newRow("no input") << QStringList{u"--rate=1"_s} << 2 << u"needs one INPUT"_s;
    QTest::newRow("two inputs") << QStringList{u"--rate=1"_s, u"a.c8"_s, u"a.c8"_s} << 2
                                << u"needs one INPUT"_s;
    QTest::newRow("playback's factor")
        << QStringList{u"--factor=2"_s, u"a.c8"_s} << 2 << u"unknown option \"--factor=2\""_s;
    QTest::newRow("unknown rate") << QStringList{u"a.c8"_s} << 1 << u"give --rate"_s;
    QTest::newRow("shorter than a segment")
        << QStringList{u"--rate=1"_s, u"short.c8"_s} << 1 << u"fewer than 1024 samples"_s;
    QTest::newRow("missing file") << QStringList{u"--rate=1"_s, u"none.c8"_s} << 1
                                  << u"Could not open"_s;
}

void TestSpectrumCommand::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QVERIFY(writeFile(path(u"a.c8"_s), QByteArray(8192, '\x01')));
    QVERIFY(writeFile(path(u"short.c8"_s), QByteArray(2046, '\x01')));
    QVERIFY(writeFile(path(u"keep.csv"_s), "earlier"));
    const Run run = runConvert(
        QStringList{u"spectrum"_s} + arguments + QStringList{u"--csv=keep.csv"_s}, m_dir->path());
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QCOMPARE(TestSupport::readFile(path(u"keep.csv"_s)), QByteArray("earlier"));
}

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
    QCOMPARE(QFileInfo(path(u"out.csv"_s)).size() > 1000, true);
}

QTEST_GUILESS_MAIN(TestSpectrumCommand)
#include "tst_spectrumcommand.moc"
