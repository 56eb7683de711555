// summary_request.cpp -- the host's summary request: extract, copy out, or release.
#include <cstring>

#include "reader/context_reset.hpp"

using namespace mp3;

extern "C" MP3READER_API int32_t mp3GetSummaryInfo(ReaderContext *context,
                                                   SummaryInfo *destination, int32_t release) {
    if (context == nullptr) return 6;
    mp3FreeSumMem(context);
    if (release != 0) return 0;

    // Each request starts afresh, so two requests in a row give the same copy.
    resetExtractionState(context);
    if (context->stream == nullptr) return 0;  // never bound to a document

    int32_t result = mp3ExtractFix128Tag(context);
    if (result != 0 && context->tagKind == 2 && context->tagSize > 0) {
        result = mp3ExtractID3Summary(context);
    }
    if (context->summaryReady != 0 && result != 0 && destination != nullptr) {
        std::memcpy(destination, &context->summary, sizeof(SummaryInfo));
    }
    return 0;
}
