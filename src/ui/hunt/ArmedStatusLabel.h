// SPDX-License-Identifier: GPL-3.0-or-later
// The status line's word on an armed run, while there is one.
#pragma once

#include <QLabel>

class RecordOnSignal;

class ArmedStatusLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ArmedStatusLabel(RecordOnSignal &hunt, QWidget *parent = nullptr);
};
