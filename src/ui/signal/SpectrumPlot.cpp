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

// Draws the latest spectrum frame as a trace over a grid, and turns mouse input into changes of
// the displayed span. The display's updated signal schedules a repaint, which puts together a
// cached overlay of grid and labels, the hold and live traces, and the read-out under the cursor.
// Zoom and pan leave the frame alone: they change the span in the display's view settings, while
// painting uses the span that the frame itself carries, so the trace and its axis match. The
// plot's width in device pixels goes to the display as its column count.
double yOfLevel(double db, const QRectF &area, DecibelRange range)
{
    // The divisor is at least 0.001 dB, so a range without width does not divide by zero. With a
    // range of -100 to 0 dB, a level of -25 gives 0.75 and lands a quarter of the height below the
    // top; levels outside the range stay on the nearer edge.
    const double fraction = (db - range.lowDB) / std::max(1e-3f, range.highDB - range.lowDB);
    return area.bottom() - std::clamp(fraction, 0.0, 1.0) * area.height();
}

QColor withAlpha(QColor colour, int alpha)
{
    colour.setAlpha(alpha);
    return colour;
}

// `over` at `alpha` (0 to 255) on `under`, as one opaque colour: the raster engine draws an
// opaque pen some thirty times faster than one it must blend.
QColor blended(const QColor &over, const QColor &under, int alpha)
{
    const double k = alpha / 255.0;
    return QColor::fromRgbF(float(under.redF() * (1 - k) + over.redF() * k),
                            float(under.greenF() * (1 - k) + over.greenF() * k),
                            float(under.blueF() * (1 - k) + over.blueF() * k));
}

// The threshold's colour: amber, which stands apart from the trace and the filter edges on
// a light and a dark background alike.
const QColor thresholdColour(224, 138, 0);

// How near the line a press grabs it, in pixels.
constexpr double grabPixels = 5.0;
// How near the pointer a peak is read instead of the column under it, in pixels.
constexpr double snapPixels = 6.0;

double levelOfY(double y, const QRectF &area, DecibelRange range)
{
    const double fraction = (area.bottom() - y) / std::max(1.0, area.height());
    return range.lowDB + std::clamp(fraction, 0.0, 1.0) * (range.highDB - range.lowDB);
}

} // namespace

// Lighter colours on a dark base.
QColor SpectrumPlot::holdColour(const QPalette &palette, bool survey)
{
    // Opaque, so that it is drawn fast, and strong enough to be seen beside the trace.
    if (!survey)
        return blended(palette.color(QPalette::WindowText), palette.color(QPalette::Base), 150);
    return palette.color(QPalette::Base).lightness() < 128 ? QColor(0xff, 0x9e, 0x40)
                                                           : QColor(0xe8, 0x71, 0x0a);
}

namespace {

// `colour`, lightened where it would be dark on a dark base: a palette's link and
// highlight colours are made for text and selections on the window, not for thin lines on
// a plot (dark blue on dark grey).
QColor readableOn(const QColor &colour, const QColor &base)
{
    if (base.lightness() >= 128 || colour.lightness() >= 170)
        return colour;
    QColor light = colour.toHsl();
    light.setHsl(light.hslHue(), light.hslSaturation(), 180);
    return light.toRgb();
}

} // namespace

QColor SpectrumPlot::traceColour(const QPalette &palette)
{
    return readableOn(palette.color(QPalette::Highlight), palette.color(QPalette::Base));
}

QColor SpectrumPlot::filterEdgeColour(const QPalette &palette)
{
    return readableOn(palette.color(QPalette::Link), palette.color(QPalette::Base));
}

QPalette SpectrumPlot::darkPlotPalette(QPalette palette)
{
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, QColor(0x1e, 0x21, 0x24));
        palette.setColor(group, QPalette::Base, QColor(0x0e, 0x10, 0x12));
        palette.setColor(group, QPalette::WindowText, QColor(0xd4, 0xd8, 0xdd));
        palette.setColor(group, QPalette::Text, QColor(0xd4, 0xd8, 0xdd));
        palette.setColor(group, QPalette::PlaceholderText, QColor(0x8c, 0x93, 0x9a));
        palette.setColor(group, QPalette::Highlight, QColor(0x4c, 0xc9, 0xff));
        palette.setColor(group, QPalette::Link, QColor(0x9a, 0xb8, 0xff));
    }
    return palette;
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
    return m_emptyText.isEmpty() ? tr("The spectrum shows while monitoring or recording, "
                                      "or for a file picked to transmit.")
                                 : m_emptyText;
}

