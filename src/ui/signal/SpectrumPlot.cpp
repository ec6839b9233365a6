// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/signal/SpectrumPlot.h"

#include "ui/signal/SpectrumDisplay.h"
#include "ui/signal/SpectrumGeometry.h"

#include <QEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <QWindow>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

double yOfLevel(double db, const QRectF &area, DecibelRange range)
{
    const double fraction = (db - range.lowDB) / std::max(1e-3f, range.highDB - range.lowDB);
    return area.bottom() - std::clamp(fraction, 0.0, 1.0) * area.height();
}

QColor withAlpha(QColor colour, int alpha)
{
    colour.setAlpha(alpha);
    return colour;
}

// The threshold's colour: amber, which stands apart from the trace and the filter edges on
// a light and a dark background alike.
const QColor thresholdColour(224, 138, 0);

// How near the line a press grabs it, in pixels.
constexpr double grabPixels = 5.0;

double levelOfY(double y, const QRectF &area, DecibelRange range)
{
    const double fraction = (area.bottom() - y) / std::max(1.0, area.height());
    return range.lowDB + std::clamp(fraction, 0.0, 1.0) * (range.highDB - range.lowDB);
}

} // namespace

// Lighter colours on a dark base.
QColor SpectrumPlot::holdColour(const QPalette &palette, bool survey)
{
    if (!survey)
        return withAlpha(palette.color(QPalette::WindowText), 110);
    return palette.color(QPalette::Base).lightness() < 128 ? QColor(0xff, 0x9e, 0x40)
                                                           : QColor(0xe8, 0x71, 0x0a);
}

QColor SpectrumPlot::averageColour(const QPalette &palette)
{
    return palette.color(QPalette::Base).lightness() < 128 ? QColor(0x5c, 0xd1, 0x7a)
                                                           : QColor(0x18, 0x80, 0x38);
}

void SpectrumPlot::setEmptyText(const QString &text)
{
    m_emptyText = text;
    update();
}

QString SpectrumPlot::emptyText() const
{
    return m_emptyText.isEmpty() ? u"The spectrum shows while monitoring or recording, "
                                   u"or for a file picked to transmit."_s
                                 : m_emptyText;
}

SpectrumPlot::SpectrumPlot(SpectrumDisplay &display, QWidget *parent)
    : QWidget(parent), m_display(display)
{
    setMouseTracking(true);
    setMinimumHeight(36);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAccessibleName(u"Spectrum"_s);
    connect(&m_display, &SpectrumDisplay::updated, this, qOverload<>(&QWidget::update));
}

// Buffers are in device pixels: a move to a screen of another pixel ratio rebuilds them.
void SpectrumPlot::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (QWindow *window = this->window()->windowHandle())
        connect(window, &QWindow::screenChanged, this, &SpectrumPlot::handleScreenChange,
                Qt::UniqueConnection);
    sendColumns();
}

void SpectrumPlot::handleScreenChange()
{
    m_overlayKey.clear();
    sendColumns();
    update();
}

void SpectrumPlot::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    sendColumns();
}

void SpectrumPlot::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        m_overlayKey.clear();
}

// The trace is reduced to one value per device pixel on the stream's thread.
void SpectrumPlot::sendColumns()
{
    const QRectF area = plotArea(rect(), bottomMargin);
    const int columns = std::max(1, int(std::lround(area.width() * devicePixelRatioF())));
    if (m_display.viewSettings().columns != columns)
        m_display.changeView([columns](SpectrumViewSettings &view) { view.columns = columns; });
}

void SpectrumPlot::setThresholdMarker(const std::optional<ThresholdMarker> &marker)
{
    if (marker == m_marker)
        return;
    m_marker = marker;
    update();
}

