// SPDX-License-Identifier: GPL-3.0-or-later
// Whether an output named on the command line is its input under another name.
#pragma once

#include <QString>

// The same file under another name (a link, "./", a hard link) would be replaced by its
// own conversion.
bool isInputFile(const QString &input, const QString &output);
