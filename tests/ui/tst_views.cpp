// SPDX-License-Identifier: GPL-3.0-or-later
// The small views: the level meter and panel, gain sliders, number fields, the filter
// picker, the settings window and the file choosers, each on real models.
#include "TestSupport.h"
#include "UiFixture.h"

#include "files/DerivedNames.h"
#include "monitor/SignalMonitor.h"
#include "settings/CommandLine.h"
#include "settings/PreferencesWriter.h"
#include "ui/form/BasebandFilterPicker.h"
#include "ui/form/FileChoices.h"
#include "ui/form/GainSlider.h"
#include "ui/form/NumberField.h"
#include "ui/form/NumberText.h"
#include "ui/log/CommandWrapping.h"
#include "ui/log/SelectableText.h"
#include "ui/shell/ReplaceQuestion.h"
#include "ui/shell/SettingsView.h"
#include "ui/signal/LevelAdvice.h"
#include "ui/signal/MeterGeometry.h"
#include "ui/signal/SignalLevelPanel.h"
#include "ui/signal/SignalMeter.h"
#include "ui/style/IconLabel.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// These put std::optional values into test columns: advice_data() fills them and advice() fetches
// them through the Qt meta-type system. The declarations stand at global scope, outside the
// unnamed namespace, and before the first use.
Q_DECLARE_METATYPE(std::optional<LevelStatus>)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Sets the default locale for one test and puts the previous one back.
class LocaleScope
{
public:
    // A default-constructed QLocale is a copy of the current default locale. The initializer list
    // runs before the body, so the old default is saved before it is replaced.
    explicit LocaleScope(const QLocale &locale) : m_previous(QLocale())
    {
        QLocale::setDefault(locale);
    }
    // A failing QCOMPARE or QVERIFY returns from the test at once. Restoring in the destructor
    // covers that path too, so a later test does not run under the wrong locale.
    ~LocaleScope() { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};

// Paints the meter without showing it, at the given width and the height it asks for. The image
// has one pixel per point, so a pixel's x is also the meter's own x: in a 400 wide image, 80 % of
// the bar ends at x = 320.
QImage render(SignalMeter &meter, int width)
{
    meter.resize(width, meter.sizeHint().height());
    QImage image(meter.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    meter.render(&image);
    return image;
}

// Each colour channel may differ by at most 11 of 255, which leaves room for small painting
// differences while the bands stay distinct. Alpha is not compared.
bool near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) < 12 && std::abs(a.green() - b.green()) < 12 &&
           std::abs(a.blue() - b.blue()) < 12;
}

} // namespace

// Qt Test runs the slots in the order of their declaration, one with a matching _data slot once
// for each row. Stores and choosers are made anew inside a test, but the default locale and the
// simulator's environment variables belong to the whole process, so a test that changes them has
// to put them back.
class ViewsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void longNamesInANoteLoseTheirMiddle();
    void startWouldReplace_data();
    void startWouldReplace();
    void meterGeometry_data();
    void meterGeometry();
    void meterDrawsBandsAndMarker_data();
    void meterDrawsBandsAndMarker();
    void meterAccessibility();
    void advice_data();
    void advice();
    void panelFollowsRealMonitor();
    void panelShowsMonitorError();
    void gainSliderStoresRoundedGain();
    void numberText_data();
    void numberText();
    void decimalFieldKeepsTypingAndRoundsAfterwards();
    void filterPicker();
    void settingsWarningFollowsPath();
    void serialNumberPlaceholderAndCommand();
    void sigmfSwitchIsItsOwnPreference();
    void boardPickerOffersConnectedBoards_data();
    void boardPickerOffersConnectedBoards();
    void transferFileChooser();
    void transferFileChooserCancelTouchesNothing();
    void toolChooser();
    void commandBreaksBetweenWordsOnly_data();
    void commandBreaksBetweenWordsOnly();
};

