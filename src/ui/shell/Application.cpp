// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/shell/Application.h"

#include "TidewellVersion.h"
#include "ui/form/DialogFileChooser.h"
#include "ui/shell/AppCommandLine.h"
#include "ui/shell/AppShell.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/QuitSignals.h"
#include "ui/shell/SettingsDialog.h"
#include "ui/shell/Translations.h"

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QSettings>
#include <cstdio>

using namespace Qt::StringLiterals;

int runApplication(int argc, char *argv[], const std::function<void(AppShell &)> &started)
{
    QApplication app(argc, argv);
    if (const Result<void> usable = checkLeftoverArguments(QApplication::arguments()); !usable) {
        std::fprintf(stderr, "tidewell: %s\nTry 'tidewell --help' for more information.\n",
                     qPrintable(usable.error()));
        return 1;
    }
    installTranslations(app);
    QApplication::setOrganizationName(QCoreApplication::translate("Application", "Tidewell"));
    QApplication::setApplicationName(QCoreApplication::translate("Application", "Tidewell"));
    QApplication::setApplicationVersion(QString::fromLatin1(TIDEWELL_VERSION));
    // The installed desktop entry and icon share this id; the built-in pictures serve
    // when the icon theme has none (an uninstalled build).
    QGuiApplication::setDesktopFileName(u"org.tidewell.Tidewell"_s);
    QIcon builtIn;
    for (const int size : {32, 64, 128, 256})
        builtIn.addFile(u":/icons/org.tidewell.Tidewell-%1.png"_s.arg(size));
    QApplication::setWindowIcon(QIcon::fromTheme(u"org.tidewell.Tidewell"_s, builtIn));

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
        if (const Result<void> installed = quitSignals.install(); !installed)
            qWarning("Tidewell: cannot catch quit signals: %s", qPrintable(installed.error()));
        shell.showMainWindow();
        if (const std::optional<QString> file = fileArgument(QApplication::arguments()))
            shell.openFromCommandLine(*file);
        if (started)
            started(shell);
        status = QApplication::exec();
    }
    return status;
}
