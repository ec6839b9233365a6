// SPDX-License-Identifier: GPL-3.0-or-later
// Captures opened for viewing: burst finding on files with known bursts and on the
// simulated radio's key fob, cuts compared byte for byte, and SigMF annotations.
#include "TestSupport.h"

#include "capture/BurstDetection.h"
#include "capture/CaptureCut.h"
#include "capture/CaptureFile.h"
#include "metadata/SigMFDocument.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <cmath>
#include <complex>
#include <numbers>
#include <random>

using namespace Qt::StringLiterals;

using Band = std::optional<std::pair<double, double>>;
using Spans = std::vector<std::pair<qint64, qint64>>;

namespace {

// Two million pairs a second fixes the arithmetic of the tests: 2,000 pairs are 1 ms, and a file
// of 400,000 pairs lasts 0.2 s.
constexpr qint64 rate = 2'000'000;
constexpr qint64 centre = 100'000'000;

// A tone added to the pairs from start up to, but not including, start + length. Its frequency is
// a fraction of the sample rate, negative below the centre: -0.2 at 2 MHz is 400 kHz below it.
struct Pulse
{
    qint64 start = 0;
    qint64 length = 0;
    double cyclesPerSample = 0.0;
    double amplitude = 0.1;
};

// Noise, a carrier that never stops (which is no burst), and the pulses, as C8 or C16.
QByteArray synthetic(qint64 pairs, const std::vector<Pulse> &pulses, bool sixteenBit)
{
    // The fixed seed gives the same noise on each run, so a burst test that fails will fail again
    // on the same samples.
    std::mt19937 generator(7);
    std::normal_distribution<double> noise(0.0, 0.01);
    QByteArray bytes(pairs * (sixteenBit ? 4 : 2), Qt::Uninitialized);
    const double scale = sixteenBit ? 32767.0 : 127.0;
    for (qint64 n = 0; n < pairs; ++n) {
        // The phase comes from the absolute sample number, so the carrier has no break where a
        // pulse begins or ends. At 0.3 it is three times as strong as a pulse's default 0.1: level
        // alone does not tell a burst from it.
        std::complex<double> v = std::polar(0.3, 2.0 * std::numbers::pi * 0.123 * double(n));
        v += std::complex<double>(noise(generator), noise(generator));
        for (const Pulse &pulse : pulses)
            if (n >= pulse.start && n < pulse.start + pulse.length)
                v += std::polar(pulse.amplitude,
                                2.0 * std::numbers::pi * pulse.cyclesPerSample * double(n));
        // Clamped before it is narrowed, so that a sum beyond full scale would saturate instead of
        // wrapping to the opposite sign. The lowest value is one further from zero than the
        // highest: -128 to 127 for C8, -32768 to 32767 for C16.
        const auto re = qint64(std::lround(std::clamp(v.real() * scale, -scale - 1, scale)));
        const auto im = qint64(std::lround(std::clamp(v.imag() * scale, -scale - 1, scale)));
        if (sixteenBit) {
            const qint16 values[2] = {qint16(re), qint16(im)};
            std::memcpy(bytes.data() + 4 * n, values, 4);
        } else {
            bytes[2 * n] = char(re);
            bytes[2 * n + 1] = char(im);
        }
    }
    return bytes;
}

// QVERIFY returns without a value and so cannot be used in a function that returns a capture. A
// failed open is printed as a warning and gives an empty capture, which the caller's next checks
// on pairs, rate or bursts have to catch.
CaptureFile opened(const QString &path)
{
    Result<CaptureFile> capture = openCaptureFile(path);
    if (!capture) {
        qWarning("%s", qPrintable(capture.error()));
        return {};
    }
    return *std::move(capture);
}

// Puts the settings file beside the capture, under the same base name: known.c8 gets known.TXT.
// The rate is the constant above; the centre is the argument, which hides the constant of that
// name.
void writeSettings(const QString &capture, qint64 centre)
{
    QString base = capture;
    // Cuts at the last dot of the whole path, so the capture's name must have an extension.
    base.truncate(base.lastIndexOf(u'.'));
    TestSupport::writeFile(
        base + u".TXT"_s,
        QStringLiteral("center_frequency=%1\nsample_rate=%2\n").arg(centre).arg(rate).toLatin1());
}

QString validator()
{
    return QStringLiteral(TIDEWELL_TEST_SOURCE_DIR "/../metadata/sigmf/validate-sigmf.py");
}

} // namespace

