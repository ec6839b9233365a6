// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/shell/MainWindow.h"

#include "ui/shell/ContentView.h"
#include "ui/shell/TransferToolBar.h"

MainWindow::MainWindow(SettingsStore &store, FileChooser &chooser, QWidget *parent)
    : QMainWindow(parent), m_content(new ContentView(store, chooser, this))
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Tidewell"));
    // Closing the window ends its transfer and monitor with it (the content owns them).
    setAttribute(Qt::WA_DeleteOnClose);
    setUnifiedTitleAndToolBarOnMac(true);
    addToolBar(Qt::TopToolBarArea, m_content->toolBar());
    setCentralWidget(m_content);
}
