// SPDX-License-Identifier: GPL-3.0-or-later
// Splitting one block's work over the cores, on threads reserved for the kernels.
#pragma once

#include <cstddef>
#include <functional>

// How many parts `work` (output values) is worth splitting into, given a thread limit
// (0: one thread per core) and at most `pieces` indivisible pieces.
std::size_t kernelPartsFor(std::size_t work, int threadLimit, std::size_t pieces);

// Runs work(0) … work(parts − 1), part 0 on the calling thread, and returns when all
// are done. The parts must not wait for one another.
void runKernelParts(std::size_t parts, const std::function<void(std::size_t part)> &work);
