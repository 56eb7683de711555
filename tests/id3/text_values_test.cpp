// text_values_test.cpp -- several values in one text frame, joined with "/".
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "id3/text_values.hpp"
#include "tag_builder.hpp"

using namespace mp3;
using mp3test::Bytes;
using mp3test::encodeText;
using mp3test::operator+;

namespace {

std::string join(uint8_t encoding, const Bytes &bytes) {
    const ByteView view(bytes.data(), bytes.size());
    std::string out(decodeValues(encoding, view, nullptr, 0), '\0');
    const size_t written =
        decodeValues(encoding, view, reinterpret_cast<uint8_t *>(out.data()), out.size());
    EXPECT_EQ(written, out.size());
    return out;
}

struct ValuesCase {
    const char *name;
    uint8_t encoding;
    Bytes bytes;
    std::string expected;
};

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
    EXPECT_EQ(join(GetParam().encoding, GetParam().bytes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Encodings, TextValues, testing::ValuesIn(kValuesCases),
                         [](const testing::TestParamInfo<ValuesCase> &info) {
                             return std::string(info.param.name);
                         });

TEST(TextValuesCapacity, WritesNoMoreThanCapacityButReportsTheWholeSize) {
    const Bytes bytes = values(1, {"ab", "cd"});
    const ByteView view(bytes.data(), bytes.size());
    for (size_t capacity = 0; capacity <= 5; ++capacity) {
        SCOPED_TRACE(capacity);
        uint8_t out[6] = {0x7E, 0x7E, 0x7E, 0x7E, 0x7E, 0x7E};
        EXPECT_EQ(decodeValues(1, view, out, capacity), 5u);
        EXPECT_EQ(std::string(reinterpret_cast<char *>(out), capacity),
                  std::string("ab/cd").substr(0, capacity));
        EXPECT_EQ(out[capacity], 0x7E);
    }
}

}  // namespace
