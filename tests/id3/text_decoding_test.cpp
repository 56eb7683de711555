// text_decoding_test.cpp -- ID3v2 text encodings to the stored form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "id3/text_decoding.hpp"
#include "tag_builder.hpp"

using namespace mp3;
using mp3test::Bytes;

namespace {

// Checks the conversion of ID3v2 text bytes, given their encoding byte, to the stored form: UTF-16
// becomes UTF-8, other encodings pass through unchanged. decode() asks for the size first and then
// converts into a buffer of that size, so the table-driven tests also check that both calls agree.
// Separate tests cover a buffer that is too small and the search for the terminator between two
// strings.
std::string decode(uint8_t encoding, const Bytes &bytes) {
    const ByteView view(bytes.data(), bytes.size());
    std::string out(decodedSize(encoding, view), '\0');
    const size_t written =
        decodeText(encoding, view, reinterpret_cast<uint8_t *>(out.data()), out.size());
    // The conversion must fill the buffer exactly; a smaller count would leave zero bytes at the
    // end of the result.
    EXPECT_EQ(written, out.size());
    return out;
}

}  // namespace

TEST(TextDecoding, CasesByEncoding) {
    struct Case {
        const char *name;
        uint8_t encoding;
        Bytes bytes;
        std::string expected;
    };
    // A half surrogate becomes U+FFFD, the bytes EF BF BD, and the unit after it is still read:
    // D83C followed by "a" keeps the "a". A full pair such as D83C DFB5 gives the one character
    // U+1F3B5 in four bytes. In the last case the second mark switches the byte order for the
    // string after the zero.
    const Case cases[] = {
        {"latin1KeptAsStored", 0, {'A', 0xE9, 'z'}, "A\xE9z"},
        {"utf8KeptAsStored", 3, mp3test::bytesOf("Gr\xC3\xBC\xC3\x9F"), "Gr\xC3\xBC\xC3\x9F"},
        {"unknownEncodingKept", 7, {'a', 'b'}, "ab"},
        {"utf16LittleEndianMark", 1, {0xFF, 0xFE, 'H', 0, 'i', 0}, "Hi"},
        {"utf16BigEndianMark", 1, {0xFE, 0xFF, 0, 'H', 0, 'i'}, "Hi"},
        {"utf16WithoutMarkIsLittleEndian", 1, {'H', 0, 'i', 0}, "Hi"},
        {"utf16BigEndianEncoding", 2, {0, 'O', 0, 'k'}, "Ok"},
        {"utf16BigEndianEncodingMarkDropped", 2, {0xFE, 0xFF, 0, 'O', 0, 'k'}, "Ok"},
        // Taggers write FF FE after encoding byte 2 too: the text is little-endian.
        {"utf16BigEndianEncodingSwappedMark", 2, {0xFF, 0xFE, 'O', 0, 'k', 0}, "Ok"},
        {"utf16BigEndianEncodingSwappedMarkWide", 2, {0xFF, 0xFE, 0xE9, 0, 0x3A, 0x26},
         "\xC3\xA9\xE2\x98\xBA"},
        {"utf16BigEndianEncodingMarkAlone", 2, {0xFF, 0xFE}, ""},
        {"twoAndThreeByteUtf8", 1, mp3test::encodeText(1, "\xC3\xA9\xE2\x82\xAC"), "\xC3\xA9\xE2\x82\xAC"},
        {"surrogatePair", 1, mp3test::encodeText(1, "\xF0\x9F\x8E\xB5"), "\xF0\x9F\x8E\xB5"},
        {"unpairedHighSurrogate", 2, {0xD8, 0x3C, 0, 'a'}, "\xEF\xBF\xBD" "a"},
        {"unpairedLowSurrogate", 2, {0xDC, 0x00}, "\xEF\xBF\xBD"},
        {"highSurrogateAtEnd", 2, {0, 'a', 0xD8, 0x3C}, "a\xEF\xBF\xBD"},
        {"oddLastByteDropped", 1, {0xFF, 0xFE, 'a', 0, 'b'}, "a"},
        {"oneByte", 1, {0xFF}, ""},
        {"markAlone", 1, {0xFF, 0xFE}, ""},
        // Each string of a multi-string frame may carry its own mark.
        {"secondStringMark", 1, {0xFF, 0xFE, 'a', 0, 0, 0, 0xFE, 0xFF, 0, 'b'}, std::string("a\0b", 3)},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        EXPECT_EQ(decode(item.encoding, item.bytes), item.expected);
    }
}

