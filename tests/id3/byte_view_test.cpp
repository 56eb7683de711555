// byte_view_test.cpp -- the bounded view's reads in both byte orders, whole and past the end.
#include <gtest/gtest.h>

#include <string>

#include "id3/byte_view.hpp"

using mp3::ByteView;

TEST(ByteView, BigEndianReadsZeroPastTheEnd) {
    const uint8_t bytes[] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
    struct Case {
        size_t size;
        size_t offset;
        size_t width;
        uint32_t expected;
    };
    const Case cases[] = {
        {6, 0, 4, 0x12345678}, {6, 2, 4, 0x56789ABC}, {6, 1, 3, 0x345678}, {6, 4, 2, 0x9ABC},
        // Bytes past the view read as zero, whether the view ends early or the offset is past it.
        {6, 3, 4, 0x789ABC00}, {5, 2, 4, 0x56789A00}, {4, 4, 4, 0}, {2, 7, 4, 0}, {0, 0, 4, 0},
        {6, 5, 2, 0xBC00},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE("size " + std::to_string(item.size) + " offset " + std::to_string(item.offset) +
                     " width " + std::to_string(item.width));
        EXPECT_EQ(ByteView(bytes, item.size).bigEndian(item.offset, item.width), item.expected);
    }
}

TEST(ByteView, LittleEndianReadsZeroPastTheEnd) {
    const uint8_t bytes[] = {0x12, 0x34, 0x56, 0x78, 0x9A};
    EXPECT_EQ(ByteView(bytes, 5).littleEndian(0, 4), 0x78563412u);
    EXPECT_EQ(ByteView(bytes, 5).littleEndian(1, 2), 0x5634u);
    // The missing high bytes read as zero, as the big-endian reads' missing low ones do.
    EXPECT_EQ(ByteView(bytes, 5).littleEndian(3, 4), 0x9A78u);
    EXPECT_EQ(ByteView(bytes, 5).littleEndian(9, 4), 0u);
}
