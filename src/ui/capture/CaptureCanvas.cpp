// SPDX-License-Identifier: GPL-3.0-or-later
// The capture view's picture: waterfall, power trace, axes, selection and annotations.
#include "ui/capture/CaptureCanvas.h"

#include "spectrum/SpectrumEngine.h"
#include "ui/capture/TileStore.h"

#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Sizes in the widget's own pixels. From top to bottom come the top margin, the waterfall, the
// gap, the trace and the time axis; the left margin holds the frequency labels and titles.
constexpr int leftMargin = 70;
constexpr int rightMargin = 8;
constexpr int topMargin = 6;
constexpr int traceHeight = 72;
constexpr int gap = 6;
constexpr int axisHeight = 34;
// The deepest zoom: a few samples per pixel, so a single frame fills part of the view.
constexpr double fewestPairsPerPixel = 0.25;

// A step of 1, 2 or 5 times a power of ten near `rough`.
double niceStep(double rough)
{
    // The result is the first candidate not below `rough`, so ticks come no closer than asked: 0.3
    // has the power 0.1 and gives 0.5, and 30 gives 50. `rough` must be above zero for the
    // logarithm.
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= rough)
            return m * power;
    return 10.0 * power;
}

QString secondsText(double seconds, double step)
{
    // Just enough decimals to tell neighbouring ticks apart: a step of 0.05 gives ceil(1.3) = 2, a
    // step of 20 gives a negative number, clamped to 0.
    const int decimals = std::clamp(int(std::ceil(-std::log10(step))), 0, 6);
    return QLocale().toString(seconds, 'f', decimals) + u" s"_s;
}

} // namespace

CaptureCanvas::CaptureCanvas(const CaptureFile &capture, TileStore &tiles, QWidget *parent)
    : QWidget(parent), m_capture(capture), m_tiles(tiles)
{
    setObjectName(u"captureCanvas"_s);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves would arrive only while a button is held, and the hover text would
    // not follow the cursor.
    setMouseTracking(true);
    // Qt then leaves the background unpainted, so paintEvent must fill the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without a known rate one sample counts as one second: the band runs from -0.5 to 0.5 cycles
    // per sample, and times are sample numbers. The axes and the hover text rely on this. It must
    // be set before showAll, which derives the band from it.
    m_span.sampleRateHz = capture.hasRate() ? double(capture.sampleRateHz) : 1.0;
    connect(&m_tiles, &TileStore::tileReady, this, &CaptureCanvas::requestPicture);
    showAll();
}

CaptureCanvas::~CaptureCanvas() = default;

QRect CaptureCanvas::waterfallArea() const
{
    const int bottom = height() - axisHeight - traceHeight - gap;
    // A QRect made from two points includes both, hence the two -1. In a widget of 800 by 400 the
    // area covers x 70 to 791 and y 6 to 287, which is 722 by 282 pixels.
    return QRect(QPoint(leftMargin, topMargin), QPoint(width() - rightMargin - 1, bottom - 1));
}

QRect CaptureCanvas::traceArea() const
{
    // bottom() is the last row inside the waterfall, so one more is added before the gap.
    const QRect water = waterfallArea();
    return QRect(water.left(), water.bottom() + 1 + gap, water.width(), traceHeight);
}

void CaptureCanvas::showAll()
{
    // Frequencies in m_span are offsets from the capture's centre, so the full band is half the
    // rate to either side.
    m_span.lowHz = -m_span.sampleRateHz / 2;
    m_span.highHz = m_span.sampleRateHz / 2;
    showPairs(0.0, double(std::max<qint64>(1, m_capture.pairs)));
}

void CaptureCanvas::showPairs(double first, double pairs)
{
    // A widget too narrow for its margins would give zero or fewer columns; at least one keeps the
    // division defined.
    const int columns = std::max(1, waterfallArea().width());
    // 1,000,000 pairs over 500 columns make 2000 per pixel. A request below the deepest zoom shows
    // more than asked: 100 pairs over 800 columns become 0.25 per pixel, or 200 pairs.
    m_span.pairsPerPixel = std::max(fewestPairsPerPixel, pairs / columns);
    m_span.firstPair = first;
    clampSpan();
    // Set before requestPicture, which may compose at once and reads the flag to drop the tiles
    // asked for by the earlier view.
    m_spanMoved = true;
    requestPicture();
    Q_EMIT spanChanged();
}

