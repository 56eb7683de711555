// summary_request_test.cpp -- the host protocol through the reader table, end to end.
#include <gtest/gtest.h>

#include <cstring>

#include "fake_host.hpp"
#include "summary_view.hpp"
#include "tag_builder.hpp"

using namespace mp3test;

namespace {

const Id3v1Fields kTrailer = sampleId3v1();

// The same content in each version. Version 2 uses three-letter frame identifiers, the later ones
// four-letter ones, so tests can expect identical summaries from all of them.
Bytes richTag(uint8_t version) {
    const bool old = version == 2;
    return Id3v2Builder(version)
        .frame(old ? "TT2" : "TIT2", textBody(1, "V2 Title"))
        .frame(old ? "TP1" : "TPE1", latin1Body("V2 Artist"))
        .frame(old ? "COM" : "COMM", commentBody(0, "eng", "", "V2 Comment"))
        .frame(old ? "TLA" : "TLAN", latin1Body("gre"))
        .frame(old ? "TAL" : "TALB", latin1Body("V2 Album"))
        .padding(16)
        .build();
}

// A host that reaches the reader through its table alone.
class TableHost {
public:
    // Follows the order a host uses: fill the table, allocate the context, bind the document, fill
    // the buffer. The summary is left to request(), so a test can first make the stream fail.
    explicit TableHost(const Bytes &file) : stream(file) {
        std::memset(&table, 0, sizeof(table));
        // This slot belongs to the host, and the table call has to leave it as it is.
        table.hostReserved32 = &marker;
        mp3GetReaderInterface(&table);
        int32_t status = 0;
        context = table.allocateContext(1, 2, &status, host.services(), 3);
        initResult = table.initDoc(context, nullptr, nullptr, stream.stream());
        table.fillBuffer(context, nullptr, nullptr, &status);
        fillStatus = status;
    }
    // Requests the summary; false when the destination was left untouched.
    bool request(SummaryInfo &destination) {
        // Filling the destination first is the only way to notice a copy, since the result is 0
        // whether or not one was made.
        std::memset(&destination, 0xEE, sizeof(destination));
        SummaryInfo untouched = destination;
        result = table.getSummaryInfo(context, &destination, 0);
        return std::memcmp(&destination, &untouched, sizeof(destination)) != 0;
    }
    // Releases the summary before the context, because freeing the context alone would leave the
    // summary's blocks live. The texts of a requested summary are gone afterwards, so tests read
    // them before calling this.
    void finish() {
        EXPECT_EQ(table.getSummaryInfo(context, nullptr, 1), 0);
        EXPECT_EQ(table.freeContext(context), 0);
        EXPECT_EQ(host.liveBlocks(), 0u);
        EXPECT_TRUE(host.errors().empty());
    }

    int marker = 0;
    ReaderInterface table;
    FakeHost host;
    MemoryStream stream;
    ReaderContext *context = nullptr;
    // Neither -1 here nor the one in result is a value these tests expect from the reader, so a
    // call that was left out cannot pass for a success.
    int32_t initResult = -1;
    int32_t fillStatus = 0;
    int32_t result = -1;
};

}  // namespace

TEST(ReaderTable, FillsFiveSlotsAndLeavesTheHostsOwn) {
    ReaderInterface table;
    // With every slot preset to a non-null pattern, a slot that was not filled differs from the
    // expected function, and the host's slot can be compared with what it held before.
    std::memset(&table, 0xAB, sizeof(table));
    void *hostSlot = table.hostReserved32;
    mp3GetReaderInterface(&table);
    EXPECT_EQ(table.allocateContext, mp3AllocateContext);
    EXPECT_EQ(table.freeContext, mp3FreeContext);
    EXPECT_EQ(table.initDoc, mp3InitDoc);
    EXPECT_EQ(table.fillBuffer, mp3FillBuffer);
    EXPECT_EQ(table.hostReserved32, hostSlot);
    EXPECT_EQ(table.getSummaryInfo, mp3GetSummaryInfo);
}

TEST(SummaryRequest, NeitherTagCopiesNothing) {
    TableHost reader(mpegAudio(3));
    SummaryInfo summary;
    EXPECT_FALSE(reader.request(summary));
    // Having no tag is not an error: the result is 0, and the untouched destination is all that
    // tells the host.
    EXPECT_EQ(reader.result, 0);
    EXPECT_EQ(reader.fillStatus, 100);
    reader.finish();
}

