// tag_reading.cpp -- the ID3v2 tag's frames, every one of them, read once through the tag model.
#include "tag_reading.hpp"

#include <cstring>
#include <string>
#include <string_view>

#include "frame_shape.hpp"
#include "table_order.hpp"
#include "id3/binary_frames.hpp"
#include "id3/described_text.hpp"
#include "id3/frame_identifier_words.hpp"
#include "id3/frame_text.hpp"
#include "id3/frame_walk.hpp"
#include "id3/tag_header.hpp"
#include "id3/text_decoding.hpp"
#include "id3/text_part.hpp"
#include "id3/text_values.hpp"

namespace mp3s_impl {

namespace {

constexpr uint32_t kLanguageWord = mp3::identifierWord("TLAN");
// Where a binary frame's owner or description ends, or is cut (owners are URLs or names).
constexpr size_t kLabelBytes = 1024;

bool ensureFewTagBytes(void *self, size_t offset, size_t count) {
    return static_cast<FileBytes *>(self)->ensure(mp3::kTagHeaderSize + uint64_t{offset}, count, 0);
}

bool ensureTagBytes(void *self, size_t offset, size_t count) {
    return static_cast<FileBytes *>(self)->ensure(mp3::kTagHeaderSize + uint64_t{offset}, count);
}

bool is(const char *identifier, const char *wanted) { return std::memcmp(identifier, wanted, 4) == 0; }

// Null for the frames left out altogether.
// Pictures and chapters are read apart; an identifier of other bytes than capitals and
// digits names no frame, and would make a key that is not text.
bool leftOut(const char *identifier) {
    const size_t length = identifier[3] == '\0' ? 3 : 4;  // ID3v2.2's, without successor
    return !mp3::isFrameIdentifier(mp3::ByteView(reinterpret_cast<const uint8_t *>(identifier), 4), length) ||
           is(identifier, "APIC") || is(identifier, "CHAP") || is(identifier, "CTOC");
}

// Whether a binary frame's body says something of itself.
bool hasLabel(const char *identifier) {
    return is(identifier, "PRIV") || is(identifier, "GEOB");
}

// Decodes texts into the pool, one value at a time.
class Keeper {
public:
    Keeper(TextPool &texts, TagFrames &frames) : texts_(texts), frames_(frames) {}

    const char *text(uint8_t encoding, mp3::ByteView bytes) {
        const size_t room = mp3::decodedSize(encoding, bytes);
        scratch_.resize(room);
        const size_t length =
            mp3::decodeText(encoding, bytes, reinterpret_cast<uint8_t *>(&scratch_[0]), room);
        std::string_view view(scratch_.data(), length);
        const size_t zero = view.find('\0');
        return texts_.copy(zero == std::string_view::npos ? view : view.substr(0, zero));
    }
    const char *text(mp3::TextPart part) { return text(part.encoding, part.bytes); }

