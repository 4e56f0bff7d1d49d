// Refuses every statement while the driver has no connection to the running
// application (see driver_unconnected_statement.h).
#include "driver_unconnected_statement.h"

#include "base_error.h"

// A const at namespace scope is normally local to its source file; the extern declaration in the
// included header is what lets other files link to this text.
const char kNoApplicationConnectionText[] =
    "The driver cannot run statements: it is not connected to a running database application.";

QeStatus DriverUnconnectedStatement::refuse() {
  addNativeError(kStateHY000, 0, kNoApplicationConnectionText);
  return kQeFailure;
}

QeStatus DriverUnconnectedStatement::prepareCompile(const BaseSqlString&) { return refuse(); }
QeStatus DriverUnconnectedStatement::fetchRow(bool& endOfData) {
  // The end is set as well, so the caller's flag has a defined value even though the call fails.
  endOfData = true;
  return refuse();
}
QeStatus DriverUnconnectedStatement::fetchRandomRow(SQLLEN, uint16_t&, bool) { return refuse(); }
QeStatus DriverUnconnectedStatement::getData(uint16_t, SQLSMALLINT, BaseOutString&) { return refuse(); }
QeStatus DriverUnconnectedStatement::rowCount(SQLLEN& count) {
  // Counting does not go through refuse: it succeeds with -1, the row count not being available.
  count = -1;
  return kQeSuccess;
}
QeStatus DriverUnconnectedStatement::getNumRows(SQLLEN& count) {
  count = 0;
  return kQeSuccess;
}