// Start asks before a recording replaces what stands at its name, a dangling link too (the
// tool would write through it); never for a transmit, a missing file or no file at all.
// A name wider than the note's line loses its middle to an ellipsis rather than being cut
// off at the edge; the words around it still wrap at spaces, the whole text is the
// tooltip, and the note is laid out as tall as what it shows.
void ViewsTest::longNamesInANoteLoseTheirMiddle()
{
    // The name holds no space, so wrapping alone can't fit it into a window 220 wide; only
    // shortening can.
    const QString name = u"2027-01-02T101500Z_433.920MHz_2Msps_from_the_roof_antenna.c8"_s;
    const QString text = u"Frequency and sample rate loaded from "_s + name;
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *note = new IconLabel(&window);
    column->addWidget(note);
    column->addStretch(1);
    note->setContent(Symbol::DocText, text, Tone::Secondary);
    window.resize(220, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(note->text(), text);
    const QLabel *shown = note->textLabel();
    // What is shown depends on the width the layout gives the label, so the test polls until the
    // shortened text appears. The note's own text() stays the full one throughout.
    QTRY_VERIFY(shown->text().contains(u'…'));
    // With the ellipsis in the middle, both the start of the name (its year) and the extension
    // stay readable.
    QVERIFY(shown->text().startsWith(u"Frequency and sample rate loaded from 2027"_s));
    QVERIFY(shown->text().endsWith(u".c8"_s));
    QCOMPARE(shown->toolTip(), text);
    // Wrapping happens at spaces, so nothing is cut at the edge when each piece between spaces
    // fits the label's width. The shortened name is one such piece.
    for (const QString &word : shown->text().split(u' '))
        QVERIFY2(shown->fontMetrics().horizontalAdvance(word) <= shown->width(), qPrintable(word));
    // The height depends on the width, as wrapped text needs more lines when it is narrow. The
    // layout may settle after the text does, hence the polling.
    QTRY_VERIFY(note->height() >= note->heightForWidth(note->width()));
    // Wide enough again: all of it, no tooltip.
    window.resize(900, 200);
    // The full text has to be kept apart from the shown one: at 900 wide it comes back, though the
    // label last held the shortened form.
    QTRY_COMPARE(shown->text(), text);
    QVERIFY(shown->toolTip().isEmpty());
}

void ViewsTest::startWouldReplace_data()
{
    QTest::addColumn<bool>("receiving");
    QTest::addColumn<QString>("name"); // in the fixture's folder; empty: no file chosen
    QTest::addColumn<bool>("asks");
    QTest::newRow("an existing capture") << true << u"rec.c8"_s << true;
    QTest::newRow("a missing file") << true << u"new.c8"_s << false;
    QTest::newRow("a dangling link") << true << u"dangling.c8"_s << true;
    QTest::newRow("a link to a capture") << true << u"link.c8"_s << true;
    QTest::newRow("transmit of an existing file") << false << u"rec.c8"_s << false;
    QTest::newRow("no file") << true << QString() << false;
    // A device takes the samples; there is no file there to replace.
    QTest::newRow("a device") << true << u"/dev/null"_s << false;
    // Together with the dangling link this fixes how links count: one that leads to a device does
    // not ask, while one that leads nowhere does, although no file exists at its end.
    QTest::newRow("a link to a device") << true << u"null-link"_s << false;
}

void ViewsTest::startWouldReplace()
{
    QFETCH(bool, receiving);
    QFETCH(QString, name);
    QFETCH(bool, asks);
    UiFixture fixture;
    fixture.writeFile(u"rec.c8"_s, "samples");
    // QFile::link() takes the target first and the link's name second. Nothing creates gone.c8, so
    // this link dangles, while link.c8 below leads to the file just written.
    QVERIFY(QFile::link(fixture.path(u"gone.c8"_s), fixture.path(u"dangling.c8"_s)));
    QVERIFY(QFile::link(fixture.path(u"rec.c8"_s), fixture.path(u"link.c8"_s)));
    QVERIFY(QFile::link(u"/dev/null"_s, fixture.path(u"null-link"_s)));
    // An empty name has to stay empty: joined to the fixture's folder it would test a folder's
    // path instead of no file. A name with a leading slash is used as it stands, the others lie in
    // the fixture's folder.
    const QString path = name.isEmpty()          ? QString()
                         : name.startsWith(u'/') ? name
                                                 : fixture.path(name);
    // The leading :: is needed. Inside the class the plain name finds the test slot, which hides
    // the free function under test.
    QCOMPARE(::startWouldReplace(receiving, path), asks);
}

void ViewsTest::meterGeometry_data()
{
    QTest::addColumn<double>("dBFS");
    QTest::addColumn<double>("fill");
    QTest::addColumn<double>("marker");
    // A bar 300 wide.
    QTest::newRow("-100 dBFS: empty, marker at the leading edge") << -100.0 << 0.0 << 0.0;
    // The scale runs linearly from -60 to 0 dBFS. At its lower end the fill is 0 and the marker,
    // which starts 2 before the end of the fill, would land at -2, so it is held at 0.
    QTest::newRow("-60 dBFS: empty, marker at the leading edge") << -60.0 << 0.0 << 0.0;
    // Half a decibel above the bottom is 0.5 / 60 * 300 = 2.5 of fill, and 2.5 - 2 leaves the
    // marker at 0.5, just inside the bar.
    QTest::newRow("-59.5 dBFS: marker cannot go below 0") << -59.5 << 2.5 << 0.5;
    // (60 - 12) / 60 * 300 = 240 of fill, and the marker starts at 240 - 2 = 238.
    QTest::newRow("-12 dBFS: 80 %") << -12.0 << 240.0 << 238.0;
    QTest::newRow("-3 dBFS: 95 %") << -3.0 << 285.0 << 283.0;
    QTest::newRow("0 dBFS: full, marker at W-2") << 0.0 << 300.0 << 298.0;
    // Levels above full scale are held at the full width; unclamped, +6 dBFS would give 330.
    QTest::newRow("+6 dBFS: still full, marker inside") << 6.0 << 300.0 << 298.0;
}

void ViewsTest::meterGeometry()
{
    QFETCH(double, dBFS);
    QFETCH(double, fill);
    QFETCH(double, marker);
    // QCOMPARE allows doubles a tiny relative difference, which is none at all around zero. The
    // rows at the empty end therefore need a fill and a marker of exactly 0.
    QCOMPARE(meterFillWidth(300, dBFS), fill);
    QCOMPARE(meterMarkerOffset(300, dBFS), marker);
}

void ViewsTest::meterDrawsBandsAndMarker_data()
{
    QTest::addColumn<double>("rms");
    QTest::addColumn<double>("lastFilled"); // fraction of the width still filled
    QTest::addColumn<QColor>("lastColor");
    QTest::addColumn<double>("firstEmpty"); // fraction of the width already empty
    // The two samples lie just either side of the end of the fill. -12 dBFS ends at 48 / 60 = 80
    // %, so 78 % is still filled and 82 % is empty.
    QTest::newRow("-12 dBFS: all green up to 80 %") << -12.0 << 0.78 << meterGreen() << 0.82;
    QTest::newRow("-3 dBFS: yellow from 80 % to 95 %") << -3.0 << 0.93 << meterYellow() << 0.97;
    // -1 dBFS fills 59 / 60, about 98.3 % of the width, so 97 % lies in the red band and 99.5 % is
    // past the end.
    QTest::newRow("-1 dBFS: red beyond 95 %") << -1.0 << 0.97 << meterRed() << 0.995;
}

void ViewsTest::meterDrawsBandsAndMarker()
{
    QFETCH(double, rms);
    QFETCH(double, lastFilled);
    QFETCH(QColor, lastColor);
    QFETCH(double, firstEmpty);
    SignalMeter meter;
    // Without a peak hold no marker is drawn, so it can't cover one of the sampled pixels.
    meter.setLevels(rms, std::nullopt);
    const QImage image = render(meter, 400);
    // The row of pixels that is sampled. It has to cross the bar, or the colours read below say
    // nothing about it; a change of the meter's height or margins can move the bar away from it.
    const int y = 8;
    // The lowest level in the table fills 80 %, so 40 % of the width is green in each row.
    QVERIFY(near(image.pixelColor(int(400 * 0.4), y), meterGreen()));
    QVERIFY(near(image.pixelColor(int(400 * lastFilled), y), lastColor));
    // The empty part's colour is not fixed here. It only has to differ from the three bands, which
    // shows that the fill has stopped.
    const QColor empty = image.pixelColor(int(400 * firstEmpty), y);
    for (const QColor &band : {meterGreen(), meterYellow(), meterRed()})
        QVERIFY2(!near(empty, band), qPrintable(empty.name()));

    // No level: no fill anywhere; a hold of 0 dBFS puts the marker in the last two points.
    meter.setLevels(std::nullopt, 0.0);
    const QImage marked = render(meter, 400);
    QVERIFY(!near(marked.pixelColor(200, y), meterGreen()));
    const QColor markerColor = meter.palette().color(QPalette::WindowText);
    // A hold of 0 dBFS puts the marker at 400 - 2 = 398, so pixels 398 and 399 carry it and 395
    // does not.
    QVERIFY(near(marked.pixelColor(398, y), markerColor));
    QVERIFY(!near(marked.pixelColor(395, y), markerColor));
    // -80 dBFS is below the scale. The marker is held at 0 instead of leaving the bar, so pixel 1
    // still shows it.
    meter.setLevels(std::nullopt, -80.0);
    QVERIFY(near(render(meter, 400).pixelColor(1, y), markerColor));
}

void ViewsTest::meterAccessibility()
{
    // Spoken levels are whole decibels, and a half rounds away from zero: -23.5 becomes -24, while
    // -23.4 becomes -23.
    QCOMPARE(meterAccessibleValue(-23.5), u"-24 dBFS"_s);
    QCOMPARE(meterAccessibleValue(-23.4), u"-23 dBFS"_s);
    QCOMPARE(meterAccessibleValue(std::nullopt), u"No signal"_s);
    SignalMeter meter;
    QCOMPARE(meter.accessibleName(), u"Signal level"_s);
    QCOMPARE(meter.accessibleDescription(), u"No signal"_s);
    // The description follows the first argument, the RMS level, with -7.5 read as -8. The hold of
    // -3 is not in it.
    meter.setLevels(-7.5, -3.0);
    QCOMPARE(meter.accessibleDescription(), u"-8 dBFS"_s);
}

void ViewsTest::advice_data()
{
    QTest::addColumn<std::optional<LevelStatus>>("status");
    QTest::addColumn<std::optional<QString>>("error");
    QTest::addColumn<bool>("monitoring");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hasSymbol");
    // The tone travels as an int, so the column needs no meta-type of its own for Tone; advice()
    // casts the result the same way before comparing.
    QTest::addColumn<int>("tone");
    // Both are declared as optionals because a streamed value must have exactly the type of its
    // column; a bare string would not match the error column.
    const std::optional<QString> noError;
    const std::optional<QString> error = u"No radio found."_s;
    QTest::newRow("clipping")
        << std::optional(LevelStatus::Clipping) << noError << true
        << u"Clipping. Reduce VGA or LNA gain, or turn off the RF amplifier."_s << true
        << int(Tone::Red);
    // A measured level wins over an error: the radio is delivering samples, so the message left
    // from before no longer applies.
    QTest::newRow("good, even with an old error")
        << std::optional(LevelStatus::Good) << error << true << u"Good level for recording."_s
        << true << int(Tone::Green);
    QTest::newRow("weak") << std::optional(LevelStatus::Weak) << noError << true
                          << u"Signal is weak. Increase LNA gain first, then VGA gain."_s << true
                          << int(Tone::Yellow);
    // Without a level the error comes next, ahead of both the waiting text and the idle hint; this
    // row and the following one differ only in whether the monitor runs.
    QTest::newRow("error replaces the waiting text")
        << std::optional<LevelStatus>() << error << true << u"No radio found."_s << true
        << int(Tone::Orange);
    QTest::newRow("error replaces the idle hint")
        << std::optional<LevelStatus>() << error << false << u"No radio found."_s << true
        << int(Tone::Orange);
    QTest::newRow("waiting") << std::optional<LevelStatus>() << noError << true
                             << u"Waiting for samples\u2026"_s << false << int(Tone::Secondary);
    QTest::newRow("idle") << std::optional<LevelStatus>() << noError << false
                          << u"Click Monitor to measure the signal with the current LNA, VGA and "
                             u"RF amplifier settings. Gain changes take effect while monitoring."_s
                          << false << int(Tone::Secondary);
}

void ViewsTest::advice()
{
    QFETCH(std::optional<LevelStatus>, status);
    QFETCH(std::optional<QString>, error);
    QFETCH(bool, monitoring);
    QFETCH(QString, text);
    QFETCH(bool, hasSymbol);
    QFETCH(int, tone);
    // The order of precedence the rows pin down is level status, then error, then waiting while
    // monitoring, then the idle hint. The last two carry no symbol.
    const LevelAdvice advice = levelAdvice(status, error, monitoring);
    QCOMPARE(advice.text, text);
    QCOMPARE(advice.symbol.has_value(), hasSymbol);
    QCOMPARE(int(advice.tone), tone);
}

void ViewsTest::panelFollowsRealMonitor()
{
    UiFixture fixture;
    // A tool that stays up and sends nothing: every level shown is one this test gives.
    const QString silent = fixture.writeScript(u"silent"_s, u"exec sleep 60"_s);
    // Declared before the panel so that it is destroyed after it, as the panel is built on this
    // monitor.
    SignalMonitor monitor;
    SignalLevelPanel panel(monitor);
    // The panel is never shown, so isVisible() would be false for its children in any case.
    // isHidden() tells whether the read-outs themselves were hidden.
    QVERIFY(panel.readOuts()->isHidden());
    QVERIFY(panel.advice()->text().startsWith(u"Click Monitor"_s));
    QCOMPARE(panel.meter()->accessibleDescription(), u"No signal"_s);

    monitor.start(silent, {});
    QVERIFY(monitor.isMonitoring());
    QCOMPARE(panel.advice()->text(), u"Waiting for samples\u2026"_s);

    // The measurement is handed in with the monitor's current generation, so it counts for the run
    // just started. -20.04 is shown with one decimal as -20.0, and the clipped fraction 0.0005 as
    // 0.05 %.
    monitor.applyMeasurement(monitor.generation(), SignalLevel{-20.04, -10.0, 0.0005});
    QVERIFY(!panel.readOuts()->isHidden());
    QCOMPARE(panel.rmsText(), u"-20.0 dBFS"_s);
    QCOMPARE(panel.peakText(), u"-10.0 dBFS"_s);
    QCOMPARE(panel.clippingText(), u"0.05%"_s);
    QCOMPARE(panel.advice()->text(), u"Good level for recording."_s);
    QVERIFY(panel.advice()->hasIcon());
    QCOMPARE(panel.meter()->peakDBFS(), monitor.peakHoldDBFS());

    // The text gives the level as measured even below the scale, while the bar, which starts at
    // -60 dBFS, is empty.
    monitor.applyMeasurement(monitor.generation(), SignalLevel{-100.0, -100.0, 0.0});
    QCOMPARE(panel.rmsText(), u"-100.0 dBFS"_s);
    QCOMPARE(meterFillWidth(panel.meter()->width(), *panel.meter()->rmsDBFS()), 0.0);

    // The spy has to exist before stop() is called, or a signal sent at once would be missed. The
    // wait is long because a real process has to end first.
    QSignalSpy stopped(&monitor, &SignalMonitor::stopped);
    monitor.stop();
    QTRY_COMPARE_WITH_TIMEOUT(stopped.size(), 1, 20000);
    QVERIFY(panel.readOuts()->isHidden());
    // Once stopped, the meter holds no level at all rather than the last one, and the idle hint is
    // back.
    QVERIFY(!panel.meter()->rmsDBFS() && !panel.meter()->peakDBFS());
    QVERIFY(panel.advice()->text().startsWith(u"Click Monitor"_s));
}

void ViewsTest::panelShowsMonitorError()
{
    SignalMonitor monitor;
    SignalLevelPanel panel(monitor);
    // The simulator reads this from the environment it is started with. It is set before start()
    // and removed straight after, so that later tests start the simulator without it.
    qputenv("TIDEWELL_SIM_NO_DEVICE", "1");
    monitor.start(QString::fromUtf8(TIDEWELL_RADIO_SIM), {u"-r"_s, u"-"_s});
    qunsetenv("TIDEWELL_SIM_NO_DEVICE");
    // The failure is known only once the process has reported it, which takes turns of the event
    // loop. The panel is compared with the monitor's own message, so its wording isn't fixed here.
    QTRY_VERIFY_WITH_TIMEOUT(monitor.errorMessage().has_value(), 20000);
    QCOMPARE(panel.advice()->text(), *monitor.errorMessage());
    QCOMPARE(panel.advice()->tone(), Tone::Orange);
    QVERIFY(panel.advice()->hasIcon());
    QVERIFY(panel.readOuts()->isHidden());
}

void ViewsTest::gainSliderStoresRoundedGain()
{
    // Halves round away from zero on both sides. 14.5 gives 15, not the even 14, and -0.5 gives
    // -1, not 0.
    QCOMPARE(gainForSliderValue(15.6), 16);
    QCOMPARE(gainForSliderValue(14.5), 15);
    QCOMPARE(gainForSliderValue(-0.5), -1);

    GainSlider vga(u"VGA (Baseband)"_s, 0, 62, 2);
    QSignalSpy edited(&vga, &GainSlider::valueEdited);
    // One move sends one edit, already rounded: 15.6 becomes 16, which is also one of the 2 dB
    // steps.
    vga.moveTo(15.6);
    QCOMPARE(edited.size(), 1);
    QCOMPARE(edited.first().first().toLongLong(), 16);
    QCOMPARE(vga.readOut(), u"16 dB"_s);

    // Dragging lands on the steps only: the LNA moves in 8 dB.
    GainSlider lna(u"LNA (IF)"_s, 0, 40, 8);
    QSignalSpy lnaEdited(&lna, &GainSlider::valueEdited);
    // The inner slider counts steps, not decibels: 40 / 8 = 5 is its maximum, and position 3
    // stands for 3 * 8 = 24 dB.
    QCOMPARE(lna.slider()->maximum(), 5);
    lna.slider()->setValue(3);
    QCOMPARE(lnaEdited.last().first().toLongLong(), 24);
    QCOMPARE(lna.readOut(), u"24 dB"_s);
    // A stored value between steps is shown as it is and writes nothing back.
    lna.setValue(17);
    QCOMPARE(lna.readOut(), u"17 dB"_s);
    QCOMPARE(lnaEdited.size(), 1);
}

void ViewsTest::numberText_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    QTest::newRow("whole number, no zeros forced") << english << 100.0 << u"100"_s;
    // At most six decimals are shown and trailing zeros are dropped: 100.1234567 becomes
    // 100.123457, while 100 stays 100.
    QTest::newRow("seven decimals shown rounded to six")
        << english << 100.1234567 << u"100.123457"_s;
    QTest::newRow("grouping") << english << 2400.5 << u"2,400.5"_s;
    QTest::newRow("comma locale") << german << 433.92 << u"433,92"_s;
    QTest::newRow("comma locale grouping") << german << 5800.25 << u"5.800,25"_s;
}

