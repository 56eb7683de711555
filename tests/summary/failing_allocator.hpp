// failing_allocator.hpp -- makes the n-th allocation of the calling thread fail, for tests.
#pragma once

#include <cstddef>

namespace mp3fail {

enum class Form {
    Transient,   // only the n-th allocation fails
    Persistent,  // the n-th and every later one fail
};

// False when this build cannot stand between the program and its allocator; arm does nothing then.
bool available();

// From now on the calling thread's allocations are counted (malloc, calloc, realloc, and
// operator new, in every library), and the n-th (from 1) fails as `form` says. Other threads
// are never counted, so the test's own work stays out as long as it happens disarmed.
void arm(size_t n, Form form);

// Stops counting; how many allocations the thread asked for while armed.
size_t disarm();

}  // namespace mp3fail
