// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/shell/Application.h"

#include "ui/form/DialogFileChooser.h"
#include "ui/shell/AppShell.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/QuitSignals.h"
#include "ui/shell/SettingsDialog.h"

#include <QApplication>
#include <QIcon>
#include <QSettings>

int runApplication(int argc, char *argv[], const std::function<void(AppShell &)> &started)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tidewell"));
    QApplication::setApplicationName(QStringLiteral("Tidewell"));
    QApplication::setApplicationVersion(QStringLiteral(TIDEWELL_VERSION));
    // The installed desktop entry and icon share this id; the built-in pictures serve
    // when the icon theme has none (an uninstalled build).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tidewell.Tidewell"));
    QIcon builtIn;
    for (const int size : {32, 64, 128, 256})
        builtIn.addFile(QStringLiteral(":/icons/org.tidewell.Tidewell-%1.png").arg(size));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.tidewell.Tidewell"), builtIn));

    // Everything that owns a process lives in this scope, so it is gone before the
    // application object. The main window closes only once its tools have ended.
    int status = 0;
    {
        QSettings preferences;
        DialogFileChooser chooser;
        AppShell shell(preferences, chooser);
        // Logout, kill or a closed terminal quit as the window's Quit does, so that the
        // tools are ended first.
        QuitSignals quitSignals;
        QObject::connect(&quitSignals, &QuitSignals::received, &shell, &AppShell::quit);
        if (const std::optional<QString> failure = quitSignals.install())
            qWarning("Tidewell: cannot catch quit signals: %s", qPrintable(*failure));
        shell.showMainWindow();
        if (started)
            started(shell);
        status = QApplication::exec();
    }
    return status;
}