TEST(SummaryRequest, Id3v1Only) {
    TableHost reader(mpegAudio(3) + id3v1(kTrailer));
    SummaryInfo summary;
    ASSERT_TRUE(reader.request(summary));
    EXPECT_EQ(textOf(summary.title), kTrailer.title);
    EXPECT_EQ(textOf(summary.author), kTrailer.artist);
    EXPECT_EQ(textOf(summary.comments), kTrailer.comment);
    // The destination was filled with EE before the request, so zeros here show that the copy
    // covers the reserved fields as well.
    EXPECT_EQ(summary.reserved4, 0u);
    EXPECT_EQ(summary.reserved48[0], 0);
    EXPECT_EQ(summary.reserved48[191], 0);
    const auto properties = propertiesOf(summary);
    ASSERT_EQ(properties.size(), 2u);
    EXPECT_EQ(properties[0].text, kTrailer.album);
    // The genre is an integer property and is compared as a number; it has no text of its own.
    EXPECT_EQ(properties[1].number, kTrailer.genre);
    reader.finish();
}

TEST(SummaryRequest, Id3v2OnlyEachVersion) {
    for (uint8_t version : {2, 3, 4}) {
        SCOPED_TRACE(int(version));
        TableHost reader(richTag(version) + mpegAudio(3));
        SummaryInfo summary;
        ASSERT_TRUE(reader.request(summary));
        EXPECT_EQ(textOf(summary.title), "V2 Title");
        // The artist of an ID3v2 tag goes to the property list and not to the author field, which
        // only the trailer fills.
        EXPECT_EQ(summary.author, nullptr);
        EXPECT_EQ(textOf(summary.comments), "V2 Comment");
        EXPECT_EQ(summary.codePage, 1253u);
        const auto properties = propertiesOf(summary);
        ASSERT_EQ(properties.size(), 2u);
        EXPECT_EQ(properties[0].text, "V2 Artist");
        EXPECT_EQ(properties[1].text, "V2 Album");
        reader.finish();
    }
}

// The trailer is read first, and the walk then leaves the title and comment it finds in place.
// Properties are not replaced but added: the two from the trailer come first and the two from the
// tag follow, so the artist appears both as author and as a property.
TEST(SummaryRequest, BothTagsId3v1TakesPrecedence) {
    TableHost reader(richTag(3) + mpegAudio(3) + id3v1(kTrailer));
    SummaryInfo summary;
    ASSERT_TRUE(reader.request(summary));
    EXPECT_EQ(textOf(summary.title), kTrailer.title);
    EXPECT_EQ(textOf(summary.comments), kTrailer.comment);
    EXPECT_EQ(summary.codePage, 1253u);  // TLAN still counts
    const auto properties = propertiesOf(summary);
    ASSERT_EQ(properties.size(), 4u);
    EXPECT_EQ(properties[0].name, "Album");
    EXPECT_EQ(properties[1].name, "Genre");
    EXPECT_EQ(properties[2].text, "V2 Artist");
    EXPECT_EQ(properties[3].text, "V2 Album");
    reader.finish();
}

TEST(SummaryRequest, FailedStepsSuppressTheCopy) {
    const Bytes both = richTag(4) + mpegAudio(3) + id3v1(kTrailer);
    {
        // The seek to the trailer is the first seek: nothing runs after it.
        TableHost reader(both);
        reader.stream.refuseSeek(1);
        SummaryInfo summary;
        EXPECT_FALSE(reader.request(summary));
        // One seek in total shows that the tag was not tried after the refusal.
        EXPECT_EQ(reader.stream.seeks(), 1);
        reader.finish();
    }
    {
        // The tag read comes up short: no copy although the trailer was read.
        TableHost reader(both);
        // Read 1 is the tag header, taken while binding, read 2 the trailer and read 3 the tag
        // body, of which 20 bytes arrive.
        reader.stream.shortenRead(3, 20);
        SummaryInfo summary;
        EXPECT_FALSE(reader.request(summary));
        // The trailer step did its work, yet the request withholds the copy because a later step
        // failed. Its blocks still belong to the context, and finish() has to find and release
        // them.
        EXPECT_EQ(reader.context->fromV1, 1);
        reader.finish();
    }
    {
        // A header read that comes up short leaves the ID3v1 step alone.
        TableHost reader(bytesOf("ID3"));
        EXPECT_EQ(reader.initResult, 6);
        SummaryInfo summary;
        EXPECT_FALSE(reader.request(summary));
        // The failed binding does not block the request: it still seeks once for the trailer,
        // finds none in a file of three bytes, and copies nothing.
        EXPECT_EQ(reader.stream.seeks(), 1);
        reader.finish();
    }
}

