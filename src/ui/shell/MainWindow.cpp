// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/shell/MainWindow.h"

#include "run/RunController.h"
#include "ui/shell/ContentView.h"
#include "ui/shell/TransferToolBar.h"

#include <QCloseEvent>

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
