// SPDX-License-Identifier: GPL-3.0-or-later
// The simulator started as hackrf_info: the list of connected boards.
#include "BoardList.h"

#include "TidewellVersion.h"

#include "Faults.h"

#include <cinttypes>
#include <cstdio>

namespace radiosim {

// Prints a version header, then one block for each simulated board. With no boards, or with a
// staged failure at the first one, it stops early and returns 1 instead of 0.
int listBoards(const TestSwitches &switches)
{
    std::printf("hackrf_info version: tidewell-radio-sim " TIDEWELL_VERSION "\n"
                "libhackrf version: simulated\n");
    const int boards = switches.noDevice ? 0 : switches.boards;
    if (boards == 0) {
        std::printf("No HackRF boards found.\n");
        return 1;
    }
    for (int index = 0; index < boards; ++index) {
        std::printf("Found HackRF\nIndex: %d\n", index);
        if (switches.failure) {
            // Standard output may be buffered; flushing keeps the error after the index line when
            // both streams share a destination.
            std::fflush(stdout);
            std::fprintf(stderr, "%s\n", openFailedLine(*switches.failure).c_str());
            return 1;
        }
        // The index makes each serial distinct: board 1 ends in a06063c8234ea370.
        const std::uint64_t serialTail = 0xa06063c8234e925fULL + 0x1111ULL * std::uint64_t(index);
        std::printf("Serial number: 0000000000000000%016" PRIx64 "\n"
                    "Board ID Number: 2 (HackRF One)\n"
                    "Firmware Version: simulated (API:1.08)\n"
                    "Part ID Number: 0xa000cb3c 0x%08x\n"
                    "Hardware Revision: r9\n\n",
                    serialTail, 0x00574f4bU + unsigned(index));
    }
    return 0;
}

} // namespace radiosim
