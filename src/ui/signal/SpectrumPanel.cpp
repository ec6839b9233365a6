// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/signal/SpectrumPanel.h"

#include "ui/signal/FlowRow.h"
#include "ui/signal/SpectrumDisplay.h"
#include "ui/signal/SpectrumPlot.h"
#include "ui/signal/WaterfallView.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QHBoxLayout>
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

QSpinBox *decibelBox(int value, QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    box->setRange(-200, 20);
    box->setSingleStep(5);
    box->setValue(value);
    box->setSuffix(u" dB"_s);
    // A value is taken when it is complete (Enter, a step, leaving the box): typing -90
    // never passes through -9.
    box->setKeyboardTracking(false);
    return box;
}

} // namespace

SpectrumPanel::SpectrumPanel(SpectrumDisplay &display, QWidget *parent, Kind kind)
    : QWidget(parent), m_display(display), m_kind(kind)
{
    m_plot = new SpectrumPlot(display, this);
    m_waterfall = new WaterfallView(display, this);
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->addWidget(m_plot);
    m_splitter->addWidget(m_waterfall);
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 1);

    m_overviewRow = new QWidget(this);
    auto *overview = new QHBoxLayout(m_overviewRow);
    overview->setContentsMargins(0, 0, 0, 0);
    auto *reading = new QLabel(u"Reading the file\u2026"_s, m_overviewRow);
    m_overviewProgress = new QProgressBar(m_overviewRow);
    m_overviewProgress->setRange(0, 1000);
    m_overviewProgress->setTextVisible(false);
    auto *cancel = new QToolButton(m_overviewRow);
    cancel->setText(u"Cancel"_s);
    cancel->setToolTip(u"Stop reading the file for its overview"_s);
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

QWidget *SpectrumPanel::makeControls(Kind kind)
{
    auto *controls = new QWidget(this);
    auto *menu = new QMenu(controls);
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
    m_averaging = choices(u"Averaging"_s, {u"Off"_s, u"Light"_s, u"Heavy"_s}, 1,
                          u"Smooth the trace over successive frames, in linear power"_s);
    m_peakHold =
        choices(u"Peak Hold"_s, {u"Off"_s, u"Decaying"_s, u"Infinite"_s}, survey ? 2 : 1,
                u"Keep the highest level of each frequency: falling slowly, or until reset"_s);
    if (survey) {
        // The sweeps' maximum and average are kept until reset; only the range is chosen.
        menu->clear();
    }
    menu->addSection(u"Range"_s);
    // Keys and clicks for the range stay in the menu (see eventFilter()).
    menu->installEventFilter(this);
    m_displayMenu = menu;
    m_automaticRange = menu->addAction(u"Automatic"_s);
    m_automaticRange->setCheckable(true);
    m_automaticRange->setChecked(true);
    m_automaticRange->setToolTip(u"Follow the noise floor and the strongest signal"_s);
    auto *range = new QWidget(menu);
    auto *rangeLayout = new QHBoxLayout(range);
    rangeLayout->setContentsMargins(8, 2, 8, 2);
    m_low = decibelBox(-100, range);
    m_low->setToolTip(u"Bottom of the scale"_s);
    m_high = decibelBox(0, range);
    m_high->setToolTip(u"Top of the scale"_s);
    rangeLayout->addWidget(m_low);
    rangeLayout->addWidget(new QLabel(u"to"_s, range));
    rangeLayout->addWidget(m_high);
    auto *rangeAction = new QWidgetAction(menu);
    rangeAction->setDefaultWidget(range);
    menu->addAction(rangeAction);

    m_menuButton = new QToolButton(controls);
    m_menuButton->setText(u"Display"_s);
    m_menuButton->setToolTip(survey ? u"The range of the scale"_s
                                    : u"Averaging, peak hold and the range of the scale"_s);
    m_menuButton->setMenu(menu);
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_resetHold = new QToolButton(controls);
    m_resetHold->setText(u"Reset Hold"_s);
    m_resetHold->setToolTip(survey ? u"Start the maximum hold, the average and the signal "
                                     u"list again from the next sweep"_s
                                   : u"Start the peak hold again from the current trace"_s);
    m_pause = new QToolButton(controls);
    m_pause->setText(u"Pause"_s);
    m_pause->setCheckable(true);
    m_pause->setToolTip(u"Freeze the spectrum and the waterfall"_s);
    m_showWaterfall = new QToolButton(controls);
    m_showWaterfall->setText(u"Waterfall"_s);
    m_showWaterfall->setCheckable(true);
    m_showWaterfall->setChecked(true);
    m_showWaterfall->setToolTip(survey ? u"Show the sweeps below the traces, newest on top"_s
                                       : u"Show the history of the spectrum below it"_s);

    // One row, wrapping only in the narrowest window.
    auto *row = new FlowRow(controls, 6, 4);
    for (QWidget *widget :
         {static_cast<QWidget *>(m_menuButton), static_cast<QWidget *>(m_resetHold),
          static_cast<QWidget *>(m_pause), static_cast<QWidget *>(m_showWaterfall)})
        row->addWidget(widget);
    // The resolution after the controls, where it covers nothing of the plot; a narrow
    // panel puts it on a line of its own rather than cutting it.
    m_resolution = new QLabel(controls);
    m_resolution->setToolTip(u"Resolution bandwidth: the width each frequency bin stands for"_s);
    m_resolution->setContentsMargins(8, 0, 0, 0);
    row->addWidget(m_resolution);

    const auto apply = [this] { applyControls(); };
    connect(m_averaging, &QActionGroup::triggered, this, apply);
    connect(m_peakHold, &QActionGroup::triggered, this, apply);
    connect(m_automaticRange, &QAction::toggled, this, apply);
    connect(m_low, &QSpinBox::valueChanged, this, apply);
    connect(m_high, &QSpinBox::valueChanged, this, apply);
    connect(m_pause, &QToolButton::toggled, this, apply);
    connect(m_showWaterfall, &QToolButton::toggled, this, apply);
    connect(m_resetHold, &QToolButton::clicked, this, [this] { m_display.resetHold(); });
    return controls;
}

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
    m_resetHold->setEnabled(chosen(m_peakHold) != 0);
    m_waterfall->setVisible(m_showWaterfall->isChecked());
    const auto averaging = SpectrumAveraging(std::max(0, chosen(m_averaging)));
    const auto hold = PeakHold(std::max(0, chosen(m_peakHold)));
    const DecibelRange manual{float(m_low->value()), float(m_high->value())};
    const bool paused = m_pause->isChecked();
    const bool waterfall = m_showWaterfall->isChecked();
    m_display.changeView([=](SpectrumViewSettings &view) {
        view.averaging = averaging;
        view.peakHold = hold;
        view.automaticRange = automatic;
        view.manualRange = manual;
        view.paused = paused;
        view.showWaterfall = waterfall;
    });
}

