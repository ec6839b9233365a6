// SPDX-License-Identifier: GPL-3.0-or-later
// The question asked before a recording would overwrite an existing file.
#pragma once

#include <QString>
#include <functional>

class QWidget;

// True when starting a run with these settings would overwrite a file the user has:
// a receive into a name where something already stands.
bool startWouldReplace(bool receiving, const QString &filePath);

// Asks, window-modal over `parent`, whether to replace `filePath` (and, named too, its
// settings file, with `withSigMF` its SigMF metadata and with `withC16Copy` its 16-bit
// copy); Cancel is the default and Escape cancels. `replace` runs, on the main thread,
// only when the user chose Replace.
void askToReplace(QWidget *parent, const QString &filePath, bool withC16Copy, bool withSigMF,
                  std::function<void()> replace);
