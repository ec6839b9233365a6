// SPDX-License-Identifier: GPL-3.0-or-later
// Gives a widget, as its minimum height, what its layout needs at the widget's current
// width, wrapped lines included. Splitters and windows size their children by the plain
// minimum sizes and would otherwise squeeze away the lines that text wraps onto.
#pragma once

class QWidget;

void keepMinimumHeightForWidth(QWidget *widget);

class QScrollArea;

// A scroll area that resizes its widget to the widget's minimum (widgetResizable) hears of
// a grown minimum only at its own layout request; this sends it one whenever the widget's
// layout is asked to redo itself, so the widget is never laid out below its minimum.
void followContentMinimum(QScrollArea *area);
