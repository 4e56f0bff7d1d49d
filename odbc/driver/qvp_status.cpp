// Messages of exchange statuses and the diagnostics that carry them.
#include "qvp_status.h"

#include "base_error.h"

namespace {

// Finds the message for an exchange status and queues it as a diagnostic. One table leads from
// status to message number and a second from number to text, so statuses can share a text: 16394
// and -151 both lead to 1243, "Connect failed". qvpStatusText goes through both tables,
// qvpReportNativeError queues what it finds, and qvpReportTableError adds a second diagnostic for
// the table.
struct StatusMessage {
  int32_t status;
  uint16_t message;
};

// Each number used here needs a row in kTexts, or qvpStatusText would return null. The rows are
// searched one by one, so their order is free.
constexpr StatusMessage kStatusMessages[] = {
    {16394, 1243}, {-151, 1243}, {-150, 1242}, {-12, 1241}, {-11, 1240}, {-10, 1239}, {-9, 1238}, {-8, 1237},
    {-7, 1236},    {-6, 1235},   {-5, 1234},   {-4, 1233},  {-3, 1232},  {-2, 1231},  {2, 1244},   {3, 1245},
    {4, 1246},     {5, 1247},    {100, 1248},  {101, 1249}, {102, 1250}, {103, 1251}, {104, 1252}, {105, 1253},
    {200, 1254},   {201, 1255},  {202, 1256},  {500, 1257}, {501, 1258}, {502, 1259}, {503, 1260}, {504, 1261},
    {505, 1262},   {506, 1263},  {507, 1264},  {509, 1265}, {510, 1266}, {950, 1267}, {951, 1268}, {952, 1269},
    {953, 1270},   {971, 1271},  {972, 1272},  {973, 1273}, {974, 1274}, {975, 1275}, {976, 1276},
};
// Stands in for a status without a row above: 401, for example, gives "Unknown error".
constexpr uint16_t kUnknownError = 1230;

struct Text {
  uint16_t number;
  const char* text;
};

// Texts 1200 to 1205 have a place for the table name, %s1; 1206 has none, as it concerns the whole
// list.
constexpr Text kTexts[] = {
    {1200, "Cannot open table: %s1"},
    {1201, "An attempt to fetch forward has failed for table: %s1"},
    {1202, "An attempt to random fetch has failed for table: %s1"},
    {1203, "An attempt to insert a record has failed for table: %s1"},
    {1204, "An attempt to delete a record has failed for table: %s1"},
    {1205, "An attempt to update a record has failed for table: %s1"},
    {1206, "An error has occurred while trying to gather a list of available tables."},
    {1230, "Unknown error"},
    {1231, "No TCPIP stack"},
    {1232, "Port in use"},
    {1233, "Out of memory"},
    {1234, "Open failed"},
    {1235, "Send failed"},
    {1236, "Receive failure"},
    {1237, "Invalid header"},
    {1238, "Invalid code"},
    {1239, "No data received"},
    {1240, "User abort"},
    {1241, "File not found"},
    {1242, "Bind failed"},
    {1243, "Connect failed"},
    {1244, "Memory error"},
    {1245, "Unavailable command"},
    {1246, "Unknown command"},
    {1247, "Invalid command"},
    {1248, "Database not open."},
    {1249, "Record missing"},
    {1250, "Field not found"},
    {1251, "Relation missing"},
    {1252, "Script missing"},
    {1253, "Layout not found"},
    {1254, "No record access"},
    {1255, "No field write access"},
    {1256, "No field read access"},
    {1257, "Invalid date"},
    {1258, "Invalid time"},
    {1259, "Invalid number"},
    {1260, "Value out of range"},
    {1261, "Not unique value"},
    {1262, "Not existing value"},
    {1263, "Not member value"},
    {1264, "Not valid value"},
    {1265, "Required field missing"},
    {1266, "Missing join value"},
    {1267, "Repeating related field"},
    {1268, "Caught exception"},
    {1269, "E-mail format not found"},
    {1270, "E-mail values missing"},
    {1271, "Invalid user name"},
    {1272, "Invalid password"},
    {1273, "Invalid database name."},
    {1274, "No permission"},
    {1275, "Field restriction"},
    {1276, "Security disabled"},
};

}  // namespace

const char* qvpDriverString(uint16_t number) {
  for (const Text& entry : kTexts)
    if (entry.number == number) return entry.text;
  // A number without a row, such as 1207, gives null, so callers passing other numbers must test
  // for it. Other answers point to string literals and are never freed.
  return nullptr;
}

const char* qvpStatusText(int32_t status) {
  // Starting from the unknown message means that the lookup below finds a text for every status.
  uint16_t message = kUnknownError;
  for (const StatusMessage& entry : kStatusMessages)
    if (entry.status == status) message = entry.message;
  return qvpDriverString(message);
}

void qvpReportNativeError(int32_t status, uint16_t stateIndex) {
  // The state goes first here but second in this function's own parameters; both are integers, so
  // a swap would still compile.
  addNativeError(stateIndex, status, qvpStatusText(status));
}

void qvpReportTableError(uint16_t message, int32_t status, uint16_t stateIndex, const std::string& table) {
  // For status 100 on opening a table this queues "Database not open." with native code 100, and
  // the next line adds message 1200 with the table's name.
  qvpReportNativeError(status, stateIndex);
  addOdbcError(stateIndex, message) << table;
}
