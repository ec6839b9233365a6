// SPDX-License-Identifier: GPL-3.0-or-later
// The capture view's picture: the waterfall of the file (time across, frequency up) over
// its power trace, with the time and frequency axes, the selection and the annotations.
#pragma once

#include "HandOff.h"
#include "capture/CaptureFile.h"
#include "ui/capture/WaterfallPicture.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class TileStore;

// A span of time, and optionally a band (absolute frequencies in Hz).
struct CaptureSelection
{
    qint64 startPair = 0;
    qint64 pairCount = 0;
    std::optional<double> lowHz;
    std::optional<double> highHz;
    friend bool operator==(const CaptureSelection &, const CaptureSelection &) = default;
};

// A box drawn over the waterfall: a found burst or an annotation.
struct CaptureMark
{
    qint64 startPair = 0;
    qint64 pairCount = 0;
    std::optional<double> lowHz; // absolute
    std::optional<double> highHz;
    QString label;
    bool burst = false; // drawn in the burst colour
};

class CaptureCanvas : public QWidget
{
    Q_OBJECT

public:
    CaptureCanvas(const CaptureFile &capture, TileStore &tiles, QWidget *parent = nullptr);
    ~CaptureCanvas() override;

    const ViewSpan &span() const { return m_span; }
    // The whole file across the view, the whole band.
    void showAll();
    // `pairs` from `first` across the view (within the file).
    void showPairs(double first, double pairs);
    // Zooms time by `factor` (> 1 zooms in) around the view's column `x`.
    void zoomTime(double factor, double x);
    void zoomFrequency(double factor, double y);
    void panPixels(double pixels);
    // Moves the band shown by `share` of its width (> 0: up, to higher frequencies).
    void panFrequency(double share);
    // 0: the FFT size follows the zoom.
    void setFftSize(int size);
    int fftSize() const { return m_fftSize; }

    const std::optional<CaptureSelection> &selection() const { return m_selection; }
    void setSelection(const std::optional<CaptureSelection> &selection);
    void setMarks(std::vector<CaptureMark> marks);
    void setHighlightedMark(int index);
    // The pictures' dB range (automatic when none).
    void setRange(const std::optional<DecibelRange> &range);

    // Where the waterfall and the trace are drawn.
    QRect waterfallArea() const;
    QRect traceArea() const;
    // Whether the picture on screen is complete: every column from an exact tile.
    bool isPictureComplete() const { return m_picture && m_picture->complete && !m_composing; }
    // Whether every column of the picture on screen shows something of its samples.
    bool isPictureCovered() const { return m_picture && m_picture->covered && !m_composing; }
    QString hoverText() const { return m_hoverText; }

    QSize sizeHint() const override { return {900, 460}; }
    QSize minimumSizeHint() const override { return {320, 220}; }

Q_SIGNALS:
    void selectionChanged();
    void spanChanged();
    void hoverTextChanged(const QString &text);
    void pictureUpdated();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void clampSpan();
    void requestPicture();
    void composeNow();
    void updateHover(const QPointF &position);
    double frequencyAt(double y) const; // offset from the centre
    double yOf(double offsetHz) const;
    void paintAxes(QPainter &painter) const;
    void paintTrace(QPainter &painter) const;
    void paintMarks(QPainter &painter) const;

    CaptureFile m_capture;
    TileStore &m_tiles;
    ViewSpan m_span;
    int m_fftSize = 0;
    std::optional<DecibelRange> m_range;
    std::optional<Picture> m_picture;
    double m_pictureRatio = 1.0; // its device pixels per widget pixel
    bool m_composing = false;
    bool m_recompose = false;
    bool m_spanMoved = true;
    quint64 m_generation = 0;
    std::optional<CaptureSelection> m_selection;
    std::vector<CaptureMark> m_marks;
    int m_highlighted = -1;
    // A drag in progress: where it began, and whether it selects or pans.
    std::optional<QPointF> m_dragFrom;
    bool m_dragBand = false;
    bool m_panning = false;
    double m_panFrom = 0.0;
    double m_wheelAngle = 0.0;
    QString m_hoverText;
    HandOff m_handOff{this};
};
