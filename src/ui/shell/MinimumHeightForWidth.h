// SPDX-License-Identifier: GPL-3.0-or-later
// Gives a widget, as its minimum height, what its layout needs at the widget's current
// width, wrapped lines included. Splitters and windows size their children by the plain
// minimum sizes and would otherwise squeeze away the lines that text wraps onto.
#pragma once

class QWidget;

void keepMinimumHeightForWidth(QWidget *widget);
