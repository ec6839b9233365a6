// SPDX-License-Identifier: GPL-3.0-or-later
// The settings window: a non-modal window holding the settings view, edits saved at once.
#pragma once

#include <QDialog>

class FileChooser;
class SettingsStore;
class SettingsView;
class SurveyStore;
class WindowPreferences;

class SettingsDialog : public QDialog
{
    Q_OBJECT

public:
    SettingsDialog(SettingsStore &store, FileChooser &chooser, QWidget *parent = nullptr,
                   WindowPreferences *windowPreferences = nullptr, SurveyStore *survey = nullptr);

    SettingsView *view() const { return m_view; }

private:
    SettingsView *m_view = nullptr;
};