std::optional<std::pair<double, double>> SpectrumPlot::markerXs(const QRectF &area) const
{
    const auto &frame = m_display.frame();
    if (!m_marker || !frame || m_display.isOverview())
        return std::nullopt;
    if (!m_marker->bandHz)
        return std::pair(area.left(), area.right());
    const double low = xOfFrequency(m_marker->bandHz->first, area, frame->tuning, frame->span);
    const double high = xOfFrequency(m_marker->bandHz->second, area, frame->tuning, frame->span);
    return std::pair(std::clamp(low, area.left(), area.right()),
                     std::clamp(high, area.left(), area.right()));
}

std::optional<double> SpectrumPlot::thresholdY() const
{
    const QRectF area = plotArea(rect(), bottomMargin);
    if (!markerXs(area))
        return std::nullopt;
    return yOfLevel(m_marker->levelDBFS, area, m_display.frame()->range);
}

void SpectrumPlot::drawMarker(QPainter &painter, const QRectF &area) const
{
    const auto xs = markerXs(area);
    if (!xs)
        return;
    const double y = *thresholdY();
    painter.fillRect(QRectF(QPointF(xs->first, area.top()), QPointF(xs->second, area.bottom())),
                     withAlpha(thresholdColour, 28));
    painter.setPen(QPen(thresholdColour, m_draggingThreshold ? 2.5 : 1.5));
    painter.drawLine(QPointF(xs->first, y), QPointF(xs->second, y));
    if (m_bandFromX && m_bandToX) {
        painter.setPen(QPen(thresholdColour, 1.0, Qt::DashLine));
        painter.drawRect(QRectF(QPointF(std::min(*m_bandFromX, *m_bandToX), area.top()),
                                QPointF(std::max(*m_bandFromX, *m_bandToX), area.bottom())));
    }
}

void SpectrumPlot::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressedAt && (event->position() - *m_pressedAt).manhattanLength() > 4)
        m_pressedAt.reset();
    const QRectF plot = plotArea(rect(), bottomMargin);
    if (m_draggingThreshold && (event->buttons() & Qt::LeftButton)) {
        Q_EMIT thresholdDragged(
            std::round(levelOfY(event->position().y(), plot, m_display.frame()->range) * 2) / 2);
        m_hover = event->position();
        update();
        return;
    }
    if (m_bandFromX && (event->buttons() & Qt::LeftButton)) {
        m_bandToX = std::clamp(event->position().x(), plot.left(), plot.right());
        m_hover = event->position();
        update();
        return;
    }
    const std::optional<double> lineY = thresholdY();
    const bool nearLine = lineY && std::abs(event->position().y() - *lineY) <= grabPixels;
    setCursor(nearLine ? Qt::SizeVerCursor : Qt::ArrowCursor);
    if (m_dragFrom && (event->buttons() & Qt::LeftButton)) {
        const QRectF area = plotArea(rect(), bottomMargin);
        const double shift =
            (m_dragFrom->x() - event->position().x()) / std::max(1.0, area.width());
        m_dragFrom = event->position();
        changeSpan(shiftedSpan(m_display.viewSettings().span, shift));
    }
    m_hover = event->position();
    update();
}

void SpectrumPlot::mousePressEvent(QMouseEvent *event)
{
    const QRectF area = plotArea(rect(), bottomMargin);
    const auto xs = markerXs(area);
    if (event->button() == Qt::LeftButton && xs) {
        const QPointF at = event->position();
        if (event->modifiers() & Qt::ShiftModifier) {
            m_bandFromX = std::clamp(at.x(), area.left(), area.right());
            return;
        }
        if (std::abs(at.y() - *thresholdY()) <= grabPixels && at.x() >= xs->first - grabPixels &&
            at.x() <= xs->second + grabPixels) {
            m_draggingThreshold = true;
            update();
            return;
        }
    }
    if (event->button() == Qt::LeftButton && canZoom())
        m_dragFrom = event->position();
    if (event->button() == Qt::LeftButton)
        m_pressedAt = event->position();
    QWidget::mousePressEvent(event);
}

