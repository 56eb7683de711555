// handlers_test.cpp -- the frame handlers, called directly with built frame bodies.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "fake_host.hpp"
#include "reader/context_state.hpp"
#include "summary_view.hpp"
#include "tag_builder.hpp"

using namespace mp3test;

namespace {

// Finds an identifier's table row with a null context, so the lookup needs no bound reader. The
// row supplies both the handler and the description under which a property is stored, so expected
// names come from the table itself.
const FrameInfoEntry &row(const char *identifier) {
    return FrameInfo[mp3GetFrameNum(nullptr, identifier)];
}

// Gives each test a fresh host, a stream and a bound context, then lets it call one handler at a
// time and inspect the summary. The context itself is one host block, which is why a released
// summary leaves liveBlocks() at 1 and a stored title or comment alone makes it 2.
class Handlers : public testing::Test {
protected:
    // Sixteen zero bytes followed by an ID3v1 trailer with empty fields. The handlers get their
    // bodies straight from the tests, so the trailer matters only to tests that call setFromV1().
    Handlers() : stream(Bytes(16, 0) + id3v1(Id3v1Fields{})), context(host, stream) {}

    // Calls the identifier's handler the way the walker does.
    int32_t handle(const char *identifier, const Bytes &body) {
        const FrameInfoEntry &entry = row(identifier);
        // The size is passed apart from the data, as the handler must not read beyond it. The
        // description becomes the name of a stored property.
        return entry.handler(context.get(), static_cast<int32_t>(body.size()), body.data(),
                             entry.description);
    }
    SummaryInfo &summary() { return context->summary; }
    std::string property(const char *identifier) {
        return propertyText(summary(), row(identifier).description);
    }
    // Runs the real trailer step instead of setting the flag by hand, so the summary also holds
    // empty title and comment texts and a list with Album and Genre. A failed ASSERT here leaves
    // only this helper, not the calling test.
    void setFromV1() {
        ASSERT_EQ(mp3ExtractFix128Tag(context.get()), 1);
    }

    // The order of these members matters: they are destroyed in reverse, so the context goes
    // first, while the host and stream it was built on still exist.
    FakeHost host;
    MemoryStream stream;
    BoundContext context;
};

}  // namespace

TEST_F(Handlers, TitleDecodesEveryEncoding) {
    // A body with the encoding byte alone still gives a title: an empty string in a block of one
    // byte, for the terminator.
    EXPECT_EQ(handle("TIT2", Bytes{0}), 1);
    EXPECT_EQ(textOf(summary().title), "");
    EXPECT_EQ(host.requestedSizes().back(), 1);

    EXPECT_EQ(handle("TIT2", latin1Body("Song")), 1);
    EXPECT_EQ(textOf(summary().title), "Song");
    // Four characters and a terminator make 5; the encoding byte is not part of the stored text.
    EXPECT_EQ(host.requestedSizes().back(), 5);

    EXPECT_EQ(handle("TIT2", textBody(3, "Gr\xC3\xBC\xC3\x9F")), 1);
    EXPECT_EQ(textOf(summary().title), "Gr\xC3\xBC\xC3\x9F");

    // Encodings 1 and 2 are the UTF-16 forms. The expected text is UTF-8 in both cases, so these
    // lines check the conversion and not just a copy.
    EXPECT_EQ(handle("TIT2", textBody(1, "Caf\xC3\xA9")), 1);
    EXPECT_EQ(textOf(summary().title), "Caf\xC3\xA9");

    EXPECT_EQ(handle("TIT2", textBody(2, "\xE6\x97\xA5\xE6\x9C\xAC")), 1);
    EXPECT_EQ(textOf(summary().title), "\xE6\x97\xA5\xE6\x9C\xAC");

    // The later frame wins and the earlier block went back to the host.
    EXPECT_EQ(host.liveBlocks(), 2u);
    EXPECT_TRUE(host.errors().empty());
}

