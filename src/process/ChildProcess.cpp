// SPDX-License-Identifier: GPL-3.0-or-later
// One child process: spawned without a shell, its pipes, its exit, and how it is ended.
#include "process/ChildProcess.h"

#include <QFile>

#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#else
#include <spawn.h>
#endif

#if defined(__APPLE__)
#include <crt_externs.h>
#else
extern char **environ;
#endif

using namespace Qt::StringLiterals;

// Shared by the object and the thread that watches for the child's exit. That thread is
// made before the child, so that nothing can fail once the child exists; it learns the
// pid once the spawn is done. The child is reaped exactly once, by whoever holds the
// exit last: the main thread after `finished`, the destructor when the exit was already
// on its way, or the watcher when the owner is gone.
struct ChildProcess::Watch
{
    std::mutex mutex;
    std::condition_variable spawnDone;
    std::optional<pid_t> spawned; // the child, or -1 when the spawn failed
    bool observed = false;        // the watcher saw the exit: there is a zombie to reap
    bool handedOver = false;      // the exit is queued to the owner, who reaps
    bool ownerGone = false;
    bool reaped = false;

    void setSpawned(pid_t pid)
    {
        const std::lock_guard lock(mutex);
        spawned = pid;
        spawnDone.notify_all();
    }
    // With the mutex held. Does not wait: the child has ended.
    void reapIfOwed();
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

// Everything the child needs, prepared before it exists: between fork and exec only
// async-signal-safe calls are allowed, so nothing there may allocate.
struct SpawnPlan
{
    const char *path = nullptr;
    char *const *argv = nullptr;
    char *const *envp = nullptr;
    int outputFd = -1;
    int errorFd = -1;
};

#if defined(__linux__)

// Closes every descriptor from 3 up except `keep`.
void closeDescriptorsExcept(int keep, int highest)
{
#if defined(SYS_close_range)
    const bool below = keep == 3 || ::syscall(SYS_close_range, 3U, unsigned(keep - 1), 0U) == 0;
    if (below && ::syscall(SYS_close_range, unsigned(keep + 1), ~0U, 0U) == 0)
        return;
#endif
    for (int fd = 3; fd <= highest; ++fd) {
        if (fd != keep)
            ::close(fd);
    }
}

[[noreturn]] void failInChild(int reportFd)
{
    const int error = errno;
    while (::write(reportFd, &error, sizeof error) == -1 && errno == EINTR) {
    }
    ::_exit(127);
}

// The child's side, async-signal-safe calls only. `reportFd` is close-on-exec: it
// closes unread when the exec succeeds, and carries errno when anything fails.
[[noreturn]] void becomeChild(const SpawnPlan &plan, int reportFd, pid_t parent, int highest)
{
    // Default dispositions first, then the empty mask, so that no handler of ours can run
    // here, and a tool starts as a freshly started program expects, whatever Tidewell or
    // whoever started it has blocked or ignored.
    struct sigaction defaultAction = {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    for (int signal = 1; signal < NSIG; ++signal) {
        if (signal != SIGKILL && signal != SIGSTOP)
            ::sigaction(signal, &defaultAction, nullptr);
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // A group of its own, which the ending signals reach whole. The parent waits for the
    // exec before it knows the pid, so no signal can come before this.
    if (::setpgid(0, 0) == -1)
        failInChild(reportFd);

    // A radio must not go on transmitting after Tidewell died; if it died before this
    // line, the child is someone else's already, and it ends here.
    if (::prctl(PR_SET_PDEATHSIG, SIGTERM) == -1)
        failInChild(reportFd);
    if (::getppid() != parent)
        ::_exit(127);

    const int nullDevice = ::open("/dev/null", O_RDONLY);
    if (nullDevice == -1)
        failInChild(reportFd);
    if (::dup2(nullDevice, STDIN_FILENO) == -1 || ::dup2(plan.outputFd, STDOUT_FILENO) == -1 ||
        ::dup2(plan.errorFd, STDERR_FILENO) == -1)
        failInChild(reportFd);
    closeDescriptorsExcept(reportFd, highest);
    ::execve(plan.path, plan.argv, plan.envp);
    failInChild(reportFd);
}

// The parent-death signal fires when the thread that forked the child ends, not the
// process; so every child is forked by this one thread, which lives as long as Tidewell
// and has every signal blocked, so that Tidewell's own handlers never run on it.
class Spawner
{
public:
    static Spawner &instance()
    {
        static Spawner *const spawner = new Spawner; // never destroyed: its thread never ends
        return *spawner;
    }

    // Blocks for one fork and the child's first steps; gives the pid, or errno.
    int spawn(const SpawnPlan &plan, pid_t &pid)
    {
        const std::lock_guard caller(m_callMutex);
        std::unique_lock lock(m_mutex);
        m_plan = &plan;
        m_done = false;
        m_wake.notify_all();
        m_finished.wait(lock, [this] { return m_done; });
        pid = m_pid;
        return m_error;
    }

private:
    Spawner()
    {
        std::thread([this] { run(); }).detach();
    }

    void run()
    {
        sigset_t all;
        sigfillset(&all);
        ::pthread_sigmask(SIG_BLOCK, &all, nullptr);
        for (;;) {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_plan != nullptr; });
            m_error = forkChild(*m_plan, m_pid);
            m_plan = nullptr;
            m_done = true;
            m_finished.notify_all();
        }
    }

    static int forkChild(const SpawnPlan &plan, pid_t &pid)
    {
        UniqueFd reportRead, reportWrite;
        if (auto error = makePipe(reportRead, reportWrite))
            return *error;
        struct rlimit limit = {};
        const int highest =
            ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                ? int(std::min<rlim_t>(limit.rlim_cur, 1 << 20))
                : 1 << 16;
        const pid_t parent = ::getpid();
        const pid_t child = ::fork();
        if (child == -1)
            return errno;
        if (child == 0)
            becomeChild(plan, reportWrite.get(), parent, highest);
        reportWrite.reset();

        int childError = 0;
        ssize_t count = 0;
        do {
            count = ::read(reportRead.get(), &childError, sizeof childError);
        } while (count == -1 && errno == EINTR);
        if (count == 0) {
            pid = child;
            return 0;
        }
        // It never ran the program: nobody else will reap it.
        while (::waitpid(child, nullptr, 0) == -1 && errno == EINTR) {
        }
        return count == sizeof childError ? childError : EIO;
    }

    std::mutex m_callMutex;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_finished;
    const SpawnPlan *m_plan = nullptr;
    bool m_done = false;
    int m_error = 0;
    pid_t m_pid = -1;
};

int spawnChild(const SpawnPlan &plan, pid_t &pid)
{
    try {
        return Spawner::instance().spawn(plan, pid);
    } catch (const std::system_error &error) {
        return error.code().value() != 0 ? error.code().value() : EAGAIN;
    }
}

#else

// Elsewhere there is no parent-death signal, so posix_spawn from the calling thread
// serves, with the same guarantees.
int spawnChild(const SpawnPlan &plan, pid_t &pid)
{
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (int error = ::posix_spawn_file_actions_init(&actions))
        return error;
    if (int error = ::posix_spawnattr_init(&attributes)) {
        ::posix_spawn_file_actions_destroy(&actions);
        return error;
    }
    const auto prepare = [&]() -> int {
        if (int error = ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null",
                                                           O_RDONLY, 0))
            return error;
        if (int error = ::posix_spawn_file_actions_adddup2(&actions, plan.outputFd, STDOUT_FILENO))
            return error;
        if (int error = ::posix_spawn_file_actions_adddup2(&actions, plan.errorFd, STDERR_FILENO))
            return error;
        short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP;
#if defined(__APPLE__)
        flags |= POSIX_SPAWN_CLOEXEC_DEFAULT;
#endif
        sigset_t noSignals;
        sigemptyset(&noSignals);
        sigset_t defaults;
        sigfillset(&defaults);
        sigdelset(&defaults, SIGKILL);
        sigdelset(&defaults, SIGSTOP);
        if (int error = ::posix_spawnattr_setsigmask(&attributes, &noSignals))
            return error;
        if (int error = ::posix_spawnattr_setsigdefault(&attributes, &defaults))
            return error;
        if (int error = ::posix_spawnattr_setpgroup(&attributes, 0))
            return error;
        if (int error = ::posix_spawnattr_setflags(&attributes, flags))
            return error;
        return ::posix_spawn(&pid, plan.path, &actions, &attributes, plan.argv, plan.envp);
    };
    const int error = prepare();
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    return error;
}

