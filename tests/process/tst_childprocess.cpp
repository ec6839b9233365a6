// SPDX-License-Identifier: GPL-3.0-or-later
// The child process layer and the pipe reader, driven with real children.
#include "TestSupport.h"
#include "process/ChildProcess.h"
#include "process/PipeLineReader.h"

#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <thread>

using namespace Qt::StringLiterals;
using namespace TestSupport;

// Starts real children, mostly one-line /bin/sh commands, and checks what ChildProcess reports
// about launch, exit, signals, descriptors and reaping, then drives PipeLineReader from pipes and
// plain descriptors. In the usual path a test starts a child, hands the descriptor from
// takeOutput() to collect(), and runs the event loop until the stream is done and finished has
// been emitted. Those two events come independently, so tests that need both wait for both. Tests
// of process-wide state, such as signal dispositions and the signal mask, restore it through scope
// guards, because the tests share one process.
Q_DECLARE_METATYPE(ProcessExit::Reason)

namespace {

const QString shell = u"/bin/sh"_s;

// Collects what a reader delivers on one stream.
struct Collected
{
    QStringList lines;
    qint64 dropped = 0;
    // Empty while nothing has gone wrong; set either by a failed read or by collect() when the
    // reader could not be started.
    std::optional<QString> error;
    bool ended = false;
    // Counts an error as done too, so a wait on a broken stream stops at once instead of running
    // into its timeout. Tests that need a proper end of stream check ended as well.
    bool done() const { return ended || error.has_value(); }
};

// An object that readers deliver to, for as long as it exists.
struct Receiver : QObject
{
    // A member of the derived object, so it is destroyed before the QObject base that it was given
    // a pointer to.
    HandOff handOff{this};
};

// Moves the descriptor into a reader and returns the record that its handlers fill. Each handler
// holds its own shared pointer, so a delivery that comes after the test has dropped its copy still
// writes to a live object. The handlers run only when the receiver's event loop does, so the
// record stays unchanged until the test waits.
std::shared_ptr<Collected> collect(UniqueFd fd, const Receiver &receiver)
{
    auto collected = std::make_shared<Collected>();
    const auto failure = PipeLineReader::start(
        std::move(fd), receiver.handOff.sender(),
        {
            .lines = [collected](const QStringList &l) { collected->lines += l; },
            .dropped = [collected](qint64 count) { collected->dropped += count; },
            .error = [collected](const QString &d) { collected->error = d; },
            .end = [collected] { collected->ended = true; },
        });
    // The result tests true when the reader did start, so this branch is the failed start. Storing
    // its text makes done() true, and the waiting test fails quickly on its comparisons.
    if (!failure)
        collected->error = failure.error();
    return collected;
}

} // namespace

class ChildProcessTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void launchFailure_data();
    void launchFailure();
    void exitReasonAndStatus_data();
    void exitReasonAndStatus();
    void exitWithoutStatusWhenSystemReaps();
    void passesArgumentsExactly();
    void standardInputIsNullDevice();
    void mergedAndSeparateChannels();
    void reapsOnlyAfterFinishedWasEmitted();
    void signalsReachChildWhateverParentIgnores();
    void childStartsWithEmptySignalMask();
    void endingSignalsReachTheToolsOwnChildren_data();
    void endingSignalsReachTheToolsOwnChildren();
    void noDescriptorLeaksIntoChild();
    void noDescriptorLeaksInParent();
    void destroyedWhileRunningStillReaps();
    void destroyedAfterExitBeforeHandlingStillReaps();
    void readerReportsFailedRead();
    void readerDropsCallsForDestroyedContext();
    void readerKeepsNewestLinesWhenReceiverLags();

private:
    QTemporaryDir m_dir;
    // Shared by the tests and alive until the last of them is over; only the test about a
    // destroyed context makes a receiver of its own.
    Receiver m_receiver;
};

void ChildProcessTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The spies keep the argument of finished as a QVariant, from which the tests read the
    // ProcessExit back, so the type is registered before any spy exists.
    qRegisterMetaType<ProcessExit>();
}

