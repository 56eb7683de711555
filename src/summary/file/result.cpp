// result.cpp -- the one reset of what a read fills, shared by every way a read can fail.
#include "result.hpp"

namespace mp3s_impl {

void emptyReadParts(Mp3sResult &result) noexcept {
    result.encoding = nullptr;
    result.codePage = 0;
    result.tags.clear();
    result.tagSpans.clear();
    result.tagValues.clear();
    result.binary.clear();
    result.hasRaw = false;
    result.raw = RawSummary{};
    result.hasAudio = false;
    result.audio = AudioProperties{};
    result.media = TagMedia{};
    result.tagTypes.clear();
    result.warnings.clear();
}

}  // namespace mp3s_impl
