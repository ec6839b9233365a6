// SPDX-License-Identifier: GPL-3.0-or-later
// The 16-bit copy written next to a capture once its recording has ended.
#include "conversion/C16Copy.h"

#include "files/DerivedNames.h"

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

void writeC16Copy(const QString &capture, const ConversionReporter &reporter)
{
    const QString destination = c16CopyLocation(capture);
    if (QDir::cleanPath(destination).toLower() == QDir::cleanPath(capture).toLower()) {
        reporter.log(u"Not saving a C16 copy: the capture file already has a .c16 extension."_s);
        return;
    }
    // A folder has no size of its own: it is no capture.
    const QFileInfo captureInfo(capture);
    if (!captureInfo.isFile() || captureInfo.size() == 0) {
        reporter.log(u"Not saving a C16 copy: the capture file is empty or missing."_s);
        return;
    }

    reporter.log(u"Saving 16-bit copy to "_s + destination + u"\u2026"_s);
    QString reserveError;
    const std::optional<QString> partial = reservePartialFile(destination, reserveError);
    if (!partial) {
        reporter.log(failurePrefix + reserveError);
        return;
    }
    reporter.setProgress(0.0);

    runConversionStep(
        reporter,
        [capture, destination, partial = *partial](const ProgressCallback &progress,
                                                   const CancelCheck &cancelled) {
            ConversionOutcome outcome = convertC8FileToC16(capture, partial, progress, cancelled);
            if (outcome.succeeded() && std::rename(QFile::encodeName(partial).constData(),
                                                   QFile::encodeName(destination).constData()) != 0)
                outcome.error = qt_error_string(errno);
            if (!outcome.succeeded()) {
                QFile::remove(partial);
                // The user knows the copy by its own name, not by the one it is written under.
                outcome.error->replace(partial, destination);
            }
            return outcome;
        },
        [reporter](const ConversionOutcome &outcome) {
            reporter.setProgress(std::nullopt);
            if (outcome.succeeded())
                reporter.log(u"Saved "_s + QString::number(outcome.samples) +
                             u" samples as C16."_s);
            else
                reporter.log(failurePrefix + *outcome.error);
        });
}
