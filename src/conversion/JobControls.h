// SPDX-License-Identifier: GPL-3.0-or-later
// What a caller hands a conversion job besides its files: where progress goes, how it
// asks the job to stop, and how the job is spread over the cores.
#pragma once

#include <cstddef>
#include <functional>

// Called on the job's thread with fractions from 0 to 1.
using ProgressCallback = std::function<void(double fraction)>;
// Polled before the first read and after every chunk; true stops the job.
using CancelCheck = std::function<bool()>;

// How a job is spread over the cores and how far it reads ahead. The output does not
// depend on it; tests and benchmarks set it, everyone else keeps the defaults.
struct PipelineShape
{
    int threads = 0;                       // converting threads; 0: one per usable core
    std::size_t chunksInFlight = 0;        // chunks read ahead, converted or written (2 or
                                           // more); 0: the job's own choice
    std::size_t chunksInFlightInPlace = 0; // the same where the workers write the output
                                           // in place; 0: as chunksInFlight
    std::size_t unitOutputBytes = 262144;  // output of one work unit handed to a thread, about
};
