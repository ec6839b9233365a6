// SPDX-License-Identifier: GPL-3.0-or-later
// Record on signal on the simulated radio's key presses: where each capture begins and
// ends, sample by sample against the stream, and what its files say.
#include "HuntTestSupport.h"
#include "StreamCounter.h"
#include "TestSupport.h"
#include "hunt/BandLevel.h"
#include "hunt/CaptureWriter.h"
#include "hunt/TriggerSink.h"
#include "metadata/Sidecar.h"
#include "metadata/SigMF.h"
#include "process/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <complex>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <numbers>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// What the sink and the writer said, from their threads.
struct Heard
{
    // The writer's callback and the sink's callback both take this lock before they touch a field.
    // The tests read the fields without it, so they do so only once feeding has ended and the
    // writer has gone idle.
    std::mutex mutex;
    // Filled from the sink's events, while the list of ended captures is filled from the writer's
    // callback. The two come by different routes, which is why a test can compare their sizes to
    // see that each capture begun was also reported as ended.
    std::vector<HuntCapture> begun;
    std::vector<HuntCapture> ended;
    QStringList stops;
    // Keeps only the latest report of falling behind. Empty means that no such report came, which
    // the 20 MHz test requires and the late stream test refuses.
    std::optional<double> behind;
};

// One run as a test sees it: it turns trigger and transfer settings into a sink's setup, owns the
// writer and the budget, and gathers what both sides report in one shared record. A test feeds a
// stream through a sink, then calls finished() before it reads the results.
class Hunt
{
public:
    Hunt(const QString &folder, const TriggerSettings &trigger,
         const TransferSettings &settings = tuning())
        : m_heard(std::make_shared<Heard>()), m_budget(std::make_shared<HuntBudget>())
    {
        // The callback holds its own reference to the record rather than a pointer to this object,
        // so the record lives as long as anything can still report to it. The sink's callback
        // below does the same.
        m_writer = std::make_shared<CaptureWriter>([heard = m_heard](const HuntCapture &capture) {
            std::lock_guard lock(heard->mutex);
            heard->ended.push_back(capture);
        });
        m_setup.trigger = trigger;
        m_setup.settings = settings;
        m_setup.folder = folder;
        // The tuning is kept in MHz and the bins are worked out in Hz, hence the factors. When no
        // bin can be given for the band, the setup gets an empty list instead of the constructor
        // failing.
        m_setup.bins = BandLevel::bandBins(settings.frequencyMHz * 1e6,
                                           settings.sampleRateMHz * 1e6, trigger.band)
                           .value_or(std::vector<BandLevel::Bins>{});
        // Without a band the two edges keep the values the setup starts with, and the bins above
        // cover the whole received band.
        if (trigger.band) {
            m_setup.bandLowHz = double(trigger.band->lowHz);
            m_setup.bandHighHz = double(trigger.band->highHz);
        }
    }

    // Each call makes a new sink, but all sinks of one Hunt share its writer, budget and record. A
    // test that feeds a stream in several pieces must therefore keep one sink and not call this
    // again for each piece.
    std::shared_ptr<TriggerSink> sink()
    {
        return std::make_shared<TriggerSink>(m_setup, m_writer, m_budget,
                                             [heard = m_heard](HuntEvent event) {
                                                 std::lock_guard lock(heard->mutex);
                                                 // An event is exactly one of several kinds, so the
                                                 // first match settles it; a kind that is not listed
                                                 // here is dropped without a word.
                                                 if (auto *c = std::get_if<HuntCapture>(&event))
                                                     heard->begun.push_back(*c);
                                                 else if (auto *s = std::get_if<HuntStop>(&event))
                                                     heard->stops.append(s->line);
                                                 else if (auto *b = std::get_if<HuntBehind>(&event))
                                                     heard->behind = b->seconds;
                                             });
    }

    // The whole file through one sink, as the stream reader hands it over.
    void feedFile(const QString &path)
    {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(fd >= 0);
        // The list passed here is a temporary that holds this function's only reference to the
        // sink, so that reference is gone before the caller goes on to wait for the writer in
        // finished().
        StreamReader::readStream(fd, std::vector<std::shared_ptr<StreamSink>>{sink()});
        ::close(fd);
    }