// Qt Test runs these slots in the order they are declared, and they share one folder. That order
// matters: commandLine reads fob.c8 from findsOneBurstPerKeyFobCode and norate.c8 from
// refusesWhatCannotBeCut, so it has to stay after both.
class CaptureTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before the tests; if the folder could not be made, Qt Test runs none of them.
    void initTestCase() { QVERIFY(m_folder.isValid()); }

    void findsKnownBursts_data();
    void findsKnownBursts();
    void findsOneBurstPerKeyFobCode();
    void cutsSpansByteForByte_data();
    void cutsSpansByteForByte();
    void cutMetadataFollowsTheSpan();
    void annotationsRoundTripAndValidate();
    void refusesWhatCannotBeCut();
    void commandLine_data();
    void commandLine();

private:
    // Holds each capture, metadata file and cut of these tests, and is deleted with its contents
    // when the test object goes.
    QTemporaryDir m_folder;
};

void CaptureTest::findsKnownBursts_data()
{
    QTest::addColumn<bool>("sixteenBit");
    QTest::addColumn<std::vector<Pulse>>("pulses");
    QTest::addColumn<double>("holdSeconds");
    // Low and high edge in Hz relative to the centre; without a value the search keeps its default
    // limits.
    QTest::addColumn<Band>("band");
    // What should be found: start and length of each burst.
    QTest::addColumn<Spans>("expected");

    // 10 ms at 400 kHz below the centre, then 2.5 ms at 600 kHz above it. The 180,000 pairs
    // between them are 90 ms, far longer than the 5 ms hold, so they must stay two bursts.
    const std::vector<Pulse> two = {{100'000, 20'000, -0.2}, {300'000, 5'000, 0.3}};
    QTest::newRow("c8, two bursts beside a carrier")
        << false << two << 0.005 << Band() << Spans{{100'000, 20'000}, {300'000, 5'000}};
    QTest::newRow("c16, the same")
        << true << two << 0.005 << Band() << Spans{{100'000, 20'000}, {300'000, 5'000}};
    // Only the band around the first burst (0.2 of the rate below a centre of 0).
    QTest::newRow("band holds one of them")
        << false << two << 0.005 << std::optional(std::pair(-450e3, -350e3))
        << Spans{{100'000, 20'000}};
    // Pulses 2 ms apart are one burst with a hold of 5 ms, two with a hold of 1 ms.
    const std::vector<Pulse> code = {{50'000, 2'000, -0.3}, {56'000, 2'000, -0.3}};
    // The first pulse ends at 52,000 and the second starts at 56,000, a gap of 4,000 pairs. The
    // joined burst runs from 50,000 to 58,000, so its expected 8,000 pairs include the gap.
    QTest::newRow("hold keeps a code together")
        << false << code << 0.005 << Band() << Spans{{50'000, 8'000}};
    // A hold of 1 ms is 2,000 pairs, half the gap, so the first burst ends before the second pulse
    // comes.
    QTest::newRow("a short hold splits it")
        << false << code << 0.001 << Band() << Spans{{50'000, 2'000}, {56'000, 2'000}};
    QTest::newRow("only the carrier: no burst")
        << false << std::vector<Pulse>{} << 0.005 << Band() << Spans{};
}

