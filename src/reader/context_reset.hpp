// context_reset.hpp -- what a new document or a new summary request starts from.
#pragma once

#include "mp3reader.h"
#include "reader/context_state.hpp"

namespace mp3 {

// The flags and code page that a summary extraction builds on; the summary's
// blocks must have been released first.
inline void resetExtractionState(ReaderContext *context) {
    context->summary.codePage = 0;
    context->fromV1 = 0;
    context->summaryReady = 0;
    context->listPending = 1;
    stateOf(context).commentSource = 0;
}

}  // namespace mp3
