// tag_builder.hpp -- builds MP3 file bytes for tests: ID3v2 tags, frames, ID3v1, Lyrics3, audio.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mp3test {

using Bytes = std::vector<uint8_t>;

Bytes bytesOf(const std::string &text);
Bytes operator+(Bytes left, const Bytes &right);
Bytes synchsafeBytes(uint32_t value);
Bytes bigEndianBytes(uint32_t value, int width);
Bytes littleEndianBytes(uint32_t value, int width);
// FF followed by 00 or by a byte of E0 or more gets a 00 inserted; so does a final FF.
Bytes unsynchronised(const Bytes &bytes);

// Text in a frame encoding from UTF-8: 0 and 3 keep the bytes, 1 writes
// UTF-16LE after FF FE, 2 writes UTF-16BE. `terminated` appends the
// encoding's terminator.
Bytes encodeText(uint8_t encoding, const std::string &utf8, bool terminated = false);

// Frame bodies.
Bytes textBody(uint8_t encoding, const std::string &utf8);  // T*** frames
Bytes latin1Body(const std::string &text);                  // encoding 0
Bytes commentBody(uint8_t encoding, const std::string &language, const std::string &descriptor,
                  const std::string &text);                 // COMM, USLT
Bytes userTextBody(uint8_t encoding, const std::string &description,
                   const std::string &value);               // TXXX
Bytes userUrlBody(uint8_t encoding, const std::string &description,
                  const std::string &url);                  // WXXX
// APIC: Latin-1 MIME type and description, picture type, then the image bytes.
Bytes pictureBody(const std::string &mime, uint8_t pictureType, const std::string &description,
                  const Bytes &image);

// PIC (ID3v2.2): a 3-letter image format instead of the MIME type.
Bytes pictureBodyV22(const std::string &format, uint8_t pictureType, const std::string &description,
                     const Bytes &image);
// CHAP: element id, start and end in milliseconds, byte offsets unset, then sub-frames.
Bytes chapterBody(const std::string &elementId, uint32_t startMs, uint32_t endMs,
                  const Bytes &subFrames);
// CTOC: element id, flags (0x02 top level, 0x01 ordered), the children's ids, sub-frames.
Bytes tocBody(const std::string &elementId, uint8_t flags, const std::vector<std::string> &children,
              const Bytes &subFrames);

class Id3v2Builder {
public:
    explicit Id3v2Builder(uint8_t version = 4) : version_(version) {}

    Id3v2Builder &flags(uint8_t headerFlags);
    // Sets flag 0x10 and ends the tag with the footer that it announces (ID3v2.4).
    Id3v2Builder &footer();
    // A frame in this version's layout. Format flags add what they announce:
    // a group byte, a data-length indicator (ID3v2.4), unsynchronisation of the
    // body (ID3v2.4 0x0002).
    Id3v2Builder &frame(const std::string &identifier, const Bytes &body, uint16_t frameFlags = 0);
    // A frame whose header states `statedSize`, written as this version writes
    // sizes unless `plainSize` asks for a plain 32-bit number.
    Id3v2Builder &frameWithSize(const std::string &identifier, const Bytes &body,
                                uint32_t statedSize, bool plainSize = false,
                                uint16_t frameFlags = 0);
    Id3v2Builder &extendedHeader(size_t payloadBytes = 6);  // sets header flag 0x40
    Id3v2Builder &padding(size_t bytes);
    Id3v2Builder &raw(const Bytes &bytes);
    // Unsynchronise the whole tag body (ID3v2.2/2.3 style) and set flag 0x80.
    Id3v2Builder &unsynchronise();
    // Override the size the tag header states.
    Id3v2Builder &statedSize(uint32_t size);

    Bytes body() const;   // what follows the 10-byte header
    Bytes build() const;  // header and body

private:
    uint8_t version_;
    uint8_t flags_ = 0;
    bool unsynchronise_ = false;
    bool footer_ = false;
    bool overrideSize_ = false;
    uint32_t statedSize_ = 0;
    Bytes extendedHeader_;
    Bytes frames_;
};

struct Id3v1Fields {
    std::string title;
    std::string artist;
    std::string album;
    std::string year;
    std::string comment;
    int track = -1;  // 1..255 writes the ID3v1.1 layout
    uint8_t genre = 255;
};
Bytes id3v1(const Id3v1Fields &fields);
// Every field filled in, with an ID3v1.1 track: the one sample trailer that
// tests and seeds start from, changing what they need.
Id3v1Fields sampleId3v1();

// An APE tag (version 1000 or 2000): items, then the footer; the header first when asked.
struct ApeItemSpec {
    std::string key;
    std::string value;
    uint8_t kind = 0;  // 0 UTF-8 text, 1 binary, 2 external locator
};
Bytes apeTag(uint32_t version, const std::vector<ApeItemSpec> &items, bool withHeader);

Bytes lyrics3v1(const std::string &lyrics);       // LYRICSBEGIN ... LYRICSEND
Bytes lyrics3v2(const std::string &lyricsField);  // LYRICSBEGIN LYR... size LYRICS200

// `frames` MPEG-1 Layer III frames (128 kbit/s, 44.1 kHz) of silence.
Bytes mpegAudio(size_t frames);

}  // namespace mp3test
