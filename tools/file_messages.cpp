// file_messages.cpp -- one write(2) a message, in a buffer that never grows.
#include "file_messages.hpp"

#include <unistd.h>

#include "control_escape.hpp"
#include "write_all.hpp"

namespace mp3summary {

namespace {

// Room for a path of many folders, escaped, and the reason after it.
constexpr size_t kLineRoom = 64 * 1024;
constexpr size_t kDetailRoom = 4 * 1024;
constexpr std::string_view kCut = "...";

}  // namespace

FileMessages::FileMessages() { line_.reserve(kLineRoom); }

void FileMessages::say(std::string_view path, std::string_view kind, std::string_view detail) {
    line_.clear();
    line_ += "mp3summary: ";
    const size_t pathRoom = kLineRoom - kDetailRoom;
    if (!appendEscaped(path, line_, pathRoom - kCut.size())) line_ += kCut;
    line_ += ": ";
    line_ += kind;
    if (!appendEscaped(detail, line_, kLineRoom - kCut.size() - 1)) line_ += kCut;
    line_ += '\n';
    // Nothing more can be said when stderr cannot be written.
    (void)writeAll(STDERR_FILENO, line_.data(), line_.size());
}

}  // namespace mp3summary
