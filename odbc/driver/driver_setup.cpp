// ConfigDSN, the driver's setup entry point that the ODBC installer calls to
// add, configure or remove a data source. Without an owner window the data
// source is written (or removed) at once. The setup pages need a window
// system; where there is none, a request that would show them is answered as
// a cancelled dialog.
#include "base_odbc.h"
#include "base_setup.h"
#include "driver_tables.h"

extern "C" BOOL SQL_API ConfigDSN(HWND parent, WORD request, LPCSTR driverDescription, LPCSTR attributes) {
  // No exception may reach the installer: any one fails the request.
  try {
    DSNInfoStruct setup(parent, request, driverDescription, attributes, kDriverKeys, kDriverKeyCount);
    bool showDialog = false;
    if (!setup.config(showDialog)) return 0;
    return showDialog ? 0 : 1;
  } catch (...) {
    return 0;
  }
}
