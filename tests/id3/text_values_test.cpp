// text_values_test.cpp -- several values in one text frame, joined with "/".
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "fake_host.hpp"
#include "id3/text_decoding.hpp"
#include "id3/text_store.hpp"
#include "id3/text_values.hpp"
#include "tag_builder.hpp"

using namespace mp3;
using mp3test::BoundContext;
using mp3test::Bytes;
using mp3test::FakeHost;
using mp3test::MemoryStream;
using mp3test::encodeText;
using mp3test::operator+;

namespace {

// A text frame's content as the handlers store it, and the block it went to.
struct Stored {
    // Built from the char pointer, so it ends at the first zero byte; block shows what lies after
    // that.
    std::string text;
    std::string block;  // every byte of the block
};

// The values between two optional Latin-1 parts, as TXXX stores "description=values".
Stored store(uint8_t encoding, const Bytes &bytes, const Bytes &after = {},
             const Bytes &before = {}) {
    // The parts carry the text, so the stream's sixteen zero bytes only serve to bind a context.
    FakeHost host;
    MemoryStream stream(Bytes(16, 0));
    BoundContext context(host, stream);
    std::vector<TextPart> parts;
    if (!before.empty()) parts.push_back({kLatin1, ByteView(before.data(), before.size())});
    // The part holding the values is pushed even when it is empty, unlike its neighbours, so that
    // a frame without any bytes is tested too. The true marks it as the part whose terminators
    // separate values.
    parts.push_back({encoding, ByteView(bytes.data(), bytes.size()), true});
    if (!after.empty()) parts.push_back({kLatin1, ByteView(after.data(), after.size())});
    char *text = storeText(context.get(), parts.data(), parts.size());
    EXPECT_NE(text, nullptr);
    // EXPECT_NE does not stop the helper, and building a std::string from null would be undefined
    // behaviour.
    if (text == nullptr) return {};
    // The length comes from the host's latest request, so this works only while the returned block
    // is the last one storeText asks for. Both strings are copies and stay readable after the free
    // below.
    const Stored stored{text, std::string(text, static_cast<size_t>(host.requestedSizes().back()))};
    host.services()->free(&host.services()->memoryContext, text);
    return stored;
}

struct ValuesCase {
    const char *name;
    uint8_t encoding;
    Bytes bytes;
    std::string expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const ValuesCase &item, std::ostream *out) { *out << item.name; }

// Values of one encoding, each followed by its terminator.
Bytes values(uint8_t encoding, std::initializer_list<const char *> texts) {
    Bytes out;
    for (const char *text : texts) out = out + encodeText(encoding, text, true);
    return out;
}

const Bytes kBigEndianMark = {0xFE, 0xFF};
const Bytes kLittleEndianMark = {0xFF, 0xFE};
const Bytes kWideTerminator = {0, 0};

// Strings with zeros inside are given an explicit length, since a plain literal would stop at the
// first zero: "Artist One", a zero and "Artist Two" make 10 + 1 + 10 = 21 bytes. Empty values
// vanish together with their separator, so A, 0, 0, B gives "A/B" and not "A//B". In the
// straddling case the units after the FF FE mark are 00 01 and 00 41, read as U+0100 and U+4100; a
// single zero byte within a unit ends nothing, so both land in one value.
const ValuesCase kValuesCases[] = {
    {"latin1One", 0, mp3test::bytesOf("Artist"), "Artist"},
    {"latin1Two", 0, mp3test::bytesOf(std::string("Artist One\0Artist Two", 21)),
     "Artist One/Artist Two"},
    {"latin1TrailingTerminator", 0, values(0, {"Artist"}), "Artist"},
    {"latin1EmptyInTheMiddle", 0, mp3test::bytesOf(std::string("A\0\0B", 4)), "A/B"},
    {"latin1EmptyFirst", 0, mp3test::bytesOf(std::string("\0\0Pop", 5)), "Pop"},
    {"latin1OnlyTerminators", 0, Bytes{0, 0, 0}, ""},
    {"latin1Empty", 0, Bytes{}, ""},
    {"latin1SlashKept", 0, mp3test::bytesOf("AC/DC"), "AC/DC"},
    {"utf8Two", 3, values(3, {"Ros\xC3\xA9", "Pop"}), "Ros\xC3\xA9/Pop"},
    {"unknownEncodingByZeroBytes", 9, mp3test::bytesOf(std::string("a\0b", 3)), "a/b"},
    {"utf16MarkPerValue", 1, values(1, {"Rock", "Pop"}), "Rock/Pop"},
    {"utf16TrailingTerminator", 1, values(1, {"Rock"}), "Rock"},
    {"utf16MarkAloneIsEmpty", 1,
     encodeText(1, "A", true) + kLittleEndianMark + kWideTerminator + encodeText(1, "B"),
     "A/B"},
    {"utf16EmptyInTheMiddle", 1,
     encodeText(1, "A", true) + kWideTerminator + encodeText(1, "B"), "A/B"},
    // A value without a mark keeps the byte order of the one before it.
    {"utf16SecondValueWithoutMark", 1,
     kBigEndianMark + encodeText(2, "Big", true) + encodeText(2, "Same"), "Big/Same"},
    {"utf16FirstValueWithoutMarkIsLittleEndian", 1,
     Bytes{'L', 0, 0, 0} + kBigEndianMark + encodeText(2, "B"), "L/B"},
    {"utf16OrdersMixed", 1,
     kBigEndianMark + encodeText(2, "one", true) + kLittleEndianMark +
         Bytes{'t', 0, 'w', 0, 'o', 0, 0, 0} + Bytes{'3', 0},
     "one/two/3"},
    {"utf16beTwo", 2, values(2, {"Rock", "Pop"}), "Rock/Pop"},
    {"utf16beSwappedMarkCarriesOver", 2,
     kLittleEndianMark + Bytes{'x', 0, 0, 0} + Bytes{'y', 0}, "x/y"},
    {"utf16TerminatorStraddlingUnitsIsNone", 1, Bytes{0xFF, 0xFE, 0x00, 0x01, 0x00, 0x41},
     "\xC4\x80\xE4\x84\x80"},
    {"utf16OddLastByteDropped", 1, encodeText(1, "A", true) + Bytes{'B'}, "A"},
};

class TextValues : public testing::TestWithParam<ValuesCase> {};

TEST_P(TextValues, NonEmptyValuesJoinedWithSlash) {
    EXPECT_EQ(store(GetParam().encoding, GetParam().bytes).text, GetParam().expected);
}

// One by one, each value decoded alone, they join to the same text.
TEST_P(TextValues, WalkGivesTheSameValuesOneByOne) {
    const Bytes &bytes = GetParam().bytes;
    TextValueWalk walk(GetParam().encoding, ByteView(bytes.data(), bytes.size()));
    std::string joined;
    ByteView value;
    uint8_t encoding = 0;
    // The walk sets an encoding for each value along with its bytes. Decoding must use that one
    // and not the case's own, because a UTF-16 value without a mark depends on the order left by
    // the value before it.
    while (walk.next(value, encoding)) {
        // The string is sized first, and decodeText then fills exactly that many bytes.
        std::string decoded(decodedSize(encoding, value), '\0');
        decodeText(encoding, value, reinterpret_cast<uint8_t *>(&decoded[0]), decoded.size());
        // Only a slash between values is added here, so an empty value handed out after "A" would
        // show up as a doubled or trailing slash and fail the comparison.
        if (!joined.empty()) joined += '/';
        joined += decoded;
    }
    EXPECT_EQ(joined, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Encodings, TextValues, testing::ValuesIn(kValuesCases),
                         [](const testing::TestParamInfo<ValuesCase> &info) {
                             return std::string(info.param.name);
                         });

// Texts past the local buffer are decoded straight into a block sized before
// the join: the values still join, and the rest of the block is zero.
TEST(LongTextValues, JoinInTheirBlock) {
    const std::string first(300, 'a');
    const std::string second(200, 'b');
    struct Case {
        const char *name;
        uint8_t encoding;
        Bytes bytes;
        Bytes after;
        std::string expected;
        // Last and with a default, so that rows without a leading part can leave it out.
        Bytes before = {};
    };
    // The slash separates values only, never a value from a neighbouring part: 300 letters
    // followed by the values x and y give "...ax/y", and "=tail" follows x directly. A long part
    // followed by no values gains no slash at all.
    const Case cases[] = {
        {"latin1", 0, values(0, {first.c_str(), "", second.c_str()}), {}, first + "/" + second},
        {"utf16MarkPerValue", 1, values(1, {first.c_str(), second.c_str()}), {},
         first + "/" + second},
        {"utf16beCarriedOrder", 2, values(2, {first.c_str()}) + kWideTerminator + values(2, {"c"}),
         {}, first + "/c"},
        {"partAfterTheValues", 0, values(0, {first.c_str(), "x"}), mp3test::bytesOf("=tail"),
         first + "/x=tail"},
        // Found by the fuzzers: values, empty or not, after the local buffer has filled.
        {"longPartThenEmptyValues", 0, Bytes{}, {}, first, mp3test::bytesOf(first)},
        {"longPartThenValues", 1, values(1, {"x", "y"}), {}, first + "x/y",
         mp3test::bytesOf(first)},
        {"shortValuesLongPartAfter", 0, mp3test::bytesOf(std::string("p\0\0q\0", 5)),
         mp3test::bytesOf(first), "p/q" + first},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        const Stored stored = store(item.encoding, item.bytes, item.after, item.before);
        EXPECT_EQ(stored.text, item.expected);
        // The block must be longer than the text, or there would be no room for the terminating
        // zero and the next check would have nothing to look at.
        ASSERT_GT(stored.block.size(), stored.text.size());
        EXPECT_EQ(stored.block.find_first_not_of('\0', stored.text.size()), std::string::npos);
    }
}

}  // namespace
