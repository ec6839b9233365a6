// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded by the start-failure test: the Nth pthread_create (N from
// TIDEWELL_TEST_FAIL_THREAD) fails with EAGAIN, as at a thread limit. <pthread.h> is left
// out on purpose: its declaration would clash with this replacement's.
#include <cerrno>
#include <cstdlib>
#include <dlfcn.h>

namespace {

using Create = int (*)(void *, const void *, void *(*)(void *), void *);
int calls = 0;

} // namespace

extern "C" int pthread_create(void *thread, const void *attributes, void *(*start)(void *),
                              void *argument)
{
    static const auto real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    const char *failing = std::getenv("TIDEWELL_TEST_FAIL_THREAD");
    if (failing && __atomic_add_fetch(&calls, 1, __ATOMIC_SEQ_CST) == std::atoi(failing))
        return EAGAIN;
    return real(thread, attributes, start, argument);
}
