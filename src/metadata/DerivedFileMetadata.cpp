// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file and SigMF metadata beside a sample file Tidewell makes from another.
#include "metadata/DerivedFileMetadata.h"

#include "files/DerivedNames.h"
#include "files/SafeFileWriter.h"
#include "metadata/FileMetadata.h"
#include "metadata/Sidecar.h"
#include "metadata/SigMF.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Another sample file whose settings file is `output`'s too (rec.c8 for rec.c16): a
// regular file of the same base name that is neither `output` nor a file describing one.
std::optional<QString> otherFileOfTheSameName(const QString &output)
{
    const QFileInfo info(output);
    const QString base = QFileInfo(derivedFileBase(info.absoluteFilePath())).fileName();
    const QDir folder = info.absoluteDir();
    // Hidden files are listed too, since they can rely on the settings file just as well. The
    // first match is enough: the caller needs one name for its note.
    for (const QFileInfo &entry : folder.entryInfoList(QDir::Files | QDir::Hidden)) {
        const QString name = entry.fileName();
        if (name == info.fileName() || derivedFileBase(name) != base ||
            name.contains(u".partial-"_s))
            continue;
        const QString extension = fileExtension(name).toLower();
        if (extension != u"txt" && extension != u"sigmf-meta")
            return name;
    }
    return std::nullopt;
}

} // namespace

std::optional<SigMFDocument> sourceMetadata(const QString &source, SampleFormat format)
{
    // A document without a positive rate is passed over like an unreadable one, and the search
    // goes on with the capture settings.
    if (const QString meta = describingMeta(source); !meta.isEmpty())
        if (const Result<SigMFDocument> read = readSigMFDocument(meta);
            read && read->sampleRateHz() > 0)
            return *read;
    const Result<std::optional<FoundCaptureSettings>> settings = findCaptureSettings(source);
    if (!settings || !*settings || (*settings)->metadata.sampleRateHz <= 0)
        return std::nullopt;
    const CaptureMetadata &found = (*settings)->metadata;
    // Only the rate is required. A centre of 0 would pass through, and writeDerivedMetadata()
    // would then write no settings file. The empty QDateTime is there because capture settings
    // carry no time.
    return SigMFDocument::create(sigmfDatatype(format), found.sampleRateHz, found.centerFrequencyHz,
                                 QDateTime(), {});
}

std::optional<SigMFDocument> convertedMetadata(const QString &source, SampleFormat sourceFormat,
                                               const QString &output, SampleFormat format,
                                               qint64 factor)
{
    const std::optional<SigMFDocument> described = sourceMetadata(source, sourceFormat);
    if (!described)
        return std::nullopt;
    return described->forConversion(sigmfDatatype(format), factor, datasetNameFor(output));
}

QString datasetNameFor(const QString &output)
{
    return isConformingDataset(output) ? QString() : QFileInfo(output).fileName();
}

// The settings file and the SigMF metadata are written independently: a failure of the first does
// not stop the second. The first error is the one reported, so `written` can name a file although
// ok() is false.
DerivedFileWrite writeDerivedMetadata(const QString &output, const SigMFDocument &document,
                                      bool withSettingsFile)
{
    DerivedFileWrite result;
    const CaptureMetadata figures{document.centreFrequencyHz(), document.sampleRateHz()};
    if (withSettingsFile && figures.centerFrequencyHz > 0 && figures.sampleRateHz > 0) {
        const auto present = readSidecar(output);
        // The folder is searched only when a settings file exists and its figures differ. That
        // leaves four cases: no file, write one; same figures, leave it; different figures and
        // another sample file of that name, leave it and add a note; different figures and no
        // other file, replace it.
        const std::optional<QString> other =
            present && present->first != figures ? otherFileOfTheSameName(output) : std::nullopt;
        if (other) {
            // The first arg() fills %1 to %3 together, and each later one takes the lowest number
            // left: centre, rate, then the metadata file's name. Reordering these calls would put
            // the figures in the wrong places.
            result.notes << QCoreApplication::translate(
                                "DerivedFileMetadata",
                                "left %1 as it is: it describes %2, whose centre frequency or "
                                "sample rate differs; %3's own (%4 Hz, %5 Hz) are in %6")
                                .arg(QFileInfo(present->second).fileName(), *other,
                                     QFileInfo(output).fileName())
                                .arg(figures.centerFrequencyHz)
                                .arg(figures.sampleRateHz)
                                .arg(QFileInfo(sigmfMetaLocationFor(output)).fileName());
        } else if (!present || present->first != figures) {
            if (const Result<QString> written = writeSidecar(figures, output))
                result.written << *written;
            else
                result.error = written.error();
        }
    }

    const QString meta = sigmfMetaLocationFor(output);
    // An output that itself ends in .sigmf-meta can be its own metadata location, and writing
    // there would destroy the samples. Letter case is ignored because on some file systems names
    // that differ only in case are one file.
    if (QDir::cleanPath(QFileInfo(meta).absoluteFilePath())
            .compare(QDir::cleanPath(QFileInfo(output).absoluteFilePath()), Qt::CaseInsensitive) ==
        0) {
        // An error from the settings file came first and is kept. Files already in `written` stay
        // listed.
        result.error = result.error.value_or(
            QCoreApplication::translate(
                "DerivedFileMetadata",
                "%1 has a .sigmf-meta extension, so its SigMF metadata would overwrite it")
                .arg(QFileInfo(output).fileName()));
        return result;
    }
    if (const Result<void> written = writeFileSafely(meta, document.toJson()))
        result.written << meta;
    else if (!result.error)
        result.error = written.error();
    return result;
}
