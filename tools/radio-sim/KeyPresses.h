// SPDX-License-Identifier: GPL-3.0-or-later
// Key presses at known moments: the simulated key fob's codes sent only now and then,
// so that a test knows where each burst of the stream lies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace radiosim {

// A key fob held down: a code of 24 bits in on-off keying, each bit 1 ms long and sent as
// a long (1) or short (0) pulse, then 60 ms of silence, over and over. Every tenth of a
// second holds pulses, so the level meter's peak stays where the gains put it, while a
// waterfall row of 40 ms may fall between two codes. A code that would not end before
// `periodSamples` (the precomputed signal's period) is not begun, so that where the period
// repeats there is silence of at least 60 ms too, never a cut code running into the next.
class KeyFob
{
public:
    static constexpr unsigned pattern = 0xb5a3c6;
    static constexpr unsigned codeBits = 24;
    static constexpr unsigned gapBits = 60;

    KeyFob(double sampleRateHz, std::size_t periodSamples);
    // Samples per bit (at least 4).
    double bitSamples() const { return m_bit; }
    // Whether `sample` of a fob held down since sample 0 carries a pulse.
    bool isOn(std::size_t sample) const;

private:
    double m_bit;
    double m_period;
};

// `count` presses, the first `firstMs` after the run's start and one every `everyMs`;
// each sends `codes` codes in a row (a code of 24 ms, then 60 ms of silence). Between
// presses the key fob is silent.
struct KeyPresses
{
    int count = 0;
    int codes = 3;
    int everyMs = 1000;
    int firstMs = 500;

    friend bool operator==(const KeyPresses &, const KeyPresses &) = default;
};

// "COUNT[,CODES[,EVERY_MS[,FIRST_MS]]]"; none, with `error`, when it is not that or the
// presses would overlap.
std::optional<KeyPresses> parseKeyPresses(const std::string &text, std::string &error);

// The pulses of the presses at one sample rate, as stream indices.
class PressSchedule
{
public:
    PressSchedule(const KeyPresses &presses, double sampleRateHz);

    struct Pulse
    {
        std::uint64_t begin = 0;
        std::uint64_t end = 0; // one past the last sample
    };
    // The first pulse that ends after `sample`, if any.
    std::optional<Pulse> pulseAfter(std::uint64_t sample) const;

    // Where press `press` begins and ends (one past its last pulse), as stream indices.
    std::uint64_t pressBegin(int press) const;
    std::uint64_t pressEnd(int press) const;

private:
    KeyPresses m_presses;
    std::uint64_t m_first = 0;
    std::uint64_t m_every = 0;
    std::uint64_t m_codePeriod = 0;
    std::vector<Pulse> m_codePulses; // of one code, from its start
};

} // namespace radiosim