void CaptureCanvas::clampSpan()
{
    // Brings m_span back within its limits after any change. The order matters: the scale decides
    // how far the start may go, and the band's width decides where its low edge may lie.
    const int columns = std::max(1, waterfallArea().width());
    const double total = double(std::max<qint64>(1, m_capture.pairs));
    // At the widest the whole capture fills the area. For a capture so short that this falls below
    // the deepest zoom, the inner max keeps the upper bound from dropping under the lower one,
    // which std::clamp does not allow.
    m_span.pairsPerPixel = std::clamp(m_span.pairsPerPixel, fewestPairsPerPixel,
                                      std::max(fewestPairsPerPixel, total / columns));
    const double shown = m_span.pairsPerPixel * columns;
    // The view stops at the capture's end; a capture shorter than the view starts at its left
    // edge.
    m_span.firstPair = std::clamp(m_span.firstPair, 0.0, std::max(0.0, total - shown));
    const double half = m_span.sampleRateHz / 2;
    const double width =
        std::clamp(m_span.highHz - m_span.lowHz, m_span.sampleRateHz / 4096, 2 * half);
    // Only the position is clamped here, so panning against an edge of the band stops there and
    // keeps the zoom.
    m_span.lowHz = std::clamp(m_span.lowHz, -half, half - width);
    m_span.highHz = m_span.lowHz + width;
    // A size of zero or less means automatic. It is chosen last because it depends on the clamped
    // scale.
    m_span.fftSize = m_fftSize > 0 ? m_fftSize : automaticFftSize(m_span.pairsPerPixel);
}

void CaptureCanvas::zoomTime(double factor, double x)
{
    // `x` counts from the waterfall's left edge, and the sample under it stays in place. With the
    // start at 1000, 10 pairs per pixel and x = 100, the anchor is 2000; a factor of 2 gives 5 per
    // pixel and a start of 1500.
    const double anchor = m_span.pairAt(x);
    m_span.pairsPerPixel /= factor;
    // The scale is clamped before the start is worked out from it; otherwise the picture would
    // slide at the zoom limits. The second clamp then limits the start itself.
    clampSpan();
    m_span.firstPair = anchor - x * m_span.pairsPerPixel;
    clampSpan();
    m_spanMoved = true;
    requestPicture();
    Q_EMIT spanChanged();
}

void CaptureCanvas::zoomFrequency(double factor, double y)
{
    // `y` is in widget coordinates, unlike zoomTime's `x`. The anchor keeps its share of the band:
    // in -10 to 10 MHz, 5 MHz lies at 0.75, so a factor of 2 gives -2.5 to 7.5 MHz.
    const double anchor = frequencyAt(y);
    const double share = (anchor - m_span.lowHz) / (m_span.highHz - m_span.lowHz);
    const double width = (m_span.highHz - m_span.lowHz) / factor;
    m_span.lowHz = anchor - share * width;
    m_span.highHz = m_span.lowHz + width;
    clampSpan();
    m_spanMoved = true;
    requestPicture();
    Q_EMIT spanChanged();
}

void CaptureCanvas::panPixels(double pixels)
{
    // Positive pixels move the view to later samples.
    m_span.firstPair += pixels * m_span.pairsPerPixel;
    clampSpan();
    m_spanMoved = true;
    requestPicture();
    Q_EMIT spanChanged();
}

void CaptureCanvas::panFrequency(double share)
{
    // `share` is a part of the band shown, positive towards higher frequencies. The step is taken
    // once, before either edge moves, so the width stays the same.
    const double step = share * (m_span.highHz - m_span.lowHz);
    m_span.lowHz += step;
    m_span.highHz += step;
    clampSpan();
    m_spanMoved = true;
    requestPicture();
    Q_EMIT spanChanged();
}

