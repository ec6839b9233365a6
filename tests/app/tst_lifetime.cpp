// SPDX-License-Identifier: GPL-3.0-or-later
// The whole application as a process: started offscreen as a child of this test, running
// the simulated radio, and ended every way a user or the system ends it. Nothing it
// started may outlive it.
//
// Run with --application, this same program is Tidewell itself (the code main() runs),
// which starts a run or monitoring as the toolbar would, and reads "close" or "quit"
// from its standard input as the window's close button and File > Quit.
#include "TestSupport.h"
#include "process/UniqueFd.h"
#include "run/RunController.h"
#include "settings/SettingsStore.h"
#include "ui/shell/AppShell.h"
#include "ui/shell/Application.h"
#include "ui/shell/ContentView.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/SettingsDialog.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QMenuBar>
#include <QProcess>
#include <QSettings>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int timeout = 30000;

void driveApplication(AppShell &shell, const QString &what)
{
    RunController &controller = shell.mainWindow()->content()->controller();
    if (what == u"monitor"_s)
        controller.startMonitoring();
    else if (what == u"search"_s)
        shell.showSettings(); // which looks for boards with hackrf_info
    else
        controller.startRun();

    auto *commands = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &shell);
    QObject::connect(commands, &QSocketNotifier::activated, &shell, [&shell, commands] {
        char buffer[64];
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (count <= 0) {
            commands->setEnabled(false);
            return;
        }
        const QByteArray command = QByteArray(buffer, count).trimmed();
        if (command == "close" && shell.mainWindow()) {
            shell.mainWindow()->close();
        } else if (command == "quit" && shell.mainWindow()) {
            for (QAction *action : shell.mainWindow()->findChildren<QAction *>()) {
                if (action->menuRole() == QAction::QuitRole)
                    action->trigger();
            }
        }
    });
}

// Orphans of the application come to this test (a child subreaper), so a tool that
// outlived it can be seen and reaped here.
bool isGone(pid_t pid)
{
    const pid_t reaped = ::waitpid(pid, nullptr, WNOHANG);
    if (reaped == pid)
        return true;
    return ::kill(pid, 0) == -1 && errno == ESRCH;
}

qint64 readPid(const QString &file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll().trimmed().toLongLong() : 0;
}

} // namespace

class AppLifetimeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void endingPaths_data();
    void endingPaths();

private:
    QTemporaryDir m_dir;
};

void AppLifetimeTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QCOMPARE(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
}

void AppLifetimeTest::endingPaths_data()
{
    // receive, transmit, converted (a C16 file), monitor, or search (the settings window's
    // hackrf_info, a script that hangs ignoring SIGINT and SIGTERM)
    QTest::addColumn<QString>("run");
    QTest::addColumn<QByteArray>("switches"); // the simulated radio's faults
    QTest::addColumn<QString>("ending");      // close, quit, or a signal to the application

    const QByteArray deaf = "TIDEWELL_SIM_IGNORE_SIGINT=1";
    const QByteArray deafer = "TIDEWELL_SIM_IGNORE_SIGINT=1 TIDEWELL_SIM_IGNORE_SIGTERM=1";
    QTest::newRow("window closed, transmit ignoring SIGINT") << u"transmit"_s << deaf << u"close"_s;
    QTest::newRow("window closed, converted transmit")
        << u"converted"_s << QByteArray() << u"close"_s;
    QTest::newRow("File Quit, monitor ignoring SIGINT and SIGTERM")
        << u"monitor"_s << deafer << u"quit"_s;
    QTest::newRow("SIGTERM, recording ignoring SIGINT and SIGTERM")
        << u"receive"_s << deafer << u"SIGTERM"_s;
    QTest::newRow("SIGHUP, monitor ignoring SIGINT") << u"monitor"_s << deaf << u"SIGHUP"_s;
    QTest::newRow("SIGINT, transmit") << u"transmit"_s << QByteArray() << u"SIGINT"_s;
    QTest::newRow("SIGKILL, transmit") << u"transmit"_s << QByteArray() << u"SIGKILL"_s;
    QTest::newRow("SIGKILL, monitor ignoring SIGINT") << u"monitor"_s << deaf << u"SIGKILL"_s;
    QTest::newRow("File Quit, board search ignoring SIGINT and SIGTERM")
        << u"search"_s << QByteArray() << u"quit"_s;
}

