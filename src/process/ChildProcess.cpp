// SPDX-License-Identifier: GPL-3.0-or-later
// One child process: spawned without a shell, its pipes, its exit, and its two signals.
#include "process/ChildProcess.h"

#include "HandOff.h"

#include <QFile>
#include <QMetaObject>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

#if defined(__APPLE__)
#include <crt_externs.h>
#else
extern char **environ;
#endif

using namespace Qt::StringLiterals;

// Shared by the object and its exit watcher thread. The watcher hands the exit to the
// owner only while the owner exists (checked and posted under the mutex, so the owner
// cannot be destroyed half-way through a post); once it is gone, whoever holds the
// unreaped child reaps it.
struct ChildProcess::Watch
{
    explicit Watch(pid_t childPid, ChildProcess *childOwner) : pid(childPid), owner(childOwner) {}

    const pid_t pid;
    std::mutex mutex;
    ChildProcess *owner;     // guarded by mutex; null once the owner is destroyed
    bool exitPosted = false; // guarded by mutex; the exit is on its way to the owner
    // Guarded by mutex, set before the post: the watcher saw the child end, so there is
    // a zombie to reap. Not so when SIGCHLD is ignored and the system reaped it: the pid
    // may then be another child's already.
    bool exitObserved = false;
    bool reaped = false; // main thread only

    // The main thread's reaping: the child is known to have ended (the watcher saw
    // it), so this does not wait.
    void reapOnce();
};

namespace {

char **environment()
{
#if defined(__APPLE__)
    return *_NSGetEnviron(); // environ is not reachable from every kind of binary there
#else
    return environ;
#endif
}

bool setCloseOnExec(int fd)
{
    const int flags = ::fcntl(fd, F_GETFD);
    return flags != -1 && ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC) != -1;
}

// A pipe whose ends are both close-on-exec and above the standard descriptors, so that
// duplicating an end onto 1 or 2 in the child is never a no-op that keeps the flag.
std::optional<int> makePipe(UniqueFd &readEnd, UniqueFd &writeEnd)
{
    int fds[2];
#if defined(__linux__) || defined(__FreeBSD__) || defined(__NetBSD__) || defined(__OpenBSD__)
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return errno;
#else
    if (::pipe(fds) != 0)
        return errno;
#endif
    UniqueFd ends[2] = {UniqueFd(fds[0]), UniqueFd(fds[1])};
    for (UniqueFd &end : ends) {
        if (end.get() <= STDERR_FILENO) {
            const int moved = ::fcntl(end.get(), F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
            if (moved == -1)
                return errno;
            end.reset(moved);
        } else if (!setCloseOnExec(end.get())) { // pipe() without pipe2() leaves it unset
            return errno;
        }
    }
    readEnd = std::move(ends[0]);
    writeEnd = std::move(ends[1]);
    return std::nullopt;
}

class SpawnSetup
{
public:
    SpawnSetup()
    {
        m_actionsError = ::posix_spawn_file_actions_init(&m_actions);
        m_attributesError = ::posix_spawnattr_init(&m_attributes);
    }
    ~SpawnSetup()
    {
        if (m_actionsError == 0)
            ::posix_spawn_file_actions_destroy(&m_actions);
        if (m_attributesError == 0)
            ::posix_spawnattr_destroy(&m_attributes);
    }
    SpawnSetup(const SpawnSetup &) = delete;
    SpawnSetup &operator=(const SpawnSetup &) = delete;

    // Standard input from /dev/null, output and error onto the given write ends, every
    // other descriptor closed, and signals as a freshly started program expects them
    // whatever this process has blocked or ignored.
    int prepare(int outputFd, int errorFd)
    {
        if (m_actionsError != 0)
            return m_actionsError;
        if (m_attributesError != 0)
            return m_attributesError;
        if (int error = ::posix_spawn_file_actions_addopen(&m_actions, STDIN_FILENO, "/dev/null",
                                                           O_RDONLY, 0))
            return error;
        if (int error = ::posix_spawn_file_actions_adddup2(&m_actions, outputFd, STDOUT_FILENO))
            return error;
        if (int error = ::posix_spawn_file_actions_adddup2(&m_actions, errorFd, STDERR_FILENO))
            return error;
        short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
#if defined(__APPLE__)
        flags |= POSIX_SPAWN_CLOEXEC_DEFAULT;
#elif defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
        if (int error = ::posix_spawn_file_actions_addclosefrom_np(&m_actions, STDERR_FILENO + 1))
            return error;
#endif
        sigset_t noSignals;
        sigemptyset(&noSignals);
        sigset_t defaults;
        sigfillset(&defaults);
        sigdelset(&defaults, SIGKILL);
        sigdelset(&defaults, SIGSTOP);
        if (int error = ::posix_spawnattr_setsigmask(&m_attributes, &noSignals))
            return error;
        if (int error = ::posix_spawnattr_setsigdefault(&m_attributes, &defaults))
            return error;
        return ::posix_spawnattr_setflags(&m_attributes, flags);
    }

    const posix_spawn_file_actions_t *actions() const
    {
        return &m_actions;
    }
    const posix_spawnattr_t *attributes() const
    {
        return &m_attributes;
    }

private:
    posix_spawn_file_actions_t m_actions{};
    posix_spawnattr_t m_attributes{};
    int m_actionsError = 0;
    int m_attributesError = 0;
};

ProcessExit exitFrom(const siginfo_t &info)
{
    switch (info.si_code) {
    case CLD_EXITED:
        return {ProcessExit::Reason::Exited, info.si_status};
    case CLD_KILLED:
    case CLD_DUMPED:
        return {ProcessExit::Reason::Signalled, info.si_status};
    default:
        return {};
    }
}

void reapBlocking(pid_t pid)
{
    while (::waitpid(pid, nullptr, 0) == -1 && errno == EINTR) {
    }
}

} // namespace