void CaptureCanvas::setFftSize(int size)
{
    m_fftSize = size;
    // clampSpan is what carries m_fftSize into the span. Tiles are keyed by FFT size, so the
    // earlier requests are dropped as for a moved view.
    clampSpan();
    m_spanMoved = true;
    requestPicture();
}

void CaptureCanvas::setSelection(const std::optional<CaptureSelection> &selection)
{
    // A drag calls this on every mouse move; an unchanged selection costs no new picture and no
    // signal.
    if (m_selection == selection)
        return;
    m_selection = selection;
    requestPicture(); // the trace follows the selected band
    Q_EMIT selectionChanged();
}

void CaptureCanvas::setMarks(std::vector<CaptureMark> marks)
{
    m_marks = std::move(marks);
    // The index pointed into the list just replaced; -1 matches no mark.
    m_highlighted = -1;
    update();
}

void CaptureCanvas::setHighlightedMark(int index)
{
    m_highlighted = index;
    update();
}

void CaptureCanvas::setRange(const std::optional<DecibelRange> &range)
{
    // The range is part of the composed picture, so a repaint alone would not show it. The view
    // has not moved, and its pending tiles stay wanted.
    m_range = range;
    requestPicture();
}

double CaptureCanvas::frequencyAt(double y) const
{
    const QRect area = waterfallArea();
    // Screen rows grow downwards while frequency falls: the top row is highHz, and halfway down is
    // the middle of the band.
    return m_span.highHz -
           (y - area.top()) / std::max(1, area.height()) * (m_span.highHz - m_span.lowHz);
}

double CaptureCanvas::yOf(double offsetHz) const
{
    const QRect area = waterfallArea();
    // The inverse of frequencyAt. An offset outside the band gives a row outside the area, so
    // callers clip.
    return area.top() + (m_span.highHz - offsetHz) / (m_span.highHz - m_span.lowHz) * area.height();
}

// One composition at a time on a worker; a change meanwhile asks for another when it ends.
void CaptureCanvas::requestPicture()
{
    // However many changes arrive during a composition, they lead to one further run, which takes
    // the state as it is by then.
    if (m_composing) {
        m_recompose = true;
        return;
    }
    composeNow();
}

void CaptureCanvas::composeNow()
{
    const QRect area = waterfallArea();
    // Nothing to draw into; resizeEvent asks again once there is room.
    if (area.width() < 1 || area.height() < 1)
        return;
    // Tiles of another view are not wanted any more; those of this one are asked again.
    if (std::exchange(m_spanMoved, false))
        m_tiles.forgetRequests();
    PictureRequest request;
    // At the screen's own pixels, so that a high-density screen shows every column.
    const double ratio = std::max(1.0, devicePixelRatioF());
    request.span = m_span;
    // On a screen with a ratio of 2, 1000 widget pixels at 8 pairs each become 2000 columns at 4
    // pairs. The callback below multiplies the scale back.
    request.span.pairsPerPixel /= ratio;
    request.size = (QSizeF(area.size()) * ratio).toSize();
    request.range = m_range;
    // The selection holds absolute frequencies, the request offsets from the centre. With either
    // edge absent no band is passed.
    if (m_selection && m_selection->lowHz && m_selection->highHz)
        request.traceBand = std::pair(*m_selection->lowHz - double(m_capture.centreFrequencyHz),
                                      *m_selection->highHz - double(m_capture.centreFrequencyHz));
    const qint64 level = request.span.pairsPerColumn();
    const qint64 pairsPerTile = level * tileColumns;
    const qint64 lastPair = std::max<qint64>(0, m_capture.pairs - 1);
    // Both ends are tile numbers and both are included. With 4096 pairs per tile, a view starting
    // at pair 10,000 begins with tile 2, which holds 8192 to 12,287. The last is held to the
    // capture's final pair, so no tile beyond the end is asked for.
    request.firstTile = qint64(std::max(0.0, m_span.firstPair)) / pairsPerTile;
    const qint64 lastTile =
        std::min(lastPair, qint64(request.span.pairAt(request.size.width()))) / pairsPerTile;
    for (qint64 index = request.firstTile; index <= lastTile; ++index) {
        const TileKey key{m_span.fftSize, level, index};
        std::shared_ptr<const WaterfallTile> tile = m_tiles.tile(key);
        // Until it comes, a coarser tile that is there stands in for it.
        for (qint64 coarser = level * 2; !tile && coarser <= level * 64; coarser *= 2)
            tile = m_tiles.cachedTile({m_span.fftSize, coarser, index * level / coarser});
        // An absent tile is added as null too, so that a tile's place in the list stays its number
        // minus firstTile.
        request.tiles.push_back(std::move(tile));
    }
    m_composing = true;
    // This run already uses the latest state, so an earlier wish for another is met.
    m_recompose = false;
    const quint64 generation = ++m_generation;
    HandOff::Sender sender = m_handOff.sender();
    QThreadPool::globalInstance()->start(
        [request = std::move(request), sender, generation, ratio, this] {
            // The worker has its own copy of the request; the canvas's members are changed only in
            // the function posted back.
            Picture picture = composePicture(request);
            sender.post([this, picture = std::move(picture), generation, ratio]() mutable {
                // Cleared first, because composeNow at the end of this function may start the next
                // run and set it again.
                m_composing = false;
                if (generation == m_generation) {
                    m_picture = std::move(picture);
                    m_picture->span.pairsPerPixel *= ratio; // in the widget's own pixels again
                    m_pictureRatio = ratio;
                }
                update();
                Q_EMIT pictureUpdated();
                // Checked after the finished picture has been taken over, so that a steady stream
                // of changes still shows progress. paintEvent fits a dated picture to the current
                // view.
                if (m_recompose)
                    composeNow();
            });
        });
}

