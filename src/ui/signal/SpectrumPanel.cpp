// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/signal/SpectrumPanel.h"

#include "spectrum/SpectrumEngine.h"
#include "ui/signal/FlowRow.h"
#include "ui/signal/SpectrumDisplay.h"
#include "ui/signal/SpectrumGeometry.h"
#include "ui/signal/SpectrumPlot.h"
#include "ui/signal/WaterfallView.h"
#include "ui/style/Appearance.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QProgressBar>
#include <QSpinBox>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

using namespace Qt::StringLiterals;

namespace {

// Builds the panel around the spectrum plot and the waterfall: the display menu, the buttons, the
// read-outs and the progress row for a file overview. The widgets themselves hold the choices; a
// change to one runs applyControls(), which reads them all, settles which are enabled and passes
// the result to the SpectrumDisplay in one changeView() call. The display's updated() signal comes
// back to refreshReadOut(), which fills the resolution and peak labels from the latest frame. The
// choices can be written out as JSON and restored, and a change to them is announced by
// displayChoicesChanged().
QSpinBox *decibelBox(int value, QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    // These are the full limits of a bottom box. For a top box they are only the start, as
    // applyControls() keeps raising or lowering its minimum to 10 dB above the bottom.
    box->setRange(-200, 20);
    box->setSingleStep(5);
    box->setValue(value);
    box->setSuffix(QCoreApplication::translate("SpectrumPanel", " dB"));
    // A value is taken when it is complete (Enter, a step, leaving the box): typing -90
    // never passes through -9.
    box->setKeyboardTracking(false);
    return box;
}

// An "Automatic" entry and a bottom and a top level beside each other, added to `menu`.
QAction *addRange(QMenu *menu, QSpinBox *&low, QSpinBox *&high, const QString &lowTip,
                  const QString &highTip)
{
    // Returns the Automatic action and hands the two boxes back through the reference parameters.
    // All of it belongs to the menu, so the caller keeps plain pointers and deletes nothing.
    QAction *automatic = menu->addAction(QCoreApplication::translate("SpectrumPanel", "Automatic"));
    automatic->setCheckable(true);
    automatic->setChecked(true);
    automatic->setToolTip(QCoreApplication::translate(
        "SpectrumPanel", "Follow the noise floor and the strongest signal"));
    auto *range = new QWidget(menu);
    auto *layout = new QHBoxLayout(range);
    layout->setContentsMargins(8, 2, 8, 2);
    // The boxes start at -100 to 0 dB, but Automatic starts ticked, so the first applyControls()
    // disables them until it is unticked.
    low = decibelBox(-100, range);
    low->setToolTip(lowTip);
    high = decibelBox(0, range);
    high->setToolTip(highTip);
    layout->addWidget(low);
    layout->addWidget(new QLabel(QCoreApplication::translate("SpectrumPanel", "to"), range));
    layout->addWidget(high);
    auto *boxes = new QWidgetAction(menu);
    boxes->setDefaultWidget(range);
    menu->addAction(boxes);
    return automatic;
}

// "RBW 1.46 kHz", and below a kilohertz in hertz ("RBW 183 Hz").
QString resolutionText(double hertz)
{
    if (hertz < 1e3)
        return QCoreApplication::translate("SpectrumPanel", "RBW %1 Hz")
            .arg(QLocale().toString(hertz, 'f', 0));
    return QCoreApplication::translate("SpectrumPanel", "RBW %1 kHz")
        .arg(QLocale().toString(hertz / 1e3, 'f', 2));
}

// The names the kept choices give the entries of each group, in the group's order.
const QStringList averagingNames{u"off"_s, u"light"_s, u"heavy"_s};
// These words go into the kept choices and are looked up by their text, so they stay untranslated,
// and a changed spelling makes an earlier kept choice go unrecognised. A word's position has to
// match its entry's position in the menu group.
const QStringList holdNames{u"off"_s, u"decaying"_s, u"infinite"_s};
const QStringList colourMapNames{u"viridis"_s, u"turbo"_s, u"grey"_s};

} // namespace