// Once the trailer has supplied title and comment, the TIT2 and COMM handlers report success but
// store nothing. The allocation count shows that they do not even request a block.
TEST_F(Handlers, TitleAndCommentGiveWayToId3v1) {
    setFromV1();
    const int allocations = host.allocations();
    EXPECT_EQ(handle("TIT2", latin1Body("Other")), 1);
    EXPECT_EQ(handle("COMM", commentBody(0, "eng", "", "Other")), 1);
    EXPECT_EQ(host.allocations(), allocations);
    // The empty text is the trailer's own. A null pointer would read as "<null>" here, so this
    // also shows that the earlier block was not dropped.
    EXPECT_EQ(textOf(summary().title), "");
    EXPECT_EQ(textOf(summary().comments), "");
}

// A COMM body is an encoding byte, three language bytes, a descriptor with its terminator, and
// then the text. Only the text is stored, and a body that ends too early gives an empty string,
// not null.
TEST_F(Handlers, CommentStoresTheTextAlone) {
    struct Case {
        const char *name;
        Bytes body;
        std::string expected;
    };
    // In the row without a terminator, "ab" counts as an unfinished descriptor, so no text is
    // left. In the alignment row the units after the byte order mark are 0x0041, 0x0100 and
    // 0x0000. A search byte by byte would stop at the zeros shared by the first two units;
    // stepping by whole units finds the real end and leaves "ok".
    const Case cases[] = {
        {"latin1", commentBody(0, "eng", "", "Nice song"), "Nice song"},
        {"utf8", commentBody(3, "deu", "", "Sch\xC3\xB6n"), "Sch\xC3\xB6n"},
        {"utf16", commentBody(1, "eng", "", "Wide"), "Wide"},
        {"utf16BigEndian", commentBody(2, "eng", "", "Big"), "Big"},
        {"tooShortForLanguage", Bytes{0, 'e', 'n'}, ""},
        {"noDescriptorTerminator", Bytes{0, 'e', 'n', 'g', 'a', 'b'}, ""},
        // Zero pairs straddling code units do not end a UTF-16 descriptor.
        {"utf16DescriptorAlignment",
         Bytes{1, 'e', 'n', 'g', 0xFF, 0xFE, 0x41, 0x00, 0x00, 0x01, 0x00, 0x00, 'o', 0, 'k', 0},
         "ok"},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        // Forgets how the last comment was chosen. Otherwise the rows with a descriptor, such as
        // the alignment row, would lose to the comment with an empty descriptor stored by an
        // earlier row.
        mp3::stateOf(context.get()).commentSource = 0;
        EXPECT_EQ(handle("COMM", item.body), 1);
        EXPECT_EQ(textOf(summary().comments), item.expected);
    }
    // The context and the last comment: each replacement returned the block before it.
    EXPECT_EQ(host.liveBlocks(), 2u);
}

// Walks one context through the ranking. A descriptor starting with "iTun" stores nothing even
// when there is no comment yet, and cannot displace a stored one, while a second comment with an
// empty descriptor replaces the first.
TEST_F(Handlers, CommentWithoutDescriptorIsNotReplacedByMachineData) {
    ASSERT_EQ(handle("COMM", commentBody(0, "eng", "iTunPGAP", "0")), 1);
    EXPECT_EQ(summary().comments, nullptr);
    ASSERT_EQ(handle("COMM", commentBody(1, "eng", "", "What people wrote")), 1);
    ASSERT_EQ(handle("COMM", commentBody(0, "eng", "iTunNORM", " 00000A 00000B")), 1);
    EXPECT_EQ(textOf(summary().comments), "What people wrote");
    ASSERT_EQ(handle("COMM", commentBody(0, "eng", "", "Second thoughts")), 1);
    EXPECT_EQ(textOf(summary().comments), "Second thoughts");
    EXPECT_EQ(host.liveBlocks(), 2u);
}