#endif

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

// The watcher thread: waits for the exit without reaping and hands it to the main thread.
void watchExit(const std::shared_ptr<ChildProcess::Watch> &watch, HandOff::Sender owner,
               ChildProcess *process, void (*handle)(ChildProcess *, ProcessExit))
{
    pid_t pid = -1;
    {
        std::unique_lock lock(watch->mutex);
        watch->spawnDone.wait(lock, [&] { return watch->spawned.has_value(); });
        pid = *watch->spawned;
    }
    if (pid == -1)
        return;
    siginfo_t info{};
    int result = 0;
    do {
        result = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
    } while (result == -1 && errno == EINTR);
    // Not so when SIGCHLD is ignored and the system reaped it: the pid may be another
    // child's already, so there is nothing to reap.
    const ProcessExit exit = result == 0 ? exitFrom(info) : ProcessExit{};
    {
        const std::lock_guard lock(watch->mutex);
        watch->observed = result == 0;
    }
    const bool posted = owner.post([process, handle, exit] { handle(process, exit); });
    const std::lock_guard lock(watch->mutex);
    if (posted && !watch->ownerGone)
        watch->handedOver = true;
    else
        watch->reapIfOwed();
}

} // namespace

void ChildProcess::Watch::reapIfOwed()
{
    if (!observed || reaped)
        return;
    reaped = true;
    while (::waitpid(*spawned, nullptr, 0) == -1 && errno == EINTR) {
    }
}