// The plot and the waterfall have to exist before applyControls() runs, since it sets their
// palette and visibility. That first run also brings the display's settings in line with the
// controls' starting state; its displayChoicesChanged() comes before an owner can have connected
// to it.
SpectrumPanel::SpectrumPanel(SpectrumDisplay &display, QWidget *parent, Kind kind)
    : QWidget(parent), m_display(display), m_kind(kind)
{
    m_plot = new SpectrumPlot(display, this);
    m_waterfall = new WaterfallView(display, this);
    m_splitter = new QSplitter(Qt::Vertical, this);
    // Neither view can be dragged down to nothing; the waterfall goes away through its own button,
    // and the plot then takes the whole height.
    m_splitter->setChildrenCollapsible(false);
    m_splitter->addWidget(m_plot);
    m_splitter->addWidget(m_waterfall);
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 1);

    m_overviewRow = new QWidget(this);
    auto *overview = new QHBoxLayout(m_overviewRow);
    overview->setContentsMargins(0, 0, 0, 0);
    auto *reading = new QLabel(tr("Reading the file…"), m_overviewRow);
    m_overviewProgress = new QProgressBar(m_overviewRow);
    m_overviewProgress->setRange(0, 1000);
    m_overviewProgress->setTextVisible(false);
    auto *cancel = new QToolButton(m_overviewRow);
    cancel->setText(tr("Cancel"));
    cancel->setToolTip(tr("Stop reading the file for its overview"));
    // The panel only passes the request on. The row stays visible until setOverviewProgress() is
    // called without a fraction.
    connect(cancel, &QToolButton::clicked, this, &SpectrumPanel::overviewCancelRequested);
    overview->addWidget(reading);
    overview->addWidget(m_overviewProgress, 1);
    overview->addWidget(cancel);
    m_overviewRow->hide();

    connect(&m_display, &SpectrumDisplay::updated, this, &SpectrumPanel::refreshReadOut);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(makeControls(kind));
    column->addWidget(m_overviewRow);
    column->addWidget(m_splitter, 1);
    applyControls();
}

