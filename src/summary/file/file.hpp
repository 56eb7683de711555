// file.hpp -- the face of file/: summarizeFile, the plan that reads one file into a Result, and
// the Result itself.
// Other folders include this header only.
#pragma once

#include "file_reading.hpp"
#include "result.hpp"
