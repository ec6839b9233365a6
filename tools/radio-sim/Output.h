// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-block writes to a file or pipe, resumed after signals.
#pragma once

#include <cstddef>

namespace radiosim {

// Writes all `size` bytes: a write cut short by a signal (SIGINT) is resumed, so the
// current block always goes out whole. Returns 0, or the errno of the failed write;
// `written` tells how much went out either way.
int writeAll(int fd, const void *data, std::size_t size, std::size_t &written);

} // namespace radiosim
