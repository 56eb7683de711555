// api_decoding_test.cpp -- placeholder
#include <gtest/gtest.h>