TEST_F(Handlers, LanguageSetsCodePageFromFirstCode) {
    struct Case {
        const char *name;
        Bytes body;
        uint32_t codePage;
    };
    // The first three characters decide, so "engfre" gives 1252. The match is case-sensitive, and
    // a code that is unknown, cut short or broken by a zero byte gives 0. UTF-16 text is decoded
    // before the comparison.
    const Case cases[] = {
        {"eng", latin1Body("eng"), 1252},
        {"chiTakesFirstRow", latin1Body("chi"), 936},
        {"ara", latin1Body("ara"), 1256},
        {"tha", latin1Body("tha"), 874},
        {"rus", latin1Body("rus"), 1251},
        {"capitals", latin1Body("ENG"), 0},
        {"unknown", latin1Body("fre"), 0},
        {"twoCodes", latin1Body("engfre"), 1252},
        {"utf16IsDecodedFirst", textBody(1, "jpn"), 932},
        {"utf16BigEndian", textBody(2, "kor"), 949},
        {"tooShort", latin1Body("en"), 0},
        {"encodingByteAlone", Bytes{0}, 0},
        {"zeroInsideCode", Bytes{0, 'e', 0, 'g'}, 0},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        summary().codePage = 7;  // an earlier frame's code page is always replaced
        EXPECT_EQ(handle("TLAN", item.body), 1);
        EXPECT_EQ(summary().codePage, item.codePage);
    }
    // The one allocation is the context, so even the UTF-16 rows are decoded without asking the
    // host for memory.
    EXPECT_EQ(host.allocations(), 1);
}

// With the trailer's data in place, a body too short for a code leaves the code page as it was,
// where otherwise it would be set to 0. A complete code is still applied.
TEST_F(Handlers, LanguageWithId3v1NeedsRoomForACode) {
    setFromV1();
    summary().codePage = 0;
    EXPECT_EQ(handle("TLAN", Bytes{0, 'e', 'n'}), 1);
    EXPECT_EQ(summary().codePage, 0u);
    // Repeats the short body with a nonzero start value, because a handler that wrote 0 would pass
    // the check above unnoticed.
    summary().codePage = 5;
    EXPECT_EQ(handle("TLAN", Bytes{0, 'e', 'n'}), 1);
    EXPECT_EQ(summary().codePage, 5u);
    EXPECT_EQ(handle("TLAN", latin1Body("eng")), 1);
    EXPECT_EQ(summary().codePage, 1252u);
}

TEST_F(Handlers, LanguageReadsNothingPastItsBody) {
    // The code would match if the handler read the bytes after the frame.
    const Bytes bytes = {0, 'e', 'n', 'g'};
    // The handler is called directly because handle() would pass the full size of 4. A length of 2
    // covers the encoding byte and 'e' only, so the code page has to stay 0.
    EXPECT_EQ(mp3TLAN(context.get(), 2, bytes.data(), nullptr), 1);
    EXPECT_EQ(summary().codePage, 0u);
}

