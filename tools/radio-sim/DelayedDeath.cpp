// SPDX-License-Identifier: GPL-3.0-or-later
// The staged crash: the process dies by a chosen signal a set time after it started.
#include "DelayedDeath.h"

#include "Pacer.h"

#include <csignal>
#include <pthread.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace radiosim {

void dieLater(int signal, std::chrono::milliseconds delay)
{
    const std::timespec deadline = later(monotonicNow(), delay.count() * 1'000'000);
    // The thread starts with every signal blocked, so SIGINT keeps reaching the main
    // thread and interrupting its waits.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    std::thread([signal, deadline] {
        while (secondsBetween(monotonicNow(), deadline) > 0)
            std::this_thread::sleep_for(
                std::chrono::duration<double>(secondsBetween(monotonicNow(), deadline)));
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        std::signal(signal, SIG_DFL);
        kill(getpid(), signal);
        for (;;)
            pause();
    }).detach();
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void awaitDeath()
{
    for (;;)
        pause();
}

} // namespace radiosim
