// image_size.cpp -- an image's width and height from its first bytes: JPEG, PNG, GIF, WebP, BMP.
#include "image_size.hpp"

#include <cstring>

namespace mp3s_impl {

namespace {

// The bytes of an image's start, every read bounded by their size.
class Head {
public:
    Head(const unsigned char *bytes, size_t size) : bytes_(bytes), size_(size) {}

    bool has(size_t offset, size_t count) const { return offset <= size_ && count <= size_ - offset; }
    bool startsWith(size_t offset, const char *text) const {
        const size_t length = std::strlen(text);
        return has(offset, length) && std::memcmp(bytes_ + offset, text, length) == 0;
    }
    uint32_t byte(size_t offset) const { return offset < size_ ? bytes_[offset] : 0; }
    uint32_t big16(size_t offset) const { return byte(offset) << 8 | byte(offset + 1); }
    uint32_t big32(size_t offset) const { return big16(offset) << 16 | big16(offset + 2); }
    uint32_t little16(size_t offset) const { return byte(offset) | byte(offset + 1) << 8; }
    uint32_t little24(size_t offset) const { return little16(offset) | byte(offset + 2) << 16; }
    uint32_t little32(size_t offset) const { return little16(offset) | little16(offset + 2) << 16; }

private:
    const unsigned char *bytes_;
    size_t size_;
};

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

ImageFacts jpegFacts(const Head &head) {
    size_t position = 2;  // after FF D8
    ImageFacts cut = unsized(ImageFormat::Jpeg);
    cut.cutShort = true;
    while (position < kImageHeadBytes) {
        if (!head.has(position, 4)) return cut;
        if (head.byte(position) != 0xFF) return unsized(ImageFormat::Jpeg);
        const uint32_t marker = head.byte(position + 1);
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
        const uint32_t length = head.big16(position + 2);
        if (length < 2) return unsized(ImageFormat::Jpeg);
        if (isFrameMarker(marker)) {
            if (!head.has(position + 4, 5)) return cut;
            return sized(ImageFormat::Jpeg, head.big16(position + 7), head.big16(position + 5));
        }
        // Every other segment, EXIF and thumbnails included, is passed over by its length:
        // a marker inside one is no marker.
        position += 2 + length;
    }
    return unsized(ImageFormat::Jpeg);
}

ImageFacts webpFacts(const Head &head) {
    constexpr size_t kChunk = 12;
    constexpr size_t kChunkData = 20;
    if (head.startsWith(kChunk, "VP8X") && head.has(kChunkData, 10)) {
        return sized(ImageFormat::Webp, head.little24(kChunkData + 4) + 1,
                     head.little24(kChunkData + 7) + 1);
    }
    if (head.startsWith(kChunk, "VP8L") && head.has(kChunkData, 5) && head.byte(kChunkData) == 0x2F) {
        const uint32_t bits = head.little32(kChunkData + 1);
        return sized(ImageFormat::Webp, (bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1);
    }
    if (head.startsWith(kChunk, "VP8 ") && head.has(kChunkData, 10) &&
        head.byte(kChunkData + 3) == 0x9D && head.byte(kChunkData + 4) == 0x01 &&
        head.byte(kChunkData + 5) == 0x2A) {
        return sized(ImageFormat::Webp, head.little16(kChunkData + 6) & 0x3FFF,
                     head.little16(kChunkData + 8) & 0x3FFF);
    }
    return unsized(ImageFormat::Webp);
}

ImageFacts bmpFacts(const Head &head) {
    constexpr size_t kInfo = 14;
    if (!head.has(kInfo, 4)) return unsized(ImageFormat::Bmp);
    const uint32_t infoSize = head.little32(kInfo);
    if (infoSize == 12) {  // the OS/2 core header: 16-bit sizes
        if (!head.has(kInfo + 4, 4)) return unsized(ImageFormat::Bmp);
        return sized(ImageFormat::Bmp, head.little16(kInfo + 4), head.little16(kInfo + 6));
    }
    if (infoSize < 40 || !head.has(kInfo + 4, 8)) return unsized(ImageFormat::Bmp);
    const int32_t width = static_cast<int32_t>(head.little32(kInfo + 4));
    // A negative height means rows stored top-down.
    const int32_t height = static_cast<int32_t>(head.little32(kInfo + 8));
    if (width <= 0 || height == 0 || height == INT32_MIN) return unsized(ImageFormat::Bmp);
    return sized(ImageFormat::Bmp, static_cast<uint32_t>(width),
                 static_cast<uint32_t>(height < 0 ? -height : height));
}

}  // namespace

ImageFacts imageFactsOf(const unsigned char *bytes, size_t size) {
    const Head head(bytes, size);
    if (head.byte(0) == 0xFF && head.byte(1) == 0xD8 && head.byte(2) == 0xFF) return jpegFacts(head);
    if (head.startsWith(0, "\x89PNG\r\n\x1A\n")) {
        if (!head.startsWith(12, "IHDR") || !head.has(16, 8)) return unsized(ImageFormat::Png);
        return sized(ImageFormat::Png, head.big32(16), head.big32(20));
    }
    if (head.startsWith(0, "GIF87a") || head.startsWith(0, "GIF89a")) {
        if (!head.has(6, 4)) return unsized(ImageFormat::Gif);
        return sized(ImageFormat::Gif, head.little16(6), head.little16(8));
    }
    if (head.startsWith(0, "RIFF") && head.startsWith(8, "WEBP")) return webpFacts(head);
    if (head.startsWith(0, "BM")) return bmpFacts(head);
    return ImageFacts{};
}

const char *extensionOf(ImageFormat format) {
    switch (format) {
        case ImageFormat::Jpeg: return "jpg";
        case ImageFormat::Png: return "png";
        case ImageFormat::Gif: return "gif";
        case ImageFormat::Webp: return "webp";
        case ImageFormat::Bmp: return "bmp";
        case ImageFormat::Unknown: break;
    }
    return nullptr;
}

const char *mimeTypeOf(ImageFormat format) {
    switch (format) {
        case ImageFormat::Jpeg: return "image/jpeg";
        case ImageFormat::Png: return "image/png";
        case ImageFormat::Gif: return "image/gif";
        case ImageFormat::Webp: return "image/webp";
        case ImageFormat::Bmp: return "image/bmp";
        case ImageFormat::Unknown: break;
    }
    return "application/octet-stream";
}

}  // namespace mp3s_impl