void ChildProcessTest::launchFailure_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<int>("error");

    QTest::newRow("missing") << m_dir.filePath(u"no-such-tool"_s) << ENOENT;
    // A folder has execute bits, but they mean search permission; executing it is refused with
    // EACCES.
    QTest::newRow("folder") << m_dir.path() << EACCES;

    // Root may run any file with an execute bit, but not one without any.
    const QString plain = m_dir.filePath(u"not-executable"_s);
    QFile file(plain);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\nexit 0\n");
    file.close();
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    QTest::newRow("no execute permission") << plain << EACCES;

    // Without a "#!" line only a shell would run it, and no shell is involved.
    const QString headless = m_dir.filePath(u"no-interpreter-line"_s);
    QFile script(headless);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("echo should not run\n");
    // Closed before the launch, since a file still open for writing can be refused with ETXTBSY
    // instead of the expected ENOEXEC.
    script.close();
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QTest::newRow("not a program") << headless << ENOEXEC;
}

void ChildProcessTest::launchFailure()
{
    QFETCH(QString, program);
    QFETCH(int, error);

    ChildProcess process;
    QSignalSpy finished(&process, &ChildProcess::finished);
    const Result<void> started = process.start(program, {}, ChildProcess::Channels::Merged);
    QVERIFY(!started);
    // The error is the system's text for the errno of the failed execution, so a failure that only
    // shows up in the new process still has to come back through start().
    QCOMPARE(started.error(), qt_error_string(error));
    QVERIFY(!process.isRunning());
    QVERIFY(!process.takeOutput().isValid());
    // A failed launch is reported by the return value alone. The wait has to run its full 200 ms
    // to show that no signal follows, and it does so for each row.
    QVERIFY(!finished.wait(200));
}

void ChildProcessTest::exitReasonAndStatus_data()
{
    QTest::addColumn<QString>("command");
    // The enumeration can be a column type because it is declared as a metatype at the top.
    QTest::addColumn<ProcessExit::Reason>("reason");
    QTest::addColumn<int>("status");

    QTest::newRow("status 0") << u"exit 0"_s << ProcessExit::Reason::Exited << 0;
    QTest::newRow("status 3") << u"exit 3"_s << ProcessExit::Reason::Exited << 3;
    // The largest value an exit status can carry, as only its low eight bits reach the parent.
    QTest::newRow("status 255") << u"exit 255"_s << ProcessExit::Reason::Exited << 255;
    // $$ is the shell's own pid, so the shell dies of the signal it sends. The status then holds
    // the signal number instead of an exit code: SIGTERM gives Signalled with 15, while "exit 3"
    // gives Exited with 3.
    QTest::newRow("SIGUSR1") << u"kill -USR1 $$"_s << ProcessExit::Reason::Signalled << SIGUSR1;
    QTest::newRow("SIGTERM") << u"kill -TERM $$"_s << ProcessExit::Reason::Signalled << SIGTERM;
}

void ChildProcessTest::exitReasonAndStatus()
{
    QFETCH(QString, command);
    QFETCH(ProcessExit::Reason, reason);
    QFETCH(int, status);

    ChildProcess process;
    QSignalSpy finished(&process, &ChildProcess::finished);
    // Comparing the failure text with an empty string, rather than testing for success, puts the
    // launch error into the test report.
    QCOMPARE(TestSupport::failureOf(
                 process.start(shell, {u"-c"_s, command}, ChildProcess::Channels::Merged)),
             QString());
    // Holds even if the child is already gone: the event loop has not run since start(), so its
    // exit has not been handled yet.
    QVERIFY(process.isRunning());
    QVERIFY(process.pid() > 0);
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished.size(), 1);
    const auto exit = finished.at(0).at(0).value<ProcessExit>();
    QCOMPARE(exit.reason, reason);
    QCOMPARE(exit.status, status);
    QVERIFY(!process.isRunning());
    // Checked without a retry, so the child has to be reaped by the time wait() returns. The pid
    // can still be asked for after the exit.
    QVERIFY(isReaped(process.pid()));
}

