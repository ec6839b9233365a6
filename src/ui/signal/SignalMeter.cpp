// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/signal/SignalMeter.h"

#include "ui/signal/MeterGeometry.h"
#include "ui/style/Appearance.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr double rowSpacing = 2.0;
constexpr double cornerRadius = 4.0;
constexpr std::array<int, 6> scaleLabels{-60, -48, -36, -24, -12, 0};

} // namespace

SignalMeter::SignalMeter(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(u"Signal level"_s);
    setAccessibleDescription(meterAccessibleValue(std::nullopt));
}

void SignalMeter::setLevels(std::optional<double> rmsDBFS, std::optional<double> peakDBFS)
{
    if (rmsDBFS == m_rmsDBFS && peakDBFS == m_peakDBFS)
        return;
    m_rmsDBFS = rmsDBFS;
    m_peakDBFS = peakDBFS;
    const QString value = meterAccessibleValue(m_rmsDBFS);
    if (value != accessibleDescription()) {
        setAccessibleDescription(value);
        QAccessibleEvent event(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
    update();
}

QFont SignalMeter::scaleFont() const
{
    QFont font = monospacedFont();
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

void SignalMeter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bar(0, 0, width(), meterBarHeight);
    paintBar(painter, bar);
    paintScale(painter, QRectF(0, meterBarHeight + rowSpacing, width(),
                               height() - meterBarHeight - rowSpacing));
}

void SignalMeter::paintBar(QPainter &painter, const QRectF &bar) const
{
    QPainterPath outline;
    outline.addRoundedRect(bar, cornerRadius, cornerRadius);
    painter.save();
    painter.setClipPath(outline);

    QColor track = toneColor(Tone::Primary, this);
    track.setAlphaF(0.12f);
    painter.fillPath(outline, track);

    if (m_rmsDBFS) {
        // Each band is laid out over the whole bar and revealed up to the fill's end.
        const double fillEnd = bar.left() + meterFillWidth(bar.width(), *m_rmsDBFS);
        for (const MeterBand &band : meterBands()) {
            const double from = bar.left() + band.from * bar.width();
            const double to = std::min(fillEnd, bar.left() + band.to * bar.width());
            if (to > from)
                painter.fillRect(QRectF(from, bar.top(), to - from, bar.height()), band.color);
        }
    }
    if (m_peakDBFS) {
        painter.fillRect(QRectF(bar.left() + meterMarkerOffset(bar.width(), *m_peakDBFS), bar.top(),
                                meterMarkerWidth, bar.height()),
                         toneColor(Tone::Primary, this));
    }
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
