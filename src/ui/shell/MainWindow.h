// SPDX-License-Identifier: GPL-3.0-or-later
// The one main window "Tidewell": the content view with its toolbar; deleted when closed.
#pragma once

#include <QMainWindow>

class ContentView;
class FileChooser;
class SettingsStore;

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    MainWindow(SettingsStore &store, FileChooser &chooser, QWidget *parent = nullptr);

    ContentView *content() const { return m_content; }

private:
    ContentView *m_content = nullptr;
};
