// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/signal/SignalMeter.h"

#include "ui/signal/MeterGeometry.h"
#include "ui/style/Appearance.h"

#include <QAccessible>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Draws a level bar with a peak marker and a dB scale from two cached pictures, one with an empty
// bar and the scale, one with a full bar. setLevels() stores the values and requests a repaint of
// the bar; paintEvent() copies the empty picture, then the full one up to the fill's end, and
// draws the marker on top. pictures() rebuilds the cache when size, pixel ratio or palette differ,
// or after changeEvent() has emptied it.
constexpr double rowSpacing = 2.0;
constexpr double cornerRadius = 4.0;
constexpr std::array<int, 6> scaleLabels{-60, -48, -36, -24, -12, 0};

} // namespace

SignalMeter::SignalMeter(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(tr("Signal level"));
    // Painted whole from its two pictures, ten times a second: nothing under it is painted.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleDescription(meterAccessibleValue(std::nullopt));
}

void SignalMeter::setLevels(std::optional<double> rmsDBFS, std::optional<double> peakDBFS)
{
    if (rmsDBFS == m_rmsDBFS && peakDBFS == m_peakDBFS)
        return;
    m_rmsDBFS = rmsDBFS;
    m_peakDBFS = peakDBFS;
    // The text holds whole dB, so a step from -23.4 to -23.3 moves the bar but sends no
    // accessibility event.
    const QString value = meterAccessibleValue(m_rmsDBFS);
    if (value != accessibleDescription()) {
        setAccessibleDescription(value);
        QAccessibleEvent event(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
    // The scale under the bar stays as it is.
    update(0, 0, width(), int(std::ceil(meterBarHeight)));
}

QFont SignalMeter::scaleFont() const
{
    QFont font = monospacedFont();
    // Three quarters of the widget's font, at least 7 points: 12 gives 9, while 9 would give 6.75
    // and becomes 7. A font sized in pixels reports -1 and also ends at 7.
    font.setPointSizeF(std::max(7.0, QWidget::font().pointSizeF() * 0.75));
    return font;
}

QSize SignalMeter::sizeHint() const
{
    const QFontMetricsF metrics(scaleFont());
    return {300, static_cast<int>(std::ceil(meterBarHeight + rowSpacing + metrics.height()))};
}

QSize SignalMeter::minimumSizeHint() const
{
    return {120, sizeHint().height()};
}

void SignalMeter::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The font is not part of the cache's key in pictures(), so a new one must empty the cache
    // here or the old scale would stay.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        m_pictures = {};
}

// On the window's colour, so that both are opaque and copied without blending.
const SignalMeter::Pictures &SignalMeter::pictures()
{
    const qreal ratio = devicePixelRatioF();
    const qint64 paletteKey = palette().cacheKey();
    // An emptied cache has a null picture, which forces a rebuild even when the other values
    // match.
    if (m_pictures.size == size() && m_pictures.ratio == ratio &&
        m_pictures.paletteKey == paletteKey && !m_pictures.empty.isNull())
        return m_pictures;
    m_pictures.size = size();
    m_pictures.ratio = ratio;
    m_pictures.paletteKey = paletteKey;
    const QRectF bar(0, 0, width(), meterBarHeight);
    for (const bool full : {false, true}) {
        QPixmap picture(size() * ratio);
        // Set before the painter opens, so the drawing below works in logical units while the
        // picture holds device pixels.
        picture.setDevicePixelRatio(ratio);
        picture.fill(palette().color(QPalette::Window));
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        paintBar(painter, bar, full);
        // The scale goes into the empty picture only, since paintEvent() takes nothing but the
        // bar's strip from the full one.
        if (!full)
            paintScale(painter, QRectF(0, meterBarHeight + rowSpacing, width(),
                                       height() - meterBarHeight - rowSpacing));
        (full ? m_pictures.full : m_pictures.empty) = picture;
    }
    return m_pictures;
}

void SignalMeter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const Pictures &drawn = pictures();
    painter.drawPixmap(0, 0, drawn.empty);
    const QRectF bar(0, 0, width(), meterBarHeight);
    if (m_rmsDBFS) {
        // The full bar, uncovered up to the fill's end.
        const double fillEnd = meterFillWidth(bar.width(), *m_rmsDBFS);
        // The target is in logical units, the source in the picture's own pixels. At -30 dBFS a
        // bar 300 wide is filled to 150; with a ratio of 2 the source is 300 pixels wide. Both
        // must grow together, or the bands would be stretched instead of uncovered.
        if (fillEnd > 0)
            painter.drawPixmap(QRectF(0, 0, fillEnd, bar.height()), drawn.full,
                               QRectF(0, 0, fillEnd * drawn.ratio, bar.height() * drawn.ratio));
    }
    // Drawn last, so the marker stays visible over the fill; without a peak there is none.
    if (m_peakDBFS) {
        painter.fillRect(QRectF(bar.left() + meterMarkerOffset(bar.width(), *m_peakDBFS), bar.top(),
                                meterMarkerWidth, bar.height()),
                         toneColor(Tone::Primary, this));
    }
}

void SignalMeter::paintBar(QPainter &painter, const QRectF &bar, bool full) const
{
    QPainterPath outline;
    outline.addRoundedRect(bar, cornerRadius, cornerRadius);
    painter.save();
    // The bands are plain rectangles, and this clip gives the bar's ends their round corners. The
    // restore below lifts it again.
    painter.setClipPath(outline);

    QColor track = toneColor(Tone::Primary, this);
    track.setAlphaF(0.12f);
    painter.fillPath(outline, track);

    // Each band is laid out over the whole bar; the paint reveals it up to the fill's end.
    if (full)
        for (const MeterBand &band : meterBands())
            painter.fillRect(QRectF(bar.left() + band.from * bar.width(), bar.top(),
                                    (band.to - band.from) * bar.width(), bar.height()),
                             band.color);
    painter.restore();
}

void SignalMeter::paintScale(QPainter &painter, const QRectF &row) const
{
    painter.setFont(scaleFont());
    painter.setPen(toneColor(Tone::Secondary, this));
    const QFontMetricsF metrics(painter.font());
    std::array<QString, scaleLabels.size()> texts;
    double labelsWidth = 0;
    for (std::size_t i = 0; i < scaleLabels.size(); ++i) {
        texts[i] = QString::number(scaleLabels[i]);
        labelsWidth += metrics.horizontalAdvance(texts[i]);
    }
    // Equal flexible gaps between the labels: -60 at the leading edge, 0 at the trailing one.
    const double gap = std::max(0.0, (row.width() - labelsWidth) / (scaleLabels.size() - 1));
    double x = row.left();
    for (const QString &text : texts) {
        const double advance = metrics.horizontalAdvance(text);
        painter.drawText(QRectF(x, row.top(), advance, row.height()), Qt::AlignLeft | Qt::AlignTop,
                         text);
        x += advance + gap;
    }
}