void CaptureTest::findsKnownBursts()
{
    QFETCH(bool, sixteenBit);
    QFETCH(std::vector<Pulse>, pulses);
    QFETCH(double, holdSeconds);
    QFETCH(Band, band);
    QFETCH(Spans, expected);

    // Rows of the same format write the same file again. The extension has to match the samples,
    // since nothing else written here names their format.
    const QString path = m_folder.filePath(sixteenBit ? u"known.c16"_s : u"known.c8"_s);
    QVERIFY(TestSupport::writeFile(path, synthetic(400'000, pulses, sixteenBit)));
    writeSettings(path, centre);
    const CaptureFile capture = opened(path);
    QCOMPARE(capture.pairs, 400'000);
    QCOMPARE(capture.sampleRateHz, rate);

    BurstSearch search;
    search.holdSeconds = holdSeconds;
    // The search takes absolute frequencies: -450 kHz to -350 kHz becomes 99.55 to 99.65 MHz,
    // around the first pulse at 99.6 MHz and clear of the second at 100.6 MHz.
    if (band) {
        search.lowHz = centre + band->first;
        search.highHz = centre + band->second;
    }
    const BurstResult result = findBursts(capture, search);
    QVERIFY2(!result.error, qPrintable(result.error.value_or(QString())));
    // Collected before the count is checked, so that a wrong count is reported with every burst
    // found, as start+length@centre.
    QString found;
    for (const Burst &burst : result.bursts)
        found += u" %1+%2@%3"_s.arg(burst.startPair).arg(burst.pairCount).arg(burst.centreHz);
    // Must come before the loop, which indexes the found bursts by the number expected.
    QVERIFY2(result.bursts.size() == expected.size(), qPrintable(u"found"_s + found));
    // The tolerances follow the detector's own resolution. Were a row 1,000 pairs, starts and
    // lengths could be off by 0.5 ms, and the centre below by two steps of 2 kHz.
    const qint64 row = result.rowPairs;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Burst &burst = result.bursts[i];
        const auto [start, length] = expected[i];
        QVERIFY2(
            std::abs(burst.startPair - start) <= row,
            qPrintable(u"burst %1 starts at %2, not %3"_s.arg(i).arg(burst.startPair).arg(start)));
        QVERIFY2(
            std::abs(burst.pairCount - length) <= row,
            qPrintable(u"burst %1 lasts %2, not %3"_s.arg(i).arg(burst.pairCount).arg(length)));
    }
    // The first burst's carrier, its level (amplitude 0.1: −20 dBFS, within the window's
    // scalloping) and a bandwidth of a few bins.
    if (!expected.empty()) {
        // The first pulse stands for the first burst, so a row must list its pulses in order of
        // time and expect the first of them to be found.
        const Pulse &pulse = pulses.front();
        QVERIFY(std::abs(result.bursts[0].centreHz - centre - pulse.cyclesPerSample * rate) <=
                2.0 * rate / row);
        // 20·log10(0.1) is -20 dBFS. The steady carrier at 0.3 would read about -10.5, so
        // measuring it in place of the pulse fails here.
        QVERIFY2(std::abs(result.bursts[0].peakDBFS - -20.0) < 2.0,
                 qPrintable(QString::number(result.bursts[0].peakDBFS)));
        QVERIFY(result.bursts[0].bandwidthHz <= 4.0 * rate / row);
    }
}

void CaptureTest::findsOneBurstPerKeyFobCode()
{
    // Two seconds of the simulated radio at 2 MHz: a code of 24 bits of 1 ms, then at least
    // 60 ms of silence, from the start.
    const QString path = m_folder.filePath(u"fob.c8"_s);
    // The file stays in the folder as the input of the command line tests.
    QVERIFY(TestSupport::recordSimulatedCapture(QStringLiteral(TIDEWELL_RADIO_SIM), path,
                                                433'920'000, rate, 4'000'000));

    // Searched with the default settings, so this also holds the defaults to keeping the bits of a
    // code together and the codes apart.
    const BurstResult result = findBursts(opened(path), BurstSearch{});
    QVERIFY(!result.error);
    const double row = double(result.rowPairs) / rate;
    // Every code seen whole (the last may be cut by the file's end).
    QVERIFY2(result.bursts.size() >= 22, qPrintable(QString::number(result.bursts.size())));
    // Leaves out the last burst, which has no following burst to measure a gap to and may be cut
    // short.
    for (std::size_t i = 0; i + 1 < result.bursts.size(); ++i) {
        const Burst &burst = result.bursts[i];
        const double seconds = double(burst.pairCount) / rate;
        // 0.02325 s is 46,500 pairs, 0.75 ms less than 24 whole bits: the burst ends where the
        // signal of the last bit does, not where the bit's time is up.
        QVERIFY2(std::abs(seconds - 0.02325) <= row,
                 qPrintable(u"burst %1 lasts %2 s"_s.arg(i).arg(seconds)));
        // From the end of this burst to the start of the next, in seconds.
        const double gap =
            double(result.bursts[i + 1].startPair - burst.startPair - burst.pairCount) / rate;
        QVERIFY2(gap >= 0.060 - row, qPrintable(u"gap %1 is %2 s"_s.arg(i).arg(gap)));
        // 0.21 of the rate below the centre.
        QVERIFY(std::abs(burst.centreHz - (433'920'000 - 0.21 * rate)) <=
                2.0 * rate / result.rowPairs);
    }
    // The division drops the remainder, so any start within the first row counts as the start of
    // the file.
    QCOMPARE(result.bursts.front().startPair / result.rowPairs, 0);
}

void CaptureTest::cutsSpansByteForByte_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("bytesPerPair");
    QTest::addColumn<qint64>("headerBytes");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("count");
    // Odd start and count, so neither end of the span falls on a round block boundary.
    QTest::newRow("c8 from the middle")
        << u"span.c8"_s << 2 << qint64(0) << qint64(123'457) << qint64(300'001);
    // Asks for 500,000 pairs where only 100,000 are left; the cut must succeed with those.
    QTest::newRow("c8 to the end (clipped)")
        << u"tail.c8"_s << 2 << qint64(0) << qint64(900'000) << qint64(500'000);
    QTest::newRow("c16 from the start")
        << u"head.c16"_s << 4 << qint64(0) << qint64(0) << qint64(77'777);
    // A SigMF dataset whose metadata says to skip a header.
    QTest::newRow("header skipped")
        << u"rec.sigmf-data"_s << 2 << qint64(64) << qint64(10) << qint64(5'000);
}

void CaptureTest::cutsSpansByteForByte()
{
    QFETCH(QString, name);
    QFETCH(int, bytesPerPair);
    QFETCH(qint64, headerBytes);
    QFETCH(qint64, start);
    QFETCH(qint64, count);

    const qint64 pairs = 1'000'000;
    const QByteArray samples = TestSupport::randomBytes(pairs * bytesPerPair, 3);
    const QString path = m_folder.filePath(name);
    // The header is set apart from the samples so that pair 0 is the first pair after it. A start
    // of 10 is then byte 64 + 2 × 10 = 84 of the file.
    QVERIFY(TestSupport::writeFile(path, QByteArray(headerBytes, 'H') + samples));
    if (headerBytes > 0) {
        SigMFDocument meta = SigMFDocument::create(u"ci8"_s, rate, 1'000'000, {}, {});
        // Qt's JSON objects and arrays are values: root() and each level below give a copy, so the
        // changed segment has to be put back into the array and the array into the root.
        QJsonObject root = meta.root();
        QJsonArray captures = root.value(u"captures").toArray();
        QJsonObject first = captures.first().toObject();
        first.insert(u"core:header_bytes"_s, headerBytes);
        captures.replace(0, first);
        root.insert(u"captures"_s, captures);
        // The name is fixed because the one row with a header is rec.sigmf-data, and the metadata
        // must share its base name.
        QVERIFY(TestSupport::writeFile(m_folder.filePath(u"rec.sigmf-meta"_s),
                                       QJsonDocument(root).toJson()));
    } else {
        writeSettings(path, 1'000'000);
    }
    const CaptureFile capture = opened(path);
    QCOMPARE(capture.headerBytes, headerBytes);
    QCOMPARE(capture.pairs, pairs);

    CutRequest request;
    request.startPair = start;
    request.pairCount = count;
    // The output keeps the input's extension and no format is asked for, so the samples are copied
    // without conversion and can be compared as bytes.
    request.output = m_folder.filePath(u"cut-"_s + name);
    const CutOutcome outcome = cutCapture(capture, request);
    QVERIFY2(outcome.succeeded(), qPrintable(outcome.error.value_or(QString())));
    // For the clipped row this is min(500,000, 1,000,000 - 900,000) = 100,000 pairs.
    const qint64 kept = std::min(count, pairs - start);
    QCOMPARE(outcome.pairs, kept);
    QCOMPARE(TestSupport::readFile(request.output),
             samples.mid(start * bytesPerPair, kept * bytesPerPair));
}

// Follows one cut that changes everything at once: start, centre and sample format. The date,
// centre, type and annotations must move with it, while a field of another namespace is carried
// over.
void CaptureTest::cutMetadataFollowsTheSpan()
{
    const QString path = m_folder.filePath(u"dated.c8"_s);
    QVERIFY(TestSupport::writeFile(path, TestSupport::randomBytes(2 * 4'000'000, 5)));
    SigMFDocument meta =
        SigMFDocument::create(u"ci8"_s, rate, 433'920'000,
                              QDateTime(QDate(2026, 5, 1), QTime(10, 0), Qt::UTC), u"dated.c8"_s);
    QJsonObject root = meta.root();
    QJsonObject global = root.value(u"global").toObject();
    global.insert(u"other:field"_s, u"kept"_s);
    root.insert(u"global"_s, global);
    meta = SigMFDocument(root);
    // The span cut below covers samples 2,500,000 to 3,500,000. The first annotation lies within
    // it, and the second, at sample 100, ends long before it and must be dropped.
    Annotation inside;
    inside.sampleStart = 3'000'000;
    inside.sampleCount = 1'000;
    inside.label = u"inside"_s;
    Annotation outside = inside;
    outside.sampleStart = 100;
    outside.label = u"outside"_s;
    meta.setAnnotations({inside, outside});
    QVERIFY(TestSupport::writeFile(m_folder.filePath(u"dated.sigmf-meta"_s), meta.toJson()));

    CutRequest request;
    request.startPair = 2'500'000; // 1.25 s in
    request.pairCount = 1'000'000;
    // The middle of this band, 433.1 MHz, becomes the centre of the cut. The band lies within the
    // capture's 432.92 to 434.92 MHz.
    request.lowHz = 433.0e6;
    request.highHz = 433.2e6;
    request.format = SampleFormat::C16;
    request.output = m_folder.filePath(u"dated-cut.c16"_s);
    const CutOutcome outcome = cutCapture(opened(path), request);
    QVERIFY2(outcome.succeeded(), qPrintable(outcome.error.value_or(QString())));
    QCOMPARE(outcome.centreHz, 433'100'000);
    // One million pairs at four bytes each: the band moves the centre but does not lower the rate,
    // which is checked again when the cut is reopened.
    QCOMPARE(QFileInfo(request.output).size(), 4 * 1'000'000);

    const Result<SigMFDocument> read =
        readSigMFDocument(m_folder.filePath(u"dated-cut.sigmf-meta"_s));
    QVERIFY(read);
    const SigMFDocument &cut = *read;
    // 2,500,000 pairs at 2 MHz are 1.25 s after 10:00:00.
    QCOMPARE(cut.startTime(), QDateTime(QDate(2026, 5, 1), QTime(10, 0, 1, 250), Qt::UTC));
    QCOMPARE(cut.centreFrequencyHz(), 433'100'000);
    QCOMPARE(cut.root().value(u"global").toObject().value(u"core:datatype").toString(),
             u"ci16_le"_s);
    QCOMPARE(cut.root().value(u"global").toObject().value(u"other:field").toString(), u"kept"_s);
    const std::vector<Annotation> annotations = cut.annotations();
    QCOMPARE(annotations.size(), 1u);
    QCOMPARE(annotations[0].label, u"inside"_s);
    // Counted from the start of the cut: 3,000,000 - 2,500,000.
    QCOMPARE(annotations[0].sampleStart, 500'000);
    // The .TXT says the same: opening the cut reads it first.
    const CaptureFile reopened = opened(request.output);
    QCOMPARE(reopened.centreFrequencyHz, 433'100'000);
    QCOMPARE(reopened.sampleRateHz, rate);
    QCOMPARE(reopened.format, SampleFormat::C16);
}

void CaptureTest::annotationsRoundTripAndValidate()
{
    // Another tool's metadata: its own fields and an annotation of a namespace we do not know.
    const QByteArray theirs = R"({
  "global": {"core:datatype": "cf32_le", "core:sample_rate": 1000000, "core:version": "1.2.0",
             "core:author": "someone", "other:thing": {"a": 1}},
  "captures": [{"core:sample_start": 0, "core:frequency": 915000000,
                "core:datetime": "2025-01-02T03:04:05.678Z"}],
  "annotations": [{"core:sample_start": 500, "core:sample_count": 100, "core:comment": "theirs",
                   "other:score": 0.5}]
})";
    const QString meta = m_folder.filePath(u"theirs.sigmf-meta"_s);
    QVERIFY(TestSupport::writeFile(meta, theirs));
    const Result<SigMFDocument> read = readSigMFDocument(meta);
    QVERIFY(read);
    SigMFDocument document = *read;
    QCOMPARE(document.startTime(), QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5, 678), Qt::UTC));

    std::vector<Annotation> annotations = document.annotations();
    QCOMPARE(annotations.size(), 1u);
    // A field without a member of its own in Annotation is kept in extra, from where it can be
    // written back.
    QCOMPARE(annotations[0].extra.value(u"core:comment").toString(), u"theirs"_s);
    Annotation burst;
    burst.sampleStart = 200;
    burst.sampleCount = 50;
    burst.lowerEdgeHz = 914.9e6;
    burst.upperEdgeHz = 915.1e6;
    burst.label = u"burst"_s;
    burst.generator = burstGenerator.toString();
    Annotation mark;
    mark.sampleStart = 900;
    mark.sampleCount = 10;
    mark.label = u"door bell"_s;
    // Added out of order on purpose: the starts are 500, 900 and 200, and must come back as 200,
    // 500 and 900.
    annotations.push_back(mark);
    annotations.push_back(burst);
    document.setAnnotations(annotations);
    QVERIFY(writeFileSafely(meta, document.toJson()));

    const Result<SigMFDocument> again = readSigMFDocument(meta);
    QVERIFY(again);
    const SigMFDocument &back = *again;
    const std::vector<Annotation> readBack = back.annotations();
    QCOMPARE(readBack.size(), 3u);
    // Sorted by their start, each as it was written.
    QCOMPARE(readBack[0], burst);
    QCOMPARE(readBack[1], annotations[0]);
    QCOMPARE(readBack[2], mark);
    // Compares only with the document as it was read, so a field lost in that first reading would
    // go unnoticed. The check after it uses the value in the original text.
    QCOMPARE(back.root().value(u"global").toObject(), document.root().value(u"global").toObject());
    QCOMPARE(back.root()
                 .value(u"global")
                 .toObject()
                 .value(u"other:thing")
                 .toObject()
                 .value(u"a")
                 .toInt(),
             1);

    const QString python = u"/usr/bin/python3"_s;
    if (!QFile::exists(python))
        QSKIP("no /usr/bin/python3 to run the schema check");
    const TestSupport::ProgramRun check = TestSupport::runProgram(
        python,
        {validator(),
         QStringLiteral(TIDEWELL_TEST_SOURCE_DIR "/../metadata/sigmf/sigmf-schema.json"), meta},
        m_folder.path());
    // The validator exits with 77 when it cannot check, which is neither a pass nor a failure. The
    // round trip has already been tested by then.
    if (check.exitCode == 77)
        QSKIP("python3 with jsonschema is not installed (scripts/install-deps installs it)");
    QVERIFY2(check.exitCode == 0, qPrintable(check.err));
}

void CaptureTest::refusesWhatCannotBeCut()
{
    // Written without a .TXT or metadata beside it, so there is no sample rate. Its 2,000 bytes
    // are 1,000 pairs.
    const QString path = m_folder.filePath(u"norate.c8"_s);
    QVERIFY(TestSupport::writeFile(path, TestSupport::randomBytes(2000, 1)));
    const CaptureFile capture = opened(path);
    QCOMPARE(capture.sampleRateHz, 0);

    // The span itself is valid; only the band needs a rate, to turn its frequencies into a shift
    // of the samples.
    CutRequest band;
    band.pairCount = 100;
    band.lowHz = 1.0;
    band.highHz = 2.0;
    band.output = m_folder.filePath(u"band.c8"_s);
    QVERIFY(cutCapture(capture, band).error.value_or(QString()).contains(u"sample rate"_s));

    // Unlike a span that merely runs past the end, which is clipped, one that starts there has
    // nothing to keep and is an error.
    CutRequest empty;
    empty.startPair = 5000; // past the end
    empty.pairCount = 100;
    empty.output = m_folder.filePath(u"empty.c8"_s);
    QVERIFY(cutCapture(capture, empty).error);
    QVERIFY(!QFile::exists(empty.output));
    QVERIFY(!QFile::exists(band.output));

    // An output named as a file of no samples (the metadata's own name, an archive, a WAV
    // file) is refused before anything is written: a file of that name is kept as it was.
    for (const QString &name : {u"notes.sigmf-meta"_s, u"notes.sigmf"_s, u"notes.wav"_s}) {
        const QString other = m_folder.filePath(name);
        QVERIFY(TestSupport::writeFile(other, "{\"global\": {}}"));
        CutRequest named;
        // A span the capture can supply, so the name of the output is the only reason left to
        // refuse.
        named.pairCount = 100;
        named.output = other;
        const CutOutcome refused = cutCapture(capture, named);
        QVERIFY2(refused.error.value_or(QString()).contains(u"holds no samples"_s),
                 qPrintable(refused.error.value_or(u"written"_s)));
        QCOMPARE(TestSupport::readFile(other), QByteArray("{\"global\": {}}"));
    }

    // A failing write leaves the earlier output as it was.
    const QString kept = m_folder.filePath(u"kept.c8"_s);
    QVERIFY(TestSupport::writeFile(kept, "earlier"));
    CutRequest cancelled;
    cancelled.pairCount = 1000;
    cancelled.output = kept;
    // The last argument answers yes whenever it is asked whether to stop, so the cut is cancelled
    // before it can replace the file.
    const CutOutcome outcome = cutCapture(capture, cancelled, {}, [] { return true; });
    QVERIFY(outcome.cancelled);
    QCOMPARE(TestSupport::readFile(kept), QByteArray("earlier"));
}

// Each row is one run of the converter. The file names are relative, as commandLine runs it in the
// shared folder.
void CaptureTest::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("printed"); // on standard output or error

    // fob.c8 and its .TXT are left by findsOneBurstPerKeyFobCode; norate.c8 has no rate.
    QTest::newRow("bursts as CSV") << QStringList{u"bursts"_s, u"fob.c8"_s} << 0
                                   << u"start_s,duration_s,start_sample,sample_count"_s;
    // The code is at 433.92 MHz - 0.42 MHz = 433.5 MHz, outside this band. Finding nothing is
    // still a success.
    QTest::newRow("bursts in a band with none")
        << QStringList{u"bursts"_s, u"--band"_s, u"433.9M:434.1M"_s, u"fob.c8"_s} << 0
        << u"bursts=0"_s;
    // The band is well formed, so the missing rate is what has to stop it.
    QTest::newRow("bursts: band needs a rate")
        << QStringList{u"bursts"_s, u"--band"_s, u"1:2"_s, u"norate.c8"_s} << 1 << u"sample rate"_s;
    QTest::newRow("bursts: bad band")
        << QStringList{u"bursts"_s, u"--band"_s, u"5:1"_s, u"fob.c8"_s} << 1
        << u"--band needs LOW:HIGH"_s;
    QTest::newRow("bursts: bad threshold")
        << QStringList{u"bursts"_s, u"--threshold"_s, u"loud"_s, u"fob.c8"_s} << 1
        << u"--threshold"_s;
    // The leading ./ spells the same file differently, so comparing the two names as text would
    // not notice it.
    QTest::newRow("bursts' CSV onto its input")
        << QStringList{u"bursts"_s, u"--csv"_s, u"./fob.c8"_s, u"fob.c8"_s} << 1
        << u"will not write over the input"_s;
    // 0.2 s at 2 MHz is 400,000 pairs.
    QTest::newRow("cut") << QStringList{u"cut"_s, u"--start"_s, u"0.1"_s,       u"--duration"_s,
                                        u"0.2"_s, u"fob.c8"_s,  u"fob-cut.c8"_s}
                         << 0 << u"samples=400000"_s;
    // Every name the readers know says the format the cut is written in.
    for (const auto &[name, format] : {std::pair{u"fob-cut.cfile"_s, u"format=cf32_le"_s},
                                       std::pair{u"fob-cut.ci16"_s, u"format=C16"_s},
                                       std::pair{u"fob-cut.uc8"_s, u"format=cu8"_s}})
        QTest::addRow("cut into %s", qPrintable(name))
            << QStringList{u"cut"_s,   u"--start"_s, u"0.1"_s, u"--duration"_s,
                           u"0.001"_s, u"fob.c8"_s,  name}
            << 0 << format;
    QTest::newRow("cut needs its times")
        << QStringList{u"cut"_s, u"--start"_s, u"0.1"_s, u"fob.c8"_s, u"x.c8"_s} << 1
        << u"cut needs --start and --duration"_s;
    // The recording lasts 2 s, so a start at 99 s leaves nothing to cut.
    QTest::newRow("cut past the end")
        << QStringList{u"cut"_s, u"--start"_s, u"99"_s,  u"--duration"_s,
                       u"1"_s,   u"fob.c8"_s,  u"x.c8"_s}
        << 1 << u"past the end"_s;
    QTest::newRow("cut onto its input")
        << QStringList{u"cut"_s, u"--start"_s, u"0"_s,       u"--duration"_s,
                       u"1"_s,   u"fob.c8"_s,  u"./fob.c8"_s}
        << 1 << u"will not write over the input"_s;
}

void CaptureTest::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, printed);
    // Fails here with a clear cause when this test is run by itself, without the one that records
    // the file.
    QVERIFY(QFile::exists(m_folder.filePath(u"fob.c8"_s)));
    const qint64 sizeBefore = QFileInfo(m_folder.filePath(u"fob.c8"_s)).size();
    const TestSupport::ProgramRun run =
        TestSupport::runProgram(QStringLiteral(TIDEWELL_CONVERT), arguments, m_folder.path());
    QVERIFY2(run.exitCode == exitCode, qPrintable(run.err));
    // Results and errors may go to different streams; joined, one column of expected text serves
    // both.
    const QString all = run.out + run.err;
    QVERIFY2(all.contains(printed), qPrintable(all));
    // No command may change its input, least of all the rows that name it as their output.
    QCOMPARE(QFileInfo(m_folder.filePath(u"fob.c8"_s)).size(), sizeBefore);
}

// Runs with a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(CaptureTest)
#include "tst_capture.moc"
