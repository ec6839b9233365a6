// SPDX-License-Identifier: GPL-3.0-or-later
// The application's own command line: --help and --version, nothing else.
#pragma once

#include <QStringList>
#include <optional>

// Answers --help or --version on standard output before any display is opened, and
// returns the exit status; returns nothing when the window should open. Qt's own
// options (-platform, -style, …) are left for QApplication.
std::optional<int> answerInformationRequest(int argc, char **argv);

// After QApplication has taken its options: a message for anything left over (the
// application takes no arguments), or nothing.
std::optional<QString> leftoverArgumentsMessage(const QStringList &arguments);
