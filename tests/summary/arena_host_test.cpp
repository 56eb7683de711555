// arena_host_test.cpp -- placeholder
#include <gtest/gtest.h>
