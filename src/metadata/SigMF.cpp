// SPDX-License-Identifier: GPL-3.0-or-later
// SigMF metadata: the .sigmf-meta file written beside every capture, and its reading.
#include "metadata/SigMF.h"

#include "TidewellVersion.h"
#include "files/DerivedNames.h"
#include "files/SafeFileWriter.h"
#include "settings/CommandLine.h"
#include "text/Blanks.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A metadata file with many annotations can be large, but not this large; it is read
// whole on the main thread.
constexpr qint64 maxMetaBytes = 16 << 20;
// The schema's bounds for rates and frequencies.
constexpr double largestHertz = 1e12;

// Joins the extension's name and a field with a colon. The name is the same constant that
// formatSigMFMeta declares under core:extensions, so the keys of a capture segment and their
// declaration stay in step.
QString extensionKey(QStringView field)
{
    return sigmfExtensionName % u':' % field;
}

QString onOff(bool on)
{
    return on ? u"on"_s : u"off"_s;
}

QString description(const SigMFRecording &recording)
{
    // Each single arg fills the lowest numbered marker still left, so the calls must keep the
    // order LNA, VGA; the last call then fills both on/off words at once.
    return u"HackRF receive through hackrf_transfer: LNA gain %1 dB, VGA gain %2 dB, "
           "RF amplifier %3, antenna power %4."_s.arg(recording.lnaGainDB)
               .arg(recording.vgaGainDB)
               .arg(onOff(recording.ampEnabled), onOff(recording.antennaPowerEnabled));
}

