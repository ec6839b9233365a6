// SPDX-License-Identifier: GPL-3.0-or-later
// Entry point of the Tidewell application.
#include "ui/AppShell.h"
#include "ui/DialogFileChooser.h"
#include "ui/MainWindow.h"
#include "ui/SettingsDialog.h"

#include <QApplication>
#include <QSettings>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tidewell"));
    QApplication::setApplicationName(QStringLiteral("Tidewell"));
    QApplication::setApplicationVersion(QStringLiteral(TIDEWELL_VERSION));

    // Everything that owns a process lives in this scope, so it is gone before the
    // application object: the main window's destruction stops its transfer and monitor.
    int status = 0;
    {
        QSettings preferences;
        DialogFileChooser chooser;
        AppShell shell(preferences, chooser);
        shell.showMainWindow();
        status = QApplication::exec();
    }
    return status;
}
