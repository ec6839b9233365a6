// SPDX-License-Identifier: GPL-3.0-or-later
// The picture of a survey, drawn without a windowing library.
#include "survey/SurveyPicture.h"

#include "spectrum/AxisSteps.h"
#include "spectrum/SpectrumColumns.h"
#include "spectrum/WaterfallColours.h"
#include "survey/PixelFont.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

namespace {

using namespace surveypicture;

constexpr int scale = 2; // font pixels are 2 × 2
constexpr int lineHeight = (pixelfont::glyphHeight + 3) * scale;
// Five characters' width and 8 pixels, for the dB labels that end 6 pixels left of the plot.
constexpr int leftMargin = 5 * pixelfont::advance * scale + 8;
constexpr int rightMargin = 16;
constexpr int axisHeight = lineHeight + 8;
constexpr int gap = 6;
constexpr int bottomMargin = 8;

constexpr std::uint32_t background = 0xffffffff;
constexpr std::uint32_t plotBackground = 0xfff4f5f7;
constexpr std::uint32_t grid = 0xffd5d8dd;
constexpr std::uint32_t ink = 0xff202124;
constexpr std::uint32_t latestColour = 0xff1a73e8;
constexpr std::uint32_t maximumColour = 0xffe8710a;
constexpr std::uint32_t averageColour = 0xff188038;

// Trailing zeros go only when there is a point, so "100" keeps its zeros while "433.920" becomes
// "433.92" and "2.000" becomes "2". A small negative value such as -0.0004 at three decimals
// shrinks to "-0", and is given as "0".
std::string plain(double value, int decimals)
{
    char digits[64];
    auto result =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
    std::string text(digits, result.ptr);
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    return text == "-0" ? "0" : text;
}

// Each column's strongest bin of `bins` over the picture's width.
std::vector<float> columnsOf(std::span<const float> bins, int columns)
{
    std::vector<float> reduced(std::size_t(columns), -INFINITY);
    reduceToColumns(bins, reduced);
    return reduced;
}

// Draws one vertical bar a column, from the previous column's height to this one's, so that steep
// steps stay joined. After y = 40, a column at y = 55 fills rows 40 to 55, 16 pixels. `range` must
// not be empty, as its width is a divisor.
void drawTrace(PixelCanvas &canvas, const std::vector<float> &columns, int left, int top,
               int height, DecibelRange range, std::uint32_t colour)
{
    const auto yOf = [&](float db) {
        // The high end of the range is row 0. Levels beyond either end are held at the plot's
        // edge, so a trace cannot run into the title or the axis.
        const float fraction = (range.highDB - db) / (range.highDB - range.lowDB);
        return top + std::clamp(int(std::lround(fraction * float(height - 1))), 0, height - 1);
    };
    std::optional<int> previous;
    for (std::size_t x = 0; x < columns.size(); ++x) {
        // Written as a negated comparison so that a NaN counts as a gap as well as -inf.
        if (!(columns[x] > -1e30f)) { // nothing swept here: a gap in the line
            previous.reset();
            continue;
        }
        const int y = yOf(columns[x]);
        const int from = std::min(y, previous.value_or(y));
        const int to = std::max(y, previous.value_or(y));
        canvas.fill(left + int(x), from, 1, to - from + 1, colour);
        previous = y;
    }
}

const std::pair<const char *, std::uint32_t> legendEntries[] = {
    {"latest", latestColour}, {"maximum", maximumColour}, {"average", averageColour}};
constexpr int legendSwatch = 16;
constexpr int legendGap = 4;

// These steps must match those of drawLegend(), or the test for room beside the title goes wrong.
int legendWidth()
{
    int width = 0;
    for (const auto &[name, colour] : legendEntries)
        width += legendSwatch + legendGap + pixelfont::textWidth(name, scale) + 12;
    return width;
}

// Works leftwards from `right`, taking the entries in reverse, so that they read in the table's
// order and end at the margin.
void drawLegend(PixelCanvas &canvas, int right, int y)
{
    const auto &entries = legendEntries;
    int x = right;
    for (auto it = std::rbegin(entries); it != std::rend(entries); ++it) {
        x -= pixelfont::textWidth(it->first, scale);
        pixelfont::drawText(canvas, x, y, it->first, ink, scale);
        x -= legendGap + legendSwatch;
        canvas.fill(x, y + 6, legendSwatch, 3, it->second);
        x -= 12;
    }
}

} // namespace