// Creates every control in its starting state and connects them last. A survey gets no transform
// entries and no separate waterfall range, so the members for those are not set here and the
// methods that use them test for null first.
QWidget *SpectrumPanel::makeControls(Kind kind)
{
    auto *controls = new QWidget(this);
    auto *menu = new QMenu(controls);
    // Makes an exclusive group whose entries are known by position. applyControls() casts that
    // position straight to SpectrumAveraging or PeakHold, so the order of the names has to follow
    // the values of those enumerations.
    const auto choices = [menu, controls](const QString &title, const QStringList &names,
                                          int chosen, const QString &tip) {
        menu->addSection(title);
        auto *group = new QActionGroup(controls);
        for (int i = 0; i < names.size(); ++i) {
            QAction *action = menu->addAction(names[i]);
            action->setCheckable(true);
            action->setChecked(i == chosen);
            action->setToolTip(tip);
            group->addAction(action);
        }
        return group;
    };
    const bool survey = kind == Kind::Survey;
    m_averaging = choices(tr("Averaging"), {tr("Off"), tr("Light"), tr("Heavy")}, 1,
                          tr("Smooth the trace over successive frames, in linear power"));
    // The two kinds start differently: a survey asks for entry 2, the others for entry 1, the
    // decaying hold.
    m_peakHold =
        choices(tr("Peak Hold"), {tr("Off"), tr("Decaying"), tr("Infinite")}, survey ? 2 : 1,
                tr("Keep the highest level of each frequency: falling slowly, or until reset"));
    // Choices among many in menus of their own, so that the display menu stays short.
    const auto numbered = [controls](QMenu *into, const QList<int> &numbers, int chosen,
                                     const std::function<QString(int)> &text) {
        // Here each entry carries its number as data, and that number is what gets applied and
        // kept. Entries can therefore be added or reordered without changing what a kept choice
        // means.
        auto *group = new QActionGroup(controls);
        for (int number : numbers) {
            QAction *action = into->addAction(text(number));
            action->setCheckable(true);
            action->setChecked(number == chosen);
            action->setData(number);
            group->addAction(action);
        }
        return group;
    };
    // Clearing the menu deletes the averaging and peak hold entries just made, but their groups
    // remain, empty. For a survey the checked index of both is therefore -1, which the code
    // reading them has to allow for.
    if (survey) {
        // The sweeps' maximum and average are kept until reset; only the range is chosen.
        menu->clear();
    } else {
        // The transform's size and the frames' rate.
        menu->addSection(tr("Transform"));
        QMenu *sizes = menu->addMenu(tr("FFT Size"));
        sizes->setToolTipsVisible(true);
        sizes->setToolTip(tr("Finer frequency steps with larger sizes, at the cost of time "
                             "resolution and processor time"));
        QList<int> sizeNumbers;
        // The sizes double from the smallest to the largest. The default has to be among them,
        // because displayChoices() reads the checked entry without testing for one; the same holds
        // for the frame rates.
        for (int size = SpectrumEngine::smallestSize; size <= SpectrumEngine::largestSize;
             size *= 2)
            sizeNumbers << size;
        m_fftSizes = numbered(sizes, sizeNumbers, defaultFftSize,
                              [](int size) { return QString::number(size); });
        // The entries show a resolution that depends on the current frame, so their texts are made
        // anew each time the submenu is about to open.
        connect(sizes, &QMenu::aboutToShow, this, &SpectrumPanel::refreshFftSizeTexts);
        QMenu *rates = menu->addMenu(tr("Frame Rate"));
        m_frameRates =
            numbered(rates, {10, 15, 20, 25, 30, 50, 60}, defaultFramesPerSecond,
                     [](int rate) { return tr("%1 per second").arg(QLocale().toString(rate)); });
    }
    menu->addSection(tr("Appearance"));
    QMenu *maps = menu->addMenu(tr("Waterfall Colours"));
    m_colourMaps =
        numbered(maps, {int(ColourMap::Viridis), int(ColourMap::Turbo), int(ColourMap::Grey)},
                 int(ColourMap::Viridis), [](int map) {
                     switch (ColourMap(map)) {
                     // Viridis leaves the switch for the return below it, which also gives the
                     // lambda a result for a number that is none of the three maps.
                     case ColourMap::Viridis:
                         break;
                     case ColourMap::Turbo:
                         return tr("Turbo (most contrast)");
                     case ColourMap::Grey:
                         return tr("Grey Scale");
                     }
                     return tr("Viridis (even steps)");
                 });
    m_darkPlot = menu->addAction(tr("Dark Plot"));
    m_darkPlot->setCheckable(true);
    m_darkPlot->setToolTip(tr("Draw the spectrum and the waterfall on black, with a bright "
                              "trace, whatever the window's colours"));
    menu->addSection(tr("Range"));
    // Keys and clicks for the range stay in the menu (see eventFilter()).
    menu->installEventFilter(this);
    // eventFilter() recognises the menu by this pointer; until it is set, events of the menu pass
    // through unhandled.
    m_displayMenu = menu;
    m_automaticRange =
        addRange(menu, m_low, m_high, tr("Bottom of the scale"), tr("Top of the scale"));
    if (!survey) {
        // The waterfall's colours over the spectrum's range, or over one of its own: a
        // narrow one to bring out weak signals under a trace that shows them all.
        menu->addSection(tr("Waterfall Range"));
        // While this is ticked, the waterfall's Automatic entry and both its level boxes are
        // disabled.
        m_rangesLocked = menu->addAction(tr("Same as the Spectrum"));
        m_rangesLocked->setCheckable(true);
        m_rangesLocked->setChecked(true);
        m_rangesLocked->setToolTip(
            tr("Colour the waterfall over the spectrum's range; untick for a range of its own"));
        m_waterfallAutomatic = addRange(menu, m_waterfallLow, m_waterfallHigh,
                                        tr("Level of the waterfall's darkest colour"),
                                        tr("Level of the waterfall's brightest colour"));
    }

    m_menuButton = new QToolButton(controls);
    m_menuButton->setText(tr("Display"));
    m_menuButton->setToolTip(survey ? tr("The waterfall's colours and the range of the scale")
                                    : tr("Averaging, peak hold, FFT size, frame rate, the "
                                         "waterfall's colours and the range of the scale"));
    m_menuButton->setMenu(menu);
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_resetHold = new QToolButton(controls);
    m_resetHold->setText(tr("Reset Hold"));
    m_resetHold->setToolTip(survey ? tr("Start the maximum hold, the average and the signal "
                                        "list again from the next sweep")
                                   : tr("Start the peak hold again from the current trace"));
    m_pause = new QToolButton(controls);
    m_pause->setText(tr("Pause"));
    m_pause->setCheckable(true);
    m_pause->setToolTip(tr("Freeze the spectrum and the waterfall"));
    m_showWaterfall = new QToolButton(controls);
    m_showWaterfall->setText(tr("Waterfall"));
    m_showWaterfall->setCheckable(true);
    m_showWaterfall->setChecked(true);
    m_showWaterfall->setToolTip(survey ? tr("Show the sweeps below the traces, newest on top")
                                       : tr("Show the history of the spectrum below it"));

    // One row, wrapping only in the narrowest window.
    auto *row = new FlowRow(controls, 6, 4);
    // The casts give the braced list a single element type; a list of QToolButton and QWidget
    // pointers could not be deduced, and these keep the loop variable a plain QWidget pointer.
    for (QWidget *widget :
         {static_cast<QWidget *>(m_menuButton), static_cast<QWidget *>(m_resetHold),
          static_cast<QWidget *>(m_pause), static_cast<QWidget *>(m_showWaterfall)})
        row->addWidget(widget);
    // The resolution after the controls, where it covers nothing of the plot; a narrow
    // panel puts it on a line of its own rather than cutting it.
    m_resolution = new QLabel(controls);
    m_resolution->setToolTip(tr("Resolution bandwidth: the width each frequency bin stands for"));
    m_resolution->setContentsMargins(8, 0, 0, 0);
    row->addWidget(m_resolution);
    // The strongest signal's frequency and level, five times a second; its size is fixed,
    // so a new reading repaints the label and nothing else.
    m_peak = new QLabel(controls);
    m_peak->setToolTip(tr("The strongest signal shown, marked on the plot (the radio's own DC "
                          "spike at the centre left out)"));
    m_peak->setFont(monospacedFont(0.9));
    // Filled with the window's colour, as the group around it shows: a new reading then
    // repaints the label alone, not the group box under it.
    m_peak->setAutoFillBackground(true);
    // Measured from a sample text as wide as a reading is expected to be, plus a small margin. The
    // font has to be set before this, as the measurement uses the label's own font.
    m_peak->setFixedSize(
        QFontMetrics(m_peak->font()).boundingRect(tr("Peak 0000.0000 MHz  -000.0 dBFS")).size() +
        QSize(12, 2));
    row->addWidget(m_peak);

    // Connected only now, after all the starting states are set, so that ticking and filling the
    // controls above does not run applyControls() while some members are still missing.
    const auto apply = [this] { applyControls(); };
    connect(m_averaging, &QActionGroup::triggered, this, apply);
    connect(m_peakHold, &QActionGroup::triggered, this, apply);
    // A survey has neither the size nor the rate group, so those are skipped here.
    for (QActionGroup *group : {m_fftSizes, m_frameRates, m_colourMaps})
        if (group)
            connect(group, &QActionGroup::triggered, this, apply);
    connect(m_automaticRange, &QAction::toggled, this, apply);
    connect(m_darkPlot, &QAction::toggled, this, apply);
    // The lock, the waterfall's Automatic entry and its two boxes are created together, so testing
    // the lock alone covers all four.
    if (m_rangesLocked) {
        connect(m_rangesLocked, &QAction::toggled, this, apply);
        connect(m_waterfallAutomatic, &QAction::toggled, this, apply);
        connect(m_waterfallLow, &QSpinBox::valueChanged, this, apply);
        connect(m_waterfallHigh, &QSpinBox::valueChanged, this, apply);
    }
    connect(m_low, &QSpinBox::valueChanged, this, apply);
    connect(m_high, &QSpinBox::valueChanged, this, apply);
    connect(m_pause, &QToolButton::toggled, this, apply);
    connect(m_showWaterfall, &QToolButton::toggled, this, apply);
    // A reset is a single event and not a lasting choice, so it goes straight to the display,
    // which counts it in the view settings, and nothing about it is kept.
    connect(m_resetHold, &QToolButton::clicked, this, [this] { m_display.resetHold(); });
    return controls;
}

