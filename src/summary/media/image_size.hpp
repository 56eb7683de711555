// image_size.hpp -- an image's width and height from its first bytes: JPEG, PNG, GIF, WebP, BMP.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mp3s_impl {

// How far into a JPEG its frame header (SOF) is looked for.
constexpr size_t kImageHeadBytes = 64 * 1024;

enum class ImageFormat { Unknown, Jpeg, Png, Gif, Webp, Bmp };

struct ImageFacts {
    ImageFormat format = ImageFormat::Unknown;  // told by the magic bytes alone
    bool sized = false;                         // width and height were found
    bool cutShort = false;                      // more bytes might have told them
    uint32_t width = 0;
    uint32_t height = 0;
};

// Reads only the `size` bytes given; a header cut short leaves `sized` false.
ImageFacts imageFactsOf(const unsigned char *bytes, size_t size);

// "jpg", "png", "gif", "webp", "bmp", or null.
const char *extensionOf(ImageFormat format);

// "image/jpeg", "image/png", ...; "application/octet-stream" for an unknown format.
const char *mimeTypeOf(ImageFormat format);

}  // namespace mp3s_impl
