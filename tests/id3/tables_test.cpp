// tables_test.cpp -- the frame table, the code-page table, the ID3v2.2 identifier map.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "id3/frame_identifier_words.hpp"
#include "id3/frame_descriptions.hpp"
#include "id3/frame_kinds.hpp"
#include "id3/frame_lookup.hpp"
#include "id3/tag_header.hpp"
#include "id3/v22_identifiers.hpp"
#include "mp3reader.h"

namespace {

bool wellFormed(const char *identifier) {
    return std::strlen(identifier) == 4 &&
           mp3::isFrameIdentifier(mp3::ByteView(reinterpret_cast<const uint8_t *>(identifier), 4));
}

// How ID3v2 lays out each frame family's body, stated from the identifier.
mp3::FrameKind kindByFamily(const std::string &identifier) {
    using mp3::FrameKind;
    if (identifier == "TXXX") return FrameKind::kUserText;
    if (identifier[0] == 'T') return FrameKind::kText;
    if (identifier == "WXXX") return FrameKind::kUserUrl;
    if (identifier == "USER") return FrameKind::kLanguageText;
    if (identifier == "COMM" || identifier == "USLT") return FrameKind::kDescribedLanguageText;
    return FrameKind::kBinary;  // URL frames and binary bodies are kept as they stand
}

}  // namespace

TEST(FrameInfoTable, RowsAreWellFormedUniqueAndOrdered) {
    std::set<std::string> seen;
    int ownHandlers = 0;
    for (int row = 0; row < MP3_FRAME_INFO_COUNT; ++row) {
        const FrameInfoEntry &entry = FrameInfo[row];
        SCOPED_TRACE(entry.identifier);
        EXPECT_TRUE(wellFormed(entry.identifier));
        EXPECT_TRUE(seen.insert(entry.identifier).second);
        ASSERT_NE(entry.handler, nullptr);
        ASSERT_NE(entry.description, nullptr);
        if (entry.handler != mp3ExtractUserDefStr) ++ownHandlers;
        // Alphabetical, except that PRIV precedes PCNT.
        if (row > 0 && row != 14 && row != 15) {
            EXPECT_LT(std::strcmp(FrameInfo[row - 1].identifier, entry.identifier), 0);
        }
    }
    EXPECT_EQ(ownHandlers, 3);
    EXPECT_STREQ(FrameInfo[13].identifier, "PRIV");
    EXPECT_STREQ(FrameInfo[14].identifier, "PCNT");
    EXPECT_EQ(FrameInfo[2].handler, mp3COMM);
    EXPECT_EQ(FrameInfo[40].handler, mp3TIT2);
    EXPECT_EQ(FrameInfo[43].handler, mp3TLAN);
    // Descriptions reach hosts as property names, invisible endings included.
    EXPECT_STREQ(FrameInfo[24].description, "Album/Movie/Show title\t");
    EXPECT_STREQ(FrameInfo[70].description, "Year ");
    EXPECT_STREQ(FrameInfo[15].description, "Popularimerter");
    EXPECT_STREQ(FrameInfo[73].description, "Unsnchronised lyric/text transcription");
}

TEST(FrameKindTable, EachRowMatchesItsFrameInfoRow) {
    for (int row = 0; row < MP3_FRAME_INFO_COUNT; ++row) {
        const FrameInfoEntry &entry = FrameInfo[row];
        SCOPED_TRACE(entry.identifier);
        EXPECT_EQ(mp3::kFrameKinds[row], kindByFamily(entry.identifier));
        EXPECT_EQ(mp3::frameKindOf(entry.description), mp3::kFrameKinds[row]);
        // The row is told by its pointer: the same text elsewhere is no row's.
        const std::string copy(entry.description);
        EXPECT_EQ(mp3::frameKindOf(copy.c_str()), mp3::FrameKind::kBinary);
        // Each description stands at the start of its own slot, terminated within it.
        EXPECT_EQ(entry.description, mp3::kFrameDescriptions[row]);
        EXPECT_LT(std::strlen(entry.description), mp3::kFrameDescriptionSlot);
        EXPECT_EQ(mp3::frameKindOf(entry.description + 1), mp3::FrameKind::kBinary);
    }
    EXPECT_EQ(mp3::frameKindOf(nullptr), mp3::FrameKind::kBinary);
}

