// tag_builder.cpp -- builds MP3 file bytes for tests: ID3v2 tags, frames, ID3v1, Lyrics3, audio.
#include "tag_builder.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdio>

namespace mp3test {

namespace {

// Reads the number of continuation bytes off the lead byte, then appends six bits from each one.
// The mask 0x3F >> extra strips the length marker: for C3 A9, extra is 1, C3 & 1F gives 3, and (3
// << 6) | 29 gives E9. Input is not validated. A sequence cut off by the end of the string yields
// a point from the bytes that are there, and the index then passes the end and stops the loop.
std::vector<uint32_t> codePointsOf(const std::string &utf8) {
    std::vector<uint32_t> points;
    for (size_t index = 0; index < utf8.size();) {
        const uint8_t lead = static_cast<uint8_t>(utf8[index]);
        int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        uint32_t point = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra && index + k < utf8.size(); ++k) {
            point = (point << 6) | (static_cast<uint8_t>(utf8[index + k]) & 0x3F);
        }
        points.push_back(point);
        index += extra + 1;
    }
    return points;
}

// Writes the low 16 bits only, so a point of 0x10000 or more has to be split into a surrogate pair
// first, as encodeText does.
void putUnit(Bytes &out, uint32_t unit, bool bigEndian) {
    const uint8_t high = static_cast<uint8_t>(unit >> 8);
    const uint8_t low = static_cast<uint8_t>(unit);
    if (bigEndian) {
        out.push_back(high);
        out.push_back(low);
    } else {
        out.push_back(low);
        out.push_back(high);
    }
}

// Longer text is cut at width and shorter text is padded with zeros. Text that fills the field
// therefore has no terminator after it.
Bytes fixedField(const std::string &text, size_t width) {
    Bytes field(width, 0);
    for (size_t index = 0; index < text.size() && index < width; ++index) {
        field[index] = static_cast<uint8_t>(text[index]);
    }
    return field;
}

}  // namespace

Bytes bytesOf(const std::string &text) { return Bytes(text.begin(), text.end()); }

