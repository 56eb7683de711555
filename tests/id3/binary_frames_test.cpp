// binary_frames_test.cpp -- POPM, PCNT, UFID/PRIV owners and GEOB descriptions read from their
// bodies, whole and cut short; the roles and names of TIPL walked by position.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "id3/binary_frames.hpp"
#include "id3/text_decoding.hpp"
#include "id3/text_values.hpp"
#include "tag_builder.hpp"

using namespace mp3;
using mp3test::Bytes;
using mp3test::bigEndianBytes;
using mp3test::bytesOf;
using mp3test::encodeText;
using mp3test::operator+;

namespace {

// Runs the readers of binary frame bodies over hand-built bytes, whole and cut short, and checks
// the fields they return. A test builds its body as a named Bytes, wraps it in a view and passes
// that to a reader; the fields that come back are views too, turned into strings for comparison by
// textOf when the bytes are plain, or by decoded when they carry a text encoding. The body has to
// outlive those views. The last test walks a list of text values instead of a single frame.
ByteView viewOf(const Bytes &bytes) { return ByteView(bytes.data(), bytes.size()); }

std::string textOf(ByteView bytes) { return std::string(bytes.data(), bytes.end()); }

// Works in two passes: decodedSize gives the length of the result, then decodeText fills a string
// already sized to it.
std::string decoded(uint8_t encoding, ByteView bytes) {
    std::string text(decodedSize(encoding, bytes), '\0');
    decodeText(encoding, bytes, reinterpret_cast<uint8_t *>(&text[0]), text.size());
    return text;
}

// Fewer than four bytes give no counter and a value of 0. Five bytes 1,0,0,0,0 give 2^32. Nine
// bytes saturate to UINT64_MAX by their length alone, although the number they spell is 1.
TEST(Counter, FourToEightBytesAreANumberAndMoreSaturate) {
    const struct {
        Bytes bytes;
        bool present;
        uint64_t value;
    } cases[] = {
        {Bytes{}, false, 0},
        {Bytes{0, 0, 1}, false, 0},
        {bigEndianBytes(3, 4), true, 3},
        {Bytes{1, 0, 0, 0, 0}, true, uint64_t{1} << 32},
        {Bytes(8, 0xFF), true, UINT64_MAX},
        {Bytes{0, 0, 0, 0, 0, 0, 0, 0, 1}, true, UINT64_MAX},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes.size());
        const Counter counter = readCounter(viewOf(c.bytes));
        EXPECT_EQ(counter.present, c.present);
        EXPECT_EQ(counter.value, c.value);
    }
}

TEST(Popularimeter, EmailRatingAndCounter) {
    // The email ends at the zero byte, 196 is the rating, and the last four bytes are the play
    // counter.
    const Bytes whole = bytesOf("rater@example.org") + Bytes{0, 196} + bigEndianBytes(3, 4);
    const Popularimeter read = readPopularimeter(viewOf(whole));
    EXPECT_TRUE(read.wellFormed);
    EXPECT_EQ(textOf(read.email), "rater@example.org");
    EXPECT_EQ(read.rating, 196);
    EXPECT_TRUE(read.counter.present);
    EXPECT_EQ(read.counter.value, 3u);

    // The counter is optional: a body that stops after the rating is still well formed.
    const Bytes noCounter = bytesOf("a") + Bytes{0, 255};
    EXPECT_TRUE(readPopularimeter(viewOf(noCounter)).wellFormed);
    EXPECT_FALSE(readPopularimeter(viewOf(noCounter)).counter.present);
    // The three cuts lack, in turn, the email's terminator, the rating after it, and everything.
    for (const Bytes &cut : {bytesOf("unterminated"), bytesOf("a") + Bytes{0}, Bytes{}}) {
        EXPECT_FALSE(readPopularimeter(viewOf(cut)).wellFormed);
    }
}

TEST(OwnedData, OwnerThenData) {
    const Bytes body = bytesOf("http://musicbrainz.org") + Bytes{0} + bytesOf("id-1");
    const OwnedData read = readOwnedData(viewOf(body));
    EXPECT_TRUE(read.wellFormed);
    EXPECT_EQ(textOf(read.owner), "http://musicbrainz.org");
    EXPECT_EQ(textOf(read.data), "id-1");
    // With no terminator the whole body is still returned as the owner, and wellFormed alone tells
    // that it was cut.
    const Bytes ownerOnly = bytesOf("owner only");
    const OwnedData cut = readOwnedData(viewOf(ownerOnly));
    EXPECT_FALSE(cut.wellFormed);
    EXPECT_EQ(textOf(cut.owner), "owner only");
}

TEST(ObjectDescription, AfterTheMimeTypeAndTheFileNameInTheFrameEncoding) {
    for (uint8_t encoding : {0, 1, 2, 3}) {
        SCOPED_TRACE(int{encoding});
        // The MIME type is plain single-byte text whatever the encoding byte says, while the file
        // name and description follow that encoding, with a terminator as wide as it needs. The
        // ten trailing 7s stand for the object's data and must not run into the description.
        const Bytes body = Bytes{encoding} + bytesOf("application/x") + Bytes{0} +
                           encodeText(encoding, "f.bin", true) + encodeText(encoding, "Serato", true) +
                           Bytes(10, 7);
        const TextPart description = objectDescriptionOf(viewOf(body));
        EXPECT_EQ(decoded(description.encoding, description.bytes), "Serato");
    }
    // The file name has no terminator here, so no description can be located and an empty view
    // comes back.
    const Bytes cut = Bytes{0} + bytesOf("application/x") + Bytes{0} + bytesOf("f.bin");
    EXPECT_TRUE(objectDescriptionOf(viewOf(cut)).bytes.empty());
    EXPECT_TRUE(objectDescriptionOf(ByteView()).bytes.empty());
}

// Empty values keep their place when asked for, so roles and names pair up.
TEST(PeopleValues, EmptyValuesKeptByPosition) {
    // The explicit length of 17 keeps the embedded zeros; without it the string would stop after
    // "producer".
    const std::string stored("producer\0\0mix\0Lee", 17);
    const Bytes bytes = bytesOf(stored);
    for (const bool keepEmpty : {false, true}) {
        SCOPED_TRACE(keepEmpty);
        TextValueWalk walk(kLatin1, viewOf(bytes), keepEmpty);
        std::vector<std::string> values;
        ByteView value;
        uint8_t encoding = 0;
        while (walk.next(value, encoding)) values.push_back(decoded(encoding, value));
        // Dropping the empty value moves "mix" into second place, where it would pass for the
        // producer's name. Keeping it leaves the pairs producer/"" and mix/Lee.
        EXPECT_EQ(values, keepEmpty ? (std::vector<std::string>{"producer", "", "mix", "Lee"})
                                    : (std::vector<std::string>{"producer", "mix", "Lee"}));
    }
}

}  // namespace