void ViewsTest::numberText()
{
    QFETCH(QLocale, locale);
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(formatDecimal(value, locale), text);
    // Reading the text back can't restore more than it shows, so the result is compared with the
    // rounded value: 100.1234567 returns as 100.123457.
    QCOMPARE(parseDecimal(text, locale), roundedToSixDecimals(value));
    QCOMPARE(formatInteger(10000000, QLocale(QLocale::English, QLocale::UnitedStates)),
             u"10,000,000"_s);
    QCOMPARE(parseInteger(u"10,000,000"_s, QLocale(QLocale::English, QLocale::UnitedStates)),
             10000000);
    // Text is refused as a whole when a part of it is no number, so 12a is not read as 12. An
    // empty text gives no value rather than 0.
    QVERIFY(!parseDecimal(u"12a"_s, locale));
    QVERIFY(!parseDecimal(QString(), locale));
}

void ViewsTest::decimalFieldKeepsTypingAndRoundsAfterwards()
{
    // The field is given no locale and so follows the default one. The scope has to come before
    // it, or the expected separators would depend on the machine's settings.
    const LocaleScope english(QLocale(QLocale::English, QLocale::UnitedStates));
    DecimalField field;
    field.show();
    field.setFocus();
    double stored = 100.0;
    // The handler sets the value again while the field is still sending its signal, so the field
    // has to bear a setValue() from within its own edit.
    connect(&field, &DecimalField::valueEdited, &field, [&](double value) {
        stored = value;
        field.setValue(value); // as the store's change notification does
    });
    field.setValue(stored);
    QCOMPARE(field.text(), u"100"_s);

    // Selecting everything first makes the typed digits replace the shown 100 instead of being
    // added to it.
    field.selectAll();
    QTest::keyClicks(&field, u"100.1234567"_s);
    // Nothing is written while typing; the text under the cursor is left as typed.
    QCOMPARE(stored, 100.0);
    QCOMPARE(field.text(), u"100.1234567"_s);
    // Return ends the edit. Only now is the number rounded, to 100.123457, handed on once and
    // shown in its final form.
    QTest::keyClick(&field, Qt::Key_Return);
    QCOMPARE(stored, 100.123457);
    QCOMPARE(field.text(), u"100.123457"_s);

    // Unparsable text writes nothing and stays in view, marked, when editing ends.
    field.selectAll();
    // On the way the text is 4 for a moment, which would parse. As nothing is handed on while
    // typing, the stored value isn't touched by it.
    QTest::keyClicks(&field, u"4x"_s);
    QCOMPARE(stored, 100.123457);
    QTest::keyClick(&field, Qt::Key_Return);
    QCOMPARE(field.text(), u"4x"_s);
    QVERIFY(!field.entryError().isEmpty());

    // A change from elsewhere is shown at once.
    field.setValue(2400.5);
    QCOMPARE(field.text(), u"2,400.5"_s);
}

