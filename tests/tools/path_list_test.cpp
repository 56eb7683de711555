// path_list_test.cpp -- --files-from lists split as they arrive, never read whole first.
#include "path_list.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

using namespace mp3summary;

namespace {

// Feeds a `PathList` through a real pipe, so that the tests control when bytes arrive and when the
// input ends. The reader takes the pipe's read end, entries are pulled with next(), and closing
// the write end is what lets the last call return false. Where the data may exceed what a pipe
// holds, a second thread writes while the test reads. The class owns both ends, so it must outlive
// the list and the writer thread.
class Pipe {
public:
    Pipe() { EXPECT_EQ(pipe(ends_), 0); }
    ~Pipe() {
        closeWriter();
        close(ends_[0]);
    }
    int reader() const { return ends_[0]; }
    // Blocks while the pipe is full, so a large text needs a reader at work on another thread.
    void write(const std::string &text) {
        EXPECT_EQ(::write(ends_[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    // May be called twice: the end is set to -1, so the destructor does not close a descriptor
    // number that could by then belong to something else.
    void closeWriter() {
        if (ends_[1] >= 0) close(ends_[1]);
        ends_[1] = -1;
    }

private:
    int ends_[2] = {-1, -1};
};

// Returns only at the end of the input, so the write end must be closed by someone or this waits
// for ever.
std::vector<std::string> allOf(PathList &list) {
    std::vector<std::string> paths;
    for (std::string path; list.next(path);) paths.push_back(path);
    return paths;
}

TEST(PathList, EntriesComeOutBeforeTheWriterIsDone) {
    Pipe pipe;
    PathList list(pipe.reader(), '\n');
    pipe.write("first.mp3\nsecond.mp3\nthi");
    std::string path;
    ASSERT_TRUE(list.next(path));
    EXPECT_EQ(path, "first.mp3");
    ASSERT_TRUE(list.next(path));
    EXPECT_EQ(path, "second.mp3");
    // Only "thi" is left, an entry without its separator, and the pipe is empty but open, so
    // another next() would have to wait.
    EXPECT_TRUE(list.wouldBlock());
    pipe.write("rd.mp3\n");
    ASSERT_TRUE(list.next(path));
    EXPECT_EQ(path, "third.mp3");
    pipe.closeWriter();
    EXPECT_FALSE(list.next(path));
    // next() gives false for the end and for a failure alike; a zero here tells that it was the
    // end.
    EXPECT_EQ(list.readError(), 0);
}

TEST(PathList, SeparatorsEmptyEntriesAndTheLastEntry) {
    // Empty entries are dropped, and a last entry counts without its separator. Texts with NULs
    // are built with a length, 7 for x, newline, y, NUL, NUL, z, NUL, as a plain literal would
    // stop at the first NUL.
    const struct {
        const char *name;
        std::string bytes;
        char separator;
        std::vector<std::string> paths;
    } cases[] = {
        {"lines", "a\n\nb c\n", '\n', {"a", "b c"}},
        {"last_without_newline", "a\nb", '\n', {"a", "b"}},
        {"nul_keeps_newlines", std::string("x\ny\0\0z\0", 7), '\0', {"x\ny", "z"}},
        {"nul_last_without_separator", std::string("x\0y", 3), '\0', {"x", "y"}},
        {"nothing", "", '\n', {}},
        {"longer_than_a_block", std::string(200000, 'p') + "\nq", '\n', {std::string(200000, 'p'), "q"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Pipe pipe;
        PathList list(pipe.reader(), c.separator);
        // The writer runs beside the reader: a block bigger than the pipe would stop a lone writer.
        std::thread writer([&] {
            pipe.write(c.bytes);
            pipe.closeWriter();
        });
        const std::vector<std::string> paths = allOf(list);
        // Must come before the loop body ends, since the thread uses `pipe` by reference and
        // destroying a running std::thread ends the program.
        writer.join();
        EXPECT_EQ(paths, c.paths);
    }
}

TEST(PathList, AMillionPathsAreReadThroughAFixedBuffer) {
    Pipe pipe;
    PathList list(pipe.reader(), '\0');
    std::thread writer([&] {
        std::string block;
        for (int index = 0; index < 1000000; ++index) {
            block += "music/artist/album/track" + std::to_string(index) + ".mp3";
            block.push_back('\0');
            // Gathers entries into blocks of about 60 kB, which saves a system call per path and
            // lets entries be cut anywhere by the reader's buffer.
            if (block.size() > 60000) {
                pipe.write(block);
                block.clear();
            }
        }
        pipe.write(block);
        pipe.closeWriter();
    });
    size_t count = 0;
    std::string last;
    for (std::string path; list.next(path);) {
        ++count;
        // Keeps the latest path without copying it a million times; next() then fills the string
        // swapped in.
        last.swap(path);
    }
    writer.join();
    EXPECT_EQ(count, 1000000u);
    EXPECT_EQ(last, "music/artist/album/track999999.mp3");
    // The list is about 35 MB, a million entries of some 35 bytes, so an unchanged size shows that
    // used entries make room for new ones.
    EXPECT_EQ(list.bufferSize(), list.initialBufferSize()) << "the buffer grew with the list";
}

}  // namespace