// left is taken by value, so in a chain of + the temporary result is moved along rather than
// copied, and adding a vector to itself works because the insertion goes into a separate copy.
Bytes operator+(Bytes left, const Bytes &right) {
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

// Seven bits go into each byte, so the top bit stays clear and 28 bits fit; higher bits are
// dropped. 257 becomes 00 00 02 01.
Bytes synchsafeBytes(uint32_t value) {
    return {static_cast<uint8_t>((value >> 21) & 0x7F), static_cast<uint8_t>((value >> 14) & 0x7F),
            static_cast<uint8_t>((value >> 7) & 0x7F), static_cast<uint8_t>(value & 0x7F)};
}

// width has to be at most 4, since shifting a 32-bit value by 32 or more is undefined. Value bytes
// above the width are dropped.
Bytes bigEndianBytes(uint32_t value, int width) {
    Bytes out;
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
    return out;
}

Bytes unsynchronised(const Bytes &bytes) {
    Bytes out;
    for (size_t index = 0; index < bytes.size(); ++index) {
        out.push_back(bytes[index]);
        if (bytes[index] != 0xFF) continue;
        // The test looks at the next source byte, not at what was written, so FF FF becomes FF 00
        // FF 00: the first FF is followed by a byte of E0 or more, the second ends the data. FF 41
        // stays as it is. The FF 00 case must be stuffed too, or a reader removing the zeros would
        // drop a real one.
        if (index + 1 == bytes.size() || bytes[index + 1] == 0x00 || bytes[index + 1] >= 0xE0) {
            out.push_back(0x00);
        }
    }
    return out;
}

// Each call writes its own byte order mark for encoding 1, so in bodies made of two strings the
// descriptor and the text both start with FF FE. For encodings other than 1 and 2 nothing is
// converted: with encoding 0, the caller must pass bytes that are already Latin-1.
Bytes encodeText(uint8_t encoding, const std::string &utf8, bool terminated) {
    Bytes out;
    if (encoding == 1 || encoding == 2) {
        const bool bigEndian = encoding == 2;
        if (encoding == 1) out = {0xFF, 0xFE};
        for (uint32_t point : codePointsOf(utf8)) {
            if (point >= 0x10000) {
                // Surrogate pair: the offset above 0x10000 has 20 bits, ten for each unit. U+1F600
                // leaves F600, which gives D83D and DE00.
                point -= 0x10000;
                putUnit(out, 0xD800 + (point >> 10), bigEndian);
                putUnit(out, 0xDC00 + (point & 0x3FF), bigEndian);
            } else {
                putUnit(out, point, bigEndian);
            }
        }
        // The UTF-16 terminator is a whole zero unit, so it takes two bytes; a single one would
        // shift everything behind it.
        if (terminated) out = out + Bytes{0, 0};
    } else {
        out = bytesOf(utf8);
        if (terminated) out.push_back(0);
    }
    return out;
}

Bytes textBody(uint8_t encoding, const std::string &utf8) {
    return Bytes{encoding} + encodeText(encoding, utf8);
}

Bytes latin1Body(const std::string &text) { return textBody(0, text); }

// The descriptor needs its terminator because the text starts right after it. The text has none
// and runs to the end of the frame. The language always takes three bytes, cut or padded with
// zeros.
Bytes commentBody(uint8_t encoding, const std::string &language, const std::string &descriptor,
                  const std::string &text) {
    return Bytes{encoding} + fixedField(language, 3) + encodeText(encoding, descriptor, true) +
           encodeText(encoding, text);
}

Bytes userTextBody(uint8_t encoding, const std::string &description, const std::string &value) {
    return Bytes{encoding} + encodeText(encoding, description, true) + encodeText(encoding, value);
}

// The encoding byte covers the description only; the URL is written byte for byte whatever the
// encoding.
Bytes userUrlBody(uint8_t encoding, const std::string &description, const std::string &url) {
    return Bytes{encoding} + encodeText(encoding, description, true) + bytesOf(url);
}

Bytes pictureBody(const std::string &mime, uint8_t pictureType, const std::string &description,
                  const Bytes &image) {
    // Braces make a list of byte values, so Bytes{0} is one zero byte, here the encoding;
    // parentheses, as in Bytes(8, 0xFF), give a count and a fill.
    return Bytes{0} + encodeText(0, mime, true) + Bytes{pictureType} +
           encodeText(0, description, true) + image;
}

Bytes jpegImage(uint32_t width, uint32_t height, size_t totalSize) {
    // The segment length 17 counts itself: 2 + 1 + 2 + 2 + 10 bytes. JPEG puts the height before
    // the width. These headers take 21 bytes, and a smaller totalSize cuts into them.
    Bytes image = Bytes{0xFF, 0xD8, 0xFF, 0xC0} + bigEndianBytes(17, 2) + Bytes{8} + bigEndianBytes(height, 2) +
                  bigEndianBytes(width, 2) + Bytes{3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1};
    image.resize(totalSize, 0x33);
    return image;
}

Bytes pngImage(uint32_t width, uint32_t height, size_t totalSize) {
    // The IHDR length 13 covers width, height and the five bytes after them. Signature and chunk
    // take 29 bytes here, and the filler starts straight after, in the place of the chunk's
    // checksum. A totalSize below 29 cuts into the header.
    Bytes image = bytesOf("\x89PNG\r\n\x1A\n") + bigEndianBytes(13, 4) + bytesOf("IHDR") +
                  bigEndianBytes(width, 4) + bigEndianBytes(height, 4) + Bytes{8, 6, 0, 0, 0};
    image.resize(totalSize, 0x5A);
    return image;
}

// The format is written without a terminator or padding, so it has to be exactly three characters
// for the picture type to land in its place.
Bytes pictureBodyV22(const std::string &format, uint8_t pictureType, const std::string &description,
                     const Bytes &image) {
    return Bytes{0} + bytesOf(format) + Bytes{pictureType} + encodeText(0, description, true) + image;
}

Bytes chapterBody(const std::string &elementId, uint32_t startMs, uint32_t endMs,
                  const Bytes &subFrames) {
    return encodeText(0, elementId, true) + bigEndianBytes(startMs, 4) + bigEndianBytes(endMs, 4) +
           Bytes(8, 0xFF) + subFrames;
}

Bytes tocBody(const std::string &elementId, uint8_t flags, const std::vector<std::string> &children,
              const Bytes &subFrames) {
    // The child count is a single byte, so it matches the ids that follow only up to 255 children.
    Bytes body = encodeText(0, elementId, true) + Bytes{flags, static_cast<uint8_t>(children.size())};
    for (const std::string &child : children) body = body + encodeText(0, child, true);
    return body + subFrames;
}

Id3v2Builder &Id3v2Builder::footer() {
    flags_ |= 0x10;
    footer_ = true;
    return *this;
}

// Replaces the whole flag byte, so call it before footer(), extendedHeader() and unsynchronise().
// Called later, it clears the bits they set while the bytes they add remain.
Id3v2Builder &Id3v2Builder::flags(uint8_t headerFlags) {
    flags_ = headerFlags;
    return *this;
}

// The extra bytes go in front of the payload in a fixed order, group byte and then data length,
// and the frame's stated size counts them. With version 4, flags 0x0043 and a 10-byte body needing
// one stuffed zero, the content is 1 + 4 + 11 = 16 bytes.
Id3v2Builder &Id3v2Builder::frame(const std::string &identifier, const Bytes &body,
                                  uint16_t frameFlags) {
    Bytes content;
    Bytes payload = body;
    if (version_ == 3 && (frameFlags & 0x0020) != 0) content.push_back(0x01);
    if (version_ >= 4) {
        if ((frameFlags & 0x0040) != 0) content.push_back(0x01);
        // The data length is that of the body before unsynchronisation, so a reader can check what
        // it has after removing the zeros.
        if ((frameFlags & 0x0001) != 0) content = content + synchsafeBytes(uint32_t(body.size()));
        if ((frameFlags & 0x0002) != 0) payload = unsynchronised(body);
    }
    content = content + payload;
    return frameWithSize(identifier, content, static_cast<uint32_t>(content.size()), false,
                         frameFlags);
}

// Appends the body whole whatever statedSize says, so the two can disagree on purpose. Version 2
// headers are 6 bytes, with no room for flags, and ignore plainSize; the others are 10. A size of
// 257 is written 00 00 02 01 synchsafe and 00 00 01 01 plain.
Id3v2Builder &Id3v2Builder::frameWithSize(const std::string &identifier, const Bytes &body,
                                          uint32_t statedSize, bool plainSize,
                                          uint16_t frameFlags) {
    Bytes header = bytesOf(identifier);
    if (version_ == 2) {
        header.resize(3, 0);
        header = header + bigEndianBytes(statedSize, 3);
    } else {
        header.resize(4, 0);
        const bool synchsafe = version_ != 3 && !plainSize;
        header = header + (synchsafe ? synchsafeBytes(statedSize) : bigEndianBytes(statedSize, 4));
        header = header + bigEndianBytes(frameFlags, 2);
    }
    frames_ = frames_ + header + body;
    return *this;
}

// Kept apart from the frames, so it comes first in the body whenever it is called; a second call
// replaces the first. With the default 6 payload bytes, version 3 states 6 and version 4 states
// 10.
Id3v2Builder &Id3v2Builder::extendedHeader(size_t payloadBytes) {
    flags_ |= 0x40;
    const Bytes payload(payloadBytes, 0);
    // ID3v2.3 states the size without its own four bytes; ID3v2.4 with them, synchsafe.
    const Bytes size = version_ == 3 ? bigEndianBytes(uint32_t(payloadBytes), 4)
                                     : synchsafeBytes(uint32_t(payloadBytes + 4));
    extendedHeader_ = size + payload;
    return *this;
}

// Zeros go in at this point of the sequence, so frames added afterwards sit behind them.
Id3v2Builder &Id3v2Builder::padding(size_t bytes) {
    frames_ = frames_ + Bytes(bytes, 0);
    return *this;
}

Id3v2Builder &Id3v2Builder::raw(const Bytes &bytes) {
    frames_ = frames_ + bytes;
    return *this;
}

// Only records the wish; body() does the stuffing over the extended header and all frames
// together, so later frames are covered too. Sizes in the frame headers still count the bytes
// before stuffing.
Id3v2Builder &Id3v2Builder::unsynchronise() {
    unsynchronise_ = true;
    flags_ |= 0x80;
    return *this;
}

Id3v2Builder &Id3v2Builder::statedSize(uint32_t size) {
    // A separate flag, because 0 is itself a size that a test may want to state.
    overrideSize_ = true;
    statedSize_ = size;
    return *this;
}

Bytes Id3v2Builder::body() const {
    const Bytes plain = extendedHeader_ + frames_;
    return unsynchronise_ ? unsynchronised(plain) : plain;
}

Bytes Id3v2Builder::build() const {
    const Bytes tagBody = body();
    // The size is taken after unsynchronisation and leaves out the 10-byte header and the footer.
    const uint32_t size = overrideSize_ ? statedSize_ : static_cast<uint32_t>(tagBody.size());
    Bytes header = bytesOf("ID3") + Bytes{version_, 0, flags_};
    // A stated size above what synchsafe bytes hold is written raw, for hostile headers.
    header = header + (size >= (1u << 28) ? bigEndianBytes(size, 4) : synchsafeBytes(size));
    if (!footer_) return header + tagBody;
    // The footer repeats the header under its own marker.
    Bytes footer = header;
    footer[0] = '3';
    footer[1] = 'D';
    footer[2] = 'I';
    return header + tagBody + footer;
}

// The stated size counts the items and the 32-byte footer but not the header. One item with key
// "Title" and value "Song" takes 4 + 4 + 5 + 1 + 4 = 18 bytes, so the size is 50 with or without a
// header.
Bytes apeTag(uint32_t version, const std::vector<ApeItemSpec> &items, bool withHeader) {
    Bytes itemBytes;
    for (const ApeItemSpec &item : items) {
        itemBytes = itemBytes + littleEndianBytes(static_cast<uint32_t>(item.value.size()), 4) +
                    littleEndianBytes(uint32_t{item.kind} << 1, 4) + bytesOf(item.key) + Bytes{0} +
                    bytesOf(item.value);
    }
    // Header and footer are the same 32 bytes except for bit 29, which marks the header. Bit 31
    // says in both that the tag has a header. Version 1000 writes zero flags.
    const auto block = [&](bool isHeader) {
        uint32_t flags = withHeader ? 0x80000000u : 0;
        if (isHeader) flags |= 0x20000000u;
        return bytesOf("APETAGEX") + littleEndianBytes(version, 4) +
               littleEndianBytes(static_cast<uint32_t>(itemBytes.size() + 32), 4) +
               littleEndianBytes(static_cast<uint32_t>(items.size()), 4) +
               littleEndianBytes(version == 2000 ? flags : 0, 4) + Bytes(8, 0);
    };
    return (withHeader ? block(true) : Bytes{}) + itemBytes + block(false);
}

// width has to be at most 4, for the same shift limit as in bigEndianBytes.
Bytes littleEndianBytes(uint32_t value, int width) {
    Bytes bytes;
    for (int index = 0; index < width; ++index) bytes.push_back(static_cast<uint8_t>(value >> (8 * index)));
    return bytes;
}

// Always 128 bytes: 3 + 30 + 30 + 30 + 4 + 30 + 1.
Bytes id3v1(const Id3v1Fields &fields) {
    Bytes trailer = bytesOf("TAG") + fixedField(fields.title, 30) + fixedField(fields.artist, 30) +
                    fixedField(fields.album, 30) + fixedField(fields.year, 4);
    Bytes comment = fixedField(fields.comment, 30);
    if (fields.track >= 1 && fields.track <= 255) {
        // The zero before the track number is what marks the ID3v1.1 layout, so a comment longer
        // than 28 characters loses its last two places. A track outside 1 to 255 leaves the
        // comment alone.
        comment[28] = 0;
        comment[29] = static_cast<uint8_t>(fields.track);
    }
    return trailer + comment + Bytes{fields.genre};
}

Id3v1Fields sampleId3v1() {
    Id3v1Fields fields;
    fields.title = "Trailer Title";
    fields.artist = "Trailer Artist";
    fields.album = "Trailer Album";
    fields.year = "1999";
    fields.comment = "trailer comment";
    fields.track = 7;
    fields.genre = 17;
    return fields;
}

Bytes lyrics3v1(const std::string &lyrics) {
    return bytesOf("LYRICSBEGIN") + bytesOf(lyrics) + bytesOf("LYRICSEND");
}

// The six-digit total counts LYRICSBEGIN and the field, but neither itself nor LYRICS200: ten
// bytes of lyrics give 11 + 3 + 5 + 10 = 29, written 000029. The field length has five digits, so
// use lyrics3v2OfSize above 99,999 bytes.
Bytes lyrics3v2(const std::string &lyricsField) {
    char length[8];
    std::snprintf(length, sizeof(length), "%05zu", lyricsField.size());
    const Bytes fields = bytesOf("LYRICSBEGIN") + bytesOf("LYR") + bytesOf(length) +
                         bytesOf(lyricsField);
    char total[8];
    std::snprintf(total, sizeof(total), "%06zu", fields.size());
    return fields + bytesOf(total) + bytesOf("LYRICS200");
}

// The first field is LYR and the later ones are INF, each filled with its own letter. 250,000
// bytes become fields of 99,999, 99,999 and 50,002, and the total is 11 + 3 * 8 + 250,000 =
// 250,035. The total still fits six digits up to 999,908 bytes of lyrics.
Bytes lyrics3v2OfSize(size_t lyricsBytes) {
    constexpr size_t kLongestField = 99999;
    Bytes fields = bytesOf("LYRICSBEGIN");
    // The field == 0 test makes zero bytes still produce one empty LYR field.
    for (size_t left = lyricsBytes, field = 0; left > 0 || field == 0; ++field) {
        const size_t size = left < kLongestField ? left : kLongestField;
        char length[8];
        std::snprintf(length, sizeof(length), "%05zu", size);
        fields = fields + bytesOf(field == 0 ? "LYR" : "INF") + bytesOf(length) + Bytes(size, 'a' + field % 26);
        left -= size;
    }
    char total[8];
    std::snprintf(total, sizeof(total), "%06zu", fields.size());
    return fields + bytesOf(total) + bytesOf("LYRICS200");
}

Bytes mpegAudio(size_t frames) {
    // MPEG-1 Layer III, 128 kbit/s, 44.1 kHz, no padding: 417-byte frames.
    const Bytes header = {0xFF, 0xFB, 0x90, 0x00};
    Bytes frame = header + Bytes(417 - header.size(), 0);
    Bytes out;
    for (size_t index = 0; index < frames; ++index) out.insert(out.end(), frame.begin(), frame.end());
    return out;
}

namespace {

// kbit/s by [MPEG-1 or not][layer - 1][index].
const unsigned kFrameBitRates[2][3][15] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}},
};

