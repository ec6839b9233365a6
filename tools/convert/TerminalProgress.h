// SPDX-License-Identifier: GPL-3.0-or-later
// A progress bar on standard error, drawn only when it is a terminal.
#pragma once

#include <QString>
#include <cstdio>

class TerminalProgress
{
public:
    TerminalProgress(std::FILE *stream, bool enabled, QString label);
    ~TerminalProgress();
    TerminalProgress(const TerminalProgress &) = delete;
    TerminalProgress &operator=(const TerminalProgress &) = delete;

    void update(double fraction);
    // Clears the bar, so that what is printed next starts on a clean line.
    void finish();

private:
    std::FILE *m_stream = nullptr;
    bool m_enabled = false;
    bool m_drawn = false;
    QString m_label;
    int m_shownPercent = -1;
};