void ViewsTest::filterPicker()
{
    const LocaleScope english(QLocale(QLocale::English, QLocale::UnitedStates));
    BasebandFilterPicker picker;
    // Sixteen bandwidths and, at index 0, the entry for no chosen bandwidth, which filter()
    // reports as an empty optional.
    QCOMPARE(picker.count(), 17);
    QCOMPARE(picker.itemText(0), u"Automatic"_s);
    QCOMPARE(picker.itemText(1), u"1.75 MHz"_s);
    QCOMPARE(picker.itemText(4), u"5 MHz"_s);
    QCOMPARE(picker.itemText(16), u"28 MHz"_s);
    picker.setFilter(5.5);
    QCOMPARE(picker.currentText(), u"5.5 MHz"_s);
    picker.setFilter(std::nullopt);
    QCOMPARE(picker.currentIndex(), 0);
    QVERIFY(!picker.filter());
    // A stored bandwidth the radio does not list is still shown, not silently replaced.
    picker.setFilter(13.0);
    QCOMPARE(picker.currentText(), u"13 MHz"_s);
    QCOMPARE(picker.filter(), 13.0);
    // Choosing a listed bandwidth drops the added entry: the count is back at 17, so odd values
    // don't pile up in the list.
    picker.setFilter(20.0);
    QCOMPARE(picker.count(), 17);
}