// An explicit index wins over kbps. Otherwise the rate is looked up, so 128 in MPEG-1 Layer III
// gives 9. Free format, a reserved layer and a rate missing from the row all give 0, the
// free-format index.
uint8_t bitRateIndexOf(const MpegFrameShape &shape) {
    if (shape.bitRateIndex != 0) return shape.bitRateIndex;
    if (shape.kbps == 0 || shape.layer < 1 || shape.layer > 3) return 0;
    const unsigned *row = kFrameBitRates[shape.versionBits == 3 ? 0 : 1][shape.layer - 1];
    for (uint8_t index = 1; index < 15; ++index) {
        if (row[index] == shape.kbps) return index;
    }
    return 0;
}

}  // namespace

unsigned mpegSampleRate(const MpegFrameShape &shape) {
    const unsigned rates[3] = {44100, 48000, 32000};
    // The remainder keeps the reserved index 3 inside the table, where it counts as 44100;
    // mpegHeader still writes the 3.
    const unsigned rate = rates[shape.sampleRateIndex % 3];
    return shape.versionBits == 3 ? rate : shape.versionBits == 2 ? rate / 2 : rate / 4;
}

unsigned mpegSamplesPerFrame(const MpegFrameShape &shape) {
    if (shape.layer == 1) return 384;
    return shape.layer == 3 && shape.versionBits != 3 ? 576 : 1152;
}

