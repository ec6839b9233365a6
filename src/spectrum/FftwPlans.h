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
fftwf_plan_s *sharedFftwPlan(int size, bool inverse = false);
