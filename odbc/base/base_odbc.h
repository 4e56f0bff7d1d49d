// The ODBC API headers of the platform and the names of the SQLSTATE indexes
// that the base layer raises. Every diagnostic names its SQLSTATE by its index
// in the base layer's string table (1 to 118); the names below spell the state.
#pragma once
#ifdef _WIN32
#include <windows.h>
#endif
#include <sql.h>
#include <sqlext.h>

#include <cstdint>

enum BaseSqlStateIndex : uint16_t {
  kStateNone = 0,
  kState00000 = 1,
  kState01000 = 2,
  kState01004 = 4,
  kState01S01 = 8,
  kState01S02 = 9,
  kState01S05 = 12,
  kState01S06 = 13,
  kState01S07 = 14,
  kState07001 = 15,
  kState07005 = 16,
  kState07006 = 17,
  kState07009 = 19,
  kState08S01 = 27,
  kState21S01 = 30,
  kState22001 = 32,
  kState22002 = 33,
  kState22003 = 34,
  kState22007 = 36,
  kState22008 = 37,
  kState22012 = 39,
  kState22015 = 40,
  kState22018 = 41,
  kState23000 = 43,
  kState24000 = 44,
  kState25000 = 45,
  kState34000 = 47,
  kState40001 = 50,
  kState42000 = 51,
  kState42S02 = 53,
  kState42S22 = 57,
  kStateHY000 = 60,
  kStateHY001 = 61,
  kStateHY003 = 62,
  kStateHY004 = 63,
  kStateHY007 = 64,
  kStateHY009 = 66,
  kStateHY010 = 67,
  kStateHY011 = 68,
  kStateHY015 = 72,
  kStateHY016 = 73,
  kStateHY017 = 74,
  kStateHY020 = 77,
  kStateHY021 = 78,
  kStateHY024 = 80,
  kStateHY090 = 82,
  kStateHY091 = 83,
  kStateHY092 = 84,
  kStateHY104 = 94,
  kStateHY105 = 95,
  kStateHY106 = 96,
  kStateHY107 = 97,
  kStateHY109 = 99,
  kStateHY111 = 101,
  kStateHYC00 = 102,
  kStateIM006 = 109,
};

constexpr uint16_t kLastSqlStateIndex = 118;
// The standard text of SQLSTATE index i is string i + this offset.
constexpr uint16_t kStandardTextOffset = 149;
