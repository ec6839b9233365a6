// SPDX-License-Identifier: GPL-3.0-or-later
// What the files beside a sample file say about it: its centre frequency and rate (the
// capture-settings file first, then SigMF metadata, then a gqrx recording's name), and the
// SigMF metadata that describes it (the format table in SampleFileFormat reads it).
#include "metadata/FileMetadata.h"

#include "metadata/Sidecar.h"
#include "metadata/SigMF.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Makes different spellings of a path compare equal, such as /data/./rec.c8 and /data/rec.c8. It
// works on the text alone: symbolic links are not followed and the file need not exist.
QString resolvedPath(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The form asks on every change it shows, so the last file read is kept while its size
// and modification time stay the same.
Result<SigMFDescription> readSigMFMetaOnce(const QString &meta)
{
    struct Read
    {
        QString path;
        qint64 size = -1;
        QDateTime modified;
        Result<SigMFDescription> result;
    };
    // One entry for each thread, so no lock is needed. Asking about two files in turn reads both
    // each time.
    thread_local std::optional<Read> last;
    const QFileInfo info(meta);
    // A failed read is kept as well, so a bad file is not parsed again until it changes. isFile()
    // makes sure a result is not returned for a file that has since been removed.
    if (last && last->path == meta && last->size == info.size() &&
        last->modified == info.lastModified() && info.isFile())
        return last->result;
    // Size and time are taken before the read, as a braced list is evaluated left to right. If the
    // file changes during the read, the older stamp no longer matches and the next call reads it
    // again.
    last = Read{meta, info.size(), info.lastModified(), readSigMFMeta(meta)};
    return last->result;
}

// Only for metadata that failed to read: problem() is null otherwise and is dereferenced here.
QString badMetadataLine(const SigMFBeside &meta)
{
    return QCoreApplication::translate("FileMetadata", "Could not read SigMF metadata from ") +
           meta.location + u": "_s + *meta.problem() + u"."_s;
}

} // namespace

bool SigMFBeside::describes(const QString &file) const
{
    const SigMFDescription *found = description();
    return found && resolvedPath(datasetOfMeta(location, *found)) == resolvedPath(file);
}

// For rec.c8, rec.sigmf-meta is returned at once only if its dataset is rec.c8. The result may
// therefore be unreadable or describe another file, and callers must ask problem() and describes()
// before using it.
std::optional<SigMFBeside> sigmfBeside(const QString &file)
{
    const QString meta = sigmfMetaLocation(file);
    std::optional<SigMFBeside> derived;
    if (resolvedPath(meta) != resolvedPath(file) && QFileInfo::exists(meta)) {
        derived = SigMFBeside{meta, readSigMFMetaOnce(meta)};
        if (derived->describes(file))
            return derived;
    }
    // Where a file's own metadata goes when NAME.sigmf-meta is another file's.
    const QString whole = sigmfMetaOfWholeName(file);
    // A metadata file gets no metadata of its own, so rec.sigmf-meta.sigmf-meta is not looked for.
    if (!isSigMFMetaFile(file) && QFileInfo::exists(whole))
        return SigMFBeside{whole, readSigMFMetaOnce(whole)};
    // Handed back even when it is bad or another file's, so that the caller can report why it
    // could not be read.
    return derived;
}

Result<std::optional<FoundCaptureSettings>> findCaptureSettings(const QString &file)
{
    using Found = std::optional<FoundCaptureSettings>;
    if (const auto sidecar = readSidecar(file))
        return Found(FoundCaptureSettings{sidecar->first, sidecar->second, {}});
    const std::optional<SigMFBeside> meta = sigmfBeside(file);
    // Comes before the name is tried, so unreadable metadata is a failure even for a recording
    // whose name gives its frequency and rate.
    if (meta && meta->problem())
        return Failure(badMetadataLine(*meta));
    // Metadata of another dataset counts as none. Settings taken from the name give the sample
    // file itself as their location.
    if (!meta || !meta->describes(file)) {
        if (const std::optional<CaptureMetadata> named = captureSettingsInName(file))
            return Found(FoundCaptureSettings{*named, file, {}});
        return Found();
    }

    // Not null here: describes() is true only when there is a description.
    const SigMFDescription &description = *meta->description();
    FoundCaptureSettings found{description.metadata, meta->location, {}};
    if (description.frequencyChanges)
        found.notes << meta->location +
                           QCoreApplication::translate(
                               "FileMetadata",
                               " changes frequency after its first capture segment; the first "
                               "segment's frequency was loaded.");
    // Only a note: the frequency and rate are still returned for samples that cannot be played.
    if (!sampleFormatForDatatype(description.datatype, description.channels))
        found.notes << QCoreApplication::translate("FileMetadata", "Cannot play ") +
                           QFileInfo(file).fileName() + u": "_s +
                           unplayableDatatypeReason(description.datatype, description.channels) +
                           u"."_s;
    return Found(std::move(found));
}

std::optional<CaptureMetadata> captureSettingsInName(const QString &file)
{
    // The anchors make the whole name match. A name ending in _433920000_2000000_fc.raw gives
    // 433,920,000 Hz and a rate of 2,000,000. At most 13 digits are taken, which always fit in a
    // qint64, so the conversions below cannot overflow.
    static const QRegularExpression gqrx(u"^gqrx_\\d{8}_\\d{6}_(\\d{1,13})_(\\d{1,13})_fc\\.raw$"_s,
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = gqrx.match(QFileInfo(file).fileName());
    if (!match.hasMatch())
        return std::nullopt;
    const CaptureMetadata metadata{match.captured(1).toLongLong(), match.captured(2).toLongLong()};
    // The pattern accepts a run of zeros, which is no usable frequency or rate.
    if (metadata.centerFrequencyHz <= 0 || metadata.sampleRateHz <= 0)
        return std::nullopt;
    return metadata;
}

bool isSigMFMetaFile(const QString &file)
{
    return file.endsWith(u".sigmf-meta"_s, Qt::CaseInsensitive);
}

QString transmitFileForChoice(const QString &file)
{
    if (!isSigMFMetaFile(file))
        return file;
    const Result<SigMFDescription> read = readSigMFMeta(file);
    // When the metadata cannot be read, an empty description leaves only the metadata file's own
    // path to find the dataset by. Whether that dataset exists is not checked here.
    return datasetOfMeta(file, read ? *read : SigMFDescription{});
}
