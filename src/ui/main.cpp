// SPDX-License-Identifier: GPL-3.0-or-later
// Entry point of the Tidewell application.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tidewell"));
    QApplication::setApplicationName(QStringLiteral("Tidewell"));
    QApplication::setApplicationVersion(QStringLiteral(TIDEWELL_VERSION));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tidewell"));
    window.show();
    return app.exec();
}