ChildProcess::ChildProcess(QObject *parent) : QObject(parent) {}

ChildProcess::~ChildProcess()
{
    m_handOff.close();
    if (!m_watch)
        return;
    // An exit already queued dies with this object, so nobody else would reap the child.
    const std::lock_guard lock(m_watch->mutex);
    m_watch->ownerGone = true;
    if (m_watch->handedOver)
        m_watch->reapIfOwed();
}

Result<void> ChildProcess::start(const QString &program, const QStringList &arguments,
                                 Channels channels)
{
    if (m_pid != -1 || m_watch)
        return Failure(u"The process was already started."_s);

    UniqueFd outputRead, outputWrite, errorRead, errorWrite;
    if (auto error = makePipe(outputRead, outputWrite))
        return Failure(qt_error_string(*error));
    if (channels == Channels::Separate) {
        if (auto error = makePipe(errorRead, errorWrite))
            return Failure(qt_error_string(*error));
    }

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

    // The watcher exists before the child does, so nothing can fail once it runs.
    auto watch = std::make_shared<Watch>();
    try {
        std::thread(watchExit, watch, m_handOff.sender(), this,
                    [](ChildProcess *process, ProcessExit exit) { process->handleExit(exit); })
            .detach();
    } catch (const std::system_error &error) {
        return Failure(QString::fromLocal8Bit(error.what()));
    }

    SpawnPlan plan;
    plan.path = path.constData();
    plan.argv = argv.data();
    plan.envp = environment();
    plan.outputFd = outputWrite.get();
    plan.errorFd = channels == Channels::Separate ? errorWrite.get() : outputWrite.get();
    pid_t pid = -1;
    if (int error = spawnChild(plan, pid)) {
        watch->setSpawned(-1);
        return Failure(qt_error_string(error));
    }
    watch->setSpawned(pid);

    m_pid = pid;
    m_running = true;
    m_output = std::move(outputRead);
    m_error = std::move(errorRead);
    m_watch = std::move(watch);
    return {};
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
        ::kill(-m_pid, SIGINT);
}

void ChildProcess::terminate()
{
    if (m_running)
        ::kill(-m_pid, SIGTERM);
}

void ChildProcess::kill()
{
    if (m_running)
        ::kill(-m_pid, SIGKILL);
}

void ChildProcess::handleExit(ProcessExit exit)
{
    // A slot may destroy this object; the local reference keeps the record, and the
    // destructor's reaping and this one are the same single reaping.
    const std::shared_ptr<Watch> watch = m_watch;
    m_running = false;
    Q_EMIT finished(exit);
    const std::lock_guard lock(watch->mutex);
    watch->reapIfOwed();
}