    // Every capture has been written; what was heard, in order.
    Heard &finished()
    {
        // A timeout after 60 seconds marks the test as failed but does not end it: the reference
        // is returned all the same, and the caller's own checks run on what was heard so far.
        if (!m_writer->waitUntilIdle(60'000))
            QTest::qFail("the writer did not finish", __FILE__, __LINE__);
        return *m_heard;
    }

    CaptureWriter &writer() { return *m_writer; }

private:
    std::shared_ptr<Heard> m_heard;
    std::shared_ptr<HuntBudget> m_budget;
    std::shared_ptr<CaptureWriter> m_writer;
    TriggerSink::Setup m_setup;
};

// Checks one capture against the stream it was cut from: the same bytes, which carry
// the stream's own counter from its first pair on.
void checkAgainstStream(const HuntCapture &capture, const QByteArray &stream)
{
    // Positions and lengths count I/Q pairs and a pair is two bytes, so each is doubled to index
    // the file. A capture from pair 400,000 with 648,000 pairs is compared with the 1,296,000
    // bytes that start at byte 800,000 of the stream.
    const QByteArray bytes = TestSupport::readFile(capture.path);
    QCOMPARE(bytes.size(), 2 * capture.pairs);
    QVERIFY2(bytes == stream.mid(2 * capture.firstPair, 2 * capture.pairs),
             qPrintable(capture.path));
    const auto *samples = reinterpret_cast<const std::int8_t *>(bytes.constData());
    // The place is worked out from the samples alone and then compared with the sink's own count,
    // so a sink that cut the right bytes but numbered them wrongly would fail. The second check
    // then follows the counter through to the last pair.
    QCOMPARE(streamcounter::locate(samples, std::size_t(capture.pairs)),
             std::optional<std::uint64_t>(capture.firstPair));
    QCOMPARE(streamcounter::firstMismatch(samples, std::size_t(capture.pairs),
                                          std::uint64_t(capture.firstPair)),
             std::nullopt);
}

// I/Q of a complex tone of amplitude `amplitude` (full scale 1) at `cycles` per sample,
// plus a constant offset, in C8.
QByteArray toneBytes(qint64 pairs, double amplitude, double cycles, double offset = 0)
{
    QByteArray bytes(2 * pairs, '\0');
    for (qint64 i = 0; i < pairs; ++i) {
        const std::complex<double> value =
            std::polar(amplitude, 2 * std::numbers::pi * cycles * double(i)) + offset;
        bytes[2 * i] = char(std::lround(std::clamp(value.real() * 128, -128.0, 127.0)));
        bytes[2 * i + 1] = char(std::lround(std::clamp(value.imag() * 128, -128.0, 127.0)));
    }
    return bytes;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data supplies the rows
// for the slot it is named after. Rows share no files, since init() runs before each one.
class TriggerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void settingsDocument();
    void bandBins_data();
    void bandBins();
    void bandLevelReadsTonesAndLeavesDCOut_data();
    void bandLevelReadsTonesAndLeavesDCOut();
    void eachPressIsOneCapture_data();
    void eachPressIsOneCapture();
    void limitsStopTheRun_data();
    void limitsStopTheRun();
    void longestCapturesFollowEachOther();
    void streamEndingMidCaptureKeepsIt();
    void failedWriteKeepsFinishedCaptures();
    void pacedStreamAt20MHzLosesNothing();
    void lateStreamIsReported();

private:
    std::optional<QTemporaryDir> m_folder;
    QString path(const QString &name) const { return m_folder->filePath(name); }
};

void TriggerTest::init()
{
    // Replacing the value destroys the previous folder along with its files, so every row starts
    // empty. The tests that count files or reuse the name stream.c8 depend on this.
    m_folder.emplace();
    QVERIFY(m_folder->isValid());
}

// The settings come back as they were saved; a document with a broken rule gives the
// defaults, and each rule is told.
void TriggerTest::settingsDocument()
{
    TriggerSettings trigger = fobTrigger();
    trigger.maxCaptures = 7;
    trigger.maxTotalBytes = 123'456'789;
    QCOMPARE(triggerSettingsFromDocument(triggerSettingsDocument(trigger)), trigger);
    // The value 11 lies above the 10 second limit. The document is otherwise well formed, yet the
    // result is the complete set of defaults, not the saved values with one field corrected.
    QCOMPARE(triggerSettingsFromDocument(R"({"preRollSeconds":11})"), TriggerSettings{});
    QCOMPARE(triggerSettingsFromDocument("not JSON"), TriggerSettings{});
    // Each broken case starts again from the valid settings, so that just one rule is broken at a
    // time and the message can only come from that rule. Success reads as an empty string in the
    // last check.
    TriggerSettings bad = trigger;
    bad.preRollSeconds = 10.5;
    QCOMPARE(TestSupport::failureOf(validateTrigger(bad)),
             u"The pre-roll must lie between 0 and 10 seconds."_s);
    bad = trigger;
    bad.band = TriggerBand{5, 5};
    QCOMPARE(TestSupport::failureOf(validateTrigger(bad)),
             u"The trigger band must be wider than nothing."_s);
    QCOMPARE(TestSupport::failureOf(validateTrigger(trigger)), QString());
}

void TriggerTest::bandBins_data()
{
    QTest::addColumn<std::optional<TriggerBand>>("band");
    QTest::addColumn<QList<int>>("expected"); // first, last of each range; empty: none
    const qint64 centre = 100'000'000;
    // The width of one bin, which lets the rows place band edges in fractions of a bin from the
    // centre, bin 1024. Edges at +99.5 and +200.5 bins lie at 1123.5 and 1224.5, so the bins whose
    // centres fall inside are 1124 to 1224.
    const double bin = rateHz / BandLevel::bins;
    QTest::newRow("whole band, less the DC bins")
        << std::optional<TriggerBand>() << QList<int>{0, 1019, 1029, 2047};
    QTest::newRow("band above the centre")
        << std::optional(TriggerBand{centre + qint64(99.5 * bin), centre + qint64(200.5 * bin)})
        << QList<int>{1124, 1224};
    QTest::newRow("band across the centre")
        << std::optional(TriggerBand{centre - qint64(10.5 * bin), centre + qint64(10.5 * bin)})
        << QList<int>{1014, 1019, 1029, 1034};
    QTest::newRow("band beyond the received one")
        << std::optional(TriggerBand{centre + qint64(rateHz), centre + qint64(2 * rateHz)})
        << QList<int>{};
    // Two bins either side of the centre is 1022 to 1026, which lies wholly within the left-out
    // bins 1020 to 1028, so no range remains.
    QTest::newRow("band on the DC spike only")
        << std::optional(TriggerBand{centre - qint64(2 * bin), centre + qint64(2 * bin)})
        << QList<int>{};
    // The edges lie at 1324.2 and 1324.4, with no bin centre between them. Such a band still gets
    // the bin it falls in, as a range whose first and last are the same.
    QTest::newRow("band narrower than a bin")
        << std::optional(TriggerBand{centre + qint64(300.2 * bin), centre + qint64(300.4 * bin)})
        << QList<int>{1324, 1324};
}

void TriggerTest::bandBins()
{
    QFETCH(std::optional<TriggerBand>, band);
    QFETCH(QList<int>, expected);
    const auto bins = BandLevel::bandBins(100e6, rateHz, band);
    // The ranges are flattened to first, last, first, last so that one list comparison covers
    // their number, order and edges. No result and an empty result both come out as an empty list.
    QList<int> got;
    for (const BandLevel::Bins &range : bins.value_or(std::vector<BandLevel::Bins>{}))
        got << range.first << range.last;
    QCOMPARE(got, expected);
}

// A tone in the band reads its amplitude in dBFS, one outside reads nothing, and the
// radio's DC offset is no signal.
void TriggerTest::bandLevelReadsTonesAndLeavesDCOut_data()
{
    QTest::addColumn<double>("cycles");
    QTest::addColumn<double>("offset");
    QTest::addColumn<double>("expectedDBFS"); // -200: silence
    // Amplitude 0.25 is 20 * log10(0.25), about -12.0 dBFS. The next row adds an offset larger
    // than the tone itself and expects the same reading.
    QTest::newRow("tone in the band") << -0.21 << 0.0 << 20 * std::log10(0.25);
    QTest::newRow("tone in the band, DC beside it") << -0.21 << 0.3 << 20 * std::log10(0.25);
    QTest::newRow("tone outside the band") << 0.123 << 0.0 << -200.0;
    QTest::newRow("DC alone, whole band") << 0.0 << 0.5 << -200.0;
}

void TriggerTest::bandLevelReadsTonesAndLeavesDCOut()
{
    QFETCH(double, cycles);
    QFETCH(double, offset);
    QFETCH(double, expectedDBFS);
    // Zero cycles doubles as the mark for the row without a band. The tone is then itself a
    // constant, so the stream holds 0.25 + 0.5 = 0.75 of DC and nothing else, and the whole band
    // must still read as silent.
    const bool wholeBand = cycles == 0.0;
    const auto band = wholeBand ? std::optional<TriggerBand>() : std::optional(fobBand);
    const auto bins = BandLevel::bandBins(centreMHz * 1e6, rateHz, band);
    QVERIFY(bins);
    BandLevel level(rateHz, *bins);
    const qint64 windows = 20;
    // The length is a whole number of windows, so exactly 20 must be reported, with no part of a
    // window left over.
    const QByteArray bytes = toneBytes(windows * level.windowPairs(), 0.25, cycles, offset);
    std::vector<BandLevel::Window> seen;
    level.add(reinterpret_cast<const std::int8_t *>(bytes.constData()),
              std::size_t(bytes.size() / 2),
              [&](const BandLevel::Window &w) { seen.push_back(w); });
    QCOMPARE(qint64(seen.size()), windows);
    for (std::size_t i = 1; i < seen.size(); ++i) {
        // Windows follow each other without gap or overlap: window 3 starts at three times the
        // window length. The loop begins at 1, so the first window counts towards the total but
        // its level is not checked.
        QCOMPARE(seen[i].firstPair, qint64(i) * level.windowPairs());
        // Off a bin's centre the tone reads up to 1.5 dB low (Hann); rounding to 8 bits
        // leaves the rest of the band far below.
        if (expectedDBFS > -200)
            QVERIFY2(std::abs(seen[i].levelDBFS - expectedDBFS) < 1.5,
                     qPrintable(QString::number(seen[i].levelDBFS)));
        else
            QVERIFY2(seen[i].levelDBFS < -60, qPrintable(QString::number(seen[i].levelDBFS)));
    }
}

// Each press gives one capture, from the pre-roll before its first code to the hold after
// its last; a short hold cuts a press into one capture per code.
void TriggerTest::eachPressIsOneCapture_data()
{
    // The text gives the number of presses, the codes in each, the milliseconds from one press to
    // the next and the millisecond of the first. "3,1,600,300" is three presses of one code, at
    // 300, 900 and 1500 ms, as the expected starts say.
    QTest::addColumn<QString>("presses");
    QTest::addColumn<double>("holdSeconds");
    QTest::addColumn<double>("preRollSeconds");
    QTest::addColumn<QList<qint64>>("burstStarts"); // in pairs
    QTest::addColumn<qint64>("burstPairs");
    const auto ms = [](qint64 value) { return value * msPairs; };
    QTest::newRow("three single codes")
        << u"3,1,600,300"_s << 0.2 << 0.1 << QList<qint64>{ms(300), ms(900), ms(1500)} << codePairs;
    // The hold outlasts the gap between two codes, so the three codes count as one burst. It runs
    // from the start of the first to the end of the third: two code periods plus one code. With a
    // hold of 0.02 s, in the next row, each code stands alone.
    QTest::newRow("hold joins a press's codes")
        << u"2,3,1000,200"_s << 0.2 << 0.1 << QList<qint64>{ms(200), ms(1200)}
        << 2 * codePeriodPairs + codePairs;
    QTest::newRow("short hold parts them")
        << u"1,3,1000,200"_s << 0.02 << 0.01
        << QList<qint64>{ms(200), ms(200) + codePeriodPairs, ms(200) + 2 * codePeriodPairs}
        << codePairs;
    // Half a second of pre-roll before a press at 150 ms would begin before the stream does, so
    // this row exercises the case where the capture must start at pair 0.
    QTest::newRow("pre-roll longer than the stream before it")
        << u"1,1,1000,150"_s << 0.1 << 0.5 << QList<qint64>{ms(150)} << codePairs;
    QTest::newRow("no pre-roll, no hold")
        << u"2,1,500,100"_s << 0.0 << 0.0 << QList<qint64>{ms(100), ms(600)} << codePairs;
}

void TriggerTest::eachPressIsOneCapture()
{
    QFETCH(QString, presses);
    QFETCH(double, holdSeconds);
    QFETCH(double, preRollSeconds);
    QFETCH(QList<qint64>, burstStarts);
    QFETCH(qint64, burstPairs);
    const QString streamPath = path(u"stream.c8"_s);
    // The stream has to outlast the hold after the last press, or that capture would end with the
    // stream and not with quiet. For presses at 300, 900 and 1500 ms, the last code and a 0.2 s
    // hold are over at about 1.72 s, within the 2 s recorded.
    QVERIFY(recordStream(streamPath, presses, 2.0));
    const QByteArray stream = TestSupport::readFile(streamPath);
    // The captures get a folder of their own so that the recorded stream is not counted among
    // their files below.
    const QString folder = path(u"captures"_s);
    QVERIFY(QDir().mkpath(folder));

    TriggerSettings trigger = fobTrigger();
    trigger.holdSeconds = holdSeconds;
    trigger.preRollSeconds = preRollSeconds;
    Hunt hunt(folder, trigger);
    hunt.feedFile(streamPath);
    Heard &heard = hunt.finished();
    // This must come before the loop, which indexes the captures by the expected bursts and would
    // run past the end if one were missing.
    QCOMPARE(qsizetype(heard.ended.size()), burstStarts.size());
    QCOMPARE(heard.begun.size(), heard.ended.size());
    QVERIFY(heard.stops.isEmpty());

    const qint64 window = BandLevel::windowPairsFor(rateHz);
    const qint64 preRoll = qint64(std::llround(preRollSeconds * rateHz));
    const qint64 hold = qint64(std::llround(holdSeconds * rateHz));
    QStringList names;
    for (qsizetype i = 0; i < burstStarts.size(); ++i) {
        const HuntCapture &capture = heard.ended[std::size_t(i)];
        QVERIFY2(!capture.error, qPrintable(capture.error.value_or(QString())));
        QCOMPARE(capture.number, int(i) + 1);
        QCOMPARE(capture.end, std::optional(CaptureEnd::Quiet));
        // The crossing is found within a window of the burst's start; the pre-roll reaches
        // back from it, as far as the stream goes.
        QVERIFY2(
            std::abs(capture.crossingPair - burstStarts[i]) <= window,
            qPrintable(
                u"crossing at %1, burst at %2"_s.arg(capture.crossingPair).arg(burstStarts[i])));
        QCOMPARE(capture.firstPair, std::max<qint64>(0, capture.crossingPair - preRoll));
        // One past the last pair. The level is known only per window, so the start of the quiet,
        // and with it the end of the hold, is uncertain by a window or so: the capture may end up
        // to one window early or two late. At 2 MHz a 0.2 s hold is 400,000 pairs.
        const qint64 end = capture.firstPair + capture.pairs;
        const qint64 burstEnd = burstStarts[i] + burstPairs;
        QVERIFY2(end >= burstEnd + hold - window && end <= burstEnd + hold + 2 * window,
                 qPrintable(u"ends at %1, burst at %2"_s.arg(end).arg(burstEnd)));
        QVERIFY(capture.peakDBFS > -45 && capture.peakDBFS < -25);
        checkAgainstStream(capture, stream);
        names << QFileInfo(capture.path).fileName();

        // Its settings file, and metadata whose time is the first sample's and whose
        // annotation marks the crossing.
        const auto sidecar = readSidecar(capture.path);
        QVERIFY(sidecar);
        QCOMPARE(sidecar->first.centerFrequencyHz, qint64(433'920'000));
        QCOMPARE(sidecar->first.sampleRateHz, qint64(rateHz));
        const QJsonObject meta =
            QJsonDocument::fromJson(TestSupport::readFile(sigmfMetaLocation(capture.path)))
                .object();
        const QJsonObject segment = meta[u"captures"_s].toArray().at(0).toObject();
        QCOMPARE(QDateTime::fromString(segment[u"core:datetime"_s].toString(), Qt::ISODateWithMs),
                 capture.firstSampleTime);
        QCOMPARE(meta[u"global"_s].toObject()[u"core:dataset"_s].toString(), names.last());
        const QJsonArray annotations = meta[u"annotations"_s].toArray();
        QCOMPARE(annotations.size(), 1);
        const QJsonObject mark = annotations.at(0).toObject();
        // The mark counts from the start of the file, not of the stream. With a full 0.1 s
        // pre-roll it sits at 200,000; where the pre-roll was cut short at the stream's start, it
        // equals the crossing's own position.
        QCOMPARE(qint64(mark[u"core:sample_start"_s].toDouble()),
                 capture.crossingPair - capture.firstPair);
        QCOMPARE(mark[u"core:freq_lower_edge"_s].toDouble(), double(fobBand.lowHz));
        QCOMPARE(mark[u"core:label"_s].toString(), u"Threshold crossed"_s);
    }
    // Named as the capture-name button names captures, each file once; nothing is left
    // growing.
    for (const QString &name : names)
        QVERIFY2(name.contains(u"_433.920MHz_2Msps"_s), qPrintable(name));
    // Three files for each capture: samples, settings and metadata. The next check also looks at
    // hidden files, so a leftover partial file is found even if its name begins with a dot.
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 3 * names.size());
    QVERIFY(QDir(folder).entryList({u"*partial*"_s}, QDir::Files | QDir::Hidden).isEmpty());
}

void TriggerTest::limitsStopTheRun_data()
{
    QTest::addColumn<std::optional<int>>("maxCaptures");
    QTest::addColumn<std::optional<qint64>>("maxTotalBytes");
    QTest::addColumn<int>("captures");
    QTest::addColumn<QString>("line");
    QTest::newRow("number") << std::optional(2) << std::optional<qint64>() << 2
                            << u"Stopped after 2 captures, the limit."_s;
    QTest::newRow("one") << std::optional(1) << std::optional<qint64>() << 1
                         << u"Stopped after 1 capture, the limit."_s;
    // A capture holds about 0.1 + 0.024 + 0.2 s: 1.3 MB at 2 MHz.
    QTest::newRow("total size") << std::optional<int>() << std::optional<qint64>(2'000'000) << 2
                                << u"Stopped: the captures reached their total size of 2.0 MB."_s;
}

void TriggerTest::limitsStopTheRun()
{
    QFETCH(std::optional<int>, maxCaptures);
    QFETCH(std::optional<qint64>, maxTotalBytes);
    QFETCH(int, captures);
    QFETCH(QString, line);
    const QString streamPath = path(u"stream.c8"_s);
    // Four presses are more than any row allows, and the last one's hold ends at about 1.92 s,
    // before the stream does. A smaller number of captures can therefore only be due to the limit.
    QVERIFY(recordStream(streamPath, u"4,1,500,200"_s, 2.2));
    const QByteArray stream = TestSupport::readFile(streamPath);
    TriggerSettings trigger = fobTrigger();
    trigger.maxCaptures = maxCaptures;
    trigger.maxTotalBytes = maxTotalBytes;
    Hunt hunt(m_folder->path(), trigger);
    hunt.feedFile(streamPath);
    Heard &heard = hunt.finished();
    QCOMPARE(int(heard.ended.size()), captures);
    // Exactly one line is expected, although presses go on arriving after the stop.
    QCOMPARE(heard.stops, QStringList{line});
    qint64 total = 0;
    for (const HuntCapture &capture : heard.ended) {
        checkAgainstStream(capture, stream);
        total += 2 * capture.pairs;
    }
    // The total must be met to the byte. The first capture takes about 1.3 MB of the 2,000,000
    // bytes, and the second is cut short when the remaining 0.7 MB is used up.
    if (maxTotalBytes) {
        QCOMPARE(total, *maxTotalBytes);
        QCOMPARE(heard.ended.back().end, std::optional(CaptureEnd::TotalSize));
    }
}

// A signal longer than the longest capture fills captures that follow each other with no
// sample between them and none twice.
void TriggerTest::longestCapturesFollowEachOther()
{
    const QString streamPath = path(u"stream.c8"_s);
    QVERIFY(recordStream(streamPath, u"1,3,1000,200"_s, 1.0));
    const QByteArray stream = TestSupport::readFile(streamPath);
    TriggerSettings trigger = fobTrigger();
    // The longest capture is 100,000 pairs and the hold 200,000, so the first capture must reach
    // its length limit before enough quiet could pass to end it.
    trigger.longestSeconds = 0.05;
    trigger.holdSeconds = 0.1;
    Hunt hunt(m_folder->path(), trigger);
    hunt.feedFile(streamPath);
    Heard &heard = hunt.finished();
    QVERIFY2(heard.ended.size() >= 4, qPrintable(QString::number(heard.ended.size())));
    for (std::size_t i = 0; i < heard.ended.size(); ++i) {
        const HuntCapture &capture = heard.ended[i];
        checkAgainstStream(capture, stream);
        QVERIFY(capture.pairs <= qint64(0.05 * rateHz));
        // The captures must touch only where the signal carried on: the next crossing comes less
        // than a millisecond after this capture's end. A later crossing is a new start after
        // quiet, where the pre-roll decides the first pair instead.
        if (i + 1 < heard.ended.size() && capture.end == CaptureEnd::Longest &&
            heard.ended[i + 1].crossingPair - (capture.firstPair + capture.pairs) < msPairs)
            QCOMPARE(heard.ended[i + 1].firstPair, capture.firstPair + capture.pairs);
    }
    QCOMPARE(heard.ended.front().end, std::optional(CaptureEnd::Longest));
}

// The tool stops in the middle of a press (Stop, quitting): the capture ends with the
// stream and is kept whole.
void TriggerTest::streamEndingMidCaptureKeepsIt()
{
    const QString streamPath = path(u"stream.c8"_s);
    // The press begins at 200 ms and the stream stops at 300 ms, which is too soon for the hold to
    // run out, so the capture is still open when the samples end.
    QVERIFY(recordStream(streamPath, u"1,3,1000,200"_s, 0.3));
    const QByteArray stream = TestSupport::readFile(streamPath);
    Hunt hunt(m_folder->path(), fobTrigger());
    hunt.feedFile(streamPath);
    Heard &heard = hunt.finished();
    QCOMPARE(heard.ended.size(), std::size_t(1));
    const HuntCapture &capture = heard.ended.front();
    QCOMPARE(capture.end, std::optional(CaptureEnd::StreamEnded));
    QCOMPARE(capture.firstPair + capture.pairs, qint64(stream.size() / 2));
    checkAgainstStream(capture, stream);
}

// A write that fails in the middle of a capture (here the file size limit, which fails a
// write as a full disk does) keeps every capture that was finished, reports the one that
// failed and leaves no part of it; no capture begins after it.
void TriggerTest::failedWriteKeepsFinishedCaptures()
{
    const QString streamPath = path(u"stream.c8"_s);
    QVERIFY(recordStream(streamPath, u"3,1,600,300"_s, 2.0));
    const QByteArray stream = TestSupport::readFile(streamPath);
    const QString folder = path(u"captures"_s);
    QVERIFY(QDir().mkpath(folder));
    Hunt hunt(folder, fobTrigger());
    // One sink is kept for both halves of the stream, so its count of pairs runs on and the
    // capture positions still refer to the whole recording.
    const auto sink = hunt.sink();
    const auto feed = [&](qint64 fromPair, qint64 toPair) {
        sink->consume(reinterpret_cast<const std::int8_t *>(stream.constData()) + 2 * fromPair,
                      std::size_t(2 * (toPair - fromPair)));
    };
    // The first press, and the hold after it.
    feed(0, 800 * msPairs);
    // The first capture must be on disk before the limit drops, because the limit holds for the
    // whole process. The split at 800 ms suits this: the first press and its hold are over by
    // about 524 ms, and the second press comes at 900 ms.
    QVERIFY(hunt.writer().waitUntilIdle(60'000));
    QCOMPARE(hunt.finished().ended.size(), std::size_t(1));

    // Writing past the file size limit raises this signal, whose default action ends the process.
    // While it is ignored, the write fails with an error instead, which is what the writer has to
    // handle.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limits{};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &limits), 0);
    const rlimit saved = limits;
    // Far below the 1.3 MB or so of a whole capture, so the write breaks off partway. Only the
    // soft limit is lowered, which a process may raise again up to the hard one without
    // privileges.
    limits.rlim_cur = 200'000;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limits), 0);
    feed(800 * msPairs, stream.size() / 2);
    // The result is kept and checked only after the limit and the signal handler are restored. A
    // failed check returns at once, and the tests that follow would otherwise run under the small
    // limit.
    const bool idle = hunt.writer().waitUntilIdle(60'000);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    QVERIFY(idle);

    Heard &heard = hunt.finished();
    // The stream also holds a third press, at 1500 ms, but only the finished capture and the
    // failed one are reported.
    QCOMPARE(heard.ended.size(), std::size_t(2));
    checkAgainstStream(heard.ended[0], stream);
    const HuntCapture &failed = heard.ended[1];
    QCOMPARE(failed.end, std::optional(CaptureEnd::WriteFailed));
    QVERIFY2(failed.error && failed.error->contains(u"File too large"_s),
             qPrintable(failed.error.value_or(QString())));
    QVERIFY(hunt.writer().isRefusing());
    QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(files.size(), 3); // the first capture, its settings file and its metadata
    QVERIFY(files.contains(QFileInfo(heard.ended[0].path).fileName()));
}

// The simulated radio in real time at 20 MHz through a pipe, as the monitor reads it:
// every press is caught and no capture misses or repeats a sample.
void TriggerTest::pacedStreamAt20MHzLosesNothing()
{
    ChildProcess sim;
    const qint64 rate = 20'000'000;
    // The simulator takes these from the environment it inherits, so they are set before the
    // start. They are removed before the result of the start is checked, so that a failure here
    // cannot leave them for the next test's simulator.
    qputenv("TIDEWELL_SIM_COUNTER", "1");
    qputenv("TIDEWELL_SIM_PRESSES", "3,1,500,300");
    const Result<void> started =
        sim.start(QString::fromUtf8(TIDEWELL_RADIO_SIM),
                  {u"-r"_s, u"-"_s, u"-f"_s, u"433920000"_s, u"-s"_s, QString::number(rate),
                   u"-n"_s, QString::number(rate * 2)},
                  ChildProcess::Channels::Separate);
    qunsetenv("TIDEWELL_SIM_COUNTER");
    qunsetenv("TIDEWELL_SIM_PRESSES");
    QCOMPARE(TestSupport::failureOf(started), QString());
    QSignalSpy finished(&sim, &ChildProcess::finished);

    TriggerSettings trigger = fobTrigger();
    // The simulated signal sits at a fixed fraction of the sample rate below the centre, so the
    // band must move with the rate. At 20 MHz that is 4.2 MHz below 433.92 MHz, giving a band from
    // 429.52 to 429.92 MHz.
    trigger.band = TriggerBand{433'920'000 - qint64(0.21 * double(rate)) - 200'000,
                               433'920'000 - qint64(0.21 * double(rate)) + 200'000};
    trigger.preRollSeconds = 0.2;
    trigger.holdSeconds = 0.1;
    TransferSettings settings = tuning();
    settings.sampleRateMHz = 20;
    Hunt hunt(m_folder->path(), trigger, settings);
    // The pipe is read on a thread of its own because this one must run the event loop for the
    // process's finished signal. The thread takes over the descriptor and the sink, and lets go of
    // the sink as soon as the stream ends.
    std::thread reader([fd = sim.takeOutput(), sink = hunt.sink()]() mutable {
        StreamReader::readStream(fd.get(), std::vector<std::shared_ptr<StreamSink>>{sink});
        sink.reset();
    });
    const bool ended = finished.wait(60'000);
    // The join comes before the check, since a failed check returns and destroying a thread that
    // is still joinable terminates the program.
    reader.join();
    QVERIFY(ended);
    Heard &heard = hunt.finished();
    QCOMPARE(heard.ended.size(), std::size_t(3));
    QVERIFY2(!heard.behind, qPrintable(QString::number(heard.behind.value_or(0))));
    for (const HuntCapture &capture : heard.ended) {
        QVERIFY(!capture.error);
        // The stream went through a pipe and was not kept, so there are no bytes to compare with;
        // the counter carried in the samples alone shows that nothing is missing or repeated.
        const QByteArray bytes = TestSupport::readFile(capture.path);
        QCOMPARE(bytes.size(), 2 * capture.pairs);
        const auto *samples = reinterpret_cast<const std::int8_t *>(bytes.constData());
        QCOMPARE(streamcounter::locate(samples, std::size_t(capture.pairs)),
                 std::optional<std::uint64_t>(capture.firstPair));
        QCOMPARE(streamcounter::firstMismatch(samples, std::size_t(capture.pairs),
                                              std::uint64_t(capture.firstPair)),
                 std::nullopt);
        // No clamp is needed here: the pre-roll is 4,000,000 pairs and the first press comes at
        // 300 ms, pair 6,000,000.
        QCOMPARE(capture.firstPair, capture.crossingPair - qint64(0.2 * double(rate)));
    }
}

// Samples that come slower than the rate the tool was started with (held up, or lost
// before they reach Tidewell) are reported: here the simulator delivers 2 MHz to a sink
// told to expect 20 MHz.
void TriggerTest::lateStreamIsReported()
{
    ChildProcess sim;
    // The 4,000,000 pairs take 2 s to arrive at 2 MHz, but at the 20 MHz the sink expects they are
    // worth only 0.2 s, so the stream falls about 1.8 s behind by its end.
    const Result<void> started =
        sim.start(QString::fromUtf8(TIDEWELL_RADIO_SIM),
                  {u"-r"_s, u"-"_s, u"-s"_s, u"2000000"_s, u"-n"_s, u"4000000"_s},
                  ChildProcess::Channels::Separate);
    QCOMPARE(TestSupport::failureOf(started), QString());
    QSignalSpy finished(&sim, &ChildProcess::finished);
    TransferSettings settings = tuning();
    settings.sampleRateMHz = 20;
    TriggerSettings trigger = fobTrigger();
    trigger.band.reset();
    Hunt hunt(m_folder->path(), trigger, settings);
    std::thread reader([fd = sim.takeOutput(), sink = hunt.sink()]() mutable {
        StreamReader::readStream(fd.get(), std::vector<std::shared_ptr<StreamSink>>{sink});
        sink.reset();
    });
    const bool ended = finished.wait(60'000);
    reader.join();
    QVERIFY(ended);
    Heard &heard = hunt.finished();
    QVERIFY(heard.behind.has_value());
    QVERIFY2(*heard.behind >= TriggerSink::behindSeconds,
             qPrintable(QString::number(*heard.behind)));
}

// Runs the tests under a core application, which needs no display but still provides the event
// loop that waiting for signals depends on. The moc output is included after it because the test
// class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TriggerTest)
#include "tst_trigger.moc"
