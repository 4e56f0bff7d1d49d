// The information tables that answer SQLGetInfo: each driver layer supplies an
// ordered table, linked to the next layer's, and the base layer's own table is
// searched last.
#pragma once
#include <cstdint>
#include <string>

enum BaseInfoValType : int16_t {
  kInfoShort = 0,         // 16-bit number
  kInfoLong = 1,          // 32-bit number or bit mask
  kInfoLength = 2,        // 32-bit number used for lengths
  kInfoText = 3,
  kInfoDriverString = 4,  // number of a driver string
  kInfoAsked = 5,         // the driver answers
  kInfoNone = 6,          // not in any table
  kInfoTextList = 7,      // texts joined into one
};

struct BaseInfoEntry {
  uint16_t infoType;
  BaseInfoValType valueType;
  uint32_t number;          // number kinds and driver strings
  const char* text;         // texts
  const char* const* list;  // text lists, ended by null
};

struct BaseInfoTable {
  const BaseInfoEntry* entries;  // ordered by infoType
  uint16_t count;
  const BaseInfoTable* next;
};

// An answer of the internal reading: a number or a text by value type.
struct BaseInfoValue {
  BaseInfoValType type = kInfoNone;
  uint32_t number = 0;
  std::string text;
};

// The base layer's own table.
const BaseInfoTable& baseInfoTable();
// Halving search of one table; null when the type is not in it.
const BaseInfoEntry* baseFindInfoEntry(const BaseInfoTable& table, uint16_t infoType);
