// arena_host_test.cpp -- the per-file arena: zero fill, growth in place and by moving, its limit.
#include <gtest/gtest.h>

#include <cstring>

#include "file/arena_host.hpp"

using namespace mp3s_impl;

namespace {

TEST(ArenaHost, BlocksAreUsableZeroFilledWhereAskedAndGivenBackAtOnce) {
    ArenaHost arena(64 * 1024 * 1024);
    HostServices *services = arena.services();
    void *context = &services->memoryContext;
    auto *text = static_cast<char *>(services->allocateArray(context, 31, 1));
    ASSERT_NE(text, nullptr);
    const uint64_t firstChunk = arena.totalBytes();
    EXPECT_GT(firstChunk, 0u);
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
    EXPECT_GT(arena.totalBytes(), firstChunk + 100000);
    // A large block goes back at once; small ones past the first chunk's room take more chunks.
    services->free(context, large);
    EXPECT_EQ(arena.totalBytes(), firstChunk);
    for (int count = 0; count < 20; ++count) ASSERT_NE(services->allocate(context, 4000), nullptr);
    EXPECT_GT(arena.totalBytes(), firstChunk);
    services->free(context, text);
    arena.reset();
    // Only the first chunk stays for the next read.
    EXPECT_EQ(arena.totalBytes(), firstChunk);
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

TEST(ArenaHost, TheNewestSmallBlockGrowsInPlaceAndAnOlderOneMoves) {
    ArenaHost arena(64 * 1024 * 1024);
    HostServices *services = arena.services();
    void *context = &services->memoryContext;
    auto *older = static_cast<unsigned char *>(services->allocate(context, 16));
    ASSERT_NE(older, nullptr);
    std::memset(older, 0x11, 16);
    auto *newest = static_cast<unsigned char *>(services->allocate(context, 16));
    ASSERT_NE(newest, nullptr);
    std::memset(newest, 0x22, 16);
    EXPECT_EQ(services->resize(context, newest, 100), newest);
    EXPECT_EQ(services->resize(context, newest, 1000), newest);
    EXPECT_EQ(newest[15], 0x22);
    auto *moved = static_cast<unsigned char *>(services->resize(context, older, 100));
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved, older);
    EXPECT_NE(moved, newest);
    for (int index = 0; index < 16; ++index) ASSERT_EQ(moved[index], 0x11);
    // The moved block is the newest now; the one grown before still holds its bytes.
    EXPECT_EQ(services->resize(context, moved, 200), moved);
    for (int index = 0; index < 16; ++index) ASSERT_EQ(newest[index], 0x22);
}

TEST(ArenaHost, RefusesPastItsLimitAndSaysSo) {
    ArenaHost arena(200 * 1024);
    HostServices *services = arena.services();
    void *context = &services->memoryContext;
    EXPECT_NE(services->allocate(context, 100 * 1024), nullptr);
    EXPECT_FALSE(arena.refusedForLimit());
    const uint64_t held = arena.totalBytes();
    EXPECT_EQ(services->allocate(context, 150 * 1024), nullptr);
    EXPECT_TRUE(arena.refusedForLimit());
    EXPECT_FALSE(arena.ranOut());
    // The refused block is not counted.
    EXPECT_EQ(arena.totalBytes(), held);
}

}  // namespace
