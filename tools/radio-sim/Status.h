// SPDX-License-Identifier: GPL-3.0-or-later
// The status lines on standard error: once a second while transferring, and at the end.
#pragma once

#include <cstdint>
#include <ctime>

namespace radiosim {

class Status
{
public:
    Status();

    // Counts a block that went through; `peakMagnitude` is its largest sample value.
    void add(std::uint64_t bytes, int peakMagnitude);
    // Prints a line when a second has passed since the last one.
    void reportIfDue();
    // The final status line, over the whole run, and after SIGINT the closing line.
    void finish(bool interrupted);

    std::uint64_t bytes() const { return m_bytes; }

private:
    void print(std::uint64_t bytes, double seconds, int peakMagnitude) const;

    std::timespec m_start{};
    std::timespec m_lastReport{};
    std::uint64_t m_bytes = 0;
    std::uint64_t m_bytesAtLastReport = 0;
    int m_peakSinceReport = 0;
    int m_peakOfRun = 0;
};

} // namespace radiosim
