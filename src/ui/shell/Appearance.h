// SPDX-License-Identifier: GPL-3.0-or-later
// The few colours and fonts the views share, so that every warning looks alike.
#pragma once

#include <QColor>
#include <QFont>

class QWidget;

enum class Tone { Primary, Secondary, Orange, Red, Green, Yellow };

QColor toneColor(Tone tone, const QWidget *widget);
// Sets the widget's text colour; Primary restores the palette's own.
void applyTone(QWidget *widget, Tone tone);

QColor meterGreen();
QColor meterYellow();
QColor meterRed();

QFont monospacedFont(qreal pointSizeFactor = 1.0);