// Writes the choices as compact JSON. applyControls() also uses the result to detect a change by
// comparing bytes, which works because QJsonObject keeps its keys sorted, so equal choices give
// equal text. Pause is not among the members, so it is neither kept nor announced.
QByteArray SpectrumPanel::displayChoices() const
{
    QJsonObject kept;
    const auto checked = [](const QActionGroup *group) {
        // An empty group gives -1, which is raised to 0, so a survey writes "off" for averaging
        // and peak hold.
        return std::max(0, int(group->actions().indexOf(group->checkedAction())));
    };
    kept[u"averaging"_s] = averagingNames.value(checked(m_averaging));
    kept[u"peakHold"_s] = holdNames.value(checked(m_peakHold));
    if (m_fftSizes)
        kept[u"fftSize"_s] = m_fftSizes->checkedAction()->data().toInt();
    if (m_frameRates)
        kept[u"framesPerSecond"_s] = m_frameRates->checkedAction()->data().toInt();
    kept[u"colourMap"_s] = colourMapNames.value(checked(m_colourMaps));
    kept[u"darkPlot"_s] = m_darkPlot->isChecked();
    kept[u"showWaterfall"_s] = m_showWaterfall->isChecked();
    kept[u"automaticRange"_s] = m_automaticRange->isChecked();
    kept[u"lowDB"_s] = m_low->value();
    kept[u"highDB"_s] = m_high->value();
    if (m_rangesLocked) {
        kept[u"rangesLocked"_s] = m_rangesLocked->isChecked();
        kept[u"waterfallAutomaticRange"_s] = m_waterfallAutomatic->isChecked();
        kept[u"waterfallLowDB"_s] = m_waterfallLow->value();
        kept[u"waterfallHighDB"_s] = m_waterfallHigh->value();
    }
    return QJsonDocument(kept).toJson(QJsonDocument::Compact);
}