TEST(SummaryRequest, SizeZeroHeaderSkipsTheWalk) {
    TableHost reader(Id3v2Builder(4).statedSize(0).build() + mpegAudio(2) + id3v1(kTrailer));
    SummaryInfo summary;
    ASSERT_TRUE(reader.request(summary));
    // The one seek is for the trailer. A request does not start the walk for a size of zero,
    // although the walker itself would accept it.
    EXPECT_EQ(reader.stream.seeks(), 1);
    EXPECT_EQ(textOf(summary.title), kTrailer.title);
    reader.finish();
}

TEST(SummaryRequest, ReleaseWithNullContextAndUntouchedDestination) {
    // A null context gives 6 for a release and for a request alike, and the destination is not
    // needed to find that out.
    EXPECT_EQ(mp3GetSummaryInfo(nullptr, nullptr, 1), 6);
    SummaryInfo summary;
    EXPECT_EQ(mp3GetSummaryInfo(nullptr, &summary, 0), 6);

    TableHost reader(richTag(4));
    ASSERT_TRUE(reader.request(summary));
    SummaryInfo destination;
    std::memset(&destination, 0xEE, sizeof(destination));
    // The last argument selects the release. In that mode the destination is ignored even when one
    // is passed, which the kept pattern shows.
    EXPECT_EQ(mp3GetSummaryInfo(reader.context, &destination, 1), 0);
    EXPECT_EQ(destination.codePage, 0xEEEEEEEEu);
    EXPECT_EQ(reader.host.liveBlocks(), 1u);
    // This releases a second time; with the summary's pointers already cleared, no block is freed
    // twice.
    reader.finish();
}

TEST(SummaryRequest, RepeatedRequestsGiveTheSameSummaryAndLeakNothing) {
    TableHost reader(richTag(4) + mpegAudio(3) + id3v1(kTrailer));
    SummaryInfo first;
    ASSERT_TRUE(reader.request(first));
    // The second request must replace these blocks and not add to them, so the same number has to
    // be live afterwards.
    const size_t liveAfterFirst = reader.host.liveBlocks();
    // These are taken as strings now, because the blocks behind the first copy do not survive the
    // second request.
    const auto firstProperties = propertiesOf(first);
    const uint32_t firstCodePage = first.codePage;
    SummaryInfo second;
    ASSERT_TRUE(reader.request(second));
    EXPECT_EQ(reader.host.liveBlocks(), liveAfterFirst);
    EXPECT_EQ(second.codePage, firstCodePage);
    const auto secondProperties = propertiesOf(second);
    ASSERT_EQ(secondProperties.size(), firstProperties.size());
    for (size_t index = 0; index < firstProperties.size(); ++index) {
        EXPECT_EQ(secondProperties[index].name, firstProperties[index].name);
        EXPECT_EQ(secondProperties[index].text, firstProperties[index].text);
    }
    reader.finish();
}

// The blocks a summary refers to, as the release returns them.
size_t blocksOf(const SummaryInfo &summary) {
    size_t blocks = (summary.title != nullptr) + (summary.author != nullptr) +
                    (summary.comments != nullptr);
    if (summary.userDefs == nullptr) return blocks;
    // One for the list itself and one for its array of entries, if it has one.
    blocks += 1 + (summary.userDefs->entries != nullptr);
    for (const Property &property : propertiesOf(summary)) {
        // propertiesOf shows a null pointer as "<null>", so such a text counts as no block. An
        // integer value is stored in the entry and has none either.
        blocks += (property.name != "<null>") +
                  (property.valueType == MP3_VALUE_STRING && property.text != "<null>");
    }
    return blocks;
}

