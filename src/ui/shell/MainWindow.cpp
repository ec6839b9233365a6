// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/shell/MainWindow.h"

#include "run/RunController.h"
#include "ui/shell/ContentView.h"
#include "ui/shell/RunStatusBar.h"
#include "ui/shell/TransferToolBar.h"

#include <QCloseEvent>
#include <QStatusBar>

using namespace Qt::StringLiterals;

MainWindow::MainWindow(SettingsStore &store, FileChooser &chooser, QWidget *parent)
    : QMainWindow(parent), m_content(new ContentView(store, chooser, this))
{
    setObjectName(u"main"_s);
    setWindowTitle(u"Tidewell"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    setUnifiedTitleAndToolBarOnMac(true);
    addToolBar(Qt::TopToolBarArea, m_content->toolBar());
    setCentralWidget(m_content);
    // The run's figures on the left; the status bar's right end is free for warnings.
    statusBar()->addWidget(m_content->runStatusBar(), 1);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_finished) {
        QMainWindow::closeEvent(event);
        return;
    }
    event->ignore();
    m_content->controller().finishAll([this] {
        m_finished = true;
        // Not from inside this event: a close within a close is ignored.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    });
}
