// SPDX-License-Identifier: GPL-3.0-or-later
// The application: one settings store shared by the main window and the settings window,
// and the menu that opens the settings, the About box and Quit.
#pragma once

#include "ui/survey/SurveyWindow.h"

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <memory>

class CaptureWindow;
class FileChooser;
class MainWindow;
class QSettings;
class SettingsDialog;
class SettingsStore;
class SurveyStore;
class WindowPreferences;
class QKeySequence;

class AppShell : public QObject
{
    Q_OBJECT

public:
    // `preferences` and `chooser` must outlive the shell.
    AppShell(QSettings &preferences, FileChooser &chooser, QObject *parent = nullptr);
    // Deletes the main window first, which stops its transfer and monitor.
    ~AppShell() override;

    SettingsStore &store() const { return *m_store; }
    SurveyStore &surveyStore() const { return *m_surveyStore; }
    MainWindow *mainWindow() const { return m_mainWindow; }
    SettingsDialog *settingsDialog() const { return m_settingsDialog; }
    WindowPreferences &windowPreferences() const { return *m_windowPreferences; }
    QMenu *recentMenu() const { return m_recentMenu; }

    // The platform's Preferences shortcut, or Ctrl+, where it has none (Linux desktops).
    static QKeySequence settingsShortcut();
    // Fills File ▸ Open Recent with the recent files that still exist.
    void refreshRecentMenu();

    void showMainWindow();
    // Opens `path` in a capture view of its own (a failure is logged in the main window).
    // Returns the view, or null.
    CaptureWindow *openCapture(const QString &path);
    // `tidewell FILE`: the file becomes the transmit source and opens in a capture view.
    void openFromCommandLine(const QString &path);
    void showSettings();
    // The Survey window, opened on first use and raised after; null once the main window
    // has gone.
    SurveyWindow *showSurvey();
    SurveyWindow *surveyWindow() const { return m_surveyWindow; }
    void showAbout();
    // Closes the main window, which ends what runs first, and so the application.
    void quit();

private:
    void buildMenu();

    std::unique_ptr<SettingsStore> m_store;
    SurveyStore *m_surveyStore = nullptr;
    QPointer<SurveyWindow> m_surveyWindow;
    WindowPreferences *m_windowPreferences = nullptr;
    FileChooser &m_chooser;
    QPointer<MainWindow> m_mainWindow;
    QPointer<SettingsDialog> m_settingsDialog;
    QPointer<QMenu> m_recentMenu;
};
