// SPDX-License-Identifier: GPL-3.0-or-later
// The band a survey covers, as one grid of equal bins.
#include "survey/SurveyBand.h"

#include <algorithm>
#include <cmath>

namespace {

// Sorted, with overlapping and touching spans joined.
std::vector<SurveyBand::Segment> joined(std::vector<SurveyBand::Segment> spans)
{
    // The single pass below compares a span only with the last one kept, which is enough only when
    // the spans come in order of their low edge.
    std::sort(spans.begin(), spans.end(),
              [](const auto &a, const auto &b) { return a.lowHz < b.lowHz; });
    std::vector<SurveyBand::Segment> result;
    for (const SurveyBand::Segment &span : spans) {
        // The maximum matters when one span lies inside another: 0 to 100 followed by 20 to 50
        // must still end at 100.
        if (!result.empty() && span.lowHz <= result.back().highHz)
            result.back().highHz = std::max(result.back().highHz, span.highHz);
        else
            result.push_back(span);
    }
    return result;
}

} // namespace

qint64 SurveyBand::binAt(double hertz) const
{
    const double index = std::floor((hertz - double(lowHz)) / binHz);
    if (!(index >= 0)) // NaN too
        return 0;
    // The grid's upper edge itself computes to index `bins`, so it is brought back to the last
    // bin.
    return std::min(bins - 1, qint64(index));
}

std::optional<SurveyBand> bandOfSlices(std::vector<SurveyBand::Segment> spans, double binHz)
{
    // Written as a negation so that a NaN width is refused along with zero and negative ones.
    if (spans.empty() || !(binHz > 0))
        return std::nullopt;
    SurveyBand band;
    band.segments = joined(std::move(spans));
    band.lowHz = band.segments.front().lowHz;
    band.binHz = binHz;
    // The small allowance absorbs rounding in the division: a quotient of 4.0000000001 stays 4
    // bins instead of becoming 5.
    const double bins = std::ceil(double(band.segments.back().highHz - band.lowHz) / binHz - 1e-6);
    // Tested while still a double, before the conversion to an integer could overflow.
    if (!(bins >= 1 && bins <= double(SurveyBand::mostBins)))
        return std::nullopt;
    band.bins = qint64(bins);
    return band;
}

SurveyBand surveyBand(const SweepSettings &settings)
{
    std::vector<SurveyBand::Segment> spans;
    for (const SweepRange &range : settings.ranges)
        spans.push_back({range.lowMHz * 1'000'000, sweptHighMHz(range) * 1'000'000});
    if (spans.empty())
        spans.push_back({1'000'000'000, 1'020'000'000});
    // Validated settings always fit; others get the coarsest grid that does.
    double binHz = sweepActualBinWidthHz(settings.binWidthHz);
    // Doubling the width roughly halves the count: 10 million bins become 5 and then 2.5 million,
    // which is under the limit. The spans are passed by copy, so each try starts from the same
    // list.
    for (;;) {
        if (std::optional<SurveyBand> band = bandOfSlices(spans, binHz))
            return *band;
        binHz *= 2;
    }
}
