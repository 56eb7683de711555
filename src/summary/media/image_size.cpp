// image_size.cpp -- an image's width and height from its first bytes: JPEG, PNG, GIF, WebP, BMP.
#include "image_size.hpp"

#include <cstring>

#include "id3/byte_view.hpp"

namespace mp3s_impl {

namespace {

using mp3::ByteView;

// Whether `count` bytes stand at `offset`; every other read past the end gives zeros.
bool has(ByteView head, size_t offset, size_t count) {
    return offset <= head.size() && count <= head.size() - offset;
}

bool startsWith(ByteView head, size_t offset, const char *text) {
    const size_t length = std::strlen(text);
    return has(head, offset, length) && std::memcmp(head.data() + offset, text, length) == 0;
}

ImageFacts sized(ImageFormat format, uint32_t width, uint32_t height) {
    ImageFacts facts;
    facts.format = format;
    facts.sized = width > 0 && height > 0;
    facts.width = facts.sized ? width : 0;
    facts.height = facts.sized ? height : 0;
    return facts;
}

ImageFacts unsized(ImageFormat format) {
    ImageFacts facts;
    facts.format = format;
    return facts;
}

// Start-of-frame markers: baseline, extended, progressive and lossless, Huffman or
// arithmetic; C4 (tables), C8 (reserved) and CC (arithmetic conditioning) are not frames.
bool isFrameMarker(uint32_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

ImageFacts jpegFacts(ByteView head) {
    size_t position = 2;  // after FF D8
    ImageFacts cut = unsized(ImageFormat::Jpeg);
    cut.cutShort = true;
    while (position < kImageHeadBytes) {
        if (!has(head, position, 4)) return cut;
        if (head.at(position) != 0xFF) return unsized(ImageFormat::Jpeg);
        const uint32_t marker = head.at(position + 1);
        if (marker == 0xFF) {  // fill byte
            ++position;
            continue;
        }
        // Markers without a length: restarts, TEM, and a stray start of image.
        if ((marker >= 0xD0 && marker <= 0xD8) || marker == 0x01) {
            position += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return unsized(ImageFormat::Jpeg);  // no frame before the scan
        const uint32_t length = head.bigEndian(position + 2, 2);
        if (length < 2) return unsized(ImageFormat::Jpeg);
        if (isFrameMarker(marker)) {
            if (!has(head, position + 4, 5)) return cut;
            return sized(ImageFormat::Jpeg, head.bigEndian(position + 7, 2), head.bigEndian(position + 5, 2));
        }
        // Every other segment, EXIF and thumbnails included, is passed over by its length:
        // a marker inside one is no marker.
        position += 2 + length;
    }
    return unsized(ImageFormat::Jpeg);
}

ImageFacts webpFacts(ByteView head) {
    constexpr size_t kChunk = 12;
    constexpr size_t kChunkData = 20;
    if (startsWith(head, kChunk, "VP8X") && has(head, kChunkData, 10)) {
        return sized(ImageFormat::Webp, head.littleEndian(kChunkData + 4, 3) + 1,
                     head.littleEndian(kChunkData + 7, 3) + 1);
    }
    if (startsWith(head, kChunk, "VP8L") && has(head, kChunkData, 5) && head.at(kChunkData) == 0x2F) {
        const uint32_t bits = head.littleEndian(kChunkData + 1, 4);
        return sized(ImageFormat::Webp, (bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1);
    }
    if (startsWith(head, kChunk, "VP8 ") && has(head, kChunkData, 10) &&
        head.at(kChunkData + 3) == 0x9D && head.at(kChunkData + 4) == 0x01 &&
        head.at(kChunkData + 5) == 0x2A) {
        return sized(ImageFormat::Webp, head.littleEndian(kChunkData + 6, 2) & 0x3FFF,
                     head.littleEndian(kChunkData + 8, 2) & 0x3FFF);
    }
    return unsized(ImageFormat::Webp);
}

ImageFacts bmpFacts(ByteView head) {
    constexpr size_t kInfo = 14;
    if (!has(head, kInfo, 4)) return unsized(ImageFormat::Bmp);
    const uint32_t infoSize = head.littleEndian(kInfo, 4);
    if (infoSize == 12) {  // the OS/2 core header: 16-bit sizes
        if (!has(head, kInfo + 4, 4)) return unsized(ImageFormat::Bmp);
        return sized(ImageFormat::Bmp, head.littleEndian(kInfo + 4, 2), head.littleEndian(kInfo + 6, 2));
    }
    if (infoSize < 40 || !has(head, kInfo + 4, 8)) return unsized(ImageFormat::Bmp);
    const int32_t width = static_cast<int32_t>(head.littleEndian(kInfo + 4, 4));
    // A negative height means rows stored top-down.
    const int32_t height = static_cast<int32_t>(head.littleEndian(kInfo + 8, 4));
    if (width <= 0 || height == 0 || height == INT32_MIN) return unsized(ImageFormat::Bmp);
    return sized(ImageFormat::Bmp, static_cast<uint32_t>(width),
                 static_cast<uint32_t>(height < 0 ? -height : height));
}

ImageFacts pngFacts(ByteView head) {
    if (!startsWith(head, 12, "IHDR") || !has(head, 16, 8)) return unsized(ImageFormat::Png);
    return sized(ImageFormat::Png, head.bigEndian(16, 4), head.bigEndian(20, 4));
}

ImageFacts gifFacts(ByteView head) {
    if (!has(head, 6, 4)) return unsized(ImageFormat::Gif);
    return sized(ImageFormat::Gif, head.littleEndian(6, 2), head.littleEndian(8, 2));
}

bool isJpeg(ByteView head) { return head.at(0) == 0xFF && head.at(1) == 0xD8 && head.at(2) == 0xFF; }
bool isPng(ByteView head) { return startsWith(head, 0, "\x89PNG\r\n\x1A\n"); }
bool isGif(ByteView head) { return startsWith(head, 0, "GIF87a") || startsWith(head, 0, "GIF89a"); }
bool isWebp(ByteView head) { return startsWith(head, 0, "RIFF") && startsWith(head, 8, "WEBP"); }
bool isBmp(ByteView head) { return startsWith(head, 0, "BM"); }

struct FormatRow {
    ImageFormat format;
    const char *extension;
    const char *mimeType;
    bool (*is)(ByteView head);  // the magic bytes
    ImageFacts (*facts)(ByteView head);
};

// Tried in order: the first whose magic bytes match tells the format.
const FormatRow kFormats[] = {
    {ImageFormat::Jpeg, "jpg", "image/jpeg", isJpeg, jpegFacts},
    {ImageFormat::Png, "png", "image/png", isPng, pngFacts},
    {ImageFormat::Gif, "gif", "image/gif", isGif, gifFacts},
    {ImageFormat::Webp, "webp", "image/webp", isWebp, webpFacts},
    {ImageFormat::Bmp, "bmp", "image/bmp", isBmp, bmpFacts},
};

const FormatRow *rowOf(ImageFormat format) {
    for (const FormatRow &row : kFormats) {
        if (row.format == format) return &row;
    }
    return nullptr;
}

}  // namespace

ImageFacts imageFactsOf(const unsigned char *bytes, size_t size) {
    const ByteView head(bytes, size);
    for (const FormatRow &row : kFormats) {
        if (row.is(head)) return row.facts(head);
    }
    return ImageFacts{};
}

const char *extensionOf(ImageFormat format) {
    const FormatRow *row = rowOf(format);
    return row != nullptr ? row->extension : nullptr;
}

const char *mimeTypeOf(ImageFormat format) {
    const FormatRow *row = rowOf(format);
    return row != nullptr ? row->mimeType : "application/octet-stream";
}

}  // namespace mp3s_impl