void SpectrumPlot::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_bandFromX && m_bandToX && std::abs(*m_bandToX - *m_bandFromX) >= 3 && m_display.frame()) {
        const QRectF area = plotArea(rect(), bottomMargin);
        const auto &frame = *m_display.frame();
        const double a = frequencyAtX(*m_bandFromX, area, frame.tuning, frame.span);
        const double b = frequencyAtX(*m_bandToX, area, frame.tuning, frame.span);
        Q_EMIT bandDragged(std::min(a, b), std::max(a, b));
    }
    m_bandFromX.reset();
    m_bandToX.reset();
    m_draggingThreshold = false;
    m_dragFrom.reset();
    const auto &frame = m_display.frame();
    const QRectF area = plotArea(rect(), bottomMargin);
    if (event->button() == Qt::LeftButton && m_pressedAt && frame && !frame->trace.empty() &&
        area.contains(event->position()))
        Q_EMIT clicked(frequencyAtX(event->position().x(), area, frame->tuning, frame->span),
                       event->globalPosition().toPoint());
    m_pressedAt.reset();
    update();
    QWidget::mouseReleaseEvent(event);
}

QString SpectrumPlot::label(double hertz, double spanHz) const
{
    return m_display.isSurvey() ? formatFrequency(hertz, spanHz) : formatMegahertz(hertz, spanHz);
}

void SpectrumPlot::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (canZoom())
        changeSpan(DisplaySpan{});
    QWidget::mouseDoubleClickEvent(event);
}

// Zoom anchored at the cursor's frequency; the wheel's steps are summed, so that a
// touchpad's many small deltas zoom as smoothly as a mouse wheel's notches.
void SpectrumPlot::wheelEvent(QWheelEvent *event)
{
    if (!canZoom()) {
        event->ignore();
        return;
    }
    m_wheelDelta += event->angleDelta().y();
    const double notches = m_wheelDelta / 120.0;
    if (std::abs(notches) < 0.1)
        return;
    m_wheelDelta = 0;
    const QRectF area = plotArea(rect(), bottomMargin);
    const DisplaySpan span = m_display.viewSettings().span;
    const double fraction =
        std::clamp((event->position().x() - area.left()) / std::max(1.0, area.width()), 0.0, 1.0);
    const double anchor = span.start + fraction * (span.end - span.start);
    const int bins = m_display.frame() ? m_display.frame()->tuning.bins : 1024;
    changeSpan(zoomedSpan(span, anchor, std::pow(0.8, notches), 16.0 / bins));
    event->accept();
}

bool SpectrumPlot::canZoom() const
{
    return m_display.frame() && !m_display.isOverview();
}

void SpectrumPlot::changeSpan(const DisplaySpan &span)
{
    if (span == m_display.viewSettings().span)
        return;
    m_display.changeView([span](SpectrumViewSettings &view) { view.span = span; });
}

void SpectrumPlot::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hover.reset();
    update();
}

QString SpectrumPlot::hoverText() const
{
    const auto &frame = m_display.frame();
    const QRectF area = plotArea(rect(), bottomMargin);
    if (!frame || !m_hover || !area.contains(*m_hover) || frame->trace.empty())
        return {};
    const double hertz = frequencyAtX(m_hover->x(), area, frame->tuning, frame->span);
    const auto column =
        std::size_t(std::clamp((m_hover->x() - area.left()) / area.width(), 0.0, 0.999999) *
                    double(frame->trace.size()));
    const double spanHz = frame->tuning.sampleRateHz * (frame->span.end - frame->span.start);
    const auto level = [&](float db) {
        return std::isfinite(db) ? QLocale().toString(db, 'f', 1) : u"\u2013"_s;
    };
    if (frame->units == SpectrumUnits::Survey) {
        if (!std::isfinite(frame->trace[column]))
            return label(hertz, spanHz) + u"   not swept"_s;
        QString text = label(hertz, spanHz) + u"   "_s + level(frame->trace[column]) + u" dB"_s;
        if (column < frame->hold.size())
            text += u", maximum "_s + level(frame->hold[column]);
        if (column < frame->average.size())
            text += u", average "_s + level(frame->average[column]);
        return text;
    }
    QString text = label(hertz, spanHz) + u"   "_s + level(frame->trace[column]) + u" dBFS"_s;
    // The spike at the centre is the radio's own DC offset, which looks like a carrier.
    const double centreX = xOfFrequency(frame->tuning.centreHz, area, frame->tuning, frame->span);
    if (std::abs(m_hover->x() - centreX) <= 4.0)
        text += u"\nThe spike at the centre is the radio's own DC offset, not a signal."_s;
    if (const std::optional<double> y = thresholdY();
        y && std::abs(m_hover->y() - *y) <= grabPixels)
        text +=
            u"\nThreshold %1 dBFS: drag it up or down; Shift-drag across to pick the band."_s.arg(
                QLocale().toString(m_marker->levelDBFS, 'f', 1));
    return text;
}

