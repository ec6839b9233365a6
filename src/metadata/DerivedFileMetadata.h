// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file and SigMF metadata beside a sample file that Tidewell makes from
// another (a C16 copy, a converter's output, a cut), so that its rate and frequency travel
// with it.
#pragma once

#include "metadata/SigMFDocument.h"

#include <QString>
#include <QStringList>
#include <optional>

// What describes the samples of `source`, read as `format`: its metadata kept whole when it
// has any, else metadata made from the rate and centre of its settings file (or name);
// none when its rate is unknown.
std::optional<SigMFDocument> sourceMetadata(const QString &source, SampleFormat format);

// The metadata of `output`, all of `source`'s samples converted to `format` and upsampled
// by `factor`; none when the source's rate is unknown.
std::optional<SigMFDocument> convertedMetadata(const QString &source, SampleFormat sourceFormat,
                                               const QString &output, SampleFormat format,
                                               qint64 factor = 1);

// core:dataset for `output` in its metadata: its file name, or empty for a conforming
// NAME.sigmf-data.
QString datasetNameFor(const QString &output);

struct DerivedFileWrite
{
    QStringList written; // the files written
    QStringList notes;   // files left as they were, and why
    std::optional<QString> error;
    bool ok() const { return !error; }
};

// Writes `document` beside `output` (at sigmfMetaLocationFor(output)) and, `withSettingsFile`,
// OUTPUT's settings file with the document's centre and rate. A settings file that already
// says so is left alone, and so is one that says otherwise while another sample file of the
// same name relies on it (rec.TXT of rec.c8 for rec.c16): replacing it would misdescribe
// that file, so a note says where the output's own figures are.
DerivedFileWrite writeDerivedMetadata(const QString &output, const SigMFDocument &document,
                                      bool withSettingsFile = true);
