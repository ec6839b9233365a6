// SPDX-License-Identifier: GPL-3.0-or-later
// FFTW plans shared by every transform of one size and direction in the program.
#pragma once

struct fftwf_plan_s;

// The smallest and largest transform a plan is made for.
inline constexpr int smallestFftSize = 16;
inline constexpr int largestFftSize = 1 << 20;

// The plan of an in-order complex transform of `size` points (a power of two between the
// bounds above), forward or inverse: made once under a lock (FFTW's planner is not
// thread-safe), then only executed with fftwf_execute_dft on arrays from fftwf_malloc,
// which is safe from any number of threads at once.
//
// A measured plan is the fastest FFTW finds by timing candidates, which takes tens of
// milliseconds once and may pick another one, rounding differently, in another run; a
// reproducible one is chosen without timing, the same in every run on this processor:
// for results that must not change from one run to the next (a file's spectrum).
enum class FftPlanning { measured, reproducible };
fftwf_plan_s *sharedFftwPlan(int size, bool inverse = false,
                             FftPlanning planning = FftPlanning::measured);
