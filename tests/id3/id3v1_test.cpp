// id3v1_test.cpp -- the 128-byte trailer step: fields, absence, failures.
#include <gtest/gtest.h>

#include <cstring>

#include "fake_host.hpp"
#include "summary_view.hpp"
#include "tag_builder.hpp"

using namespace mp3test;

namespace {

// The 30 bytes of a field as the reader must store them.
std::string field30(const std::string &text) {
    std::string field = text;
    // Pads a short text with zero bytes to the full width of the field, and would cut a longer
    // one.
    field.resize(30, '\0');
    return field;
}

// Takes a fixed number of bytes, so zeros after the text are compared as well and not taken as its
// end.
std::string blockText(const char *block, size_t size) { return std::string(block, size); }

}  // namespace

TEST(Id3v1, CompleteExtractionFillsSummaryAndList) {
    FakeHost host;
    const Id3v1Fields sample = sampleId3v1();
    // The audio in front shows that the trailer is found from the end of the stream and not from
    // its start.
    MemoryStream stream(mpegAudio(1) + id3v1(sample));
    BoundContext context(host, stream);
    ASSERT_EQ(mp3ExtractFix128Tag(context.get()), 1);

    const SummaryInfo &summary = context->summary;
    EXPECT_EQ(textOf(summary.title), sample.title);
    EXPECT_EQ(textOf(summary.author), sample.artist);
    EXPECT_EQ(textOf(summary.comments), sample.comment);
    // The trailer names no language, so the code page stays 0.
    EXPECT_EQ(summary.codePage, 0u);
    ASSERT_NE(summary.userDefs, nullptr);
    ASSERT_EQ(summary.userDefs->count, 2);
    const UserDefEntry &album = summary.userDefs->entries[0];
    EXPECT_EQ(album.kind, 1);
    EXPECT_EQ(album.valueType, MP3_VALUE_STRING);
    EXPECT_EQ(textOf(album.name), "Album");
    EXPECT_EQ(textOf(album.value.string), sample.album);
    const UserDefEntry &genre = summary.userDefs->entries[1];
    EXPECT_EQ(genre.kind, 1);
    EXPECT_EQ(genre.valueType, MP3_VALUE_INTEGER);
    EXPECT_EQ(genre.value.number, sample.genre);
    EXPECT_EQ(textOf(genre.name), "Genre");
    EXPECT_EQ(context->fromV1, 1);
    EXPECT_EQ(context->summaryReady, 1);

    // Each text is all 30 bytes and a terminator; the year is nowhere.
    EXPECT_EQ(blockText(summary.title, 31), field30(sample.title) + '\0');
    EXPECT_EQ(propertiesOf(summary).size(), 2u);
    EXPECT_EQ(stream.seekOffsets(), std::vector<int64_t>{-128});
    EXPECT_EQ(stream.readCounts().back(), 128u);
    // Eight zero-filled allocations in the order the failure table relies on.
    EXPECT_EQ(host.allocateArrayCalls(), 8);
    // Skips the first request, which was for the context itself.
    const std::vector<int64_t> sizes(host.requestedSizes().begin() + 1, host.requestedSizes().end());
    // In order: title, author, list header, array of two entries (2 * 24 = 48), album text,
    // "Album" with its terminator, comment, and "Genre" with its terminator. A text takes 30 bytes
    // plus 1. AllocationFailureSweep numbers its cases by this order, so a change here must be
    // carried over there.
    EXPECT_EQ(sizes, (std::vector<int64_t>{31, 31, 16, 48, 31, 6, 31, 6}));
}

