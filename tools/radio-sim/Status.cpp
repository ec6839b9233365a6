// SPDX-License-Identifier: GPL-3.0-or-later
// The status lines on standard error: once a second while transferring, and at the end.
#include "Status.h"

#include "Pacer.h"
#include "SignalModel.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace radiosim {

// Keeps a byte total and two peaks, one cleared at each report and one for the whole run, and
// prints them as status lines. The transfer loops call add for each block, then reportIfDue, and
// finish once at the end; they also read the byte total back as their position in the transfer.
Status::Status() : m_start(monotonicNow()), m_lastReport(m_start) {}

void Status::add(std::uint64_t bytes, int peakMagnitude)
{
    m_bytes += bytes;
    m_peakSinceReport = std::max(m_peakSinceReport, peakMagnitude);
    m_peakOfRun = std::max(m_peakOfRun, peakMagnitude);
}

void Status::reportIfDue()
{
    const std::timespec now = monotonicNow();
    const double seconds = secondsBetween(m_lastReport, now);
    if (seconds < 1.0)
        return;
    // The rate uses the time that really passed: 5,000,000 bytes in 1.25 s print as 4.0 MB/s.
    print(m_bytes - m_bytesAtLastReport, seconds, m_peakSinceReport);
    m_lastReport = now;
    m_bytesAtLastReport = m_bytes;
    m_peakSinceReport = 0;
}

void Status::finish(bool interrupted)
{
    print(m_bytes, secondsBetween(m_start, monotonicNow()), m_peakOfRun);
    if (interrupted)
        std::fprintf(stderr, "Interrupted after %" PRIu64 " bytes.\n", m_bytes);
}

void Status::print(std::uint64_t bytesInSpan, double seconds, int peakMagnitude) const
{
    // Guards the division when no time has passed between the two clock readings.
    const double megabytesPerSecond =
        seconds > 0 ? static_cast<double>(bytesInSpan) / seconds / 1e6 : 0.0;
    std::fprintf(stderr, "%" PRIu64 " bytes, %.1f MB/s, level %.1f dBFS\n", m_bytes,
                 megabytesPerSecond, dBFS(peakMagnitude));
}

} // namespace radiosim