// Each row appends one property to the same list, and its value depends on the kind of frame. A
// user text or URL is written as descriptor, '=' and value. An empty descriptor drops the '=',
// while an unfinished one keeps it, so "MO" without a terminator becomes "MO=".
TEST_F(Handlers, PropertyValuesByFrameKind) {
    struct Case {
        const char *identifier;
        Bytes body;
        std::string expected;
    };
    const Case cases[] = {
        {"TPE1", latin1Body("Band"), "Band"},
        {"TPE1", textBody(1, "B\xC3\xA4nd"), "B\xC3\xA4nd"},
        {"TPE1", textBody(3, "B\xC3\xA4nd"), "B\xC3\xA4nd"},
        {"TALB", textBody(2, "Album"), "Album"},
        {"TXXX", userTextBody(0, "MOOD", "calm"), "MOOD=calm"},
        {"TXXX", userTextBody(1, "MOOD", "calm"), "MOOD=calm"},
        {"TXXX", userTextBody(0, "", "value only"), "value only"},
        {"TXXX", Bytes{0, 'M', 'O'}, "MO="},
        {"WXXX", userUrlBody(0, "home", "http://example.org/"), "home=http://example.org/"},
        {"WXXX", userUrlBody(1, "home", "http://example.org/"), "home=http://example.org/"},
        {"WXXX", userUrlBody(1, "", "http://example.org/"), "http://example.org/"},
        {"WXXX", Bytes{0, 'h', 'o'}, "ho="},
        {"USLT", commentBody(1, "eng", "verse", "La la"), "La la"},
        {"USLT", Bytes{0, 'e'}, ""},
        {"USER", Bytes{0, 'e', 'n', 'g', 'F', 'r', 'e', 'e'}, "Free"},
        {"USER", Bytes{0, 'e', 'n'}, ""},
        {"WOAR", bytesOf("http://artist.example/"), "http://artist.example/"},
        {"PCNT", Bytes{0, 0, 1, 'x'}, std::string("\0\1x", 3)},
        {"PRIV", Bytes{0}, ""},
        {"PRIV", Bytes{'Z'}, "Z"},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.identifier);
        // The count before the call is the index of the entry the handler will append. The list
        // does not exist before the first row, hence the null check.
        const int32_t before = summary().userDefs != nullptr ? summary().userDefs->count : 0;
        EXPECT_EQ(handle(item.identifier, item.body), 1);
        const UserDefEntry &entry = summary().userDefs->entries[before];
        EXPECT_EQ(entry.kind, 1);
        EXPECT_EQ(entry.valueType, MP3_VALUE_STRING);
        EXPECT_EQ(textOf(entry.name), row(item.identifier).description);
        // Compares at least as many bytes as expected, because a binary value may hold zeros. PCNT
        // drops one leading zero from 0, 0, 1, 'x' and stores 0, 1, 'x', where strlen alone would
        // give 0. When the stored text is longer than expected, strlen takes over and the
        // comparison fails.
        EXPECT_EQ(std::string(entry.value.string, std::max(item.expected.size(), std::strlen(entry.value.string))),
                  item.expected);
    }
    EXPECT_TRUE(pointersBelongTo(summary(), host));
}

TEST_F(Handlers, BinaryFrameValueBlockKeepsRoomForTheWholeBody) {
    ASSERT_EQ(handle("TPE1", latin1Body("Band")), 1);
    EXPECT_EQ(host.requestedSizes().back(), 29);  // the name, with its terminator
    ASSERT_EQ(handle("PRIV", Bytes{0, 'a', 'b'}), 1);
    // The value is requested just before the name, so it is the last size but one. The body 0,
    // 'a', 'b' takes 3 bytes plus a terminator, even though its leading zero is not stored.
    EXPECT_EQ(host.requestedSizes()[host.requestedSizes().size() - 2], 4);
    // A description that is no row's own is taken as a binary frame.
    const Bytes body = latin1Body("raw");
    ASSERT_EQ(mp3ExtractUserDefStr(context.get(), 4, body.data(), "Custom"), 1);
    EXPECT_EQ(propertyText(summary(), "Custom"), "raw");
}

// Covers the three ways a property finds its list: it creates the first one, appends to the
// trailer's list, or creates a new one when the trailer's list has been released.
TEST_F(Handlers, FirstPropertyCreatesTheListOrAppendsToId3v1s) {
    ASSERT_EQ(handle("TPE1", latin1Body("Band")), 1);
    ASSERT_NE(summary().userDefs, nullptr);
    EXPECT_EQ(summary().userDefs->count, 1);
    EXPECT_EQ(context->listPending, 0);

    mp3FreeSumMem(context.get());
    // Set by hand so that the check further down means something: appending to the trailer's list
    // must leave the flag alone, while creating a list clears it.
    context->listPending = 1;
    setFromV1();
    ASSERT_EQ(handle("TPE1", latin1Body("Band")), 1);
    const auto properties = propertiesOf(summary());
    ASSERT_EQ(properties.size(), 3u);
    EXPECT_EQ(properties[0].name, "Album");
    EXPECT_EQ(properties[1].name, "Genre");
    EXPECT_EQ(properties[2].text, "Band");
    EXPECT_EQ(context->listPending, 1);

    // A list that went away while fromV1 stays set is created again.
    mp3FreeSumMem(context.get());
    ASSERT_EQ(handle("TPE1", latin1Body("Again")), 1);
    EXPECT_EQ(propertiesOf(summary()).size(), 1u);
}

