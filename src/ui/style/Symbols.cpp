// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/style/Symbols.h"

#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QStyle>

#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace {

// Turns a symbol into an icon by one of two routes. Status symbols are painted here in the
// caller's colour and kept in a table for later calls, while the others come from the desktop
// theme, with a drawing made here or the style's standard icon as the fallback. The drawings use
// fractions of the pixmap's side, so one set of proportions serves each size put into an icon.
// isStatusSymbol tells callers which route fits and guards the status one.
struct ThemeEntry
{
    const char16_t *themeName;
    QStyle::StandardPixmap fallback;
};

// The level bars have no entry, because themedIcon returns before asking for theirs. Without a
// default case, a compiler's switch warning can point out an enumerator that is not handled.
ThemeEntry themeEntry(Symbol symbol)
{
    switch (symbol) {
    case Symbol::Waveform:
    case Symbol::WaveformSlash:
        break; // drawn here: the themes' nearest icons are loudspeakers and microphones
    case Symbol::PlayFill:
        return {u"media-playback-start", QStyle::SP_MediaPlay};
    case Symbol::StopFill:
        return {u"media-playback-stop", QStyle::SP_MediaStop};
    case Symbol::Trash:
        return {u"edit-clear", QStyle::SP_TrashIcon};
    case Symbol::ExclamationTriangle:
        return {u"dialog-warning", QStyle::SP_MessageBoxWarning};
    case Symbol::ExclamationOctagon:
        return {u"dialog-error", QStyle::SP_MessageBoxCritical};
    case Symbol::CheckmarkCircle:
        return {u"emblem-ok", QStyle::SP_DialogApplyButton};
    case Symbol::ArrowUpCircle:
        return {u"go-up", QStyle::SP_ArrowUp};
    case Symbol::DocText:
        return {u"text-x-generic", QStyle::SP_FileIcon};
    case Symbol::NewDocument:
        return {u"document-new", QStyle::SP_FileIcon};
    case Symbol::ArrowCirclePath:
        return {u"view-refresh", QStyle::SP_BrowserReload};
    }
    return {u"", QStyle::SP_CustomBase};
}

QPolygonF regularPolygon(QPointF centre, double radius, int corners, double rotation)
{
    QPolygonF polygon;
    for (int i = 0; i < corners; ++i) {
        // Corners are spaced evenly from the rotation: eight of them are 45 degrees apart.
        const double angle = rotation + 2 * std::numbers::pi * i / corners;
        polygon << centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
    }
    return polygon;
}

// An exclamation mark in the knocked-out (transparent) colour, centred on x.
void drawExclamation(QPainter &painter, double x, double top, double bottom, double width)
{
    painter.setPen(Qt::NoPen);
    const double dot = width;
    // The bar stops 1.6 dots above the bottom and the dot fills the last 1.0, which leaves a gap
    // of 0.6. For the triangle at size 48 the dot is 5.76, the bar runs from 15.36 to about 31.1
    // and the dot starts at 34.56.
    painter.drawRoundedRect(QRectF(x - width / 2, top, width, bottom - top - dot * 1.6), width / 2,
                            width / 2);
    painter.drawEllipse(QRectF(x - dot / 2, bottom - dot, dot, dot));
}