// Takes over each member by itself: one that is absent, of the wrong type or not among the entries
// leaves its control as it is. Data kept by one kind of panel can therefore be given to the other.
void SpectrumPanel::restoreDisplayChoices(const QByteArray &kept)
{
    // Not an object (nothing kept, or damaged): no member, every choice stays.
    const QJsonObject choices = QJsonDocument::fromJson(kept).object();
    const auto named = [&](QActionGroup *group, const QString &key, const QStringList &names) {
        // An absent key reads as an empty string, which is in none of the name lists and gives -1.
        // The size test matters for a survey, whose averaging and hold groups are empty although
        // the names are known.
        const qsizetype index = names.indexOf(choices.value(key).toString());
        if (group && index >= 0 && index < group->actions().size())
            group->actions()[index]->setChecked(true);
    };
    const auto numbered = [&](QActionGroup *group, const QString &key) {
        // JSON numbers are doubles, and the comparison is made on the double, so 2048.5 matches no
        // entry instead of being cut to 2048.
        const QJsonValue value = choices.value(key);
        if (group && value.isDouble())
            for (QAction *action : group->actions())
                if (action->data().toInt() == value.toDouble())
                    action->setChecked(true);
    };
    // A template because it serves both QAction and QToolButton, which share the checked functions
    // by name but not through a common base class.
    const auto flag = [&](auto *control, const QString &key) {
        if (control && choices.value(key).isBool())
            control->setChecked(choices.value(key).toBool());
    };
    // Clamped by the box; a bottom before its top, which must stay 10 dB above it.
    const auto level = [&](QSpinBox *box, const QString &key) {
        if (box && choices.value(key).isDouble())
            box->setValue(int(std::lround(choices.value(key).toDouble())));
    };
    // Ticking an entry by code does not raise the group's triggered() signal, so these five take
    // effect only with a later applyControls(). The flags and levels below do raise their signals,
    // so applyControls() and displayChoicesChanged() may run several times during one restore,
    // with part of it done.
    named(m_averaging, u"averaging"_s, averagingNames);
    named(m_peakHold, u"peakHold"_s, holdNames);
    numbered(m_fftSizes, u"fftSize"_s);
    numbered(m_frameRates, u"framesPerSecond"_s);
    named(m_colourMaps, u"colourMap"_s, colourMapNames);
    flag(m_darkPlot, u"darkPlot"_s);
    flag(m_showWaterfall, u"showWaterfall"_s);
    flag(m_automaticRange, u"automaticRange"_s);
    // With a bottom of -20 in the box and -100 to -60 kept, setting the top first would clamp -60
    // to -10. Setting the bottom first lowers the top's minimum to -90 through applyControls(),
    // and -60 then fits.
    level(m_low, u"lowDB"_s);
    level(m_high, u"highDB"_s);
    flag(m_rangesLocked, u"rangesLocked"_s);
    flag(m_waterfallAutomatic, u"waterfallAutomaticRange"_s);
    level(m_waterfallLow, u"waterfallLowDB"_s);
    level(m_waterfallHigh, u"waterfallHighDB"_s);
    // Needed even when the flags and levels are unchanged, since the groups ticked above have
    // raised no signal.
    applyControls();
}

