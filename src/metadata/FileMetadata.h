// SPDX-License-Identifier: GPL-3.0-or-later
// What the files beside a sample file say about it: its centre frequency and rate (the
// capture-settings file first, then SigMF metadata, then a gqrx recording's name), and the
// SigMF metadata that describes it (the format table in SampleFileFormat reads it).
#pragma once

#include "Result.h"
#include "metadata/CaptureMetadata.h"
#include "metadata/SigMF.h"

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

// For /data/rec.X: rec.TXT or rec.txt, else the metadata beside it (sigmfBeside) when it
// describes rec.X (its dataset, core:dataset or rec.sigmf-data, is that file), else what the
// name itself says (captureSettingsInName). Nothing when none of them exists; a failure, the
// one log line to show, when the metadata beside it is bad (nothing was loaded then).
Result<std::optional<FoundCaptureSettings>> findCaptureSettings(const QString &file);

// The frequency and rate in the name gqrx gives its recordings,
// gqrx_YYYYMMDD_HHMMSS_<frequency Hz>_<rate>_fc.raw; none for any other name.
std::optional<CaptureMetadata> captureSettingsInName(const QString &file);

// The SigMF metadata file beside a sample file and what reading it gave: rec.sigmf-meta for
// rec.X when it describes rec.X, else rec.X.sigmf-meta when there is one (see
// sigmfMetaLocationFor), else rec.sigmf-meta whatever it describes. The last file read is kept
// while its size and modification time stay the same.
struct SigMFBeside
{
    QString location;
    Result<SigMFDescription> read;

    const SigMFDescription *description() const { return read ? &*read : nullptr; }
    const QString *problem() const { return read ? nullptr : &read.error(); }
    // The metadata is readable and its dataset is `file`.
    bool describes(const QString &file) const;
};

// None when there is no such file, or it is `file` itself.
std::optional<SigMFBeside> sigmfBeside(const QString &file);

// True for a name ending in ".sigmf-meta" (any letter case).
bool isSigMFMetaFile(const QString &file);
// The file to transmit when the user picks `file`: a metadata file's dataset, or `file`.
QString transmitFileForChoice(const QString &file);
