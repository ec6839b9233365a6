// SPDX-License-Identifier: GPL-3.0-or-later
// The symbols the window shows: toolbar icons from the theme, status glyphs drawn in a colour.
#pragma once

#include <QColor>
#include <QIcon>

class QStyle;

enum class Symbol {
    Waveform,
    WaveformSlash,
    PlayFill,
    StopFill,
    Trash,
    ExclamationTriangle,
    ExclamationOctagon,
    CheckmarkCircle,
    ArrowUpCircle,
    DocText,
    ArrowCirclePath,
    NewDocument,
};

// The icon theme's icon, or the style's standard icon of the same meaning; the monitor's
// level bars are drawn here in the application palette's button text colour.
QIcon themedIcon(Symbol symbol, const QStyle *style);

// Rising level bars (Waveform), crossed out for WaveformSlash.
QIcon levelIcon(bool slashed, const QColor &color);

// The glyphs statusIcon draws: the warning, error, check and arrow marks.
bool isStatusSymbol(Symbol symbol);

// A filled status glyph in `color`, for the coloured message lines.
QIcon statusIcon(Symbol symbol, const QColor &color);
