// SPDX-License-Identifier: GPL-3.0-or-later
// The signal level of a whole C8 file: RMS, peak and clipped share of its values.
#include "FileLevels.h"

#include "conversion/PageAlignedBuffer.h"
#include "process/UniqueFd.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr std::size_t readSize = std::size_t(1) << 20;

struct Totals
{
    // Exact: a square is at most 16384, so 64 bits hold the sum of any real file.
    std::uint64_t sumOfSquares = 0;
    std::uint64_t clipped = 0;
    int largest = 0;
};

void accumulate(const std::int8_t *values, std::size_t count, Totals &totals)
{
    std::uint64_t squares = 0;
    std::uint64_t clipped = 0;
    int largest = totals.largest;
    for (std::size_t i = 0; i < count; ++i) {
        const int value = values[i];
        squares += std::uint64_t(value * value);
        // Beyond ±126.5: -128, -127 and 127.
        clipped += value <= -127 || value >= 127;
        largest = std::max(largest, value < 0 ? -value : value);
    }
    totals.sumOfSquares += squares;
    totals.clipped += clipped;
    totals.largest = largest;
}

QString readFailure(const QString &path, int error)
{
    return u"Could not read "_s + path + u": "_s +
           QString::fromStdString(std::generic_category().message(error));
}

} // namespace

double levelDBFS(double magnitude)
{
    if (!(magnitude > 0.0))
        return -100.0;
    const double dbfs = 20.0 * std::log10(magnitude / 127.0);
    return dbfs <= -100.0 ? -100.0 : dbfs;
}

FileLevels measureFileLevels(const QString &path)
{
    FileLevels result;
    UniqueFd file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    if (!file.isValid()) {
        result.error = readFailure(path, errno);
        return result;
    }
    PageAlignedBuffer buffer(readSize);
    Totals totals;
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer.data(), readSize);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            result.error = readFailure(path, errno);
            return result;
        }
        if (got == 0)
            break;
        accumulate(reinterpret_cast<const std::int8_t *>(buffer.data()), std::size_t(got), totals);
        result.values += got;
    }
    if (result.values > 0) {
        const double count = double(result.values);
        result.level.rmsDBFS = levelDBFS(std::sqrt(double(totals.sumOfSquares) / count));
        result.level.peakDBFS = levelDBFS(double(totals.largest));
        result.level.clipFraction = double(totals.clipped) / count;
    }
    return result;
}
