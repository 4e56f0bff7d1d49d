// The driver's tables. The data-source keys' defaults are what setup writes
// for a new data source; the connect keys read by the connection have their
// own defaults (FetchChunkSize is 100 here but 25 for a connect string).
#include "driver_tables.h"

#include "base_odbc.h"
#include "qvp_status.h"

namespace {

constexpr BaseInfoEntry kDriverInfoEntries[] = {
    {SQL_DBMS_VER, kInfoText, 0, "04.00.0000", nullptr},
    {SQL_IDENTIFIER_CASE, kInfoShort, SQL_IC_MIXED, nullptr, nullptr},
    {SQL_MAX_COLUMN_NAME_LEN, kInfoShort, 60, nullptr, nullptr},
    {SQL_MAX_CATALOG_NAME_LEN, kInfoShort, 0, nullptr, nullptr},
    {SQL_FILE_USAGE, kInfoShort, 0, nullptr, nullptr},
    {SQL_CREATE_TABLE, kInfoLong, 0, nullptr, nullptr},
    {SQL_DROP_TABLE, kInfoLong, 0, nullptr, nullptr},
    {SQL_DDL_INDEX, kInfoLong, 0, nullptr, nullptr},
};

// The SQL engine's answers that connecting, the catalog texts and the
// escapes depend on, in the order of their numbers. The engine connection
// brings its whole table; until then these rows stand in for it with the
// engine's values.
constexpr BaseInfoEntry kEngineInfoEntries[] = {
    {SQL_FETCH_DIRECTION, kInfoLong, 63, nullptr, nullptr},
    {SQL_SEARCH_PATTERN_ESCAPE, kInfoText, 0, "~", nullptr},
    {SQL_DEFAULT_TXN_ISOLATION, kInfoLong, SQL_TXN_READ_COMMITTED, nullptr, nullptr},
    {SQL_IDENTIFIER_QUOTE_CHAR, kInfoText, 0, "`", nullptr},
    {SQL_MAX_TABLE_NAME_LEN, kInfoShort, 128, nullptr, nullptr},
    {SQL_SCROLL_OPTIONS, kInfoLong, SQL_SO_FORWARD_ONLY | SQL_SO_KEYSET_DRIVEN | SQL_SO_STATIC, nullptr, nullptr},
    // The scalar functions whose escapes the engine rewrites into its own.
    {SQL_NUMERIC_FUNCTIONS, kInfoLong, SQL_FN_NUM_FLOOR | SQL_FN_NUM_MOD | SQL_FN_NUM_POWER | SQL_FN_NUM_ROUND,
     nullptr, nullptr},
    {SQL_STRING_FUNCTIONS, kInfoLong,
     SQL_FN_STR_CONCAT | SQL_FN_STR_LEFT | SQL_FN_STR_LTRIM | SQL_FN_STR_LENGTH | SQL_FN_STR_LCASE |
         SQL_FN_STR_RIGHT | SQL_FN_STR_RTRIM | SQL_FN_STR_SUBSTRING | SQL_FN_STR_UCASE | SQL_FN_STR_CHAR |
         SQL_FN_STR_SPACE,
     nullptr, nullptr},
    {SQL_SYSTEM_FUNCTIONS, kInfoLong, SQL_FN_SYS_USERNAME | SQL_FN_SYS_IFNULL, nullptr, nullptr},
    {SQL_TIMEDATE_FUNCTIONS, kInfoLong,
     SQL_FN_TD_CURDATE | SQL_FN_TD_DAYOFMONTH | SQL_FN_TD_DAYOFWEEK | SQL_FN_TD_MONTH | SQL_FN_TD_YEAR, nullptr,
     nullptr},
    {SQL_TXN_ISOLATION_OPTION, kInfoLong, SQL_TXN_READ_COMMITTED, nullptr, nullptr},
    {SQL_QUOTED_IDENTIFIER_CASE, kInfoShort, SQL_IC_MIXED, nullptr, nullptr},
    // Keyset-driven and static cursors fetch in every direction; both record
    // the result's rows as they are read and show the changes made through
    // them.
    {SQL_KEYSET_CURSOR_ATTRIBUTES1, kInfoLong, SQL_CA1_NEXT | SQL_CA1_ABSOLUTE | SQL_CA1_RELATIVE, nullptr, nullptr},
    {SQL_STATIC_CURSOR_ATTRIBUTES1, kInfoLong, SQL_CA1_NEXT | SQL_CA1_ABSOLUTE | SQL_CA1_RELATIVE, nullptr, nullptr},
};

constexpr BaseInfoTable kEngineInfo = {kEngineInfoEntries, sizeof kEngineInfoEntries / sizeof kEngineInfoEntries[0],
                                       nullptr};
constexpr BaseInfoTable kDriverInfo = {kDriverInfoEntries, sizeof kDriverInfoEntries / sizeof kDriverInfoEntries[0],
                                       &kEngineInfo};

struct DriverString {
  uint16_t number;
  const char* text;
};

constexpr DriverString kDriverStrings[] = {
    {20101, "Tabulo Pro"}, {20102, "Owner"},     {20104, "Database"},  {20105, "Procedure"},
    {20106, "Table"},      {20107, "03.11.0000"}, {20132, "About"},     {20133, "Advanced"},
    {20134, "General"},    {20135, "ODBC TabuloPro Driver Setup"},
    {20109, "max length"}, {20114, "Text"},       {20115, "Container"}, {20116, "Number"},
    {20117, "Date"},       {20118, "Time"},
};

constexpr BaseTypeInfo kDriverTypes[] = {
    {"NUMBER", 20116, SQL_DOUBLE, 15, nullptr, nullptr, 0, SQL_NULLABLE, SQL_ALL_EXCEPT_LIKE, 0, 0, 0, 0},
    {"DATE", 20117, SQL_TYPE_DATE, 10, "{d '", "'}", 0, SQL_NULLABLE, SQL_ALL_EXCEPT_LIKE, 0, 0, 0, 0},
    {"TIME", 20118, SQL_TYPE_TIME, 8, "{", "}", 0, SQL_NULLABLE, SQL_ALL_EXCEPT_LIKE, 0, 0, 0, 0},
    {"TEXT", 20114, SQL_VARCHAR, 65536, "'", "'", 20109, SQL_NULLABLE, SQL_SEARCHABLE, kTypeCaseSensitive, 0, 0, 0},
    {"CONTAINER", 20115, SQL_LONGVARBINARY, 2147483647, "'", "'", 0, SQL_NULLABLE, SQL_PRED_NONE, 0, 0, 0, 0},
};

}  // namespace

