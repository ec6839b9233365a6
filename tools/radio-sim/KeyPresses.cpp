// SPDX-License-Identifier: GPL-3.0-or-later
// Key presses at known moments: the simulated key fob's codes sent only now and then,
// so that a test knows where each burst of the stream lies.
#include "KeyPresses.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace radiosim {

// The floor of 4 samples per bit keeps a short pulse, a quarter of a bit, at least one sample
// long.
KeyFob::KeyFob(double sampleRateHz, std::size_t periodSamples)
    : m_bit(std::max(4.0, sampleRateHz * 1e-3)), m_period(double(periodSamples))
{
}

bool KeyFob::isOn(std::size_t sample) const
{
    const double cycle = (codeBits + gapBits) * m_bit;
    // The floor gives the start of the cycle that holds the sample; 24 bits on is its code's end.
    // At 2 MHz a bit is 2000 samples and a cycle 168000, so with a period of 1048573 the cycle
    // from 1008000 stays silent: its code would end at 1056000.
    if (std::floor(double(sample) / cycle) * cycle + codeBits * m_bit > m_period)
        return false;
    const double intoCode = std::fmod(double(sample), cycle);
    if (intoCode >= codeBits * m_bit)
        return false;
    // Bits go out most significant first, so 0xb5 starts the code as 1, 0, 1, 1.
    const auto bit = static_cast<unsigned>(intoCode / m_bit);
    const double intoBit = intoCode / m_bit - bit;
    const bool one = (pattern >> (codeBits - 1 - bit)) & 1u;
    // Each pulse starts with its bit and stops before the bit ends, so neighbouring pulses never
    // merge.
    return intoBit < (one ? 0.75 : 0.25);
}

std::optional<KeyPresses> parseKeyPresses(const std::string &text, std::string &error)
{
    KeyPresses presses;
    int *const fields[] = {&presses.count, &presses.codes, &presses.everyMs, &presses.firstMs};
    const char *at = text.data();
    const char *const end = text.data() + text.size();
    std::size_t read = 0;
    for (int *field : fields) {
        // A failed or negative field leaves the position at its first character, so the check for
        // leftover text below refuses it. Fields not given keep their defaults.
        const auto [ptr, ec] = std::from_chars(at, end, *field);
        if (ec != std::errc() || *field < 0)
            break;
        ++read;
        at = ptr;
        if (at == end || *at != ',')
            break;
        ++at;
    }
    // A press lasts its codes' time, and the next may start only once it is over.
    const int pressMs = presses.codes * int(KeyFob::codeBits + KeyFob::gapBits);
    // Three codes take 3 * 84 = 252 ms. At the default spacing of 1000 ms, 11 codes (924 ms) fit
    // and 12 (1008 ms) do not. A single press has no successor, so its spacing is not checked.
    if (read == 0 || at != end || presses.codes < 1)
        error =
            "must be COUNT[,CODES[,EVERY_MS[,FIRST_MS]]] in whole numbers, with CODES at least 1";
    else if (presses.count > 1 && presses.everyMs < pressMs)
        error = "presses of " + std::to_string(presses.codes) +
                " codes need EVERY_MS of at least " + std::to_string(pressMs);
    else
        return presses;
    return std::nullopt;
}

PressSchedule::PressSchedule(const KeyPresses &presses, double sampleRateHz)
    : m_presses(presses),
      m_first(std::uint64_t(std::llround(presses.firstMs * sampleRateHz / 1000))),
      m_every(std::uint64_t(std::llround(presses.everyMs * sampleRateHz / 1000)))
{
    // One code from its start: nothing cuts it.
    const KeyFob fob(sampleRateHz, std::numeric_limits<std::size_t>::max());
    m_codePeriod =
        std::uint64_t(std::llround((KeyFob::codeBits + KeyFob::gapBits) * fob.bitSamples()));
    const auto codeSamples = std::size_t(std::ceil(KeyFob::codeBits * fob.bitSamples()));
    bool on = false;
    for (std::size_t i = 0; i < codeSamples; ++i) {
        // A sample that is on after one that was off opens a pulse; further ones push its end
        // along.
        if (fob.isOn(i) && !on)
            m_codePulses.push_back({i, i + 1});
        else if (fob.isOn(i))
            m_codePulses.back().end = i + 1;
        on = fob.isOn(i);
    }
}

std::uint64_t PressSchedule::pressBegin(int press) const
{
    return m_first + std::uint64_t(press) * m_every;
}

std::uint64_t PressSchedule::pressEnd(int press) const
{
    // The silence after the last pulse is left out. With 3 codes at 2 MHz the end lies 2 * 168000
    // + 46500 = 382500 samples after the beginning.
    return pressBegin(press) + std::uint64_t(m_presses.codes - 1) * m_codePeriod +
           m_codePulses.back().end;
}

std::optional<PressSchedule::Pulse> PressSchedule::pulseAfter(std::uint64_t sample) const
{
    int press = 0;
    if (sample >= m_first && m_every > 0)
        press = int(
            std::min<std::uint64_t>((sample - m_first) / m_every, std::uint64_t(m_presses.count)));
    for (; press < m_presses.count; ++press) {
        if (pressEnd(press) <= sample)
            continue;
        for (int code = 0; code < m_presses.codes; ++code) {
            const std::uint64_t start = pressBegin(press) + std::uint64_t(code) * m_codePeriod;
            // Comparing with the pulse's end returns a pulse already under way. At 2 MHz with the
            // first press at 500 ms, sample 1001499 gives 1000000 to 1001500, and sample 1001500
            // gives 1002000 to 1002500.
            for (const Pulse &pulse : m_codePulses)
                if (start + pulse.end > sample)
                    return Pulse{start + pulse.begin, start + pulse.end};
        }
    }
    return std::nullopt;
}

} // namespace radiosim
