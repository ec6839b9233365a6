// SPDX-License-Identifier: GPL-3.0-or-later
// A start that fails half-way (no thread can be made for the exit watcher, the spawner or
// the output reader) reports a failed launch and leaves nothing running. This program
// runs itself with a preloaded pthread_create that fails at the Nth call.
#include "TestSupport.h"
#include "process/OutputLog.h"
#include "process/TransferRunner.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

constexpr int timeout = 30000;

// The child: one start, then its log on standard output once the run is over.
int startOnce(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    OutputLog log;
    TransferRunner runner(log);
    runner.start(QString::fromUtf8(TIDEWELL_RADIO_SIM), {u"-r"_s, u"/dev/null"_s}, u"sim"_s);
    if (runner.isRunning()) {
        QTimer::singleShot(500, &runner, &TransferRunner::stop);
        QObject::connect(&runner, &TransferRunner::isRunningChanged, &app, &QCoreApplication::quit);
    } else {
        // Time for a child of the failed start to be ended and reaped, while this
        // process (whose death would end it anyway) still lives.
        QTimer::singleShot(1500, &app, &QCoreApplication::quit);
    }
    app.exec();
    for (const QString &line : log.lines())
        std::printf("%s\n", qPrintable(line));
    const QByteArray pid =
        TestSupport::readFile(qEnvironmentVariable("TIDEWELL_SIM_PID_FILE")).trimmed();
    if (!pid.isEmpty() && QFile::exists(u"/proc/"_s + QString::fromLatin1(pid)))
        std::printf("still there: %s\n", pid.constData());
    return 0;
}

} // namespace

class StartFailureTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void failedThreadLeavesNothingRunning_data();
    void failedThreadLeavesNothingRunning();
};

void StartFailureTest::failedThreadLeavesNothingRunning_data()
{
    QTest::addColumn<int>("failingThread");
    QTest::addColumn<bool>("starts");
    // The exit watcher, the spawner and the output reader are made in that order; the
    // watcher and the spawner before the child exists, the reader after it.
    QTest::newRow("first thread") << 1 << false;
    QTest::newRow("second thread") << 2 << false;
    QTest::newRow("third thread") << 3 << false;
    QTest::newRow("none of them") << 4 << true;
}

void StartFailureTest::failedThreadLeavesNothingRunning()
{
#if defined(TIDEWELL_THREAD_SANITIZER) || defined(__SANITIZE_ADDRESS__)
    QSKIP("The sanitizers' runtimes must come before any preloaded library");
#endif
    QFETCH(int, failingThread);
    QFETCH(bool, starts);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pidFile = dir.filePath(u"sim.pid"_s);

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"LD_PRELOAD"_s, QString::fromUtf8(TIDEWELL_FAILING_THREADS));
    environment.insert(u"TIDEWELL_TEST_FAIL_THREAD"_s, QString::number(failingThread));
    environment.insert(u"TIDEWELL_SIM_PID_FILE"_s, pidFile);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {u"--start-once"_s});
    QVERIFY(child.waitForFinished(timeout));
    QCOMPARE(child.exitCode(), 0);
    const QStringList log =
        QString::fromLocal8Bit(child.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(log.value(0), u"$ sim"_s);
    QVERIFY2(!log.last().startsWith(u"still there: "_s), qPrintable(log.join(u'\n')));
    if (starts) {
        QVERIFY2(log.contains(u"Exited with status 0."_s), qPrintable(log.join(u'\n')));
    } else {
        QCOMPARE(log.size(), 2);
        QCOMPARE(log.value(1), u"Failed to launch: "_s + qt_error_string(EAGAIN));
    }
    // Whatever was spawned has been ended and reaped with its parent's exit.
    if (const qint64 pid = TestSupport::readFile(pidFile).trimmed().toLongLong(); pid > 0)
        QTRY_VERIFY_WITH_TIMEOUT(::kill(pid_t(pid), 0) == -1 && errno == ESRCH, timeout);
}

int main(int argc, char *argv[])
{
    if (argc == 2 && std::strcmp(argv[1], "--start-once") == 0) {
        int childArgc = 1;
        return startOnce(childArgc, argv);
    }
    QCoreApplication app(argc, argv);
    StartFailureTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startfailure.moc"
