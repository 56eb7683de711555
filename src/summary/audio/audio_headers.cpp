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
// From the encoder string on: the VBR method at 9, the lowpass at 10, the ReplayGain peak at 11
// and the track gain at 15, the bit rate at 20, delay and padding at 21 to 23, the preset at 26.
constexpr size_t kVbrMethodAt = 9;
constexpr size_t kLowpassAt = 10;
constexpr size_t kPeakAt = 11;
constexpr size_t kTrackGainAt = 15;
constexpr size_t kBitRateAt = 20;
constexpr size_t kDelaysAt = 21;
constexpr size_t kPresetAt = 26;
constexpr size_t kLameExtensionBytes = 24;
constexpr size_t kLameWithPresetBytes = 28;
// The gain's name code for the track ("radio") gain.
constexpr uint32_t kTrackGainName = 1;
// The peak is stored as a fraction of full scale times 2^23.
constexpr double kPeakUnit = 8388608.0;
// VBRI stands 32 bytes after the frame header whatever the channels.
constexpr size_t kVbriAt = 4 + 32;
constexpr size_t kVbriBytes = 18;

bool marked(mp3::ByteView bytes, size_t at, const char *marker) {
    return bytes.has(at + 4) && std::memcmp(bytes.data() + at, marker, 4) == 0;
}

// After the 4-byte header, the side information: its size follows the version and channels.
size_t xingOffset(const MpegHeader &header) {
    const bool mono = header.channelMode == ChannelMode::Mono;
    if (header.version == MpegVersion::V1) return 4 + (mono ? 17 : 32);
    return 4 + (mono ? 9 : 17);
}

// An encoder string of printable ASCII, its trailing spaces and zeros left off.
std::string encoderOf(mp3::ByteView bytes) {
    size_t length = 0;
    for (; length < kEncoderBytes; ++length) {
        if (bytes.at(length) < 0x20 || bytes.at(length) > 0x7E) break;
    }
    for (size_t rest = length; rest < kEncoderBytes; ++rest) {
        if (bytes.at(rest) != 0 && bytes.at(rest) != ' ') return std::string();
    }
    while (length > 0 && bytes.at(length - 1) == ' ') --length;
    // Four letters at least, as every encoder that writes the extension names itself.
    if (length < 4) return std::string();
    for (size_t index = 0; index < 4; ++index) {
        const uint8_t byte = bytes.at(index);
        if (!((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z'))) return std::string();
    }
    return std::string(reinterpret_cast<const char *>(bytes.data()), length);
}

// The gain field: 3 bits of name, 3 of originator, a sign and 9 bits of tenths of a dB.
void readTrackGain(uint32_t field, LameExtension &lame) {
    if ((field >> 13) != kTrackGainName) return;
    lame.hasTrackGain = true;
    const double tenths = static_cast<double>(field & 0x1FF);
    lame.trackGain = ((field & 0x200) != 0 ? -tenths : tenths) / 10;
}

void readLameExtension(mp3::ByteView bytes, AudioHeaders &headers) {
    if (!bytes.has(kLameExtensionBytes)) return;
    headers.encoder = encoderOf(bytes);
    if (headers.encoder.empty()) return;
    LameExtension &lame = headers.lame;
    lame.vbrMethod = bytes.at(kVbrMethodAt) & 0x0F;
    lame.lowpass = uint32_t{bytes.at(kLowpassAt)} * 100;
    const uint32_t peak = bytes.bigEndian(kPeakAt, 4);
    lame.hasTrackPeak = peak != 0;
    lame.trackPeak = peak / kPeakUnit;
    readTrackGain(bytes.bigEndian(kTrackGainAt, 2), lame);
    lame.bitRate = bytes.at(kBitRateAt);
    const uint32_t delays = bytes.bigEndian(kDelaysAt, 3);
    headers.hasDelays = true;
    headers.encoderDelay = delays >> 12;
    headers.encoderPadding = delays & 0xFFF;
    if (bytes.has(kLameWithPresetBytes)) lame.preset = bytes.bigEndian(kPresetAt, 2) & 0x7FF;
}

bool readXing(mp3::ByteView frame, const MpegHeader &header, AudioHeaders &headers) {
    size_t at = xingOffset(header);
    if (!frame.has(at + 8)) return false;
    const bool xing = marked(frame, at, "Xing");
    if (!xing && !marked(frame, at, "Info")) return false;
    headers.kind = xing ? FrameCountHeader::Xing : FrameCountHeader::Info;
    const uint32_t flags = frame.bigEndian(at + 4, 4);
    at += 8;
    // Each counted field in turn, while the frame holds it.
    const auto field = [&](uint32_t flag, bool &has, uint32_t &value) {
        if ((flags & flag) == 0) return true;
        if (!frame.has(at + 4)) return false;
        has = true;
        value = frame.bigEndian(at, 4);
        at += 4;
        return true;
    };
    if (!field(kXingFrames, headers.hasFrames, headers.frames) || !field(kXingBytes, headers.hasBytes, headers.bytes)) {
        return true;
    }
    if ((flags & kXingToc) != 0) at += kXingTocBytes;
    if (!field(kXingQuality, headers.hasQuality, headers.quality)) return true;
    readLameExtension(frame.after(at), headers);
    return true;
}

bool readVbri(mp3::ByteView frame, AudioHeaders &headers) {
    if (!frame.has(kVbriAt + kVbriBytes) || !marked(frame, kVbriAt, "VBRI")) return false;
    headers.kind = FrameCountHeader::Vbri;
    headers.hasBytes = true;
    headers.bytes = frame.bigEndian(kVbriAt + 10, 4);
    headers.hasFrames = true;
    headers.frames = frame.bigEndian(kVbriAt + 14, 4);
    return true;
}

}  // namespace

AudioHeaders readAudioHeaders(mp3::ByteView frame, const MpegHeader &header) {
    AudioHeaders headers;
    // Only Layer III frames carry them; the header's own frame bounds where they may stand.
    if (header.layer != 3) return headers;
    if (header.length != 0) frame = frame.first(header.length);
    if (!readXing(frame, header, headers)) readVbri(frame, headers);
    return headers;
}

bool holdsFrameCountHeader(mp3::ByteView frame, const MpegHeader &header) {
    if (header.layer != 3) return false;
    const size_t at = xingOffset(header);
    return marked(frame, at, "Xing") || marked(frame, at, "Info") || marked(frame, kVbriAt, "VBRI");
}

}  // namespace mp3s_impl
