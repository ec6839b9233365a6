// SPDX-License-Identifier: GPL-3.0-or-later
// Reads hackrf_sweep's text output as it arrives, in chunks cut anywhere: one slice per
// line "date, time, hz_low, hz_high, hz_bin_width, num_samples, dB, dB, ...".
#pragma once

#include "survey/SweepSlice.h"

#include <QString>
#include <span>
#include <string>
#include <vector>

class SweepTextParser
{
public:
    // A line longer than this is no slice the tool prints (the longest holds 2045
    // values); it is skipped and counted as rejected.
    static constexpr std::size_t longestLine = 1 << 20;

    // Hands every complete line that holds a slice to `handler`, in order, and keeps a
    // line cut by the chunk's end for the next call.
    void feed(std::span<const char> bytes, const SweepSliceHandler &handler);
    // The end of the stream: a last line without its line break is read too.
    void finish(const SweepSliceHandler &handler);

    // Lines that were not empty and held no slice, and the first of them with its number.
    qint64 rejectedLines() const { return m_rejected; }
    const QString &firstRejection() const { return m_firstRejection; }
    qint64 slices() const { return m_slices; }

private:
    void parseLine(std::string_view line, const SweepSliceHandler &handler);
    void reject(std::string_view line);

    std::string m_partial;
    bool m_skippingLongLine = false;
    std::vector<float> m_values;
    qint64 m_lineNumber = 0;
    qint64 m_rejected = 0;
    qint64 m_slices = 0;
    QString m_firstRejection;
};
