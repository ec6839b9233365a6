// SPDX-License-Identifier: GPL-3.0-or-later
// What an armed run tells the window, from the stream's thread and the writer's.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <cstdint>
#include <optional>
#include <variant>

// Why a capture ended.
enum class CaptureEnd {
    Quiet,       // the band was quiet for the hold
    Longest,     // it reached the longest capture
    TotalSize,   // the captures reached their total size
    StreamEnded, // the tool stopped (Stop, quitting, a restart, or an error)
    DiskReserve, // the disk came down to the reserve kept free
    WriteFailed, // a write failed; nothing of it is kept
};

// One capture, as it begins (no `pairs` yet) and as it ends.
struct HuntCapture
{
    int number = 0;                // 1 for the run's first
    QString path;                  // the file, final once it ended well
    QDateTime firstSampleTime;     // UTC
    std::int64_t firstPair = 0;    // in the stream
    std::int64_t crossingPair = 0; // in the stream: where the threshold was crossed
    std::int64_t pairs = 0;        // samples kept
    double sampleRateHz = 0;
    float peakDBFS = -200.0f; // the band's strongest level while it lasted
    bool finished = false;
    std::optional<CaptureEnd> end;
    std::optional<QString> error; // why nothing, or not all of it, was kept
    QStringList notes;            // settings file or metadata not written, and the like

    double durationSeconds() const { return sampleRateHz > 0 ? double(pairs) / sampleRateHz : 0; }
};

// The band's level now and then (ten times a second), for the window's readout.
struct HuntLevel
{
    float levelDBFS = -200.0f;
};

// The run must stop: a limit was reached, or the disk is at its reserve. `line` says so.
struct HuntStop
{
    QString line;
};

// The stream arrived later than the radio's rate allows: samples were held up, or lost
// before they reached Tidewell.
struct HuntBehind
{
    double seconds = 0;
};

using HuntEvent = std::variant<HuntCapture, HuntLevel, HuntStop, HuntBehind>;
