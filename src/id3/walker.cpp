// walker.cpp -- reading the ID3v2 tag into one buffer and handing each known frame to its handler.
#include "id3/frame_lookup.hpp"
#include "id3/frame_walk.hpp"
#include "reader/context_state.hpp"
#include "reader/host_calls.hpp"

using namespace mp3;

namespace {

void walkFrames(ReaderContext *context, uint8_t *buffer, size_t tagSize) {
    const ContextState &state = stateOf(context);
    FrameWalk walk(buffer, tagSize, state.tagVersion, state.tagFlags);
    Frame frame;
    while (walk.next(frame)) {
        const int32_t row = rowOfWord(frame.word);
        if (static_cast<uint32_t>(row) >= MP3_FRAME_INFO_COUNT || frame.bodySize == 0) continue;
        const ByteView content = walk.content(frame);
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
