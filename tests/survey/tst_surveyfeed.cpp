// SPDX-License-Identifier: GPL-3.0-or-later
// The live survey feed: the simulated tool's binary output, cut into blocks as a pipe
// cuts it, turned into snapshots for the view at the frame rate, with the traces,
// waterfall rows and signals of what was sent, and the view's zoom and hold reset obeyed.
#include "survey/SurveyFeed.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QByteArray simulatedSweep(const QStringList &arguments)
{
    QProcess sweep;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"TIDEWELL_SIM_UNPACED"_s, u"1"_s);
    sweep.setProcessEnvironment(environment);
    sweep.start(QFileInfo(QString::fromUtf8(TIDEWELL_RADIO_SIM)).dir().filePath(u"hackrf_sweep"_s),
                arguments + QStringList{u"-B"_s});
    if (!sweep.waitForFinished(60'000) || sweep.exitCode() != 0)
        qWarning("hackrf_sweep simulator: %s", sweep.readAllStandardError().constData());
    return sweep.readAllStandardOutput();
}

// A feed whose clock moves only when told, and the snapshots it published.
struct Harness
{
    explicit Harness(const SweepSettings &settings)
        : controls(std::make_shared<SpectrumControls>()),
          feed(
              surveyBand(settings), settings.ranges.front().lowMHz * 1'000'000, controls,
              [this](std::shared_ptr<const SurveySnapshot> snapshot) {
                  snapshots.push_back(std::move(snapshot));
              },
              [this] { return now; })
    {
        controls->update([](SpectrumViewSettings &view) { view.columns = 600; });
    }

    // In blocks of `block` bytes, the clock moving `step` before each.
    void feedAll(const QByteArray &bytes, std::size_t block, std::chrono::milliseconds step)
    {
        for (qsizetype at = 0; at < bytes.size(); at += qsizetype(block)) {
            now += step;
            const auto count = std::min<qsizetype>(qsizetype(block), bytes.size() - at);
            feed.consume(reinterpret_cast<const std::int8_t *>(bytes.constData() + at),
                         std::size_t(count));
        }
    }

    std::shared_ptr<SpectrumControls> controls;
    std::chrono::steady_clock::time_point now{};
    std::vector<std::shared_ptr<const SurveySnapshot>> snapshots;
    SurveyFeed feed;
};

SweepSettings wholeBand()
{
    SweepSettings settings;
    settings.ranges = {{1, 6000}};
    settings.binWidthHz = 500'000;
    return settings;
}

} // namespace

class TestSurveyFeed : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void snapshotsHoldWhatWasSent();
    void atMostTheFrameRate();
    void zoomRedrawsTheHistory();
    void resetHoldStartsAgain();
    void notTheToolsOutput();

private:
    QByteArray m_sweeps; // five whole-band sweeps
};

void TestSurveyFeed::initTestCase()
{
    m_sweeps = simulatedSweep({u"-N"_s, u"5"_s, u"-f"_s, u"1:6000"_s, u"-w"_s, u"500000"_s});
    QCOMPARE(m_sweeps.size(), qsizetype(5 * 1200 * (4 + 16 + 11 * 4)));
}

void TestSurveyFeed::snapshotsHoldWhatWasSent()
{
    Harness harness(wholeBand());
    harness.feedAll(m_sweeps, 4093, std::chrono::milliseconds(10));
    harness.feed.finish();
    QVERIFY(harness.snapshots.size() > 3);
    const SurveySnapshot &last = *harness.snapshots.back();
    QVERIFY(last.ended);
    QCOMPARE(last.sweeps, 5);
    QCOMPARE(last.slices, 6000);
    QVERIFY(last.problem.isEmpty());

    // The traces are the model's bins reduced to the view's columns.
    const SurveyModel &model =
        harness.feed.withModel([](const SurveyModel &m) -> const SurveyModel & { return m; });
    std::vector<float> expected(600);
    reduceToColumns(model.maximumDB(), expected);
    QVERIFY(std::ranges::equal(last.maximum, expected));
    reduceToColumns(model.latestDB(), expected);
    QVERIFY(std::ranges::equal(last.latest, expected));
    QCOMPARE(last.tuning.centreHz, (1e6 + 6001e6) / 2);
    QCOMPARE(last.tuning.sampleRateHz, 6000e6);

    // A row a sweep, each the width of the view, in time order.
    qint64 rows = 0;
    qint64 lastTime = 0;
    for (const auto &snapshot : harness.snapshots) {
        QVERIFY(!snapshot->redrawn || snapshot == harness.snapshots.front());
        for (const SurveyRow &row : snapshot->rows) {
            QCOMPARE(row.pixels.size(), std::size_t(600));
            QVERIFY(row.timeMs >= lastTime);
            lastTime = row.timeMs;
            ++rows;
        }
    }
    QCOMPARE(rows, 5);

    // The strongest signals of the band, strongest first.
    QVERIFY(!last.signals.empty());
    QVERIFY(std::ranges::is_sorted(last.signals, std::ranges::greater{}, &SurveySignal::levelDB));
    QVERIFY(std::ranges::any_of(last.signals, [](const SurveySignal &s) {
        return std::abs(s.frequencyHz - 97.9e6) < 500e3 && s.seenSweeps == 5;
    }));
    // What the window saves while it runs.
    QCOMPARE(harness.feed.csv(SurveyTrace::Latest, QDateTime::currentDateTime()).count('\n'), 1200);
    QVERIFY(harness.feed.peakList().startsWith("frequency_hz,"));
}