// Works on the text of the path alone: it is made absolute and its "." and ".." parts are folded,
// so it serves for a file that does not exist yet. Symbolic links are not followed, so two routes
// to one file through a link compare as different.
QString resolvedPath(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// A JSON number rounded half away from zero to whole hertz, within ±10^12.
std::optional<qint64> wholeHertz(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // The bound is tested before the cast below, because converting a double that does not fit a
    // qint64 is undefined behaviour.
    if (!std::isfinite(number) || std::abs(number) > largestHertz)
        return std::nullopt;
    // 2.5 becomes 3 and -2.5 becomes -3. A rate of 0.4 becomes 0, which describeGlobal then
    // refuses as not above 0 Hz.
    return qint64(std::round(number));
}

// A name of a file in the metadata's own folder, nothing that reaches elsewhere. A
// backslash is a character like any other in a name here (only Windows takes it for a
// separator), so that the metadata of a capture named with one reads back.
bool isBareFileName(const QString &name)
{
#ifdef Q_OS_WIN
    if (name.contains(u'\\'))
        return false;
#endif
    // datasetOfMeta joins this name to the metadata's folder, so an empty name, "." and ".." are
    // refused because they would lead to a folder and not to a file in it.
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') &&
           !name.contains(QChar(0));
}

using Parse = Result<SigMFDescription>;

// A count of bytes: a whole JSON number from 0 to 2^53 (beyond that a double is no longer
// whole-number exact); none when absent, and `bad` when it is anything else.
std::optional<qint64> byteCount(const QJsonValue &value, bool &bad)
{
    // An absent value returns without touching `bad`, so the caller must set it to false
    // beforehand. None alone does not tell absent from malformed; only `bad` does.
    if (value.isUndefined())
        return std::nullopt;
    // The default of -1 is what a text, a null or an object yields, and it is out of range like
    // any negative count. 12.5 fails the floor test.
    const double count = value.toDouble(-1.0);
    bad =
        !value.isDouble() || count < 0 || count > 9007199254740992.0 || count != std::floor(count);
    return bad ? std::nullopt : std::optional(qint64(count));
}

// Checks the global object field by field and stops at the first failure. Results go into the
// caller's `description`, which parseSigMFMeta then hands on to describeCaptures; the returned
// copy serves to carry success or the reason.
Parse describeGlobal(const QJsonObject &global, SigMFDescription &description)
{
    const QJsonValue datatype = global.value(u"core:datatype");
    if (!datatype.isString() || datatype.toString().isEmpty())
        return Failure(
            QCoreApplication::translate("SigMF", "core:datatype is missing or not a text"));
    description.datatype = datatype.toString();

    const QJsonValue rate = global.value(u"core:sample_rate");
    if (rate.isUndefined())
        return Failure(QCoreApplication::translate("SigMF", "core:sample_rate is missing"));
    const std::optional<qint64> rateHz = wholeHertz(rate);
    if (!rateHz)
        return Failure(
            QCoreApplication::translate("SigMF", "core:sample_rate is not a number of hertz"));
    if (*rateHz <= 0)
        return Failure(QCoreApplication::translate("SigMF", "core:sample_rate is not above 0 Hz"));
    description.metadata.sampleRateHz = *rateHz;

    // The key is optional: when it is absent the description keeps the channel count it came with.
    const QJsonValue channels = global.value(u"core:num_channels");
    if (!channels.isUndefined()) {
        const double count = channels.toDouble(0.0);
        // The upper bound lies below 2^53, where doubles still hold each whole number exactly, so
        // the floor test is meaningful and the cast loses nothing.
        if (!channels.isDouble() || count < 1 || count > 1e15 || count != std::floor(count))
            return Failure(QCoreApplication::translate(
                "SigMF", "core:num_channels is not a whole number above 0"));
        description.channels = qint64(count);
    }

    const QJsonValue dataset = global.value(u"core:dataset");
    if (!dataset.isUndefined()) {
        if (!dataset.isString())
            return Failure(QCoreApplication::translate("SigMF", "core:dataset is not a text"));
        if (!isBareFileName(dataset.toString()))
            return Failure(
                QCoreApplication::translate(
                    "SigMF", "core:dataset \"%1\" is not the name of a file beside the metadata")
                    .arg(dataset.toString()));
        description.datasetName = dataset.toString();
    }

    bool bad = false;
    // value_or(0) gives 0 for an absent count and for a malformed one alike, so `bad` has to be
    // looked at right after.
    description.trailingBytes = byteCount(global.value(u"core:trailing_bytes"), bad).value_or(0);
    if (bad)
        return Failure(QCoreApplication::translate(
            "SigMF", "core:trailing_bytes is not a whole number of bytes"));
    return description;
}

// Reduces the list of segments to one centre frequency and one header length, both taken from the
// first segment, plus two flags that say whether later segments differ from that simple picture.
Parse describeCaptures(const QJsonValue &captures, SigMFDescription &description)
{
    if (!captures.isArray())
        return Failure(QCoreApplication::translate("SigMF", "captures is missing or not an array"));
    const QJsonArray segments = captures.toArray();
    if (segments.isEmpty())
        return Failure(QCoreApplication::translate("SigMF", "captures holds no capture segment"));
    // Empty only while the first segment is being handled; the loop uses it to tell that segment
    // from the later ones.
    std::optional<qint64> first;
    for (const QJsonValue &segment : segments) {
        if (!segment.isObject())
            return Failure(QCoreApplication::translate(
                "SigMF", "captures holds something other than a capture segment"));
        const QJsonValue frequency = segment.toObject().value(u"core:frequency");
        bool bad = false;
        const qint64 header =
            byteCount(segment.toObject().value(u"core:header_bytes"), bad).value_or(0);
        if (bad)
            return Failure(QCoreApplication::translate(
                "SigMF", "a capture segment's core:header_bytes is not a whole number of bytes"));
        // Only the first segment's header length is kept. A later segment with a header above 0
        // merely raises the flag, which stays raised for the rest of the loop.
        if (first)
            description.headersBetweenSegments = description.headersBetweenSegments || header > 0;
        else
            description.headerBytes = header;
        if (first) {
            // A later segment may leave its frequency out, which counts as no change; one that is
            // present but unusable fails the whole parse.
            const std::optional<qint64> later = wholeHertz(frequency);
            if (!frequency.isUndefined() && !later)
                return Failure(QCoreApplication::translate(
                    "SigMF", "a capture segment's core:frequency is not a number of hertz"));
            // The comparison is with the first segment, after rounding to whole hertz: 100000000
            // followed by 100000000.2 is no change, followed by 433920000 it is one.
            description.frequencyChanges =
                description.frequencyChanges || (later && later != first);
            continue;
        }
        if (frequency.isUndefined())
            return Failure(QCoreApplication::translate(
                "SigMF", "the first capture segment has no core:frequency"));
        first = wholeHertz(frequency);
        if (!first)
            return Failure(QCoreApplication::translate(
                "SigMF", "the first capture segment's core:frequency is not a number of hertz"));
        if (*first <= 0)
            return Failure(QCoreApplication::translate(
                "SigMF", "the first capture segment's core:frequency is not above 0 Hz"));
    }
    // `first` surely holds a value here: the array was not empty, and the first pass of the loop
    // either set it or returned a failure.
    description.metadata.centerFrequencyHz = *first;
    return description;
}

} // namespace