TEST(GetFrameNum, FindsRowsByExactIdentifier) {
    const std::pair<const char *, int32_t> cases[] = {
        {"AENC", 0},  {"COMM", 2},  {"GRID", 8},  {"PRIV", 13}, {"PCNT", 14},
        {"TALB", 24}, {"TIT2", 40}, {"TLAN", 43}, {"TYER", 70}, {"WXXX", 82},
        {"APIC", 83}, {"tit2", 83}, {"TIT", 83},  {"", 83},
    };
    ReaderContext *anyContext = reinterpret_cast<ReaderContext *>(0x10);
    for (const auto &item : cases) {
        SCOPED_TRACE(item.first);
        EXPECT_EQ(mp3GetFrameNum(nullptr, item.first), item.second);
        EXPECT_EQ(mp3GetFrameNum(anyContext, item.first), item.second);
    }
    // Only the first four bytes count.
    EXPECT_EQ(mp3GetFrameNum(nullptr, "TIT2X"), 40);
}

TEST(FrameIdentifierWords, EachRowIsItsFrameInfoIdentifierAndThePaddingIsZero) {
    for (int row = 0; row < MP3_FRAME_INFO_COUNT; ++row) {
        SCOPED_TRACE(FrameInfo[row].identifier);
        uint32_t loaded;
        std::memcpy(&loaded, FrameInfo[row].identifier, sizeof(loaded));
        EXPECT_EQ(mp3::kFrameIdentifierWords[row], loaded);
    }
    for (size_t row = MP3_FRAME_INFO_COUNT; row < mp3::kFrameIdentifierWordCount; ++row) {
        EXPECT_EQ(mp3::kFrameIdentifierWords[row], 0u) << "padding row " << row;
    }
}

// Every scan the build may use gives FrameInfo's own row, and "no row" for
// words that are not a row's, the padding's zero word among them.
TEST(FrameLookup, ScansFindEveryRowAndNothingElse) {
    using Scan = int32_t (*)(uint32_t);
    std::vector<std::pair<const char *, Scan>> scans = {{"portable", mp3::rowOfWordPortable}};
#if defined(__SSE2__)
    scans.emplace_back("sse2", mp3::rowOfWordSse2);
#endif
    auto wordOf = [](const char *bytes) {
        uint32_t word;
        std::memcpy(&word, bytes, sizeof(word));
        return word;
    };
    // Four bytes each, as the walker loads them from a frame.
    const char *const strangers[] = {"APIC", "tit2", "TIT\0", "\0IT2", "\0\0\0\0",
                                     "\xFF\xFF\xFF\xFF", "WXXY", "AENB", "2TIT"};
    for (const auto &[name, scan] : scans) {
        SCOPED_TRACE(name);
        for (int32_t row = 0; row < MP3_FRAME_INFO_COUNT; ++row) {
            EXPECT_EQ(scan(wordOf(FrameInfo[row].identifier)), row) << FrameInfo[row].identifier;
        }
        for (size_t index = 0; index < std::size(strangers); ++index) {
            EXPECT_EQ(scan(wordOf(strangers[index])), MP3_FRAME_INFO_COUNT) << "stranger " << index;
        }
    }
}

TEST(CodePageTable, RowsInLookupOrder) {
    const std::pair<uint32_t, const char *> expected[MP3_CODE_PAGE_COUNT] = {
        {874, "tha"},  {932, "jpn"},  {936, "chi"},  {949, "kor"},  {950, "chi"},
        {1251, "rus"}, {1252, "eng"}, {1253, "gre"}, {1254, "tur"}, {1256, "ara"},
    };
    for (int row = 0; row < MP3_CODE_PAGE_COUNT; ++row) {
        EXPECT_EQ(CodePage[row].codePage, expected[row].first);
        EXPECT_STREQ(CodePage[row].language, expected[row].second);
    }
}

TEST(V22Identifiers, EveryOldIdentifierMapsToAKnownRowOrToPictures) {
    std::set<std::string> seen;
    for (const mp3::V22Identifier &row : mp3::kV22Identifiers) {
        SCOPED_TRACE(row.legacy);
        EXPECT_EQ(std::strlen(row.legacy), 3u);
        EXPECT_TRUE(seen.insert(row.legacy).second);
        // APIC is no FrameInfo row: the reader passes pictures over, libmp3summary reads them;
        // nor are three of iTunes' frames, which libmp3summary alone reads.
        const std::set<std::string> summaryOnly = {"APIC", "TCMP", "TSO2", "TSOC"};
        if (summaryOnly.count(row.successor) == 0) {
            EXPECT_LT(mp3GetFrameNum(nullptr, row.successor), MP3_FRAME_INFO_COUNT);
        }
        EXPECT_STREQ(mp3::v22Successor(reinterpret_cast<const unsigned char *>(row.legacy)),
                     row.successor);
    }
    EXPECT_STREQ(mp3::v22Successor(reinterpret_cast<const unsigned char *>("PIC")), "APIC");
    EXPECT_EQ(mp3::v22Successor(reinterpret_cast<const unsigned char *>("XYZ")), nullptr);
}
