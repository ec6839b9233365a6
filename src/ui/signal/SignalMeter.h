// SPDX-License-Identifier: GPL-3.0-or-later
// The horizontal level bar with its peak marker and dBFS scale.
#pragma once

#include <QPixmap>
#include <QWidget>
#include <optional>

class SignalMeter : public QWidget
{
    Q_OBJECT

public:
    explicit SignalMeter(QWidget *parent = nullptr);

    void setLevels(std::optional<double> rmsDBFS, std::optional<double> peakDBFS);
    std::optional<double> rmsDBFS() const { return m_rmsDBFS; }
    std::optional<double> peakDBFS() const { return m_peakDBFS; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Made once per size and palette: the empty bar with its scale, and the full bar.
    struct Pictures
    {
        QPixmap empty;
        QPixmap full;
        QSize size;
        qreal ratio = 0;
        qint64 paletteKey = 0;
    };
    const Pictures &pictures();
    void paintBar(QPainter &painter, const QRectF &bar, bool full) const;
    void paintScale(QPainter &painter, const QRectF &row) const;
    QFont scaleFont() const;

    std::optional<double> m_rmsDBFS;
    std::optional<double> m_peakDBFS;
    Pictures m_pictures;
};
