// SPDX-License-Identifier: GPL-3.0-or-later
// The two-segment Receive / Transmit control.
#pragma once

#include "settings/TransferMode.h"

#include <QWidget>

// Lets the user pick one of two transfer modes and reports clicks through modeChosen. Use
// setMode() to show a mode decided elsewhere, since it does not emit that signal.
class QButtonGroup;
class QPushButton;

class ModeSelector : public QWidget
{
    Q_OBJECT

public:
    explicit ModeSelector(QWidget *parent = nullptr);

    void setMode(TransferMode mode);
    TransferMode mode() const;
    QPushButton *button(TransferMode mode) const;

Q_SIGNALS:
    void modeChosen(TransferMode mode);

protected:
    void changeEvent(QEvent *event) override;

private:
    void markChosen();

    QButtonGroup *m_group = nullptr;
    QPushButton *m_receive = nullptr;
    QPushButton *m_transmit = nullptr;
};
