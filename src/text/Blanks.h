// SPDX-License-Identifier: GPL-3.0-or-later
// Trimming of blanks (tabs and Unicode space separators, not line breaks) around a text.
#pragma once

#include <QStringView>

QStringView trimmedBlanks(QStringView text);
