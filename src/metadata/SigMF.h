// SPDX-License-Identifier: GPL-3.0-or-later
// SigMF metadata: the .sigmf-meta file written beside every capture, and its reading.
#pragma once

#include "Result.h"
#include "conversion/SampleFormats.h"
#include "metadata/CaptureMetadata.h"
#include "settings/TransferSettings.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <optional>

// The SigMF release the written files follow.
inline constexpr QStringView sigmfVersion = u"1.2.5";
// The extension that holds the receive settings SigMF has no core field for.
inline constexpr QStringView sigmfExtensionName = u"tidewell";
inline constexpr QStringView sigmfExtensionVersion = u"1.0.0";

// What the metadata of one recording holds.
struct SigMFRecording
{
    CaptureMetadata metadata;
    QString datasetName;  // the capture's file name; empty for a conforming NAME.sigmf-data
    QString serialNumber; // empty when any HackRF was used
    QDateTime startedAt;  // when the run started
    qint64 lnaGainDB = 0;
    qint64 vgaGainDB = 0;
    bool ampEnabled = false;
    bool antennaPowerEnabled = false;
    std::optional<qint64> basebandFilterHz;
};

// The recording to `capture` with `settings`; none when a frequency, rate or filter has
// no hertz count.
std::optional<SigMFRecording> sigmfRecording(const TransferSettings &settings,
                                             const QString &capture, const QDateTime &startedAt);

// The JSON text of the metadata: one capture segment and no annotations; core:dataset
// names the capture unless it is a conforming dataset.
QByteArray formatSigMFMeta(const SigMFRecording &recording);

// /data/rec.c8 -> /data/rec.sigmf-meta (the same rule as the capture-settings file).
QString sigmfMetaLocation(const QString &file);

// The extension of a conforming dataset, and whether `file` is one: NAME.sigmf-data, whose
// metadata NAME.sigmf-meta names no core:dataset (SigMF tools find the data by that name;
// in another letter case they would not, so "rec.SIGMF-DATA" is not one).
inline constexpr QStringView sigmfDataExtension = u"sigmf-data";
bool isConformingDataset(const QString &file);

// Where the metadata of `file`, a sample file Tidewell writes, goes: NAME.sigmf-meta, unless
// that file stays because it is the metadata of another file (rec.c8's beside its C16 copy
// rec.c16): then FILE.sigmf-meta (rec.c16.sigmf-meta).
QString sigmfMetaLocationFor(const QString &file);
// The second name that rule may give, whether or not it does: FILE.sigmf-meta.
QString sigmfMetaOfWholeName(const QString &file);

// Writes the metadata at sigmfMetaLocationFor(capture): the file written, or why it was not.
Result<QString> writeSigMFMeta(const SigMFRecording &recording, const QString &capture);

// What Tidewell reads from a metadata file.
struct SigMFDescription
{
    // Frequency of the first capture segment, rate of the global object, in whole hertz.
    CaptureMetadata metadata;
    QString datatype;
    qint64 channels = 1;
    // core:dataset, a file name beside the metadata; none for a conforming dataset.
    std::optional<QString> datasetName;
    // A later capture segment has another frequency than the first.
    bool frequencyChanges = false;
    // Bytes that are not samples: before the first capture segment's samples
    // (core:header_bytes) and after the last (core:trailing_bytes).
    qint64 headerBytes = 0;
    qint64 trailingBytes = 0;
    // A later capture segment has a header of its own: samples and headers alternate.
    bool headersBetweenSegments = false;

    friend bool operator==(const SigMFDescription &, const SigMFDescription &) = default;
};

// The description, or what is wrong with the text (one line, no final period).
Result<SigMFDescription> parseSigMFMeta(const QByteArray &json);

// The format Tidewell plays for a datatype and channel count: ci8, ci16_le, cu8 and
// cf32_le in one channel; none for anything else.
std::optional<SampleFormat> sampleFormatForDatatype(QStringView datatype, qint64 channels = 1);
// The other way: the datatype of a format ("ci8", "ci16_le", "cu8", "cf32_le").
QString sigmfDatatype(SampleFormat format);
// Why a datatype (and channel count) cannot be played, naming it (no final period).
QString unplayableDatatypeReason(const QString &datatype, qint64 channels = 1);

// The dataset a metadata file describes: core:dataset in its folder, or else the file of
// the same name with the extension "sigmf-data".
QString datasetOfMeta(const QString &meta, const SigMFDescription &description);

// Reads and parses the metadata file at `meta`: the description, or why it cannot be
// used (unreadable, too large, or bad metadata). Never fails otherwise.
Result<SigMFDescription> readSigMFMeta(const QString &meta);
