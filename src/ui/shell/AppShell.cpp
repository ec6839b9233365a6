// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/shell/AppShell.h"

#include "settings/SettingsStore.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/SettingsDialog.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

using namespace Qt::StringLiterals;

AppShell::AppShell(QSettings &preferences, FileChooser &chooser, QObject *parent)
    : QObject(parent), m_store(std::make_unique<SettingsStore>(preferences)), m_chooser(chooser),
      m_mainWindow(new MainWindow(*m_store, chooser))
{
    // The settings window belongs to the main window, so both close together.
    m_settingsDialog = new SettingsDialog(*m_store, m_chooser, m_mainWindow);
    buildMenu();
    // One main window: when it is gone, so is the application.
    connect(m_mainWindow, &QObject::destroyed, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

AppShell::~AppShell()
{
    delete m_mainWindow;
}

void AppShell::buildMenu()
{
    QMenu *menu = m_mainWindow->menuBar()->addMenu(u"&File"_s);

    QAction *settings = menu->addAction(u"Settings\u2026"_s);
    settings->setMenuRole(QAction::PreferencesRole);
    settings->setShortcut(QKeySequence::Preferences);
    connect(settings, &QAction::triggered, this, &AppShell::showSettings);

    QAction *about = menu->addAction(u"About Tidewell"_s);
    about->setMenuRole(QAction::AboutRole);
    connect(about, &QAction::triggered, this, &AppShell::showAbout);

    menu->addSeparator();
    QAction *quit = menu->addAction(u"Quit"_s);
    quit->setMenuRole(QAction::QuitRole);
    quit->setShortcut(QKeySequence::Quit);
    connect(quit, &QAction::triggered, this, &AppShell::quit);
}

void AppShell::quit()
{
    if (m_mainWindow)
        m_mainWindow->close();
    else
        QCoreApplication::quit();
}

void AppShell::showMainWindow()
{
    if (m_mainWindow)
        m_mainWindow->show();
}

void AppShell::showSettings()
{
    if (!m_settingsDialog)
        return;
    m_settingsDialog->show();
    m_settingsDialog->raise();
    m_settingsDialog->activateWindow();
}

void AppShell::showAbout()
{
    // The About box of QMessageBox::about, opened without a nested event loop so that a
    // running transfer's log keeps flowing behind it.
    auto *box = new QMessageBox(QMessageBox::NoIcon, u"About Tidewell"_s,
                                u"Tidewell "_s + QCoreApplication::applicationVersion() +
                                    u"\n\nA desktop front end for the HackRF's hackrf_transfer "
                                    u"tool."_s,
                                QMessageBox::Ok, m_mainWindow);
    box->setAttribute(Qt::WA_DeleteOnClose);
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull())
        box->setIconPixmap(icon.pixmap(64, 64));
    box->open();
}
