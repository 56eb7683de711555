// write_all.hpp -- every byte to a descriptor, through short writes and signals.
#pragma once

#include <cstddef>

namespace mp3summary {

// 0 once all `size` bytes are written; else the error that stopped it (EIO for a write of nothing).
int writeAll(int fd, const void *data, size_t size);

}  // namespace mp3summary