// The length follows kbps even when bitRateIndex overrides what the header says. Multiplying
// before dividing keeps the rounding to one final cut: 144 * 128000 / 44100 gives 417, or 418
// padded.
size_t mpegFrameBytes(const MpegFrameShape &shape) {
    if (shape.kbps == 0) return shape.freeLength + (shape.padded ? 1 : 0);
    const unsigned bitRate = shape.kbps * 1000;
    const unsigned rate = mpegSampleRate(shape);
    if (shape.layer == 1) return (12 * bitRate / rate + (shape.padded ? 1 : 0)) * 4;
    return mpegSamplesPerFrame(shape) / 8 * bitRate / rate + (shape.padded ? 1 : 0);
}

Bytes mpegHeader(const MpegFrameShape &shape) {
    const uint8_t layerBits = shape.layer >= 1 && shape.layer <= 3 ? static_cast<uint8_t>(4 - shape.layer) : 0;
    return {0xFF, static_cast<uint8_t>(0xE0 | shape.versionBits << 3 | layerBits << 1 | 1),
            static_cast<uint8_t>(bitRateIndexOf(shape) << 4 | shape.sampleRateIndex << 2 |
                                 (shape.padded ? 2 : 0)),
            static_cast<uint8_t>(shape.channelMode << 6)};
}

