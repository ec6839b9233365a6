// SPDX-License-Identifier: GPL-3.0-or-later
// The grid lines of a plot's axis: round steps, for the window's plots and the pictures
// the core draws alike.
#pragma once

#include <vector>

// Grid lines of an axis from `low` to `high`: round steps, about `wanted` of them.
std::vector<double> axisSteps(double low, double high, int wanted);
