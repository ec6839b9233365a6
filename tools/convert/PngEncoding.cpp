// SPDX-License-Identifier: GPL-3.0-or-later
// Encodes an image as PNG in memory, with libpng: the converter needs no GUI library.
#include "PngEncoding.h"

#include <png.h>
#include <vector>

using namespace Qt::StringLiterals;

// Checks that the pixel count matches the dimensions, unpacks the pixels to RGB bytes and runs
// libpng's in-memory writer twice, once to learn the size and once to fill the buffer.
std::variant<QByteArray, QString> encodePng(int width, int height,
                                            std::span<const std::uint32_t> pixels)
{
    if (width <= 0 || height <= 0 || pixels.size() != std::size_t(width) * std::size_t(height))
        return u"the image has no pixels"_s;
    // Rows follow each other without padding, which is what the row stride of 0 tells libpng.
    std::vector<std::uint8_t> rgb(pixels.size() * 3);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // The top byte is dropped: 0xff102030 becomes 0x10, 0x20, 0x30.
        rgb[3 * i] = std::uint8_t(pixels[i] >> 16);
        rgb[3 * i + 1] = std::uint8_t(pixels[i] >> 8);
        rgb[3 * i + 2] = std::uint8_t(pixels[i]);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // The first call only measures; the second writes.
    if (png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr) == 0) {
        const QString reason = QString::fromUtf8(image.message);
        png_image_free(&image);
        return reason;
    }
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    if (png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb.data(), 0, nullptr) == 0) {
        const QString reason = QString::fromUtf8(image.message);
        png_image_free(&image);
        return reason;
    }
    // The second call sets size to the bytes it wrote, so any unused tail is cut off.
    bytes.truncate(qsizetype(size));
    return bytes;
}