TEST(SummaryRequest, SecondRequestAfterAShortTrailerRead) {
    // Reads: 1 the tag header, 2 and 4 the trailer, 3 and 5 the tag.
    struct Case {
        const char *name;
        int shortRead;
        // How many bytes the shortened read still delivers; 0 means nothing arrives.
        size_t delivered;
        const char *firstTitle;
        const char *secondTitle;
        const char *secondAuthor;
        size_t secondProperties;
    };
    // A trailer cut to 40 bytes keeps its 3-byte marker, the 30-byte title and 7 bytes of the
    // artist, which is why "Trailer Artist" shrinks to "Trailer". With 2 bytes the marker is
    // incomplete, the trailer counts as absent, and title and artist come from the tag, the latter
    // as a property. Four properties mean that the trailer's album and genre were added to the
    // tag's two.
    const Case cases[] = {
        {"secondTrailerMissing", 4, 0, "Trailer Title", "V2 Title", "<null>", 2},
        {"firstTrailerMissing", 2, 0, "V2 Title", "Trailer Title", "Trailer Artist", 4},
        {"secondTrailerCut", 4, 40, "Trailer Title", "Trailer Title", "Trailer", 4},
        {"secondTrailerMarkerCut", 4, 2, "Trailer Title", "V2 Title", "<null>", 2},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        TableHost reader(richTag(4) + mpegAudio(3) + id3v1(kTrailer));
        reader.stream.shortenRead(item.shortRead, item.delivered);
        SummaryInfo first;
        ASSERT_TRUE(reader.request(first));
        EXPECT_EQ(textOf(first.title), item.firstTitle);
        SummaryInfo second;
        ASSERT_TRUE(reader.request(second));
        // One header read while binding and two reads for each request, so the second request
        // reads both tags again instead of reusing the first result. This is also what keeps the
        // read numbers in the table right.
        EXPECT_EQ(reader.stream.reads(), 5);
        EXPECT_EQ(textOf(second.title), item.secondTitle);
        EXPECT_EQ(textOf(second.author), item.secondAuthor);
        const auto properties = propertiesOf(second);
        ASSERT_EQ(properties.size(), item.secondProperties);
        // The tag's properties come after those of the trailer, so its album is last whether or
        // not a trailer was found.
        EXPECT_EQ(properties.back().text, "V2 Album");
        EXPECT_EQ(second.codePage, 1253u);
        // The first copy's blocks went back: the context holds the second's alone.
        EXPECT_TRUE(pointersBelongTo(second, reader.host));
        // The context plus what the second summary refers to. A block left over from the first
        // request would make the live count larger.
        EXPECT_EQ(reader.host.liveBlocks(), 1 + blocksOf(second));
        reader.finish();
    }
}