// However fast the blocks come, a snapshot at most every 40 ms; the end always sends one.
void TestSurveyFeed::atMostTheFrameRate()
{
    Harness harness(wholeBand());
    harness.feedAll(m_sweeps, 512, std::chrono::milliseconds(0));
    QCOMPARE(harness.snapshots.size(), std::size_t(1));
    harness.now += std::chrono::milliseconds(39);
    harness.feedAll(m_sweeps.first(512), 512, std::chrono::milliseconds(0));
    QCOMPARE(harness.snapshots.size(), std::size_t(1));
    harness.now += std::chrono::milliseconds(1);
    harness.feedAll(m_sweeps.first(512), 512, std::chrono::milliseconds(0));
    QCOMPARE(harness.snapshots.size(), std::size_t(2));
    harness.feed.finish();
    QCOMPARE(harness.snapshots.size(), std::size_t(3));
}

// A zoom sends the whole waterfall again for the new span, and the traces cover it.
void TestSurveyFeed::zoomRedrawsTheHistory()
{
    Harness harness(wholeBand());
    harness.feedAll(m_sweeps.first(m_sweeps.size() * 4 / 5), 65536, std::chrono::milliseconds(50));
    harness.controls->update([](SpectrumViewSettings &view) { view.span = {0.0, 0.05}; });
    harness.feedAll(m_sweeps.sliced(m_sweeps.size() * 4 / 5), 65536, std::chrono::milliseconds(50));
    const auto redrawn =
        std::ranges::find_if(harness.snapshots.begin() + 1, harness.snapshots.end(),
                             [](const auto &s) { return s->redrawn; });
    QVERIFY(redrawn != harness.snapshots.end());
    QCOMPARE((*redrawn)->span, (DisplaySpan{0.0, 0.05}));
    QVERIFY((*redrawn)->rows.size() >= 3); // the sweeps completed before the zoom

    harness.feed.finish();
    const SurveySnapshot &last = *harness.snapshots.back();
    const SurveyModel &model =
        harness.feed.withModel([](const SurveyModel &m) -> const SurveyModel & { return m; });
    const auto [first, count] = shownBins({0.0, 0.05}, std::size_t(model.band().bins));
    std::vector<float> expected(600);
    reduceToColumns(model.latestDB().subspan(first, count), expected);
    QVERIFY(std::ranges::equal(last.latest, expected));
}

void TestSurveyFeed::resetHoldStartsAgain()
{
    Harness harness(wholeBand());
    harness.feedAll(m_sweeps.first(m_sweeps.size() / 5), 65536, std::chrono::milliseconds(50));
    harness.controls->update([](SpectrumViewSettings &view) { ++view.holdResets; });
    harness.now += std::chrono::milliseconds(50);
    harness.feed.finish();
    const SurveySnapshot &last = *harness.snapshots.back();
    QVERIFY(last.redrawn);
    QCOMPARE(last.signalSweeps, 0); // the sweep completed at the end was before the reset
    QVERIFY(std::ranges::all_of(last.maximum, [](float db) { return db == -INFINITY; }));
    QVERIFY(std::ranges::any_of(last.latest, [](float db) { return db > -100.0f; }));
}

void TestSurveyFeed::notTheToolsOutput()
{
    Harness harness(wholeBand());
    const QByteArray text = "2026-12-22, 10:15:00.1, 100000000, 105000000, 1000000.00, 20, -3.5\n";
    harness.feedAll(text, 4096, std::chrono::milliseconds(50));
    harness.feed.finish();
    QVERIFY2(harness.snapshots.back()->problem.startsWith(u"Not hackrf_sweep binary output"_s),
             qPrintable(harness.snapshots.back()->problem));
    QCOMPARE(harness.snapshots.back()->slices, 0);
}

QTEST_GUILESS_MAIN(TestSurveyFeed)
#include "tst_surveyfeed.moc"
