// api_status_test.cpp -- placeholder
#include <gtest/gtest.h>