SpectrumPlot::SpectrumPlot(SpectrumDisplay &display, QWidget *parent)
    : QWidget(parent), m_display(display)
{
    setMouseTracking(true);
    // Room for three grid lines with their labels and the frequency scale.
    setMinimumHeight(110);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAccessibleName(tr("Spectrum"));
    // Every pixel is painted each frame, from an opaque background: what lies under the
    // plot (its group box) is never painted again for a new trace.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A new frame changes the plot area only: the scales around it stay as painted.
    connect(&m_display, &SpectrumDisplay::updated, this, &SpectrumPlot::repaintTrace);
}

// A new frame repaints the plot area alone, and marks the repaint as one that only
// replaces the traces (see paintEvent()).
void SpectrumPlot::repaintTrace()
{
    m_tracesOnly = true;
    // A frame of another range, tuning or span changes the scales around the area too.
    if (overlayKey() != m_overlayKey)
        update();
    else
        update(plotArea(rect(), bottomMargin).toAlignedRect());
}

// Buffers are in device pixels: a move to a screen of another pixel ratio rebuilds them.
void SpectrumPlot::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The native window may not exist before the widget is shown, so the connection is made here
    // and not in the constructor. A widget can be shown many times; the unique connection prevents
    // duplicates.
    if (QWindow *window = this->window()->windowHandle())
        connect(window, &QWindow::screenChanged, this, &SpectrumPlot::handleScreenChange,
                Qt::UniqueConnection);
    sendColumns();
}

void SpectrumPlot::handleScreenChange()
{
    m_overlayKey.reset();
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
        m_overlayKey.reset();
}

