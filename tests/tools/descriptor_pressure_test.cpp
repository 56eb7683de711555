// descriptor_pressure_test.cpp -- out of descriptors, a file waits for another to close and a
// folder for the files holding folders; with nothing else open the error stands.
#include "descriptor_pressure.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <thread>
#include <vector>

using namespace mp3summary;

namespace {

constexpr int kSomeDescriptor = 42;  // never used as one: the attempts are fakes

int outOfDescriptors() {
    errno = EMFILE;
    return -1;
}

TEST(DescriptorPressure, WithNothingElseOpenTheErrorStands) {
    DescriptorPressure pressure(4);
    int attempts = 0;
    const auto failing = [&] {
        ++attempts;
        return outOfDescriptors();
    };
    EXPECT_EQ(pressure.openFile(failing), -1);
    EXPECT_EQ(errno, EMFILE);
    EXPECT_EQ(pressure.openFolder(failing, 0), -1);
    EXPECT_EQ(errno, EMFILE);
    // A caller's own file is not one to wait for.
    ASSERT_EQ(pressure.openFile([] { return kSomeDescriptor; }), kSomeDescriptor);
    EXPECT_EQ(pressure.openFile(failing, 1), -1);
    EXPECT_EQ(attempts, 3);
    // Nor is any other error.
    EXPECT_EQ(pressure.openFile([] {
        errno = ENOENT;
        return -1;
    }), -1);
    EXPECT_EQ(errno, ENOENT);
}

TEST(DescriptorPressure, AFileWaitsForAnotherToCloseAndTriesAgain) {
    DescriptorPressure pressure(4);
    ASSERT_EQ(pressure.openFile([] { return kSomeDescriptor; }), kSomeDescriptor);
    std::atomic<int> attempts{0};
    std::atomic<bool> freed{false};
    int opened = -1;
    std::thread reader([&] {
        opened = pressure.openFile([&] {
            // Decided before it is seen, so the first attempt fails whenever the close comes.
            const bool free = freed.load();
            ++attempts;
            return free ? kSomeDescriptor + 1 : outOfDescriptors();
        });
    });
    while (attempts.load() == 0) std::this_thread::yield();
    freed = true;
    pressure.fileClosed();
    reader.join();
    EXPECT_EQ(opened, kSomeDescriptor + 1);
    EXPECT_EQ(attempts.load(), 2);
}

// A process's few descriptors shared by more readers than fit: whenever one is refused, another
// holds one or is trying for one, so none is ever given up on.
TEST(DescriptorPressure, ReadersSharingFewDescriptorsAreNeverRefused) {
    constexpr int kDescriptors = 3;
    constexpr int kReaders = 8;
    constexpr int kFilesEach = 2000;
    DescriptorPressure pressure(4);
    std::atomic<int> free{kDescriptors};
    const auto take = [&] {
        int left = free.load();
        while (left > 0 && !free.compare_exchange_weak(left, left - 1)) {
        }
        return left > 0 ? kSomeDescriptor : outOfDescriptors();
    };
    std::atomic<int> refused{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < kReaders; ++r) {
        readers.emplace_back([&] {
            for (int i = 0; i < kFilesEach; ++i) {
                if (pressure.openFile(take) < 0) {
                    ++refused;
                    continue;
                }
                ++free;
                pressure.fileClosed();
            }
        });
    }
    for (std::thread &reader : readers) reader.join();
    EXPECT_EQ(refused.load(), 0);
    EXPECT_EQ(free.load(), kDescriptors);
}

// Folders held by files still to be read are waited for; those of the walk itself are not.
TEST(DescriptorPressure, AFolderWaitsAtTheBoundOnlyForFoldersTheFilesHold) {
    DescriptorPressure pressure(2);
    const auto opens = [] { return kSomeDescriptor; };
    ASSERT_EQ(pressure.openFolder(opens, 0), kSomeDescriptor);
    ASSERT_EQ(pressure.openFolder(opens, 1), kSomeDescriptor);
    EXPECT_TRUE(pressure.foldersAtBound());
    // Both are the walk's: a third goes at once.
    ASSERT_EQ(pressure.openFolder(opens, 2), kSomeDescriptor);
    pressure.folderClosed();
    // Now one of the two is held only by files: the walk waits until it is closed.
    std::atomic<bool> waiting{false};
    pressure.setBeforeFolderWait([&] { waiting = true; });
    int opened = -1;
    std::thread walk([&] { opened = pressure.openFolder(opens, 1); });
    while (!waiting.load()) std::this_thread::yield();
    pressure.folderClosed();
    walk.join();
    EXPECT_EQ(opened, kSomeDescriptor);
    pressure.setBeforeFolderWait(nullptr);
}

}  // namespace
