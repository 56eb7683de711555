// text_pool.hpp -- zero-terminated texts copied into chunks that live as long as their result.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace mp3s_impl {

// Each copy stays where it was put until the pool goes; there is no freeing one text.
// Throws std::bad_alloc when memory runs out.
class TextPool {
public:
    const char *copy(std::string_view text);

private:
    std::vector<std::unique_ptr<char[]>> chunks_;
    size_t used_ = 0;
    size_t capacity_ = 0;
};

}  // namespace mp3s_impl
