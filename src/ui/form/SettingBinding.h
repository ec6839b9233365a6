// SPDX-License-Identifier: GPL-3.0-or-later
// The user's edits of a form control written into one field of the settings.
#pragma once

#include "settings/SettingsStore.h"

#include <QCheckBox>

// A click writes the box's state; setChecked() from a refresh writes nothing.
inline void writeOnClick(QCheckBox *box, SettingsStore &store, bool TransferSettings::*field)
{
    QObject::connect(box, &QCheckBox::clicked, box, [&store, field](bool on) {
        store.update([&](TransferSettings &s) { s.*field = on; });
    });
}
