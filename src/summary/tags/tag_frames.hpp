// tag_frames.hpp -- every frame of an ID3v2 tag as read for people: its identifier, its values
// one by one, its descriptor or owner, what its numbers say.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

namespace mp3s_impl {

// How a frame's body is laid out, told by its identifier.
enum class FrameShape : uint8_t {
    kText,           // T*** (and WFED, GRP1, MVNM, MVIN): values
    kUserText,       // TXXX: descriptor, values
    kUrl,            // W***: one Latin-1 URL
    kUserUrl,        // WXXX: descriptor, URL
    kComment,        // COMM: descriptor, text, rank
    kLyrics,         // USLT: descriptor, text
    kLanguageText,   // USER: text
    kPeople,         // TIPL, TMCL, IPLS: values in pairs, role then name
    kPopularimeter,  // POPM: rating and counter; the e-mail address as descriptor
    kCounter,        // PCNT
    kUniqueId,       // UFID: owner as descriptor, the identifier as its one value
    kBinary,         // any other frame: PRIV and UFID owners, GEOB descriptions as descriptor
};

// Texts are zero-terminated and kept in the read's TextPool: UTF-16 already UTF-8, Latin-1 and
// UTF-8 as stored until the display decoding has shown them.
// Laid out small: a tag of a million tiny frames holds a million of these.
struct TagFrame {
    char identifier[5] = {};
    FrameShape shape = FrameShape::kBinary;
    uint8_t rating = 0;       // POPM
    bool hasCounter = false;  // POPM, PCNT
    const char *descriptor = nullptr;  // null where the frame has none
    uint32_t firstValue = 0;           // into TagFrames::values
    uint32_t valueCount = 0;
    uint32_t bytes = 0;        // the body's size as its header states it
    int8_t commentRank = 0;    // COMM: an mp3::CommentRank
    uint64_t counter = 0;      // POPM, PCNT
};

// Whether a descriptor or value says anything: neither null nor empty.
inline bool hasText(const char *text) { return text != nullptr && text[0] != '\0'; }

// Deques, not vectors: a million frames are never copied to grow, nor held twice meanwhile.
struct TagFrames {
    std::deque<TagFrame> frames;  // in tag order
    std::deque<const char *> values;
    uint32_t codePage = 0;  // the last TLAN's, as the reader takes it
};

}  // namespace mp3s_impl