// The trace is reduced to one value per device pixel on the stream's thread.
void SpectrumPlot::sendColumns()
{
    const QRectF area = plotArea(rect(), bottomMargin);
    // An area 600 wide at a pixel ratio of 1.5 asks for 900 columns. The lower limit of one covers
    // a plot that has no width yet.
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

// The band under the traces, in one opaque colour with the grid drawn again over it; the
// line and the band being drawn over them.
void SpectrumPlot::drawMarkerBand(QPainter &painter, const QRectF &area) const
{
    const auto xs = markerXs(area);
    if (!xs)
        return;
    const QRectF band(QPointF(xs->first, area.top()), QPointF(xs->second, area.bottom()));
    painter.save();
    painter.setClipRect(band.intersected(area));
    painter.fillRect(band, blended(thresholdColour, palette().color(QPalette::Base), 28));
    painter.setPen(QPen(blended(palette().color(QPalette::WindowText),
                                blended(thresholdColour, palette().color(QPalette::Base), 28), 40),
                        0));
    painter.drawLines(m_gridLines.data(), int(m_gridLines.size()));
    painter.setPen(QPen(filterEdgeColour(palette()), 1.0, Qt::DashLine));
    painter.drawLines(m_filterEdges.data(), int(m_filterEdges.size()));
    painter.restore();
}

void SpectrumPlot::drawMarker(QPainter &painter, const QRectF &area) const
{
    const auto xs = markerXs(area);
    if (!xs)
        return;
    const double y = *thresholdY();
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
    // A file overview is computed once, when the file is read, so it has no stream that could
    // reduce it again for another span.
    return m_display.frame() && !m_display.isOverview();
}

void SpectrumPlot::changeSpan(const DisplaySpan &span)
{
    // A zoom or pan that leaves the span as it was is dropped, so it causes no change of the view
    // settings.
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
            return label(hertz, spanHz) + tr("   not swept");
        QString text = label(hertz, spanHz) + u"   "_s + level(frame->trace[column]) + tr(" dB");
        if (column < frame->hold.size())
            text += tr(", maximum ") + level(frame->hold[column]);
        if (column < frame->average.size())
            text += tr(", average ") + level(frame->average[column]);
        return text;
    }
    // A signal within a few pixels of the pointer is read at its peak: its column's
    // frequency and level, to the frequency step a column stands for, rather than the
    // pointer's rounded frequency and the noise beside it.
    const double columnsPerPixel = double(frame->trace.size()) / std::max(1.0, area.width());
    const auto reach = std::size_t(std::ceil(snapPixels * columnsPerPixel));
    std::size_t peak = column;
    for (std::size_t c = column > reach ? column - reach : 0;
         c <= std::min(frame->trace.size() - 1, column + reach); ++c)
        if (std::isfinite(frame->trace[c]) && frame->trace[c] > frame->trace[peak])
            peak = c;
    // Only a peak that stands above its neighbourhood's floor is a signal to snap to.
    const float floorNear =
        std::min(frame->trace[column > reach ? column - reach : 0],
                 frame->trace[std::min(frame->trace.size() - 1, column + reach)]);
    if (peak != column && frame->trace[peak] - floorNear < 6.0f)
        peak = column;
    const double columnHz = spanHz / double(frame->trace.size());
    const double peakHz = peak == column
                              ? hertz
                              : frequencyAtX(area.left() + (double(peak) + 0.5) / columnsPerPixel,
                                             area, frame->tuning, frame->span);
    QString text = (peak == column ? label(hertz, spanHz) : label(peakHz, columnHz * 100.0)) +
                   u"   "_s + level(frame->trace[peak]) + tr(" dBFS");
    // The spike at the centre is the radio's own DC offset, which looks like a carrier.
    const double centreX = xOfFrequency(frame->tuning.centreHz, area, frame->tuning, frame->span);
    if (std::abs(m_hover->x() - centreX) <= 4.0)
        text += tr("\nThe spike at the centre is the radio's own DC offset, not a signal.");
    if (const std::optional<double> y = thresholdY();
        y && std::abs(m_hover->y() - *y) <= grabPixels)
        text += tr("\nThreshold %1 dBFS: drag it up or down; Shift-drag across to pick the band.")
                    .arg(QLocale().toString(m_marker->levelDBFS, 'f', 1));
    return text;
}

SpectrumPlot::OverlayKey SpectrumPlot::overlayKey() const
{
    const auto &frame = m_display.frame();
    const SpectrumTuning tuning = frame ? frame->tuning : SpectrumTuning{};
    const DisplaySpan span = frame ? frame->span : DisplaySpan{};
    return {size(),
            devicePixelRatioF(),
            frame ? frame->range : m_display.viewSettings().manualRange,
            tuning.centreHz,
            tuning.sampleRateHz,
            m_display.filterHz().value_or(0.0),
            span.start,
            span.end,
            frame ? int(frame->units) : 0};
}

