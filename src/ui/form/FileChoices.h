// SPDX-License-Identifier: GPL-3.0-or-later
// The two "Choose…" buttons: the transfer file (panel by mode) and the tool.
#pragma once

#include "ui/form/FileChooser.h"

#include <QDateTime>

class SettingsStore;
class WindowPreferences;

// The panel of a receive file: "capture" with the type of `extension` proposed ("c8" or
// "sigmf-data"), other names allowed.
SaveFileRequest captureFileRequest(const QString &extension);

// The panel of a transmit file: the radio's formats and SigMF recordings, or any file.
QStringList transmitFileFilters();

// Transmit: an existing file (a SigMF metadata file stands for its recording); receive: a
// new or existing file name.
// The confirmed path is written to `filePath`; a cancel changes nothing. With window
// preferences, the panel opens in the folder last used, which the choice then updates,
// and a transmit file joins the recent files.
void chooseTransferFile(SettingsStore &store, FileChooser &chooser, QWidget *parent,
                        WindowPreferences *windowPreferences = nullptr);

// Sets `filePath` to a fresh capture name from `now`, the frequency and the rate, in the
// folder last used (else the current file's folder, else the home folder).
void proposeCaptureName(SettingsStore &store, WindowPreferences &windowPreferences,
                        const QDateTime &now = QDateTime::currentDateTimeUtc());
// Starts in the folder of the current tool path; the confirmed path becomes `executablePath`.
void chooseExecutable(SettingsStore &store, FileChooser &chooser, QWidget *parent);
