// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/shell/Appearance.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>
#include <QWidget>

QColor meterGreen()
{
    return {52, 199, 89};
}
QColor meterYellow()
{
    return {255, 204, 0};
}
QColor meterRed()
{
    return {255, 59, 48};
}

QColor toneColor(Tone tone, const QWidget *widget)
{
    const QPalette palette = widget ? widget->palette() : QApplication::palette();
    switch (tone) {
    case Tone::Primary:
        return palette.color(QPalette::WindowText);
    case Tone::Secondary: {
        // A dimmed foreground that still follows light and dark palettes; from the active
        // group, so that a label toned while its form is disabled is not dimmed twice.
        QColor color = palette.color(QPalette::Active, QPalette::WindowText);
        color.setAlphaF(0.6f);
        return color;
    }
    case Tone::Orange:
        return {230, 126, 0};
    case Tone::Red:
        return meterRed();
    case Tone::Green:
        return {40, 160, 70};
    case Tone::Yellow:
        return {200, 150, 0};
    }
    return palette.color(QPalette::WindowText);
}

void applyTone(QWidget *widget, Tone tone)
{
    QPalette palette = widget->palette();
    const QColor color = tone == Tone::Primary ? QApplication::palette().color(QPalette::WindowText)
                                               : toneColor(tone, widget);
    // Active and inactive only: a disabled widget keeps the style's greyed-out text.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, color);
        palette.setColor(group, QPalette::Text, color);
    }
    widget->setPalette(palette);
}

QFont monospacedFont(qreal pointSizeFactor)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (pointSizeFactor != 1.0 && font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * pointSizeFactor);
    return font;
}