TEST(Id3v1, FieldsAreKeptAsStored) {
    Id3v1Fields fields = sampleId3v1();
    // A title that fills its field has no zero byte of its own, so only the extra 31st byte ends
    // the string.
    fields.title = std::string(30, 'T');
    // The trailing spaces are part of the stored text and must not be trimmed.
    fields.artist = "Padded                        ";
    fields.comment = "Track comment";
    fields.track = 7;  // ID3v1.1: byte 125 zero, byte 126 the track
    fields.genre = 255;
    FakeHost host;
    MemoryStream stream(id3v1(fields));
    BoundContext context(host, stream);
    ASSERT_EQ(mp3ExtractFix128Tag(context.get()), 1);
    EXPECT_EQ(textOf(context->summary.title), std::string(30, 'T'));
    EXPECT_EQ(textOf(context->summary.author), "Padded                        ");
    EXPECT_EQ(textOf(context->summary.comments), "Track comment");
    // The comment field starts at byte 97 of the trailer, so the track at byte 126 lands at index
    // 126 - 97 = 29. All 30 bytes are copied, not just those up to the first zero.
    EXPECT_EQ(context->summary.comments[29], 7);  // the track byte stays after the terminator
    EXPECT_EQ(context->summary.userDefs->entries[1].value.number, 255u);
}

// An empty field gives an empty string, not a null pointer, and genre 0 is stored like any other
// number.
TEST(Id3v1, EmptyFieldsStillGiveEveryText) {
    Id3v1Fields fields;
    fields.genre = 0;
    FakeHost host;
    MemoryStream stream(id3v1(fields));
    BoundContext context(host, stream);
    ASSERT_EQ(mp3ExtractFix128Tag(context.get()), 1);
    EXPECT_EQ(textOf(context->summary.title), "");
    EXPECT_EQ(textOf(context->summary.comments), "");
    EXPECT_EQ(propertyText(context->summary, "Album"), "");
    EXPECT_EQ(context->summary.userDefs->entries[1].value.number, 0u);
}

TEST(Id3v1, MissingMarkerLeavesEverythingUntouched) {
    // The marker has to match in all three characters and in case. A stream without it is a normal
    // result, so the call returns 1 but sets no flag and allocates nothing.
    for (const char *marker : {"tag", "TAF", "   "}) {
        SCOPED_TRACE(marker);
        Bytes trailer = id3v1(sampleId3v1());
        std::memcpy(trailer.data(), marker, 3);
        FakeHost host;
        MemoryStream stream(mpegAudio(1) + trailer);
        BoundContext context(host, stream);
        EXPECT_EQ(mp3ExtractFix128Tag(context.get()), 1);
        EXPECT_EQ(context->summary.title, nullptr);
        EXPECT_EQ(context->fromV1, 0);
        EXPECT_EQ(context->summaryReady, 0);
        EXPECT_EQ(host.allocations(), 1);  // the context alone
    }
}

TEST(Id3v1, RefusedSeekReturnsZeroAndShortReadReadsAsZero) {
    {
        FakeHost host;
        MemoryStream stream(id3v1(sampleId3v1()));
        // A refused seek is an error and returns 0, unlike a missing marker, and it is noticed
        // before any block is requested.
        stream.refuseAllSeeks();
        BoundContext context(host, stream);
        EXPECT_EQ(mp3ExtractFix128Tag(context.get()), 0);
        EXPECT_EQ(host.allocations(), 1);
    }
    {
        // Two bytes delivered: the marker cannot match, as for a file without a trailer.
        FakeHost host;
        MemoryStream stream(id3v1(sampleId3v1()));
        // The first number picks the read and the second the bytes it delivers; the trailer is the
        // second read of this stream.
        stream.shortenRead(2, 2);
        BoundContext context(host, stream);
        EXPECT_EQ(mp3ExtractFix128Tag(context.get()), 1);
        EXPECT_EQ(context->fromV1, 0);
    }
    {
        // Forty bytes delivered: the rest of the trailer reads as zero bytes.
        FakeHost host;
        MemoryStream stream(id3v1(sampleId3v1()));
        stream.shortenRead(2, 40);
        BoundContext context(host, stream);
        EXPECT_EQ(mp3ExtractFix128Tag(context.get()), 1);
        // The marker takes bytes 0 to 2 and the title 3 to 32, so the artist starts at 33 and 40 -
        // 33 = 7 of its characters arrive. The comment starts at 97, so none of it does.
        EXPECT_EQ(textOf(context->summary.author), sampleId3v1().artist.substr(0, 7));
        EXPECT_EQ(textOf(context->summary.comments), "");
    }
}