void ChildProcessTest::exitWithoutStatusWhenSystemReaps()
{
    // With SIGCHLD ignored the system reaps children itself: the exit is still
    // reported, without a status.
    struct sigaction ignore
    {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    QCOMPARE(::sigaction(SIGCHLD, &ignore, &previous), 0);
    // Without this, later tests in the same process would lose their children's exit statuses too.
    // It is set only after the change succeeded, so previous holds a real value.
    auto restore = qScopeGuard([&] { ::sigaction(SIGCHLD, &previous, nullptr); });

    ChildProcess process;
    QSignalSpy finished(&process, &ChildProcess::finished);
    QCOMPARE(TestSupport::failureOf(
                 process.start(shell, {u"-c"_s, u"exit 3"_s}, ChildProcess::Channels::Merged)),
             QString());
    QVERIFY(finished.wait(30000));
    // The shell did exit with 3, but the system has discarded that status, so neither Exited nor
    // Signalled could be claimed.
    QCOMPARE(finished.at(0).at(0).value<ProcessExit>().reason, ProcessExit::Reason::Other);
    QVERIFY(!process.isRunning());
}

void ChildProcessTest::passesArgumentsExactly()
{
    // Each value would change if a shell or a joined command line came in between: split at the
    // space, lost when empty, expanded as a pattern or variable, or ended by the quotes and
    // semicolon. The last one checks the encoding.
    const QStringList arguments = {u"a b"_s,   QString(),        u"*"_s,
                                   u"$HOME"_s, u"'\"; exit 1"_s, u"caf\u00E9"_s};
    ChildProcess process;
    QSignalSpy finished(&process, &ChildProcess::finished);
    // The "sh" after the script becomes $0, so the arguments start at $1 and "$@" yields all six
    // of them. The brackets make the empty one visible, as "[]".
    QCOMPARE(
        TestSupport::failureOf(process.start(
            shell,
            QStringList{u"-c"_s, u"for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done"_s, u"sh"_s} +
                arguments,
            ChildProcess::Channels::Merged)),
        QString());
    auto output = collect(process.takeOutput(), m_receiver);
    QTRY_VERIFY_WITH_TIMEOUT(output->done() && finished.size() == 1, 30000);

    QStringList expected;
    for (const QString &argument : arguments)
        expected.append(u'[' + argument + u']');
    QCOMPARE(output->lines, expected);
    // done() is also true after an error; this makes sure the stream came to its proper end.
    QVERIFY(output->ended);
}

void ChildProcessTest::standardInputIsNullDevice()
{
    // cat would wait for ever on a terminal or an inherited pipe.
    QString command = u"cat; echo done"_s;
#ifdef Q_OS_LINUX
    // /proc/self is readlink itself here, which inherits its standard input from the shell.
    command += u"; readlink /proc/self/fd/0"_s;
#endif
    ChildProcess process;
    QSignalSpy finished(&process, &ChildProcess::finished);
    QCOMPARE(TestSupport::failureOf(
                 process.start(shell, {u"-c"_s, command}, ChildProcess::Channels::Merged)),
             QString());
    auto output = collect(process.takeOutput(), m_receiver);
    QTRY_VERIFY_WITH_TIMEOUT(output->done() && finished.size() == 1, 30000);
    // cat meets the end of its input at once and prints nothing, so "done" is the first line.
    QStringList expected{u"done"_s};
#ifdef Q_OS_LINUX
    expected.append(u"/dev/null"_s);
#endif
    QCOMPARE(output->lines, expected);
}

void ChildProcessTest::mergedAndSeparateChannels()
{
    const QStringList arguments{u"-c"_s, u"echo out1; echo err1 >&2; echo out2; echo err2 >&2"_s};
    {
        ChildProcess process;
        QSignalSpy finished(&process, &ChildProcess::finished);
        QCOMPARE(
            TestSupport::failureOf(process.start(shell, arguments, ChildProcess::Channels::Merged)),
            QString());
        // With merged channels there is no second stream to take, only an invalid descriptor.
        QVERIFY(!process.takeError().isValid());
        auto output = collect(process.takeOutput(), m_receiver);
        QTRY_VERIFY_WITH_TIMEOUT(output->done() && finished.size() == 1, 30000);
        // Both of the shell's streams lead to the same pipe, so the lines arrive in the order they
        // were written.
        QCOMPARE(output->lines, (QStringList{u"out1"_s, u"err1"_s, u"out2"_s, u"err2"_s}));
    }
    {
        ChildProcess process;
        QSignalSpy finished(&process, &ChildProcess::finished);
        QCOMPARE(TestSupport::failureOf(
                     process.start(shell, arguments, ChildProcess::Channels::Separate)),
                 QString());
        auto output = collect(process.takeOutput(), m_receiver);
        auto errors = collect(process.takeError(), m_receiver);
        QTRY_VERIFY_WITH_TIMEOUT(output->done() && errors->done() && finished.size() == 1, 30000);
        // Two pipes keep no order between each other, so each stream is compared on its own.
        QCOMPARE(output->lines, (QStringList{u"out1"_s, u"out2"_s}));
        QCOMPARE(errors->lines, (QStringList{u"err1"_s, u"err2"_s}));
    }
}

void ChildProcessTest::reapsOnlyAfterFinishedWasEmitted()
{
    ChildProcess process;
    // Both flags start with the opposite of what is expected, so only a slot that really ran can
    // make the checks pass.
    bool unreapedInSlot = false;
    bool runningInSlot = true;
    bool handled = false;
    connect(&process, &ChildProcess::finished, this, [&] {
        // The pid still belongs to the ended child here, so it cannot have been reused.
        unreapedInSlot = isUnreapedExit(process.pid());
        runningInSlot = process.isRunning();
        handled = true;
    });
    QCOMPARE(TestSupport::failureOf(
                 process.start(shell, {u"-c"_s, u"exit 0"_s}, ChildProcess::Channels::Merged)),
             QString());
    QTRY_VERIFY_WITH_TIMEOUT(handled, 30000);
    QVERIFY(unreapedInSlot);
    QVERIFY(!runningInSlot);
    // Together with the flag taken in the slot this fixes the order: finished is emitted first,
    // and the child is reaped after it.
    QVERIFY(isReaped(process.pid()));
}

void ChildProcessTest::signalsReachChildWhateverParentIgnores()
{
    // A program started from a background job inherits an ignored SIGINT; the tool
    // must still be stoppable, so the child gets default dispositions.
    struct sigaction ignore
    {
    }, previous{};
    // An ignored signal stays ignored across fork and exec, unlike a handler, which exec resets.
    // Without a reset in the child, sleep would ignore the interrupt and outlast the 30 s wait
    // below.
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    QCOMPARE(::sigaction(SIGINT, &ignore, &previous), 0);
    auto restore = qScopeGuard([&] { ::sigaction(SIGINT, &previous, nullptr); });

    ChildProcess process;
    QSignalSpy finished(&process, &ChildProcess::finished);
    // exec turns the shell into sleep under the same pid, so the reported exit is that of sleep
    // itself.
    QCOMPARE(TestSupport::failureOf(process.start(shell, {u"-c"_s, u"exec sleep 60"_s},
                                                  ChildProcess::Channels::Merged)),
             QString());
    auto output = collect(process.takeOutput(), m_receiver);
    // No pause is needed after start(): if the shell has not become sleep yet, it dies of the
    // signal just the same.
    process.interrupt();
    QVERIFY(finished.wait(30000));
    const auto exit = finished.at(0).at(0).value<ProcessExit>();
    QCOMPARE(exit.reason, ProcessExit::Reason::Signalled);
    QCOMPARE(exit.status, SIGINT);

    // After the exit, requests go nowhere.
    process.interrupt();
    process.terminate();
    QVERIFY(!process.isRunning());
}

void ChildProcessTest::childStartsWithEmptySignalMask()
{
    // Whatever the thread that starts the tool blocks, the tool must be stoppable.
    sigset_t interrupt, previous;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    // A new process inherits the mask of the thread that creates it, and exec keeps it. A blocked
    // SIGINT would only stay pending in the child and never end it.
    QCOMPARE(::pthread_sigmask(SIG_BLOCK, &interrupt, &previous), 0);
    // Sets the whole earlier mask again instead of unblocking SIGINT, which might have been
    // blocked before.
    auto restore = qScopeGuard([&] { ::pthread_sigmask(SIG_SETMASK, &previous, nullptr); });

#ifdef Q_OS_LINUX
    {
        ChildProcess process;
        QSignalSpy finished(&process, &ChildProcess::finished);
        QCOMPARE(TestSupport::failureOf(process.start(shell,
                                                      {u"-c"_s, u"grep SigBlk /proc/self/status"_s},
                                                      ChildProcess::Channels::Merged)),
                 QString());
        auto output = collect(process.takeOutput(), m_receiver);
        QTRY_VERIFY_WITH_TIMEOUT(output->done() && finished.size() == 1, 30000);
        // The mask is printed in hexadecimal with signal n at bit n - 1, so a SIGINT (2) still
        // blocked would show as a final digit 2.
        QCOMPARE(output->lines, QStringList{u"SigBlk:\t0000000000000000"_s});
    }
#endif
    // The same rule seen from its effect, which needs no /proc: the interrupt has to end the child
    // although this thread blocks it.
    ChildProcess process;
    QSignalSpy finished(&process, &ChildProcess::finished);
    QCOMPARE(TestSupport::failureOf(process.start(shell, {u"-c"_s, u"exec sleep 60"_s},
                                                  ChildProcess::Channels::Merged)),
             QString());
    auto output = collect(process.takeOutput(), m_receiver);
    process.interrupt();
    QVERIFY(finished.wait(30000));
    const auto exit = finished.at(0).at(0).value<ProcessExit>();
    QCOMPARE(exit.reason, ProcessExit::Reason::Signalled);
    QCOMPARE(exit.status, SIGINT);
}

void ChildProcessTest::endingSignalsReachTheToolsOwnChildren_data()
{
    QTest::addColumn<QString>("traps");
    QTest::addColumn<bool>("kill"); // else terminate
    QTest::newRow("terminated") << QString() << false;
    // Signals ignored by trap '' stay ignored in the commands the shell starts, so neither the
    // shell nor its sleep would end on INT or TERM. Only SIGKILL can end them, and it has to reach
    // both.
    QTest::newRow("killed, ignoring interrupt and terminate") << u"trap '' INT TERM; "_s << true;
}

// A tool that is a script (a wrapper, a fault stand-in) ends with what it started: the
// signals that end it reach its whole process group, so no child of its own lives on.
void ChildProcessTest::endingSignalsReachTheToolsOwnChildren()
{
#ifndef Q_OS_LINUX
    QSKIP("Reads the grandchild's state through /proc");
#else
    QFETCH(QString, traps);
    QFETCH(bool, kill);
    QTemporaryDir folder;
    const QString pidFile = folder.filePath(u"pid"_s);
    ChildProcess process;
    QSignalSpy finished(&process, &ChildProcess::finished);
    // $! is the pid of the background sleep. The final wait keeps the shell alive, so that both
    // are running when the signal is sent, and 1000 s is far longer than any timeout here.
    QCOMPARE(TestSupport::failureOf(process.start(
                 shell, {u"-c"_s, traps + u"sleep 1000 & echo $! > '"_s + pidFile + u"'; wait"_s},
                 ChildProcess::Channels::Merged)),
             QString());
    auto output = collect(process.takeOutput(), m_receiver);
    // The shell creates the file before echo writes to it, so its existence is not enough; the
    // newline shows that the whole pid is there.
    QTRY_VERIFY_WITH_TIMEOUT(TestSupport::readFile(pidFile).endsWith('\n'), 30000);
    const QByteArray grandchild = TestSupport::readFile(pidFile).trimmed();
    QVERIFY(grandchild.toInt() > 0);
    // Gone, or a zombie left for whoever adopted it to reap.
    const auto alive = [&] {
        const QByteArray stat =
            TestSupport::readFile(u"/proc/"_s + QString::fromLatin1(grandchild) + u"/stat"_s);
        // The line has the form "123 (sleep) S 1 ...", and the name in parentheses may itself hold
        // spaces or parentheses, so the search is for the last one. Here ')' is at index 10 and
        // the state letter at 12. For a process that is gone the text is empty, and the check
        // below answers false.
        const qsizetype state = stat.lastIndexOf(')') + 2;
        return !stat.isEmpty() && state < stat.size() && stat[state] != 'Z';
    };
    // Shows that the grandchild was found running; otherwise the final check could pass without
    // any signal reaching it.
    QVERIFY(alive());
    if (kill)
        process.kill();
    else
        process.terminate();
    QVERIFY(finished.wait(30000));
    // finished speaks only for the shell. The grandchild may take a moment longer to disappear,
    // hence the retry.
    QTRY_VERIFY_WITH_TIMEOUT(!alive(), 30000);
#endif
}

void ChildProcessTest::noDescriptorLeaksIntoChild()
{
#ifndef Q_OS_LINUX
    QSKIP("Lists the child's descriptors through /proc");
#else
    // A descriptor opened without close-on-exec, as other code in the application may do.
    const UniqueFd inheritable(::open("/dev/null", O_RDONLY));
    QVERIFY(inheritable.isValid());

    ChildProcess process;
    QSignalSpy finished(&process, &ChildProcess::finished);
    // ls lists the descriptors of the shell that runs it, which has nothing else open.
    QCOMPARE(TestSupport::failureOf(process.start(shell, {u"-c"_s, u"ls /proc/$$/fd"_s},
                                                  ChildProcess::Channels::Separate)),
             QString());
    auto output = collect(process.takeOutput(), m_receiver);
    auto errors = collect(process.takeError(), m_receiver);
    QTRY_VERIFY_WITH_TIMEOUT(output->done() && errors->done() && finished.size() == 1, 30000);
    // Compared first, so that a complaint from ls shows up in the report rather than just a
    // missing list.
    QCOMPARE(errors->lines, QStringList{});
    QCOMPARE(output->lines, (QStringList{u"0"_s, u"1"_s, u"2"_s}));
#endif
}

void ChildProcessTest::noDescriptorLeaksInParent()
{
#ifndef Q_OS_LINUX
    QSKIP("Counts descriptors through /proc");
#else
    // Returns a bool because QVERIFY leaves a function without a value. The process and the spy
    // are gone when it returns, so what they held open does not count.
    const auto runOnce = [this] {
        ChildProcess process;
        QSignalSpy finished(&process, &ChildProcess::finished);
        if (!process.start(shell, {u"-c"_s, u"echo out; echo err >&2"_s},
                           ChildProcess::Channels::Separate))
            return false;
        auto output = collect(process.takeOutput(), m_receiver);
        auto errors = collect(process.takeError(), m_receiver);
        // Waits for the proper end of both streams, not for done(), so a read error makes the run
        // fail.
        return QTest::qWaitFor(
            [&] { return output->ended && errors->ended && !finished.isEmpty(); }, 30000);
    };
    QVERIFY(runOnce()); // lets the event loop and the thread machinery settle first
    const qsizetype before = openDescriptorCount();
    // Several runs make a leak add up: one descriptor lost in each would leave the count 3 higher.
    for (int run = 0; run < 3; ++run)
        QVERIFY(runOnce());
    QCOMPARE(openDescriptorCount(), before);
#endif
}

void ChildProcessTest::destroyedWhileRunningStillReaps()
{
    pid_t pid = -1;
    {
        ChildProcess process;
        QCOMPARE(TestSupport::failureOf(process.start(shell, {u"-c"_s, u"exec sleep 60"_s},
                                                      ChildProcess::Channels::Merged)),
                 QString());
        pid = process.pid();
    }
    // Destroying the object does not wait for the child, which would otherwise sleep on for 60 s,
    // longer than the wait below.
    QVERIFY(!isReaped(pid));
    // Unreaped, the pid is still our child's, so it is safe to signal it here.
    QCOMPARE(::kill(pid, SIGTERM), 0);
    // The object is gone, so the reaping has to be done by something that outlives it.
    QTRY_VERIFY_WITH_TIMEOUT(isReaped(pid), 30000);
}

void ChildProcessTest::destroyedAfterExitBeforeHandlingStillReaps()
{
    pid_t pid = -1;
    // Declared outside the block, since the slot writes to it by reference for as long as the
    // process object lives.
    bool handled = false;
    {
        ChildProcess process;
        connect(&process, &ChildProcess::finished, this, [&] { handled = true; });
        QCOMPARE(TestSupport::failureOf(
                     process.start(shell, {u"-c"_s, u"exit 0"_s}, ChildProcess::Channels::Merged)),
                 QString());
        pid = process.pid();
        // Waits without running the event loop, so the exit stays unhandled.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!isUnreapedExit(pid) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        QVERIFY(isUnreapedExit(pid));
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // lets the watcher post
    }
    QTRY_VERIFY_WITH_TIMEOUT(isReaped(pid), 30000);
    // Gives a notification that is still queued its chance to arrive, so that the next check means
    // something.
    QCoreApplication::processEvents();
    QVERIFY(!handled);
}

void ChildProcessTest::readerReportsFailedRead()
{
    // Reading a descriptor opened for writing only fails at once.
    UniqueFd writeOnly(::open("/dev/null", O_WRONLY | O_CLOEXEC));
    QVERIFY(writeOnly.isValid());
    auto collected = collect(std::move(writeOnly), m_receiver);
    QTRY_VERIFY_WITH_TIMEOUT(collected->done(), 30000);
    // The system's answer to reading a descriptor that is not open for reading. Error and end
    // exclude each other, as the next check shows.
    QCOMPARE(collected->error, std::optional<QString>(qt_error_string(EBADF)));
    QVERIFY(!collected->ended);
}

void ChildProcessTest::readerDropsCallsForDestroyedContext()
{
    int fds[2];
    QCOMPARE(::pipe(fds), 0);
    UniqueFd readEnd(fds[0]);
    UniqueFd writeEnd(fds[1]);

    // The number is noted before ownership moves to the reader; later it only serves to ask
    // whether the descriptor is still open.
    const int readFd = readEnd.get();
    auto context = std::make_unique<Receiver>();
    auto collected = collect(std::move(readEnd), *context);
    QCOMPARE(::write(writeEnd.get(), "first\n", 6), 6);
    QTRY_COMPARE_WITH_TIMEOUT(collected->lines, QStringList{u"first"_s}, 30000);

    // The event loop does not run between this write and the reset of the context, so the line
    // cannot be delivered in time even if the reader has already read it.
    QCOMPARE(::write(writeEnd.get(), "second\n", 7), 7);
    context.reset();
    // Closes the only write end, which is what gives the reader its end of stream.
    writeEnd.reset();
    // The reader still runs to the end of the stream, where it closes its descriptor;
    // nothing reaches the handlers.
    QTRY_VERIFY_WITH_TIMEOUT(::fcntl(readFd, F_GETFD) == -1, 30000);
    QCoreApplication::processEvents();
    QCOMPARE(collected->lines, QStringList{u"first"_s});
    QVERIFY(!collected->ended);
}

void ChildProcessTest::readerKeepsNewestLinesWhenReceiverLags()
{
    int fds[2];
    QCOMPARE(::pipe(fds), 0);
    UniqueFd readEnd(fds[0]);
    UniqueFd writeEnd(fds[1]);
    const int readFd = readEnd.get();
    auto collected = collect(std::move(readEnd), m_receiver);

    // The event loop does not run meanwhile: everything waits in the reader's queue.
    const qsizetype total = 3 * PipeLineReader::maxQueuedLines;
    QByteArray text;
    for (qsizetype line = 1; line <= total; ++line)
        text += "line " + QByteArray::number(line) + '\n';
    // A write to a pipe may take only part of the data, and it blocks while the pipe is full. The
    // loop therefore finishes only if the reader goes on reading with its queue full.
    for (qsizetype written = 0; written < text.size();) {
        const ssize_t count =
            ::write(writeEnd.get(), text.constData() + written, size_t(text.size() - written));
        QVERIFY(count > 0);
        written += count;
    }
    writeEnd.reset();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The reader closes its descriptor at the end of the stream, so once this fails everything has
    // been read. Waiting in the event loop instead would empty the queue on the way, and fewer
    // lines would be dropped.
    while (::fcntl(readFd, F_GETFD) != -1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    QTRY_VERIFY_WITH_TIMEOUT(collected->done(), 30000);
    // Dropped and delivered lines add up to the total, so none is lost without being counted.
    QCOMPARE(collected->dropped, total - PipeLineReader::maxQueuedLines);
    QCOMPARE(collected->lines.size(), PipeLineReader::maxQueuedLines);
    QCOMPARE(collected->lines.first(),
             u"line "_s + QString::number(total - PipeLineReader::maxQueuedLines + 1));
    QCOMPARE(collected->lines.last(), u"line "_s + QString::number(total));
}

QTEST_GUILESS_MAIN(ChildProcessTest)
#include "tst_childprocess.moc"
