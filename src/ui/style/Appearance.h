// SPDX-License-Identifier: GPL-3.0-or-later
// The few colours and fonts the views share, so that every warning looks alike. Every
// colour is chosen for the palette it is drawn on, light or dark.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

class QWidget;

enum class Tone { Primary, Secondary, Orange, Red, Green, Yellow };

// A window background darker than mid-grey.
bool isDarkPalette(const QPalette &palette);
// The palette a widget's text sits on, ignoring any tone already applied to the widget itself.
QPalette surroundingPalette(const QWidget *widget);

QColor toneColor(Tone tone, const QPalette &palette);
QColor toneColor(Tone tone, const QWidget *widget);
// Sets the widget's text colour from its surroundings; Primary restores the palette's own.
// Call again after a palette change (IconLabel does so itself).
void applyTone(QWidget *widget, Tone tone);

QColor meterGreen(const QPalette &palette);
QColor meterYellow(const QPalette &palette);
QColor meterRed(const QPalette &palette);
// For the application's palette.
QColor meterGreen();
QColor meterYellow();
QColor meterRed();

QFont monospacedFont(qreal pointSizeFactor = 1.0);
