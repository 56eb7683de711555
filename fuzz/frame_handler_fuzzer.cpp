// frame_handler_fuzzer.cpp -- the exported frame handlers called with arbitrary bodies and sizes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "fake_host.hpp"
#include "handler_script.hpp"
#include "mp3reader.h"
#include "reader/context_state.hpp"
#include "summary_check.hpp"

using namespace mp3fuzz;

namespace {

// The target byte is taken modulo six, so a byte of 7 reaches mp3TIT2 like a byte of 1. The row
// still supplies the description pointer when the function called is not that row's own handler.
int32_t callHandler(ReaderContext *context, uint8_t target, const FrameInfoEntry &row, int32_t size,
                    const uint8_t *body) {
    switch (target % kTargetCount) {
        case kRowHandler:
            return row.handler(context, size, body, row.description);
        case kTitle:
            return mp3TIT2(context, size, body, row.description);
        case kComment:
            return mp3COMM(context, size, body, row.description);
        case kLanguage:
            return mp3TLAN(context, size, body, row.description);
        case kProperty:
            return mp3ExtractUserDefStr(context, size, body, row.description);
        default: {
            // Same text, other address: the handler must take it for no row of the table.
            const std::string foreign(row.description);
            return mp3ExtractUserDefStr(context, size, body, foreign.c_str());
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // The three prefix bytes are read without further checks below, so a shorter input has to stop
    // here.
    if (size < kScriptPrefixSize) return 0;
    mp3test::FakeHost host;
    // The fault is armed before the context is allocated, so the context's own allocation counts
    // towards this number and can be the one refused.
    const uint8_t failAllocation = data[1];
    if (failAllocation != 0) {
        if ((data[2] & kFailAllFrom) != 0) {
            host.failAllocationsFrom(failAllocation);
        } else {
            host.failAllocation(failAllocation);
        }
    }

    int32_t status = 0;
    ReaderContext *context = mp3AllocateContext(1, 2, &status, host.services(), 3);
    if (context == nullptr) {
        require(host.liveBlocks() == 0, "a failed context allocation left a block");
        return 0;
    }
    context->tagKind = 2;
    mp3::stateOf(context).tagVersion = tagVersionFor(data[0]);
    context->listPending = 1;
    context->fromV1 = (data[0] & kContextFromV1) != 0 ? 1 : 0;

    size_t position = kScriptPrefixSize;
    while (position + kCallHeaderSize <= size) {
        const uint8_t target = data[position];
        const FrameInfoEntry &row = FrameInfo[data[position + 1] % MP3_FRAME_INFO_COUNT];
        const uint8_t flags = data[position + 2];
        size_t length = size_t{data[position + 3]} << 8 | data[position + 4];
        position += kCallHeaderSize;
        // The loop condition keeps position at or below size after the header, so the subtraction
        // cannot wrap. A stated length of 300 with 10 bytes left becomes 10.
        if (length > size - position) length = size - position;

        // An exact-size copy, so a read one byte past the body is reported.
        std::unique_ptr<uint8_t[]> body;
        // The pointer stays null only for an empty body with kNullBody set. Any other empty body
        // gets a one-byte block, so the handler sees size 0 with a non-null pointer.
        if (length > 0 || (flags & kNullBody) == 0) {
            body.reset(new uint8_t[length > 0 ? length : 1]);
            std::memcpy(body.get(), data + position, length);
        }
        position += length;
        // Two length bytes give at most 65535, so the cast and the negation both fit. An empty
        // body stays 0 even with kNegativeSize.
        const int32_t bodySize = (flags & kNegativeSize) != 0 ? -static_cast<int32_t>(length)
                                                              : static_cast<int32_t>(length);
        const int allocationsBefore = host.allocations();
        const int32_t result = callHandler(context, target, row, bodySize, body.get());
        require(result == 0 || result == 1, "handler result is neither 0 nor 1");
        // A handler fails only when the host refused it memory.
        const int allocationsAfter = host.allocations();
        // For a single failure the chosen number must fall within this call: with 7 chosen, counts
        // going from 5 to 8 qualify, but from 7 to 9 do not. When all later ones fail, the call
        // must have asked for memory and reached the number.
        const bool refused =
            failAllocation == 0 ? false
            : (data[2] & kFailAllFrom) != 0
                ? allocationsAfter > allocationsBefore && allocationsAfter >= failAllocation
                : allocationsBefore < failAllocation && failAllocation <= allocationsAfter;
        if (result == 0 && !refused) fail("a handler failed without a refused allocation");

        checkSummary(host, context->summary);
        const UserDefList *list = context->summary.userDefs;
        if (list != nullptr && list->entries != nullptr) {
            require(list->count <= mp3::stateOf(context).entryCapacity,
                    "more entries than capacity");
        }
    }

    // The summary goes first because the check on its pointers still reads the context, which
    // mp3FreeContext then gives back.
    mp3FreeSumMem(context);
    require(context->summary.title == nullptr && context->summary.userDefs == nullptr,
            "the release left pointers behind");
    mp3FreeContext(context);
    require(host.liveBlocks() == 0, "a block is still live after the release and mp3FreeContext");
    require(host.errors().empty(), "the host saw a double free, unknown block or wrong context");
    return 0;
}