// Each edge of the UTF-8 encoder, behind an ASCII letter so that no code
// point is taken for a byte order mark.
TEST(TextDecoding, Utf8EncoderAtItsBoundaries) {
    struct Case {
        const char *name;
        std::vector<uint16_t> units;  // after the letter
        std::string expected;         // after the letter
    };
    // The UTF-8 length changes at 0x80, 0x800 and 0x10000. D800 DC00 is the lowest pair, U+10000,
    // and DBFF DFFF the highest, U+10FFFF.
    const Case cases[] = {
        {"lastOneByte", {0x007F}, "\x7F"},
        {"firstTwoByte", {0x0080}, "\xC2\x80"},
        {"lastTwoByte", {0x07FF}, "\xDF\xBF"},
        {"firstThreeByte", {0x0800}, "\xE0\xA0\x80"},
        {"lastBeforeSurrogates", {0xD7FF}, "\xED\x9F\xBF"},
        {"firstAfterSurrogates", {0xE000}, "\xEE\x80\x80"},
        {"swappedMarkInsideText", {0xFFFE}, "\xEF\xBF\xBE"},
        {"lastThreeByte", {0xFFFF}, "\xEF\xBF\xBF"},
        {"firstFourByte", {0xD800, 0xDC00}, "\xF0\x90\x80\x80"},
        {"lastCodePoint", {0xDBFF, 0xDFFF}, "\xF4\x8F\xBF\xBF"},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        for (uint8_t encoding : {1, 2}) {
            SCOPED_TRACE(int(encoding));
            const bool bigEndian = encoding == 2;
            // No mark is written, so encoding 1 falls back to little-endian and the units have to
            // be laid out to match.
            Bytes bytes = bigEndian ? Bytes{0, 'a'} : Bytes{'a', 0};
            for (uint16_t unit : item.units) {
                const uint8_t high = static_cast<uint8_t>(unit >> 8);
                const uint8_t low = static_cast<uint8_t>(unit);
                bytes.push_back(bigEndian ? high : low);
                bytes.push_back(bigEndian ? low : high);
            }
            EXPECT_EQ(decode(encoding, bytes), "a" + item.expected);
        }
    }
}

// The capacity of 3 is smaller than the buffer of 4, so the last byte, 0x7E, shows whether
// anything is written past the limit. The result 6 is the size needed, not the count written, and
// must be compared with the capacity to notice a cut.
TEST(TextDecoding, WritesNoMoreThanCapacityButReportsTheWholeSize) {
    const Bytes bytes = mp3test::encodeText(1, "abcdef");
    uint8_t out[4] = {0, 0, 0, 0x7E};
    EXPECT_EQ(decodeText(1, ByteView(bytes.data(), bytes.size()), out, 3), 6u);
    EXPECT_EQ(out[0], 'a');
    EXPECT_EQ(out[2], 'c');
    EXPECT_EQ(out[3], 0x7E);
}

TEST(TextDecoding, SplitAtTerminator) {
    ByteView before;
    ByteView after;
    const Bytes latin = {'d', 0, 'v'};
    ASSERT_TRUE(splitAtTerminator(0, ByteView(latin.data(), latin.size()), before, after));
    EXPECT_EQ(before.size(), 1u);
    EXPECT_EQ(after.size(), 1u);

    // A zero pair straddling two code units is no terminator.
    const Bytes wide = {'a', 0, 0, 'b', 0, 0, 'v', 0};
    // The units are 61 00, 00 62, 00 00 and 76 00. The zeros at bytes 1 and 2 belong to different
    // units, so the split falls at byte 4, leaving four bytes before it and two after.
    ASSERT_TRUE(splitAtTerminator(1, ByteView(wide.data(), wide.size()), before, after));
    EXPECT_EQ(before.size(), 4u);
    EXPECT_EQ(after.size(), 2u);

    const Bytes none = {'a', 0, 'b', 0};
    // The view ends after three bytes, so the last one is half a unit and there is no zero unit to
    // find.
    EXPECT_FALSE(splitAtTerminator(2, ByteView(none.data(), 3), before, after));
    EXPECT_FALSE(splitAtTerminator(0, ByteView(latin.data(), 1), before, after));
}
