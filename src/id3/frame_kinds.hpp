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

// Row for row beside FrameInfo (frame_kind_table.cpp).
extern const FrameKind kFrameKinds[MP3_FRAME_INFO_COUNT];

// The kind of the row whose own description pointer this is; kBinary for a
// description that is no row's own, whatever its text.
FrameKind frameKindOf(const char *description);

}  // namespace mp3