// Gathers what the metadata of a new capture will say. None when the settings yield no capture
// metadata, or when a baseband filter is set but its value does not convert to hertz; a filter
// that is not set is simply left out.
std::optional<SigMFRecording> sigmfRecording(const TransferSettings &settings,
                                             const QString &capture, const QDateTime &startedAt)
{
    const std::optional<CaptureMetadata> metadata = fromSettings(settings);
    if (!metadata)
        return std::nullopt;
    SigMFRecording recording;
    recording.metadata = *metadata;
    // A conforming dataset is found from the metadata's own name, as datasetOfMeta does without a
    // dataset name. Other captures, such as rec.c8, must be named in the metadata or a reader
    // would look for rec.sigmf-data.
    if (!isConformingDataset(capture))
        recording.datasetName = QFileInfo(capture).fileName();
    recording.serialNumber = trimmedBlanks(settings.serialNumber).toString();
    recording.startedAt = startedAt;
    recording.lnaGainDB = settings.lnaGain;
    recording.vgaGainDB = settings.vgaGain;
    recording.ampEnabled = settings.ampEnabled;
    recording.antennaPowerEnabled = settings.antennaPowerEnabled;
    if (settings.basebandFilterMHz) {
        recording.basebandFilterHz = hertz(*settings.basebandFilterMHz);
        if (!recording.basebandFilterHz)
            return std::nullopt;
    }
    return recording;
}

// Writes one global object and a single capture segment that starts at sample 0. The rate and the
// frequency are whole numbers under the keys that parseSigMFMeta requires, so a change of key here
// needs the same change there.
QByteArray formatSigMFMeta(const SigMFRecording &recording)
{
    const QString hardware = recording.serialNumber.isEmpty()
                                 ? u"HackRF"_s
                                 : u"HackRF, serial number "_s + recording.serialNumber;
    // Marked optional so that a reader that does not know the extension may still use the file.
    const QJsonObject extension{{u"name"_s, sigmfExtensionName.toString()},
                                {u"version"_s, sigmfExtensionVersion.toString()},
                                {u"optional"_s, true}};
    QJsonObject global{
        {u"core:datatype"_s, u"ci8"_s},
        {u"core:sample_rate"_s, recording.metadata.sampleRateHz},
        {u"core:version"_s, sigmfVersion.toString()},
        {u"core:recorder"_s, u"Tidewell " TIDEWELL_VERSION ""_s},
        {u"core:hw"_s, hardware},
        {u"core:description"_s, description(recording)},
        {u"core:extensions"_s, QJsonArray{extension}},
    };
    // An empty text must not be written: describeGlobal refuses an empty core:dataset, while an
    // absent one is fine.
    if (!recording.datasetName.isEmpty())
        global.insert(u"core:dataset"_s, recording.datasetName);

    QJsonObject capture{
        {u"core:sample_start"_s, 0},
        {u"core:frequency"_s, recording.metadata.centerFrequencyHz},
        {u"core:datetime"_s, recording.startedAt.toUTC().toString(Qt::ISODateWithMs)},
        {extensionKey(u"lna_gain_db"), recording.lnaGainDB},
        {extensionKey(u"vga_gain_db"), recording.vgaGainDB},
        {extensionKey(u"amp_enabled"), recording.ampEnabled},
        {extensionKey(u"antenna_power_enabled"), recording.antennaPowerEnabled},
    };
    if (recording.basebandFilterHz)
        capture.insert(extensionKey(u"baseband_filter_hz"), *recording.basebandFilterHz);

    const QJsonObject meta{
        {u"global"_s, global},
        {u"captures"_s, QJsonArray{capture}},
        {u"annotations"_s, QJsonArray{}},
    };
    return QJsonDocument(meta).toJson(QJsonDocument::Indented);
}