// Fail allocation n for n = 1, 2, ... until an extraction needs no failure:
// each failure returns 0 and leaves the state its position names, and the
// release frees exactly the n - 1 blocks obtained.
TEST(Id3v1, AllocationFailureSweep) {
    for (int failing = 1;; ++failing) {
        SCOPED_TRACE("failing allocation " + std::to_string(failing));
        // A new host and context in each round, so the allocation numbers always start from the
        // same point.
        FakeHost host;
        MemoryStream stream(id3v1(sampleId3v1()));
        BoundContext context(host, stream);
        host.failAllocation(failing + 1);  // the context was allocation 1
        const int32_t result = mp3ExtractFix128Tag(context.get());
        // Takes off the context's block and, after a failure, the refused request, which the host
        // counts too.
        const int obtained = host.allocations() - 1 - (result == 0 ? 1 : 0);
        if (result == 1) {
            // An extraction makes eight requests, so the ninth is never reached and the call
            // succeeds. This is the loop's only regular way out.
            EXPECT_EQ(failing, 9);
            EXPECT_EQ(obtained, 8);
            break;
        }
        // Stops the loop if the call still fails after the eighth request; without it the loop
        // might not end.
        ASSERT_LE(failing, 8);
        EXPECT_EQ(obtained, failing - 1);
        EXPECT_EQ(context->fromV1, 0);
        EXPECT_EQ(context->summaryReady, 0);

        const SummaryInfo &summary = context->summary;
        EXPECT_TRUE(pointersBelongTo(summary, host));
        const UserDefList *list = summary.userDefs;
        switch (failing) {
            case 1: EXPECT_EQ(summary.title, nullptr); break;
            case 2: EXPECT_EQ(summary.author, nullptr); break;
            case 3: EXPECT_EQ(list, nullptr); break;
            case 4:
                // The count is raised only once the array exists, so a header without an array
                // claims no entries.
                EXPECT_EQ(list->count, 0);
                EXPECT_EQ(list->entries, nullptr);
                break;
            case 5:
                // With the array in place both entries count at once, although neither is
                // complete. The array is zero-filled, so the pointers not yet set are null and the
                // release can pass over them.
                EXPECT_EQ(list->count, 2);
                EXPECT_EQ(list->entries[0].kind, 1);
                EXPECT_EQ(list->entries[0].valueType, MP3_VALUE_STRING);
                EXPECT_EQ(list->entries[0].value.string, nullptr);
                EXPECT_EQ(list->entries[0].name, nullptr);
                EXPECT_EQ(list->entries[1].name, nullptr);
                break;
            case 6:
                EXPECT_NE(list->entries[0].value.string, nullptr);
                EXPECT_EQ(list->entries[0].name, nullptr);
                EXPECT_EQ(list->entries[1].valueType, 0);
                break;
            case 7:
                EXPECT_EQ(summary.comments, nullptr);
                // The comment is requested between the two properties, so the genre entry is still
                // all zero here.
                EXPECT_EQ(list->entries[1].valueType, 0);
                break;
            case 8:
                EXPECT_EQ(list->entries[1].kind, 1);
                EXPECT_EQ(list->entries[1].valueType, MP3_VALUE_INTEGER);
                // The number is stored before its name is requested, so it is there although the
                // name was refused.
                EXPECT_EQ(list->entries[1].value.number, 17u);
                EXPECT_EQ(list->entries[1].name, nullptr);
                break;
        }

        const int freesBefore = host.frees();
        mp3FreeSumMem(context.get());
        // The refused request gave no block, so a failure at request 5 leaves four to free.
        EXPECT_EQ(host.frees() - freesBefore, failing - 1);
        EXPECT_EQ(host.liveBlocks(), 1u);
        EXPECT_TRUE(host.errors().empty());
    }
}
