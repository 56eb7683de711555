// audio_end_test.cpp -- where the audio ends: before the ID3v1, APEv2 and Lyrics3 tags at the end.
#include <gtest/gtest.h>

#include <string>

#include "audio_end.hpp"
#include "tag_builder.hpp"

using namespace mp3test;
using namespace mp3s_impl;

namespace {

struct EndCase {
    const char *name;
    Bytes trailing;  // after 1000 bytes of audio
    size_t tagBytes;  // of `trailing` that are trailing tags
};

// The end as the summary sees it: the tail is the last 4 KiB, or the whole of a smaller file.
uint64_t endOf(const Bytes &file) {
    const size_t tail = file.size() < 4096 ? file.size() : 4096;
    return audioEndOf(file.data() + file.size() - tail, tail, file.size());
}

TEST(AudioEnd, TrailingTagsInEitherOrderAreNotAudio) {
    const Bytes ape = apeTag(bytesOf(std::string(40, 'i')), true);
    const Bytes apeAlone = apeTag(bytesOf(std::string(40, 'i')), false);
    const Bytes lyrics = lyrics3v2("LYR00005hello");
    const Bytes oldLyrics = lyrics3v1("some words");
    const Bytes trailer = id3v1(sampleId3v1());
    const EndCase cases[] = {
        {"none", Bytes(), 0},
        {"id3v1", trailer, trailer.size()},
        {"apev2_with_header", ape + trailer, ape.size() + trailer.size()},
        {"apev2_without_header_nor_id3v1", apeAlone, apeAlone.size()},
        {"lyrics3v2", lyrics + trailer, lyrics.size() + trailer.size()},
        {"lyrics3v1", oldLyrics + trailer, oldLyrics.size() + trailer.size()},
        {"apev2_then_lyrics3", ape + lyrics + trailer, ape.size() + lyrics.size() + trailer.size()},
        {"lyrics3_then_apev2", lyrics + ape + trailer, lyrics.size() + ape.size() + trailer.size()},
        // A marker without the size digits before it is not a Lyrics3 block.
        {"lyrics_marker_without_digits", bytesOf("xxxxxxLYRICS200"), 0},
    };
    for (const EndCase &c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = Bytes(1000, 0x11) + c.trailing;
        EXPECT_EQ(endOf(file), file.size() - c.tagBytes);
    }
}

TEST(AudioEnd, FilesShorterThanAMarkerAndItsSize) {
    // Fewer bytes than a Lyrics3 end and its size digits; or exactly those, a block of nothing.
    EXPECT_EQ(endOf(bytesOf("LYRICS200")), 9u);
    EXPECT_EQ(endOf(bytesOf("000000LYRICS200")), 0u);
    EXPECT_EQ(endOf(bytesOf("APETAGEX")), 8u);
    EXPECT_EQ(endOf(Bytes()), 0u);
}

}  // namespace
