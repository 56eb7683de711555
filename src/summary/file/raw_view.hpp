// raw_view.hpp -- the reader's own summary of a file, through the reader's table of entry points.
#pragma once

#include <string_view>
#include <unordered_map>

#include "arena_host.hpp"
#include "bytes/bytes.hpp"

namespace mp3s_impl {

// Property names repeat (one per frame kind); each is kept once.
using NameCache = std::unordered_map<std::string_view, const char *>;

enum class ReadOutcome {
    Copied,      // the reader handed over a summary, now in `summary`
    NotCopied,   // the reader copied nothing (no tag, or a step failed)
    OutOfMemory  // the arena refused a block; see ArenaHost for why
};

// Allocates a context from `arena`, binds `stream`, asks for the summary, copies it into
// `summary` (texts into `texts`, as stored), releases it and frees the context.
// Throws std::bad_alloc when the copy runs out of memory.
ReadOutcome readRawView(ArenaHost &arena, DocStream *stream, TextPool &texts,
                              NameCache &names, RawSummary &summary);

}  // namespace mp3s_impl
