// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a conversion's files carry the sample formats it reads and writes.
#pragma once

#include "ConvertOptions.h"

#include <QString>
#include <optional>

// The reason `options` would read or write samples under the wrong format's name, judged
// with the same rule as the window's (an input's SigMF metadata, else its name: a .c16 or
// .cs16 name is C16, any other C8); none when the formats fit.
std::optional<QString> formatRefusal(const ConvertOptions &options);
