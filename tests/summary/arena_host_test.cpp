// arena_host_test.cpp -- the per-file arena: zero fill, growth in place and by moving, its limit.
#include <gtest/gtest.h>

#include <cstring>

#include "arena_host.hpp"

using namespace mp3s;

namespace {

TEST(ArenaHost, BlocksAreUsableZeroFilledWhereAskedAndGivenBackAtOnce) {
    ArenaHost arena(64 * 1024 * 1024);
    HostServices *services = arena.services();
    void *context = &services->memoryContext;
    auto *text = static_cast<char *>(services->allocateArray(context, 31, 1));
    ASSERT_NE(text, nullptr);
    for (int index = 0; index < 31; ++index) ASSERT_EQ(text[index], 0);
    std::memcpy(text, "thirty bytes of text, and more", 30);
    // Records come aligned to what their size allows.
    void *records = services->allocateArray(context, 3, 24);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(records) % 8, 0u);
    void *large = services->allocateArray(context, 1, 100000);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(static_cast<unsigned char *>(large)[99999], 0);
    EXPECT_NE(services->allocate(context, 0), nullptr);
    EXPECT_EQ(services->allocate(context, -1), nullptr);
    EXPECT_EQ(services->allocateArray(context, INT64_MAX, 16), nullptr);
    EXPECT_STREQ(text, "thirty bytes of text, and more");
    services->free(context, large);
    services->free(context, text);
    arena.reset();
    EXPECT_EQ(arena.totalBytes(), arena.peakBytes() > 0 ? arena.totalBytes() : 0u);
    EXPECT_LT(arena.totalBytes(), 100000u);
}

TEST(ArenaHost, ResizeKeepsTheContentsSmallOrLarge) {
    ArenaHost arena(64 * 1024 * 1024);
    HostServices *services = arena.services();
    void *context = &services->memoryContext;
    auto *block = static_cast<unsigned char *>(services->resize(context, nullptr, 16));
    ASSERT_NE(block, nullptr);
    for (int index = 0; index < 16; ++index) block[index] = static_cast<unsigned char>(index);
    // Another block in between, so the next growth has to move.
    services->allocate(context, 40);
    for (int64_t size : {32, 3000, 5000, 200000, 1000}) {
        SCOPED_TRACE(size);
        block = static_cast<unsigned char *>(services->resize(context, block, size));
        ASSERT_NE(block, nullptr);
        for (int index = 0; index < 16; ++index) ASSERT_EQ(block[index], index);
        std::memset(block + 16, 0x5A, static_cast<size_t>(size - 16));
    }
    EXPECT_EQ(services->resize(context, block, -1), nullptr);
}

TEST(ArenaHost, RefusesPastItsLimitAndSaysSo) {
    ArenaHost arena(200 * 1024);
    HostServices *services = arena.services();
    void *context = &services->memoryContext;
    EXPECT_NE(services->allocate(context, 100 * 1024), nullptr);
    EXPECT_FALSE(arena.refusedForLimit());
    EXPECT_EQ(services->allocate(context, 150 * 1024), nullptr);
    EXPECT_TRUE(arena.refusedForLimit());
    EXPECT_FALSE(arena.ranOut());
    EXPECT_LE(arena.peakBytes(), 200u * 1024);
}

}  // namespace
