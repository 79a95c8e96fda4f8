// Comparing screen rows cell by cell, with a message that names the first
// cell that differs.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/viewer_run.h"

// Row shows Text from Column on, every cell in Attr.
::testing::AssertionResult ShowsAt(const ViewerRun& run, int column, int row,
                                   const std::string& text, int attr);
// Every cell of the row has this attribute.
::testing::AssertionResult RowInAttr(const ViewerRun& run, int row, int attr);