TEST_F(Handlers, EntryArrayResizesLogarithmicallyOften) {
    // However the array grows, appending n entries may take only O(log n)
    // resizes: one per entry would copy the whole array for every property.
    int resizesAtCount[4097] = {};
    for (int count = 1; count <= 4096; ++count) {
        ASSERT_EQ(handle("TRCK", latin1Body("1")), 1);
        // Stored under the number of entries, so the array has 4097 places and index 0 stays
        // unused.
        resizesAtCount[count] = host.resizeCalls();
    }
    EXPECT_EQ(summary().userDefs->count, 4096);
    for (int count : {2, 16, 100, 1000, 4096}) {
        SCOPED_TRACE(count);
        // For 16 entries the limit is 2 * 4 + 1 = 9 resizes and for 4096 it is 2 * 12 + 1 = 25.
        // The limit leaves the growth factor open.
        EXPECT_LE(resizesAtCount[count], 2 * std::ceil(std::log2(count)) + 1);
    }
    // Each doubling of the list adds a bounded number of resizes.
    for (int count = 64; count <= 2048; count *= 2) {
        SCOPED_TRACE(count);
        // Growing by a fixed number of entries would make this difference rise with the count. The
        // last round reads index 4096, the end of the array.
        EXPECT_LE(resizesAtCount[2 * count] - resizesAtCount[count], 2);
    }
    EXPECT_TRUE(pointersBelongTo(summary(), host));
    mp3FreeSumMem(context.get());
    EXPECT_EQ(host.liveBlocks(), 1u);

    // A list made after the release starts afresh: its first entry costs a resize again.
    const int resizesBefore = host.resizeCalls();
    ASSERT_EQ(handle("TRCK", latin1Body("1")), 1);
    // The remembered capacity has to be dropped together with the array. If the old value
    // survived, no resize would happen here and the new list would have no room for its first
    // entry.
    EXPECT_EQ(host.resizeCalls(), resizesBefore + 1);
    EXPECT_TRUE(pointersBelongTo(summary(), host));
}

// Refuses each request of a property in turn: list header, array, value, name. failAllocation()
// takes an absolute number, so allocations() + 1 is the next request, and resizes are counted too.
// Each refusal returns 0 but leaves a list that can still be extended and released.
TEST_F(Handlers, PropertyFailureStates) {
    const Bytes body = latin1Body("Band");
    // List header refused: no list, still pending; the next frame creates it.
    host.failAllocation(host.allocations() + 1);
    EXPECT_EQ(handle("TPE1", body), 0);
    EXPECT_EQ(summary().userDefs, nullptr);
    EXPECT_EQ(context->listPending, 1);

    ASSERT_EQ(handle("TPE1", body), 1);
    // Fill the array to its capacity, so the next property needs a resize.
    while (summary().userDefs->count < mp3::stateOf(context.get()).entryCapacity) {
        ASSERT_EQ(handle("TPE1", body), 1);
    }
    // Resize refused: the list keeps its count and array.
    const int32_t full = summary().userDefs->count;
    UserDefEntry *entries = summary().userDefs->entries;
    host.failAllocation(host.allocations() + 1);
    EXPECT_EQ(handle("TPE2", body), 0);
    EXPECT_EQ(summary().userDefs->count, full);
    // The array pointer is replaced only after a successful resize, so the entries stored so far
    // remain reachable.
    EXPECT_EQ(summary().userDefs->entries, entries);

    // Value refused (after the resize): the entry counts, with both pointers null.
    host.failAllocation(host.allocations() + 2);
    // The first request is the resize, which succeeds; the second is the value, which is refused.
    // The entry is already counted by then, so its pointers must be null for the release to handle
    // it.
    EXPECT_EQ(handle("TPE2", body), 0);
    ASSERT_EQ(summary().userDefs->count, full + 1);
    EXPECT_EQ(summary().userDefs->entries[full].value.string, nullptr);
    EXPECT_EQ(summary().userDefs->entries[full].name, nullptr);

    // Name refused (room to spare, no resize): the value stays.
    host.failAllocation(host.allocations() + 2);
    // The array has just grown, so this time the first request is the value and the second the
    // name. This relies on a resize making room for more than one entry.
    EXPECT_EQ(handle("TPE3", body), 0);
    ASSERT_EQ(summary().userDefs->count, full + 2);
    EXPECT_EQ(textOf(summary().userDefs->entries[full + 1].value.string), "Band");
    EXPECT_EQ(summary().userDefs->entries[full + 1].name, nullptr);

    EXPECT_TRUE(pointersBelongTo(summary(), host));
    mp3FreeSumMem(context.get());
    EXPECT_EQ(host.liveBlocks(), 1u);
    EXPECT_TRUE(host.errors().empty());
}

