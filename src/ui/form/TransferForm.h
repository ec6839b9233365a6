// SPDX-License-Identifier: GPL-3.0-or-later
// The settings form of the main window, locked while a transfer runs or a file converts.
#pragma once

#include <QWidget>

class FileChooser;
class GainSection;
class RadioSection;
class RunController;
class SettingsStore;
class TransferSection;

class TransferForm : public QWidget
{
    Q_OBJECT

public:
    static constexpr int formWidth = 420;

    TransferForm(SettingsStore &store, RunController &controller, FileChooser &chooser,
                 QWidget *parent = nullptr);

    TransferSection *transferSection() const { return m_transfer; }
    RadioSection *radioSection() const { return m_radio; }
    GainSection *gainSection() const { return m_gain; }

private:
    void refreshEnabled();

    RunController &m_controller;
    TransferSection *m_transfer = nullptr;
    RadioSection *m_radio = nullptr;
    GainSection *m_gain = nullptr;
};