// The one way from the controls to the display. It reads every control afresh and does not depend
// on which one changed, so it can be called at any time and as often as needed.
void SpectrumPanel::applyControls()
{
    const auto chosen = [](const QActionGroup *group) {
        return int(group->actions().indexOf(group->checkedAction()));
    };
    const bool automatic = m_automaticRange->isChecked();
    m_low->setEnabled(!automatic);
    m_high->setEnabled(!automatic);
    // The top stays above the bottom; only a bottom that is complete moves it.
    m_high->setMinimum(m_low->value() + 10);
    // For a survey the index is -1 and not 0, so its reset button stays enabled although it has no
    // peak hold entries.
    m_resetHold->setEnabled(chosen(m_peakHold) != 0);
    m_waterfall->setVisible(m_showWaterfall->isChecked());
    const bool dark = m_darkPlot->isChecked();
    // Qt sets this attribute while a widget has a palette of its own, so it tells whether the dark
    // colours are on, and the palettes are touched only when that changes. An empty QPalette
    // clears it, and the views inherit the window's colours again.
    if (dark != m_plot->testAttribute(Qt::WA_SetPalette))
        for (QWidget *view : {static_cast<QWidget *>(m_plot), static_cast<QWidget *>(m_waterfall)})
            view->setPalette(dark ? SpectrumPlot::darkPlotPalette(palette()) : QPalette());
    // The position in the group is the enumeration's value; a survey's -1 becomes 0.
    const auto averaging = SpectrumAveraging(std::max(0, chosen(m_averaging)));
    const auto hold = PeakHold(std::max(0, chosen(m_peakHold)));
    const DecibelRange manual{float(m_low->value()), float(m_high->value())};
    const bool paused = m_pause->isChecked();
    // A panel without a waterfall range of its own counts as locked and automatic, and passes on
    // the fixed -100 to 0 dB below as its manual range.
    const bool locked = !m_rangesLocked || m_rangesLocked->isChecked();
    const bool waterfallAutomatic = !m_waterfallAutomatic || m_waterfallAutomatic->isChecked();
    DecibelRange waterfallManual{-100.0f, 0.0f};
    if (m_rangesLocked) {
        m_waterfallAutomatic->setEnabled(!locked);
        // Levels can be typed only when the waterfall has its own range and that range is not
        // automatic.
        m_waterfallLow->setEnabled(!locked && !waterfallAutomatic);
        m_waterfallHigh->setEnabled(!locked && !waterfallAutomatic);
        m_waterfallHigh->setMinimum(m_waterfallLow->value() + 10);
        waterfallManual = {float(m_waterfallLow->value()), float(m_waterfallHigh->value())};
    }
    const bool waterfall = m_showWaterfall->isChecked();
    // The fallback serves a group that was not made, such as a survey's FFT sizes, and one with no
    // entry ticked.
    const auto number = [](const QActionGroup *group, int otherwise) {
        return group && group->checkedAction() ? group->checkedAction()->data().toInt() : otherwise;
    };
    const int fftSize = number(m_fftSizes, defaultFftSize);
    const int framesPerSecond = number(m_frameRates, defaultFramesPerSecond);
    const auto colourMap = ColourMap(number(m_colourMaps, int(ColourMap::Viridis)));
    // The function holds copies of plain values and touches no widget. Settings it does not name,
    // such as the span, the columns and the count of hold resets, keep what others have set.
    m_display.changeView([=](SpectrumViewSettings &view) {
        view.fftSize = fftSize;
        view.framesPerSecond = framesPerSecond;
        view.colourMap = colourMap;
        view.rangesLocked = locked;
        view.waterfallAutomaticRange = waterfallAutomatic;
        view.waterfallManualRange = waterfallManual;
        view.averaging = averaging;
        view.peakHold = hold;
        view.automaticRange = automatic;
        view.manualRange = manual;
        view.paused = paused;
        view.showWaterfall = waterfall;
    });
    if (QByteArray choices = displayChoices(); choices != m_lastChoices) {
        // Stored before the signal, so that a receiver that leads back into applyControls() finds
        // the choices already up to date and causes no second signal.
        m_lastChoices = std::move(choices);
        Q_EMIT displayChoicesChanged();
    }
}

