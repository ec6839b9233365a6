// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/shell/MainWindow.h"

#include "ui/shell/ContentView.h"
#include "ui/shell/TransferToolBar.h"

using namespace Qt::StringLiterals;

MainWindow::MainWindow(SettingsStore &store, FileChooser &chooser, QWidget *parent)
    : QMainWindow(parent), m_content(new ContentView(store, chooser, this))
{
    setObjectName(u"main"_s);
    setWindowTitle(u"Tidewell"_s);
    // Closing the window ends its transfer and monitor with it (the content owns them).
    setAttribute(Qt::WA_DeleteOnClose);
    setUnifiedTitleAndToolBarOnMac(true);
    addToolBar(Qt::TopToolBarArea, m_content->toolBar());
    setCentralWidget(m_content);
}
