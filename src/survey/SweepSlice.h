// SPDX-License-Identifier: GPL-3.0-or-later
// One slice of a hackrf_sweep sweep: the power of equal bins between two edges.
#pragma once

#include <QtGlobal>
#include <functional>
#include <span>
#include <string_view>

struct SweepSlice
{
    qint64 lowHz = 0;
    qint64 highHz = 0;
    // dB per bin, lowest frequency first; the bins share the span between the edges
    // equally. Valid during the handler's call only.
    std::span<const float> values;
    // The tool's "date, time" of the slice ("2026-12-22, 10:15:00.123456"); empty for
    // binary output, which carries no time.
    std::string_view stamp;
};

using SweepSliceHandler = std::function<void(const SweepSlice &)>;
