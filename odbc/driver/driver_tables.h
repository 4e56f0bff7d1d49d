// What describes this system's ODBC driver to the base layer: its data-source
// keys (setup, connect-string lookup and browsing), its SQLGetInfo answers and
// its strings.
#pragma once
#include <cstdint>

#include "base_catalog.h"
#include "base_info.h"
#include "base_setup_info.h"

constexpr uint16_t kDriverKeyCount = 9;
extern const SetupInfo kDriverKeys[kDriverKeyCount];

// The driver's information table, linked to the answers of the layer below it.
const BaseInfoTable* driverInfoTable();

// The driver's data type table, in the order SQLGetTypeInfo keeps for
// types of equal DATA_TYPE.
const BaseTypeInfo* driverTypeTable(uint16_t& count);

// String `number` of the driver, or null when it has none.
const char* driverString(uint16_t number);

// The controls of the setup pages that name the keys.
enum DriverSetupControl : uint16_t {
  kControlDescription = 402,
  kControlUseRemoteConnection = 306,
  kControlFileOpenCache = 307,
  kControlMaxTextLength = 308,
  kControlIntlSort = 309,
  kControlApplicationUsingThreads = 312,
  kControlAllAsText = 313,
  kControlServerAddress = 314,
  kControlFetchChunkSize = 315,
};
