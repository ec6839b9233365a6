// SPDX-License-Identifier: GPL-3.0-or-later
// Everything one hackrf_sweep survey needs besides the radio's serial number: a plain
// value, copied on assignment.
#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// One band to sweep, in whole MHz, as the tool takes it.
struct SweepRange
{
    qint64 lowMHz = 1;
    qint64 highMHz = 6000;

    friend bool operator==(const SweepRange &, const SweepRange &) = default;
};

struct SweepSettings
{
    QList<SweepRange> ranges = QList<SweepRange>(1, SweepRange{}); // 1 to 6000 MHz
    qint64 binWidthHz = 1'000'000;
    qint64 lnaGain = 16;
    qint64 vgaGain = 20;
    bool ampEnabled = false;
    bool antennaPowerEnabled = false;
    bool limitSweeps = false; // off: sweeps until stopped
    qint64 sweepCount = 1;
    // hackrf_sweep set by hand in Settings; empty: looked for beside the transfer tool and
    // in the usual folders.
    QString executablePath;

    friend bool operator==(const SweepSettings &, const SweepSettings &) = default;
};

// What the tool accepts, and what a survey asks of it.
namespace sweeplimits {
inline constexpr qint64 highestMHz = 7250;
inline constexpr qsizetype mostRanges = 10;
inline constexpr qint64 narrowestBinHz = 2445;
inline constexpr qint64 widestBinHz = 5'000'000;
inline constexpr qint64 mostSweeps = 4'294'967'295; // the tool counts them in 32 bits
inline constexpr qint64 stepMHz = 20;               // each tuning step
inline constexpr qint64 sampleRateHz = 20'000'000;
} // namespace sweeplimits

// The FFT size the tool uses for a bin width: 20 MHz over the width, raised until four
// more is a multiple of eight; its real bin width is 20 MHz over that size.
int sweepFFTSize(qint64 binWidthHz);
double sweepActualBinWidthHz(qint64 binWidthHz);

// The top of a range as swept: raised to its low edge plus whole 20 MHz steps.
qint64 sweptHighMHz(const SweepRange &range);
