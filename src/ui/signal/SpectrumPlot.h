// SPDX-License-Identifier: GPL-3.0-or-later
// The spectrum trace: dBFS against frequency, with grid, filter edges, peak hold and a
// read-out under the cursor; the wheel zooms, a drag pans, a double click shows all.
#pragma once

#include <QPixmap>
#include <QWidget>
#include <optional>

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

Q_SIGNALS:
    // A press and release of the left button that did not drag, over a trace.
    void clicked(double hertz, QPoint globalPosition);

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
    bool canZoom() const;
    void changeSpan(const DisplaySpan &span);
    void handleScreenChange();
    void sendColumns();
    const QPixmap &overlay();
    void drawTrace(QPainter &painter, const std::vector<float> &values, const QRectF &area,
                   const QColor &colour, double width) const;

    SpectrumDisplay &m_display;
    std::optional<QPointF> m_hover;
    std::optional<QPointF> m_dragFrom;
    std::optional<QPointF> m_pressedAt; // until the pointer moves away: a click
    QString label(double hertz, double spanHz) const;
    int m_wheelDelta = 0;
    QPixmap m_overlay;
    QString m_overlayKey;
    QString m_emptyText;
};