// The display menu stays open for the range: ticking Automatic, and typing a level, which
// goes to the range's boxes even before one has been clicked (a menu would take the keys
// as its own, and Enter would pick an averaging).
bool SpectrumPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_displayMenu)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonRelease &&
        m_displayMenu->activeAction() == m_automaticRange) {
        m_automaticRange->toggle();
        return true;
    }
    if (event->type() == QEvent::KeyPress && !m_automaticRange->isChecked()) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // A box that has the focus has taken its Enter already; the menu would pass it on
        // to its highlighted choice.
        if (enter && (m_low->hasFocus() || m_high->hasFocus()))
            return true;
        const QString text = key->text();
        const bool typed = !text.isEmpty() && (text.front().isDigit() || text == u"-"_s ||
                                               text == u"+"_s || text == u"."_s);
        const bool editing = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete;
        QSpinBox *box = m_high->hasFocus() ? m_high : m_low;
        if (typed || (editing && box->hasFocus())) {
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

void SpectrumPanel::refreshReadOut()
{
    const auto &frame = m_display.frame();
    QString text;
    if (frame && frame->resolutionBandwidthHz > 0.0) {
        text =
            u"RBW "_s + QLocale().toString(frame->resolutionBandwidthHz / 1e3, 'f', 2) + u" kHz"_s;
        if (frame->segmentStride > 1)
            text += u", 1 in %1 segments"_s.arg(frame->segmentStride);
    }
    // Set only when it changes: a label's new text asks for a new layout of the window.
    if (text != m_resolution->text())
        m_resolution->setText(text);
}

void SpectrumPanel::setOverviewProgress(std::optional<double> fraction)
{
    m_overviewRow->setVisible(fraction.has_value());
    if (fraction)
        m_overviewProgress->setValue(int(*fraction * 1000.0));
}