void CaptureCanvas::resizeEvent(QResizeEvent *)
{
    // The number of columns has changed, and with it the widest scale and the last possible start.
    clampSpan();
    m_spanMoved = true;
    requestPicture();
}

void CaptureCanvas::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

void CaptureCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The whole widget is covered here because Qt does not erase it first.
    painter.fillRect(rect(), palette().window());
    const QRect area = waterfallArea();
    painter.fillRect(area, Qt::black);
    if (m_picture) {
        // The last picture, placed where its samples now are while a new one is made.
        const ViewSpan &old = m_picture->span;
        // Both edges are worked out in the current view from the picture's own span. A picture
        // made at 10 pairs per pixel is drawn at twice its width when the view is at 5, so zooming
        // and panning respond before the new one is ready.
        const double left = area.left() + m_span.xOf(old.firstPair);
        const double width = area.width() * old.pairsPerPixel / m_span.pairsPerPixel;
        const double top = yOf(old.highHz);
        const double bottom = yOf(old.lowHz);
        painter.save();
        painter.setClipRect(area);
        painter.drawImage(QRectF(left, top, width, bottom - top), m_picture->waterfall);
        painter.restore();
    }
    paintMarks(painter);
    paintTrace(painter);
    paintAxes(painter);

    if (m_selection) {
        const double x0 = area.left() + m_span.xOf(double(m_selection->startPair));
        const double x1 =
            area.left() + m_span.xOf(double(m_selection->startPair + m_selection->pairCount));
        // Without a band the box runs through waterfall and trace; with one, its top and bottom
        // move to the band's edges.
        QRectF box(QPointF(x0, area.top()), QPointF(x1, traceArea().bottom()));
        if (m_selection->lowHz && m_selection->highHz) {
            const double centre = double(m_capture.centreFrequencyHz);
            box.setTop(yOf(*m_selection->highHz - centre));
            box.setBottom(yOf(*m_selection->lowHz - centre));
        }
        QColor fill = palette().highlight().color();
        fill.setAlpha(60);
        painter.setClipRect(area.united(traceArea()));
        painter.fillRect(box, fill);
        painter.setPen(QPen(palette().highlight().color().lighter(130), 1.5));
        painter.drawRect(box);
        // Clipping ends before the focus frame, which has its own bounds.
        painter.setClipping(false);
    }
    if (hasFocus()) {
        painter.setPen(QPen(palette().highlight().color(), 1, Qt::DotLine));
        // With a one-pixel pen drawRect reaches one pixel past the rectangle's size, hence the -1.
        painter.drawRect(area.adjusted(0, 0, -1, -1));
    }
}

