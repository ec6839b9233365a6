// SPDX-License-Identifier: GPL-3.0-or-later
// Run-time choice of the instruction set for a hot loop.
#pragma once

// A hot loop is written once and built for each x86 level (the baseline set, x86-64-v3
// with AVX2 and FMA, x86-64-v4 with AVX-512); each call runs the active level's build: a
// baseline-only build runs the vector loops at about half speed, and a build for the
// build machine would not run elsewhere. The choice is made by hand rather than by the
// loader's clones, which not every compiler resolves correctly and ThreadSanitizer cannot
// run under. Elsewhere (arm64) the one portable version is built, which the compilers
// vectorise for NEON.
//
// - A loop that is the same code at every level is an always-inlined function:
//       cpu::dispatch<body>(args...)
// - A loop with code of its own for some level is a class template over the level with
//   an always-inlined static run():
//       template <cpu::Level L> struct Filter { [[gnu::always_inline]] static void run(...); };
//       cpu::dispatchLevels<Filter>(args...)
//
// The active level is the best the processor has, or a lower one named by the
// environment variable TIDEWELL_CPU_LEVEL ("baseline", "x86-64-v3", "x86-64-v4"), read
// once: benchmarks and tests force a level with it, and tests may also switch with
// setActiveLevel(). Every level gives the same results but for the rounding of fused
// multiply-adds, which the baseline set lacks.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TIDEWELL_X86_LEVELS
#endif

#include <atomic>
#include <cstdlib>
#include <string_view>

namespace cpu {

enum class Level { baseline, x86v3, x86v4 };

inline constexpr Level levels[] = {Level::baseline, Level::x86v3, Level::x86v4};

inline const char *levelName(Level level)
{
    switch (level) {
    case Level::x86v4:
        return "x86-64-v4";
    case Level::x86v3:
        return "x86-64-v3";
    case Level::baseline:
        break;
    }
    return "baseline";
}

// The best level this processor runs.
inline Level bestLevel()
{
#ifdef TIDEWELL_X86_LEVELS
    static const Level level = [] {
        // Features rather than level names, which older compilers do not know.
        __builtin_cpu_init();
        const bool v3 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") &&
                        __builtin_cpu_supports("bmi2");
        const bool v4 = v3 && __builtin_cpu_supports("avx512f") &&
                        __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq") &&
                        __builtin_cpu_supports("avx512vl");
        return v4 ? Level::x86v4 : v3 ? Level::x86v3 : Level::baseline;
    }();
    return level;
#else
    return Level::baseline;
#endif
}

inline bool runs(Level level)
{
    return int(level) <= int(bestLevel());
}

namespace detail {

inline std::atomic<Level> &active()
{
    static std::atomic<Level> level = [] {
        const char *named = std::getenv("TIDEWELL_CPU_LEVEL");
        for (Level candidate : levels)
            if (named && std::string_view(named) == levelName(candidate) && runs(candidate))
                return candidate;
        return bestLevel();
    }();
    return level;
}

} // namespace detail

// The level every dispatched call runs at.
inline Level activeLevel()
{
    return detail::active().load(std::memory_order_relaxed);
}

// For tests: false, changing nothing, when the processor lacks `level`.
inline bool setActiveLevel(Level level)
{
    if (!runs(level))
        return false;
    detail::active().store(level, std::memory_order_relaxed);
    return true;
}

template <template <Level> class Body, typename... Args> auto atBaseline(Args... args)
{
    return Body<Level::baseline>::run(args...);
}

#ifdef TIDEWELL_X86_LEVELS
template <template <Level> class Body, typename... Args>
[[gnu::target("arch=x86-64-v3")]] auto atV3(Args... args)
{
    return Body<Level::x86v3>::run(args...);
}

template <template <Level> class Body, typename... Args>
[[gnu::target("arch=x86-64-v4")]] auto atV4(Args... args)
{
    return Body<Level::x86v4>::run(args...);
}
#endif

// Calls Body<level>::run for the active level.
template <template <Level> class Body, typename... Args> auto dispatchLevels(Args... args)
{
#ifdef TIDEWELL_X86_LEVELS
    switch (activeLevel()) {
    case Level::x86v4:
        return atV4<Body, Args...>(args...);
    case Level::x86v3:
        return atV3<Body, Args...>(args...);
    case Level::baseline:
        break;
    }
#endif
    return atBaseline<Body, Args...>(args...);
}

// A function the same at every level, as a body of dispatchLevels.
template <auto Function> struct Same
{
    template <Level> struct At
    {
        template <typename... Args> [[gnu::always_inline]] static auto run(Args... args)
        {
            return Function(args...);
        }
    };
};

// Calls `Function` (marked [[gnu::always_inline]]) built for the active level.
template <auto Function, typename... Args> auto dispatch(Args... args)
{
    return dispatchLevels<Same<Function>::template At, Args...>(args...);
}

} // namespace cpu
