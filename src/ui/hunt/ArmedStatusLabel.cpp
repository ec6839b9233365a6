// SPDX-License-Identifier: GPL-3.0-or-later
// The status line's word on an armed run, while there is one.
#include "ui/hunt/ArmedStatusLabel.h"

#include "hunt/RecordOnSignal.h"

ArmedStatusLabel::ArmedStatusLabel(RecordOnSignal &hunt, QWidget *parent) : QLabel(parent)
{
    const auto refresh = [this, &hunt] {
        setText(hunt.statusText());
        setVisible(!hunt.statusText().isEmpty());
    };
    connect(&hunt, &RecordOnSignal::statusTextChanged, this, refresh);
    refresh();
}
