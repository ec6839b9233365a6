// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/signal/SignalLevelPanel.h"

#include "monitor/CaptureMonitor.h"
#include "monitor/SignalMonitor.h"
#include "ui/signal/FlowRow.h"
#include "ui/signal/LevelAdvice.h"
#include "ui/signal/SignalMeter.h"
#include "ui/style/IconLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A value label as wide as its widest text: a new value repaints it and nothing else, as
// a label of fixed size asks for no new layout.
void fixWidth(QLabel *value, const QString &widest)
{
    const QFontMetrics metrics(value->font());
    value->setFixedSize(metrics.horizontalAdvance(widest) + 2, metrics.height());
}

// A dimmed title and its value, 4 points apart; returns the value label.
QLabel *addReadOut(FlowRow *row, const QString &title, QWidget *parent)
{
    // Title and value share one widget, so the row wraps them together and a title is not parted
    // from its value.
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
    // Filled with the window's colour, as the group around it shows: ten repaints a second
    // of the meter and the read-outs then stop at the panel.
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(m_meter);

    // One row, 16 points between the read-outs; a narrow panel wraps the last ones.
    auto *row = new FlowRow(m_readOuts, 16, 4);
    m_rms = addReadOut(row, tr("RMS"), m_readOuts);
    m_peak = addReadOut(row, tr("Peak"), m_readOuts);
    m_clipping = addReadOut(row, tr("Clipping"), m_readOuts);
    fixReadOutWidths();
    column->addWidget(m_readOuts);
    column->addWidget(m_advice);

    connect(&m_monitor, &SignalMonitor::levelChanged, this, &SignalLevelPanel::refresh);
    connect(&m_monitor, &SignalMonitor::peakHoldDBFSChanged, this, &SignalLevelPanel::refresh);
    connect(&m_monitor, &SignalMonitor::errorMessageChanged, this, &SignalLevelPanel::refresh);
    connect(&m_monitor, &SignalMonitor::isMonitoringChanged, this, &SignalLevelPanel::refresh);
    refresh();
}

void SignalLevelPanel::fixReadOutWidths()
{
    fixWidth(m_rms, formatLevel(-100.0));
    fixWidth(m_peak, formatLevel(-100.0));
    fixWidth(m_clipping, formatClipPercent(1.0));
}

void SignalLevelPanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fixReadOutWidths();
}

// The panel keeps a plain pointer and does not own `capture`, which has to stay alive as long as
// refresh() can run.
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
        const auto show = [](QLabel *label, const QString &text) {
            if (label->text() != text)
                label->setText(text);
        };
        show(m_rms, formatLevel(level->rmsDBFS));
        show(m_peak, formatLevel(level->peakDBFS));
        show(m_clipping, formatClipPercent(level->clipFraction));
    }
    const LevelAdvice advice = recording
                                   ? levelAdvice(m_capture->levelStatus(), std::nullopt, true)
                                   : levelAdvice(m_monitor.levelStatus(), m_monitor.errorMessage(),
                                                 m_monitor.isMonitoring());
    m_advice->setContent(advice.symbol, advice.text, advice.tone);
}
