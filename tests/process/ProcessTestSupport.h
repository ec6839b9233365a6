// SPDX-License-Identifier: GPL-3.0-or-later
// Small helpers for the process tests: fixture scripts, child states, open descriptors.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <sys/types.h>
#include <sys/wait.h>

namespace ProcessTestSupport {

// Writes an executable /bin/sh script into `dir` and returns its path.
inline QString writeScript(const QTemporaryDir &dir, const QString &name, const QByteArray &body)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write("#!/bin/sh\n" + body);
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Our child has ended but is not reaped yet. Leaves it as it is.
inline bool isUnreapedExit(pid_t pid)
{
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT | WNOHANG) == 0 &&
           info.si_pid == pid;
}

// The child has been reaped (it is no longer ours to wait for).
inline bool isReaped(pid_t pid)
{
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT | WNOHANG) == -1 &&
           errno == ECHILD;
}

inline qsizetype openDescriptorCount()
{
    using namespace Qt::StringLiterals;
    return QDir(u"/proc/self/fd"_s)
        .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
        .size();
}

} // namespace ProcessTestSupport
