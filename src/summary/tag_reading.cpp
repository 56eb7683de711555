// tag_reading.cpp -- the ID3v2 tag's frames, read once through the tag model into the reader's terms.
#include "tag_reading.hpp"

#include <cstring>
#include <string>
#include <string_view>

#include "id3/frame_identifier_words.hpp"
#include "id3/frame_kinds.hpp"
#include "id3/frame_lookup.hpp"
#include "id3/frame_text.hpp"
#include "id3/frame_walk.hpp"

namespace mp3s_impl {

namespace {

// Walks an ID3v2 tag frame by frame and sorts what it finds into the summary's title, comment,
// code page and property list. Both entry points run readFrames and differ in where the bytes come
// from: readId3v2 gives the walk a callback that loads file bytes on demand, while readHeldTag
// hands over a body already whole in memory. A media gatherer, when given, sees each frame first,
// and a frame it takes never reaches the summary. Decoded texts pass through one scratch buffer
// and end up in the pool.
constexpr uint32_t kTitleWord = mp3::identifierWord("TIT2");
constexpr uint32_t kCommentWord = mp3::identifierWord("COMM");
constexpr uint32_t kLanguageWord = mp3::identifierWord("TLAN");

// The walk counts offsets from the first byte after the tag header, the region from the start of
// the file, hence the added header size. Widening before the addition keeps the sum from wrapping
// where size_t has 32 bits.
bool ensureTagBytes(void *self, size_t offset, size_t count) {
    return static_cast<FileBytes *>(self)->ensure(mp3::kTagHeaderSize + uint64_t{offset}, count);
}

// Decodes text parts as the reader stores them, up to the first zero byte, into the pool.
class TextKeeper {
public:
    explicit TextKeeper(TextPool &texts) : texts_(texts) {}

    const char *keep(const mp3::TextPart *parts, size_t partCount) {
        const size_t room = mp3::textRoom(parts, partCount);
        scratch_.resize(room);
        // The address of element 0 is valid even when room is 0, since a std::string has its
        // terminator there.
        const size_t length =
            mp3::writeText(parts, partCount, reinterpret_cast<uint8_t *>(&scratch_[0]), room);
        return keepBytes(std::string_view(scratch_.data(), length));
    }
    const char *keep(mp3::TextPart part) { return keep(&part, 1); }

    const char *keepBytes(std::string_view bytes) {
        // "Rock", a zero byte, "Pop" is kept as "Rock".
        const size_t zero = bytes.find('\0');
        return texts_.copy(zero == std::string_view::npos ? bytes : bytes.substr(0, zero));
    }

private:
    TextPool &texts_;
    // Overwritten by the next decoding keep, so only the pool copy may leave the class.
    std::string scratch_;
};

// Needs a row that readFrames has already checked against the table's size. A part count above
// zero means text still to be decoded; otherwise the bytes are kept as stored.
const char *propertyText(TextKeeper &keeper, mp3::ByteView content, int32_t row) {
    const mp3::FrameKind kind = mp3::kFrameKinds[row];
    if (kind == mp3::FrameKind::kText) return keeper.keep(mp3::encodedValues(content));
    const mp3::PropertyText text = mp3::propertyTextOf(content, kind);
    if (text.partCount > 0) return keeper.keep(text.parts, text.partCount);
    return keeper.keepBytes(
        std::string_view(reinterpret_cast<const char *>(text.bytes.data()), text.bytes.size()));
}

}  // namespace

namespace {

void readFrames(mp3::FrameWalk &walk, TextPool &texts, RawSummary &summary, MediaGathering *media) {
    TextKeeper keeper(texts);
    // Lives across the whole walk, so each COMM is weighed against the one currently kept.
    int32_t commentRank = mp3::kNoComment;
    mp3::Frame frame;
    while (walk.next(frame)) {
        if (media != nullptr && media->take(walk, frame)) continue;
        const int32_t row = mp3::rowOfWord(frame.word);
        // A row at or past the count is an unknown frame; letting it through would index past the
        // tables below.
        if (row >= MP3_FRAME_INFO_COUNT || frame.bodySize == 0) continue;
        const mp3::ByteView content = walk.content(frame);
        if (content.empty()) continue;
        if (frame.word == kTitleWord) {
            summary.title = keeper.keep(mp3::encodedValues(content));
        } else if (frame.word == kCommentWord) {
            const mp3::CommentText comment = mp3::commentTextOf(content);
            // Decided before decoding, so a comment that loses puts no text in the pool.
            if (!mp3::commentReplaces(commentRank, comment.rank)) continue;
            summary.comments = keeper.keep(comment.text);
            commentRank = comment.rank;
        } else if (frame.word == kLanguageWord) {
            summary.codePage = mp3::codePageOfLanguage(content);
        } else {
            RawProperty property;
            property.name = FrameInfo[row].description;
            property.type = MP3_VALUE_STRING;
            property.text = propertyText(keeper, content, row);
            summary.properties.push_back(property);
        }
    }
    // Runs once after the last frame, even if the gatherer took none.
    if (media != nullptr) media->finish();
}

}  // namespace

bool readId3v2(FileBytes &bytes, const mp3::TagHeader &header, TextPool &texts, RawSummary &summary,
               MediaGathering *media) {
    const mp3::TagLoading loading{&ensureTagBytes, &bytes};
    // The base address is passed once and the callback reports only success or failure, so the
    // region must stay in place while the walk loads more of it.
    mp3::FrameWalk walk(bytes.region() + mp3::kTagHeaderSize, header.tagSize, header.majorVersion,
                        header.flags, &loading);
    readFrames(walk, texts, summary, media);
    // readFrames returns nothing, so a failed read shows only here; the summary keeps what was
    // filled in before it.
    return bytes.readError() == 0;
}

void readHeldTag(uint8_t *tag, const mp3::TagHeader &header, TextPool &texts, RawSummary &summary,
                 MediaGathering *media) {
    // Without a loading callback, all header.tagSize bytes must already be at the pointer.
    mp3::FrameWalk walk(tag, header.tagSize, header.majorVersion, header.flags);
    readFrames(walk, texts, summary, media);
}

}  // namespace mp3s_impl
