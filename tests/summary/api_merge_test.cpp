// api_merge_test.cpp -- placeholder
#include <gtest/gtest.h>
