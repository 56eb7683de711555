// frame_kinds.hpp -- how a known frame's body is laid out, told by its FrameInfo row.
#pragma once

#include "mp3reader.h"

namespace mp3 {

enum class FrameKind {
    kBinary,            // no text structure: the body as it stands
    kText,              // encoding byte, text
    kUserText,          // TXXX: encoding, description, terminator, value
    kUserUrl,           // WXXX: encoding, description, terminator, Latin-1 URL
    kLanguageText,      // USER: encoding, language, text
    kDescribedLanguageText,  // COMM, USLT: encoding, language, descriptor, terminator, text
};

// The kind of the frame whose row has this description pointer; kBinary for
// a description that is not a FrameInfo row's own. `rowHint` is the row the
// walker is handling, tried first.
FrameKind frameKindOf(const char *description, int32_t rowHint);

}  // namespace mp3