Bytes mpegFrame(const MpegFrameShape &shape) {
    Bytes frame = mpegHeader(shape);
    const size_t length = mpegFrameBytes(shape);
    // Only ever grows the frame, so a free-format shape with freeLength 0 is still a whole 4-byte
    // header.
    if (length > frame.size()) frame.resize(length, 0);
    return frame;
}

Bytes mpegFrames(const MpegFrameShape &shape, size_t count) {
    const Bytes frame = mpegFrame(shape);
    Bytes out;
    out.reserve(frame.size() * count);
    for (size_t index = 0; index < count; ++index) out.insert(out.end(), frame.begin(), frame.end());
    return out;
}

// Lays the header over the zeroed side information's end. The fields have to follow in the order
// of their flag bits, since a reader finds each one by skipping those before it.
Bytes xingFrame(const MpegFrameShape &shape, const FrameCountFields &fields) {
    Bytes frame = mpegFrame(shape);
    // The side information's size: MPEG-1 32 bytes (17 in mono), else 17 (9 in mono).
    const bool mono = shape.channelMode == 3;
    // Offsets from the frame's start: 36 for MPEG-1, 21 for MPEG-1 mono, 21 for the lower versions
    // and 13 for their mono.
    const size_t at = 4 + (shape.versionBits == 3 ? (mono ? 17 : 32) : (mono ? 9 : 17));
    Bytes header = bytesOf(fields.marker);
    const uint32_t flags = (fields.hasFrames ? 1u : 0u) | (fields.hasBytes ? 2u : 0u) | (fields.toc ? 4u : 0u) |
                           (fields.hasQuality ? 8u : 0u);
    header = header + bigEndianBytes(flags, 4);
    if (fields.hasFrames) header = header + bigEndianBytes(fields.frames, 4);
    if (fields.hasBytes) header = header + bigEndianBytes(fields.bytes, 4);
    if (fields.toc) header = header + Bytes(100, 0);
    if (fields.hasQuality) header = header + bigEndianBytes(fields.quality, 4);
    // The extension is 36 bytes with fixed positions; each resize fills the unused bytes up to the
    // next field, so adding a field means keeping those totals.
    if (!fields.encoder.empty()) {
        Bytes extension = bytesOf(fields.encoder.substr(0, 9));
        extension.resize(9, ' ');
        extension.push_back(static_cast<uint8_t>(0x10 | (fields.vbrMethod & 0x0F)));
        extension.push_back(fields.lowpass);
        extension = extension + bigEndianBytes(fields.peak, 4) + bigEndianBytes(fields.trackGain, 2);
        extension.resize(20, 0);
        extension.push_back(fields.bitRate);
        // Delay and padding share three bytes, twelve bits each: 576 and 1152, hex 240 and 480,
        // become 24 04 80. Both must stay at or below 4095, or padding bits spill into the delay.
        extension.push_back(static_cast<uint8_t>(fields.encoderDelay >> 4));
        extension.push_back(static_cast<uint8_t>((fields.encoderDelay & 0x0F) << 4 | fields.encoderPadding >> 8));
        extension.push_back(static_cast<uint8_t>(fields.encoderPadding & 0xFF));
        extension.resize(26, 0);
        extension = extension + bigEndianBytes(fields.preset & 0x7FF, 2);
        extension.resize(36, 0);
        header = header + extension;
    }
    // At low bit rates the header can outgrow the frame: with a table of contents and an extension
    // it ends at 36 + 152 = 188 bytes, while a 32 kbit/s MPEG-1 frame at 44.1 kHz has 104. The
    // frame is then longer than mpegFrameBytes says.
    if (frame.size() < at + header.size()) frame.resize(at + header.size(), 0);
    std::copy(header.begin(), header.end(), frame.begin() + static_cast<std::ptrdiff_t>(at));
    return frame;
}

