// SPDX-License-Identifier: GPL-3.0-or-later
// The spectrum trace: dBFS against frequency, with grid, filter edges, peak hold and a
// read-out under the cursor; the wheel zooms, a drag pans, a double click shows all. A
// threshold over a band can be drawn on it and dragged: the line up and down, and with
// Shift held a new band across.
#pragma once

#include "spectrum/SpectrumColumns.h"

#include <QLineF>
#include <QPixmap>
#include <QPolygon>
#include <QWidget>
#include <optional>
#include <utility>
#include <vector>

class SpectrumDisplay;
struct DisplaySpan;

class SpectrumPlot : public QWidget
{
    Q_OBJECT

public:
    static constexpr double bottomMargin = 18.0;

    explicit SpectrumPlot(SpectrumDisplay &display, QWidget *parent = nullptr);

    // The text under the cursor, empty when it is outside the plot or nothing is shown.
    QString hoverText() const;
    // What the plot says while it has no source; the live spectrum's by default.
    void setEmptyText(const QString &text);
    QString emptyText() const;
    // The colours of the hold (grey live, orange for a survey's maximum, as in its saved
    // picture) and of a survey's average (green), for a palette.
    static QColor holdColour(const QPalette &palette, bool survey);
    static QColor averageColour(const QPalette &palette);
    // The trace (the palette's highlight) and the baseband filter's edges (its link
    // colour), lightened on a dark base where they would be dark.
    static QColor traceColour(const QPalette &palette);
    static QColor filterEdgeColour(const QPalette &palette);
    // The plot's and the waterfall's colours with the dark plot chosen, whatever the
    // window's palette: near-black with light text and a bright trace.
    static QPalette darkPlotPalette(QPalette palette);

    // A level over a band of absolute frequencies (none: the whole band), drawn over the
    // trace; none draws nothing.
    struct ThresholdMarker
    {
        double levelDBFS = 0;
        std::optional<std::pair<double, double>> bandHz;
        friend bool operator==(const ThresholdMarker &, const ThresholdMarker &) = default;
    };
    void setThresholdMarker(const std::optional<ThresholdMarker> &marker);
    const std::optional<ThresholdMarker> &thresholdMarker() const { return m_marker; }
    // Where the marker's line is drawn now, in widget coordinates; none when it is not shown.
    std::optional<double> thresholdY() const;

Q_SIGNALS:
    // A press and release of the left button that did not drag, over a trace.
    void clicked(double hertz, QPoint globalPosition);
    // The marker's line was dragged to this level.
    void thresholdDragged(double levelDBFS);
    // A band was dragged across with Shift held, lowest frequency first.
    void bandDragged(double lowHz, double highHz);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void repaintTrace();
    bool canZoom() const;
    void changeSpan(const DisplaySpan &span);
    void handleScreenChange();
    void sendColumns();
    // What the scales' picture shows: when any of it changes, the picture is painted again.
    struct OverlayKey
    {
        QSize size;
        qreal ratio = 0;
        DecibelRange range;
        double centreHz = 0;
        double sampleRateHz = 0;
        double filterHz = 0;
        double spanStart = 0;
        double spanEnd = 0;
        int units = 0;
        friend bool operator==(const OverlayKey &, const OverlayKey &) = default;
    };
    OverlayKey overlayKey() const;
    const QPixmap &overlay();
    QColor gridColour() const;
    // The trace in whole device pixels, one polygon a run of finite values.
    QList<QPolygon> tracePolygons(const std::vector<float> &values, const QRectF &area) const;
    void drawMarkerBand(QPainter &painter, const QRectF &area) const;
    void drawMarker(QPainter &painter, const QRectF &area) const;
    std::optional<std::pair<double, double>> markerXs(const QRectF &area) const;

    SpectrumDisplay &m_display;
    std::optional<QPointF> m_hover;
    std::optional<QPointF> m_dragFrom;
    std::optional<QPointF> m_pressedAt; // until the pointer moves away: a click
    QString label(double hertz, double spanHz) const;
    std::optional<ThresholdMarker> m_marker;
    bool m_draggingThreshold = false;
    std::optional<double> m_bandFromX; // a Shift-drag across, from here
    std::optional<double> m_bandToX;
    int m_wheelDelta = 0;
    QPixmap m_overlay;
    std::optional<OverlayKey> m_overlayKey; // none: to be painted again
    // What the overlay holds inside the plot area, drawn again for each frame.
    std::vector<QLineF> m_gridLines;
    std::vector<QLineF> m_filterEdges;
    // What the backing store holds of the last paint, for a repaint of the traces alone.
    bool m_tracesOnly = false;
    QList<QPolygon> m_paintedTraces;
    QList<QRect> m_paintedBoxes;
    std::optional<OverlayKey> m_paintedKey;
    bool m_paintedHover = false;
    QString m_emptyText;
};
