// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTest>

#include <cerrno>
#if defined(__linux__)
#include <linux/magic.h>
#include <sys/vfs.h>
#endif
#include <sys/wait.h>

using namespace Qt::StringLiterals;

namespace TestSupport {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    // The write counts only if every byte was accepted and the flush succeeded. QFile buffers, so
    // an error such as a full disk may not show until flush.
    QFile file(path);
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                         file.write(bytes) == bytes.size() && file.flush();
    if (!written)
        QTest::qFail(qPrintable(u"could not write %1: %2"_s.arg(path, file.errorString())),
                     __FILE__, __LINE__);
    return written;
}

std::optional<QTemporaryDir> memoryFolder()
{
#if defined(__linux__)
    struct statfs fileSystem
    {
    };
    // The folder may exist without being memory-backed, so the file system type is checked as well
    // as the path.
    if (::statfs("/dev/shm", &fileSystem) != 0 || fileSystem.f_type != TMPFS_MAGIC)
        return std::nullopt;
    std::optional<QTemporaryDir> folder;
    // Built in place inside the optional, which then owns the folder: it is removed from disk when
    // the returned value is destroyed.
    folder.emplace(u"/dev/shm/tidewell-test-XXXXXX"_s);
    if (!folder->isValid())
        return std::nullopt;
    return folder;
#else
    return std::nullopt;
#endif
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString writeScript(const QString &path, const QByteArray &body)
{
    // The shebang and the final newline are added here, so `body` holds only the commands.
    if (!writeFile(path, "#!/bin/sh\n" + body + '\n'))
        return {};
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QByteArray randomBytes(qsizetype count, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(count, Qt::Uninitialized);
    // Every byte is overwritten, which is why the array can start uninitialised. The bound is
    // exclusive, giving 0 to 255.
    for (char &byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

bool recordSimulatedCapture(const QString &simulator, const QString &path, qint64 centreHz,
                            qint64 rateHz, qint64 pairs)
{
    QProcess sim;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TIDEWELL_SIM_UNPACED"), QStringLiteral("1"));
    sim.setProcessEnvironment(environment);
    sim.start(simulator, {QStringLiteral("-r"), path, QStringLiteral("-f"),
                          QString::number(centreHz), QStringLiteral("-s"), QString::number(rateHz),
                          QStringLiteral("-n"), QString::number(pairs)});
    // Also false at once when the simulator cannot be started. The limit is in milliseconds, two
    // minutes.
    if (!sim.waitForFinished(120000) || sim.exitCode() != 0)
        return false;
    QString base = path;
    // The settings file sits beside the capture with the extension replaced: a/x.C16 gives
    // a/x.TXT.
    base.truncate(base.lastIndexOf(u'.'));
    return writeFile(base + QStringLiteral(".TXT"),
                     QStringLiteral("center_frequency=%1\nsample_rate=%2\n")
                         .arg(centreHz)
                         .arg(rateHz)
                         .toLatin1());
}

ProgramRun runProgram(const QString &program, const QStringList &arguments, const QString &folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    // An empty result carries the default exit code of -1. After a crash, below, the code is also
    // -1 but the output printed so far is kept.
    if (!process.waitForFinished(120000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

SigMFSchemaCheck checkSigMFSchema(const QStringList &metaFiles)
{
    // The system's interpreter: its jsonschema comes with the distribution's package.
    QString python = u"/usr/bin/python3"_s;
    if (!QFileInfo(python).isExecutable())
        python = QStandardPaths::findExecutable(u"python3"_s);
    if (python.isEmpty())
        return {};
    const QString folder = QStringLiteral(TIDEWELL_SIGMF_SCHEMA_DIR);
    const ProgramRun run = runProgram(
        python,
        QStringList{folder + u"/validate-sigmf.py"_s, folder + u"/sigmf-schema.json"_s} + metaFiles,
        QDir::currentPath());
    // Exit code 77 means the check could not run, so `ran` stays false and a caller can tell this
    // from invalid metadata.
    if (run.exitCode == 77)
        return {};
    // A failure that printed nothing still gets a reason: a crash or timeout reads "the schema
    // check exited with -1".
    return {true, run.exitCode == 0,
            run.exitCode == 0 || !run.err.isEmpty()
                ? run.err
                : u"the schema check exited with %1"_s.arg(run.exitCode)};
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

bool isUnreapedExit(pid_t pid)
{
    siginfo_t info{};
    // WNOWAIT leaves the child to be reaped by its owner. With WNOHANG a child still running also
    // returns 0, but with `si_pid` left at zero, so the pid comparison tells the two apart.
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT | WNOHANG) == 0 &&
           info.si_pid == pid;
}

bool isReaped(pid_t pid)
{
    siginfo_t info{};
    // ECHILD is also the answer for a pid that was never our child, so this means something only
    // for one that was.
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT | WNOHANG) == -1 &&
           errno == ECHILD;
}

qsizetype openDescriptorCount()
{
    // The System filter is needed because links to pipes and sockets have no target path that
    // exists. The listing's own descriptor may be counted, so compare two calls rather than rely
    // on one figure.
    return QDir(u"/proc/self/fd"_s)
        .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
        .size();
}

bool deliverQueuedCalls(QObject &context)
{
    bool delivered = false;
    // The connection must be queued: a direct call would run at once, ahead of what is already
    // waiting. Calls posted to one object run in posting order, so this one marks the end of those
    // before it.
    QMetaObject::invokeMethod(
        &context, [&delivered] { delivered = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([&delivered] { return delivered; }, 60'000);
}

} // namespace TestSupport
