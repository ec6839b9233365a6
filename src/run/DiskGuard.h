// SPDX-License-Identifier: GPL-3.0-or-later
// Free space for a recording: the check before it starts, and the reserve it stops at.
#pragma once

#include "Result.h"
#include "settings/TransferSettings.h"

#include <QString>
#include <QtGlobal>
#include <optional>

// A recording stops while this much is still free: five seconds of samples at its rate
// (the guard looks twice a second and the tool may take three seconds to stop, writing
// all the while), and never less than 16 MiB, for the settings file, the file system's own
// needs and other programs.
constexpr qint64 minimumReserveBytes = qint64(16) * 1024 * 1024;
constexpr double reserveSeconds = 5.0;
qint64 reserveBytes(double sampleRateHz);

// Below this much free space after a run, the disk counts as full.
constexpr qint64 fullDiskBytes = qint64(1024) * 1024;

// Bytes available to this user on the file system holding `path` (a file or a folder),
// or none when that cannot be learnt.
std::optional<qint64> freeBytes(const QString &path);

// Space a recording into `capturePath` may use: the free space of its folder, plus the
// file it replaces. None when the folder cannot be examined, or when the capture is a
// device or a pipe rather than a file.
std::optional<qint64> spaceForCapture(const QString &capturePath);

// Bytes a receive with these settings writes: two per sample; none without a limit.
std::optional<qint64> expectedCaptureBytes(const TransferSettings &settings);

// Whether a receive may start for the space it needs; the message that refuses it when
// not. `available` is spaceForCapture() of its file.
Result<void> checkRecordingSpace(const TransferSettings &settings, std::optional<qint64> available);
