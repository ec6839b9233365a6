// SPDX-License-Identifier: GPL-3.0-or-later
// The trigger's level of the band while only monitoring, so that the threshold can be set
// against what the trigger will see before Start arms.
#pragma once

#include "hunt/BandLevel.h"
#include "process/StreamReader.h"

#include <functional>
#include <optional>

class BandWatch : public PairSink
{
public:
    // `publish` hears the band's strongest level ten times a second, and none when the
    // stream ends; on the stream's thread.
    BandWatch(double sampleRateHz, std::vector<BandLevel::Bins> bins,
              std::function<void(std::optional<float>)> publish);

    void finish() override;

private:
    void consumePairs(const std::int8_t *interleaved, std::size_t pairs) override;

    BandLevel m_level;
    std::function<void(std::optional<float>)> m_publish;
    std::int64_t m_every = 1;
    std::int64_t m_pairs = 0;
    float m_strongest = silenceDBFS;
};
