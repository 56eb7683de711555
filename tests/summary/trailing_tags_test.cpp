// trailing_tags_test.cpp -- the tags at a file's end, in each order they are written in, where the
// audio ends before them, and APE items.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tag_builder.hpp"
#include "tags/trailing_tags.hpp"

using namespace mp3s_impl;
using namespace mp3test;

namespace {

TrailingTags trailingOf(const Bytes &file, uint64_t &wanted, size_t endSize = 4096) {
    const size_t size = endSize < file.size() ? endSize : file.size();
    return findTrailingTags(file.data() + file.size() - size, size, file.size(), wanted);
}

const Bytes kAudio = mpegAudio(4);

TEST(TrailingTags, EachKindInTheOrderItIsWritten) {
    const Bytes ape = apeTag(2000, {{"Title", "Ape Title"}}, true);
    const Bytes appended = Id3v2Builder(4).footer().frame("TIT2", latin1Body("Appended")).build();
    const struct {
        const char *name;
        Bytes trailing;
        bool id3v1;
        mp3::Lyrics3Version lyrics3;
        bool ape;
        bool appended;
    } cases[] = {
        {"nothing", {}, false, mp3::Lyrics3Version::kNone, false, false},
        {"id3v1", id3v1(sampleId3v1()), true, mp3::Lyrics3Version::kNone, false, false},
        {"ape_alone", ape, false, mp3::Lyrics3Version::kNone, true, false},
        {"ape_then_id3v1", ape + id3v1(sampleId3v1()), true, mp3::Lyrics3Version::kNone, true, false},
        {"ape_lyrics3v2_id3v1", ape + lyrics3v2("LYR00005hello") + id3v1(sampleId3v1()), true,
         mp3::Lyrics3Version::kV2, true, false},
        {"lyrics3v1_id3v1", lyrics3v1("la la") + id3v1(sampleId3v1()), true, mp3::Lyrics3Version::kV1, false, false},
        {"lyrics3v2_ape_id3v1", lyrics3v2("LYR00005hello") + ape + id3v1(sampleId3v1()), true,
         mp3::Lyrics3Version::kV2, true, false},
        {"appended_id3v24", appended, false, mp3::Lyrics3Version::kNone, false, true},
        {"appended_ape_id3v1", appended + ape + id3v1(sampleId3v1()), true, mp3::Lyrics3Version::kNone, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = kAudio + c.trailing;
        uint64_t wanted = 0;
        const TrailingTags tags = trailingOf(file, wanted);
        EXPECT_EQ(wanted, 0u);
        EXPECT_EQ(tags.hasId3v1, c.id3v1);
        EXPECT_EQ(tags.lyrics3, c.lyrics3);
        EXPECT_EQ(tags.hasApe, c.ape);
        EXPECT_EQ(tags.hasAppended, c.appended);
        EXPECT_FALSE(tags.damaged);
        // Whatever stands at the end, the audio ends where the first trailing tag begins.
        EXPECT_EQ(tags.audioEnd, kAudio.size());
        if (c.appended) {
            EXPECT_EQ(tags.appendedStart, kAudio.size());
        } else if (c.ape && (c.lyrics3 == mp3::Lyrics3Version::kNone || tags.apeStart < tags.lyrics3Start)) {
            EXPECT_EQ(tags.apeStart, kAudio.size());
        } else if (c.lyrics3 != mp3::Lyrics3Version::kNone) {
            EXPECT_EQ(tags.lyrics3Start, kAudio.size());
        }
    }
}

TEST(TrailingTags, TagsLargerThanTheEndReadAskForMore) {
    const Bytes ape = apeTag(2000, {{"Lyrics", std::string(6000, 'l')}}, true);
    const Bytes file = kAudio + ape + id3v1(sampleId3v1());
    uint64_t wanted = 0;
    // The footer is in the last 4 KiB: the tag is found, its items lie before them.
    const TrailingTags tags = trailingOf(file, wanted);
    ASSERT_TRUE(tags.hasApe);
    EXPECT_EQ(tags.apeStart, kAudio.size());
    // With only the trailer at hand, the footer is asked for.
    trailingOf(file, wanted, 128);
    EXPECT_EQ(wanted, 128u + 32u);
}

// A Lyrics3 block of any size its size field allows: the end read asks for all of it, and with
// it in hand, the APE tag in front of it is found too.
TEST(TrailingTags, Lyrics3LargerThanTheEndReadAsksForMore) {
    const Bytes ape = apeTag(2000, {{"Title", "Ape Title"}}, true);
    for (const size_t lyrics : {size_t{6000}, size_t{900000}}) {
        SCOPED_TRACE(lyrics);
        const Bytes block = lyrics3v2OfSize(lyrics);
        const Bytes file = kAudio + ape + block + id3v1(sampleId3v1());
        uint64_t wanted = 0;
        const TrailingTags partial = trailingOf(file, wanted);
        EXPECT_EQ(partial.lyrics3, mp3::Lyrics3Version::kNone);
        EXPECT_EQ(wanted, block.size() + 128);
        const TrailingTags whole = trailingOf(file, wanted, wanted + 1024);
        EXPECT_EQ(whole.lyrics3, mp3::Lyrics3Version::kV2);
        EXPECT_TRUE(whole.hasApe);
        EXPECT_EQ(whole.apeStart, kAudio.size());
        EXPECT_EQ(whole.lyrics3Start, kAudio.size() + ape.size());
        EXPECT_EQ(whole.audioEnd, kAudio.size());
    }
    // A version 1 block, up to 5,100 bytes of lyrics: the most it may take is asked for.
    uint64_t wanted = 0;
    trailingOf(kAudio + lyrics3v1(std::string(5000, 'w')) + id3v1(sampleId3v1()), wanted);
    EXPECT_EQ(wanted, 128u + 11 + 5100 + 9);
}

TEST(TrailingTags, SizesPastTheFileAreDamageNotTags) {
    Bytes ape = apeTag(2000, {{"Title", "x"}}, false);
    ape[ape.size() - 32 + 12] = 0xFF;  // the footer's size, low byte
    ape[ape.size() - 32 + 13] = 0xFF;
    uint64_t wanted = 0;
    const TrailingTags tags = trailingOf(ape, wanted);
    EXPECT_FALSE(tags.hasApe);
    EXPECT_TRUE(tags.damaged);
    EXPECT_EQ(tags.audioEnd, ape.size());
}

struct EndCase {
    const char *name;
    Bytes trailing;  // after 1000 bytes of audio
    size_t tagBytes;  // of `trailing` that are trailing tags
};

// The end as the summary sees it: the tail is the last 4 KiB, or the whole of a smaller file.
uint64_t endOf(const Bytes &file) {
    uint64_t wanted = 0;
    return trailingOf(file, wanted).audioEnd;
}

TEST(AudioEnd, TrailingTagsInEitherOrderAreNotAudio) {
    const Bytes ape = apeTag(2000, {{"Title", std::string(27, 'i')}}, true);
    const Bytes apeAlone = apeTag(2000, {{"Title", std::string(27, 'i')}}, false);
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
    // Fewer bytes than a Lyrics3 end and its size digits; or a size without room for
    // "LYRICSBEGIN", which is no block.
    EXPECT_EQ(endOf(bytesOf("LYRICS200")), 9u);
    EXPECT_EQ(endOf(bytesOf("000000LYRICS200")), 15u);
    EXPECT_EQ(endOf(bytesOf("APETAGEX")), 8u);
    EXPECT_EQ(endOf(Bytes()), 0u);
}

TEST(ApeItems, KeysKindsAndValuesInTurn) {
    const Bytes tag = apeTag(2000,
                             {{"Title", "Ape Title"},
                              {"Cover Art (Front)", std::string("front.jpg\0\xFF\xD8", 12), 1},
                              {"Related", "http://example.org", 2},
                              {"REPLAYGAIN_TRACK_GAIN", "-6.5 dB"}},
                             false);
    ApeFooter footer;
    ASSERT_TRUE(readApeFooter(mp3::ByteView(tag.data() + tag.size() - 32, 32), footer));
    EXPECT_EQ(footer.version, 2000u);
    EXPECT_EQ(footer.itemCount, 4u);
    ApeItems items(mp3::ByteView(tag.data(), tag.size() - 32), footer.itemCount);
    std::vector<std::string> seen;
    ApeItem item;
    while (items.next(item)) {
        seen.push_back(std::string(item.key) + "|" + std::to_string(static_cast<int>(item.kind)) + "|" +
                       std::string(item.value));
    }
    EXPECT_FALSE(items.damaged());
    EXPECT_EQ(seen, (std::vector<std::string>{"Title|0|Ape Title",
                                              "Cover Art (Front)|1|" + std::string("front.jpg\0\xFF\xD8", 12),
                                              "Related|2|http://example.org",
                                              "REPLAYGAIN_TRACK_GAIN|0|-6.5 dB"}));
}

TEST(ApeItems, AnItemPastTheTagEndsTheWalk) {
    Bytes tag = apeTag(2000, {{"Title", "first"}, {"Artist", "second"}}, false);
    // The second item's value size, made far larger than what is left.
    const size_t second = 8 + 5 + 1 + 5;
    tag[second + 2] = 0x10;
    ApeFooter footer;
    ASSERT_TRUE(readApeFooter(mp3::ByteView(tag.data() + tag.size() - 32, 32), footer));
    ApeItems items(mp3::ByteView(tag.data(), tag.size() - 32), footer.itemCount);
    ApeItem item;
    ASSERT_TRUE(items.next(item));
    EXPECT_EQ(item.value, "first");
    EXPECT_FALSE(items.next(item));
    EXPECT_TRUE(items.damaged());
}

// One item as it stands in the tag: the stated value size, the flags, the key and its zero
// byte, then the value's bytes.
Bytes apeItem(uint32_t statedSize, uint32_t flags, const std::string &key, const std::string &value) {
    return littleEndianBytes(statedSize, 4) + littleEndianBytes(flags, 4) + bytesOf(key) + Bytes{0} +
           bytesOf(value);
}

Bytes apeItem(const std::string &key, const std::string &value, uint32_t flags = 0) {
    return apeItem(static_cast<uint32_t>(value.size()), flags, key, value);
}

// The item walk's bounds, one at a time: the bytes between the header and the footer, and the
// footer's count of items.
TEST(ApeItems, BoundsOfSizesKeysAndCounts) {
    const std::string longestKey(255, 'K');
    const struct {
        const char *name;
        Bytes items;
        uint32_t count;
        std::vector<std::string> read;  // key=value, kind as a digit
        bool damaged;
    } cases[] = {
        {"one_item", apeItem("Title", "T"), 1, {"Title=T0"}, false},
        {"value_to_the_last_byte", apeItem("Title", "abc"), 1, {"Title=abc0"}, false},
        {"empty_value", apeItem("Title", ""), 1, {"Title=0"}, false},
        {"value_one_byte_past_the_end", apeItem(4, 0, "Title", "abc"), 1, {}, true},
        {"value_size_of_four_gib", apeItem(0xFFFFFFFFu, 0, "Title", "abc"), 1, {}, true},
        {"key_of_255_bytes", apeItem(longestKey, "v"), 1, {longestKey + "=v0"}, false},
        {"key_of_256_bytes", apeItem(longestKey + "K", "v"), 1, {}, true},
        {"empty_key", apeItem("", "v"), 1, {}, true},
        {"key_without_its_zero_byte", littleEndianBytes(1, 4) + littleEndianBytes(0, 4) + bytesOf("Title"), 1, {},
         true},
        {"head_cut_short", apeItem("Title", "T") + Bytes(8, 0), 2, {"Title=T0"}, true},
        {"head_and_nothing_more", Bytes(8, 0), 1, {}, true},
        // The count says how many items there are: fewer bytes is damage, more are left alone.
        {"count_past_the_items", apeItem("Title", "T") + apeItem("Artist", "A"), 3, {"Title=T0", "Artist=A0"}, true},
        {"count_below_the_items", apeItem("Title", "T") + apeItem("Artist", "A"), 1, {"Title=T0"}, false},
        {"count_of_none", apeItem("Title", "T"), 0, {}, false},
        {"nothing_and_no_count", Bytes(), 0, {}, false},
        {"nothing_but_a_count", Bytes(), 1, {}, true},
        // Bits 1 and 2 of the flags give the kind; bit 0 (read only) and the others do not.
        {"kinds", apeItem("B", "b", 2) + apeItem("L", "l", 4) + apeItem("R", "r", 6) + apeItem("O", "o", 0xFFFFFFF9u),
         4, {"B=b1", "L=l2", "R=r3", "O=o0"}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ApeItems items(mp3::ByteView(c.items.data(), c.items.size()), c.count);
        std::vector<std::string> read;
        ApeItem item;
        while (items.next(item)) {
            read.push_back(std::string(item.key) + "=" + std::string(item.value) +
                           std::to_string(static_cast<int>(item.kind)));
        }
        EXPECT_EQ(read, c.read);
        EXPECT_EQ(items.damaged(), c.damaged);
        EXPECT_FALSE(items.next(item));  // and stays over
    }
}

TEST(ApeFooter, MarkerVersionSizeAndHeaderFlag) {
    const auto footer = [](const std::string &marker, uint32_t version, uint32_t size, uint32_t flags) {
        return bytesOf(marker) + littleEndianBytes(version, 4) + littleEndianBytes(size, 4) + littleEndianBytes(2, 4) +
               littleEndianBytes(flags, 4) + Bytes(8, 0);
    };
    const Bytes whole = footer("APETAGEX", 2000, 32, 0);
    const struct {
        const char *name;
        Bytes bytes;
        bool read;
        bool hasHeader;
    } cases[] = {
        {"apev2_with_header", footer("APETAGEX", 2000, 32, 0x80000000u), true, true},
        {"apev2_without_header", footer("APETAGEX", 2000, 100, 0x7FFFFFFFu), true, false},
        // APEv1 has no flags: a set bit there means nothing.
        {"apev1", footer("APETAGEX", 1000, 32, 0x80000000u), true, false},
        {"other_version", footer("APETAGEX", 3000, 32, 0), false, false},
        {"size_below_the_footer", footer("APETAGEX", 2000, 31, 0), false, false},
        {"other_marker", footer("APETAGEY", 2000, 32, 0), false, false},
        {"cut_short", Bytes(whole.begin(), whole.end() - 1), false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ApeFooter read;
        EXPECT_EQ(readApeFooter(mp3::ByteView(c.bytes.data(), c.bytes.size()), read), c.read);
        if (!c.read) continue;
        EXPECT_EQ(read.hasHeader, c.hasHeader);
        EXPECT_EQ(read.itemCount, 2u);
    }
}

}  // namespace