std::string frequencyLabel(double hertz, int decimals)
{
    const double magnitude = std::abs(hertz);
    if (magnitude >= 1e9)
        return plain(hertz / 1e9, decimals + 3) + " GHz";
    if (magnitude >= 1e6)
        return plain(hertz / 1e6, decimals) + " MHz";
    if (magnitude >= 1e3)
        return plain(hertz / 1e3, std::max(0, decimals - 3)) + " kHz";
    return plain(hertz, 0) + " Hz";
}

// The layout is settled before the pixels are allocated, because the wrapped title and the number
// of waterfall rows decide the height. Painting then goes from back to front: backgrounds, grid,
// traces.
SurveyPicture drawSurveyPicture(const SurveyModel &model, int width)
{
    width = std::clamp(width, smallestWidth, largestWidth);
    const SurveyBand &band = model.band();
    // The title's parts fill lines as far as they fit; the legend goes beside the last
    // line where it fits, else on a line of its own.
    const std::string parts[] = {"Survey " + frequencyLabel(double(band.lowHz)) + " to " +
                                     frequencyLabel(band.highHz()),
                                 "bins of " + frequencyLabel(band.binHz, 5),
                                 std::to_string(model.completedSweeps()) + " sweeps"};
    const int textRoom = width - leftMargin - rightMargin;
    std::vector<std::string> titleLines{parts[0]};
    for (std::size_t i = 1; i < std::size(parts); ++i) {
        const std::string joined = titleLines.back() + ", " + parts[i];
        if (pixelfont::textWidth(joined, scale) <= textRoom)
            titleLines.back() = joined;
        else
            titleLines.push_back(parts[i]);
    }
    const bool legendBeside =
        pixelfont::textWidth(titleLines.back(), scale) + 24 + legendWidth() <= textRoom;
    const int titleRows = int(titleLines.size()) + (legendBeside ? 0 : 1);
    const int topMargin = titleRows * lineHeight + 10;
    const SweepHistory &history = model.history();
    // With 40 sweeps a row is 160 / 40 = 4 pixels high; 20 or fewer get 8, and more than 80 get 1.
    // No sweeps at all must skip the division, and then the waterfall takes no height.
    const int rows = std::min(history.rows(), mostWaterfallRows);
    // A few sweeps get taller rows, so that they can be seen.
    const int rowPixels = rows > 0 ? std::clamp(160 / rows, 1, 8) : 1;
    const int plotWidth = width - leftMargin - rightMargin;
    const int plotTop = topMargin;
    const int waterfallTop = plotTop + plotHeight + axisHeight;
    const int height = waterfallTop + rows * rowPixels + (rows > 0 ? gap : 0) + bottomMargin;

    SurveyPicture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.assign(std::size_t(width) * std::size_t(height), background);
    PixelCanvas canvas{picture.pixels, width, height};

    const std::vector<float> latest = columnsOf(model.latestDB(), plotWidth);
    const std::vector<float> maximum = columnsOf(model.maximumDB(), plotWidth);
    std::vector<float> averageBins(std::size_t(band.bins));
    // The mean is turned into dB for each bin first, so a column shows its strongest bin's
    // average, not an average across the column.
    model.averageDB(0, averageBins);
    const std::vector<float> average = columnsOf(averageBins, plotWidth);

    // The scale follows the maximum hold, as the window's does, over the swept bins only.
    std::vector<float> swept;
    // Unswept columns are left out because -inf has no place on a scale. If nothing was swept, a
    // fixed range from -100 to -20 dB keeps the axis drawable.
    for (const float db : maximum)
        if (db > -1e30f)
            swept.push_back(db);
    std::vector<float> scratch(swept.size());
    const DecibelRange range =
        swept.empty() ? DecibelRange{-100.0f, -20.0f} : automaticRange(swept, scratch);

    // Title and legend.
    for (std::size_t i = 0; i < titleLines.size(); ++i)
        pixelfont::drawText(canvas, leftMargin, 6 + int(i) * lineHeight, titleLines[i], ink, scale);
    // The last title row is either the final title line, with room for the legend beside it, or
    // the extra row counted for the legend alone.
    drawLegend(canvas, width - rightMargin, 6 + (titleRows - 1) * lineHeight);

    // The plot: grid, dB labels, traces.
    canvas.fill(leftMargin, plotTop, plotWidth, plotHeight, plotBackground);
    // Uses the same mapping as drawTrace(), so the grid lines agree with the traces. In a range
    // from -100 to -20, -60 dB is halfway: 0.5 × 319 rounds to row 160.
    for (const double db : axisSteps(range.lowDB, range.highDB, 6)) {
        const int y =
            plotTop +
            int(std::lround((range.highDB - db) / (range.highDB - range.lowDB) * (plotHeight - 1)));
        canvas.fill(leftMargin, y, plotWidth, 1, grid);
        const std::string label = plain(db, 0);
        pixelfont::drawText(canvas, leftMargin - 6 - pixelfont::textWidth(label, scale),
                            y - pixelfont::glyphHeight * scale / 2, label, ink, scale);
    }
    pixelfont::drawText(canvas, 4, plotTop - lineHeight + 2, "dB", ink, scale);
    const double lowHz = double(band.lowHz);
    const double spanHz = band.highHz() - lowHz;
    // Asks for about one tick per 110 pixels, so that the labels have room.
    const std::vector<double> ticks = axisSteps(lowHz, band.highHz(), std::max(2, plotWidth / 110));
    // With fewer than two ticks there is no step to measure, so the whole span stands in for it.
    const double tickStep = ticks.size() > 1 ? ticks[1] - ticks[0] : spanHz;
    // Enough decimals to tell neighbouring ticks apart: a step of 500 kHz is 0.5 MHz and gives 1,
    // 50 kHz gives 2, and 20 MHz gives 0.
    const int decimals =
        tickStep >= 1e9 ? 0 : std::max(0, int(std::ceil(-std::log10(tickStep / 1e6))));
    for (const double hertz : ticks) {
        const int x = leftMargin + int(std::lround((hertz - lowHz) / spanHz * (plotWidth - 1)));
        canvas.fill(x, plotTop, 1, plotHeight, grid);
        canvas.fill(x, plotTop + plotHeight, 1, 4, ink);
        const std::string label = frequencyLabel(hertz, decimals);
        const int labelWidth = pixelfont::textWidth(label, scale);
        // A label is centred on its tick, but moved inwards where it would be cut off at the
        // picture's edge.
        const int labelX = std::clamp(x - labelWidth / 2, 0, width - labelWidth);
        pixelfont::drawText(canvas, labelX, plotTop + plotHeight + 8, label, ink, scale);
    }
    // Later traces cover earlier ones, so the latest sweep stays visible where the three meet.
    drawTrace(canvas, average, leftMargin, plotTop, plotHeight, range, averageColour);
    drawTrace(canvas, maximum, leftMargin, plotTop, plotHeight, range, maximumColour);
    drawTrace(canvas, latest, leftMargin, plotTop, plotHeight, range, latestColour);

    // The waterfall: a row a sweep, newest on top, each pixel the strongest level of the
    // history's columns under it.
    const auto &colours = viridisColours();
    const int columns = history.columns();
    for (int row = 0; row < rows; ++row) {
        const std::span<const std::uint8_t> levels = history.row(row);
        std::uint32_t *line =
            picture.pixels.data() +
            std::size_t(waterfallTop + gap + row * rowPixels) * std::size_t(width) +
            std::size_t(leftMargin);
        for (int x = 0; x < plotWidth; ++x) {
            // With 3000 history columns on 1000 pixels, pixel 1 covers columns 3 to 5. With 500
            // columns, pixels 2 and 3 both show column 1; the `first + 1` keeps each pixel from
            // covering nothing. The product is taken in 64 bits so that it cannot overflow, and
            // the last pixel ends exactly at `columns`.
            const int first = int(qint64(x) * columns / plotWidth);
            const int end = std::max(first + 1, int(qint64(x + 1) * columns / plotWidth));
            // The empty mark is tested apart from the levels, not compared as one, so a swept
            // column always wins over an empty one. A pixel with only empty columns takes the
            // plot's background.
            std::uint8_t strongest = SweepHistory::empty;
            for (int c = first; c < end; ++c)
                if (levels[std::size_t(c)] != SweepHistory::empty &&
                    (strongest == SweepHistory::empty || levels[std::size_t(c)] > strongest))
                    strongest = levels[std::size_t(c)];
            line[x] = strongest == SweepHistory::empty
                          ? plotBackground
                          : colours[colourIndex(SweepHistory::level(strongest), range.lowDB,
                                                range.highDB)];
        }
        // The row is coloured once and copied into the lines below it, which the height has
        // already allowed for.
        for (int copy = 1; copy < rowPixels; ++copy)
            std::copy(line, line + plotWidth, line + std::size_t(copy) * std::size_t(width));
    }
    return picture;
}
