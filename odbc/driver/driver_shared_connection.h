// The one-shared-connection mode. A connection whose WorkArounds value has
// the bit 0x4, over a data source that takes one connection at a time
// (SQL_MAX_DRIVER_CONNECTIONS 1 in the base layer's own answer), is
// published in per-task slot 6 when SQLDriverConnect succeeds, beside this
// driver library's identity in slot 7. Each later connection handle of the
// process is that connection with one more holder (kept in its WorkArounds
// bits 12 to 15, which make its connect and disconnect do nothing); each
// free removes a holder, and the free that finds none deletes it.
#pragma once
#include "base_logon_connection.h"

// The shared connection with one more holder, or null when none is
// published by this driver (or it has 15 extra holders already: then the
// new handle is a connection of its own).
BaseLogonConnection* driverJoinSharedConnection();
// After SQLDriverConnect on the connection answered `result`.
void driverPublishSharedConnection(BaseLogonConnection* connection, SQLRETURN result);
// At SQLFreeHandle: true when a holder was removed and the connection must
// stay; otherwise the connection is no longer published and may be deleted.
bool driverLeaveSharedConnection(BaseLogonConnection* connection);
