// Comparing whole byte streams (printer output, files), with a message that
// names the first byte that differs: its offset, its line and column, and
// both streams around it with control bytes spelled out.
#pragma once

#include <gtest/gtest.h>

#include <string>

::testing::AssertionResult SameBytes(const std::string& expected, const std::string& actual);
