// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/form/FileChoices.h"

#include "metadata/FileMetadata.h"
#include "settings/SettingsStore.h"

#include <QPointer>

using namespace Qt::StringLiterals;

SaveFileRequest captureFileRequest()
{
    return {u"capture"_s, {u"C8 I/Q samples (*.c8)"_s, u"All files (*)"_s}, u"c8"_s};
}

QStringList transmitFileFilters()
{
    return {u"Sample files (*.c8 *.c16 *.cs16 *.sigmf-data *.sigmf-meta)"_s,
            u"SigMF recordings (*.sigmf-data *.sigmf-meta)"_s, u"All files (*)"_s};
}

QString folderOfPath(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return {};
    if (slash == 0)
        return u"/"_s;
    return path.left(slash);
}

void chooseTransferFile(SettingsStore &store, FileChooser &chooser, QWidget *parent)
{
    // The store outlives every window, but guard it like any object a later answer touches.
    QPointer<SettingsStore> target(&store);
    auto write = [target](std::optional<QString> path) {
        if (path && target)
            target->update([&](TransferSettings &s) { s.filePath = *path; });
    };
    if (store.settings().mode == TransferMode::Transmit)
        chooser.chooseOpenFile(parent, QString(), transmitFileFilters(),
                               [write](std::optional<QString> path) {
                                   // Picking SigMF metadata means its recording.
                                   write(path ? std::optional(transmitFileForChoice(*path))
                                              : std::nullopt);
                               });
    else
        chooser.chooseSaveFile(parent, captureFileRequest(), write);
}

void chooseExecutable(SettingsStore &store, FileChooser &chooser, QWidget *parent)
{
    QPointer<SettingsStore> target(&store);
    chooser.chooseOpenFile(parent, folderOfPath(store.settings().executablePath), {},
                           [target](std::optional<QString> path) {
                               if (path && target)
                                   target->update(
                                       [&](TransferSettings &s) { s.executablePath = *path; });
                           });
}
