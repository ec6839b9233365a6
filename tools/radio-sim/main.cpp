// SPDX-License-Identifier: GPL-3.0-or-later
// Simulated radio: accepts the transfer tool's options (not yet implemented).
#include <cstdio>
int main() { std::fputs("tidewell-radio-sim: not implemented yet\n", stderr); return 1; }