// A refused block does not bring the old title back. The pointer ends as null instead of pointing
// at the returned block, and the final count shows that "Old" was freed.
TEST_F(Handlers, TitleAndCommentFailuresLeaveNull) {
    ASSERT_EQ(handle("TIT2", latin1Body("Old")), 1);
    host.failAllocation(host.allocations() + 1);
    EXPECT_EQ(handle("TIT2", latin1Body("New")), 0);
    EXPECT_EQ(summary().title, nullptr);
    host.failAllocation(host.allocations() + 1);
    EXPECT_EQ(handle("COMM", commentBody(0, "eng", "", "x")), 0);
    EXPECT_EQ(summary().comments, nullptr);
    EXPECT_EQ(host.liveBlocks(), 1u);
}

TEST_F(Handlers, LongTextsDecodeWholeAcrossParts) {
    // Texts around and past a few hundred bytes, in one part and in several.
    for (size_t length : {255u, 256u, 257u, 300u, 5000u}) {
        SCOPED_TRACE(length);
        const std::string text(length, 'x');
        // One byte per 'y', then a character that takes two bytes in UTF-8 but one unit in UTF-16,
        // so input and output lengths differ. For 5000 this is 2500 letters and the accented one:
        // 2501 units, or 5002 bytes in the frame. At the end of the text it shows that the last
        // part arrives whole.
        const std::string wide = std::string(length / 2, 'y') + "\xC3\xA9";
        ASSERT_EQ(handle("TIT2", textBody(1, text)), 1);
        EXPECT_EQ(textOf(summary().title), text);
        ASSERT_EQ(handle("TXXX", userTextBody(2, wide, text)), 1);
        EXPECT_EQ(property("TXXX"), wide + "=" + text);
        mp3FreeSumMem(context.get());
    }
    EXPECT_EQ(host.liveBlocks(), 1u);
}

