// SPDX-License-Identifier: GPL-3.0-or-later
// The simulator started as hackrf_sweep: power spectra of the made-up band, retuned in
// 20 MHz steps at the tool's pace, as text or binary records, with its progress lines.
#pragma once

#include <string>
#include <vector>

namespace radiosim {

// A sweep tuning covers 20 MHz in two tunings; at the radio's 8 GHz a second each takes
// this long.
inline constexpr double sweepTuningSeconds = 1.25e-3;

// The whole program: `arguments` is argv, the program's name first. Returns the exit code.
int sweepProgram(const std::vector<std::string> &arguments);

} // namespace radiosim