// The display menu stays open for the range: ticking Automatic, and typing a level, which
// goes to the range's boxes even before one has been clicked (a menu would take the keys
// as its own, and Enter would pick an averaging).
bool SpectrumPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Only the display menu's events are handled here. Returning true keeps an event from the
    // menu; the rest go on to the base class.
    if (watched != m_displayMenu)
        return QWidget::eventFilter(watched, event);
    QAction *active = m_displayMenu->activeAction();
    if (event->type() == QEvent::MouseButtonRelease && active &&
        (active == m_automaticRange || active == m_rangesLocked ||
         active == m_waterfallAutomatic)) {
        // The entry is toggled here and the release withheld, because the menu would otherwise
        // trigger the entry and close. A click on a disabled entry is withheld too, without
        // effect.
        if (active->isEnabled())
            active->toggle();
        return true;
    }
    // Only enabled boxes can receive keys, in this order of preference. With the spectrum's range
    // automatic and a manual one for the waterfall, the first box is the waterfall's bottom; with
    // both automatic the list is empty and keys go to the menu as usual.
    QList<QSpinBox *> boxes;
    for (QSpinBox *box : {m_low, m_high, m_waterfallLow, m_waterfallHigh})
        if (box && box->isEnabled())
            boxes << box;
    if (event->type() == QEvent::KeyPress && !boxes.isEmpty()) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        QSpinBox *focused = nullptr;
        for (QSpinBox *box : boxes)
            if (box->hasFocus())
                focused = box;
        // A box that has the focus has taken its Enter already; the menu would pass it on
        // to its highlighted choice.
        if (enter && focused)
            return true;
        const QString text = key->text();
        // Only characters that can begin or continue a level are taken, so arrow keys and letters
        // still work the menu.
        const bool typed = !text.isEmpty() && (text.front().isDigit() || text == u"-"_s ||
                                               text == u"+"_s || text == u"."_s);
        const bool editing = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete;
        // Without a focused box the first enabled one is used. Backspace and Delete need a box
        // that already has the focus, so they cannot start an edit by themselves.
        QSpinBox *box = focused ? focused : boxes.front();
        if (typed || (editing && box->hasFocus())) {
            // Only the first key does this: selecting the old level makes the key replace it, so
            // typing -90 over -100 gives -90. Later keys find the box focused and add to the text.
            if (!box->hasFocus()) {
                box->setFocus(Qt::OtherFocusReason);
                box->selectAll();
            }
            QCoreApplication::sendEvent(box, event);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QString SpectrumPanel::readOutText() const
{
    return m_resolution->text();
}

// The text as the label shows it, which can be up to 200 ms behind the display's latest frame.
QString SpectrumPanel::peakText() const
{
    return m_peak->text();
}

// Runs on each updated() signal of the display. After a clear() there is no frame, so both texts
// come out empty and the labels are blanked.
void SpectrumPanel::refreshReadOut()
{
    const auto &frame = m_display.frame();
    QString text;
    if (frame && frame->resolutionBandwidthHz > 0.0) {
        text = resolutionText(frame->resolutionBandwidthHz);
        if (frame->segmentStride > 1)
            text += tr(", 1 in %1 segments").arg(frame->segmentStride);
    }
    // Set only when it changes: a label's new text asks for a new layout of the window.
    if (text != m_resolution->text())
        m_resolution->setText(text);
    QString peak;
    // Only a live frame gets a peak reading; for a survey or a file overview the text stays empty.
    if (frame && frame->units != SpectrumUnits::Survey && !m_display.isOverview())
        if (const std::optional<std::size_t> column = strongestColumn(*frame)) {
            const double spanHz =
                frame->tuning.sampleRateHz * (frame->span.end - frame->span.start);
            // formatMegahertz() chooses its decimals for a span, so it is given one of a hundred
            // columns. A band of 2 MHz over 1000 columns has 2 kHz a column, which makes 200 kHz
            // and three decimals: steps of 1 kHz, finer than a column.
            peak = tr("Peak ") +
                   formatMegahertz(columnFrequency(*frame, *column),
                                   spanHz / double(frame->trace.size()) * 100.0) +
                   u"  "_s + QLocale().toString(frame->trace[*column], 'f', 1) + tr(" dBFS");
        }
    // An empty text is shown at once, so no old peak outlasts its source; other readings wait
    // until 200 ms have passed since the last one. The clock is not valid before its first start,
    // which lets the first reading through.
    if (peak.isEmpty() || !m_peakClock.isValid() || m_peakClock.elapsed() >= 200) {
        m_peakClock.start();
        if (peak != m_peak->text())
            m_peak->setText(peak);
    }
}

// Each size with the resolution it gives at the rate shown, when one is.
void SpectrumPanel::refreshFftSizeTexts()
{
    const auto &frame = m_display.frame();
    const bool live = frame && !m_display.isOverview() && frame->resolutionBandwidthHz > 0.0;
    // Called only from the FFT size submenu, which a survey does not have, so the group is used
    // without a test. Only the texts change; the size itself stays in each action's data.
    for (QAction *action : m_fftSizes->actions()) {
        const int size = action->data().toInt();
        if (!live) {
            action->setText(QString::number(size));
            continue;
        }
        // The resolution bandwidth shrinks as the size grows: a frame of 2048 bins at 1500 Hz
        // gives 1500 * 2048 / 4096 = 750 Hz for size 4096. The product is a double, so the
        // division loses no fraction.
        const double rbwHz = frame->resolutionBandwidthHz * frame->tuning.bins / size;
        action->setText(tr("%1 (%2)").arg(QString::number(size), resolutionText(rbwHz)));
    }
}

// A fraction from 0 to 1 shows the row and fills the bar in thousandths, so 0.375 sets 375; no
// fraction hides the row and leaves the bar's value alone.
void SpectrumPanel::setOverviewProgress(std::optional<double> fraction)
{
    m_overviewRow->setVisible(fraction.has_value());
    if (fraction)
        m_overviewProgress->setValue(int(*fraction * 1000.0));
}