const QPixmap &SpectrumPlot::overlay()
{
    const auto &frame = m_display.frame();
    const SpectrumTuning tuning = frame ? frame->tuning : SpectrumTuning{};
    const DisplaySpan span = frame ? frame->span : DisplaySpan{};
    const DecibelRange range = frame ? frame->range : m_display.viewSettings().manualRange;
    const qreal ratio = devicePixelRatioF();
    const QString key = u"%1x%2@%3 %4..%5 %6/%7 %8 %9-%10 %11"_s.arg(width())
                            .arg(height())
                            .arg(ratio)
                            .arg(range.lowDB)
                            .arg(range.highDB)
                            .arg(tuning.centreHz)
                            .arg(tuning.sampleRateHz)
                            .arg(m_display.filterHz().value_or(0.0))
                            .arg(span.start)
                            .arg(span.end)
                            .arg(frame ? int(frame->units) : 0);
    if (key == m_overlayKey && !m_overlay.isNull())
        return m_overlay;
    m_overlayKey = key;
    m_overlay = QPixmap((size() * ratio));
    m_overlay.setDevicePixelRatio(ratio);
    m_overlay.fill(Qt::transparent);

    QPainter painter(&m_overlay);
    const QRectF area = plotArea(rect(), bottomMargin);
    const QColor text = palette().color(QPalette::WindowText);
    const QColor grid = withAlpha(text, 40);
    QFont small = font();
    small.setPointSizeF(font().pointSizeF() * 0.85);
    painter.setFont(small);

    for (double db : axisSteps(range.lowDB, range.highDB, std::max(2, int(area.height() / 28)))) {
        const double y = yOfLevel(db, area, range);
        painter.setPen(grid);
        painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        painter.setPen(text);
        painter.drawText(QRectF(0, y - 8, plotLeftMargin - 4, 16),
                         Qt::AlignRight | Qt::AlignVCenter, QLocale().toString(db, 'f', 0));
    }
    if (tuning.sampleRateHz > 0.0) {
        const double low = frequencyAtX(area.left(), area, tuning, span);
        const double high = frequencyAtX(area.right(), area, tuning, span);
        const int wanted = std::max(2, int(area.width() / 110));
        const std::vector<double> ticks = axisSteps(low, high, wanted);
        const double step = ticks.size() > 1 ? ticks[1] - ticks[0] : high - low;
        for (double hertz : ticks) {
            const double x = xOfFrequency(hertz, area, tuning, span);
            painter.setPen(grid);
            painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
            painter.setPen(text);
            const QString label = m_display.isSurvey() ? formatFrequencyStep(hertz, step)
                                                       : this->label(hertz, high - low);
            const double half = painter.fontMetrics().horizontalAdvance(label) / 2.0 + 2;
            if (x - half >= plotLeftMargin && x + half <= width())
                painter.drawText(QRectF(x - half, area.bottom() + 1, 2 * half, bottomMargin - 1),
                                 Qt::AlignCenter, label);
        }
        if (const auto filter = m_display.filterHz()) {
            QPen edge(palette().color(QPalette::Link), 1.0, Qt::DashLine);
            painter.setPen(edge);
            for (double side : {-0.5, 0.5}) {
                const double x = xOfFrequency(tuning.centreHz + side * *filter, area, tuning, span);
                if (x > area.left() && x < area.right())
                    painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
            }
        }
    }
    // The unit sits in the corner between the two scales.
    painter.setPen(withAlpha(text, 140));
    painter.drawText(QRectF(0, area.bottom() + 1, plotLeftMargin - 4, bottomMargin - 1),
                     Qt::AlignRight | Qt::AlignVCenter,
                     frame && frame->units == SpectrumUnits::Survey ? u"dB"_s : u"dBFS"_s);
    return m_overlay;
}

