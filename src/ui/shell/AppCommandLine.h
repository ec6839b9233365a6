// SPDX-License-Identifier: GPL-3.0-or-later
// The application's own command line: --help, --version, and one capture to open.
#pragma once

#include "Result.h"

#include <QStringList>
#include <optional>

// Answers --help or --version on standard output before any display is opened, and
// returns the exit status; refuses an unknown option or a file that cannot be opened the
// same way (status 1, the reason on standard error); returns nothing when the window
// should open. Qt's own options (-platform, -style, …) are left for QApplication.
std::optional<int> answerInformationRequest(int argc, char **argv);

// After QApplication has taken its options: whether what is left over can be opened, or
// the message that says what is wrong (more than one file, a file that is not there).
Result<void> checkLeftoverArguments(const QStringList &arguments);

// The capture named on the command line (`tidewell FILE`, the desktop entry's %f), or
// none.
std::optional<QString> fileArgument(const QStringList &arguments);