const QPixmap &SpectrumPlot::overlay()
{
    const auto &frame = m_display.frame();
    const SpectrumTuning tuning = frame ? frame->tuning : SpectrumTuning{};
    const DisplaySpan span = frame ? frame->span : DisplaySpan{};
    const DecibelRange range = frame ? frame->range : m_display.viewSettings().manualRange;
    const qreal ratio = devicePixelRatioF();
    const OverlayKey key = overlayKey();
    if (key == m_overlayKey && !m_overlay.isNull())
        return m_overlay;
    m_overlayKey = key;
    m_overlay = QPixmap((size() * ratio));
    m_overlay.setDevicePixelRatio(ratio);
    m_overlay.fill(palette().color(QPalette::Window));

    QPainter painter(&m_overlay);
    const QRectF area = plotArea(rect(), bottomMargin);
    painter.fillRect(area, palette().color(QPalette::Base));
    const QColor text = palette().color(QPalette::WindowText);
    const QColor grid = gridColour();
    QFont small = font();
    small.setPointSizeF(font().pointSizeF() * 0.85);
    painter.setFont(small);

    m_gridLines.clear();
    m_filterEdges.clear();
    for (double db : axisSteps(range.lowDB, range.highDB, std::max(2, int(area.height() / 28)))) {
        const double y = yOfLevel(db, area, range);
        painter.setPen(grid);
        m_gridLines.emplace_back(QPointF(area.left(), y), QPointF(area.right(), y));
        painter.drawLine(m_gridLines.back());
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
            m_gridLines.emplace_back(QPointF(x, area.top()), QPointF(x, area.bottom()));
            painter.drawLine(m_gridLines.back());
            painter.setPen(text);
            const QString label = m_display.isSurvey() ? formatFrequencyStep(hertz, step)
                                                       : this->label(hertz, high - low);
            const double half = painter.fontMetrics().horizontalAdvance(label) / 2.0 + 2;
            if (x - half >= plotLeftMargin && x + half <= width())
                painter.drawText(QRectF(x - half, area.bottom() + 1, 2 * half, bottomMargin - 1),
                                 Qt::AlignCenter, label);
        }
        if (const auto filter = m_display.filterHz()) {
            QPen edge(filterEdgeColour(palette()), 1.0, Qt::DashLine);
            painter.setPen(edge);
            for (double side : {-0.5, 0.5}) {
                const double x = xOfFrequency(tuning.centreHz + side * *filter, area, tuning, span);
                if (x > area.left() && x < area.right()) {
                    m_filterEdges.emplace_back(QPointF(x, area.top()), QPointF(x, area.bottom()));
                    painter.drawLine(m_filterEdges.back());
                }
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

QColor SpectrumPlot::gridColour() const
{
    return blended(palette().color(QPalette::WindowText), palette().color(QPalette::Base), 40);
}

// In whole device pixels, where the trace is drawn without antialiasing anyway: the
// integer path of the raster engine draws it in half the time. A value that is not finite
// (a survey's frequencies between its ranges) is a gap between two polygons.
QList<QPolygon> SpectrumPlot::tracePolygons(const std::vector<float> &values,
                                            const QRectF &area) const
{
    QList<QPolygon> lines;
    if (values.empty())
        return lines;
    const auto &frame = *m_display.frame();
    const double step = area.width() / double(values.size());
    QPolygon line;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!std::isfinite(values[i])) {
            if (!line.isEmpty())
                lines << std::exchange(line, {});
            continue;
        }
        line.append(QPoint(int(area.left() + (double(i) + 0.5) * step),
                           int(std::lround(yOfLevel(values[i], area, frame.range)))));
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

// The scales, the grid and the filter edges come from the overlay, painted when they
// change. A new frame, when nothing else is to be repainted, costs only its traces: the
// backing store still holds the last picture (the widget is opaque), so the last traces are
// painted over from the overlay where they lay, and the new traces drawn, whatever the
// plot's size.
void SpectrumPlot::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRectF area = plotArea(rect(), bottomMargin);
    const QPixmap &scales = overlay();
    const auto &frame = m_display.frame();
    const bool hasTrace = frame && !frame->trace.empty();
    const QColor traceColour = SpectrumPlot::traceColour(palette());
    const bool tracesOnly =
        std::exchange(m_tracesOnly, false) && hasTrace && !m_paintedTraces.isEmpty() &&
        !markerXs(area) && !(m_bandFromX && m_bandToX) && m_paintedKey == m_overlayKey &&
        QRegion(area.toAlignedRect()).contains(event->region().boundingRect()) && !m_paintedHover;
    if (tracesOnly) {
        // The scales' picture holds the background, the grid and the filter edges under
        // the last traces: their boxes are copied back from it (a third of the time of
        // filling them and drawing the grid and edges again).
        const qreal ratio = scales.devicePixelRatio();
        painter.setClipRect(area);
        for (const QRect &box : std::as_const(m_paintedBoxes))
            painter.drawPixmap(QRectF(box), scales,
                               QRectF(QPointF(box.topLeft()) * ratio, QSizeF(box.size()) * ratio));
    } else {
        painter.drawPixmap(0, 0, scales);
    }
    m_paintedTraces.clear();
    m_paintedBoxes.clear();
    m_paintedKey = m_overlayKey;
    if (!hasTrace) {
        painter.setClipping(false);
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap,
                         m_display.hasSource() ? tr("Waiting for samples…") : emptyText());
        m_paintedHover = false;
        return;
    }
    painter.setClipRect(area);
    painter.setRenderHint(QPainter::Antialiasing, false);
    drawMarkerBand(painter, area);
    const std::pair<const std::vector<float> *, QColor> traces[] = {
        {&frame->average, averageColour(palette())},
        {&frame->hold, holdColour(palette(), m_display.isSurvey())},
        {&frame->trace, traceColour}};
    for (const auto &[values, colour] : traces) {
        const QList<QPolygon> lines = tracePolygons(*values, area);
        painter.setPen(QPen(colour, 0));
        for (const QPolygon &line : lines) {
            if (line.size() == 1)
                painter.drawPoint(line.front());
            else
                painter.drawPolyline(line);
        }
        m_paintedTraces += lines;
    }
    // Where they lie, strip by strip, so that the next frame copies those boxes alone: one
    // box a strip for all the traces (their points share the columns), each pixel once.
    m_paintedBoxes.clear();
    constexpr int strip = 16;
    for (const QPolygon &line : std::as_const(m_paintedTraces)) {
        for (qsizetype first = 0; first < line.size(); first += strip) {
            // One point more on either side: a segment reaches its neighbour.
            const qsizetype from = std::max<qsizetype>(0, first - 1);
            const qsizetype to = std::min(line.size(), first + strip + 1);
            int top = line[from].y(), bottom = top;
            for (qsizetype i = from; i < to; ++i) {
                top = std::min(top, line[i].y());
                bottom = std::max(bottom, line[i].y());
            }
            m_paintedBoxes << QRect(QPoint(line[from].x() - 1, top - 1),
                                    QPoint(line[to - 1].x() + 1, bottom + 1));
        }
    }
    std::sort(m_paintedBoxes.begin(), m_paintedBoxes.end(), [](const QRect &a, const QRect &b) {
        return std::pair(a.left(), a.right()) < std::pair(b.left(), b.right());
    });
    qsizetype kept = 0;
    for (const QRect &box : std::as_const(m_paintedBoxes)) {
        QRect &last = m_paintedBoxes[std::max<qsizetype>(0, kept - 1)];
        if (kept > 0 && last.left() == box.left() && last.right() == box.right())
            last = last.united(box);
        else
            m_paintedBoxes[kept++] = box;
    }
    m_paintedBoxes.resize(kept);
    // The strongest signal, marked by a small triangle over its peak.
    if (const std::optional<std::size_t> peak = strongestColumn(*frame);
        peak && frame->units != SpectrumUnits::Survey && !m_display.isOverview()) {
        const double step = area.width() / double(frame->trace.size());
        const int x = int(area.left() + (double(*peak) + 0.5) * step);
        const int y = int(std::lround(yOfLevel(frame->trace[*peak], area, frame->range)));
        const QRect box(x - 4, std::max(int(area.top()), y - 10), 9, 6);
        const QPoint corners[] = {
            {box.left(), box.top()}, {box.right(), box.top()}, {x, box.bottom()}};
        painter.setPen(Qt::NoPen);
        painter.setBrush(traceColour);
        painter.drawPolygon(corners, 3);
        painter.setBrush(Qt::NoBrush);
        m_paintedBoxes << box.adjusted(-1, -1, 1, 1);
    }
    drawMarker(painter, area);
    painter.setClipping(false);

    const QString hover = hoverText();
    m_paintedHover = !hover.isEmpty();
    if (hover.isEmpty())
        return;
    painter.setPen(
        blended(palette().color(QPalette::WindowText), palette().color(QPalette::Base), 140));
    painter.drawLine(QPointF(m_hover->x(), area.top()), QPointF(m_hover->x(), area.bottom()));
    const QRectF box =
        painter.fontMetrics()
            .boundingRect(area.adjusted(6, 4, -6, -4).toRect(), Qt::TextWordWrap, hover)
            .toRectF()
            .adjusted(-4, -2, 4, 2)
            .translated(6, 4);
    painter.fillRect(box, palette().color(QPalette::ToolTipBase));
    painter.setPen(palette().color(QPalette::ToolTipText));
    painter.drawText(box.adjusted(4, 2, -4, -2), Qt::TextWordWrap, hover);
}
