// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/signal/WaterfallView.h"

#include "spectrum/AxisSteps.h"
#include "spectrum/WaterfallColours.h"
#include "ui/signal/SpectrumDisplay.h"
#include "ui/signal/SpectrumGeometry.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWindow>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The scale's labels and marks, smaller than the window's text.
QFont labelFont(QFont font)
{
    font.setPointSizeF(font.pointSizeF() * 0.85);
    return font;
}

} // namespace

WaterfallView::WaterfallView(SpectrumDisplay &display, QWidget *parent)
    : QWidget(parent), m_display(display)
{
    setMouseTracking(true);
    // A second of history at 25 rows a second, with its colour bar's two labels.
    setMinimumHeight(50);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAccessibleName(tr("Waterfall"));
    // Every pixel is painted: nothing under the view is painted again for a new row.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A new row changes the rows alone: the colour bar and its scale stay as painted.
    connect(&m_display, &SpectrumDisplay::updated, this, [this] {
        const auto &frame = m_display.frame();
        const std::optional<DecibelRange> range =
            frame ? std::optional(frame->rowRange()) : std::nullopt;
        if (range == m_scaleRange && int(m_display.viewSettings().colourMap) == m_scaleMap &&
            m_display.secondsPerRow() == m_scaleSecondsPerRow)
            update(rowsArea().toAlignedRect());
        else
            update();
    });
}

QRectF WaterfallView::rowsArea() const
{
    // The left margin leaves room for the colour bar and its labels; the rows take the full
    // height.
    return QRectF(rect()).adjusted(plotLeftMargin, 0, -plotRightMargin, 0);
}

// Buffers are in device pixels: a move to a screen of another pixel ratio rebuilds them.
void WaterfallView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (QWindow *window = this->window()->windowHandle())
        connect(window, &QWindow::screenChanged, this, &WaterfallView::handleScreenChange,
                Qt::UniqueConnection);
    sendSize();
}

void WaterfallView::handleScreenChange()
{
    sendSize();
    update();
}

void WaterfallView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    sendSize();
}

// One ring row per device pixel row, as wide as the plot's columns: painted unscaled.
void WaterfallView::sendSize()
{
    const qreal ratio = devicePixelRatioF();
    const QRectF area = rowsArea();
    m_display.setWaterfallSize(int(std::lround(area.width() * ratio)),
                               int(std::lround(area.height() * ratio)));
}

void WaterfallView::mouseMoveEvent(QMouseEvent *event)
{
    m_hover = event->position();
    update();
}

void WaterfallView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hover.reset();
    update();
}

QString WaterfallView::hoverText() const
{
    const auto &frame = m_display.frame();
    const QRectF area = rowsArea();
    if (!frame || !m_hover || !area.contains(*m_hover) || m_display.rowsReceived() == 0)
        return {};
    const double hertz = frequencyAtX(m_hover->x(), area, frame->tuning, frame->span);
    const double spanHz = frame->tuning.sampleRateHz * (frame->span.end - frame->span.start);
    QString text =
        m_display.isSurvey() ? formatFrequency(hertz, spanHz) : formatMegahertz(hertz, spanHz);
    const double fraction = (m_hover->y() - area.top()) / std::max(1.0, area.height());
    if (m_display.isOverview()) {
        text += u"   "_s + QLocale().toString(fraction * 100.0, 'f', 0) + QLocale().percent() +
                tr(" into the file");
    } else {
        const double row = std::floor(fraction * area.height() * devicePixelRatioF());
        if (row >= m_display.rowsReceived())
            return {};
        text +=
            u"   "_s + QLocale().toString(row * m_display.secondsPerRow(), 'f', 2) + tr(" s ago");
    }
    return text;
}

// The colour bar in the left margin: the map from the scale's bottom to its top.
void WaterfallView::paintColourBar(QPainter &painter) const
{
    const auto &frame = m_display.frame();
    if (!frame || height() < 40)
        return;
    QImage bar(1, 256, QImage::Format_RGB32);
    const auto &colours = colourTable(m_display.viewSettings().colourMap);
    for (int i = 0; i < 256; ++i)
        bar.setPixel(0, 255 - i, colours[std::size_t(i)]);
    const QFont small = labelFont(font());
    painter.setFont(small);
    const int textHeight = painter.fontMetrics().height();
    const QRectF strip(plotLeftMargin - 12, textHeight, 6, height() - 2 * textHeight);
    painter.drawImage(strip, bar);
    painter.setPen(palette().color(QPalette::WindowText));
    const QLocale locale;
    painter.drawText(QRectF(0, 0, plotLeftMargin - 4, textHeight),
                     Qt::AlignRight | Qt::AlignVCenter,
                     locale.toString(frame->rowRange().highDB, 'f', 0));
    painter.drawText(QRectF(0, height() - textHeight, plotLeftMargin - 4, textHeight),
                     Qt::AlignRight | Qt::AlignVCenter,
                     locale.toString(frame->rowRange().lowDB, 'f', 0));
}