void SpectrumPlot::drawTrace(QPainter &painter, const std::vector<float> &values,
                             const QRectF &area, const QColor &colour, double width) const
{
    if (values.empty())
        return;
    const auto &frame = *m_display.frame();
    QPolygonF line;
    line.reserve(qsizetype(values.size()));
    const double step = area.width() / double(values.size());
    painter.setPen(QPen(colour, width));
    // A value that is not finite (a survey's frequencies between its ranges) is a gap.
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!std::isfinite(values[i])) {
            if (line.size() > 1)
                painter.drawPolyline(line);
            line.clear();
            continue;
        }
        line.append(QPointF(area.left() + (double(i) + 0.5) * step,
                            yOfLevel(values[i], area, frame.range)));
    }
    if (line.size() > 1)
        painter.drawPolyline(line);
    else if (line.size() == 1)
        painter.drawPoint(line.front());
}

void SpectrumPlot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF area = plotArea(rect(), bottomMargin);
    painter.fillRect(area, palette().color(QPalette::Base));
    painter.drawPixmap(0, 0, overlay());
    const auto &frame = m_display.frame();
    if (!frame || frame->trace.empty()) {
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap,
                         m_display.hasSource() ? u"Waiting for samples\u2026"_s : emptyText());
        return;
    }
    painter.setClipRect(area);
    painter.setRenderHint(QPainter::Antialiasing, false);
    drawTrace(painter, frame->average, area, averageColour(palette()), 1.0);
    drawTrace(painter, frame->hold, area, holdColour(palette(), m_display.isSurvey()), 1.0);
    drawTrace(painter, frame->trace, area, palette().color(QPalette::Highlight), 1.0);
    drawMarker(painter, area);
    painter.setClipping(false);

    QFont small = font();
    small.setPointSizeF(font().pointSizeF() * 0.85);
    painter.setFont(small);
    painter.setPen(palette().color(QPalette::WindowText));
    QString corner;
    if (frame->resolutionBandwidthHz > 0.0)
        corner =
            u"RBW "_s + QLocale().toString(frame->resolutionBandwidthHz / 1e3, 'f', 2) + u" kHz"_s;
    if (frame->segmentStride > 1)
        corner += u", 1 in %1 segments"_s.arg(frame->segmentStride);
    painter.drawText(area.adjusted(4, 2, -4, -2), Qt::AlignTop | Qt::AlignRight, corner);

    const QString hover = hoverText();
    if (hover.isEmpty())
        return;
    painter.setPen(withAlpha(palette().color(QPalette::WindowText), 140));
    painter.drawLine(QPointF(m_hover->x(), area.top()), QPointF(m_hover->x(), area.bottom()));
    const QRectF box =
        painter.fontMetrics()
            .boundingRect(area.adjusted(6, 4, -6, -4).toRect(), Qt::TextWordWrap, hover)
            .toRectF()
            .adjusted(-4, -2, 4, 2)
            .translated(6, 4);
    painter.fillRect(box, withAlpha(palette().color(QPalette::ToolTipBase), 230));
    painter.setPen(palette().color(QPalette::ToolTipText));
    painter.drawText(box.adjusted(4, 2, -4, -2), Qt::TextWordWrap, hover);
}