void CaptureCanvas::paintMarks(QPainter &painter) const
{
    const QRect area = waterfallArea();
    painter.save();
    painter.setClipRect(area);
    const double centre = double(m_capture.centreFrequencyHz);
    for (std::size_t i = 0; i < m_marks.size(); ++i) {
        const CaptureMark &mark = m_marks[i];
        const double x0 = area.left() + m_span.xOf(double(mark.startPair));
        const double x1 = area.left() + m_span.xOf(double(mark.startPair + mark.pairCount));
        // Marks wholly outside the view are skipped; the clip cuts those partly inside.
        if (x1 < area.left() || x0 > area.right())
            continue;
        // A short mark stays visible when zoomed out: its box is at least 2 pixels wide.
        QRectF box(QPointF(x0, area.top()), QPointF(std::max(x1, x0 + 2.0), area.bottom()));
        if (mark.lowHz && mark.highHz) {
            box.setTop(yOf(*mark.highHz - centre));
            box.setBottom(yOf(*mark.lowHz - centre));
        }
        // A narrow band's box keeps clear of the signal it marks.
        if (box.height() < 10)
            box.adjust(0, -(10 - box.height()) / 2, 0, (10 - box.height()) / 2);
        // White and orange read on every colour of the map.
        const QColor colour = mark.burst ? QColor(255, 140, 0) : QColor(255, 255, 255);
        painter.setPen(QPen(colour, int(i) == m_highlighted ? 2.5 : 1.2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box);
        // In a narrower box the label would have no useful room.
        if (!mark.label.isEmpty() && box.width() > 24) {
            painter.setPen(colour);
            painter.drawText(box.adjusted(3, 1, -2, 0),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, mark.label);
        }
    }
    painter.restore();
}

void CaptureCanvas::paintTrace(QPainter &painter) const
{
    const QRect area = traceArea();
    const QPalette &colours = palette();
    painter.fillRect(area, colours.base());
    painter.setPen(colours.mid().color());
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    if (!m_picture)
        return;
    const std::vector<float> &trace = m_picture->traceDB;
    // The limits start reversed, so `low` stays above `high` when the trace is empty or all NaN,
    // and nothing is drawn.
    float low = std::numeric_limits<float>::max();
    float high = std::numeric_limits<float>::lowest();
    for (const float value : trace)
        if (!std::isnan(value)) {
            low = std::min(low, value);
            high = std::max(high, value);
        }
    if (low > high)
        return;
    // The margin keeps the line off the edges, and a flat trace from dividing by zero: a constant
    // -50 is scaled from -52 to -48. The labels take it off again to show the real extremes.
    low -= 2.0f;
    high += 2.0f;
    const ViewSpan &old = m_picture->span;
    QPainterPath path;
    bool drawing = false;
    for (std::size_t x = 0; x < trace.size(); ++x) {
        // A NaN column has no value; the line breaks there and starts anew at the next number.
        if (std::isnan(trace[x])) {
            drawing = false;
            continue;
        }
        // Trace columns are screen pixels. At a ratio of 2 the middle of column 101 is 50.75
        // widget pixels, which goes through the old span to a sample and from there to its place
        // in the current view.
        const double px = area.left() + m_span.xOf(old.pairAt((double(x) + 0.5) / m_pictureRatio));
        const double py = area.bottom() - 2 - (trace[x] - low) / (high - low) * (area.height() - 4);
        if (drawing)
            path.lineTo(px, py);
        else
            path.moveTo(px, py);
        drawing = true;
    }
    painter.save();
    painter.setClipRect(area);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colours.text().color(), 1.2));
    painter.drawPath(path);
    painter.setPen(colours.placeholderText().color());
    painter.drawText(area.adjusted(4, 2, -4, -2), Qt::AlignRight | Qt::AlignTop,
                     QLocale().toString(double(high - 2.0f), 'f', 1) + tr(" dBFS"));
    painter.drawText(area.adjusted(4, 2, -4, -2), Qt::AlignRight | Qt::AlignBottom,
                     QLocale().toString(double(low + 2.0f), 'f', 1) + tr(" dBFS"));
    painter.restore();
    painter.setPen(colours.windowText().color());
    painter.drawText(QRect(0, area.top(), leftMargin - 6, area.height()),
                     Qt::AlignRight | Qt::AlignVCenter,
                     m_selection && m_selection->lowHz ? tr("Band\npower") : tr("Power"));
}

