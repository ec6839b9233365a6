// SPDX-License-Identifier: GPL-3.0-or-later
// The trigger's level of the band while only monitoring, so that the threshold can be set
// against what the trigger will see before Start arms.
#include "hunt/BandWatch.h"

#include <algorithm>
#include <cmath>

BandWatch::BandWatch(double sampleRateHz, std::vector<BandLevel::Bins> bins,
                     std::function<void(std::optional<float>)> publish)
    : m_level(sampleRateHz, std::move(bins)), m_publish(std::move(publish)),
      m_every(std::max<std::int64_t>(1, std::llround(sampleRateHz * 0.1)))
{
}

void BandWatch::consumePairs(const std::int8_t *interleaved, std::size_t pairs)
{
    m_level.add(interleaved, pairs, [this](const BandLevel::Window &window) {
        m_strongest = std::max(m_strongest, window.levelDBFS);
        m_pairs += m_level.windowPairs();
        if (m_pairs < m_every)
            return;
        m_publish(m_strongest);
        m_pairs = 0;
        m_strongest = silenceDBFS;
    });
}

void BandWatch::finish()
{
    m_publish(std::nullopt);
}
