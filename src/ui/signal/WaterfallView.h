// SPDX-License-Identifier: GPL-3.0-or-later
// The waterfall: coloured rows of past spectra, newest on top, painted from the ring.
#pragma once

#include "spectrum/SpectrumColumns.h"

#include <QWidget>
#include <optional>
#include <vector>

class QPainter;
class SpectrumDisplay;

class WaterfallView : public QWidget
{
    Q_OBJECT

public:
    explicit WaterfallView(SpectrumDisplay &display, QWidget *parent = nullptr);

    QString hoverText() const;
    // Where the rows are drawn, so that callers can read pixels off a grab.
    QRectF rowsArea() const;
    // The marks of time down the left edge: seconds before the newest row, and the height
    // they are drawn at; none for a file's overview or before the first frame.
    struct TimeMark
    {
        double seconds = 0;
        double y = 0;
    };
    std::vector<TimeMark> timeMarks() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void handleScreenChange();
    void sendSize();
    void paintColourBar(QPainter &painter) const;
    void paintTimeMarks(QPainter &painter) const;

    SpectrumDisplay &m_display;
    std::optional<QPointF> m_hover;
    // The range the colour bar's labels show and its map, painted on full repaints only.
    std::optional<DecibelRange> m_scaleRange;
    int m_scaleMap = -1;
    double m_scaleSecondsPerRow = 0;
};
