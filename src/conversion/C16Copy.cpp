// SPDX-License-Identifier: GPL-3.0-or-later
// The 16-bit copy written next to a capture once its recording has ended.
#include "conversion/C16Copy.h"

#include "files/DerivedNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

const QString failurePrefix = u"Could not save C16 copy: "_s;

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
    reporter.setProgress(0.0);

    runConversionStep(
        reporter,
        [capture, destination](const ProgressCallback &progress, const CancelCheck &cancelled) {
            return convertC8FileToC16(capture, destination, progress, cancelled);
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