// The extension is replaced, so rec.c8 and rec.cs16 in one folder share rec.sigmf-meta;
// sigmfMetaLocationFor settles that clash.
QString sigmfMetaLocation(const QString &file)
{
    return derivedFilePath(file, u"sigmf-meta");
}

bool isConformingDataset(const QString &file)
{
    return fileExtension(file) == sigmfDataExtension;
}

// Appends instead of replacing, so rec.c8 gives rec.c8.sigmf-meta, and captures that differ only
// in extension get separate metadata.
QString sigmfMetaOfWholeName(const QString &file)
{
    return file + u".sigmf-meta"_s;
}

// Picks where metadata for `file` is to be written without overwriting metadata that describes
// another file. It reads the disk, so the answer can change once files come or go.
QString sigmfMetaLocationFor(const QString &file)
{
    const QString meta = sigmfMetaLocation(file);
    // exists() looks through a link and is false for one that dangles, hence the separate link
    // test.
    const QFileInfo info(meta);
    // A file named like metadata is refused by the writer, not written beside.
    if ((!info.exists() && !info.isSymLink()) ||
        resolvedPath(meta).compare(resolvedPath(file), Qt::CaseInsensitive) == 0)
        return meta;
    // What cannot be read as metadata describes nothing: it goes, as an earlier
    // recording's own metadata does.
    const Result<SigMFDescription> read = readSigMFMeta(meta);
    // Suppose rec.sigmf-meta names rec.c8. Writing for rec.c8 again replaces it, while writing for
    // rec.cs16 goes to rec.cs16.sigmf-meta.
    if (!read || resolvedPath(datasetOfMeta(meta, *read)) == resolvedPath(file))
        return meta;
    return sigmfMetaOfWholeName(file);
}

Result<QString> writeSigMFMeta(const SigMFRecording &recording, const QString &capture)
{
    const QString meta = sigmfMetaLocationFor(capture);
    // Compared without regard to case, so that rec.SIGMF-META is refused too: on a disk that
    // ignores case the two names are one file, and the samples would be lost.
    if (resolvedPath(meta).toLower() == resolvedPath(capture).toLower())
        return Failure(QCoreApplication::translate(
            "SigMF", "The capture file already has a .sigmf-meta extension, so its SigMF "
                     "metadata would overwrite it."));

    if (Result<void> written = writeFileSafely(meta, formatSigMFMeta(recording)); !written)
        return Failure(written.error());
    // This may be either of the two names, so callers should use the returned path instead of
    // deriving it from the capture.
    return meta;
}

Result<SigMFDescription> parseSigMFMeta(const QByteArray &json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        return Failure(QCoreApplication::translate("SigMF", "it is not JSON (%1 at byte %2)")
                           .arg(error.errorString())
                           .arg(error.offset));
    if (!document.isObject())
        return Failure(QCoreApplication::translate("SigMF", "it is not a JSON object"));
    const QJsonObject root = document.object();
    // A missing key yields an undefined value, which is no object, so absent and wrongly typed get
    // the same message.
    const QJsonValue global = root.value(u"global");
    if (!global.isObject())
        return Failure(QCoreApplication::translate("SigMF", "the global object is missing"));

    SigMFDescription description;
    // `parsed` is only asked whether it failed; the fields themselves arrive through the
    // reference, and describeCaptures completes the same object.
    Parse parsed = describeGlobal(global.toObject(), description);
    if (!parsed)
        return parsed;
    return describeCaptures(root.value(u"captures"), description);
}

