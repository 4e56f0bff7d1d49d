// The statuses of data access exchanges as diagnostics. Every status has a
// driver message (1230 to 1276, "Unknown error" for a code in no table); a
// table operation adds its own message (1200 to 1206) naming the table.
#pragma once
#include <cstdint>
#include <string>

enum QvpTableMessage : uint16_t {
  kQvpCannotOpenTable = 1200,
  kQvpFetchForwardFailed = 1201,
  kQvpRandomFetchFailed = 1202,
  kQvpInsertFailed = 1203,
  kQvpDeleteFailed = 1204,
  kQvpUpdateFailed = 1205,
  kQvpTableListFailed = 1206,
};

// Statuses answered by the plug-ins that the cursor reads specially.
constexpr int32_t kQvpNoRecordsMatch = 401;
constexpr int32_t kQvpNoNames = -12;
constexpr int32_t kQvpDatabaseNotOpen = 100;
constexpr int32_t kQvpInvalidPassword = 972;
constexpr int32_t kQvpInvalidDatabaseName = 973;

// The driver's message of an exchange status.
const char* qvpStatusText(int32_t status);
// The driver's strings of this part (table messages and status messages), or null.
const char* qvpDriverString(uint16_t number);

// A native diagnostic: native code = the status, text = its message.
void qvpReportNativeError(int32_t status, uint16_t stateIndex);
// The native diagnostic, then the ODBC one with the table message.
void qvpReportTableError(uint16_t message, int32_t status, uint16_t stateIndex, const std::string& table);
