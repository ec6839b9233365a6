// SPDX-License-Identifier: GPL-3.0-or-later
// The one main window "Tidewell": the content view with its toolbar; deleted when closed,
// once every tool it started has ended.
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

protected:
    // Closing ends whatever runs first (see RunController::finishAll()); the window stays,
    // showing that it is stopping, until nothing does.
    void closeEvent(QCloseEvent *event) override;

private:
    ContentView *m_content = nullptr;
    bool m_finished = false;
};
