// SPDX-License-Identifier: GPL-3.0-or-later
// The survey model fed from the simulated hackrf_sweep: peaks where the made-up signals
// are, maximum hold and average agreeing with the values sent, slices placed by their
// edges in any order, the strongest signals with how often seen, and bounded memory.
#include "survey/SurveyModel.h"
#include "survey/SweepTextParser.h"

#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <random>

using namespace Qt::StringLiterals;

namespace {

struct Slice
{
    qint64 lowHz = 0;
    qint64 highHz = 0;
    std::vector<float> values;
};

// The simulator's sweeps, as the text parser reads them.
std::vector<Slice> sweepSlices(const QStringList &arguments)
{
    const QString tool =
        QFileInfo(QString::fromUtf8(TIDEWELL_RADIO_SIM)).dir().filePath(u"hackrf_sweep"_s);
    qputenv("TIDEWELL_SIM_UNPACED", "1");
    const TestSupport::ProgramRun run = TestSupport::runProgram(tool, arguments, QDir::tempPath());
    qunsetenv("TIDEWELL_SIM_UNPACED");
    std::vector<Slice> slices;
    SweepTextParser parser;
    const QByteArray bytes = run.out.toLatin1();
    parser.feed({bytes.constData(), std::size_t(bytes.size())}, [&](const SweepSlice &slice) {
        slices.push_back({slice.lowHz, slice.highHz, {slice.values.begin(), slice.values.end()}});
    });
    parser.finish([](const SweepSlice &) {});
    return slices;
}

SweepSettings settingsFor(const QList<SweepRange> &ranges, qint64 binWidthHz)
{
    SweepSettings settings;
    settings.ranges = ranges;
    settings.binWidthHz = binWidthHz;
    return settings;
}

QStringList argumentsFor(const SweepSettings &settings, int sweeps)
{
    QStringList arguments{u"-N"_s, QString::number(sweeps), u"-w"_s,
                          QString::number(settings.binWidthHz)};
    for (const SweepRange &range : settings.ranges)
        arguments << u"-f"_s << u"%1:%2"_s.arg(range.lowMHz).arg(range.highMHz);
    return arguments;
}

void feed(SurveyModel &model, const std::vector<Slice> &slices)
{
    qint64 time = 0;
    for (const Slice &slice : slices)
        model.add({slice.lowHz, slice.highHz, slice.values, {}}, time += 2);
    model.completeSweep(time);
}

double valueWidth(const Slice &slice)
{
    return double(slice.highHz - slice.lowHz) / double(slice.values.size());
}

} // namespace

class TestSurveyModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void peaksAtTheSignals_data();
    void peaksAtTheSignals();
    void holdAndAverageAgreeWithTheValues();
    void slicesPlacedByTheirEdges();
    void slicesOnAnotherGrid();
    void strongestSignalsAndHowOftenSeen();
    void memoryIsBounded();
    void resetHoldStartsAgain();
};

void TestSurveyModel::peaksAtTheSignals_data()
{
    QTest::addColumn<qint64>("binWidthHz");
    QTest::newRow("1 MHz bins") << qint64(1'000'000);
    QTest::newRow("100 kHz bins") << qint64(100'000);
    QTest::newRow("finest bins") << qint64(2445);
}

// The FM stations and GSM carriers of the simulated band are the strongest bins around
// them, each within one bin of its frequency.
void TestSurveyModel::peaksAtTheSignals()
{
    QFETCH(qint64, binWidthHz);

    const SweepSettings settings = settingsFor({{86, 110}, {930, 960}}, binWidthHz);
    SurveyModel model(surveyBand(settings), settings.ranges.front().lowMHz * 1'000'000);
    feed(model, sweepSlices(argumentsFor(settings, 2)));
    QCOMPARE(model.completedSweeps(), 2);
    QCOMPARE(model.slicesOutside(), 0);

    const SurveyBand &band = model.band();
    std::vector<float> sorted(model.latestDB().begin(), model.latestDB().end());
    std::erase_if(sorted, [](float db) { return !(db > -1e30f); });
    std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(sorted.size() / 2),
                     sorted.end());
    const float floor = sorted[sorted.size() / 2];
    for (const double signalHz : {89.1e6, 93.7e6, 97.9e6, 104.3e6, 942.6e6, 953.0e6}) {
        // The strongest bin within 400 kHz either side (FM stations are 200 kHz apart at
        // the least, here 1.6 MHz).
        const qint64 from = band.binAt(signalHz - 400e3);
        const qint64 to = band.binAt(signalHz + 400e3);
        const auto hold = model.maximumDB();
        const auto strongest = std::max_element(hold.begin() + from, hold.begin() + to + 1);
        const double peakHz = band.binCentreHz(strongest - hold.begin());
        QVERIFY2(std::abs(peakHz - signalHz) <= std::max(band.binHz, 90e3),
                 qPrintable(u"%1 MHz peaks at %2 MHz"_s.arg(signalHz / 1e6).arg(peakHz / 1e6)));
        QVERIFY2(*strongest > floor + 15.0f, qPrintable(QString::number(*strongest)));
    }
}

