// file_messages.hpp -- lines on stderr about one file, made in room set aside at the start, so
// that a run out of memory still names the file.
#pragma once

#include <string>
#include <string_view>

namespace mp3summary {

class FileMessages {
public:
    // Reserves the room for the longest line; throws std::bad_alloc, at the start only.
    FileMessages();

    // "mp3summary: PATH: DETAIL" (or "mp3summary: PATH: warning: DETAIL"), the path and detail
    // escaped as for a terminal; a path too long for the room is cut and ends with "...".
    // Never allocates.
    void error(std::string_view path, std::string_view detail) { say(path, "", detail); }
    void warning(std::string_view path, std::string_view detail) { say(path, "warning: ", detail); }

private:
    void say(std::string_view path, std::string_view kind, std::string_view detail);

    std::string line_;
};

}  // namespace mp3summary
