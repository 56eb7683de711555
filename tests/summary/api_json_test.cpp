// api_json_test.cpp -- placeholder
#include <gtest/gtest.h>
