// SPDX-License-Identifier: GPL-3.0-or-later
// Reads hackrf_sweep's text output as it arrives, in chunks cut anywhere.
#include "survey/SweepTextParser.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The fields of one line, separated by commas, each after optional blanks.
class Fields
{
public:
    explicit Fields(std::string_view line) : m_at(line.data()), m_end(line.data() + line.size()) {}

    bool atEnd() const { return m_at == m_end; }

    // The next field's text, without blanks around it; none after the last.
    std::optional<std::string_view> next()
    {
        // The end is told by m_done, not by the position, so a comma at the end of a line still
        // gives one last empty field: "a," yields "a", then "", then none.
        if (m_done)
            return std::nullopt;
        const char *comma =
            static_cast<const char *>(std::memchr(m_at, ',', std::size_t(m_end - m_at)));
        const char *stop = comma ? comma : m_end;
        std::string_view field(m_at, std::size_t(stop - m_at));
        m_done = comma == nullptr;
        m_at = comma ? comma + 1 : m_end;
        while (!field.empty() && (field.front() == ' ' || field.front() == '\t'))
            field.remove_prefix(1);
        while (!field.empty() &&
               (field.back() == ' ' || field.back() == '\t' || field.back() == '\r'))
            field.remove_suffix(1);
        return field;
    }

    const char *position() const { return m_at; }

private:
    const char *m_at;
    const char *m_end;
    bool m_done = false;
};

template <typename Number> std::optional<Number> number(std::optional<std::string_view> field)
{
    // A missing field and an empty one both give no number, so parseLine can chain the calls and
    // test the results once.
    if (!field || field->empty())
        return std::nullopt;
    Number value{};
    const char *end = field->data() + field->size();
    // from_chars ignores the locale and stops at the first character it can't use. Comparing ptr
    // with end refuses a field read only in part, such as "12x", or "1.5" for a whole number.
    const auto [ptr, ec] = std::from_chars(field->data(), end, value);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

} // namespace

void SweepTextParser::feed(std::span<const char> bytes, const SweepSliceHandler &handler)
{
    // With the chunks "a\nb" and "c\n", "a" is parsed where it lies, "b" goes into m_partial, and
    // the second chunk completes it to "bc".
    const char *at = bytes.data();
    const char *const end = at + bytes.size();
    while (at < end) {
        const char *newline =
            static_cast<const char *>(std::memchr(at, '\n', std::size_t(end - at)));
        const char *stop = newline ? newline : end;
        if (m_skippingLongLine) {
            // The rest of a line already rejected for its length.
        } else if (!m_partial.empty() || !newline) {
            // A line cut by a chunk's end is collected; lines within the chunk are read
            // where they lie.
            if (m_partial.size() + std::size_t(stop - at) > longestLine) {
                reject(std::string_view(m_partial).substr(0, 80));
                m_partial.clear();
                m_skippingLongLine = true;
            } else {
                m_partial.append(at, stop);
                if (newline) {
                    // The handler's stamp points into m_partial, so the text is cleared only after
                    // the call.
                    parseLine(m_partial, handler);
                    m_partial.clear();
                }
            }
        } else {
            parseLine(std::string_view(at, std::size_t(stop - at)), handler);
        }
        // The line break ends the skipping, also when the flag was set just above by the piece
        // that held this break; the next line is read as usual.
        if (newline)
            m_skippingLongLine = false;
        at = newline ? newline + 1 : end;
    }
}

void SweepTextParser::finish(const SweepSliceHandler &handler)
{
    // The counters and the line number are kept; only the state of the unfinished line is reset.
    if (!m_partial.empty() && !m_skippingLongLine)
        parseLine(m_partial, handler);
    m_partial.clear();
    m_skippingLongLine = false;
}

void SweepTextParser::reject(std::string_view line)
{
    // Later rejections are only counted. The text is cut to 80 bytes to keep the message short.
    if (m_rejected++ == 0)
        m_firstRejection =
            u"line "_s + QString::number(m_lineNumber) + u": "_s +
            QString::fromUtf8(line.data(), qsizetype(std::min<std::size_t>(line.size(), 80)));
}

void SweepTextParser::parseLine(std::string_view line, const SweepSliceHandler &handler)
{
    // Counted before the test for blank lines, so they count towards the number shown with a
    // rejection.
    ++m_lineNumber;
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    if (line.find_first_not_of(" \t") == std::string_view::npos)
        return;
    Fields fields(line);
    // Each call moves on by one field, so these must stay in the order of the columns.
    const std::optional<std::string_view> date = fields.next();
    const std::optional<std::string_view> time = fields.next();
    const auto low = number<qint64>(fields.next());
    const auto high = number<qint64>(fields.next());
    const auto binWidth = number<double>(fields.next());
    const auto samples = number<qint64>(fields.next());
    // Writing !(x > 0) also refuses a NaN width, which from_chars accepts. Width and sample count
    // are checked but not passed on.
    if (!date || date->empty() || !time || time->empty() || !low || !high || *high <= *low ||
        !binWidth || !(*binWidth > 0) || !samples || *samples <= 0) {
        reject(line);
        return;
    }
    // The buffer is reused for each line, which is why the handler's values last only for its
    // call. One bad value rejects the line before the handler sees it.
    m_values.clear();
    while (std::optional<std::string_view> field = fields.next()) {
        const std::optional<float> value = number<float>(field);
        if (!value) {
            reject(line);
            return;
        }
        m_values.push_back(*value);
    }
    if (m_values.empty()) {
        reject(line);
        return;
    }
    ++m_slices;
    // `time` is a view into `line`, so its end gives the stamp's length from the line's start: 10
    // characters of date, 2 of separator and 15 of time make 27.
    const std::size_t stampLength = std::size_t(time->data() + time->size() - line.data());
    handler({*low, *high, m_values, line.substr(0, stampLength)});
}
