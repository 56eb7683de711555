// bytes.hpp -- the face of bytes/: the byte sources every reader stands on (a file's stream, its
// few large reads, the reader's raw summary) and the pool their texts are kept in.
// Other folders include this header only.
#pragma once

#include "file_bytes.hpp"
#include "file_stream.hpp"
#include "raw_summary.hpp"
#include "text_pool.hpp"
