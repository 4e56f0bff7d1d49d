// Small types that the table cursor interface, the shared table descriptions
// and the connection pass between them.
#pragma once
#include <cstdint>

// One row of the connection's data type table, as far as the engine reads
// it. It stands in for the base layer's type-information row until the
// catalog result sets bring that row; the fields keep its meanings.
struct FlatTypeInfoRow {
  const char* typeName;
  int16_t sqlType;
  int16_t unsignedAttribute;  // 1 unsigned
};

// A bound of an index range over one key part: the bound's value in the
// key's native form, and whether the bound itself is outside the range.
struct FlatIndexLimit {
  const unsigned char* key;
  bool strict;
};

// The join operator's information for the special join path; cursors keep
// bit 2 only to take part in it.
struct FlatDbaseJoinInfo {
  uint32_t flags = 0;
};
constexpr uint32_t kJoinInfoSpecialPath = 0x4;

struct FlatTableStatistics {
  uint32_t rowCount = 1001;
  float firstCostFactor = 1.0f;
  float secondCostFactor = 0.6f;
};
