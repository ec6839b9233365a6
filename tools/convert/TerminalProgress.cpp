// SPDX-License-Identifier: GPL-3.0-or-later
// A progress bar on standard error, drawn only when it is a terminal.
#include "TerminalProgress.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {
// Redraws one terminal line in place, and only when the whole percentage changes, so update can be
// called often. finish erases the line and resets the state; the destructor calls it too, so an
// early return leaves no bar behind.
constexpr int barWidth = 30;
}

TerminalProgress::TerminalProgress(std::FILE *stream, bool enabled, QString label)
    : m_stream(stream), m_enabled(enabled), m_label(std::move(label))
{
}

TerminalProgress::~TerminalProgress()
{
    finish();
}

void TerminalProgress::update(double fraction)
{
    if (!m_enabled)
        return;
    fraction = std::clamp(fraction, 0.0, 1.0);
    // Rounded down, so 0.999 still shows 99 and 100 appears only at 1.0.
    const int percent = int(std::floor(fraction * 100.0));
    if (percent == m_shownPercent)
        return;
    m_shownPercent = percent;
    const int filled = int(fraction * barWidth);
    const QString bar = QString(filled, u'#') + QString(barWidth - filled, u' ');
    const QString line = u"\r"_s + m_label + u" ["_s + bar + u"] "_s +
                         QLocale().toString(percent).rightJustified(3) + QLocale().percent();
    std::fputs(line.toLocal8Bit().constData(), m_stream);
    std::fflush(m_stream);
    m_drawn = true;
}

void TerminalProgress::finish()
{
    if (!m_drawn)
        return;
    // Carriage return, then erase the whole line.
    std::fputs("\r\x1b[2K", m_stream);
    std::fflush(m_stream);
    m_drawn = false;
    // No percentage equals -1, so a later update draws again, even at 0.
    m_shownPercent = -1;
}
