// SPDX-License-Identifier: GPL-3.0-or-later
// What Start checks before anything runs.
#include "run/StartChecks.h"

#include "text/OneLine.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>

using namespace Qt::StringLiterals;

Result<FileFormat> playableFileFormat(const QString &path)
{
    const QFileInfo info(path);
    // Tested before the format is looked for, so that a folder gets this plain reason.
    if (info.isDir())
        return Failure(QCoreApplication::translate("StartChecks", "it is a folder, not a file"));
    Result<FileFormat> format = sampleFileFormat(path);
    // Only a regular file is judged by its size. For anything else, and for a format that was
    // refused, the result passes through as it is, with its own error.
    if (format && info.isFile() && format->layout.sampleCount(info.size()) < 1)
        return Failure(QCoreApplication::translate("StartChecks", "it holds no samples"));
    return format;
}

std::optional<QString> startFileProblem(const TransferSettings &settings)
{
    // The name goes into a message of one line, so it is passed through oneLine() first, as is the
    // error text below.
    const QString name = oneLine(QFileInfo(settings.filePath).fileName());
    if (settings.mode == TransferMode::Transmit) {
        const Result<FileFormat> format = playableFileFormat(settings.filePath);
        if (!format)
            return QCoreApplication::translate("StartChecks", "Cannot play ") + name + u": "_s +
                   oneLine(format.error()) + u'.';
        return std::nullopt;
    }
    // A recording's file is judged by its name alone; its present content does not matter here.
    if (const std::optional<QString> named = namedOtherThanC8(settings.filePath))
        return QCoreApplication::translate(
                   "StartChecks", "A recording holds the HackRF's C8 samples, but the name ") +
               name + QCoreApplication::translate("StartChecks", " says ") + *named +
               QCoreApplication::translate("StartChecks", ": give it a .c8 name.");
    return std::nullopt;
}

QList<SettingsProblem> startProblems(const TransferSettings &settings)
{
    QList<SettingsProblem> problems = transferProblems(settings);
    // One message for the file field is enough: when the settings' rules already object to the
    // file, it is not examined again. An empty path is not examined either.
    const bool fileFailed =
        std::any_of(problems.cbegin(), problems.cend(),
                    [](const SettingsProblem &p) { return p.field == SettingsField::File; });
    if (!fileFailed && !settings.filePath.isEmpty())
        if (const std::optional<QString> problem = startFileProblem(settings))
            problems << SettingsProblem{SettingsField::File, *problem};
    return problems;
}

Result<void> validateStart(const TransferSettings &settings)
{
    // The order of the list decides which message is shown, so the settings' rules win over the
    // file's own problem.
    const QList<SettingsProblem> problems = startProblems(settings);
    if (!problems.isEmpty())
        return Failure(problems.first().message);
    return {};
}
