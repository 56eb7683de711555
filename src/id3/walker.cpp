// walker.cpp -- reading the ID3v2 tag into one buffer and handing each known frame to its handler.
#include <cstring>

#include "id3/frame_layout.hpp"
#include "id3/frame_lookup.hpp"
#include "id3/tag_header.hpp"
#include "id3/unsynchronisation.hpp"
#include "reader/context_state.hpp"
#include "reader/host_calls.hpp"

using namespace mp3;

namespace {

// The frame's content once its flags are honoured, or an empty view when it
// cannot be read (compressed, encrypted) or holds nothing.
ByteView frameContent(ReaderContext *context, uint8_t *buffer, ByteView body, TagVersion version,
                      uint16_t flags) {
    if (version == TagVersion::kV22) return body;
    if (version == TagVersion::kV23) {
        if ((flags & (kV23Compressed | kV23Encrypted)) != 0) return ByteView();
        return (flags & kV23Grouped) != 0 ? body.after(1) : body;
    }
    if ((flags & (kV24Compressed | kV24Encrypted)) != 0) return ByteView();
    if ((flags & kV24Grouped) != 0) body = body.after(1);
    if ((flags & kV24DataLength) != 0) body = body.after(4);
    if (body.empty()) return body;
    if ((stateOf(context).tagFlags & kTagUnsynchronised) != 0 || (flags & kV24Unsynchronised) != 0) {
        // Undone in place: the walk needs no memory beyond the tag buffer.
        uint8_t *writable = buffer + (body.data() - buffer);
        body = ByteView(writable, undoUnsynchronisation(writable, body.size()));
    }
    return body;
}

void walkFrames(ReaderContext *context, uint8_t *buffer, size_t tagSize) {
    const ContextState &state = stateOf(context);
    const TagVersion version = tagVersionOf(state.tagVersion);
    const uint8_t tagFlags = state.tagFlags;
    ByteView tag(buffer, tagSize);

    if (version == TagVersion::kV22 && (tagFlags & kTagV22Compressed) != 0) return;
    if (version != TagVersion::kV24 && (tagFlags & kTagUnsynchronised) != 0) {
        tag = ByteView(buffer, undoUnsynchronisation(buffer, tagSize));
    }
    if (version != TagVersion::kV22 && (tagFlags & kTagExtendedHeader) != 0) {
        tag = skipExtendedHeader(tag, version);
    }

    size_t padding = kPaddingUnknown;
    size_t position = 0;
    while (position < tag.size() && tag.at(position) != 0) {
        FrameHeader header;
        // An incomplete frame is dropped and ends the walk.
        if (!readFrameHeader(tag, position, version, header, padding)) break;
        const ByteView body = tag.after(position + header.headerSize).first(header.bodySize);
        // Loaded as one word from the frame itself, not from the header's byte copy.
        uint32_t word;
        std::memcpy(&word,
                    version == TagVersion::kV22 ? header.identifier
                                                : reinterpret_cast<const char *>(tag.data() + position),
                    sizeof(word));
        position += header.headerSize + header.bodySize;

        const int32_t row = rowOfWord(word);
        if (static_cast<uint32_t>(row) >= MP3_FRAME_INFO_COUNT || header.bodySize == 0) continue;
        const ByteView content = frameContent(context, buffer, body, version, header.flags);
        if (content.empty()) continue;
        const FrameInfoEntry &entry = FrameInfo[row];
        // A failed handler ends neither the walk nor the step.
        entry.handler(context, static_cast<int32_t>(content.size()), content.data(),
                      entry.description);
    }
}

}  // namespace

extern "C" {

MP3READER_API int32_t mp3GetFrameNum(ReaderContext *, const char *identifier) {
    // The text may be shorter than four bytes, so its word is built byte by byte
    // in a register rather than loaded whole.
    return rowOfWord(identifierWordOf(identifier));
}

MP3READER_API int32_t mp3ExtractID3Summary(ReaderContext *context) {
    if (!streamSeek(context, kTagHeaderSize, kSeekFromStart)) return 0;
    const int64_t tagSize = context->tagSize;
    // Zero-filled once by the host: a header that claims more than the file
    // holds costs address space, not resident memory, before the read fails.
    const int64_t bufferSize = tagSize >= INT32_MIN && tagSize < INT32_MAX ? tagSize + 1 : kRefusedSize;
    uint8_t *buffer = hostBytes(context, bufferSize);
    if (buffer == nullptr) return 0;

    const int32_t delivered = streamRead(context, buffer, static_cast<uint64_t>(tagSize));
    if (int64_t{delivered} != tagSize) {
        hostFree(context->services, buffer);
        return 0;
    }
    walkFrames(context, buffer, static_cast<size_t>(tagSize));
    context->summaryReady = 1;
    hostFree(context->services, buffer);
    return 1;
}

}  // extern "C"