// Round steps of the time the rows' height stands for (its span at the frame rate), about
// one every 40 pixels, kept clear of the colour bar's labels at the top and the bottom.
std::vector<WaterfallView::TimeMark> WaterfallView::timeMarks() const
{
    const double secondsPerRow = m_display.secondsPerRow();
    if (!m_display.frame() || m_display.isOverview() || secondsPerRow <= 0.0 || height() < 40)
        return {};
    const QRectF area = rowsArea();
    const double rowsPerPixel = devicePixelRatioF();
    const double span = area.height() * rowsPerPixel * secondsPerRow;
    const double textHeight = QFontMetricsF(labelFont(font())).height();
    std::vector<TimeMark> marks;
    for (double seconds : axisSteps(0.0, span, std::max(1, int(area.height() / 40)))) {
        const double y = area.top() + seconds / secondsPerRow / rowsPerPixel;
        if (seconds > 0.0 && y - textHeight / 2 >= textHeight &&
            y + textHeight / 2 <= height() - textHeight)
            marks.push_back({seconds, y});
    }
    return marks;
}

// Left of the colour bar: "1 s", "2 s", … with a tick beside the rows.
void WaterfallView::paintTimeMarks(QPainter &painter) const
{
    const std::vector<TimeMark> marks = timeMarks();
    if (marks.empty())
        return;
    const QFont small = labelFont(font());
    painter.setFont(small);
    const double textHeight = painter.fontMetrics().height();
    painter.setPen(palette().color(QPalette::WindowText));
    const QLocale locale;
    for (const TimeMark &mark : marks) {
        painter.drawLine(QPointF(plotLeftMargin - 5, mark.y), QPointF(plotLeftMargin - 1, mark.y));
        painter.drawText(QRectF(0, mark.y - textHeight / 2, plotLeftMargin - 14, textHeight),
                         Qt::AlignRight | Qt::AlignVCenter,
                         tr("%1 s").arg(locale.toString(mark.seconds, 'g', 3)));
    }
}

void WaterfallView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRectF area = rowsArea();
    const QImage &image = m_display.waterfall();
    if (!area.toAlignedRect().contains(event->rect())) {
        painter.fillRect(QRectF(0, 0, area.left(), height()), palette().color(QPalette::Window));
        painter.fillRect(QRectF(area.right(), 0, width() - area.right(), height()),
                         palette().color(QPalette::Window));
        paintColourBar(painter);
        const auto &frame = m_display.frame();
        m_scaleRange = frame ? std::optional(frame->rowRange()) : std::nullopt;
        m_scaleMap = int(m_display.viewSettings().colourMap);
        m_scaleSecondsPerRow = m_display.secondsPerRow();
        paintTimeMarks(painter);
    }
    const qreal ratio = devicePixelRatioF();
    const int rows = std::min(image.height(), m_display.rowsReceived());
    // Once the rows fill the area (a ring of its height in device pixels), they cover
    // every pixel of it: only the area not yet reached is filled.
    const bool covered = !image.isNull() && !m_display.isOverview() && rows == image.height() &&
                         image.width() == int(std::lround(area.width() * ratio)) &&
                         image.height() == int(std::lround(area.height() * ratio));
    if (!covered)
        painter.fillRect(area, palette().color(QPalette::Base));
    if (image.isNull() || m_display.rowsReceived() == 0)
        return;
    if (m_display.isOverview()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(area, image);
    } else {
        // The ring from its newest row down, then the rows above it: two unscaled copies
        // of the rows received so far.
        const int top = m_display.ringTop();
        const int first = std::min(rows, image.height() - top);
        painter.drawImage(QRectF(area.left(), area.top(), image.width() / ratio, first / ratio),
                          image, QRectF(0, top, image.width(), first));
        if (rows > first)
            painter.drawImage(QRectF(area.left(), area.top() + first / ratio, image.width() / ratio,
                                     (rows - first) / ratio),
                              image, QRectF(0, 0, image.width(), rows - first));
    }
    const QString hover = hoverText();
    if (hover.isEmpty())
        return;
    painter.setPen(QColor(255, 255, 255, 160));
    painter.drawLine(QPointF(m_hover->x(), area.top()), QPointF(m_hover->x(), area.bottom()));
    const QRectF box =
        painter.fontMetrics()
            .boundingRect(hover)
            .toRectF()
            .adjusted(-4, -2, 4, 2)
            .translated(area.left() + 6 - painter.fontMetrics().boundingRect(hover).left(),
                        area.top() + 4 - painter.fontMetrics().boundingRect(hover).top());
    painter.fillRect(box, palette().color(QPalette::ToolTipBase));
    painter.setPen(palette().color(QPalette::ToolTipText));
    painter.drawText(box, Qt::AlignCenter, hover);
}
