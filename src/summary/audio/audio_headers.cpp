// audio_headers.cpp -- the headers an encoder leaves in the first frame: Xing or Info, LAME, VBRI.
#include "audio_headers.hpp"

#include <cstring>

namespace mp3s_impl {

namespace {

constexpr uint32_t kXingFrames = 0x1;
constexpr uint32_t kXingBytes = 0x2;
constexpr uint32_t kXingToc = 0x4;
constexpr uint32_t kXingQuality = 0x8;
constexpr size_t kXingTocBytes = 100;
constexpr size_t kEncoderBytes = 9;
// From the encoder string: VBR method at 9, delay and padding at 21 to 23.
constexpr size_t kVbrMethodAt = 9;
constexpr size_t kDelaysAt = 21;
constexpr size_t kLameExtensionBytes = 24;
// VBRI stands 32 bytes after the frame header whatever the channels.
constexpr size_t kVbriAt = 4 + 32;
constexpr size_t kVbriBytes = 18;

uint32_t bigEndian32(const unsigned char *bytes) {
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

// After the 4-byte header, the side information: its size follows the version and channels.
size_t xingOffset(const MpegHeader &header) {
    const bool mono = header.channelMode == ChannelMode::Mono;
    if (header.version == MpegVersion::V1) return 4 + (mono ? 17 : 32);
    return 4 + (mono ? 9 : 17);
}

// An encoder string of printable ASCII, its trailing spaces and zeros left off.
std::string encoderOf(const unsigned char *bytes) {
    size_t length = 0;
    for (; length < kEncoderBytes; ++length) {
        if (bytes[length] < 0x20 || bytes[length] > 0x7E) break;
    }
    for (size_t rest = length; rest < kEncoderBytes; ++rest) {
        if (bytes[rest] != 0 && bytes[rest] != ' ') return std::string();
    }
    while (length > 0 && bytes[length - 1] == ' ') --length;
    // Four letters at least, as every encoder that writes the extension names itself.
    if (length < 4) return std::string();
    for (size_t index = 0; index < 4; ++index) {
        const unsigned char byte = bytes[index];
        if (!((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z'))) return std::string();
    }
    return std::string(reinterpret_cast<const char *>(bytes), length);
}

void readLameExtension(const unsigned char *bytes, size_t size, AudioHeaders &headers) {
    if (size < kLameExtensionBytes) return;
    headers.encoder = encoderOf(bytes);
    if (headers.encoder.empty()) return;
    headers.vbrMethod = bytes[kVbrMethodAt] & 0x0F;
    const unsigned char *delays = bytes + kDelaysAt;
    headers.hasDelays = true;
    headers.encoderDelay = uint32_t{delays[0]} << 4 | delays[1] >> 4;
    headers.encoderPadding = uint32_t{delays[1] & 0x0Fu} << 8 | delays[2];
}

bool readXing(const unsigned char *frame, size_t size, const MpegHeader &header, AudioHeaders &headers) {
    size_t at = xingOffset(header);
    if (at + 8 > size) return false;
    const bool xing = std::memcmp(frame + at, "Xing", 4) == 0;
    if (!xing && std::memcmp(frame + at, "Info", 4) != 0) return false;
    headers.kind = xing ? FrameCountHeader::Xing : FrameCountHeader::Info;
    const uint32_t flags = bigEndian32(frame + at + 4);
    at += 8;
    if ((flags & kXingFrames) != 0) {
        if (at + 4 > size) return true;
        headers.hasFrames = true;
        headers.frames = bigEndian32(frame + at);
        at += 4;
    }
    if ((flags & kXingBytes) != 0) {
        if (at + 4 > size) return true;
        headers.hasBytes = true;
        headers.bytes = bigEndian32(frame + at);
        at += 4;
    }
    if ((flags & kXingToc) != 0) at += kXingTocBytes;
    if ((flags & kXingQuality) != 0) at += 4;
    if (at < size) readLameExtension(frame + at, size - at, headers);
    return true;
}

bool readVbri(const unsigned char *frame, size_t size, AudioHeaders &headers) {
    if (kVbriAt + kVbriBytes > size || std::memcmp(frame + kVbriAt, "VBRI", 4) != 0) return false;
    headers.kind = FrameCountHeader::Vbri;
    headers.hasBytes = true;
    headers.bytes = bigEndian32(frame + kVbriAt + 10);
    headers.hasFrames = true;
    headers.frames = bigEndian32(frame + kVbriAt + 14);
    return true;
}

}  // namespace

AudioHeaders readAudioHeaders(const unsigned char *frame, size_t size, const MpegHeader &header) {
    AudioHeaders headers;
    // Only Layer III frames carry them; the header's own frame bounds where they may stand.
    if (header.layer != 3) return headers;
    if (header.length != 0 && header.length < size) size = header.length;
    if (!readXing(frame, size, header, headers)) readVbri(frame, size, headers);
    return headers;
}

}  // namespace mp3s_impl