TEST_F(Handlers, TextFramesJoinTheirValues) {
    struct Case {
        const char *identifier;
        Bytes body;
        std::string expected;  // the title for TIT2, the comment for COMM, else the property
    };
    // The length is given because the literal contains a zero byte, at which the constructor would
    // otherwise stop: 10 + 1 + 10 = 21.
    const std::string twoArtists("Artist One\0Artist Two", 21);
    // Zero bytes between values become '/', and empty values add none: "Rock", nothing, "Pop" and
    // a final zero give "Rock/Pop". In TXXX the first terminator ends the descriptor, and only the
    // values after it are joined.
    const Case cases[] = {
        {"TPE1", latin1Body(twoArtists), "Artist One/Artist Two"},
        {"TPE1", Bytes{1} + encodeText(1, "Artist One", true) + encodeText(1, "Artist Two"),
         "Artist One/Artist Two"},
        {"TPE1", Bytes{2} + encodeText(2, "Artist One", true) + encodeText(2, "Artist Two"),
         "Artist One/Artist Two"},
        {"TPE1", textBody(3, twoArtists), "Artist One/Artist Two"},
        {"TPE1", Bytes{0} + encodeText(0, "Artist", true), "Artist"},
        {"TPE1", Bytes{1} + encodeText(1, "Artist", true), "Artist"},
        {"TCON", latin1Body(std::string("Rock\0\0Pop\0", 10)), "Rock/Pop"},
        {"TIPL", latin1Body(std::string("producer\0P. Name", 16)), "producer/P. Name"},
        {"TMCL", Bytes{1} + encodeText(1, "piano", true) + encodeText(1, "A. Player", true),
         "piano/A. Player"},
        {"TIT2", latin1Body(std::string("Song\0Remix", 10)), "Song/Remix"},
        {"TIT2", Bytes{2} + encodeText(2, "Song", true) + encodeText(1, "Remix"), "Song/Remix"},
        {"TXXX", userTextBody(0, "ARTISTS", std::string("One\0Two", 7)), "ARTISTS=One/Two"},
        {"TXXX", Bytes{1} + encodeText(1, "ARTISTS", true) + encodeText(1, "One", true) +
                     encodeText(1, "Two", true),
         "ARTISTS=One/Two"},
        {"TXXX", userTextBody(0, "", std::string("One\0Two", 7)), "One/Two"},
        {"TXXX", userTextBody(0, std::string(300, 'D'), ""), std::string(300, 'D') + "="},
        // Frames of one text, URLs and binary frames keep what follows a zero byte out.
        {"COMM", commentBody(0, "eng", "", std::string("one\0two", 7)), "one"},
        {"USLT", commentBody(0, "eng", "", std::string("one\0two", 7)), "one"},
        {"USER", Bytes{0} + bytesOf("eng") + bytesOf(std::string("one\0two", 7)), "one"},
        {"WXXX", userUrlBody(0, "", std::string("http://a.example/\0b", 19)),
         "http://a.example/"},
        {"WOAR", bytesOf(std::string("http://a.example/\0b", 19)), "http://a.example/"},
        {"PRIV", bytesOf(std::string("owner\0data", 10)), "owner"},
        // The separator ID3v2.3 writes is kept as it stands.
        {"TPE1", latin1Body("Artist One/Artist Two"), "Artist One/Artist Two"},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(std::string(item.identifier) + " " + item.expected);
        ASSERT_EQ(handle(item.identifier, item.body), 1);
        const std::string identifier = item.identifier;
        // The title and the comment have summary fields of their own; the other identifiers are
        // looked up in the property list by their description.
        const std::string stored = identifier == "TIT2"   ? textOf(summary().title)
                                   : identifier == "COMM" ? textOf(summary().comments)
                                                          : property(item.identifier);
        EXPECT_EQ(stored, item.expected);
        mp3FreeSumMem(context.get());
        // Puts the flag back to its value in a fresh context, so each case creates its list from
        // the same state.
        context->listPending = 1;
    }
    EXPECT_EQ(host.liveBlocks(), 1u);
}

// Several codes may be separated by zero bytes, and the first alone decides: "rus" gives 1251
// although "eng" follows.
TEST_F(Handlers, LanguageReadsTheFirstOfSeveralCodes) {
    EXPECT_EQ(handle("TLAN", latin1Body(std::string("rus\0eng", 7))), 1);
    EXPECT_EQ(summary().codePage, 1251u);
    EXPECT_EQ(handle("TLAN", Bytes{1} + encodeText(1, "jpn", true) + encodeText(1, "eng")), 1);
    EXPECT_EQ(summary().codePage, 932u);
}