void ViewsTest::settingsWarningFollowsPath()
{
    UiFixture fixture;
    // Set before the view is made, so the warning is checked in the view's first state and not
    // only after a change.
    fixture.store().update(
        [](TransferSettings &s) { s.executablePath = u"/nonexistent/hackrf_transfer"_s; });
    ScriptedFileChooser chooser;
    SettingsView view(fixture.store(), chooser);
    QCOMPARE(view.width(), SettingsView::viewWidth);
    QVERIFY(view.isWarningShown());
    QCOMPARE(view.missingToolWarning()->text(), u"No executable found at this path."_s);

    const QString tool = QString::fromUtf8(TIDEWELL_RADIO_SIM);
    view.pathField()->clear();
    // The path is typed one character short, which names no file. The last character completes it,
    // and both the store and the warning follow without Return or a change of focus.
    QTest::keyClicks(view.pathField(), tool.left(tool.size() - 1));
    QVERIFY(view.isWarningShown());
    QTest::keyClicks(view.pathField(), tool.right(1));
    QCOMPARE(fixture.store().settings().executablePath, tool);
    QVERIFY(!view.isWarningShown());

    // The other direction: a change made in the store reaches the field and the warning.
    fixture.store().update([](TransferSettings &s) { s.executablePath = u"/nonexistent"_s; });
    QCOMPARE(view.pathField()->text(), u"/nonexistent"_s);
    QVERIFY(view.isWarningShown());
}

void ViewsTest::serialNumberPlaceholderAndCommand()
{
    UiFixture fixture;
    ScriptedFileChooser chooser;
    SettingsView view(fixture.store(), chooser);
    QCOMPARE(view.serialField()->placeholderText(), u"Any HackRF"_s);
    // The blanks around the number are stored as typed, since trimming while someone types would
    // fight the cursor. They are removed only where the command is built.
    QTest::keyClicks(view.serialField(), u" 0000abcd "_s);
    QCOMPARE(fixture.store().settings().serialNumber, u" 0000abcd "_s);
    QVERIFY(displayCommand(fixture.store().settings())->contains(u"-d 0000abcd -r"_s));
    view.serialField()->selectAll();
    QTest::keyClick(view.serialField(), Qt::Key_Backspace);
    QCOMPARE(fixture.store().settings().serialNumber, QString());
    // An empty serial number has to leave out the option altogether, not pass it with an empty
    // value. The blank in the search keeps it from matching a longer word that begins with -d.
    QVERIFY2(!displayCommand(fixture.store().settings())->contains(u"-d "_s),
             qPrintable(*displayCommand(fixture.store().settings())));
}

