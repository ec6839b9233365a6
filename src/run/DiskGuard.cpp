// SPDX-License-Identifier: GPL-3.0-or-later
// Free space for a recording: the check before it starts, and the reserve it stops at.
#include "run/DiskGuard.h"

#include "run/RunFormat.h"
#include "settings/CommandLine.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cmath>
#include <sys/stat.h>
#include <sys/statvfs.h>

using namespace Qt::StringLiterals;

// Works out how much disk space a recording may use and refuses a receive that would eat into the
// reserve. The reserve grows with the sample rate, and checkRecordingSpace() weighs it against the
// space figure its caller passes in, which spaceForCapture() measures. An unknown free space or an
// unusable rate lets the receive go ahead, because there is nothing to compare.
qint64 reserveBytes(double sampleRateHz)
{
    // Two bytes per sample: at 10 MHz this is 2 * 10,000,000 * 5 = 100,000,000 bytes, while 1 MHz
    // gives 10,000,000, which is under 16 MiB and so yields the minimum.
    const double stream = 2.0 * sampleRateHz * reserveSeconds;
    // The finite test comes first because NaN fails every comparison, and neither it nor infinity
    // can be converted to qint64.
    if (!std::isfinite(stream) || stream <= double(minimumReserveBytes))
        return minimumReserveBytes;
    return qint64(std::ceil(stream));
}

std::optional<qint64> freeBytes(const QString &path)
{
    struct statvfs info = {};
    // f_bavail counts the blocks open to unprivileged users, in units of f_frsize.
    if (::statvfs(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return qint64(info.f_bavail) * qint64(info.f_frsize);
}

std::optional<qint64> spaceForCapture(const QString &capturePath)
{
    const QFileInfo capture(capturePath);
    struct stat existing = {};
    // stat() follows links, so a link to a device counts as that device.
    const bool exists =
        ::stat(QFile::encodeName(capture.absoluteFilePath()).constData(), &existing) == 0;
    // A device or a pipe takes the samples without filling the disk it is named on.
    if (exists && !S_ISREG(existing.st_mode))
        return std::nullopt;
    // Asking the folder works before the capture exists. The blocks added below are 512-byte
    // units, so a sparse file adds just what it occupies.
    std::optional<qint64> space = freeBytes(capture.absolutePath());
    // The tool truncates the file it records into, which frees what it holds.
    if (space && exists)
        *space += qint64(existing.st_blocks) * 512;
    return space;
}

std::optional<qint64> expectedCaptureBytes(const TransferSettings &settings)
{
    // The upper bound keeps the doubling below from overflowing; a limit of zero samples passes
    // and yields 0 bytes.
    if (!settings.limitSamples || settings.sampleCount < 0 ||
        settings.sampleCount > std::numeric_limits<qint64>::max() / 2)
        return std::nullopt;
    return 2 * settings.sampleCount;
}

Result<void> checkRecordingSpace(const TransferSettings &settings, std::optional<qint64> available)
{
    const std::optional<qint64> rateHz = hertz(settings.sampleRateMHz);
    if (settings.mode != TransferMode::Receive || !available || !rateHz)
        return {};
    const qint64 reserve = reserveBytes(double(*rateHz));
    const QString folder = QFileInfo(settings.filePath).absolutePath();
    const QString free = formatBytes(double(*available));
    if (const std::optional<qint64> expected = expectedCaptureBytes(settings)) {
        // The reserve is subtracted from the free space, since adding it to a huge expected size
        // could overflow. With less free than the reserve the right side is negative, so even 0
        // bytes are refused.
        if (*expected <= *available - reserve)
            return {};
        return Failure(
            QCoreApplication::translate("DiskGuard", "Not enough free space to record: ") +
            QLocale().toString(settings.sampleCount) +
            QCoreApplication::translate("DiskGuard", " samples need ") +
            formatBytes(double(*expected)) +
            QCoreApplication::translate("DiskGuard", " plus a reserve of ") +
            formatBytes(double(reserve)) + QCoreApplication::translate("DiskGuard", ", and ") +
            folder + QCoreApplication::translate("DiskGuard", " has ") + free +
            QCoreApplication::translate("DiskGuard", " free."));
    }
    if (*available > reserve)
        return {};
    return Failure(QCoreApplication::translate("DiskGuard", "Not enough free space to record: ") +
                   folder + QCoreApplication::translate("DiskGuard", " has ") + free +
                   QCoreApplication::translate("DiskGuard", " free, no more than the reserve of ") +
                   formatBytes(double(reserve)) +
                   QCoreApplication::translate("DiskGuard", " a recording keeps."));
}
