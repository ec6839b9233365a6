// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/form/FileChoices.h"

#include "files/DerivedNames.h"
#include "metadata/FileMetadata.h"
#include "metadata/SampleFileFormat.h"
#include "settings/SettingsStore.h"

#include "files/CaptureName.h"
#include "ui/form/WindowPreferences.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

using namespace Qt::StringLiterals;

// Opens file panels for the transfer file and the tool, and writes the confirmed paths into the
// settings store; it also proposes capture names without a panel. An answer can arrive after the
// asking function has returned, so the callbacks hold guarded pointers and check them before
// writing. The transfer mode picks between an open panel for an existing file and a save panel for
// a recording, and both end in the same write step.
SaveFileRequest captureFileRequest(const QString &extension)
{
    const QString c8 = QCoreApplication::translate("FileChoices", "C8 I/Q samples (*.c8)");
    const QString sigmf =
        QCoreApplication::translate("FileChoices", "SigMF recordings (*.sigmf-data)");
    const QString any = QCoreApplication::translate("FileChoices", "All files (*)");
    // The first filter is the one the panel selects, so the extension decides the order. Whatever
    // isn't "sigmf-data" gets the C8 filter and suffix.
    if (extension == u"sigmf-data")
        return {u"capture"_s, {sigmf, c8, any}, extension, QString()};
    return {u"capture"_s, {c8, sigmf, any}, u"c8"_s, QString()};
}

QStringList transmitFileFilters()
{
    // Every name the format table reads; names that say nothing are read as C8.
    return {
        QCoreApplication::translate("FileChoices", "Sample files (") +
            sampleFileNamePatterns().join(u' ') + u')',
        QCoreApplication::translate("FileChoices", "SigMF recordings (*.sigmf-data *.sigmf-meta)"),
        QCoreApplication::translate("FileChoices", "Raw C8 samples (*.bin *.iq *.raw *.dat)"),
        QCoreApplication::translate("FileChoices", "All files (*)")};
}

void chooseTransferFile(SettingsStore &store, FileChooser &chooser, QWidget *parent,
                        WindowPreferences *windowPreferences)
{
    // The store outlives every window, but guard it like any object a later answer touches.
    QPointer<SettingsStore> target(&store);
    // Null both when no preferences were passed and when they are destroyed before the answer
    // comes; the path is then still stored, but no folder or recent file is remembered.
    QPointer<WindowPreferences> preferences(windowPreferences);
    // Read when the panel opens and captured by value: a mode change while the panel is up doesn't
    // alter how its answer is treated.
    const bool transmit = store.settings().mode == TransferMode::Transmit;
    auto write = [target, preferences, transmit](std::optional<QString> path) {
        if (!path || !target)
            return;
        target->update([&](TransferSettings &s) { s.filePath = *path; });
        if (preferences) {
            preferences->rememberFolderOf(*path);
            if (transmit)
                preferences->addRecentFile(*path);
        }
    };
    const QString startFolder = windowPreferences ? windowPreferences->lastFolder() : QString();
    if (transmit) {
        // The choice is mapped before write() runs, so the setting, the remembered folder and the
        // recent files all get the mapped path.
        chooser.chooseOpenFile(
            parent, startFolder, transmitFileFilters(), [write](std::optional<QString> path) {
                // Picking SigMF metadata means its recording.
                write(path ? std::optional(transmitFileForChoice(*path)) : std::nullopt);
            });
    } else {
        SaveFileRequest request = captureFileRequest(store.newRecordingExtension());
        request.startFolder = startFolder;
        chooser.chooseSaveFile(parent, request, write);
    }
}

void proposeCaptureName(SettingsStore &store, WindowPreferences &windowPreferences,
                        const QDateTime &now)
{
    const TransferSettings &settings = store.settings();
    QString folder = windowPreferences.lastFolder();
    // The remembered folder may have been deleted or unmounted since, so it is checked on disk
    // before use.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = folderOfPath(QFileInfo(settings.filePath).absoluteFilePath());
    if (settings.filePath.isEmpty() || folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    const QString path =
        unusedPath(folder, captureFileName(now, settings.frequencyMHz, settings.sampleRateMHz,
                                           store.newRecordingExtension()));
    store.update([&](TransferSettings &s) { s.filePath = path; });
}

void chooseExecutable(SettingsStore &store, FileChooser &chooser, QWidget *parent)
{
    QPointer<SettingsStore> target(&store);
    // With no filters every file is listed.
    chooser.chooseOpenFile(parent, folderOfPath(store.settings().executablePath), {},
                           [target](std::optional<QString> path) {
                               if (path && target)
                                   target->update(
                                       [&](TransferSettings &s) { s.executablePath = *path; });
                           });
}
