// SPDX-License-Identifier: GPL-3.0-or-later
// Run-time choice of the best instruction set for a hot loop.
#pragma once

// A hot loop is written once, as an always-inlined function, and cpu::dispatch<body>(…)
// builds it for each x86 level (the baseline set, x86-64-v3 with AVX2 and FMA, x86-64-v4
// with AVX-512) and calls the best one the processor has: a baseline-only build runs the
// vector loops at about half speed, and a build for the build machine would not run
// elsewhere. The choice is made once, by hand rather than by the loader's clones, which
// not every compiler resolves correctly and ThreadSanitizer cannot run under. Elsewhere
// (arm64) the one portable version is built, which the compilers vectorise for NEON.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TIDEWELL_X86_LEVELS
#endif

namespace cpu {

enum class Level { baseline, x86v3, x86v4 };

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

template <auto Body, typename... Args> auto atBaseline(Args... args)
{
    return Body(args...);
}

#ifdef TIDEWELL_X86_LEVELS
template <auto Body, typename... Args> [[gnu::target("arch=x86-64-v3")]] auto atV3(Args... args)
{
    return Body(args...);
}

template <auto Body, typename... Args> [[gnu::target("arch=x86-64-v4")]] auto atV4(Args... args)
{
    return Body(args...);
}
#endif

// Calls `Body` (marked [[gnu::always_inline]]) built for the best instruction set.
template <auto Body, typename... Args> auto dispatch(Args... args)
{
    using Variant = decltype(&atBaseline<Body, Args...>);
    static const Variant variant = []() -> Variant {
#ifdef TIDEWELL_X86_LEVELS
        switch (bestLevel()) {
        case Level::x86v4:
            return &atV4<Body, Args...>;
        case Level::x86v3:
            return &atV3<Body, Args...>;
        case Level::baseline:
            break;
        }
#endif
        return &atBaseline<Body, Args...>;
    }();
    return variant(args...);
}

} // namespace cpu