void ViewsTest::sigmfSwitchIsItsOwnPreference()
{
    UiFixture fixture;
    ScriptedFileChooser chooser;
    // Pending writes are saved first, so the bytes read next are a settled state that later ones
    // can be compared with.
    QVERIFY(fixture.store().preferencesWriter().flush());
    const QByteArray document = fixture.preferences().value(u"TransferSettings"_s).toByteArray();
    SettingsView view(fixture.store(), chooser);
    QVERIFY(view.sigmfSwitch()->isChecked());
    QVERIFY(fixture.store().writesSigMFMetadata());

    QSignalSpy changes(&fixture.store(), &SettingsStore::settingsChanged);
    view.sigmfSwitch()->click();
    QVERIFY(!fixture.store().writesSigMFMetadata());
    // The switch is stored under its own key, outside the transfer settings. Those neither
    // announce a change nor alter a byte of their document.
    QCOMPARE(changes.size(), 0);
    QVERIFY(fixture.store().preferencesWriter().flush());
    QCOMPARE(fixture.preferences().value(u"TransferSettings"_s).toByteArray(), document);
    {
        // A separate QSettings on the same file, and a store built from it, must find the switch
        // off, so the choice outlasts the store that made it. The block ends both before the first
        // store is changed again.
        QSettings reread(fixture.preferencesFile(), QSettings::IniFormat);
        QCOMPARE(reread.value(u"WriteSigMFMetadata"_s), QVariant(false));
        QCOMPARE(reread.value(u"TransferSettings"_s).toByteArray(), document);
        SettingsStore reloaded(reread, QStringList{});
        QVERIFY(!reloaded.writesSigMFMetadata());
    }

    fixture.store().setWritesSigMFMetadata(true);
    QVERIFY(view.sigmfSwitch()->isChecked());
}

void ViewsTest::boardPickerOffersConnectedBoards_data()
{
    QTest::addColumn<QByteArray>("boardsSwitch");
    QTest::addColumn<QStringList>("serials");
    QTest::addColumn<QString>("status");
    // The status here is only the part about the boards found. The test puts the sentence about
    // the unknown serial number in front of it where that applies.
    QTest::newRow("two boards")
        << QByteArray("2")
        << QStringList{u"0000000000000000a06063c8234e925f"_s, u"0000000000000000a06063c8234ea370"_s}
        << u"2 boards found: pick one from the list, or type a serial number."_s;
    QTest::newRow("none") << QByteArray("0") << QStringList{} << u"No HackRF boards found."_s;
}