void CaptureCanvas::paintAxes(QPainter &painter) const
{
    const QRect area = waterfallArea();
    const QPalette &colours = palette();
    painter.setPen(colours.windowText().color());
    const QFontMetrics metrics(font());
    const QLocale locale;

    // Frequency: MHz when the centre is known, else kHz offsets; without a rate the span is
    // one sample rate wide, in cycles per sample.
    const bool rated = m_capture.hasRate();
    const bool absolute = rated && m_capture.centreFrequencyHz != 0;
    const double unit = !rated ? 1.0 : absolute ? 1e6 : 1e3;
    const double bandWidth = m_span.highHz - m_span.lowHz;
    // Ticks are at least about three text lines apart. An area 282 pixels high with 15-pixel text
    // has room for 6, so 20 MHz asks for 3.33 MHz and gets steps of 5 MHz.
    const double fStep = niceStep(bandWidth / std::max(2, area.height() / (metrics.height() * 3)));
    const int fDecimals = std::clamp(int(std::ceil(-std::log10(fStep / unit))), 0, 6);
    // Starting at the first multiple of the step inside the band keeps the ticks on round offsets
    // while the view pans.
    for (double f = std::ceil(m_span.lowHz / fStep) * fStep; f <= m_span.highHz; f += fStep) {
        const double y = yOf(f);
        const double shown = (absolute ? double(m_capture.centreFrequencyHz) + f : f) / unit;
        painter.drawLine(QPointF(area.left() - 4, y), QPointF(area.left(), y));
        painter.drawText(QRectF(0, y - metrics.height() / 2.0, area.left() - 6, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, locale.toString(shown, 'f', fDecimals));
    }
    painter.save();
    // The origin moves to the area's middle and turns, so the title reads upwards; restore undoes
    // both before the time axis is drawn.
    painter.translate(12, area.center().y());
    painter.rotate(-90);
    painter.drawText(QRect(-area.height() / 2, -10, area.height(), 20), Qt::AlignCenter,
                     !rated     ? tr("Cycles per sample")
                     : absolute ? tr("MHz")
                                : tr("kHz from centre"));
    painter.restore();

    // Time: seconds from the start, and the wall-clock time of the left edge when known.
    const QRect trace = traceArea();
    const int axisTop = trace.bottom() + 2;
    const double rate = m_span.sampleRateHz;
    // Without a rate the divisor is 1, so these "seconds" are samples, and the same code draws
    // both axes.
    const double seconds = m_span.pairsPerPixel * area.width() / rate;
    // The widest label the axis may show leaves room for itself between two ticks.
    const QString widest =
        m_capture.hasRate()
            ? u"00.000000 s"_s
            : locale.toString(qint64(m_span.firstPair + m_span.pairsPerPixel * area.width())) +
                  tr(" samples");
    const double tStep =
        niceStep(seconds / std::max(2, area.width() / (metrics.horizontalAdvance(widest) + 16)));
    const double first = m_span.firstPair / rate;
    for (double t = std::ceil(first / tStep) * tStep; t <= first + seconds; t += tStep) {
        const double x = area.left() + m_span.xOf(t * rate);
        painter.drawLine(QPointF(x, axisTop), QPointF(x, axisTop + 4));
        const QString text = m_capture.hasRate()
                                 ? secondsText(t, tStep)
                                 : locale.toString(qint64(std::llround(t))) + tr(" samples");
        painter.drawText(QRectF(x - 60, axisTop + 4, 120, metrics.height()),
                         Qt::AlignHCenter | Qt::AlignTop, text);
    }
    if (m_capture.startTime.isValid() && m_capture.hasRate()) {
        // The left edge's offset is rounded to whole milliseconds, the finest part the text shows.
        const QDateTime left = m_capture.startTime.addMSecs(qint64(std::llround(first * 1000.0)));
        painter.setPen(colours.placeholderText().color());
        painter.drawText(
            QRect(0, axisTop + 4 + metrics.height(), width() - rightMargin, metrics.height()),
            Qt::AlignLeft, left.toString(u"yyyy-MM-dd HH:mm:ss.zzz"_s) + tr(" UTC"));
    }
}

void CaptureCanvas::wheelEvent(QWheelEvent *event)
{
    // Touchpads send small steps: whole notches are taken from their sum.
    m_wheelAngle += event->angleDelta().y() + event->angleDelta().x();
    // Qt counts in eighths of a degree, and 120 make one usual wheel notch.
    const double notches = m_wheelAngle / 120.0;
    // Below a quarter notch the sum is kept for the next event: touchpad steps of 10 act on the
    // third, at 30 / 120. After that the sum starts from zero.
    if (std::abs(notches) < 0.25)
        return;
    m_wheelAngle = 0.0;
    const QPointF at = event->position() - waterfallArea().topLeft();
    // Both keys together are tested first, since either single test would also match them.
    if ((event->modifiers() & Qt::ShiftModifier) && (event->modifiers() & Qt::ControlModifier))
        panFrequency(notches / 8.0);
    else if (event->modifiers() & Qt::ShiftModifier)
        panPixels(-notches * waterfallArea().width() / 8.0);
    else if (event->modifiers() & Qt::ControlModifier)
        zoomFrequency(std::pow(1.25, notches), event->position().y());
    else
        zoomTime(std::pow(1.25, notches), std::max(0.0, at.x()));
    event->accept();
}

void CaptureCanvas::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::MiddleButton || event->button() == Qt::RightButton ||
        (event->button() == Qt::LeftButton && (event->modifiers() & Qt::AltModifier))) {
        m_panning = true;
        // Only the horizontal position is kept: dragging pans time, not frequency.
        m_panFrom = event->position().x();
        return;
    }
    if (event->button() != Qt::LeftButton ||
        !waterfallArea().united(traceArea()).contains(event->pos()))
        return;
    m_dragFrom = event->position();
    // Shift counts at the press; letting go of it during the drag does not change the kind of
    // selection.
    m_dragBand = event->modifiers() & Qt::ShiftModifier;
}

