// What the source tests read back from a list: Pascal texts as strings, and
// every row as drawing and type-ahead show it.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "list_cells.h"

namespace tabulo::sources_testing {

inline std::string Text(const unsigned char* text) {
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

inline std::vector<std::string> ShownRows(LMList list) {
  std::vector<std::string> rows;
  unsigned char text[256];
  for (int32_t row = 0; row < (*list)->rowCount; ++row) {
    EXPECT_TRUE(LMGetShownRowText(list, row, text)) << row;
    rows.push_back(Text(text));
  }
  return rows;
}

}  // namespace tabulo::sources_testing
