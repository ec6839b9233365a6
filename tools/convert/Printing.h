// SPDX-License-Identifier: GPL-3.0-or-later
// What the converter prints: its messages, one line each, and numbers as plain text.
#pragma once

#include <QString>
#include <QStringList>
#include <charconv>
#include <cstdio>
#include <optional>

// `text` as it is, in the terminal's encoding.
void print(std::FILE *stream, const QString &text);

// "tidewell-convert: " and `message` on standard error, on one line: what the message
// quotes from outside (a file's name, its metadata) cannot start a line of its own.
void printMessage(const QString &message);

// "metadata=" and the path of each file written beside an output (its settings file and
// SigMF metadata), one a line.
void printWrittenMetadata(std::FILE *stream, const QStringList &files);

// The shortest text that reads back as `value`; none when it does not fit 64 characters
// (a fixed-point 1e70), so that a failed conversion's bytes are never used.
template <typename Number>
std::optional<QString> plainNumber(Number value,
                                   std::chars_format format = std::chars_format::general)
{
    char digits[64];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, format);
    if (result.ec != std::errc{})
        return std::nullopt;
    return QString::fromLatin1(digits, result.ptr - digits);
}
