// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/shell/MainWindow.h"

#include "metadata/FileMetadata.h"

#include "run/RunController.h"
#include "settings/SettingsStore.h"
#include "ui/form/FileChoices.h"
#include "ui/form/TransferForm.h"
#include "ui/form/WindowPreferences.h"
#include "ui/hunt/ArmedStatusLabel.h"
#include "ui/hunt/NextRecordingLabel.h"
#include "ui/shell/ContentView.h"
#include "ui/shell/RunStatusBar.h"
#include "ui/shell/TransferToolBar.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QStatusBar>
#include <QUrl>

namespace {

// The one local file or folder a drag carries, or empty.
QString droppedPath(const QMimeData *data)
{
    // Two dragged files give an empty path, which acceptsDrop() turns into a refusal of the whole
    // drag.
    if (!data || !data->hasUrls() || data->urls().size() != 1)
        return {};
    const QUrl url = data->urls().constFirst();
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

} // namespace

using namespace Qt::StringLiterals;

MainWindow::MainWindow(SettingsStore &store, FileChooser &chooser, QWidget *parent,
                       WindowPreferences *windowPreferences)
    : QMainWindow(parent), m_content(new ContentView(store, chooser, this, windowPreferences))
{
    setObjectName(u"main"_s);
    setWindowTitle(tr("Tidewell"));
    // The window deletes itself once a close is accepted, so it must live on the heap; an ignored
    // close leaves it alive.
    setAttribute(Qt::WA_DeleteOnClose);
    setUnifiedTitleAndToolBarOnMac(true);
    setAcceptDrops(true);
    addToolBar(Qt::TopToolBarArea, m_content->toolBar());
    setCentralWidget(m_content);
    // The run's figures on the left; the status bar's right end is free for warnings.
    statusBar()->addWidget(m_content->runStatusBar(), 1);
    statusBar()->addPermanentWidget(m_content->armedStatusLabel());
    statusBar()->addPermanentWidget(m_content->nextRecordingLabel());
}

bool MainWindow::acceptsDrop(const QMimeData *data) const
{
    // While the form is locked (a run, a conversion) nothing may change the file.
    return m_content->form()->isEnabled() && !droppedPath(data).isEmpty();
}

void MainWindow::dropFile(const QString &path, bool asCaptureName)
{
    const QFileInfo info(path);
    SettingsStore &store = m_content->controller().store();
    WindowPreferences &preferences = m_content->windowPreferences();
    if (asCaptureName) {
        store.switchMode(TransferMode::Receive);
        if (info.isDir()) {
            // The folder is stored first because the proposal is made from these same preferences.
            preferences.setLastFolder(info.absoluteFilePath());
            proposeCaptureName(store, preferences);
        } else {
            preferences.rememberFolderOf(info.absoluteFilePath());
            store.update([&](TransferSettings &s) { s.filePath = info.absoluteFilePath(); });
        }
        return;
    }
    // A folder or a path that no longer exists changes nothing here, not even the mode.
    if (!info.isFile())
        return;
    // Dropped SigMF metadata stands for its recording.
    const QString file = transmitFileForChoice(info.absoluteFilePath());
    // From here on only the resolved file counts, so dropped metadata puts its recording, not
    // itself, among the recent files.
    preferences.rememberFolderOf(file);
    preferences.addRecentFile(file);
    store.switchMode(TransferMode::Transmit, file);
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (acceptsDrop(event->mimeData()))
        event->acceptProposedAction();
}

void MainWindow::dragMoveEvent(QDragMoveEvent *event)
{
    // Asked again on every move, since a run can lock the form while the drag hovers over the
    // window.
    if (acceptsDrop(event->mimeData()))
        event->acceptProposedAction();
}

bool MainWindow::handleDrop(const QMimeData *data, Qt::KeyboardModifiers modifiers)
{
    if (!acceptsDrop(data))
        return false;
    const QString path = droppedPath(data);
    // A folder can only be where a capture goes.
    const bool asCaptureName = (modifiers & Qt::ShiftModifier) || QFileInfo(path).isDir();
    // With Shift held, a path that is not a regular file still passes, as it only names a capture;
    // without Shift it is refused before any setting changes.
    if (!asCaptureName && !QFileInfo(path).isFile())
        return false;
    dropFile(path, asCaptureName);
    return true;
}

void MainWindow::dropEvent(QDropEvent *event)
{
    if (handleDrop(event->mimeData(), event->modifiers()))
        event->acceptProposedAction();
}

// Closing takes two passes. The first ignores the event, saves the geometry and asks the
// controller to finish everything; its callback sets m_finished and queues another close. That
// second pass reaches the base class, which accepts the event and so lets the window be deleted.
void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_finished) {
        QMainWindow::closeEvent(event);
        return;
    }
    event->ignore();
    m_content->windowPreferences().setWindowGeometry(saveGeometry());
    m_content->controller().finishAll([this] {
        // Set before the queued close arrives, or that close would start the first pass over
        // again.
        m_finished = true;
        // Not from inside this event: a close within a close is ignored.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    });
}
