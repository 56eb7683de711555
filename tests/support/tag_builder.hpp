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

// Images of `totalSize` bytes whose headers give `width` and `height`, the rest filler.
Bytes jpegImage(uint32_t width, uint32_t height, size_t totalSize);
Bytes pngImage(uint32_t width, uint32_t height, size_t totalSize);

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
// A Lyrics3v2 block holding `lyricsBytes` of lyrics, in as many LYR fields of at most 99,999
// bytes as they take: a block of any size its 6-digit size allows.
Bytes lyrics3v2OfSize(size_t lyricsBytes);


// `frames` MPEG-1 Layer III frames (128 kbit/s, 44.1 kHz) of silence.
Bytes mpegAudio(size_t frames);

// The shape of an MPEG audio frame, as its 4-byte header states it.
struct MpegFrameShape {
    uint8_t versionBits = 3;     // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5, 1: reserved
    int layer = 3;               // 1, 2, 3; 0 writes the reserved layer bits
    unsigned kbps = 128;         // a bit rate of the version's and layer's table; 0: free format
    uint8_t bitRateIndex = 0;    // when not 0, written as it is (15: "bad") instead of kbps's
    uint8_t sampleRateIndex = 0; // 0: 44.1, 48 or 32 kHz as MPEG-1 has them, halved, quartered
    uint8_t channelMode = 1;     // 0 stereo, 1 joint stereo, 2 dual channel, 3 mono
    bool padded = false;
    size_t freeLength = 0;       // the length of a free-format frame
};
unsigned mpegSampleRate(const MpegFrameShape &shape);
unsigned mpegSamplesPerFrame(const MpegFrameShape &shape);
size_t mpegFrameBytes(const MpegFrameShape &shape);
Bytes mpegHeader(const MpegFrameShape &shape);
// A frame of the shape: its header, then zeros to its length.
Bytes mpegFrame(const MpegFrameShape &shape);
Bytes mpegFrames(const MpegFrameShape &shape, size_t count);

// The header an encoder writes into the first frame of a Layer III stream.
struct FrameCountFields {
    std::string marker = "Xing";  // "Xing" or "Info"
    bool hasFrames = true;
    uint32_t frames = 0;
    bool hasBytes = true;
    uint32_t bytes = 0;
    bool toc = true;
    std::string encoder;  // non-empty: a LAME extension with this encoder string
    uint8_t vbrMethod = 0;
    uint16_t encoderDelay = 0;
    uint16_t encoderPadding = 0;
    bool hasQuality = false;     // the Xing quality field, after the table of contents
    uint32_t quality = 0;
    uint8_t lowpass = 0;         // hundreds of Hz
    uint32_t peak = 0;           // the ReplayGain peak, full scale at 1 << 23; 0: unset
    uint16_t trackGain = 0;      // the ReplayGain field as stored: name, originator, sign, tenths
    uint8_t bitRate = 0;         // kbit/s
    uint16_t preset = 0;
};
// A silent frame of the shape holding a Xing or Info header (and a LAME extension) where the
// version and channel mode place it.
Bytes xingFrame(const MpegFrameShape &shape, const FrameCountFields &fields);
// A silent frame holding a VBRI header, 32 bytes after the frame header.
Bytes vbriFrame(const MpegFrameShape &shape, uint32_t frames, uint32_t bytes);

// A stream as an encoder writes it: `frames` frames whose bit rates run through `kbps` in turn
// (one rate: CBR), after a Xing ("Info" for one rate) frame that counts them and their bytes,
// its LAME extension giving `lame`'s delay and padding; with `header` false, the frames alone.
struct StreamPlan {
    MpegFrameShape shape;
    std::vector<unsigned> kbps = {128};
    size_t frames = 100;
    bool header = true;
    FrameCountFields lame;  // its encoder, delays and the rest; the marker and counts are set here
};
Bytes encodedStream(const StreamPlan &plan);

}  // namespace mp3test