// The header sits at 36 for every version and channel mode, unlike Xing's. The byte count is
// stored before the frame count, the reverse of the parameters.
Bytes vbriFrame(const MpegFrameShape &shape, uint32_t frames, uint32_t bytes) {
    Bytes frame = mpegFrame(shape);
    const Bytes header = bytesOf("VBRI") + bigEndianBytes(1, 2) + bigEndianBytes(0, 2) +
                         bigEndianBytes(75, 2) + bigEndianBytes(bytes, 4) + bigEndianBytes(frames, 4) +
                         bigEndianBytes(0, 2) + bigEndianBytes(1, 2) + bigEndianBytes(2, 2) +
                         bigEndianBytes(1, 2);
    if (frame.size() < 36 + header.size()) frame.resize(36 + header.size(), 0);
    std::copy(header.begin(), header.end(), frame.begin() + 36);
    return frame;
}

// plan.kbps must not be empty: it is the divisor of the remainder and its first rate shapes the
// header's frame. The marker and both counts from plan.lame are overwritten.
Bytes encodedStream(const StreamPlan &plan) {
    Bytes frames;
    for (size_t index = 0; index < plan.frames; ++index) {
        MpegFrameShape shape = plan.shape;
        shape.kbps = plan.kbps[index % plan.kbps.size()];
        const Bytes frame = mpegFrame(shape);
        frames.insert(frames.end(), frame.begin(), frame.end());
    }
    if (!plan.header) return frames;
    FrameCountFields fields = plan.lame;
    fields.marker = plan.kbps.size() == 1 ? "Info" : "Xing";
    fields.frames = static_cast<uint32_t>(plan.frames);
    MpegFrameShape first = plan.shape;
    first.kbps = plan.kbps[0];
    // Built once just to learn its length. The byte count is a fixed four bytes, so filling it in
    // afterwards does not change that length. The default plan gives 417 + 100 * 417 = 42,117
    // bytes, while the frame count stays 100 and leaves the header's frame out.
    const Bytes header = xingFrame(first, fields);
    // The encoder counts the header's frame among the bytes.
    fields.bytes = static_cast<uint32_t>(header.size() + frames.size());
    return xingFrame(first, fields) + frames;
}

}  // namespace mp3test
