// audio_reading.cpp -- a file's audio properties from the bytes its tags' reads brought in.
#include "audio_reading.hpp"

#include <algorithm>
#include <vector>

#include "audio_headers.hpp"
#include "audio_properties.hpp"
#include "frame_sample.hpp"
#include "frame_scan.hpp"

namespace mp3s_impl {

namespace {

// The audio an estimate averages the frames of when no header counts them: fewer frames
// (the head's) land several percent off on files whose first frames run high or low.
constexpr size_t kSampleBytes = 64 * 1024;

// The frames of the sample read from the middle of the audio, from the first frame there that
// the next two confirm: the read starts inside some frame.
FrameSample middleSample(const unsigned char *bytes, size_t size, uint64_t offset, uint64_t audioEnd,
                         const MpegHeader &first) {
    FirstFrame found;
    if (findFirstFrame(bytes, size, offset, audioEnd, found, SearchReach{size, 2}) != FrameSearch::Found ||
        !found.header.sameStream(first)) {
        return FrameSample{};
    }
    const size_t at = static_cast<size_t>(found.offset - offset);
    return sampleFrames(mp3::ByteView(bytes + at, size - at), first, offset + size == audioEnd);
}

// The frames in hand after the headers' frame, from the bytes the search found the first in;
// when their bit rates are to be averaged and they are few, with the frames of one more read:
// of the audio's middle, which an intro's rates do not sway, or of all of a short stream.
bool sampleOf(const ByteSource &source, const FoundAudio &found, const AudioHeaders &headers, uint64_t audioEnd,
              std::vector<unsigned char> &sampleBytes, FrameSample &sample) {
    const FirstFrame &frame = found.frame;
    const uint64_t audioBytes = audioEnd - frame.offset;
    const size_t heldSize = static_cast<size_t>(std::min<uint64_t>(found.size, audioBytes));
    const size_t skip = headers.kind != FrameCountHeader::None ? std::min(frame.header.length, heldSize) : 0;
    sample = sampleFrames(mp3::ByteView(found.bytes + skip, heldSize - skip), frame.header, heldSize == audioBytes);
    const bool averaged = sample.mixedBitRates && !countFits(frame, headers, audioEnd);
    if (!averaged || found.size >= kSampleBytes || found.size >= audioBytes) return true;
    // A stream of up to twice the sample is read whole.
    const bool middle = audioBytes > 2 * kSampleBytes;
    const uint64_t offset = middle ? frame.offset + audioBytes / 2 - kSampleBytes / 2 : frame.offset;
    const size_t wanted = middle ? kSampleBytes : static_cast<size_t>(audioBytes);
    sampleBytes.resize(wanted);
    const int64_t got = source.readAt(static_cast<int64_t>(offset), sampleBytes.data(), wanted);
    if (got < 0) return false;
    const size_t present = static_cast<size_t>(got);
    if (middle) {
        const FrameSample more = middleSample(sampleBytes.data(), present, offset, audioEnd, frame.header);
        sample.frames += more.frames;
        sample.bytes += more.bytes;
        return true;
    }
    if (present <= skip) return true;
    const mp3::ByteView read(sampleBytes.data() + skip, present - skip);
    sample = sampleFrames(read, frame.header, present == audioBytes);
    return true;
}

// Doubts the default read can see in the bytes at hand.
void noteDoubts(const FoundAudio &found, const AudioSearch &search, const AudioHeaders &headers,
                const FrameSample &sample, std::vector<std::string> &warnings) {
    const uint64_t gap = found.frame.offset - search.start;
    if (gap > kFrameSearchBytes) {
        warnings.push_back(std::to_string(gap) + " bytes that are no audio stand before the first frame");
    }
    if (sample.secondStream && countFits(found.frame, headers, search.audioEnd)) {
        warnings.push_back("a second stream starts at byte " +
                           std::to_string(found.frame.offset + found.frame.header.length + sample.secondStreamAt) +
                           "; the duration is the first stream's");
    }
}

}  // namespace

SniffResult readAudioProperties(const ByteSource &source, const AudioSearch &search, bool exact,
                                AudioProperties &audio, std::vector<std::string> &warnings) {
    std::vector<unsigned char> window;
    FoundAudio found;
    const SniffResult sniff =
        findMpegAudio(source, search.held, search.heldSize, search.start, search.audioEnd, window, found);
    if (sniff != SniffResult::Mp3) return sniff;
    const FirstFrame &frame = found.frame;
    const AudioHeaders headers = readAudioHeaders(mp3::ByteView(found.bytes, found.size), frame.header);
    std::vector<unsigned char> sampleBytes;
    FrameSample sample;
    if (!exact && !sampleOf(source, found, headers, search.audioEnd, sampleBytes, sample)) {
        return SniffResult::ReadError;
    }
    FrameCount count;
    if (exact) {
        // The frame that holds a header is not audio.
        const uint64_t from = frame.offset + (headers.kind != FrameCountHeader::None ? frame.header.length : 0);
        if (!scanFrames(source, from, search.audioEnd, frame.header, headers, count)) return SniffResult::ReadError;
    }
    noteDoubts(found, search, headers, sample, warnings);
    audio = audioPropertiesOf(AudioFacts{frame, headers, search.audioEnd, sample, exact ? &count : nullptr}, warnings);
    return SniffResult::Mp3;
}

}  // namespace mp3s_impl
