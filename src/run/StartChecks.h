// SPDX-License-Identifier: GPL-3.0-or-later
// What Start checks before anything runs: the settings' own rules, then the file's
// samples. A transmit file must hold samples Tidewell reads (not metadata, an archive, or
// a format it cannot play); a recording, which holds the radio's C8, must not be named as
// another format.
#pragma once

#include "Result.h"
#include "metadata/SampleFileFormat.h"
#include "settings/TransferSettings.h"
#include "settings/Validation.h"

#include <QList>
#include <QString>
#include <optional>

// The format of a file to transmit, refused as well when it is a folder or holds not one
// whole sample (a pipe or a device, whose size tells nothing, is taken as it is).
Result<FileFormat> playableFileFormat(const QString &path);

// What is wrong with the file itself for this mode, when anything is.
std::optional<QString> startFileProblem(const TransferSettings &settings);

// Every problem, the settings' rules first (transferProblems), each with its field.
QList<SettingsProblem> startProblems(const TransferSettings &settings);
// The first of them.
Result<void> validateStart(const TransferSettings &settings);
