// SPDX-License-Identifier: GPL-3.0-or-later
// Encodes an image as PNG in memory, with libpng: the converter needs no GUI library.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <span>
#include <variant>

// `pixels` holds `height` rows of `width` pixels 0xffRRGGBB each; the PNG is 8-bit RGB.
// Returns the file's bytes, or the reason it could not be encoded.
std::variant<QByteArray, QString> encodePng(int width, int height,
                                            std::span<const std::uint32_t> pixels);
