// context.cpp -- creating, binding and freeing the per-document context.
#include <cstring>

#include "id3/tag_header.hpp"
#include "reader/context_reset.hpp"
#include "reader/context_state.hpp"
#include "reader/host_calls.hpp"

using namespace mp3;

extern "C" {

// Creates a context through the host's allocator, binds it to a document stream and frees it
// again. Allocation zeroes the whole ContextBlock, and binding relies on that: it first releases
// whatever summary the context holds and must find null pointers there on first use. Binding then
// reads the ID3v2 header and stores the tag's kind, size, version and flags for a later summary
// request. Freeing returns the block alone, so mp3FreeSumMem has to come before it when a summary
// is held.
MP3READER_API ReaderContext *mp3AllocateContext(uint64_t hostValue1, uint64_t hostValue2,
                                                int32_t *status, HostServices *services,
                                                int32_t hostValue3) {
    auto *context = services != nullptr
                        ? static_cast<ReaderContext *>(hostAllocate(services, sizeof(ContextBlock)))
                        : nullptr;
    if (context != nullptr) {
        std::memset(context, 0, sizeof(ContextBlock));
        context->hostValue1 = hostValue1;
        context->hostValue2 = hostValue2;
        context->services = services;
        context->hostValue3 = hostValue3;
    }
    if (status != nullptr) *status = 1;
    return context;
}

MP3READER_API int32_t mp3FreeContext(ReaderContext *context) {
    if (context == nullptr) return 0;
    hostFree(context->services, context);
    return 0;
}

MP3READER_API int32_t mp3InitDoc(ReaderContext *context, void *, void *, DocStream *stream) {
    if (context == nullptr) return 6;
    // A context bound to a new document must not report or leak the last one's summary.
    mp3FreeSumMem(context);
    resetExtractionState(context);
    context->tagKind = 0;
    context->tagSize = 0;
    ContextState &state = stateOf(context);
    state.tagVersion = 0;
    state.tagFlags = 0;

    context->stream = stream;
    if (stream == nullptr) return 6;

    uint8_t header[kTagHeaderSize] = {};
    // A read shorter than the header returns 6 with the stream still bound and tagKind at 0, so a
    // later summary request passes over the ID3v2 extraction.
    if (streamRead(context, header, kTagHeaderSize) != kTagHeaderSize) return 6;

    TagHeader tag;
    if (readTagHeader(ByteView(header, sizeof header), tag)) {
        context->tagKind = 2;
        context->tagSize = tag.tagSize;
        state.tagVersion = tag.majorVersion;
        state.tagFlags = tag.flags;
    } else {
        context->tagKind = 1;
    }
    return 0;
}

MP3READER_API int32_t mp3FillBuffer(ReaderContext *, void *, void *, int32_t *status) {
    if (status != nullptr) *status = 100;
    return 0;
}

}  // extern "C"
