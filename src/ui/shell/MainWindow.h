// SPDX-License-Identifier: GPL-3.0-or-later
// The one main window "Tidewell": the content view with its toolbar; deleted when closed,
// once every tool it started has ended.
#pragma once

#include <QMainWindow>

class QMimeData;

class ContentView;
class FileChooser;
class SettingsStore;
class WindowPreferences;

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    MainWindow(SettingsStore &store, FileChooser &chooser, QWidget *parent = nullptr,
               WindowPreferences *windowPreferences = nullptr);

    // A file dropped on the window becomes the transmit source; with Shift held, the
    // capture name (a dropped folder gets a fresh capture name inside it).
    bool acceptsDrop(const QMimeData *data) const;
    void dropFile(const QString &path, bool asCaptureName);
    // What a drop does with what it carries; false when it is refused.
    bool handleDrop(const QMimeData *data, Qt::KeyboardModifiers modifiers);

    ContentView *content() const { return m_content; }

protected:
    // Closing ends whatever runs first (see RunController::finishAll()); the window stays,
    // showing that it is stopping, until nothing does.
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    ContentView *m_content = nullptr;
    bool m_finished = false;
};
