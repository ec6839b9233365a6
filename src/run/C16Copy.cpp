// SPDX-License-Identifier: GPL-3.0-or-later
// The 16-bit copy written next to a capture once its recording has ended.
#include "run/C16Copy.h"

#include "files/DerivedNames.h"
#include "metadata/DerivedFileMetadata.h"
#include "metadata/FileMetadata.h"
#include "process/OutputLog.h"
#include "run/RecordingFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

QString failurePrefix()
{
    return QCoreApplication::translate("C16Copy", "Could not save C16 copy: ");
}

// Metadata beside the copy that names it as its dataset describes samples that are gone.
void removeStaleMetadataOf(const QString &copy, OutputLog &log)
{
    const std::optional<SigMFBeside> meta = sigmfBeside(copy);
    if (meta && meta->describes(copy))
        removeStaleFile(meta->location, copy, log);
}

void describeCopy(const QString &capture, const QString &copy, bool withMetadata, OutputLog &log)
{
    const std::optional<SigMFDocument> document =
        withMetadata ? convertedMetadata(capture, SampleFormat::C8, copy, SampleFormat::C16)
                     : std::nullopt;
    if (!document) {
        if (withMetadata)
            log.append(QCoreApplication::translate(
                "C16Copy", "Could not write SigMF metadata of the C16 copy: the capture's sample "
                           "rate is unknown."));
        removeStaleMetadataOf(copy, log);
        return;
    }
    // The capture's settings file serves the copy as it is: the same frequency and rate.
    const DerivedFileWrite written = writeDerivedMetadata(copy, *document, false);
    if (written.ok()) {
        log.append(
            QCoreApplication::translate("C16Copy", "Wrote SigMF metadata of the C16 copy to ") +
            written.written.value(0));
        return;
    }
    log.append(
        QCoreApplication::translate("C16Copy", "Could not write SigMF metadata of the C16 copy: ") +
        *written.error);
    removeStaleMetadataOf(copy, log);
}

} // namespace

QString c16CopyLocation(const QString &capture)
{
    return derivedFilePath(capture, u"c16");
}

ConversionStep *writeC16Copy(const QString &capture, bool withMetadata, OutputLog &log,
                             QObject *parent)
{
    const QString destination = c16CopyLocation(capture);
    if (QDir::cleanPath(destination).toLower() == QDir::cleanPath(capture).toLower()) {
        log.append(QCoreApplication::translate(
            "C16Copy", "Not saving a C16 copy: the capture file already has a .c16 extension."));
        return nullptr;
    }
    // A folder has no size of its own: it is no capture.
    const QFileInfo captureInfo(capture);
    if (!captureInfo.isFile() || captureInfo.size() == 0) {
        log.append(QCoreApplication::translate(
            "C16Copy", "Not saving a C16 copy: the capture file is empty or missing."));
        return nullptr;
    }

    log.append(QCoreApplication::translate("C16Copy", "Saving 16-bit copy to ") + destination +
               u"\u2026"_s);

    auto *step = new ConversionStep(parent);
    QObject::connect(
        step, &ConversionStep::finished, parent,
        [&log, capture, destination, withMetadata](const ConversionOutcome &outcome) {
            if (wasCancelled(outcome)) {
                log.append(QCoreApplication::translate(
                    "C16Copy", "Stopped saving the C16 copy; nothing was kept of it."));
            } else if (outcome.ok()) {
                log.append(QCoreApplication::translate("C16Copy", "Saved ") +
                           QString::number(outcome->samples) +
                           QCoreApplication::translate("C16Copy", " samples as C16."));
                describeCopy(capture, destination, withMetadata, log);
            } else {
                log.append(failurePrefix() + failureDescription(outcome));
            }
        });
    // The job writes beside the copy and replaces it only when complete, so a failed,
    // stopped or killed job leaves an earlier copy as it was.
    step->start(
        [capture, destination](const ProgressCallback &progress, const CancelCheck &cancelled) {
            return convertC8FileToC16(capture, destination, progress, cancelled,
                                      SourceRule::RegularFileOnly);
        });
    return step;
}

void removeStaleC16Copy(const QString &capture, OutputLog &log)
{
    const QString copy = c16CopyLocation(capture);
    removeStaleMetadataOf(copy, log);
    removeStaleFile(copy, capture, log);
}