void AppLifetimeTest::endingPaths()
{
    QFETCH(QString, run);
    QFETCH(QByteArray, switches);
    QFETCH(QString, ending);

    const QString home = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(home + u"/config"_s) && QDir().mkpath(home + u"/tmp"_s));
    const QString pidFile = home + u"/tool.pid"_s;

    TransferSettings settings;
    settings.executablePath = QString::fromUtf8(TIDEWELL_RADIO_SIM);
    settings.sampleRateMHz = 2.0;
    settings.mode = run == u"transmit"_s || run == u"converted"_s ? TransferMode::Transmit
                                                                  : TransferMode::Receive;
    settings.repeatTransmit = true;
    settings.filePath = home + (run == u"converted"_s  ? u"/played.c16"_s
                                : run == u"transmit"_s ? u"/played.c8"_s
                                                       : u"/capture.c8"_s);
    if (run == u"search"_s) {
        // hackrf_info is looked for beside the transfer tool.
        QVERIFY(QDir().mkpath(home + u"/bin"_s));
        settings.executablePath = home + u"/bin/hackrf_transfer"_s;
        QVERIFY(QFile::link(QString::fromUtf8(TIDEWELL_RADIO_SIM), settings.executablePath));
        QVERIFY(!TestSupport::writeScript(home + u"/bin/hackrf_info"_s,
                                          "echo $$ > '" + pidFile.toUtf8() +
                                              "'\ntrap '' INT TERM\nexec sleep 600")
                     .isEmpty());
    }
    if (settings.mode == TransferMode::Transmit) {
        QFile played(settings.filePath);
        QVERIFY(played.open(QIODevice::WriteOnly));
        QVERIFY(played.write(QByteArray(400'000, '\x20')) == 400'000);
    }
    {
        QSettings preferences(home + u"/config/Tidewell/Tidewell.conf"_s, QSettings::IniFormat);
        QVERIFY(saveSettings(preferences, settings));
    }

    QProcess app;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    environment.insert(u"XDG_CONFIG_HOME"_s, home + u"/config"_s);
    environment.insert(u"TMPDIR"_s, home + u"/tmp"_s);
    environment.insert(u"TIDEWELL_SIM_PID_FILE"_s, pidFile);
    for (const QByteArray &assignment : switches.split(' ')) {
        if (const qsizetype equals = assignment.indexOf('='); equals > 0)
            environment.insert(QString::fromLatin1(assignment.left(equals)),
                               QString::fromLatin1(assignment.mid(equals + 1)));
    }
    app.setProcessEnvironment(environment);
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app.start(QCoreApplication::applicationFilePath(), {u"--application"_s, run});
    QVERIFY(app.waitForStarted(timeout));
    const auto cleanUp = qScopeGuard([&] {
        if (app.state() != QProcess::NotRunning) {
            app.kill();
            app.waitForFinished(timeout);
        }
        if (const qint64 pid = readPid(pidFile); pid > 0 && !isGone(pid_t(pid)))
            ::kill(pid_t(pid), SIGKILL);
    });

    qint64 toolPid = 0;
    QTRY_VERIFY_WITH_TIMEOUT((toolPid = readPid(pidFile)) > 0, timeout);
    QVERIFY(!isGone(pid_t(toolPid)));

    if (ending == u"close"_s || ending == u"quit"_s) {
        app.write(ending.toLatin1() + '\n');
    } else {
        const int signal = ending == u"SIGTERM"_s  ? SIGTERM
                           : ending == u"SIGHUP"_s ? SIGHUP
                           : ending == u"SIGINT"_s ? SIGINT
                                                   : SIGKILL;
        QCOMPARE(::kill(pid_t(app.processId()), signal), 0);
    }
    QVERIFY(app.waitForFinished(timeout));
    if (ending == u"SIGKILL"_s) {
        QCOMPARE(app.exitStatus(), QProcess::CrashExit);
    } else {
        // Quit as asked, and only once every tool was gone.
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);
        QVERIFY(isGone(pid_t(toolPid)));
    }
    QTRY_VERIFY_WITH_TIMEOUT(isGone(pid_t(toolPid)), timeout);
    // The playback copy went with the run, wherever the temporary folder is (its hidden
    // lock files stay).
    if (run == u"converted"_s) {
        QDirIterator files(home + u"/tmp"_s, QDir::Files | QDir::System,
                           QDirIterator::Subdirectories);
        QStringList left;
        while (files.hasNext())
            left << files.next();
        QCOMPARE(left, QStringList{});
    }
}

int main(int argc, char *argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "--application") == 0) {
        const QString what = QString::fromLocal8Bit(argv[2]);
        int applicationArgc = 1; // the mode words are the test's, not the application's
        return runApplication(applicationArgc, argv,
                              [what](AppShell &shell) { driveApplication(shell, what); });
    }
    QCoreApplication app(argc, argv);
    AppLifetimeTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_lifetime.moc"