namespace {

// How the host misbehaves at its n-th call of one kind.
enum class Fault { kAllocation, kAllocationsFrom, kSeekRefused, kReadCutShort };

// A cut read delivers this much: the trailer's marker and a little more, half a tag header.
constexpr size_t kCutReadBytes = 5;

struct SweepCase {
    const char *name;
    Fault fault;
    // Chooses between the two documents, which lead the request through different handlers.
    bool withTrailer;
};

void PrintTo(const SweepCase &item, std::ostream *out) { *out << item.name; }

// Frames of every kind, several values, player data among the comments and,
// with the trailer, ID3v1 precedence; without it the title and comment handlers run.
Bytes sweepDocument(bool withTrailer) {
    // Here the trailer supplies the title and comment, so those frames of the tag must give way
    // without leaving a block behind. The artist holds two values, 6 + 1 + 5 = 12 bytes.
    if (withTrailer) {
        return Id3v2Builder(3)
                   .frame("TIT2", textBody(1, "Title"))
                   .frame("TPE1", latin1Body(std::string("Artist\0Other", 12)))
                   .frame("TALB", textBody(3, "Album"))
                   .frame("COMM", commentBody(1, "eng", "", "Comment"))
                   .frame("COMM", commentBody(0, "eng", "iTunNORM", "data"))
                   .frame("TLAN", latin1Body("jpn"))
                   .frame("TXXX", userTextBody(0, "KEY", "value"))
                   .frame("WXXX", userUrlBody(0, "site", "http://example.org/"))
                   .frame("USLT", commentBody(0, "eng", "", "lyrics"))
                   .frame("PRIV", Bytes{0, 1, 2, 3})
                   .frame("WOAR", bytesOf("http://artist.example/"))
                   .frame("TRCK", latin1Body("4/12"))
                   .padding(32)
                   .build() +
               mpegAudio(2) + id3v1(kTrailer);
    }
    // Without a trailer the title joins to "Song/Remix", and of the three comment frames the one
    // without a description, "plain", becomes the comment. The artist body is 1 encoding byte plus
    // 299 letters, which makes the stated 300, and its text is long enough to leave the local
    // buffer. The genre mixes a value with its own mark and one without.
    return Id3v2Builder(4)
               .frame("TIT2", Bytes{1} + encodeText(1, "Song", true) + encodeText(1, "Remix"))
               .frame("COMM", commentBody(0, "eng", "iTunSMPB", "00000000 00000210"))
               .frame("COMM", commentBody(2, "eng", "note", "described"))
               .frame("COMM", commentBody(1, "eng", "", "plain"))
               .frameWithSize("TPE1", latin1Body(std::string(299, 'p')), 300, true)
               .frame("TCON", Bytes{2} + encodeText(1, "Rock", true) + encodeText(2, "Pop"))
               .frame("TXXX", userTextBody(3, "KEY", std::string("a\0b", 3)))
               .frame("TLAN", latin1Body("rus"))
               .frame("APIC", pictureBody("image/png", 3, "", Bytes(40, 0x89)))
               .padding(16)
               .build() +
           mpegAudio(2);
}

// What one request gave the host.
struct Reading {
    bool copied = false;
    // Holds pointers to the context's blocks and owns nothing, so it is readable only until the
    // next request, binding or release on that context.
    SummaryInfo summary{};
};

Reading requestOnce(ReaderContext *context) {
    Reading reading;
    std::memset(&reading.summary, 0xEE, sizeof(reading.summary));
    SummaryInfo untouched = reading.summary;
    // The result is 0 even when a step inside the request failed, so this holds for every run of
    // the sweep.
    EXPECT_EQ(mp3GetSummaryInfo(context, &reading.summary, 0), 0);
    reading.copied = std::memcmp(&reading.summary, &untouched, sizeof(untouched)) != 0;
    if (reading.copied) {
        // A copy is the context's summary, byte for byte.
        EXPECT_EQ(std::memcmp(&reading.summary, &context->summary, sizeof(SummaryInfo)), 0);
    }
    return reading;
}

// A text of a faulted request: what the faultless one has, or null (a refused
// block), or with cut reads what was delivered of it.
bool textFits(const std::string &got, const std::string &clean, bool cut) {
    if (got == "<null>" || got == clean) return true;
    // With cut reads a text may be a leading part of the full one, such as "Tr" for "Trailer
    // Title", or empty. If it is longer than the full text or differs anywhere, the comparison is
    // not zero.
    return cut && clean != "<null>" && clean.compare(0, got.size(), got) == 0;
}

bool propertyFits(const Property &got, const Property &clean, bool cut) {
    if (got.valueType != clean.valueType) return false;
    // Names are held to the strict rule even with cut reads: whole or missing, not shortened.
    if (!textFits(got.name, clean.name, false)) return false;
    // A genre byte that was not delivered reads as 0, which is accepted for cut reads only.
    if (got.valueType == MP3_VALUE_INTEGER) return got.number == clean.number || (cut && got.number == 0);
    return textFits(got.text, clean.text, cut);
}

// A faulted request's copy holds only what the faultless one holds: each text
// whole or missing, the properties in order with some left out.
void expectPartOf(const SummaryInfo &got, const SummaryInfo &clean, bool cut) {
    EXPECT_TRUE(textFits(textOf(got.title), textOf(clean.title), cut)) << textOf(got.title);
    EXPECT_TRUE(textFits(textOf(got.author), textOf(clean.author), cut)) << textOf(got.author);
    EXPECT_TRUE(textFits(textOf(got.comments), textOf(clean.comments), cut))
        << textOf(got.comments);
    // 0 is the value left when the language frame was not reached or handled.
    EXPECT_TRUE(got.codePage == clean.codePage || got.codePage == 0) << got.codePage;
    const auto gotProperties = propertiesOf(got);
    const auto cleanProperties = propertiesOf(clean);
    // Both lists are walked forward together, and entries of the full list that do not fit are
    // passed over. From A, B, C a reading of A, C is accepted: A takes the first, B is skipped, C
    // takes the third. A reading of C, A fails, because nothing is left after C.
    size_t next = 0;
    for (const Property &property : gotProperties) {
        while (next < cleanProperties.size() && !propertyFits(property, cleanProperties[next], cut)) {
            ++next;
        }
        ASSERT_LT(next, cleanProperties.size()) << property.name << " = " << property.text;
        // Moves past the matched entry so that it cannot stand for a second property.
        ++next;
    }
}

class FaultSweep : public testing::TestWithParam<SweepCase> {};

// For n = 1, 2, ... the host fails its n-th call of one kind during a whole
// document (context, binding, request) until a run meets no fault. At each n:
// the result, a copy that holds nothing the faultless reading lacks, a
// release that leaves the context alone, no live block and no host error.
TEST_P(FaultSweep, EveryRunEndsClean) {
    const SweepCase &item = GetParam();
    const Bytes file = sweepDocument(item.withTrailer);

    FakeHost cleanHost;
    MemoryStream cleanStream(file);
    // Stays alive through the whole test, because the texts of the faultless reading are in its
    // blocks and every run is compared with them.
    BoundContext cleanContext(cleanHost, cleanStream);
    const Reading clean = requestOnce(cleanContext.get());
    ASSERT_TRUE(clean.copied);
    // Confirms that the reference itself is right; otherwise the runs below would only be compared
    // with a shared mistake.
    EXPECT_EQ(textOf(clean.summary.title), item.withTrailer ? "Trailer Title" : "Song/Remix");
    EXPECT_EQ(textOf(clean.summary.comments), item.withTrailer ? "trailer comment" : "plain");

    const bool cut = item.fault == Fault::kReadCutShort;
    for (int failing = 1;; ++failing) {
        SCOPED_TRACE("failing call " + std::to_string(failing));
        // Ends the loop if no run gets through without a fault, for example because a request
        // retries without limit.
        ASSERT_LT(failing, 200);
        FakeHost host;
        MemoryStream stream(file);
        // Set before the context is allocated, so the numbering covers the whole document:
        // allocation 1 is the context, read 1 the tag header.
        switch (item.fault) {
            case Fault::kAllocation: host.failAllocation(failing); break;
            case Fault::kAllocationsFrom: host.failAllocationsFrom(failing); break;
            case Fault::kSeekRefused: stream.refuseSeek(failing); break;
            case Fault::kReadCutShort: stream.shortenRead(failing, kCutReadBytes); break;
        }
        int32_t status = 0;
        ReaderContext *context = mp3AllocateContext(1, 2, &status, host.services(), 3);
        EXPECT_EQ(status, 1);
        if (context == nullptr) {
            // Only a refusal of the very first allocation may prevent the context. There is
            // nothing to release in that case, and the sweep goes on with the next call.
            EXPECT_EQ(failing, 1);
            EXPECT_EQ(host.liveBlocks(), 0u);
            continue;
        }
        // Kept and not checked yet, because a cut header read may rightly give a non-zero result
        // here.
        const int32_t initResult = mp3InitDoc(context, nullptr, nullptr, stream.stream());
        const Reading got = requestOnce(context);
        // Checks the context's own summary, so pointers to freed blocks are noticed even when no
        // copy was made.
        EXPECT_TRUE(pointersBelongTo(context->summary, host));

        const int calls = item.fault == Fault::kSeekRefused ? stream.seeks()
                          : cut                             ? stream.reads()
                                                            : host.allocations();
        // The n-th call was reached only if at least n calls of that kind were made. With 3 seeks
        // counted and failing at 4, nothing was refused and the run must match the faultless one.
        const bool faulted = calls >= failing;
        if (!faulted) {
            // With no fault met, everything has to be equal, and partial matches are no longer
            // enough.
            EXPECT_EQ(initResult, 0);
            ASSERT_TRUE(got.copied);
            EXPECT_EQ(textOf(got.summary.title), textOf(clean.summary.title));
            EXPECT_EQ(textOf(got.summary.author), textOf(clean.summary.author));
            EXPECT_EQ(textOf(got.summary.comments), textOf(clean.summary.comments));
            EXPECT_EQ(got.summary.codePage, clean.summary.codePage);
            const auto properties = propertiesOf(got.summary);
            const auto cleanProperties = propertiesOf(clean.summary);
            ASSERT_EQ(properties.size(), cleanProperties.size());
            for (size_t index = 0; index < properties.size(); ++index) {
                EXPECT_EQ(properties[index].name, cleanProperties[index].name);
                EXPECT_EQ(properties[index].text, cleanProperties[index].text);
                EXPECT_EQ(properties[index].number, cleanProperties[index].number);
            }
        } else if (item.fault == Fault::kSeekRefused) {
            // Every seek of a request is one a step cannot do without.
            EXPECT_FALSE(got.copied);
        } else if (got.copied) {
            // A refused block or a cut read may still lead to a copy, but then with texts missing
            // or shortened and none that the full reading does not have.
            expectPartOf(got.summary, clean.summary, cut);
        }

        // The release has to succeed after any fault, and the context must still be usable for it.
        EXPECT_EQ(mp3GetSummaryInfo(context, nullptr, 1), 0);
        EXPECT_EQ(host.liveBlocks(), 1u);  // the context alone
        EXPECT_EQ(mp3FreeContext(context), 0);
        EXPECT_EQ(host.liveBlocks(), 0u);
        EXPECT_TRUE(host.errors().empty());
        // Larger numbers would not be reached either, so the first run without a fault ends the
        // sweep.
        if (!faulted) break;
    }
}

// Each kind of failure is paired with both documents, since the trailer changes which calls are
// made and in what order.
const SweepCase kSweepCases[] = {
    {"allocationAloneBothTags", Fault::kAllocation, true},
    {"allocationAloneId3v2Only", Fault::kAllocation, false},
    {"allocationsFromThereOnBothTags", Fault::kAllocationsFrom, true},
    {"allocationsFromThereOnId3v2Only", Fault::kAllocationsFrom, false},
    {"seekRefusedBothTags", Fault::kSeekRefused, true},
    {"seekRefusedId3v2Only", Fault::kSeekRefused, false},
    {"readCutShortBothTags", Fault::kReadCutShort, true},
    {"readCutShortId3v2Only", Fault::kReadCutShort, false},
};

INSTANTIATE_TEST_SUITE_P(WholeDocument, FaultSweep, testing::ValuesIn(kSweepCases),
                         [](const testing::TestParamInfo<SweepCase> &info) {
                             return std::string(info.param.name);
                         });

}  // namespace

