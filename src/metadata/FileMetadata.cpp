// SPDX-License-Identifier: GPL-3.0-or-later
// What the files beside a sample file say about it: its centre frequency and rate (the
// capture-settings file first, then SigMF metadata), and how its samples are stored.
#include "metadata/FileMetadata.h"

#include "metadata/Sidecar.h"
#include "metadata/SigMF.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// The comparison key for paths: absolute, with "." and ".." worked out in the text alone. Links
// are not followed, so a file reached through a link counts as another file.
QString resolvedPath(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool isSigMFDataFile(const QString &file)
{
    return file.endsWith(u".sigmf-data"_s, Qt::CaseInsensitive);
}

// The metadata file of `file` and what reading it gave; none when there is no such file
// (or it is `file` itself).
struct MetaBeside
{
    QString location;
    // Holds the description or the reason it could not be read, so exactly one of description()
    // and problem() is non-null.
    std::variant<SigMFDescription, QString> read;

    const SigMFDescription *description() const { return std::get_if<SigMFDescription>(&read); }
    const QString *problem() const { return std::get_if<QString>(&read); }
};

// The form asks on every change it shows, so the last file read is kept while its size
// and modification time stay the same.
std::variant<SigMFDescription, QString> readSigMFMetaOnce(const QString &meta)
{
    struct Read
    {
        QString path;
        qint64 size = -1;
        QDateTime modified;
        std::variant<SigMFDescription, QString> result;
    };
    // One entry per thread, so no lock is needed; asking about two metadata files in turn reads
    // each of them again every time.
    thread_local std::optional<Read> last;
    const QFileInfo info(meta);
    if (last && last->path == meta && last->size == info.size() &&
        last->modified == info.lastModified() && info.isFile())
        return last->result;
    // Size and time are taken before the contents are read, as braces evaluate left to right, so a
    // change made during the read shows up as a mismatch on the next call. Failures are kept as
    // well.
    last = Read{meta, info.size(), info.lastModified(), readSigMFMeta(meta)};
    return last->result;
}

std::optional<MetaBeside> metaBeside(const QString &file)
{
    const QString meta = sigmfMetaLocation(file);
    if (resolvedPath(meta) == resolvedPath(file) || !QFileInfo::exists(meta))
        return std::nullopt;
    return MetaBeside{meta, readSigMFMetaOnce(meta)};
}

// Metadata can sit beside a file without being about it: rec.sigmf-meta without core:dataset
// belongs to rec.sigmf-data, so for rec.c8 this is false. It is also false when the metadata could
// not be read.
bool describes(const MetaBeside &meta, const QString &file)
{
    const SigMFDescription *description = meta.description();
    return description &&
           resolvedPath(datasetOfMeta(meta.location, *description)) == resolvedPath(file);
}

// Call only when problem() is non-null; it is dereferenced unchecked.
QString badMetadataLine(const MetaBeside &meta)
{
    return u"Could not read SigMF metadata from "_s + meta.location + u": "_s + *meta.problem() +
           u"."_s;
}

} // namespace

CaptureSettingsSearch findCaptureSettings(const QString &file)
{
    // A valid sidecar ends the search, so the SigMF metadata is not even read and adds no notes or
    // problem.
    if (const auto sidecar = readSidecar(file))
        return {FoundCaptureSettings{sidecar->first, sidecar->second, {}}, std::nullopt};
    const std::optional<MetaBeside> meta = metaBeside(file);
    if (!meta)
        return {};
    // Tested before describes(), which is false for unreadable metadata and would drop the reason
    // silently.
    if (meta->problem())
        return {std::nullopt, badMetadataLine(*meta)};
    if (!describes(*meta, file))
        return {};

    const SigMFDescription &description = *meta->description();
    FoundCaptureSettings found{description.metadata, meta->location, {}};
    if (description.frequencyChanges)
        found.notes << meta->location +
                           u" changes frequency after its first capture segment; the first "
                           "segment's frequency was loaded."_s;
    // The frequency and rate are still worth loading when the samples cannot be played, so this
    // adds a note and does not fail.
    if (!sampleFormatForDatatype(description.datatype, description.channels))
        found.notes << u"Cannot play "_s + QFileInfo(file).fileName() + u": "_s +
                           unplayableDatatypeReason(description.datatype, description.channels) +
                           u"."_s;
    return {found, std::nullopt};
}

FileSampleFormat transmitFileFormat(const QString &file)
{
    const std::optional<MetaBeside> meta = metaBeside(file);
    // Metadata that describes the file outranks its extension, even when it rules playback out: a
    // rec.c8 described as ci16_be gets a reason, not C8.
    if (meta && describes(*meta, file)) {
        const SigMFDescription &description = *meta->description();
        if (const auto format = sampleFormatForDatatype(description.datatype, description.channels))
            return {format, {}};
        return {std::nullopt, unplayableDatatypeReason(description.datatype, description.channels)};
    }
    // Other files fall back to their extension even when the metadata beside them is broken or
    // names another dataset.
    if (!isSigMFDataFile(file))
        return {sampleFormatByExtension(file), {}};
    if (meta && meta->problem())
        return {std::nullopt, u"its SigMF metadata cannot be read: "_s + *meta->problem()};
    return {std::nullopt, u"no SigMF metadata ("_s + QFileInfo(sigmfMetaLocation(file)).fileName() +
                              u") says how its samples are stored"_s};
}

bool isSigMFMetaFile(const QString &file)
{
    return file.endsWith(u".sigmf-meta"_s, Qt::CaseInsensitive);
}

QString transmitFileForChoice(const QString &file)
{
    if (!isSigMFMetaFile(file))
        return file;
    // Unreadable metadata still leads to a file: an empty description has no dataset name, so
    // rec.sigmf-meta gives rec.sigmf-data, for which transmitFileFormat() then reports the reason.
    const auto read = readSigMFMeta(file);
    const auto *description = std::get_if<SigMFDescription>(&read);
    return datasetOfMeta(file, description ? *description : SigMFDescription{});
}
