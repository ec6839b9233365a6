// SPDX-License-Identifier: GPL-3.0-or-later
// What the files beside a sample file say about it: its centre frequency and rate (the
// capture-settings file first, then SigMF metadata), and how its samples are stored.
#pragma once

#include "conversion/SampleFormats.h"
#include "metadata/CaptureMetadata.h"

#include <QString>
#include <QStringList>
#include <optional>

struct FoundCaptureSettings
{
    CaptureMetadata metadata;
    QString location; // the file they were read from
    // Lines for the log about what was read (a frequency that changes later on, samples
    // that cannot be played).
    QStringList notes;
};

struct CaptureSettingsSearch
{
    std::optional<FoundCaptureSettings> found;
    // One log line on bad SigMF metadata; nothing was loaded then.
    std::optional<QString> problem;
};

// For /data/rec.X: rec.TXT or rec.txt, else rec.sigmf-meta when it describes rec.X (its
// dataset, core:dataset or rec.sigmf-data, is that file). Nothing when neither exists.
CaptureSettingsSearch findCaptureSettings(const QString &file);

struct FileSampleFormat
{
    std::optional<SampleFormat> format;
    // Why the file cannot be played, when there is no format (no final period).
    QString problem;
};

// The format of a transmit file: core:datatype of the SigMF metadata that describes it;
// otherwise, by extension, C16 or C8. A .sigmf-data file without usable metadata has none.
FileSampleFormat transmitFileFormat(const QString &file);

// True for a name ending in ".sigmf-meta" (any letter case).
bool isSigMFMetaFile(const QString &file);
// The file to transmit when the user picks `file`: a metadata file's dataset, or `file`.
QString transmitFileForChoice(const QString &file);
