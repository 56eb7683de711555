// audio_reading.cpp -- a file's audio properties from the bytes its tags' reads brought in.
#include "audio_reading.hpp"

#include <vector>

#include "audio_headers.hpp"
#include "audio_properties.hpp"
#include "frame_scan.hpp"

namespace mp3s_impl {

SniffResult readAudioProperties(const ByteSource &source, const AudioSearch &search, bool exact,
                                AudioProperties &audio, std::vector<std::string> &warnings) {
    std::vector<unsigned char> window;
    FoundAudio found;
    const SniffResult sniff =
        findMpegAudio(source, search.held, search.heldSize, search.start, search.audioEnd, window, found);
    if (sniff != SniffResult::Mp3) return sniff;
    const FirstFrame &frame = found.frame;
    const AudioHeaders headers = readAudioHeaders(found.bytes, found.size, frame.header);
    FrameCount count;
    if (exact) {
        // The frame that holds a header is not audio.
        const uint64_t from = frame.offset + (headers.kind != FrameCountHeader::None ? frame.header.length : 0);
        if (!scanFrames(source, from, search.audioEnd, frame.header, count)) return SniffResult::ReadError;
    }
    audio = audioPropertiesOf(frame, headers, search.audioEnd, exact ? &count : nullptr, warnings);
    return SniffResult::Mp3;
}

}  // namespace mp3s_impl
