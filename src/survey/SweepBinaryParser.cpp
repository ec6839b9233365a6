// SPDX-License-Identifier: GPL-3.0-or-later
// Reads hackrf_sweep's binary output (-B) as it arrives, in chunks cut anywhere.
#include "survey/SweepBinaryParser.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {
// Turns a byte stream cut at arbitrary places into slices. feed first completes the record left in
// m_partial, then reads whole records straight from the caller's chunk and keeps the unread tail
// for the next call; take checks and decodes one record for both. m_offset moves past accepted
// records alone, so a message names where the bad one starts. An error sticks: feed and finish
// return false from then on.
constexpr std::size_t headerBytes = 4 + 8 + 8;
}

void SweepBinaryParser::fail(const QString &why)
{
    m_error = why;
    m_partial.clear();
}

std::ptrdiff_t SweepBinaryParser::take(std::span<const char> bytes,
                                       const SweepSliceHandler &handler)
{
    if (bytes.size() < 4)
        return 0;
    std::uint32_t length = 0;
    std::memcpy(&length, bytes.data(), 4);
    // The length counts the 16 bytes of edges and the values, but not its own 4. One value gives
    // 20; 30 is refused, as 14 is no multiple of 4. Testing this before waiting for the body keeps
    // a wrong length from making the parser buffer on and on.
    if (length <= 16 || (length - 16) % 4 != 0 || length > longestRecord) {
        fail(QCoreApplication::translate(
                 "SweepBinaryParser",
                 "Not hackrf_sweep binary output: a record of %1 bytes at byte %2.")
                 .arg(length)
                 .arg(m_offset));
        return -1;
    }
    if (bytes.size() < 4 + std::size_t(length))
        return 0;
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    std::memcpy(&low, bytes.data() + 4, 8);
    std::memcpy(&high, bytes.data() + 12, 8);
    // The upper limit lets both edges fit the slice's qint64; as low is below high, testing high
    // is enough.
    if (high <= low || high > std::uint64_t(INT64_MAX)) {
        fail(QCoreApplication::translate(
                 "SweepBinaryParser",
                 "Not hackrf_sweep binary output: a record from %1 to %2 Hz at byte %3.")
                 .arg(low)
                 .arg(high)
                 .arg(m_offset));
        return -1;
    }
    // The values follow the header unaligned; they are copied out to be read as floats.
    m_values.resize((length - 16) / 4);
    std::memcpy(m_values.data(), bytes.data() + headerBytes, length - 16);
    ++m_slices;
    handler({qint64(low), qint64(high), m_values, {}});
    m_offset += 4 + qint64(length);
    return std::ptrdiff_t(4 + length);
}

bool SweepBinaryParser::feed(std::span<const char> bytes, const SweepSliceHandler &handler)
{
    if (!m_error.isEmpty())
        return false;
    // First complete the record that the last chunk cut, from as much of this one as it
    // needs.
    while (!m_partial.empty() && !bytes.empty()) {
        // Only the length is asked for until its 4 bytes are there, then the rest of that record:
        // with 10 bytes held and a length of 36, 36 + 4 - 10 = 30. A complete record would have
        // been taken already, so this is above zero and the loop moves on.
        const std::size_t wanted = [&] {
            if (m_partial.size() < 4)
                return 4 - m_partial.size();
            std::uint32_t length = 0;
            std::memcpy(&length, m_partial.data(), 4);
            return std::size_t(std::min(length, longestRecord)) + 4 - m_partial.size();
        }();
        const std::size_t moved = std::min(wanted, bytes.size());
        m_partial.insert(m_partial.end(), bytes.begin(), bytes.begin() + std::ptrdiff_t(moved));
        bytes = bytes.subspan(moved);
        const std::ptrdiff_t taken = take(m_partial, handler);
        if (taken < 0)
            return false;
        if (taken > 0)
            m_partial.clear();
    }
    while (!bytes.empty()) {
        const std::ptrdiff_t taken = take(bytes, handler);
        if (taken < 0)
            return false;
        if (taken == 0) {
            // Less than a record is left. It is copied, as the caller's bytes need not outlive
            // this call.
            m_partial.assign(bytes.begin(), bytes.end());
            break;
        }
        bytes = bytes.subspan(std::size_t(taken));
    }
    return true;
}

bool SweepBinaryParser::finish()
{
    if (!m_error.isEmpty())
        return false;
    if (!m_partial.empty()) {
        fail(QCoreApplication::translate(
                 "SweepBinaryParser",
                 "The sweep output ends inside a record, %1 bytes from byte %2.")
                 .arg(m_partial.size())
                 .arg(m_offset));
        return false;
    }
    return true;
}