TEST(SummaryRequest, NullPointersAreRefusedQuietly) {
    mp3GetReaderInterface(nullptr);
    int32_t status = 0;
    // Without services there is nothing to allocate with, so the result is null; the status is 1
    // as in the other cases.
    EXPECT_EQ(mp3AllocateContext(1, 2, &status, nullptr, 3), nullptr);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(mp3InitDoc(nullptr, nullptr, nullptr, nullptr), 6);
    EXPECT_EQ(mp3FillBuffer(nullptr, nullptr, nullptr, nullptr), 0);

    // A context bound to no stream, and a request without a destination.
    FakeHost host;
    ReaderContext *context = mp3AllocateContext(1, 2, &status, host.services(), 3);
    // A missing stream gives the same 6 as a header that cannot be read in full.
    EXPECT_EQ(mp3InitDoc(context, nullptr, nullptr, nullptr), 6);
    SummaryInfo summary;
    // The request on a context without a stream still returns 0.
    EXPECT_EQ(mp3GetSummaryInfo(context, &summary, 0), 0);
    MemoryStream stream(richTag(4));
    // The failed binding did not spoil the context; it can be bound to a real stream afterwards.
    EXPECT_EQ(mp3InitDoc(context, nullptr, nullptr, stream.stream()), 0);
    // A null destination in request mode is not an error. Whatever the context holds after this
    // call is given back by the release that follows, as the final count of zero shows.
    EXPECT_EQ(mp3GetSummaryInfo(context, nullptr, 0), 0);
    EXPECT_EQ(mp3GetSummaryInfo(context, nullptr, 1), 0);
    EXPECT_EQ(mp3FreeContext(context), 0);
    EXPECT_EQ(host.liveBlocks(), 0u);
}
