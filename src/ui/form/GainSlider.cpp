// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/form/GainSlider.h"

#include "ui/style/Appearance.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A slider that shows it has the keyboard: the style draws no focus for it.
class FocusRingSlider : public QSlider
{
public:
    using QSlider::QSlider;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QSlider::paintEvent(event);
        if (!hasFocus())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor ring = palette().color(QPalette::Highlight);
        painter.setPen(QPen(ring, 2));
        painter.setBrush(Qt::NoBrush);
        // A pen 2 wide reaches 1 to each side of its path, so insetting by 1 keeps the whole ring
        // inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
    }
    void focusInEvent(QFocusEvent *event) override
    {
        QSlider::focusInEvent(event);
        // Requests a repaint so that the ring appears now; focusOutEvent() does the same to remove
        // it.
        update();
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        QSlider::focusOutEvent(event);
        update();
    }
};

} // namespace

qint64 gainForSliderValue(double value)
{
    return static_cast<qint64>(std::round(value));
}

// A step below 1 is raised to 1, since the step is a divisor here and in setValue(). With 0 to 40
// in steps of 8 the slider runs from 0 to 5. The division drops a remainder, so a range that isn't
// a multiple of the step would end below its maximum.
GainSlider::GainSlider(const QString &title, qint64 minimum, qint64 maximum, qint64 step,
                       QWidget *parent)
    : QWidget(parent), m_title(title), m_minimum(minimum), m_maximum(maximum),
      m_step(std::max<qint64>(step, 1)), m_value(minimum),
      m_slider(new FocusRingSlider(Qt::Horizontal, this)), m_readOut(new QLabel(this))
{
    // The slider counts steps, so a drag can only land on the gains the radio offers.
    m_slider->setRange(0, static_cast<int>((m_maximum - m_minimum) / m_step));
    m_slider->setSingleStep(1);
    m_slider->setPageStep(1);
    m_slider->setAccessibleName(title);
    m_slider->setFocusPolicy(Qt::StrongFocus);
    m_readOut->setFont(monospacedFont());
    m_readOut->setFixedWidth(48);
    m_readOut->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_slider, 1);
    row->addWidget(m_readOut);

    connect(m_slider, &QSlider::valueChanged, this, &GainSlider::sliderMoved);
    setValue(minimum);
}

void GainSlider::setHelpText(const QString &help)
{
    m_slider->setToolTip(help);
    m_readOut->setToolTip(help);
}

void GainSlider::setValue(qint64 value)
{
    m_value = value;
    // A stored gain between two steps shows at the nearest step; the read-out stays exact.
    const double steps = static_cast<double>(value - m_minimum) / static_cast<double>(m_step);
    // With a minimum of 0 and steps of 8, a stored 12 gives 1.5, rounds to index 2 and so stands
    // at the place of 16, while the read-out says 12.
    const int index = static_cast<int>(
        std::clamp<double>(std::round(steps), m_slider->minimum(), m_slider->maximum()));
    {
        // Unblocked, the slider's change would run sliderMoved(), replace that 12 with 16 and emit
        // valueEdited as if the user had moved it.
        const QSignalBlocker blocker(m_slider);
        m_slider->setValue(index);
    }
    m_readOut->setText(readOut());
}

QString GainSlider::readOut() const
{
    return QLocale().toString(static_cast<qlonglong>(m_value)) + tr(" dB");
}

// Clamps and rounds to whole dB but doesn't snap to a step: moveTo(12) stores 12 even with steps
// of 8.
void GainSlider::moveTo(double position)
{
    const double clamped =
        std::clamp(position, static_cast<double>(m_minimum), static_cast<double>(m_maximum));
    const qint64 gain = gainForSliderValue(clamped);
    if (gain == m_value)
        return;
    // Set before the signal, so a receiver that reads value() gets the new gain.
    setValue(gain);
    Q_EMIT valueEdited(gain);
}

void GainSlider::sliderMoved(int stepIndex)
{
    // Index 3 with a minimum of 0 and steps of 8 is 24 dB.
    moveTo(static_cast<double>(m_minimum + stepIndex * m_step));
}
