// SPDX-License-Identifier: GPL-3.0-or-later
// Reads hackrf_sweep's binary output (-B) as it arrives, in chunks cut anywhere: per slice
// a 32-bit length, the 64-bit low and high edges in hertz and 32-bit float dB values, all
// in this machine's byte order.
#pragma once

#include "survey/SweepSlice.h"

#include <QString>
#include <cstdint>
#include <span>
#include <vector>

class SweepBinaryParser
{
public:
    // Records the tool writes hold at most 2045 values; a length beyond this, or one that
    // no record can have, means the stream is not the tool's (or has lost its step).
    static constexpr std::uint32_t longestRecord = 16 + 4 * 65536;

    // Hands every complete record to `handler`, in order. Returns false once the stream
    // cannot be read on; error() says why, and later bytes are ignored.
    bool feed(std::span<const char> bytes, const SweepSliceHandler &handler);
    // The end of the stream: false when it ends inside a record.
    bool finish();

    const QString &error() const { return m_error; }
    qint64 slices() const { return m_slices; }

private:
    // Reads one record from `bytes` when it is all there; returns the bytes it took (0:
    // incomplete), or -1 on a record no tool writes.
    std::ptrdiff_t take(std::span<const char> bytes, const SweepSliceHandler &handler);
    void fail(const QString &why);

    std::vector<char> m_partial;
    std::vector<float> m_values;
    qint64 m_offset = 0; // of the next record in the stream
    qint64 m_slices = 0;
    QString m_error;
};
