// SPDX-License-Identifier: GPL-3.0-or-later
// The signal level of a whole C8 file: RMS, peak and clipped share of its values.
#pragma once

#include "monitor/SignalLevel.h"

#include <QString>
#include <QtGlobal>
#include <optional>

struct FileLevels
{
    SignalLevel level;
    qint64 values = 0;
    std::optional<QString> error; // the file could not be read
};

// The live meter's arithmetic over the whole file: every byte is one signed value, and
// full scale is 127, so -128 reads slightly above 0 dBFS.
FileLevels measureFileLevels(const QString &path);
