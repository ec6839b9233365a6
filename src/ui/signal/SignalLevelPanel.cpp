// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/signal/SignalLevelPanel.h"

#include "monitor/CaptureMonitor.h"
#include "monitor/SignalMonitor.h"
#include "ui/signal/FlowRow.h"
#include "ui/signal/LevelAdvice.h"
#include "ui/signal/SignalMeter.h"
#include "ui/style/IconLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A dimmed title and its value, 4 points apart; returns the value label.
QLabel *addReadOut(FlowRow *row, const QString &title, QWidget *parent)
{
    auto *pairWidget = new QWidget(parent);
    auto *pair = new QHBoxLayout(pairWidget);
    pair->setContentsMargins(0, 0, 0, 0);
    pair->setSpacing(4);
    auto *titleLabel = new QLabel(title, pairWidget);
    applyTone(titleLabel, Tone::Secondary);
    auto *value = new QLabel(pairWidget);
    value->setFont(monospacedFont());
    pair->addWidget(titleLabel);
    pair->addWidget(value);
    row->addWidget(pairWidget);
    return value;
}

} // namespace

SignalLevelPanel::SignalLevelPanel(SignalMonitor &monitor, QWidget *parent)
    : QWidget(parent), m_monitor(monitor), m_meter(new SignalMeter(this)),
      m_readOuts(new QWidget(this)), m_advice(new IconLabel(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(m_meter);

    // One row, 16 points between the read-outs; a narrow panel wraps the last ones.
    auto *row = new FlowRow(m_readOuts, 16, 4);
    m_rms = addReadOut(row, u"RMS"_s, m_readOuts);
    m_peak = addReadOut(row, u"Peak"_s, m_readOuts);
    m_clipping = addReadOut(row, u"Clipping"_s, m_readOuts);
    column->addWidget(m_readOuts);
    column->addWidget(m_advice);

    connect(&m_monitor, &SignalMonitor::levelChanged, this, &SignalLevelPanel::refresh);
    connect(&m_monitor, &SignalMonitor::peakHoldDBFSChanged, this, &SignalLevelPanel::refresh);
    connect(&m_monitor, &SignalMonitor::errorMessageChanged, this, &SignalLevelPanel::refresh);
    connect(&m_monitor, &SignalMonitor::isMonitoringChanged, this, &SignalLevelPanel::refresh);
    refresh();
}

void SignalLevelPanel::setCaptureMonitor(CaptureMonitor *capture)
{
    m_capture = capture;
    connect(capture, &CaptureMonitor::levelChanged, this, &SignalLevelPanel::refresh);
    connect(capture, &CaptureMonitor::isFollowingChanged, this, &SignalLevelPanel::refresh);
    refresh();
}

QString SignalLevelPanel::rmsText() const
{
    return m_rms->text();
}
QString SignalLevelPanel::peakText() const
{
    return m_peak->text();
}
QString SignalLevelPanel::clippingText() const
{
    return m_clipping->text();
}

void SignalLevelPanel::refresh()
{
    // A recording is measured from its capture file, the radio being busy with it.
    const bool recording = m_capture && m_capture->isFollowing();
    const std::optional<SignalLevel> level = recording ? m_capture->level() : m_monitor.level();
    m_meter->setLevels(level ? std::optional(level->rmsDBFS) : std::nullopt,
                       recording ? m_capture->peakHoldDBFS() : m_monitor.peakHoldDBFS());
    m_readOuts->setVisible(level.has_value());
    if (level) {
        m_rms->setText(formatLevel(level->rmsDBFS));
        m_peak->setText(formatLevel(level->peakDBFS));
        m_clipping->setText(formatClipPercent(level->clipFraction));
    }
    const LevelAdvice advice = recording
                                   ? levelAdvice(m_capture->levelStatus(), std::nullopt, true)
                                   : levelAdvice(m_monitor.levelStatus(), m_monitor.errorMessage(),
                                                 m_monitor.isMonitoring());
    m_advice->setContent(advice.symbol, advice.text, advice.tone);
}