namespace {

struct CommentCase {
    const char *name;
    std::vector<Bytes> frames;  // COMM bodies in tag order
    const char *expected;       // "<null>": no comment
};

// googletest finds this overload through the type's namespace and prints the case name in messages
// instead of the raw bytes of the struct.
void PrintTo(const CommentCase &item, std::ostream *out) { *out << item.name; }

// Fixes the language, so the cases differ only in descriptor, text and encoding.
Bytes comm(const std::string &descriptor, const std::string &text, uint8_t encoding = 0) {
    return commentBody(encoding, "eng", descriptor, text);
}

// Both constants must stay above kCommentCases, which copies them: objects in one source file are
// initialised in the order of their definition.
const Bytes kNorm = comm("iTunNORM", " 00000A 00000B 00001C");
const Bytes kSmpb = comm("iTunSMPB", " 00000000 00000210 000007E0");

// The order of preference is an empty descriptor, then a described comment; a descriptor starting
// with "iTun" never counts. Between two described comments the later one wins. Each pair appears
// in both orders where the order could matter.
const CommentCase kCommentCases[] = {
    {"playerDataAlone", {kNorm}, "<null>"},
    {"playerDataAfterDescribedComment", {comm("note", "a person's words"), kNorm},
     "a person's words"},
    {"playerDataBeforeDescribedComment", {kNorm, comm("note", "a person's words")},
     "a person's words"},
    {"playerDataAroundEmptyDescriptor", {kSmpb, comm("", "plain"), kNorm}, "plain"},
    {"emptyDescriptorAfterPlayerData", {kSmpb, comm("", "plain")}, "plain"},
    {"everyPlayerPrefix",
     {comm("iTunPGAP", "0"), comm("iTunes_CDDB_IDs", "12+AB"),
      comm("iTunes_CDDB_TrackNumber", "3"), comm("iTun", "x")},
     "<null>"},
    {"utf16Descriptor", {comm("iTunNORM", " 0000", 1)}, "<null>"},
    {"utf16beDescriptor", {comm("iTunNORM", " 0000", 2)}, "<null>"},
    {"utf8Descriptor", {comm("iTunNORM", " 0000", 3)}, "<null>"},
    // The match is a case-sensitive prefix: other descriptors are comments.
    {"otherCase", {comm("ITUNNORM", "shouted")}, "shouted"},
    {"prefixCut", {comm("iTu", "short")}, "short"},
    {"prefixLater", {comm("my iTunNORM", "inside")}, "inside"},
    // Among the others, an empty descriptor wins over a described one.
    {"emptyDescriptorBeforeDescribed", {comm("", "plain"), comm("note", "described")}, "plain"},
    {"describedThenEmpty", {comm("note", "described"), comm("", "plain")}, "plain"},
    {"laterDescribedReplacesDescribed", {comm("a", "first"), comm("b", "second")}, "second"},
};

// Does not derive from Handlers, because its context has to be gone before the last checks run.
class CommentChoice : public testing::TestWithParam<CommentCase> {};

TEST_P(CommentChoice, PlayerDataIsNeverTheComment) {
    FakeHost host;
    MemoryStream stream(Bytes(16, 0));
    {
        // The inner scope destroys the context before the block count is checked, so 0 covers the
        // context's own block as well as the comment.
        BoundContext context(host, stream);
        const FrameInfoEntry &entry = row("COMM");
        for (const Bytes &body : GetParam().frames) {
            ASSERT_EQ(entry.handler(context.get(), static_cast<int32_t>(body.size()), body.data(),
                                    entry.description),
                      1);
        }
        EXPECT_EQ(textOf(context->summary.comments), GetParam().expected);
    }
    EXPECT_EQ(host.liveBlocks(), 0u);
    EXPECT_TRUE(host.errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Frames, CommentChoice, testing::ValuesIn(kCommentCases),
                         [](const testing::TestParamInfo<CommentCase> &info) {
                             // Becomes part of the test's name, so the names in the table have to
                             // be unique and use only characters googletest accepts there.
                             return std::string(info.param.name);
                         });

}  // namespace
