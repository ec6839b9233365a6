// SPDX-License-Identifier: GPL-3.0-or-later
// Developer diagnostics: quiet unless switched on, for instance with
// QT_LOGGING_RULES="tidewell.*=true". What users must know goes to the output log.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcTidewell)