const SetupInfo kDriverKeys[kDriverKeyCount] = {
    {"Description", kControlDescription, kSetupEdit, "", "", 80, "", 0, 1},
    {"UseRemoteConnection", kControlUseRemoteConnection, kSetupCheck, "1", "0", 0, "URC", 1, 1},
    {"ServerAddress", kControlServerAddress, kSetupEdit, "", "", 128, "SA", 1, 1},
    {"FileOpenCache", kControlFileOpenCache, kSetupEdit, "", "0", 5, "FOC", 1, 1},
    {"FetchChunkSize", kControlFetchChunkSize, kSetupEdit, "", "100", 5, "FCS", 1, 1},
    {"MaxTextLength", kControlMaxTextLength, kSetupEdit, "", "255", 5, "MTL", 0, 1},
    {"IntlSort", kControlIntlSort, kSetupCheck, "1", "0", 0, "IS", 1, 1},
    {"AllAsText", kControlAllAsText, kSetupCheck, "1", "0", 0, "AAT", 1, 1},
    {"ApplicationUsingThreads", kControlApplicationUsingThreads, kSetupCheck, "1", "1", 0, "AUT", 1, 1},
};

const BaseInfoTable* driverInfoTable() { return &kDriverInfo; }

const BaseTypeInfo* driverTypeTable(uint16_t& count) {
  count = sizeof kDriverTypes / sizeof kDriverTypes[0];
  return kDriverTypes;
}

const char* driverString(uint16_t number) {
  for (const DriverString& entry : kDriverStrings) {
    if (entry.number == number) return entry.text;
  }
  return qvpDriverString(number);
}
