// SPDX-License-Identifier: GPL-3.0-or-later
// The spectrum views on real frames: the tone's column in a grab of the waterfall, the
// hover read-outs, the controls, and the three sources of the main window.
#include "TestSupport.h"
#include "UiFixture.h"

#include "monitor/CaptureMonitor.h"
#include "monitor/SignalMonitor.h"
#include "run/RunController.h"
#include "spectrum/WaterfallColours.h"
#include "ui/form/WindowPreferences.h"
#include "ui/shell/ContentView.h"
#include "ui/signal/SignalLevelPanel.h"
#include "ui/signal/SpectrumDisplay.h"
#include "ui/signal/SpectrumGeometry.h"
#include "ui/signal/SpectrumPanel.h"
#include "ui/signal/SpectrumPlot.h"
#include "ui/signal/SpectrumSources.h"
#include "ui/signal/WaterfallView.h"
#include "ui/style/IconLabel.h"

#include <QAction>
#include <QActionGroup>
#include <QGroupBox>
#include <QMenu>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>
#include <QWheelEvent>
#include <cmath>
#include <complex>
#include <numbers>

using namespace Qt::StringLiterals;

namespace {

// C8 samples of a tone `cycles` per sample at amplitude 0.5, plus a little noise.
QByteArray toneBytes(double cycles, qint64 pairs, qint64 start = 0)
{
    QByteArray bytes(2 * pairs, Qt::Uninitialized);
    std::uint32_t state = 99;
    for (qint64 n = 0; n < pairs; ++n) {
        const auto value = std::polar(64.0, 2.0 * std::numbers::pi * cycles * double(start + n));
        for (int part = 0; part < 2; ++part) {
            state = state * 1664525u + 1013904223u;
            const double noise = double(state >> 24) / 256.0 - 0.5;
            bytes[2 * n + part] =
                char(std::lround((part == 0 ? value.real() : value.imag()) + noise));
        }
    }
    return bytes;
}

// Passes the bytes on in blocks of 65,537, the last one shorter: 80,000 bytes go as 65,537 and
// 14,463. The odd size ends a block between the two bytes of a sample, so the sink has to carry
// the half sample over to the next call.
void feed(StreamSink &sink, const QByteArray &bytes)
{
    // Odd-sized blocks, as a pipe delivers them.
    for (qsizetype at = 0; at < bytes.size(); at += 65'537)
        sink.consume(reinterpret_cast<const std::int8_t *>(bytes.constData()) + at,
                     std::size_t(std::min<qsizetype>(65'537, bytes.size() - at)));
}

// The x of the waterfall's brightest column, summed over its top rows.
int brightestColumn(const QImage &image, const QRectF &area, int rows)
{
    int best = -1;
    double bestSum = -1;
    for (int x = int(area.left()); x < int(area.right()); ++x) {
        double sum = 0;
        for (int y = 0; y < rows; ++y)
            sum += qGray(image.pixel(x, y));
        // Strictly greater, so the leftmost of equally bright columns wins. Starting from -1 lets
        // even a black column be chosen; -1 is returned only if the area has no columns.
        if (sum > bestSum) {
            bestSum = sum;
            best = x;
        }
    }
    return best;
}

} // namespace

class SpectrumViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void toneColumnIsBrightest_data();
    void toneColumnIsBrightest();
    void hoverReadsFrequencyLevelAndDcNote();
    void controlsReachTheFrames();
    void wheelZoomsAtTheCursorAndDragPans();
    void rangeIsTypedInTheOpenMenu();
    void colourMapsRedrawTheHistory();
    void waterfallRangeIsApartWhenUnlocked();
    void waterfallMarksTheTimeAtItsSide();
    void plotColoursStandOutOnDarkBases_data();
    void plotColoursStandOutOnDarkBases();
    void darkPlotIsChosenInTheMenu();
    void thresholdLineAndBandAreDragged();
    void displayChoicesAreKeptAcrossRuns();
    void olderOrDamagedChoicesLoad_data();
    void olderOrDamagedChoicesLoad();
    void monitoringFeedsTheSpectrum();
    void recordingIsWatchedFromItsFile();
    void transmitFileGetsAnOverview();
    void frameOverTheLastEqualsAWholePicture();
};

// Cycles per sample are also the offset as a share of the sample rate: at 1 MHz, 0.25 is 250 kHz
// above the centre and -0.3125 is 312.5 kHz below it.
void SpectrumViewTest::toneColumnIsBrightest_data()
{
    QTest::addColumn<double>("cycles");
    QTest::newRow("above the centre") << 0.25;
    QTest::newRow("below the centre") << -0.3125;
}

void SpectrumViewTest::toneColumnIsBrightest()
{
    QFETCH(double, cycles);
    SpectrumDisplay display;
    SpectrumPanel panel(display);
    panel.resize(640, 420);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    const SpectrumTuning tuning{100e6, 1e6, 1024};
    const auto sink = display.startLive(tuning, 0.75e6);
    feed(*sink, toneBytes(cycles, 400'000)); // ten frames of 40 ms
    QTRY_COMPARE(display.rowsReceived(), 10);

    WaterfallView &waterfall = *panel.waterfall();
    const QImage grab = waterfall.grab().toImage();
    const QRectF area = waterfall.rowsArea();
    const double expectedX =
        xOfFrequency(tuning.centreHz + cycles * tuning.sampleRateHz, area, tuning);
    QCOMPARE_LE(std::abs(brightestColumn(grab, area, 10) - expectedX), 2.0);
    // Below the rows received so far, the view's plain background.
    QCOMPARE(QColor(grab.pixel(int(expectedX), grab.height() - 1)),
             waterfall.palette().color(QPalette::Base));

    // The trace peaks at the tone too, at its level.
    const auto &trace = display.frame()->trace;
    const auto peak = std::max_element(trace.begin(), trace.end()) - trace.begin();
    QCOMPARE_LE(std::abs((double(peak) + 0.5) / double(trace.size()) - (cycles + 0.5)), 0.01);
    QCOMPARE_LE(std::abs(trace[std::size_t(peak)] - 20 * std::log10(0.5)), 1.5);

    // A restart on the same frequencies continues the history; another tuning starts anew.
    feed(*display.startLive(tuning, 0.75e6), toneBytes(cycles, 40'000));
    QTRY_COMPARE(display.rowsReceived(), 11);
    display.startLive({200e6, 1e6, 1024}, std::nullopt);
    QCOMPARE(display.rowsReceived(), 0);
    QVERIFY(display.frame() == nullptr);
}

void SpectrumViewTest::hoverReadsFrequencyLevelAndDcNote()
{
    SpectrumDisplay display;
    SpectrumPanel panel(display);
    panel.resize(600, 400);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    const SpectrumTuning tuning{433.92e6, 2e6, 1024};
    feed(*display.startLive(tuning, std::nullopt), toneBytes(0.25, 200'000));
    QTRY_VERIFY(display.frame() != nullptr);

    SpectrumPlot &plot = *panel.plot();
    const QRectF area = plotArea(plot.rect(), SpectrumPlot::bottomMargin);
    const QPoint tone(int(xOfFrequency(434.42e6, area, tuning)), int(area.center().y()));
    QTest::mouseMove(&plot, tone);
    QTRY_VERIFY(plot.hoverText().startsWith(u"434.42"_s));
    QVERIFY2(plot.hoverText().contains(u"dBFS"_s), qPrintable(plot.hoverText()));
    QVERIFY(!plot.hoverText().contains(u"DC offset"_s));
    // A few pixels beside the tone, the read-out snaps to it: its frequency to the kHz and
    // its level, not the noise under the pointer.
    const QString onTone = plot.hoverText();
    QTest::mouseMove(&plot, tone + QPoint(4, 0));
    QTRY_VERIFY(plot.hoverText() != QString());
    QVERIFY2(plot.hoverText().startsWith(u"434.42"_s), qPrintable(plot.hoverText()));
    const auto levelOf = [](const QString &text) {
        return text.section(u"   "_s, 1, 1).section(u' ', 0, 0).toDouble();
    };
    QCOMPARE_LE(std::abs(levelOf(plot.hoverText()) - levelOf(onTone)), 1.0);
    // And well above the noise beside it, where the pointer is.
    QVERIFY2(levelOf(onTone) > -20.0, qPrintable(onTone));
    // The strongest signal is named beside the controls, with the level the hover reads.
    QTRY_VERIFY2(panel.peakText().startsWith(u"Peak 434.42"_s), qPrintable(panel.peakText()));
    QVERIFY2(panel.peakText().endsWith(QLocale().toString(levelOf(onTone), 'f', 1) + u" dBFS"_s),
             qPrintable(panel.peakText()));
    QTest::mouseMove(&plot, QPoint(int(area.center().x()), int(area.center().y())));
    QTRY_VERIFY2(plot.hoverText().contains(u"the radio's own DC offset"_s),
                 qPrintable(plot.hoverText()));

    WaterfallView &waterfall = *panel.waterfall();
    QCOMPARE(display.rowsReceived(), 2); // 200,000 samples at 2 MHz: two whole frames
    QTest::mouseMove(&waterfall, QPoint(tone.x(), 1));
    QTRY_VERIFY2(waterfall.hoverText().contains(u" s ago"_s), qPrintable(waterfall.hoverText()));
    // Below the rows received there is nothing to read.
    QTest::mouseMove(&waterfall, QPoint(tone.x(), 20));
    QTRY_VERIFY(waterfall.hoverText().isEmpty());
}

void SpectrumViewTest::controlsReachTheFrames()
{
    SpectrumDisplay display;
    SpectrumPanel panel(display);
    panel.resize(600, 400);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    const auto sink = display.startLive({0.0, 1e6, 1024}, std::nullopt);
    const QByteArray frame = toneBytes(0.1, 40'000);

    // Hidden, the waterfall costs nothing: frames come without rows.
    panel.showWaterfall()->setChecked(false);
    QVERIFY(!panel.waterfall()->isVisible());
    feed(*sink, frame);
    QTRY_VERIFY(display.frame() != nullptr);
    QVERIFY(display.frame()->row.empty());
    QCOMPARE(display.rowsReceived(), 0);

    // Peak hold off leaves no hold trace; infinite keeps the highest level until reset.
    panel.peakHold()->actions()[0]->trigger();
    QVERIFY(!panel.resetHold()->isEnabled());
    auto previous = display.frame();
    feed(*sink, frame);
    QTRY_VERIFY(display.frame() != previous);
    QVERIFY(display.frame()->hold.empty());

    panel.peakHold()->actions()[2]->trigger();
    panel.averaging()->actions()[0]->trigger();
    previous = display.frame();
    feed(*sink, toneBytes(0.3, 40'000));
    QTRY_VERIFY(display.frame() != previous);
    const auto column = [&](double cycles) {
        return std::size_t((cycles + 0.5) * double(display.frame()->hold.size()));
    };
    const float held = display.frame()->hold[column(0.3)];
    QVERIFY(held > -20.0f);
    // The tone moved away; the hold stays. (The first frame after the move still holds
    // the segment that straddles it.)
    feed(*sink, frame);
    previous = display.frame();
    feed(*sink, frame);
    QTRY_VERIFY(display.frame() != previous);
    QCOMPARE(display.frame()->hold[column(0.3)], held);
    QVERIFY(display.frame()->trace[column(0.3)] < -40.0f);
    panel.resetHold()->click();
    previous = display.frame();
    feed(*sink, frame);
    QTRY_VERIFY(display.frame() != previous);
    QVERIFY(display.frame()->hold[column(0.3)] < -40.0f);

    // A manual range is the frame's scale; paused, nothing new arrives.
    panel.automaticRange()->setChecked(false);
    QVERIFY(panel.lowDB()->isEnabled());
    panel.lowDB()->setValue(-90);
    panel.highDB()->setValue(-10);
    previous = display.frame();
    feed(*sink, frame);
    QTRY_VERIFY(display.frame() != previous);
    QCOMPARE(display.frame()->range, (DecibelRange{-90.0f, -10.0f}));
    panel.pause()->setChecked(true);
    previous = display.frame();
    feed(*sink, frame);
    feed(*sink, frame);
    QVERIFY(TestSupport::deliverQueuedCalls(display));
    QCOMPARE(display.frame(), previous);
}

// A panel of 600 by 400 showing a live tone 0.2 of the rate above 100 MHz.
struct LiveTonePanel
{
    SpectrumDisplay display;
    SpectrumPanel panel{display};
    const SpectrumTuning tuning{100e6, 1e6, 1024};
    std::shared_ptr<StreamSink> sink;

    bool open()
    {
        panel.resize(600, 400);
        panel.show();
        if (!QTest::qWaitForWindowExposed(&panel))
            return false;
        sink = display.startLive(tuning, std::nullopt);
        feed(*sink, toneBytes(0.2, 40'000));
        return QTest::qWaitFor([&] { return display.frame() != nullptr; });
    }
};

void SpectrumViewTest::wheelZoomsAtTheCursorAndDragPans()
{
    LiveTonePanel live;
    QVERIFY(live.open());
    SpectrumDisplay &display = live.display;
    SpectrumPanel &panel = live.panel;
    const SpectrumTuning tuning = live.tuning;
    const auto &sink = live.sink;

    SpectrumPlot &plot = *panel.plot();
    const QRectF area = plotArea(plot.rect(), SpectrumPlot::bottomMargin);
    const QPointF toneAt(xOfFrequency(100.2e6, area, tuning), area.center().y());
    const auto wheel = [&](QPointF at, int delta) {
        QWheelEvent event(at, plot.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&plot, &event);
    };
    // Small touchpad deltas add up to whole notches.
    for (int i = 0; i < 12; ++i)
        wheel(toneAt, 40);
    const DisplaySpan span = display.viewSettings().span;
    QVERIFY(span.end - span.start < 0.6);
    QVERIFY(span.start < 0.7 && span.end > 0.7); // the tone stays in view, under the cursor
    const double toneX = xOfFrequency(100.2e6, area, tuning, span);
    QCOMPARE_LE(std::abs(toneX - toneAt.x()), 2.0);

    auto previous = display.frame();
    feed(*sink, toneBytes(0.2, 40'000));
    feed(*sink, toneBytes(0.2, 40'000));
    QTRY_VERIFY(display.frame() != previous && display.frame()->span == span);
    const auto &trace = display.frame()->trace;
    const auto peak = std::max_element(trace.begin(), trace.end()) - trace.begin();
    QCOMPARE_LE(
        std::abs(area.left() + (double(peak) + 0.5) * area.width() / double(trace.size()) - toneX),
        3.0);
    // The row from before the zoom is kept, drawn again for the new span: its tone is where
    // the new rows have theirs.
    QCOMPARE(display.rowsReceived(), 3);
    const auto brightestColumn = [&display](int age) {
        const QImage &image = display.waterfall();
        const auto *row = reinterpret_cast<const QRgb *>(
            image.constScanLine((display.ringTop() + age) % image.height()));
        int best = 0;
        for (int x = 1; x < image.width(); ++x)
            if (qGreen(row[x]) > qGreen(row[best]))
                best = x;
        return best;
    };
    QCOMPARE_LE(std::abs(brightestColumn(2) - brightestColumn(0)), 1);
    const double toneColumn = (toneX - area.left()) / area.width() * display.waterfall().width();
    QCOMPARE_LE(std::abs(brightestColumn(2) - toneColumn), 3.0);
    QTest::mouseMove(&plot, toneAt.toPoint());
    QTRY_VERIFY(plot.hoverText().startsWith(u"100.2"_s));

    // A drag to the left moves the view up in frequency; a double click shows all.
    QTest::mousePress(&plot, Qt::LeftButton, {}, toneAt.toPoint());
    QTest::mouseMove(&plot, (toneAt - QPointF(100, 0)).toPoint());
    QTest::mouseRelease(&plot, Qt::LeftButton, {}, (toneAt - QPointF(100, 0)).toPoint());
    QVERIFY(display.viewSettings().span.start > span.start);
    QTest::mouseDClick(&plot, Qt::LeftButton, {}, toneAt.toPoint());
    QCOMPARE(display.viewSettings().span, DisplaySpan{});
    QCOMPARE(display.rowsReceived(), 3);
    // A resize keeps the history too.
    panel.resize(640, 460);
    QTRY_COMPARE(
        display.waterfall().width(),
        int(std::lround(panel.waterfall()->rowsArea().width() * panel.devicePixelRatioF())));
    QCOMPARE(display.rowsReceived(), 3);
}

// Record on signal's threshold: the line is drawn at its level over its band, dragging it
// gives new levels, Shift-dragging across gives a band, and a plain drag still pans.
namespace {

void choose(QActionGroup *group, int number)
{
    for (QAction *action : group->actions())
        if (action->data().toInt() == number)
            action->trigger();
}

} // namespace

// Another map colours the rows already received too, from their levels, and the colour bar.
void SpectrumViewTest::colourMapsRedrawTheHistory()
{
    LiveTonePanel live;
    QVERIFY(live.open());
    feed(*live.sink, toneBytes(0.2, 80'000));
    QTRY_COMPARE(live.display.rowsReceived(), 3);
    const QImage &image = live.display.waterfall();
    const int toneColumn = int(0.7 * image.width());
    const auto pixelsAtTone = [&] {
        QList<QRgb> pixels;
        for (int age = 0; age < live.display.rowsReceived(); ++age)
            pixels << live.display.waterfall().pixel(toneColumn, (live.display.ringTop() + age) %
                                                                     image.height());
        return pixels;
    };
    const auto grey = [](QRgb pixel) {
        return qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel);
    };
    QVERIFY(!grey(pixelsAtTone().front()));

    choose(live.panel.colourMaps(), int(ColourMap::Grey));
    QCOMPARE(live.display.viewSettings().colourMap, ColourMap::Grey);
    for (QRgb pixel : pixelsAtTone()) {
        QVERIFY2(grey(pixel), qPrintable(QString::number(pixel, 16)));
        QVERIFY(qGray(pixel) > 200); // the tone is near the top of the scale
    }
    WaterfallView &waterfall = *live.panel.waterfall();
    const QImage bar = waterfall.grab().toImage();
    QVERIFY(grey(bar.pixel(int(plotLeftMargin) - 9, bar.height() / 2)));
    // New rows come in the new map as well.
    feed(*live.sink, toneBytes(0.2, 40'000));
    QTRY_COMPARE(live.display.rowsReceived(), 4);
    QVERIFY(grey(pixelsAtTone().front()));

    choose(live.panel.colourMaps(), int(ColourMap::Turbo));
    const auto &turbo = colourTable(ColourMap::Turbo);
    for (QRgb pixel : pixelsAtTone()) {
        QVERIFY(std::find(turbo.begin(), turbo.end(), pixel) != turbo.end());
        QVERIFY(!grey(pixel));
    }
}

// Locked, the waterfall shares the spectrum's range; unlocked it has its own, automatic
// or typed into the open menu, for the rows and the colour bar, until locked again.
void SpectrumViewTest::waterfallRangeIsApartWhenUnlocked()
{
    LiveTonePanel live;
    QVERIFY(live.open());
    SpectrumPanel &panel = live.panel;
    const auto next = [&] {
        const auto previous = live.display.frame();
        feed(*live.sink, toneBytes(0.2, 40'000));
        return QTest::qWaitFor([&] { return live.display.frame() != previous; });
    };
    panel.automaticRange()->setChecked(false);
    panel.lowDB()->setValue(-90);
    panel.highDB()->setValue(-10);
    QVERIFY(!panel.waterfallAutomaticRange()->isEnabled() && !panel.waterfallLowDB()->isEnabled());
    QVERIFY(next());
    QCOMPARE(live.display.frame()->rowRange(), (DecibelRange{-90.0f, -10.0f}));

    QMenu *menu = panel.displayMenuButton()->menu();
    menu->popup(panel.mapToGlobal(QPoint(0, 0)));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    const auto click = [menu](QAction *action) {
        const QRect box = menu->actionGeometry(action);
        QTest::mouseMove(menu, box.center());
        QTest::mouseClick(menu, Qt::LeftButton, {}, box.center());
    };
    click(panel.rangesLocked());
    QVERIFY(!panel.rangesLocked()->isChecked() && menu->isVisible());
    // Its own automatic range follows the signal, not the spectrum's typed one.
    QVERIFY(next());
    const DecibelRange automatic = live.display.frame()->rowRange();
    QCOMPARE(live.display.frame()->range, (DecibelRange{-90.0f, -10.0f}));
    QVERIFY(automatic != live.display.frame()->range);
    QVERIFY(automatic.highDB > -10.0f); // above the tone at -6 dBFS

    // With the spectrum automatic, keys typed into the menu go to the waterfall's bottom.
    click(panel.automaticRange());
    click(panel.waterfallAutomaticRange());
    QVERIFY(panel.automaticRange()->isChecked() && !panel.waterfallAutomaticRange()->isChecked());
    panel.waterfallHighDB()->setValue(-40);
    QTest::keyClicks(menu, u"-80"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(panel.waterfallLowDB()->value(), -80);
    QCOMPARE(panel.lowDB()->value(), -90);
    QVERIFY(menu->isVisible());
    menu->close();
    QVERIFY(next());
    QCOMPARE(live.display.frame()->rowRange(), (DecibelRange{-80.0f, -40.0f}));
    QVERIFY(live.display.frame()->range != live.display.frame()->rowRange());
    // The tone, above the waterfall's top, is its brightest colour.
    const QImage &image = live.display.waterfall();
    QCOMPARE(image.pixel(int(0.7 * image.width()), live.display.ringTop()), viridisColours()[255]);

    panel.rangesLocked()->setChecked(true);
    QVERIFY(next());
    QVERIFY(!live.display.frame()->waterfallRange);
    QCOMPARE(live.display.frame()->rowRange(), live.display.frame()->range);
}

// Seconds before the newest row down the waterfall's left edge, at the rows' own rate: a
// slower frame rate spreads the same height over more time.
void SpectrumViewTest::waterfallMarksTheTimeAtItsSide()
{
    LiveTonePanel live;
    QVERIFY(live.open());
    WaterfallView &waterfall = *live.panel.waterfall();
    live.panel.resize(600, 700);
    QTRY_VERIFY(waterfall.height() > 180);
    const QRectF area = waterfall.rowsArea();
    const auto marksAt = [&](double rowsPerSecond) {
        const auto marks = waterfall.timeMarks();
        if (marks.size() < 2)
            return false;
        for (const auto &mark : marks)
            if (std::abs(mark.y - (area.top() + mark.seconds * rowsPerSecond)) > 0.01)
                return false;
        return true;
    };
    QVERIFY2(marksAt(25.0), qPrintable(QString::number(waterfall.timeMarks().size())));
    const auto first = waterfall.timeMarks().front();
    // A tick of the text's colour beside the rows.
    QTRY_COMPARE(
        QColor(waterfall.grab().toImage().pixel(int(plotLeftMargin) - 3, int(std::floor(first.y)))),
        waterfall.palette().color(QPalette::WindowText));

    choose(live.panel.frameRates(), 10);
    feed(*live.sink, toneBytes(0.2, 300'000));
    QTRY_VERIFY(live.display.frame()->pairs == 100'000);
    QVERIFY(marksAt(10.0));
    QVERIFY(waterfall.timeMarks().back().seconds > 2.0 * first.seconds);

    // A file's overview is no time before now.
    live.display.showOverview(live.tuning, std::vector<float>(1024, -80.0f),
                              std::vector<float>(64 * 4, -80.0f), 64, {-100.0f, 0.0f});
    QVERIFY(waterfall.timeMarks().empty());
}

// The trace and the filter's edges keep their contrast with the plot's base in a dark
// palette whose highlight and link colours are dark (made for text), in a light one, and
// in the dark plot.
void SpectrumViewTest::plotColoursStandOutOnDarkBases_data()
{
    QTest::addColumn<QPalette>("palette");
    QPalette dark;
    dark.setColor(QPalette::Base, QColor(0x2d, 0x2d, 0x2d));
    dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::Link, QColor(0x1a, 0x3c, 0xa0));
    dark.setColor(QPalette::Highlight, QColor(0x2a, 0x52, 0x9a));
    QTest::newRow("dark palette") << dark;
    QPalette light;
    light.setColor(QPalette::Base, Qt::white);
    light.setColor(QPalette::Link, QColor(0x00, 0x00, 0xff));
    light.setColor(QPalette::Highlight, QColor(0x30, 0x8c, 0xc6));
    QTest::newRow("light palette") << light;
    QTest::newRow("dark plot") << SpectrumPlot::darkPlotPalette(light);
}

void SpectrumViewTest::plotColoursStandOutOnDarkBases()
{
    QFETCH(QPalette, palette);
    const QColor base = palette.color(QPalette::Base);
    QCOMPARE_GE(contrast(SpectrumPlot::traceColour(palette), base), 3.0);
    QCOMPARE_GE(contrast(SpectrumPlot::filterEdgeColour(palette), base), 3.0);
    // A colour that already stands out is left as the palette has it.
    if (base.lightness() >= 128)
        QCOMPARE(SpectrumPlot::filterEdgeColour(palette), palette.color(QPalette::Link));
}

void SpectrumViewTest::darkPlotIsChosenInTheMenu()
{
    LiveTonePanel live;
    QVERIFY(live.open());
    SpectrumPlot &plot = *live.panel.plot();
    const QColor windowBase = plot.palette().color(QPalette::Base);
    const QRectF area = plotArea(plot.rect(), SpectrumPlot::bottomMargin);
    // A corner of the plot area, away from the trace and the grid.
    const QPoint corner = (area.topLeft() + QPointF(3, 3)).toPoint();
    live.panel.darkPlot()->trigger();
    for (QWidget *view :
         {static_cast<QWidget *>(&plot), static_cast<QWidget *>(live.panel.waterfall())})
        QCOMPARE_LT(view->palette().color(QPalette::Base).lightness(), 40);
    QTRY_COMPARE_LT(QColor(plot.grab().toImage().pixel(corner)).lightness(), 40);
    // The tone's peak is drawn bright on it.
    const double toneX = xOfFrequency(100.2e6, area, live.tuning);
    const QImage dark = plot.grab().toImage();
    int brightest = 0;
    for (int y = int(area.top()); y < int(area.bottom()); ++y)
        for (int dx = -2; dx <= 2; ++dx)
            brightest = std::max(brightest, QColor(dark.pixel(int(toneX) + dx, y)).lightness());
    QCOMPARE_GT(brightest, 150);
    live.panel.darkPlot()->trigger();
    QCOMPARE(plot.palette().color(QPalette::Base), windowBase);
    QTRY_COMPARE(QColor(plot.grab().toImage().pixel(corner)), windowBase);
}

void SpectrumViewTest::thresholdLineAndBandAreDragged()
{
    LiveTonePanel live;
    QVERIFY(live.open());
    SpectrumDisplay &display = live.display;
    SpectrumPanel &panel = live.panel;
    const SpectrumTuning tuning = live.tuning;
    const auto &sink = live.sink;
    display.changeView([](SpectrumViewSettings &view) {
        view.automaticRange = false;
        view.manualRange = {-100.0f, 0.0f};
    });
    feed(*sink, toneBytes(0.2, 40'000));
    QTRY_VERIFY(display.frame()->range.lowDB == -100.0f);

    SpectrumPlot &plot = *panel.plot();
    QSignalSpy levels(&plot, &SpectrumPlot::thresholdDragged);
    QSignalSpy bands(&plot, &SpectrumPlot::bandDragged);
    QCOMPARE(plot.thresholdY(), std::nullopt);
    plot.setThresholdMarker(SpectrumPlot::ThresholdMarker{-50.0, std::pair(100.1e6, 100.3e6)});
    const QRectF area = plotArea(plot.rect(), SpectrumPlot::bottomMargin);
    const double y = *plot.thresholdY();
    QCOMPARE_LE(std::abs(y - (area.top() + area.height() / 2)), 1.0);
    // The band is shaded in the threshold's colour, outside it nothing is.
    QImage picture = plot.grab().toImage();
    const double inBand = xOfFrequency(100.2e6, area, tuning);
    const double outside = xOfFrequency(99.8e6, area, tuning);
    QVERIFY(picture.pixelColor(int(inBand), int(y)).red() > 150);
    QVERIFY(picture.pixelColor(int(outside), int(y)) != picture.pixelColor(int(inBand), int(y)));

    QTest::mousePress(&plot, Qt::LeftButton, {}, QPointF(inBand, y).toPoint());
    QTest::mouseMove(&plot, QPointF(inBand, y - area.height() / 4).toPoint());
    QTest::mouseRelease(&plot, Qt::LeftButton, {},
                        QPointF(inBand, y - area.height() / 4).toPoint());
    QVERIFY(!levels.isEmpty());
    QCOMPARE_LE(std::abs(levels.last().at(0).toDouble() - -25.0), 1.0);
    QCOMPARE(display.viewSettings().span, DisplaySpan{}); // grabbing the line pans nothing

    const double from = xOfFrequency(99.6e6, area, tuning);
    const double to = xOfFrequency(99.9e6, area, tuning);
    QTest::mousePress(&plot, Qt::LeftButton, Qt::ShiftModifier, QPointF(to, y + 40).toPoint());
    QTest::mouseMove(&plot, QPointF(from, y + 40).toPoint());
    QTest::mouseRelease(&plot, Qt::LeftButton, Qt::ShiftModifier, QPointF(from, y + 40).toPoint());
    QCOMPARE(bands.size(), 1);
    QCOMPARE_LE(std::abs(bands.at(0).at(0).toDouble() - 99.6e6), 5e3);
    QCOMPARE_LE(std::abs(bands.at(0).at(1).toDouble() - 99.9e6), 5e3);
    QCOMPARE(display.viewSettings().span, DisplaySpan{});

    plot.setThresholdMarker(std::nullopt);
    QCOMPARE(plot.thresholdY(), std::nullopt);
}

// The range is set in the open Display menu: Automatic is unticked without closing it, and
// -90 typed (before any box was clicked) and Enter set the bottom once, leave the top and
// the averaging alone, and keep the menu open.
void SpectrumViewTest::rangeIsTypedInTheOpenMenu()
{
    SpectrumDisplay display;
    SpectrumPanel panel(display);
    panel.resize(600, 400);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QMenu *menu = panel.displayMenuButton()->menu();
    menu->popup(panel.mapToGlobal(QPoint(0, 0)));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    const QRect automatic = menu->actionGeometry(panel.automaticRange());
    QTest::mouseMove(menu, automatic.center());
    QTest::mouseClick(menu, Qt::LeftButton, {}, automatic.center());
    QVERIFY(!panel.automaticRange()->isChecked());
    QVERIFY(menu->isVisible());

    QAction *averaging = panel.averaging()->checkedAction();
    QSignalSpy lows(panel.lowDB(), &QSpinBox::valueChanged);
    QTest::keyClicks(menu, u"-90"_s);
    QCOMPARE(lows.count(), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(panel.lowDB()->value(), -90);
    QCOMPARE(lows.count(), 1);
    QCOMPARE(panel.highDB()->value(), 0);
    QCOMPARE(display.viewSettings().manualRange, (DecibelRange{-90.0f, 0.0f}));
    QCOMPARE(panel.averaging()->checkedAction(), averaging);
    QVERIFY(menu->isVisible());
    menu->close();
}

// Every choice of the display menu, made in one run, is there in the next (the window's
// preferences, not the transfer settings).
void SpectrumViewTest::displayChoicesAreKeptAcrossRuns()
{
    UiFixture fixture;
    ScriptedFileChooser chooser;
    WindowPreferences preferences(nullptr);
    QByteArray kept;
    {
        ContentView view(fixture.store(), chooser, nullptr, &preferences);
        auto &panel = *view.findChild<SpectrumPanel *>();
        panel.averaging()->actions()[2]->trigger();
        panel.peakHold()->actions()[2]->trigger();
        choose(panel.fftSizes(), 8192);
        choose(panel.frameRates(), 50);
        choose(panel.colourMaps(), int(ColourMap::Grey));
        panel.darkPlot()->trigger();
        panel.showWaterfall()->click();
        panel.automaticRange()->setChecked(false);
        panel.lowDB()->setValue(-120);
        panel.highDB()->setValue(-30);
        panel.rangesLocked()->setChecked(false);
        panel.waterfallAutomaticRange()->setChecked(false);
        panel.waterfallLowDB()->setValue(-95);
        panel.waterfallHighDB()->setValue(-55);
        kept = preferences.state(u"spectrumDisplay"_s);
        QCOMPARE(kept, panel.displayChoices());
    }
    ContentView again(fixture.store(), chooser, nullptr, &preferences);
    auto &panel = *again.findChild<SpectrumPanel *>();
    QCOMPARE(panel.displayChoices(), kept);
    QCOMPARE(panel.averaging()->checkedAction(), panel.averaging()->actions()[2]);
    QVERIFY(panel.darkPlot()->isChecked() && !panel.showWaterfall()->isChecked());
    const SpectrumViewSettings view = again.findChild<SpectrumDisplay *>()->viewSettings();
    QCOMPARE(view.averaging, SpectrumAveraging::Heavy);
    QCOMPARE(view.peakHold, PeakHold::Infinite);
    QCOMPARE(view.fftSize, 8192);
    QCOMPARE(view.framesPerSecond, 50);
    QCOMPARE(view.colourMap, ColourMap::Grey);
    QVERIFY(!view.showWaterfall && !view.automaticRange && !view.rangesLocked &&
            !view.waterfallAutomaticRange);
    QCOMPARE(view.manualRange, (DecibelRange{-120.0f, -30.0f}));
    QCOMPARE(view.waterfallManualRange, (DecibelRange{-95.0f, -55.0f}));
}

// Preferences of a Tidewell that kept no display choices, or damaged ones, or values this
// one does not know: what makes sense is taken, the rest stays as it was.
void SpectrumViewTest::olderOrDamagedChoicesLoad_data()
{
    QTest::addColumn<QByteArray>("kept");
    QTest::addColumn<int>("fftSize");
    QTest::addColumn<int>("framesPerSecond");
    QTest::addColumn<ColourMap>("colourMap");
    QTest::addColumn<DecibelRange>("manualRange");
    QTest::newRow("none kept") << QByteArray() << defaultFftSize << defaultFramesPerSecond
                               << ColourMap::Viridis << DecibelRange{-100.0f, 0.0f};
    QTest::newRow("not JSON") << QByteArray("fftSize=4096") << defaultFftSize
                              << defaultFramesPerSecond << ColourMap::Viridis
                              << DecibelRange{-100.0f, 0.0f};
    QTest::newRow("a list") << QByteArray("[4096, 50]") << defaultFftSize << defaultFramesPerSecond
                            << ColourMap::Viridis << DecibelRange{-100.0f, 0.0f};
    QTest::newRow("unknown values")
        << QByteArray(R"({"fftSize": 3000, "framesPerSecond": 50, "colourMap": "purple",)"
                      R"( "averaging": "always", "lowDB": "low", "highDB": -20, "later": 1})")
        << defaultFftSize << 50 << ColourMap::Viridis << DecibelRange{-100.0f, -20.0f};
    QTest::newRow("levels beyond the boxes")
        << QByteArray(R"({"fftSize": 256, "colourMap": "turbo", "lowDB": -900, "highDB": 900})")
        << 256 << defaultFramesPerSecond << ColourMap::Turbo << DecibelRange{-200.0f, 20.0f};
}

void SpectrumViewTest::olderOrDamagedChoicesLoad()
{
    QFETCH(QByteArray, kept);
    QFETCH(int, fftSize);
    QFETCH(int, framesPerSecond);
    QFETCH(ColourMap, colourMap);
    QFETCH(DecibelRange, manualRange);
    UiFixture fixture;
    ScriptedFileChooser chooser;
    WindowPreferences preferences(nullptr);
    preferences.setState(u"spectrumDisplay"_s, kept);
    ContentView view(fixture.store(), chooser, nullptr, &preferences);
    const SpectrumViewSettings settings = view.findChild<SpectrumDisplay *>()->viewSettings();
    QCOMPARE(settings.fftSize, fftSize);
    QCOMPARE(settings.framesPerSecond, framesPerSecond);
    QCOMPARE(settings.colourMap, colourMap);
    QCOMPARE(settings.manualRange, manualRange);
    QCOMPARE(settings.averaging, SpectrumAveraging::Light);
    QVERIFY(settings.rangesLocked);
}

void SpectrumViewTest::monitoringFeedsTheSpectrum()
{
    UiFixture fixture;
    ScriptedFileChooser chooser;
    ContentView view(fixture.store(), chooser);
    view.resize(1000, 760);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The display's choices from its menu: the FFT size before monitoring starts, another
    // one and a frame rate while it runs, taken without restarting the radio.
    auto *panel = view.findChild<SpectrumPanel *>();
    const auto choose = [](QActionGroup *group, int number) {
        for (QAction *action : group->actions())
            if (action->data().toInt() == number)
                action->trigger();
    };
    choose(panel->fftSizes(), 8192);
    QSignalSpy launched(&view.controller().monitor(), &SignalMonitor::generationChanged);
    view.controller().startMonitoring();
    const auto &frame = [&]() -> const std::shared_ptr<const SpectrumFrame> & {
        return view.findChild<SpectrumDisplay *>()->frame();
    };
    QTRY_VERIFY_WITH_TIMEOUT(frame() != nullptr, 20000);
    const TransferSettings settings = fixture.store().settings();
    QCOMPARE(frame()->tuning.centreHz, settings.frequencyMHz * 1e6);
    QCOMPARE(frame()->tuning.sampleRateHz, settings.sampleRateMHz * 1e6);
    QCOMPARE(frame()->tuning.bins, 8192);
    // The simulated tone sits 0.123 of the rate above the centre.
    const auto &trace = frame()->trace;
    const auto peak = std::max_element(trace.begin(), trace.end()) - trace.begin();
    QCOMPARE_LE(std::abs((double(peak) + 0.5) / double(trace.size()) - 0.623), 0.01);

    choose(panel->fftSizes(), 512);
    choose(panel->frameRates(), 10);
    const auto rateHz = settings.sampleRateMHz * 1e6;
    QTRY_VERIFY_WITH_TIMEOUT(
        frame()->tuning.bins == 512 && frame()->pairs == qint64(std::llround(rateHz / 10)), 20000);
    QCOMPARE(frame()->resolutionBandwidthHz, rateHz / 512 * 1.5);
    QTRY_VERIFY(
        panel->readOutText().contains(QLocale().toString(rateHz / 512 * 1.5 / 1e3, 'f', 2)));
    QCOMPARE(view.findChild<SpectrumDisplay *>()->secondsPerRow(), 0.1);
    QCOMPARE(launched.size(), 1); // one launch: the radio was not restarted
    QSignalSpy stopped(&view.controller().monitor(), &SignalMonitor::stopped);
    view.controller().monitor().stop();
    QTRY_COMPARE_WITH_TIMEOUT(stopped.size(), 1, 20000);
}

// While the radio records, the level and the spectrum come from the capture file.
void SpectrumViewTest::recordingIsWatchedFromItsFile()
{
    UiFixture fixture;
    ScriptedFileChooser chooser;
    ContentView view(fixture.store(), chooser);
    view.resize(1000, 760);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    fixture.store().update([&](TransferSettings &s) {
        s.filePath = fixture.path(u"rec.c8"_s);
        s.sampleRateMHz = 2.0;
        s.limitSamples = true;
        s.sampleCount = 60'000'000; // half a minute; stopped long before
    });
    // The settings must be in the store before this, as the run is started without any arguments.
    view.controller().startRun();
    CaptureMonitor &capture = *view.captureMonitor();
    // The waits follow the order of events: the file is being followed, then a level is there, and
    // further down the first frame.
    QTRY_VERIFY_WITH_TIMEOUT(capture.isFollowing(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(capture.level().has_value(), 20000);
    auto *panel = view.findChild<SignalLevelPanel *>();
    QVERIFY(panel->readOuts()->isVisibleTo(panel));
    QVERIFY(!panel->advice()->text().startsWith(u"Click Monitor"_s));
    auto *display = view.findChild<SpectrumDisplay *>();
    QTRY_VERIFY_WITH_TIMEOUT(display->frame() != nullptr, 20000);
    const auto &trace = display->frame()->trace;
    const auto peak = std::max_element(trace.begin(), trace.end()) - trace.begin();
    // The same simulated tone as when monitoring, 0.123 + 0.5 of the width, this time read from
    // the file.
    QCOMPARE_LE(std::abs((double(peak) + 0.5) / double(trace.size()) - 0.623), 0.01);

    view.controller().stopRun();
    QTRY_VERIFY_WITH_TIMEOUT(!capture.isFollowing(), 20000);
    // The level has to be gone as soon as the monitor stops following, so it is checked without a
    // wait; the advice text may follow later.
    QVERIFY(!capture.level());
    QTRY_VERIFY_WITH_TIMEOUT(panel->advice()->text().startsWith(u"Click Monitor"_s), 20000);
}

void SpectrumViewTest::transmitFileGetsAnOverview()
{
    UiFixture fixture;
    ScriptedFileChooser chooser;
    const QString file = fixture.writeFile(u"send.c8"_s, toneBytes(-0.25, 300'000));
    ContentView view(fixture.store(), chooser);
    view.resize(1000, 760);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy finished(view.spectrumSources(), &SpectrumSources::overviewFinished);
    fixture.store().update([&](TransferSettings &s) {
        s.mode = TransferMode::Transmit;
        s.filePath = file;
        s.sampleRateMHz = 2.0;
    });
    QVERIFY(view.spectrumGroup()->isVisible());
    QVERIFY(finished.wait(20000));
    auto *display = view.findChild<SpectrumDisplay *>();
    QVERIFY(display->isOverview());
    QCOMPARE(display->waterfall().height(), SpectrumSources::overviewRows);
    const auto &trace = display->frame()->trace;
    const auto peak = std::max_element(trace.begin(), trace.end()) - trace.begin();
    QCOMPARE_LE(std::abs((double(peak) + 0.5) / double(trace.size()) - 0.25), 0.01);

    // A cancelled reading shows nothing, even when it ends after a later one.
    const QString large = fixture.writeFile(u"large.c8"_s, toneBytes(-0.25, 4'000'000));
    const QString other = fixture.writeFile(u"other.c8"_s, toneBytes(0.25, 100'000));
    finished.clear();
    fixture.store().update([&](TransferSettings &s) { s.filePath = large; });
    QVERIFY(view.spectrumSources()->isReadingOverview());
    QVERIFY(!display->isOverview());
    Q_EMIT view.spectrumPanel()->overviewCancelRequested();
    QVERIFY(!view.spectrumSources()->isReadingOverview());
    fixture.store().update([&](TransferSettings &s) { s.filePath = other; });
    QVERIFY(finished.wait(20000));
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCOMPARE(finished.size(), 1);
    const auto &otherTrace = display->frame()->trace;
    const auto otherPeak =
        std::max_element(otherTrace.begin(), otherTrace.end()) - otherTrace.begin();
    QCOMPARE_LE(std::abs((double(otherPeak) + 0.5) / double(otherTrace.size()) - 0.75), 0.01);

    // Back to receive: the overview goes.
    fixture.store().update([&](TransferSettings &s) { s.mode = TransferMode::Receive; });
    QVERIFY(!display->isOverview());
}

// A new frame paints only over the last frame's traces: what the window then shows is the
// plot as painted whole, with nothing of the last traces left (a tone that moved, the
// noise), and the scales of a frame of another range (the first after the range is set).
void SpectrumViewTest::frameOverTheLastEqualsAWholePicture()
{
    LiveTonePanel live;
    QVERIFY(live.open());
    SpectrumDisplay &display = live.display;
    SpectrumPlot &plot = *live.panel.plot();
    display.changeView([](SpectrumViewSettings &view) {
        view.automaticRange = false;
        view.manualRange = {-100.0f, 0.0f};
    });
    int paints = 0;
    struct PaintCounter : QObject
    {
        int &count;
        PaintCounter(int &count) : count(count) {}
        bool eventFilter(QObject *, QEvent *event) override
        {
            count += event->type() == QEvent::Paint;
            return false;
        }
    } counter(paints);
    plot.installEventFilter(&counter);
    // The frame the plot was last told of, and the paints until then.
    const SpectrumFrame *told = nullptr;
    int paintsWhenTold = 0;
    connect(&display, &SpectrumDisplay::updated, &plot, [&] {
        told = display.frame().get();
        paintsWhenTold = paints;
    });
    const auto shown = [&] {
        const QRect inWindow(plot.mapTo(plot.window(), QPoint(0, 0)), plot.size());
        return plot.screen()
            ->grabWindow(plot.window()->winId())
            .toImage()
            .copy(inWindow)
            .convertToFormat(QImage::Format_RGB32);
    };
    for (double cycles : {0.2, -0.3, 0.05, 0.4, -0.1}) {
        const auto before = display.frame();
        feed(*live.sink, toneBytes(cycles, 40'000));
        QTRY_VERIFY(display.frame() != before && told == display.frame().get() &&
                    paints > paintsWhenTold);
        QCOMPARE(display.frame()->range.lowDB, -100.0f);
        const QImage overTheLast = shown();
        const int painted = paints;
        plot.update();
        QTRY_VERIFY(paints > painted);
        QVERIFY(told == display.frame().get());
        QCOMPARE(overTheLast, shown());
    }
}

QTEST_MAIN(SpectrumViewTest)
#include "tst_spectrum.moc"
