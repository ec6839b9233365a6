// SPDX-License-Identifier: GPL-3.0-or-later
// What the tests of every subsystem share: fixture files and scripts, folder listings,
// and the state of child processes and descriptors.
#pragma once

#include "Result.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>
#include <sys/types.h>

namespace TestSupport {

// Writes `bytes` to `path`, replacing what was there. A failure fails the running test
// too, so the result may be ignored where nothing else depends on it.
bool writeFile(const QString &path, const QByteArray &bytes);
// Empty when the file cannot be read.
QByteArray readFile(const QString &path);
// Writes an executable /bin/sh script running `body` and returns its path (empty on
// failure, which fails the running test).
QString writeScript(const QString &path, const QByteArray &body);

// A new folder on a memory file system (Linux's /dev/shm), where the conversion jobs write
// their output into the destination's mapped pages; none elsewhere.
std::optional<QTemporaryDir> memoryFolder();

// `count` bytes from a generator seeded with `seed`: the same every run.
QByteArray randomBytes(qsizetype count, quint32 seed);
// Every entry of `folder` but "." and "..", hidden and special files included, by name.
QStringList entries(const QString &folder);

// What a program run to its end printed, and its exit code (-1 when it crashed or did
// not end within two minutes).
struct ProgramRun
{
    int exitCode = -1;
    QString out;
    QString err;
};
// Runs `program` with `arguments` in `folder` and waits for it.
ProgramRun runProgram(const QString &program, const QStringList &arguments, const QString &folder);

// The SigMF schema check of metadata files (tests/metadata/sigmf/validate-sigmf.py with
// the schema beside it): `errors` names each file and field that fails; `ran` is false
// when python3 with jsonschema is missing (scripts/install-deps installs it).
struct SigMFSchemaCheck
{
    bool ran = false;
    bool valid = false;
    QString errors;
};
SigMFSchemaCheck checkSigMFSchema(const QStringList &metaFiles);

// Records `pairs` samples of the simulated radio (`simulator`, unpaced) at `rateHz` around
// `centreHz` into `path`, with its capture-settings file; false when it recorded nothing.
bool recordSimulatedCapture(const QString &simulator, const QString &path, qint64 centreHz,
                            qint64 rateHz, qint64 pairs);

// Our child has ended but is not reaped yet. Leaves it as it is.
bool isUnreapedExit(pid_t pid);
// The child has been reaped (it is no longer ours to wait for).
bool isReaped(pid_t pid);
// Open descriptors of this process (Linux: through /proc).
qsizetype openDescriptorCount();

// The reason a result failed, or empty when it succeeded, for comparisons that show the
// reason when they fail: QCOMPARE(failureOf(written), QString()).
template <typename T> QString failureOf(const Result<T> &result)
{
    return result ? QString() : result.error();
}

// Queues a call to `context` and runs the event loop until it has run: everything queued
// to it before (hand-offs from its own thread included) has been delivered by then.
// False when that took more than a minute.
bool deliverQueuedCalls(QObject &context);

} // namespace TestSupport
