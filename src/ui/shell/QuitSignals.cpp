// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/shell/QuitSignals.h"

#include "Diagnostics.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Turns process signals into the Qt signal received(). install() opens the pipe, attaches the
// notifier and then sets the handlers; readPipe() emits once per byte the handler wrote. The pipe
// and the earlier actions are file-level state because a plain C handler has no object to reach.
// The destructor leaves the pipe open, so a later install() finds it and uses it again.
constexpr std::array quitSignals{SIGTERM, SIGHUP, SIGINT};

int pipeFds[2] = {-1, -1};
struct sigaction previousActions[quitSignals.size()];

extern "C" void writeToPipe(int signalNumber)
{
    // write() may change errno, which the interrupted code could be about to read.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // Non-blocking: a full pipe already holds a request to quit.
    [[maybe_unused]] const ssize_t written = ::write(pipeFds[1], &byte, 1);
    errno = savedErrno;
}

bool makeSelfPipe()
{
    if (::pipe(pipeFds) != 0)
        return false;
    for (int fd : pipeFds) {
        if (::fcntl(fd, F_SETFD, FD_CLOEXEC) == -1 ||
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK) == -1)
            return false;
    }
    return true;
}

} // namespace

QuitSignals::QuitSignals(QObject *parent) : QObject(parent) {}

QuitSignals::~QuitSignals()
{
    if (!m_installed)
        return;
    for (std::size_t i = 0; i < quitSignals.size(); ++i)
        ::sigaction(quitSignals[i], &previousActions[i], nullptr);
}

Result<void> QuitSignals::install()
{
    if (m_installed)
        return {};
    if (pipeFds[0] == -1 && !makeSelfPipe())
        return Failure(qt_error_string(errno));
    m_notifier = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::readPipe);

    struct sigaction action = {};
    action.sa_handler = writeToPipe;
    sigemptyset(&action.sa_mask);
    // Restartable system calls that a signal interrupts resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < quitSignals.size(); ++i) {
        if (::sigaction(quitSignals[i], &action, &previousActions[i]) != 0)
            return Failure(qt_error_string(errno));
    }
    m_installed = true;
    return {};
}

void QuitSignals::readPipe()
{
    unsigned char byte = 0;
    // Reads until the pipe is empty; being non-blocking, read() then returns -1 instead of
    // stalling the main thread.
    while (::read(pipeFds[0], &byte, 1) == 1) {
        qCWarning(lcTidewell) << "Quitting on signal" << int(byte);
        Q_EMIT received(byte);
    }
}
