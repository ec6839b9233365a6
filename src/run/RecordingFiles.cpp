// SPDX-License-Identifier: GPL-3.0-or-later
// The files a finished recording leaves beside its capture.
#include "run/RecordingFiles.h"

#include "metadata/FileMetadata.h"
#include "metadata/Sidecar.h"
#include "metadata/SigMF.h"
#include "process/OutputLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Brings the files beside a capture into line with what the tool has just recorded.
// writeRecordingFiles() first decides whether the capture changed and holds samples, then writes
// the settings file and, if asked for, the SigMF metadata. Where a description cannot be written
// or is not wanted, the earlier one is removed through removeStaleFile(), which refuses to touch
// the capture itself. It must run after the tool has exited, since it judges the capture by its
// state on disk.
QString resolved(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The settings files a reader would take for `capture`'s: NAME.TXT, then NAME.txt.
QStringList settingsFilesOf(const QString &capture)
{
    // Swaps the last three letters, so the location must end in TXT: /data/rec.TXT also gives
    // /data/rec.txt.
    const QString upper = sidecarLocation(capture);
    return {upper, upper.chopped(3) + u"txt"_s};
}

void removeStaleSettings(const QString &capture, OutputLog &log)
{
    // Both spellings have to go: with only the first removed, a reader would fall back to the
    // second and apply old settings to new samples.
    for (const QString &file : settingsFilesOf(capture))
        removeStaleFile(file, capture, log);
}

// Metadata beside the capture that names it as its dataset no longer describes it.
void removeStaleMetadata(const QString &capture, OutputLog &log)
{
    const std::optional<SigMFBeside> meta = sigmfBeside(capture);
    // Metadata that names another dataset is left alone, even though it lies beside this capture.
    if (meta && meta->describes(capture))
        removeStaleFile(meta->location, capture, log);
}

void writeSettingsFile(const RecordingFacts &facts, OutputLog &log)
{
    const QString &capture = facts.run.filePath;
    const QString failure =
        QCoreApplication::translate("RecordingFiles", "Could not write capture settings: ");
    const std::optional<CaptureMetadata> metadata = fromSettings(facts.settings);
    // Settings that cannot be used are turned into a failure here, so they share the error path of
    // a failed write, including the removal of the old files.
    const Result<QString> written =
        metadata ? writeSidecar(*metadata, capture)
                 : Result<QString>(Failure(QCoreApplication::translate(
                       "RecordingFiles", "the frequency or sample rate is not a "
                                         "usable number.")));
    if (!written) {
        log.append(failure + written.error());
        removeStaleSettings(capture, log);
        return;
    }
    log.append(QCoreApplication::translate("RecordingFiles", "Wrote capture settings to ") +
               *written);
}

void writeMetadata(const RecordingFacts &facts, OutputLog &log)
{
    const QString &capture = facts.run.filePath;
    const std::optional<SigMFRecording> recording =
        sigmfRecording(facts.settings, capture, facts.startedAt);
    // As with the settings file, unusable values and a failed write end in the same branch. That
    // branch removes old metadata only; the settings file written before it stays.
    const Result<QString> written =
        recording ? writeSigMFMeta(*recording, capture)
                  : Result<QString>(Failure(QCoreApplication::translate(
                        "RecordingFiles",
                        "the frequency, sample rate or filter is not a usable number.")));
    if (!written) {
        log.append(
            QCoreApplication::translate("RecordingFiles", "Could not write SigMF metadata: ") +
            written.error());
        removeStaleMetadata(capture, log);
        return;
    }
    log.append(QCoreApplication::translate("RecordingFiles", "Wrote SigMF metadata to ") +
               *written);
}

} // namespace

void writeRecordingFiles(const RecordingFacts &facts, OutputLog &log)
{
    const QString &capture = facts.run.filePath;
    if (capture.isEmpty()) {
        log.append(QCoreApplication::translate(
            "RecordingFiles", "Could not write capture settings: no capture file is chosen."));
        return;
    }
    const QFileInfo file(capture);
    // Asked before the size is looked at: if the tool never touched the capture, the files beside
    // it still describe it and must stay, whatever the run's settings were.
    if (!facts.run.recorded()) {
        // Both branches leave everything in place; they differ in the message, which mentions an
        // earlier capture only if there is one with samples.
        if (file.isFile() && file.size() > 0)
            log.append(
                QCoreApplication::translate(
                    "RecordingFiles", "Not writing capture settings: nothing was recorded, so ") +
                file.fileName() +
                QCoreApplication::translate("RecordingFiles",
                                            " and the files beside it are as they were."));
        else
            log.append(QCoreApplication::translate(
                "RecordingFiles",
                "Not writing capture settings: the capture file is empty or missing."));
        return;
    }
    // The tool did change the capture here but left no samples, for instance by truncating it and
    // then receiving nothing.
    if (!file.isFile() || file.size() == 0) {
        log.append(QCoreApplication::translate(
            "RecordingFiles",
            "Not writing capture settings: the capture file is empty or missing."));
        // What stood beside the earlier capture describes samples that are gone.
        if (file.isFile()) {
            removeStaleSettings(capture, log);
            removeStaleMetadata(capture, log);
        }
        return;
    }
    // The settings file is written for each recording with samples, the metadata on request.
    // Without the request, metadata from an earlier recording must go, or it would seem to
    // describe this one.
    writeSettingsFile(facts, log);
    if (facts.writesSigMF)
        writeMetadata(facts, log);
    else
        removeStaleMetadata(capture, log);
}

void removeStaleFile(const QString &stale, const QString &capture, OutputLog &log)
{
    const QFileInfo info(stale);
    // A capture named rec.txt has rec.TXT as its settings file, which is the same file where the
    // file system ignores case, so names differing only in case are taken as the capture and kept.
    // isSymLink() is asked as well because isFile() follows links and is false for a dangling one.
    if (resolved(stale).compare(resolved(capture), Qt::CaseInsensitive) == 0 ||
        !(info.isSymLink() || info.isFile()))
        return;
    QFile file(stale);
    // Removing a link deletes the link and leaves its target. A failure is only logged, so the
    // stale file may remain.
    if (file.remove())
        log.append(
            QCoreApplication::translate("RecordingFiles", "Removed ") + stale +
            QCoreApplication::translate("RecordingFiles", ": it described the earlier capture."));
    else
        log.append(QCoreApplication::translate("RecordingFiles", "Could not remove ") + stale +
                   QCoreApplication::translate("RecordingFiles",
                                               ", which describes the earlier capture: ") +
                   file.errorString());
}
