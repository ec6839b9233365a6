// SPDX-License-Identifier: GPL-3.0-or-later
// The 16-bit copy written next to a capture once its recording has ended.
#include "conversion/C16Copy.h"

#include "files/DerivedNames.h"

#include "process/OutputLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

const QString failurePrefix = u"Could not save C16 copy: "_s;

// A fresh, unused name beside the copy: the job writes there and the result replaces the
// copy only when complete, so a failed job (a full disk) leaves an earlier copy intact.
std::optional<QString> reservePartialFile(const QString &destination, QString &error)
{
    QTemporaryFile partial(destination + u".partial-XXXXXX"_s);
    partial.setAutoRemove(false);
    if (!partial.open()) {
        error = partial.errorString();
        return std::nullopt;
    }
    return partial.fileName();
}

} // namespace

QString c16CopyLocation(const QString &capture)
{
    return derivedFilePath(capture, u"c16");
}

ConversionStep *writeC16Copy(const QString &capture, OutputLog &log, QObject *parent)
{
    const QString destination = c16CopyLocation(capture);
    if (QDir::cleanPath(destination).toLower() == QDir::cleanPath(capture).toLower()) {
        log.append(u"Not saving a C16 copy: the capture file already has a .c16 extension."_s);
        return nullptr;
    }
    // A folder has no size of its own: it is no capture.
    const QFileInfo captureInfo(capture);
    if (!captureInfo.isFile() || captureInfo.size() == 0) {
        log.append(u"Not saving a C16 copy: the capture file is empty or missing."_s);
        return nullptr;
    }

    log.append(u"Saving 16-bit copy to "_s + destination + u"\u2026"_s);
    QString reserveError;
    const std::optional<QString> partial = reservePartialFile(destination, reserveError);
    if (!partial) {
        log.append(failurePrefix + reserveError);
        return nullptr;
    }

    auto *step = new ConversionStep(parent);
    QObject::connect(step, &ConversionStep::finished, parent,
                     [&log](const ConversionOutcome &outcome) {
                         if (outcome.cancelled)
                             log.append(u"Stopped saving the C16 copy; nothing was kept of it."_s);
                         else if (outcome.succeeded())
                             log.append(u"Saved "_s + QString::number(outcome.samples) +
                                        u" samples as C16."_s);
                         else
                             log.append(failurePrefix + *outcome.error);
                     });
    const std::optional<QString> notStarted = step->start(
        [capture, destination, partial = *partial](const ProgressCallback &progress,
                                                   const CancelCheck &cancelled) {
            ConversionOutcome outcome = convertC8FileToC16(capture, partial, progress, cancelled,
                                                           SourceRule::RegularFileOnly);
            if (outcome.succeeded() && cancelled()) {
                outcome.error = cancellationDescription();
                outcome.cancelled = true;
            } else if (outcome.succeeded() && std::rename(QFile::encodeName(partial).constData(),
                                                   QFile::encodeName(destination).constData()) != 0)
                outcome.error = qt_error_string(errno);
            if (!outcome.succeeded()) {
                QFile::remove(partial);
                // The user knows the copy by its own name, not by the one it is written under.
                outcome.error->replace(partial, destination);
            }
            return outcome;
        });
    if (notStarted) {
        delete step;
        QFile::remove(*partial);
        log.append(failurePrefix + *notStarted);
        return nullptr;
    }
    return step;
}
