// SPDX-License-Identifier: GPL-3.0-or-later
// The two "Choose…" buttons: the transfer file (panel by mode) and the tool.
#pragma once

#include "ui/form/FileChooser.h"

class SettingsStore;

// The panel of a receive file: "capture" with the C8 type proposed, other names allowed.
SaveFileRequest captureFileRequest();

// The panel of a transmit file: the radio's formats and SigMF recordings, or any file.
QStringList transmitFileFilters();

// The folder part of a path (its last component removed), or empty when it has none.
QString folderOfPath(const QString &path);

// Transmit: an existing file (a SigMF metadata file stands for its dataset); receive: a
// new or existing file name. The confirmed path is written to `filePath`; a cancel
// changes nothing.
void chooseTransferFile(SettingsStore &store, FileChooser &chooser, QWidget *parent);
// Starts in the folder of the current tool path; the confirmed path becomes `executablePath`.
void chooseExecutable(SettingsStore &store, FileChooser &chooser, QWidget *parent);
