// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/signal/SpectrumPanel.h"

#include "ui/signal/SpectrumDisplay.h"
#include "ui/signal/SpectrumPlot.h"
#include "ui/signal/WaterfallView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QSpinBox>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLabel *titleLabel(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

QSpinBox *decibelBox(int value, QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    box->setRange(-200, 20);
    box->setSingleStep(5);
    box->setValue(value);
    box->setSuffix(u" dB"_s);
    return box;
}

} // namespace

SpectrumPanel::SpectrumPanel(SpectrumDisplay &display, QWidget *parent)
    : QWidget(parent), m_display(display)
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

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(makeControls());
    column->addWidget(m_overviewRow);
    column->addWidget(m_splitter, 1);
    applyControls();
}

QWidget *SpectrumPanel::makeControls()
{
    auto *controls = new QWidget(this);
    m_averaging = new QComboBox(controls);
    m_averaging->addItems({u"Off"_s, u"Light"_s, u"Heavy"_s});
    m_averaging->setCurrentIndex(1);
    m_averaging->setToolTip(u"Smooth the trace over successive frames, in linear power"_s);
    m_peakHold = new QComboBox(controls);
    m_peakHold->addItems({u"Off"_s, u"Decaying"_s, u"Infinite"_s});
    m_peakHold->setCurrentIndex(1);
    m_peakHold->setToolTip(u"Keep the highest level of each frequency: falling slowly, or until reset"_s);
    m_resetHold = new QToolButton(controls);
    m_resetHold->setText(u"Reset"_s);
    m_resetHold->setToolTip(u"Start the peak hold again from the current trace"_s);
    m_automaticRange = new QCheckBox(u"Auto Range"_s, controls);
    m_automaticRange->setChecked(true);
    m_automaticRange->setToolTip(u"Follow the noise floor and the strongest signal"_s);
    m_low = decibelBox(-100, controls);
    m_low->setToolTip(u"Bottom of the scale"_s);
    m_high = decibelBox(0, controls);
    m_high->setToolTip(u"Top of the scale"_s);
    m_pause = new QToolButton(controls);
    m_pause->setText(u"Pause"_s);
    m_pause->setCheckable(true);
    m_pause->setToolTip(u"Freeze the spectrum and the waterfall"_s);
    m_showWaterfall = new QCheckBox(u"Waterfall"_s, controls);
    m_showWaterfall->setChecked(true);
    m_showWaterfall->setToolTip(u"Show the history of the spectrum below it"_s);

    // Two rows, so that the controls fit the narrowest window.
    auto *rows = new QVBoxLayout(controls);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);
    auto *first = new QHBoxLayout;
    first->addWidget(titleLabel(u"Averaging"_s, m_averaging, controls));
    first->addWidget(m_averaging);
    first->addSpacing(8);
    first->addWidget(titleLabel(u"Peak Hold"_s, m_peakHold, controls));
    first->addWidget(m_peakHold);
    first->addWidget(m_resetHold);
    first->addSpacing(8);
    first->addWidget(m_pause);
    first->addStretch(1);
    auto *second = new QHBoxLayout;
    second->addWidget(m_automaticRange);
    second->addWidget(m_low);
    second->addWidget(new QLabel(u"to"_s, controls));
    second->addWidget(m_high);
    second->addSpacing(8);
    second->addWidget(m_showWaterfall);
    second->addStretch(1);
    rows->addLayout(first);
    rows->addLayout(second);

    const auto apply = [this] { applyControls(); };
    connect(m_averaging, &QComboBox::currentIndexChanged, this, apply);
    connect(m_peakHold, &QComboBox::currentIndexChanged, this, apply);
    connect(m_automaticRange, &QCheckBox::toggled, this, apply);
    connect(m_low, &QSpinBox::valueChanged, this, apply);
    connect(m_high, &QSpinBox::valueChanged, this, apply);
    connect(m_pause, &QToolButton::toggled, this, apply);
    connect(m_showWaterfall, &QCheckBox::toggled, this, apply);
    connect(m_resetHold, &QToolButton::clicked, this, [this] { m_display.resetHold(); });
    return controls;
}

void SpectrumPanel::applyControls()
{
    const bool automatic = m_automaticRange->isChecked();
    m_low->setEnabled(!automatic);
    m_high->setEnabled(!automatic);
    // The top stays above the bottom.
    m_high->setMinimum(m_low->value() + 10);
    m_resetHold->setEnabled(m_peakHold->currentIndex() != 0);
    m_waterfall->setVisible(m_showWaterfall->isChecked());
    const auto averaging = SpectrumAveraging(m_averaging->currentIndex());
    const auto hold = PeakHold(m_peakHold->currentIndex());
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

void SpectrumPanel::setOverviewProgress(std::optional<double> fraction)
{
    m_overviewRow->setVisible(fraction.has_value());
    if (fraction)
        m_overviewProgress->setValue(int(*fraction * 1000.0));
}