void ChildProcess::Watch::reapOnce()
{
    if (reaped || !exitObserved)
        return;
    reaped = true;
    reapBlocking(pid);
}

ChildProcess::ChildProcess(QObject *parent) : QObject(parent) {}

ChildProcess::~ChildProcess()
{
    if (!m_watch)
        return;
    bool exitPosted = false;
    {
        std::lock_guard lock(m_watch->mutex);
        m_watch->owner = nullptr;
        exitPosted = m_watch->exitPosted;
    }
    // A posted exit dies with this object, so nobody else would reap the child; it is
    // a zombie already, so this does not wait. Otherwise the watcher reaps it.
    if (exitPosted)
        m_watch->reapOnce();
}

std::optional<QString> ChildProcess::start(const QString &program, const QStringList &arguments,
                                           Channels channels)
{
    if (m_pid != -1 || m_watch)
        return u"The process was already started."_s;

    UniqueFd outputRead, outputWrite, errorRead, errorWrite;
    if (auto error = makePipe(outputRead, outputWrite))
        return qt_error_string(*error);
    if (channels == Channels::Separate) {
        if (auto error = makePipe(errorRead, errorWrite))
            return qt_error_string(*error);
    }

    SpawnSetup setup;
    const int errorFd = channels == Channels::Separate ? errorWrite.get() : outputWrite.get();
    if (int error = setup.prepare(outputWrite.get(), errorFd))
        return qt_error_string(error);

    const QByteArray path = QFile::encodeName(program);
    std::vector<QByteArray> encoded;
    encoded.reserve(arguments.size() + 1);
    encoded.push_back(path);
    for (const QString &argument : arguments)
        encoded.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    argv.reserve(encoded.size() + 1);
    for (QByteArray &argument : encoded)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    if (int error = ::posix_spawn(&pid, path.constData(), setup.actions(), setup.attributes(),
                                  argv.data(), environment()))
        return qt_error_string(error);

    m_pid = pid;
    m_running = true;
    m_output = std::move(outputRead);
    m_error = std::move(errorRead);
    m_watch = std::make_shared<Watch>(pid, this);

    std::thread([watch = m_watch] {
        siginfo_t info{};
        int result = 0;
        do {
            result = ::waitid(P_PID, static_cast<id_t>(watch->pid), &info, WEXITED | WNOWAIT);
        } while (result == -1 && errno == EINTR);
        const ProcessExit exit = result == 0 ? exitFrom(info) : ProcessExit{};

        std::unique_lock lock(watch->mutex);
        if (watch->owner) {
            watch->exitPosted = true;
            watch->exitObserved = result == 0;
            QMetaObject::invokeMethod(watch->owner,
                                      handedOff([watch, exit] { watch->owner->handleExit(exit); }),
                                      Qt::QueuedConnection);
            return;
        }
        lock.unlock();
        if (result == 0)
            reapBlocking(watch->pid);
    }).detach();
    return std::nullopt;
}

UniqueFd ChildProcess::takeOutput()
{
    return std::move(m_output);
}

UniqueFd ChildProcess::takeError()
{
    return std::move(m_error);
}

bool ChildProcess::isRunning() const
{
    return m_running;
}

pid_t ChildProcess::pid() const
{
    return m_pid;
}

void ChildProcess::interrupt()
{
    if (m_running)
        ::kill(m_pid, SIGINT);
}

void ChildProcess::terminate()
{
    if (m_running)
        ::kill(m_pid, SIGTERM);
}

void ChildProcess::handleExit(ProcessExit exit)
{
    // A slot may destroy this object; the local reference keeps the record, and the
    // destructor's reaping and this one are the same single reaping.
    const std::shared_ptr<Watch> watch = m_watch;
    m_running = false;
    Q_EMIT finished(exit);
    watch->reapOnce();
}
