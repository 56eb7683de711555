// hostile_files.hpp -- builder-made hostile files for the outcome and memory-bound tests.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tag_builder.hpp"

namespace mp3test {

// A header claiming the largest tag its size bytes can state (FF FF FF FF:
// just under 512 MiB) in front of a file of about 2 KB.
inline Bytes claimedHugeTagFile() {
    const Bytes tag = Id3v2Builder(4)
                          .frame("TIT2", latin1Body("never read"))
                          .padding(100)
                          .statedSize(0xFFFFFFFFu)
                          .build();
    return tag + mpegAudio(5);
}

constexpr size_t kMegabyte = size_t{1} << 20;
constexpr size_t kMinimalFrameSize = 11;  // 10-byte header, 1-byte body
constexpr size_t kMinimalFrameCount = kMegabyte / kMinimalFrameSize;

// A 1 MB ID3v2.4 tag of minimal TPE1 frames (an encoding byte alone), each one
// property; the rest of the megabyte is padding.
inline Bytes minimalFramesFile() {
    Id3v2Builder tag(4);
    Bytes frames;
    frames.reserve(kMegabyte);
    const Bytes frame = Id3v2Builder(4).frame("TPE1", Bytes{0}).body();
    for (size_t index = 0; index < kMinimalFrameCount; ++index) {
        frames.insert(frames.end(), frame.begin(), frame.end());
    }
    tag.raw(frames).padding(kMegabyte - frames.size());
    return tag.build() + mpegAudio(1);
}

}  // namespace mp3test