    void value(TagFrame &frame, const char *text) {
        frames_.values.push_back(text);
        ++frame.valueCount;
    }
    // Every non-empty value, or with `keepEmpty` every value.
    void values(TagFrame &frame, uint8_t encoding, mp3::ByteView bytes, bool keepEmpty = false) {
        mp3::TextValueWalk walk(encoding, bytes, keepEmpty);
        mp3::ByteView one;
        uint8_t oneEncoding = 0;
        while (walk.next(one, oneEncoding)) value(frame, text(oneEncoding, one));
    }
    // The first non-empty value alone: a comment's or a URL's text is one text.
    void firstValue(TagFrame &frame, uint8_t encoding, mp3::ByteView bytes) {
        mp3::TextValueWalk walk(encoding, bytes);
        mp3::ByteView one;
        uint8_t oneEncoding = 0;
        if (walk.next(one, oneEncoding)) value(frame, text(oneEncoding, one));
    }

private:
    TextPool &texts_;
    TagFrames &frames_;
    std::string scratch_;
};

// How each shape's content gives the frame its values and descriptor.
using ContentReader = void (*)(Keeper &keeper, mp3::ByteView content, TagFrame &frame);

void readText(Keeper &keeper, mp3::ByteView content, TagFrame &frame) {
    const mp3::TextPart text =
        is(frame.identifier, "WFED") ? mp3::feedUrlText(content) : mp3::encodedValues(content);
    keeper.values(frame, text.encoding, text.bytes);
}

void readDescribed(Keeper &keeper, mp3::ByteView content, TagFrame &frame, size_t languageSize,
                   mp3::DescribedText &field) {
    field = mp3::readDescribedText(content, languageSize);
    frame.descriptor = keeper.text(field.encoding, field.descriptor);
}

void readUserText(Keeper &keeper, mp3::ByteView content, TagFrame &frame) {
    mp3::DescribedText field;
    readDescribed(keeper, content, frame, 0, field);
    keeper.values(frame, field.encoding, field.text);
}

void readUrl(Keeper &keeper, mp3::ByteView content, TagFrame &frame) {
    keeper.firstValue(frame, mp3::kLatin1, content);
}

void readUserUrl(Keeper &keeper, mp3::ByteView content, TagFrame &frame) {
    mp3::DescribedText field;
    readDescribed(keeper, content, frame, 0, field);
    keeper.firstValue(frame, mp3::kLatin1, field.text);
}

void readLyrics(Keeper &keeper, mp3::ByteView content, TagFrame &frame) {
    mp3::DescribedText field;
    readDescribed(keeper, content, frame, mp3::kLanguageSize, field);
    if (field.wellFormed) keeper.firstValue(frame, field.encoding, field.text);
}

void readComment(Keeper &keeper, mp3::ByteView content, TagFrame &frame) {
    readLyrics(keeper, content, frame);
    frame.commentRank = static_cast<int8_t>(mp3::commentTextOf(content).rank);
}

void readLanguageText(Keeper &keeper, mp3::ByteView content, TagFrame &frame) {
    const mp3::PropertyText text = mp3::propertyTextOf(content, mp3::FrameKind::kLanguageText);
    keeper.firstValue(frame, text.parts[0].encoding, text.parts[0].bytes);
}

void readPeople(Keeper &keeper, mp3::ByteView content, TagFrame &frame) {
    keeper.values(frame, content.at(0), content.after(1), true);
}

void readPopularimeter(Keeper &keeper, mp3::ByteView content, TagFrame &frame) {
    const mp3::Popularimeter popularimeter = mp3::readPopularimeter(content);
    if (!popularimeter.wellFormed) return;
    frame.descriptor = keeper.text(mp3::kLatin1, popularimeter.email);
    frame.rating = popularimeter.rating;
    frame.hasCounter = popularimeter.counter.present;
    frame.counter = popularimeter.counter.value;
}

void readCounter(Keeper &, mp3::ByteView content, TagFrame &frame) {
    const mp3::Counter counter = mp3::readCounter(content);
    frame.hasCounter = counter.present;
    frame.counter = counter.value;
}

void readUniqueId(Keeper &keeper, mp3::ByteView content, TagFrame &frame) {
    const mp3::OwnedData owned = mp3::readOwnedData(content);
    frame.descriptor = keeper.text(mp3::kLatin1, owned.owner);
    if (owned.wellFormed) keeper.firstValue(frame, mp3::kLatin1, owned.data);
}

// PRIV's owner, GEOB's description.
void readBinaryLabel(Keeper &keeper, mp3::ByteView content, TagFrame &frame) {
    if (frame.identifier[0] != 'P') {
        frame.descriptor = keeper.text(mp3::objectDescriptionOf(content));
        return;
    }
    // An owner without its terminator in the bytes read is no owner.
    const mp3::OwnedData owned = mp3::readOwnedData(content);
    if (owned.wellFormed) frame.descriptor = keeper.text(mp3::kLatin1, owned.owner);
}

struct ShapeReader {
    FrameShape shape;
    ContentReader read;
};

// In the order of FrameShape.
constexpr ShapeReader kShapeReaders[] = {
    {FrameShape::kText, readText},
    {FrameShape::kUserText, readUserText},
    {FrameShape::kUrl, readUrl},
    {FrameShape::kUserUrl, readUserUrl},
    {FrameShape::kComment, readComment},
    {FrameShape::kLyrics, readLyrics},
    {FrameShape::kLanguageText, readLanguageText},
    {FrameShape::kPeople, readPeople},
    {FrameShape::kPopularimeter, readPopularimeter},
    {FrameShape::kCounter, readCounter},
    {FrameShape::kUniqueId, readUniqueId},
    {FrameShape::kBinary, readBinaryLabel},
};

static_assert(inKeyOrder(kShapeReaders, &ShapeReader::shape, FrameShape::kBinary),
              "one reader for each FrameShape, in its order");

// The frame's values and descriptor from its content.
void readContent(Keeper &keeper, mp3::ByteView content, TagFrame &frame) {
    kShapeReaders[static_cast<size_t>(frame.shape)].read(keeper, content, frame);
}

}  // namespace

namespace {

void readFrames(mp3::FrameWalk &walk, TextPool &texts, TagFrames &frames, MediaGathering *media) {
    Keeper keeper(texts, frames);
    mp3::Frame frame;
    while (walk.next(frame)) {
        if (media != nullptr && media->take(walk, frame)) continue;
        if (leftOut(frame.identifier) || frame.bodySize == 0) continue;
        TagFrame read;
        std::memcpy(read.identifier, frame.identifier, sizeof(read.identifier));
        read.shape = shapeOf(frame.identifier);
        read.bytes = static_cast<uint32_t>(frame.bodySize);
        read.firstValue = static_cast<uint32_t>(frames.values.size());
        // A binary frame without an owner or a description is listed by its size alone.
        if (read.shape != FrameShape::kBinary || hasLabel(frame.identifier)) {
            // An owner or a description stands at the start: a large object is not read.
            const mp3::ByteView content = read.shape == FrameShape::kBinary
                                              ? walk.contentStart(frame, kLabelBytes)
                                              : walk.content(frame);
            if (content.empty() && read.shape != FrameShape::kBinary) continue;
            if (frame.word == kLanguageWord) frames.codePage = mp3::codePageOfLanguage(content);
            if (!content.empty()) readContent(keeper, content, read);
        }
        frames.frames.push_back(read);
    }
    if (media != nullptr) media->finish();
}

}  // namespace

bool readTagFrames(FileBytes &bytes, const mp3::TagHeader &header, TextPool &texts,
                   TagFrames &frames, MediaGathering *media) {
    const mp3::TagLoading loading{&ensureTagBytes, &bytes, &ensureFewTagBytes};
    mp3::FrameWalk walk(bytes.region() + mp3::kTagHeaderSize, header.tagSize, header.majorVersion,
                        header.flags, &loading);
    readFrames(walk, texts, frames, media);
    return bytes.readError() == 0;
}

void readHeldTagFrames(uint8_t *tag, const mp3::TagHeader &header, TextPool &texts,
                       TagFrames &frames, MediaGathering *media) {
    mp3::FrameWalk walk(tag, header.tagSize, header.majorVersion, header.flags);
    readFrames(walk, texts, frames, media);
}

}  // namespace mp3s_impl