// Every bin's maximum is the largest value sent for it, and its average the mean of
// the linear powers sent, in dB.
void TestSurveyModel::holdAndAverageAgreeWithTheValues()
{
    const SweepSettings settings = settingsFor({{2400, 2480}, {420, 440}}, 500'000);
    const std::vector<Slice> slices = sweepSlices(argumentsFor(settings, 5));
    QCOMPARE(slices.size(), std::size_t(5 * 20));
    SurveyModel model(surveyBand(settings), 2'400'000'000);
    feed(model, slices);
    QCOMPARE(model.completedSweeps(), 5);

    const SurveyBand &band = model.band();
    std::vector<float> maximum(std::size_t(band.bins), -INFINITY);
    std::vector<double> power(std::size_t(band.bins), 0);
    std::vector<float> latest(std::size_t(band.bins), -INFINITY);
    for (const Slice &slice : slices)
        for (std::size_t k = 0; k < slice.values.size(); ++k) {
            const auto bin = std::size_t(
                band.binAt(double(slice.lowHz) + (double(k) + 0.5) * valueWidth(slice)));
            maximum[bin] = std::max(maximum[bin], slice.values[k]);
            power[bin] += std::pow(10.0, slice.values[k] / 10.0) / 5;
            latest[bin] = slice.values[k];
        }
    qint64 swept = 0;
    for (qint64 bin = 0; bin < band.bins; ++bin) {
        const auto i = std::size_t(bin);
        QCOMPARE(model.maximumDB()[i], maximum[i]);
        QCOMPARE(model.latestDB()[i], latest[i]);
        if (power[i] == 0) {
            QCOMPARE(model.averageDB(bin), -INFINITY); // between the ranges
            continue;
        }
        ++swept;
        QVERIFY2(std::abs(model.averageDB(bin) - 10 * std::log10(power[i])) < 0.01,
                 qPrintable(u"bin %1: %2 against %3"_s.arg(bin)
                                .arg(model.averageDB(bin))
                                .arg(10 * std::log10(power[i]))));
    }
    QCOMPARE(swept, qint64(std::llround(100e6 / band.binHz))); // 2.2 bins a MHz
}

// However the slices of a sweep are ordered, each value lands in the bin of its own
// frequency, and the sweeps are counted where the first range's start comes round.
void TestSurveyModel::slicesPlacedByTheirEdges()
{
    const SweepSettings settings = settingsFor({{100, 160}}, 250'000);
    std::vector<Slice> slices = sweepSlices(argumentsFor(settings, 3));
    QCOMPARE(slices.size(), std::size_t(3 * 12));
    SurveyModel inOrder(surveyBand(settings), 100'000'000);
    feed(inOrder, slices);

    // Within each sweep, after the slice that begins it, any order.
    std::mt19937 random(27);
    for (std::size_t sweep = 0; sweep < 3; ++sweep)
        std::shuffle(slices.begin() + std::ptrdiff_t(sweep * 12 + 1),
                     slices.begin() + std::ptrdiff_t(sweep * 12 + 12), random);
    SurveyModel shuffled(surveyBand(settings), 100'000'000);
    feed(shuffled, slices);
    QCOMPARE(shuffled.completedSweeps(), 3);
    QVERIFY(std::ranges::equal(shuffled.latestDB(), inOrder.latestDB()));
    QVERIFY(std::ranges::equal(shuffled.maximumDB(), inOrder.maximumDB()));

    const SurveyBand &band = shuffled.band();
    for (const Slice &slice : std::span(slices).last(12))
        for (std::size_t k = 0; k < slice.values.size(); ++k) {
            const double centre = double(slice.lowHz) + (double(k) + 0.5) * valueWidth(slice);
            QCOMPARE(shuffled.latestDB()[std::size_t(band.binAt(centre))], slice.values[k]);
        }
}

// Slices of another width than the grid's (a file of mixed sweeps) fill the bins their
// values span, or the one bin that holds a narrower value's centre.
void TestSurveyModel::slicesOnAnotherGrid()
{
    SurveyBand band;
    band.lowHz = 1000;
    band.binHz = 10;
    band.bins = 10;
    band.segments = {{1000, 1100}};
    SurveyModel model(band, 1000);
    const std::vector<float> wide{-10.0f, -20.0f};
    model.add({1000, 1040, wide, {}}, 0); // 20 Hz a value: two bins each
    const std::vector<float> offset{-30.0f};
    model.add({1057, 1067, offset, {}}, 0); // off the grid: the bin centred at 1065
    const std::vector<float> narrow{-40.0f};
    model.add({1081, 1084, narrow, {}}, 0); // holds no centre: the bin holding 1082.5
    const std::vector<float> outside{-1.0f};
    model.add({5000, 5100, outside, {}}, 0);
    const std::vector<float> expected{-10,       -10, -20,       -20, -INFINITY,
                                      -INFINITY, -30, -INFINITY, -40, -INFINITY};
    QVERIFY(std::ranges::equal(model.latestDB(), expected));
    QCOMPARE(model.slicesOutside(), 1);
}

// The strongest signals: the FM stations in every sweep, the key fob only in the sweeps
// that met it sending, a busy Wi-Fi channel in some of them.
void TestSurveyModel::strongestSignalsAndHowOftenSeen()
{
    const SweepSettings settings = settingsFor({{430, 440}, {2400, 2480}, {88, 108}}, 200'000);
    const std::vector<Slice> slices = sweepSlices(argumentsFor(settings, 60));
    SurveyModel model(surveyBand(settings), 430'000'000);
    feed(model, slices);
    QCOMPARE(model.completedSweeps(), 60);
    QCOMPARE(model.signals().sweeps(), 60);

    const std::vector<SurveySignal> signals = model.signals().strongest(100);
    QVERIFY(std::is_sorted(signals.begin(), signals.end(),
                           [](const auto &a, const auto &b) { return a.levelDB > b.levelDB; }));
    const auto near = [&](double hertz, double within) {
        return std::find_if(signals.begin(), signals.end(), [&](const SurveySignal &s) {
            return std::abs(s.frequencyHz - hertz) <= within;
        });
    };
    for (const double station : {89.1e6, 93.7e6, 97.9e6, 101.1e6, 104.3e6}) {
        const auto found = near(station, 200e3);
        QVERIFY2(found != signals.end(), qPrintable(QString::number(station)));
        QCOMPARE(found->seenSweeps, 60);
    }
    // Wi-Fi channel 6 sends in 60 % of the tunings, channel 11 in 20 %; a sweep meets
    // each channel in four tunings.
    const auto busy = near(2437e6, 8e6);
    QVERIFY(busy != signals.end());
    QVERIFY2(busy->seenSweeps >= 45, qPrintable(QString::number(busy->seenSweeps)));
    QVERIFY(busy->highHz - busy->lowHz > 10e6);
    const auto quieter = near(2462e6, 8e6);
    QVERIFY(quieter != signals.end());
    QVERIFY2(quieter->seenSweeps > 15 && quieter->seenSweeps < 55,
             qPrintable(QString::number(quieter->seenSweeps)));
    // 60 sweeps of 12 tunings last 0.9 s of the simulated band: the fob is pressed once
    // (from 0.3 to 0.7 s) and found sending in some of the sweeps of that press.
    const auto fob = near(433.92e6, 200e3);
    QVERIFY(fob != signals.end());
    QVERIFY2(fob->seenSweeps >= 1 && fob->seenSweeps < 30,
             qPrintable(QString::number(fob->seenSweeps)));
    QVERIFY(fob->levelDB > -30.0f);
    // Nothing lasting where the band is quiet: noise reaches the threshold once in a
    // while, never sweep after sweep.
    for (const double quiet : {445e6, 2476e6}) {
        const auto found = near(quiet, 4e6);
        QVERIFY(found == signals.end() || found->seenSweeps <= 2);
    }
}

void TestSurveyModel::memoryIsBounded()
{
    SurveyBand band;
    band.lowHz = 0;
    band.binHz = 1e6;
    band.bins = 20'000;
    band.segments = {{0, 20'000'000'000}};
    SurveyModel model(band, 0);
    std::vector<float> values(5, -70.0f);
    std::mt19937 random(1);
    // Sweeps of noise and a few thousand short-lived carriers.
    for (int sweep = 0; sweep < 700; ++sweep) {
        for (qint64 low = 0; low < 20'000'000'000; low += 5'000'000) {
            for (float &value : values)
                value = -70.0f + float(random() % 5);
            if (random() % 8 == 0)
                values[random() % 5] = -20.0f;
            model.add({low, low + 5'000'000, values, {}}, sweep);
        }
    }
    model.completeSweep(700);
    QCOMPARE(model.completedSweeps(), 700);
    QCOMPARE(model.history().rows(), SweepHistory::mostRows);
    QCOMPARE(model.history().added(), 700);
    QCOMPARE(model.history().rowTimeMs(0), 700);
    QVERIFY(model.signals().strongest(100'000).size() <= SignalTracker::mostSignals);
    QVERIFY(model.signals().strongest(100'000).size() > 100);
}

void TestSurveyModel::resetHoldStartsAgain()
{
    const SweepSettings settings = settingsFor({{88, 108}}, 1'000'000);
    SurveyModel model(surveyBand(settings), 88'000'000);
    feed(model, sweepSlices(argumentsFor(settings, 3)));
    model.resetHold();
    QVERIFY(std::ranges::all_of(model.maximumDB(), [](float db) { return db == -INFINITY; }));
    QCOMPARE(model.averageDB(5), -INFINITY);
    QVERIFY(model.signals().strongest(10).empty());
    QVERIFY(std::ranges::all_of(model.latestDB(), [](float db) { return db > -200.0f; }));
    const std::vector<float> values(5, -40.0f);
    model.add({88'000'000, 93'000'000, values, {}}, 10);
    QCOMPARE(model.maximumDB()[0], -40.0f);
    QCOMPARE(model.averageDB(0), -40.0f);
}

QTEST_GUILESS_MAIN(TestSurveyModel)
#include "tst_surveymodel.moc"
