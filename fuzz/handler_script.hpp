// handler_script.hpp -- how a frame-handler fuzz input encodes a context and handler calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mp3fuzz {

// Prefix: context byte, allocation number to fail (0 none), allocation option.
//   context bits 0-1: tag version 2, 3, 4 or 9; bit 2: fromV1 set
//   allocation option bit 0: every allocation from the chosen one fails
// Then calls, each: target, row, call flags, length (2 bytes, big-endian), body.
constexpr size_t kScriptPrefixSize = 3;
constexpr size_t kCallHeaderSize = 5;

constexpr uint8_t kContextFromV1 = 0x04;
constexpr uint8_t kFailAllFrom = 0x01;

inline uint8_t tagVersionFor(uint8_t contextByte) {
    static const uint8_t versions[] = {2, 3, 4, 9};
    return versions[contextByte & 0x03];
}

// Which function a call reaches; the row byte picks the FrameInfo row whose
// description pointer is passed.
enum CallTarget : uint8_t {
    kRowHandler = 0,   // the row's own handler
    kTitle = 1,        // mp3TIT2
    kComment = 2,      // mp3COMM
    kLanguage = 3,     // mp3TLAN
    kProperty = 4,     // mp3ExtractUserDefStr
    kForeignText = 5,  // mp3ExtractUserDefStr with a copy of the description, not the row's pointer
    kTargetCount = 6,
};

constexpr uint8_t kNegativeSize = 0x01;  // pass -length (the handler must treat it as empty)
constexpr uint8_t kNullBody = 0x02;      // an empty body is passed as a null pointer

struct HandlerCall {
    uint8_t target;
    uint8_t row;
    uint8_t flags;
    std::vector<uint8_t> body;
};

inline std::vector<uint8_t> handlerScript(uint8_t contextByte, uint8_t failAllocation,
                                          uint8_t allocationOption,
                                          const std::vector<HandlerCall> &calls) {
    std::vector<uint8_t> out = {contextByte, failAllocation, allocationOption};
    for (const HandlerCall &call : calls) {
        const size_t length = call.body.size();
        out.push_back(call.target);
        out.push_back(call.row);
        out.push_back(call.flags);
        out.push_back(static_cast<uint8_t>(length >> 8));
        out.push_back(static_cast<uint8_t>(length));
        out.insert(out.end(), call.body.begin(), call.body.end());
    }
    return out;
}

}  // namespace mp3fuzz
