// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/style/Appearance.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QWidget>

#include <cmath>

namespace {

constexpr char toneProperty[] = "tidewellTone";

// Chooses a widget's tone again when its surroundings' palette changes (light to dark).
class ToneKeeper : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) {
            auto *widget = qobject_cast<QWidget *>(watched);
            // Once the change has reached every widget; a tone already right changes nothing,
            // so this never feeds itself.
            QMetaObject::invokeMethod(
                widget,
                [widget] { applyTone(widget, Tone(widget->property(toneProperty).toInt())); },
                Qt::QueuedConnection);
        }
        return false;
    }
};

QColor opaqueOver(QColor color, const QColor &background)
{
    if (color.alpha() == 255)
        return color;
    const double a = color.alphaF();
    return QColor::fromRgbF(float(color.redF() * a + background.redF() * (1 - a)),
                            float(color.greenF() * a + background.greenF() * (1 - a)),
                            float(color.blueF() * a + background.blueF() * (1 - a)));
}

// Light-palette colour first, dark-palette colour second: each readable on its background.
QColor pick(const QPalette &palette, QColor light, QColor dark)
{
    return isDarkPalette(palette) ? dark : light;
}

} // namespace

bool isDarkPalette(const QPalette &palette)
{
    return palette.color(QPalette::Active, QPalette::Window).lightnessF() < 0.5;
}

QPalette surroundingPalette(const QWidget *widget)
{
    if (!widget)
        return QApplication::palette();
    if (const QWidget *parent = widget->parentWidget())
        return parent->palette();
    return QApplication::palette(widget);
}

QColor meterGreen(const QPalette &palette)
{
    return pick(palette, {52, 199, 89}, {48, 209, 88});
}
QColor meterYellow(const QPalette &palette)
{
    return pick(palette, {255, 204, 0}, {255, 214, 10});
}
QColor meterRed(const QPalette &palette)
{
    return pick(palette, {255, 59, 48}, {255, 69, 58});
}
QColor meterGreen()
{
    return meterGreen(QApplication::palette());
}
QColor meterYellow()
{
    return meterYellow(QApplication::palette());
}
QColor meterRed()
{
    return meterRed(QApplication::palette());
}

QColor toneColor(Tone tone, const QPalette &palette)
{
    const QColor text = palette.color(QPalette::Active, QPalette::WindowText);
    switch (tone) {
    case Tone::Primary:
        return text;
    case Tone::Secondary: {
        // The palette's own dimmed text; opaque, so that it reads the same on any background.
        const QColor placeholder = palette.color(QPalette::Active, QPalette::PlaceholderText);
        const QColor window = palette.color(QPalette::Active, QPalette::Window);
        QColor dimmed = opaqueOver(placeholder, window);
        // A placeholder as faint as the background itself would hide the text.
        if (std::abs(dimmed.lightnessF() - window.lightnessF()) < 0.3) {
            dimmed = text;
            dimmed.setAlphaF(0.62f);
            dimmed = opaqueOver(dimmed, window);
        }
        return dimmed;
    }
    case Tone::Orange:
        return pick(palette, {184, 92, 0}, {255, 166, 77});
    case Tone::Red:
        return pick(palette, {200, 30, 30}, {255, 110, 100});
    case Tone::Green:
        return pick(palette, {20, 128, 50}, {90, 214, 120});
    case Tone::Yellow:
        // Yellow text on a light window is unreadable: a dark amber there.
        return pick(palette, {150, 108, 0}, {255, 214, 10});
    }
    return text;
}

QColor toneColor(Tone tone, const QWidget *widget)
{
    return toneColor(tone, surroundingPalette(widget));
}

void applyTone(QWidget *widget, Tone tone)
{
    const QPalette surroundings = surroundingPalette(widget);
    QPalette palette = widget->palette();
    const QColor color = toneColor(tone, surroundings);
    // Active and inactive only: a disabled widget keeps the style's greyed-out text.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, color);
        palette.setColor(group, QPalette::Text, color);
    }
    if (!widget->property(toneProperty).isValid())
        widget->installEventFilter(new ToneKeeper(widget));
    widget->setProperty(toneProperty, int(tone));
    if (palette != widget->palette())
        widget->setPalette(palette);
}

QFont monospacedFont(qreal pointSizeFactor)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (pointSizeFactor != 1.0 && font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * pointSizeFactor);
    return font;
}
