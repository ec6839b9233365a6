// SPDX-License-Identifier: GPL-3.0-or-later
// FFTW plans shared by every transform of one size and direction in the program.
#include "spectrum/FftwPlans.h"

#include <fftw3.h>

#include <array>
#include <bit>
#include <mutex>

fftwf_plan_s *sharedFftwPlan(int size, bool inverse, FftPlanning planning)
{
    static std::mutex mutex;
    // 2^0 … 2^20 each way, for each planning.
    static std::array<std::array<std::array<fftwf_plan, 21>, 2>, 2> plans{};
    const std::lock_guard lock(mutex);
    const bool measured = planning == FftPlanning::measured;
    fftwf_plan &plan = plans[measured ? 1 : 0][inverse ? 1 : 0][std::countr_zero(unsigned(size))];
    if (!plan) {
        auto *in = fftwf_alloc_complex(std::size_t(size));
        auto *out = fftwf_alloc_complex(std::size_t(size));
        plan = fftwf_plan_dft_1d(size, in, out, inverse ? FFTW_BACKWARD : FFTW_FORWARD,
                                 measured ? FFTW_MEASURE : FFTW_ESTIMATE);
        fftwf_free(in);
        fftwf_free(out);
    }
    return plan;
}