// Opening the settings asks the simulator, started as hackrf_info beside the tool in use;
// the list names each board and its firmware; a serial number no board has is kept but
// said; picking a board writes its serial; refreshing keeps what the field holds; another
// tool path asks again.
void ViewsTest::boardPickerOffersConnectedBoards()
{
    QFETCH(QByteArray, boardsSwitch);
    QFETCH(QStringList, serials);
    QFETCH(QString, status);
    UiFixture fixture;
    ScriptedFileChooser chooser;
    // No simulated board has this serial number, so both rows begin with the sentence about a
    // missing board.
    fixture.store().update([](TransferSettings &s) { s.serialNumber = u"typed"_s; });
    // Has to be set before the view is shown, as the process started then inherits it.
    qputenv("TIDEWELL_SIM_BOARDS", boardsSwitch);
    SettingsView view(fixture.store(), chooser);
    view.show();
    const QString missing = u"No connected board has the serial number typed: hackrf_transfer "
                            u"will not find it. Pick a board, or clear the field for any. "_s;
    QTRY_COMPARE_WITH_TIMEOUT(view.boardStatus()->text(), missing + status, 20000);
    QCOMPARE(view.boardStatus()->tone(), Tone::Orange);
    QStringList offered;
    // An entry's data is the bare serial number, which is what gets stored; its text adds the
    // board and firmware. With no board the loop does nothing, and the comparison after it
    // requires an empty list.
    for (int index = 0; index < view.boardPicker()->count(); ++index) {
        offered << view.boardPicker()->itemData(index).toString();
        QCOMPARE(view.boardPicker()->itemText(index),
                 offered.last() + u"  \u00b7  HackRF One, firmware simulated (API:1.08)"_s);
    }
    QCOMPARE(offered, serials);
    QCOMPARE(view.serialField()->text(), u"typed"_s);
    if (!serials.isEmpty()) {
        // Setting the index from code doesn't send activated(), which stands for a person's pick,
        // so the signal is sent by hand.
        view.boardPicker()->setCurrentIndex(1);
        Q_EMIT view.boardPicker()->activated(1);
        QCOMPARE(fixture.store().settings().serialNumber, serials[1]);
        QCOMPARE(view.serialField()->text(), serials[1]);
        // The chosen number now belongs to a connected board, so the sentence about a missing one
        // is gone.
        QCOMPARE(view.boardStatus()->text(), status);
        view.refreshBoards();
        // The button is disabled while the boards are being asked for, and its return tells the
        // test that the answer is in.
        QVERIFY(!view.refreshBoardsButton()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(view.refreshBoardsButton()->isEnabled(), 20000);
        QCOMPARE(view.serialField()->text(), serials[1]);
    }

    // A tool elsewhere, whose hackrf_info sees one board: the list follows without a click.
    QVERIFY(QDir().mkpath(fixture.path(u"other"_s)));
    const QString simulator = QString::fromUtf8(TIDEWELL_RADIO_SIM);
    // Both names are needed: one is the tool that gets chosen, the other is looked for beside it
    // and lists the boards.
    QVERIFY(QFile::link(simulator, fixture.path(u"other/hackrf_transfer"_s)));
    QVERIFY(QFile::link(simulator, fixture.path(u"other/hackrf_info"_s)));
    // Set before the path changes, because that change starts the new query.
    qputenv("TIDEWELL_SIM_BOARDS", "1");
    // The serial number is cleared first. One that is not on the new board would put the
    // missing-board sentence in front of the status expected below.
    fixture.store().update([](TransferSettings &s) { s.serialNumber.clear(); });
    fixture.store().update(
        [&](TransferSettings &s) { s.executablePath = fixture.path(u"other/hackrf_transfer"_s); });
    QTRY_COMPARE_WITH_TIMEOUT(view.boardPicker()->count(), 1, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(view.boardStatus()->text(),
                              u"1 board found: pick one from the list, or type a serial number."_s,
                              20000);
    qunsetenv("TIDEWELL_SIM_BOARDS");
}

void ViewsTest::transferFileChooser()
{
    UiFixture fixture;
    ScriptedFileChooser chooser;

    chooser.nextAnswer = fixture.path(u"capture.bin"_s);
    chooseTransferFile(fixture.store(), chooser, nullptr);
    QCOMPARE(chooser.requests.size(), 1);
    QCOMPARE(chooser.requests[0].kind, ScriptedFileChooser::Kind::Save);
    // The name is proposed without an extension; the default suffix belongs to the chosen type.
    QCOMPARE(chooser.requests[0].save.proposedName, u"capture"_s);
    const QString c8 = u"C8 I/Q samples (*.c8)"_s;
    const QString sigmf = u"SigMF recordings (*.sigmf-data)"_s;
    QCOMPARE(chooser.requests[0].save.nameFilters, (QStringList{c8, sigmf, u"All files (*)"_s}));
    QCOMPARE(chooser.requests[0].save.defaultSuffix, u"c8"_s);
    // Stored as the panel returned it: the C8 extension is not forced.
    QCOMPARE(fixture.store().settings().filePath, fixture.path(u"capture.bin"_s));
    // Choosing a name only stores it. No file appears before a recording starts.
    QVERIFY(!QFile::exists(fixture.path(u"capture.bin"_s)));
    // Recording SigMF recordings proposes their type first, while metadata is written.
    fixture.store().setNamesSigMFRecordings(true);
    chooseTransferFile(fixture.store(), chooser, nullptr);
    QCOMPARE(chooser.requests.last().save.nameFilters,
             (QStringList{sigmf, c8, u"All files (*)"_s}));
    QCOMPARE(chooser.requests.last().save.defaultSuffix, u"sigmf-data"_s);
    // Naming recordings as SigMF is still on here, but without metadata the C8 type leads again:
    // both switches must be on for SigMF to come first.
    fixture.store().setWritesSigMFMetadata(false);
    chooseTransferFile(fixture.store(), chooser, nullptr);
    QCOMPARE(chooser.requests.last().save.defaultSuffix, u"c8"_s);
    fixture.store().setWritesSigMFMetadata(true);
    fixture.store().setNamesSigMFRecordings(false);
    // Drops the two extra requests so that the next panel has index 1 again. The switches were put
    // back just before for the same reason.
    chooser.requests.erase(chooser.requests.begin() + 1, chooser.requests.end());

    // Switching the mode between two clicks changes the kind of panel.
    fixture.store().update([](TransferSettings &s) { s.mode = TransferMode::Transmit; });
    // The extension in capitals checks that the path is stored exactly as picked.
    chooser.nextAnswer = fixture.writeFile(u"old.C16"_s, QByteArray(8, '\0'));
    chooseTransferFile(fixture.store(), chooser, nullptr);
    QCOMPARE(chooser.requests[1].kind, ScriptedFileChooser::Kind::Open);
    QCOMPARE(chooser.requests[1].startFolder, QString());
    // Every format the window reads by name is offered, the other receivers' ones too.
    const QStringList filters = chooser.requests[1].openFilters;
    QCOMPARE(filters.size(), 4);
    QVERIFY2(filters[0].startsWith(u"Sample files (*.c8 *.cs8 "_s), qPrintable(filters[0]));
    // Looking for a blank before each pattern makes sure it starts there and isn't the tail of a
    // longer one. The first pattern follows a bracket instead and is covered by the check above.
    for (const QString &pattern : {u"*.cs16"_s, u"*.cu8"_s, u"*.cf32"_s, u"*.cfile"_s,
                                   u"*_fc.raw"_s, u"*.sigmf-data"_s, u"*.sigmf-meta"_s})
        QVERIFY2(filters[0].contains(u' ' + pattern), qPrintable(pattern));
    QCOMPARE(filters.mid(1),
             (QStringList{u"SigMF recordings (*.sigmf-data *.sigmf-meta)"_s,
                          u"Raw C8 samples (*.bin *.iq *.raw *.dat)"_s, u"All files (*)"_s}));
    QCOMPARE(fixture.store().settings().filePath, fixture.path(u"old.C16"_s));

    // A picked SigMF metadata file stands for the recording it describes.
    fixture.writeFile(u"night.cu8"_s, QByteArray(8, '\x80'));
    // The recording's name comes from the metadata's dataset entry: swapping the extension would
    // give night.sigmf-data, which doesn't exist here.
    chooser.nextAnswer = fixture.writeFile(
        u"night.sigmf-meta"_s,
        R"({"global": {"core:datatype": "cu8", "core:sample_rate": 2e6, "core:dataset": "night.cu8"},
            "captures": [{"core:sample_start": 0, "core:frequency": 1e8}], "annotations": []})");
    chooseTransferFile(fixture.store(), chooser, nullptr);
    QCOMPARE(fixture.store().settings().filePath, fixture.path(u"night.cu8"_s));
}

void ViewsTest::transferFileChooserCancelTouchesNothing()
{
    UiFixture fixture;
    ScriptedFileChooser chooser;
    const TransferSettings before = fixture.store().settings();
    QVERIFY(fixture.store().preferencesWriter().flush());
    const QByteArray stored = TestSupport::readFile(fixture.preferencesFile());
    QVERIFY(!stored.isEmpty());
    QSignalSpy changes(&fixture.store(), &SettingsStore::settingsChanged);

    chooser.nextAnswer = std::nullopt;
    chooseTransferFile(fixture.store(), chooser, nullptr);
    chooseExecutable(fixture.store(), chooser, nullptr);
    // The change of mode is itself announced and saved. The spy is therefore cleared and the file
    // read again, so that only the cancelled panels count from here on.
    fixture.store().update([](TransferSettings &s) { s.mode = TransferMode::Transmit; });
    changes.clear();
    QVERIFY(fixture.store().preferencesWriter().flush());
    const QByteArray transmitStored = TestSupport::readFile(fixture.preferencesFile());
    chooseTransferFile(fixture.store(), chooser, nullptr);

    // One panel each for the recording, the tool and the file to transmit. All three did open, so
    // the unchanged settings come from the cancelling.
    QCOMPARE(chooser.requests.size(), 3);
    QCOMPARE(changes.size(), 0);
    QCOMPARE(fixture.store().settings().filePath, before.filePath);
    QCOMPARE(fixture.store().settings().executablePath, before.executablePath);
    QVERIFY(fixture.store().preferencesWriter().flush());
    QCOMPARE(TestSupport::readFile(fixture.preferencesFile()), transmitStored);
}

void ViewsTest::toolChooser()
{
    UiFixture fixture;
    ScriptedFileChooser chooser;
    // The folder is what stands before the last slash, except that a file directly in the root
    // keeps the slash itself. A bare name has no folder.
    QCOMPARE(folderOfPath(u"/opt/homebrew/bin/hackrf_transfer"_s), u"/opt/homebrew/bin"_s);
    QCOMPARE(folderOfPath(u"/hackrf_transfer"_s), u"/"_s);
    QCOMPARE(folderOfPath(u"hackrf_transfer"_s), QString());

    // Through the settings window's button, starting beside the current path even if it is gone.
    fixture.store().update(
        [](TransferSettings &s) { s.executablePath = u"/opt/homebrew/bin/hackrf_transfer"_s; });
    SettingsView view(fixture.store(), chooser);
    chooser.nextAnswer = QString::fromUtf8(TIDEWELL_RADIO_SIM);
    // Going through the real button also checks that it is connected: the answer has to reach the
    // store, the field and the warning.
    view.chooseButton()->click();
    QCOMPARE(chooser.requests.size(), 1);
    QCOMPARE(chooser.requests[0].kind, ScriptedFileChooser::Kind::Open);
    QCOMPARE(chooser.requests[0].startFolder, u"/opt/homebrew/bin"_s);
    QCOMPARE(fixture.store().settings().executablePath, QString::fromUtf8(TIDEWELL_RADIO_SIM));
    QCOMPARE(view.pathField()->text(), QString::fromUtf8(TIDEWELL_RADIO_SIM));
    QVERIFY(!view.isWarningShown());
}

void ViewsTest::commandBreaksBetweenWordsOnly_data()
{
    QTest::addColumn<QString>("command");
    // The box is as wide as this many of the longest word: below 1 that word must break.
    QTest::addColumn<double>("widthInLongestWords");

    // Hyphens, as in rec-2026.c8 and before each option letter, are places where text layout may
    // break a line although no word ends there.
    const QString plain = u"/usr/bin/hackrf_transfer -r /data/captures/rec-2026.c8 -f 433920000 "
                          u"-s 2000000 -a 0 -l 16 -g 20 -x 0 -n 10000000"_s;
    // In the shell this quoting is a single word for the path of it's-1.c8: the quote is closed,
    // an escaped apostrophe follows, and the quote opens again. The blank in the folder's name is
    // part of the word.
    const QString quoted = u"/usr/bin/hackrf_transfer -r '/data/my captures/it'\\''s-1.c8' "
                           u"-f 433920000 -s 2000000 -a 0 -l 16 -g 20"_s;
    QTest::newRow("options and values, narrow") << plain << 1.1;
    QTest::newRow("options and values, wider") << plain << 1.9;
    QTest::newRow("quoted path with spaces and hyphens") << quoted << 1.05;
    QTest::newRow("word longer than a line") << plain << 0.6;
}

void ViewsTest::commandBreaksBetweenWordsOnly()
{
    QFETCH(QString, command);
    QFETCH(double, widthInLongestWords);
    SelectableText text;
    // The font is set before anything is measured, since the box's width is worked out from it.
    text.setFont(QFont(u"Monospace"_s, 10));
    int longest = 0;
    const QList<int> wordStarts = commandWordStarts(command);
    // The list leaves out the first word, which starts at 0, so n starts make n + 1 words. Each
    // ends one before the next start, without the blank. For "ab -r x" the starts are 3 and 6, and
    // the words cover 0 to 2, 3 to 5 and 6 to 7, the end not included.
    for (qsizetype i = 0; i <= wordStarts.size(); ++i) {
        const int from = i == 0 ? 0 : wordStarts[i - 1];
        const int to = i == wordStarts.size() ? int(command.size()) : wordStarts[i] - 1;
        longest =
            std::max(longest, text.fontMetrics().horizontalAdvance(command.mid(from, to - from)));
    }
    // The frame takes its width on both sides, and 2 more pixels absorb rounding. The lines
    // themselves then get the wanted multiple of the longest word.
    text.resize(int(longest * widthInLongestWords) + 2 * text.frameWidth() + 2, 100);
    text.setText(command);
    text.show();
    QVERIFY(QTest::qWaitForWindowExposed(&text));

    const QList<int> starts = text.lineStarts();
    // At least three lines are required, so that there are several breaks to judge.
    QVERIFY2(starts.size() > 2, qPrintable(QString::number(starts.size())));
    int insideBreaks = 0;
    // The first line starts at 0, which is no break and isn't in the list of word starts, so it is
    // skipped.
    for (int start : starts.mid(1))
        if (!wordStarts.contains(start))
            ++insideBreaks;
    // Every break is between two words, unless a word is wider than the box.
    QCOMPARE(insideBreaks > 0, widthInLongestWords < 1.0);
    QCOMPARE(text.text(), command);

    // Copying gives the command exactly, without the joiners that hold its words together.
    text.selectAll();
    text.copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), command);
    QTextCursor part = text.textCursor();
    part.setPosition(0);
    // The shown text has an invisible joiner (U+2060) between the hyphen and the letter, so the
    // end of the selection is looked up in that text; its positions run ahead of the command's
    // own. The copy must still match the command up to the same option.
    part.setPosition(int(wrappableCommand(command).shown.indexOf(u" -\u2060f")),
                     QTextCursor::KeepAnchor);
    text.setTextCursor(part);
    text.copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), command.left(command.indexOf(u" -f")));
}

// Makes main() with the application object that widgets need. The include after it is required
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(ViewsTest)
#include "tst_views.moc"
