// SPDX-License-Identifier: GPL-3.0-or-later
// The signal level of a whole C8 file: RMS, peak and clipped share of its values.
#include "FileLevels.h"

#include "conversion/PageAlignedBuffer.h"
#include "monitor/LevelMeasurement.h"
#include "process/UniqueFd.h"

#include <QFile>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The live meter's block size, so a file reads exactly as the meter would sum it.
constexpr std::size_t readSize = 262144;

QString readFailure(const QString &path, int error)
{
    return u"Could not read "_s + path + u": "_s +
           QString::fromStdString(std::generic_category().message(error));
}

} // namespace

FileLevels measureFileLevels(const QString &path)
{
    FileLevels result;
    UniqueFd file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    if (!file.isValid()) {
        result.error = readFailure(path, errno);
        return result;
    }
    PageAlignedBuffer buffer(readSize);
    LevelWindow window;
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
        const auto *values = reinterpret_cast<const std::int8_t *>(buffer.data());
        window.add(measureBlock(values, std::size_t(got)), std::size_t(got));
        result.values += got;
    }
    if (!window.isEmpty())
        result.level = window.finish();
    return result;
}