void CaptureCanvas::mouseMoveEvent(QMouseEvent *event)
{
    updateHover(event->position());
    if (m_panning) {
        // Dragging right gives a negative distance and so earlier samples: the picture follows the
        // pointer. The start is renewed on each move, so each one pans by its own step only.
        panPixels(m_panFrom - event->position().x());
        m_panFrom = event->position().x();
        return;
    }
    if (!m_dragFrom)
        return;
    const QRect area = waterfallArea();
    // The pointer may leave the area during a drag, and may go left of where it began; the edges
    // are sorted and held inside.
    const double x0 = std::clamp(std::min(m_dragFrom->x(), event->position().x()) - area.left(),
                                 0.0, double(area.width()));
    const double x1 = std::clamp(std::max(m_dragFrom->x(), event->position().x()) - area.left(),
                                 0.0, double(area.width()));
    CaptureSelection selection;
    // The view can reach past the end of a short capture, so both ends are also held to its
    // samples.
    selection.startPair = std::clamp<qint64>(qint64(m_span.pairAt(x0)), 0, m_capture.pairs);
    selection.pairCount =
        std::clamp<qint64>(qint64(m_span.pairAt(x1)), 0, m_capture.pairs) - selection.startPair;
    if (m_dragBand) {
        const double centre = double(m_capture.centreFrequencyHz);
        const double a =
            frequencyAt(std::clamp(m_dragFrom->y(), double(area.top()), double(area.bottom())));
        const double b = frequencyAt(
            std::clamp(event->position().y(), double(area.top()), double(area.bottom())));
        // A higher row on screen is a higher frequency, so the two are sorted again, then turned
        // from offsets into absolute frequencies.
        selection.lowHz = centre + std::min(a, b);
        selection.highHz = centre + std::max(a, b);
    }
    // A drag that covers no whole sample selects nothing.
    setSelection(selection.pairCount > 0 ? std::optional(selection) : std::nullopt);
}

void CaptureCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dragFrom && (event->position() - *m_dragFrom).manhattanLength() < 3)
        setSelection(std::nullopt); // a click clears the selection
    // Releasing any button ends both a selection drag and a pan.
    m_dragFrom.reset();
    m_panning = false;
}

void CaptureCanvas::mouseDoubleClickEvent(QMouseEvent *)
{
    showAll();
}

void CaptureCanvas::keyPressEvent(QKeyEvent *event)
{
    // The keys have no pointer position, so they zoom about the middle of the view.
    const double middle = waterfallArea().width() / 2.0;
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoomTime(2.0, middle);
        return;
    case Qt::Key_Minus:
        zoomTime(0.5, middle);
        return;
    case Qt::Key_Left:
        panPixels(-waterfallArea().width() / 8.0);
        return;
    case Qt::Key_Right:
        panPixels(waterfallArea().width() / 8.0);
        return;
    case Qt::Key_Up:
        panFrequency(0.125);
        return;
    case Qt::Key_Down:
        panFrequency(-0.125);
        return;
    case Qt::Key_Home:
        showAll();
        return;
    case Qt::Key_Escape:
        setSelection(std::nullopt);
        return;
    default:
        // Other keys go to the base class, which leaves them unaccepted for the parent widgets.
        QWidget::keyPressEvent(event);
    }
}

void CaptureCanvas::leaveEvent(QEvent *)
{
    m_hoverText.clear();
    Q_EMIT hoverTextChanged(m_hoverText);
}

void CaptureCanvas::updateHover(const QPointF &position)
{
    const QRect area = waterfallArea();
    QString text;
    if (area.contains(position.toPoint())) {
        const double pair = m_span.pairAt(position.x() - area.left());
        const double offset = frequencyAt(position.y());
        const QLocale locale;
        text = m_capture.hasRate() ? locale.toString(pair / m_span.sampleRateHz, 'f', 6) + u" s, "_s
                                   : locale.toString(qint64(pair)) + tr(" samples, ");
        if (!m_capture.hasRate())
            text += locale.toString(offset, 'f', 4) + tr(" cycles per sample");
        else if (m_capture.centreFrequencyHz != 0)
            text += locale.toString((double(m_capture.centreFrequencyHz) + offset) / 1e6, 'f', 4) +
                    tr(" MHz");
        else
            text += locale.toString(offset / 1e3, 'f', 1) + tr(" kHz from centre");
        // The level under the cursor, from the picture on screen.
        if (m_picture) {
            // The picture may still belong to an earlier view, so the sample and frequency under
            // the cursor are looked up through its own span, not by the cursor's pixel.
            const ViewSpan &old = m_picture->span;
            const QSize size = m_picture->waterfall.size();
            const int px = int(std::floor(old.xOf(pair) * m_pictureRatio));
            const int py =
                int(std::floor((old.highHz - offset) / (old.highHz - old.lowHz) * size.height()));
            // The cursor may be over a part the old picture does not cover; then no level is
            // shown.
            if (px >= 0 && py >= 0 && px < size.width() && py < size.height()) {
                // Levels are stored row by row, the highest frequency first.
                const float level = m_picture->dbfs[std::size_t(py) * size.width() + px];
                if (level > silenceDBFS)
                    text += u", "_s + locale.toString(double(level), 'f', 1) + tr(" dBFS");
            }
        }
    }
    // Moves that leave the text the same send no signal.
    if (text != m_hoverText) {
        m_hoverText = text;
        Q_EMIT hoverTextChanged(text);
    }
}
