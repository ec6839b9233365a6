// SPDX-License-Identifier: GPL-3.0-or-later
// Run-time choice of the best instruction set for a hot loop.
#pragma once

// A function marked TIDEWELL_DISPATCHED is built for AVX2 and for the baseline set, and
// the loader picks the one the processor has: a baseline-only build runs the vector
// loops at about half speed, and a build for the build machine would not run elsewhere.
// ThreadSanitizer's runtime is not ready yet when the loader resolves such functions,
// so sanitizer builds keep the baseline version only.
#if defined(__x86_64__) && defined(__ELF__) && !defined(TIDEWELL_THREAD_SANITIZER)
#define TIDEWELL_DISPATCHED __attribute__((target_clones("avx2", "default")))
#else
#define TIDEWELL_DISPATCHED
#endif
