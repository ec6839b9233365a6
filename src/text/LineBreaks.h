// SPDX-License-Identifier: GPL-3.0-or-later
// The characters that end a line of text, wherever Tidewell splits text into lines.
#pragma once

constexpr bool isLineBreak(char32_t codePoint)
{
    switch (codePoint) {
    case 0x0A:   // LF
    case 0x0B:   // VT
    case 0x0C:   // FF
    case 0x0D:   // CR; the LF of a CR LF then ends an empty line, which readers skip
    case 0x85:   // NEL
    case 0x2028: // LS
    case 0x2029: // PS
        return true;
    default:
        return false;
    }
}
