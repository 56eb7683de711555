// frame_text.cpp -- what the known frames say, as text parts.
#include "id3/frame_text.hpp"

#include <cstring>

#include "id3/described_text.hpp"
#include "id3/text_decoding.hpp"
#include "id3/text_values.hpp"
#include "mp3reader.h"

namespace mp3 {

namespace {

constexpr uint8_t kEquals[] = {'='};
constexpr size_t kLanguageCodeSize = 3;

// Players describe their machine data (iTunNORM, iTunSMPB, iTunes_CDDB_IDs, ...)
// with this prefix; such a frame holds hex numbers, never a comment.
constexpr char kPlayerDataPrefix[] = "iTun";
// The array's size counts its terminating zero, so this is 5 - 1 = 4.
constexpr size_t kPlayerDataPrefixSize = sizeof(kPlayerDataPrefix) - 1;

// The prefix is compared with the decoded descriptor, since the raw bytes depend on the frame's
// encoding byte. Room for four bytes limits decoding to what the test needs; a shorter descriptor
// yields fewer bytes and does not match.
bool isPlayerData(const DescribedText &comment) {
    uint8_t start[kPlayerDataPrefixSize] = {};
    const size_t decoded =
        decodeText(comment.encoding, comment.descriptor, start, kPlayerDataPrefixSize);
    return decoded >= kPlayerDataPrefixSize &&
           std::memcmp(start, kPlayerDataPrefix, kPlayerDataPrefixSize) == 0;
}

// "description=value", or the value alone when the description is empty. A
// TXXX value may hold several values; a WXXX URL is one Latin-1 text.
PropertyText userDefinedText(ByteView body, bool isUrl) {
    const DescribedText field = readDescribedText(body, 0);
    // The last member is `values`: it makes writeText join the values of a TXXX and leave a WXXX
    // URL as decoded. The frame's encoding byte covers only the URL's description.
    const TextPart value{isUrl ? uint8_t{kLatin1} : field.encoding, field.text, !isUrl};
    PropertyText text{};
    if (field.descriptorEmpty()) {
        text.parts[0] = value;
        text.partCount = 1;
        return text;
    }
    text.parts[0] = TextPart{field.encoding, field.descriptor};
    // writeText decodes each part by its own encoding, so this Latin-1 sign can stand between
    // parts of another one.
    text.parts[1] = TextPart{kLatin1, ByteView(kEquals, sizeof(kEquals))};
    text.parts[2] = value;
    text.partCount = 3;
    return text;
}

PropertyText oneText(TextPart part) {
    PropertyText text{};
    text.parts[0] = part;
    text.partCount = 1;
    return text;
}

}  // namespace

PropertyText propertyTextOf(ByteView body, FrameKind kind) {
    switch (kind) {
        case FrameKind::kText:
            return oneText(encodedValues(body));
        case FrameKind::kUserText:
            return userDefinedText(body, false);
        case FrameKind::kUserUrl:
            return userDefinedText(body, true);
        case FrameKind::kLanguageText: {
            // A body too short for the encoding byte and the language gives an empty text, not a
            // failure.
            const ByteView text = body.has(1 + kLanguageSize) ? body.after(1 + kLanguageSize)
                                                              : ByteView();
            return oneText(TextPart{body.at(0), text});
        }
        case FrameKind::kDescribedLanguageText: {
            const DescribedText field = readDescribedText(body, kLanguageSize);
            // Unlike userDefinedText, this drops the description and keeps the text alone.
            return oneText(TextPart{field.encoding, field.wellFormed ? field.text : ByteView()});
        }
        case FrameKind::kBinary:
            break;
    }
    // partCount stays 0, which tells the caller to take `bytes` instead. The body 00 41 42 gives
    // 41 42, while a lone 00 stays as it is.
    PropertyText text{};
    // A first zero byte is dropped when something follows it.
    text.bytes = body.at(0) == 0 && body.size() >= 2 ? body.after(1) : body;
    return text;
}

// Player data is sorted out first and gets the rank that commentReplaces always refuses. A
// malformed body ranks as a described comment with empty text, so it cannot displace a comment
// without descriptor.
CommentText commentTextOf(ByteView body) {
    const DescribedText comment = readDescribedText(body, kLanguageSize);
    if (isPlayerData(comment)) return CommentText{kNoComment, TextPart{comment.encoding, ByteView()}};
    // An empty descriptor marks what people wrote.
    const CommentRank rank = comment.wellFormed && comment.descriptorEmpty()
                                 ? kCommentWithoutDescriptor
                                 : kCommentWithDescriptor;
    return CommentText{rank,
                       TextPart{comment.encoding, comment.wellFormed ? comment.text : ByteView()}};
}

uint32_t codePageOfLanguage(ByteView body) {
    const TextPart text = encodedText(body);
    uint8_t code[kLanguageCodeSize] = {};
    // Room for three bytes cuts the text after its first code: "engfre" is read as "eng".
    const size_t decoded = decodeText(text.encoding, text.bytes, code, kLanguageCodeSize);
    if (decoded < kLanguageCodeSize) return 0;  // too short for a code: no row matches
    for (const CodePageEntry &row : CodePage) {
        // `code` has no terminating zero, so the comparison must be bounded. It is case-sensitive,
        // and the first matching row wins.
        if (std::strncmp(reinterpret_cast<const char *>(code), row.language, kLanguageCodeSize) == 0) {
            return row.codePage;
        }
    }
    return 0;
}

size_t textRoom(const TextPart *parts, size_t partCount) {
    size_t room = 0;
    for (size_t index = 0; index < partCount; ++index) {
        room += decodedSize(parts[index].encoding, parts[index].bytes);
    }
    return room;
}

size_t writeText(const TextPart *parts, size_t partCount, uint8_t *out, size_t room) {
    size_t offset = 0;
    for (size_t index = 0; index < partCount; ++index) {
        const TextPart &part = parts[index];
        // Each part starts where the one before ended. The unsigned difference must not wrap, so
        // `offset` has to stay within `room`; a room from textRoom covers all parts.
        size_t decoded = decodeText(part.encoding, part.bytes, out + offset, room - offset);
        // Joining comes before `offset` advances, so the next part follows the joined length and
        // the parts already written are not touched.
        if (part.values) decoded = joinValues(out + offset, decoded);
        offset += decoded;
    }
    return offset;
}

}  // namespace mp3