// The match is exact, so "ci16_be" or a bare "ci16" gives none. sigmfDatatype is the reverse
// mapping, and a new format has to be added to both.
std::optional<SampleFormat> sampleFormatForDatatype(QStringView datatype, qint64 channels)
{
    if (channels != 1)
        return std::nullopt;
    if (datatype == u"ci8")
        return SampleFormat::C8;
    if (datatype == u"ci16_le")
        return SampleFormat::C16;
    if (datatype == u"cu8")
        return SampleFormat::CU8;
    if (datatype == u"cf32_le")
        return SampleFormat::CF32;
    return std::nullopt;
}

// Meant for a datatype and channel count that sampleFormatForDatatype turned down. When the
// datatype alone would do, the channels are the obstacle and get their own message; otherwise the
// text names what is unusual about the format.
QString unplayableDatatypeReason(const QString &datatype, qint64 channels)
{
    if (channels > 1 && sampleFormatForDatatype(datatype))
        return QCoreApplication::translate(
                   "SigMF",
                   "the samples are %1 in %2 channels; Tidewell plays one channel of ci8, ci16_le, "
                   "cu8 or cf32_le")
            .arg(datatype)
            .arg(channels);
    QStringList kinds;
    if (datatype.startsWith(u'r'))
        kinds << QCoreApplication::translate("SigMF", "real-valued");
    if (datatype.endsWith(u"_be"))
        kinds << QCoreApplication::translate("SigMF", "big-endian");
    if (channels > 1)
        kinds << QCoreApplication::translate("SigMF", "%1 channels").arg(channels);
    // "rf32_be" with 2 channels gives " (real-valued, big-endian, 2 channels)"; "cf64_le" with one
    // channel gives no parenthesis at all.
    const QString kind = kinds.isEmpty() ? QString() : u" ("_s + kinds.join(u", "_s) + u')';
    // Both texts go in with one arg call, so a "%2" inside the datatype, which comes from the
    // file, is not taken for a marker.
    return QCoreApplication::translate(
               "SigMF",
               "the sample format %1%2 is not supported; Tidewell plays ci8, ci16_le, cu8 and "
               "cf32_le")
        .arg(datatype, kind);
}

QString datasetOfMeta(const QString &meta, const SigMFDescription &description)
{
    // The name has passed isBareFileName when the description comes from parseSigMFMeta, which
    // matters because filePath returns an absolute path unchanged. /data/rec.sigmf-meta naming
    // rec.c8 leads to /data/rec.c8.
    if (description.datasetName)
        return QFileInfo(meta).dir().filePath(*description.datasetName);
    return derivedFilePath(meta, u"sigmf-data");
}

Result<SigMFDescription> readSigMFMeta(const QString &meta)
{
    // Anything but a regular file (a folder, a pipe that would block) is no metadata.
    const QFileInfo info(meta);
    if (!info.isFile())
        return Failure(QCoreApplication::translate("SigMF", "it is not a regular file"));
    // Refuses a large file before it is opened.
    if (info.size() > maxMetaBytes)
        return Failure(QCoreApplication::translate("SigMF", "it is larger than 16 MiB"));
    QFile file(meta);
    if (!file.open(QIODevice::ReadOnly))
        return Failure(file.errorString());
    // Asks for one byte above the limit, so a file that grew after the size check shows up as too
    // large instead of being cut off and parsed.
    const QByteArray bytes = file.read(maxMetaBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return Failure(file.errorString());
    if (bytes.size() > maxMetaBytes)
        return Failure(QCoreApplication::translate("SigMF", "it is larger than 16 MiB"));
    return parseSigMFMeta(bytes);
}

QString sigmfDatatype(SampleFormat format)
{
    switch (format) {
    case SampleFormat::C8:
        return u"ci8"_s;
    case SampleFormat::C16:
        return u"ci16_le"_s;
    case SampleFormat::CU8:
        return u"cu8"_s;
    case SampleFormat::CF32:
        return u"cf32_le"_s;
    }
    // Reached only by a value outside the cases above. With no default label, compilers can warn
    // when a new enumerator is not handled.
    return {};
}