QPixmap paintGlyph(Symbol symbol, const QColor &color, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    const double s = size;
    const QPointF centre(s / 2, s / 2);

    switch (symbol) {
    case Symbol::ExclamationTriangle: {
        QPainterPath path;
        path.moveTo(s / 2, s * 0.06);
        path.lineTo(s * 0.97, s * 0.92);
        path.lineTo(s * 0.03, s * 0.92);
        path.closeSubpath();
        painter.drawPath(path);
        break;
    }
    case Symbol::ExclamationOctagon:
        // Turned by 22.5 degrees, the corners fall at 22.5, 67.5, 112.5 and so on, so the shape
        // has flat sides at the top, bottom, left and right instead of standing on a point.
        painter.drawPolygon(regularPolygon(centre, s * 0.49, 8, std::numbers::pi / 8));
        break;
    default:
        // The disc behind the tick and the arrow. A status symbol added without a case in both
        // switches would come out as this plain disc.
        painter.drawEllipse(QRectF(s * 0.03, s * 0.03, s * 0.94, s * 0.94));
        break;
    }

    // The inner mark is cut out of the filled shape, like a filled system symbol.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    // The colour doesn't matter in Clear mode, but a brush or pen is still needed to say which
    // pixels are erased.
    painter.setBrush(Qt::black);
    const double stroke = s * 0.12;
    switch (symbol) {
    case Symbol::ExclamationTriangle:
        drawExclamation(painter, s / 2, s * 0.32, s * 0.84, stroke);
        break;
    case Symbol::ExclamationOctagon:
        drawExclamation(painter, s / 2, s * 0.22, s * 0.80, stroke);
        break;
    case Symbol::CheckmarkCircle: {
        QPen pen(Qt::black, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        // This mark is a line, so the pen does the cutting, where the exclamation mark uses the
        // brush.
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const QPointF points[] = {{s * 0.28, s * 0.52}, {s * 0.44, s * 0.68}, {s * 0.72, s * 0.34}};
        painter.drawPolyline(points, 3);
        break;
    }
    case Symbol::ArrowUpCircle: {
        QPen pen(Qt::black, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawLine(QPointF(s / 2, s * 0.74), QPointF(s / 2, s * 0.28));
        const QPointF head[] = {{s * 0.30, s * 0.46}, {s / 2, s * 0.26}, {s * 0.70, s * 0.46}};
        painter.drawPolyline(head, 3);
        break;
    }
    default:
        break;
    }
    return pixmap;
}

// Rising level bars, as on a signal meter; with a slash for "stop monitoring".
QPixmap paintLevelBars(const QColor &color, int size, bool slashed)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    const double s = size;
    // Four bars and three gaps take 4 × 0.16 + 3 × 0.08 = 0.88 of the side, which leaves 0.06 free
    // at the left and the right. Change the widths and the starting x together.
    const double barWidth = s * 0.16;
    const double gap = s * 0.08;
    const double heights[] = {0.30, 0.50, 0.70, 0.90};
    double x = s * 0.06;
    for (const double height : heights) {
        // The top is 0.95 less the height, so the bars share a base line at 0.95; the tallest
        // starts at 0.05.
        painter.drawRoundedRect(QRectF(x, s * (0.95 - height), barWidth, s * height), s * 0.04,
                                s * 0.04);
        x += barWidth + gap;
    }
    if (slashed) {
        // Cut a gap around the slash so it reads against the bars.
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        // The cut is 0.22 wide and the slash 0.09, which leaves 0.065 clear on either side: about
        // 4 pixels at size 64.
        painter.setPen(QPen(Qt::black, s * 0.22, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(s * 0.08, s * 0.08), QPointF(s * 0.92, s * 0.92));
        // Back to normal painting, or the slash itself would erase too.
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setPen(QPen(color, s * 0.09, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(s * 0.08, s * 0.08), QPointF(s * 0.92, s * 0.92));
    }
    return pixmap;
}

QPixmap paintTransportGlyph(const QColor &color, int size, bool stop)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    const double s = size;
    if (stop) {
        painter.drawRoundedRect(QRectF(s * 0.2, s * 0.2, s * 0.6, s * 0.6), s * 0.08, s * 0.08);
    } else {
        const QPointF corners[] = {{s * 0.24, s * 0.14}, {s * 0.86, s * 0.5}, {s * 0.24, s * 0.86}};
        painter.drawPolygon(corners, 3);
    }
    return pixmap;
}

} // namespace

// Keep this in step with paintGlyph. IconLabel uses it to choose between a tone-coloured icon and
// a themed one.
bool isStatusSymbol(Symbol symbol)
{
    switch (symbol) {
    case Symbol::ExclamationTriangle:
    case Symbol::ExclamationOctagon:
    case Symbol::CheckmarkCircle:
    case Symbol::ArrowUpCircle:
        return true;
    default:
        return false;
    }
}

// Painted anew at each call, in several sizes so that QIcon has a close match for the one asked
// for.
QIcon levelIcon(bool slashed, const QColor &color)
{
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64})
        icon.addPixmap(paintLevelBars(color, size, slashed));
    return icon;
}

QIcon themedIcon(Symbol symbol, const QStyle *style)
{
    // Read at the time of the call: an icon drawn in this ink keeps it after a palette change
    // until the caller asks again.
    const QColor ink = QApplication::palette().color(QPalette::ButtonText);
    if (symbol == Symbol::Waveform || symbol == Symbol::WaveformSlash)
        return levelIcon(symbol == Symbol::WaveformSlash, ink);
    const ThemeEntry entry = themeEntry(symbol);
    const QString name = QString::fromUtf16(entry.themeName);
    if (QIcon::hasThemeIcon(name))
        return QIcon::fromTheme(name);
    // The style's play and stop are black whatever the palette: draw them in its ink.
    if (symbol == Symbol::PlayFill || symbol == Symbol::StopFill) {
        QIcon icon;
        for (int size : {16, 22, 24, 32, 48, 64})
            icon.addPixmap(paintTransportGlyph(ink, size, symbol == Symbol::StopFill));
        return icon;
    }
    // Without a style there is no standard icon to take, so the caller gets a null one.
    return style ? style->standardIcon(entry.fallback) : QIcon();
}

QIcon statusIcon(Symbol symbol, const QColor &color)
{
    if (!isStatusSymbol(symbol))
        return {};
    // One icon per symbol and colour for the whole run. An icon made anew at every call
    // (the level advice changes ten times a second) would leave its scaled pixmaps in the
    // pixmap cache under a key of its own each time. Never destroyed: pixmaps must not
    // outlive the application object.
    static auto *const made = new QHash<QPair<int, QRgb>, QIcon>;
    // A new key inserts a null icon, which the check below fills. The key holds the symbol and its
    // colour with alpha, so the light and dark shades of a tone are separate entries. The
    // reference stays valid because nothing else is inserted before the return. Call this from the
    // GUI thread, where pixmaps belong: the table has no lock.
    QIcon &icon = (*made)[{int(symbol), color.rgba()}];
    if (icon.isNull()) {
        for (int size : {16, 24, 32, 48})
            icon.addPixmap(paintGlyph(symbol, color, size));
    }
    return icon;
}
