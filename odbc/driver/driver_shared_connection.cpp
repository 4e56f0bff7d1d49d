/*
 * Keeps a holder count on one connection that later handles can reuse through two per-task slots.
 * Publishing fills the slots, joining adds a holder, and leaving removes one or, when none is
 * left, empties the slots before the caller may delete the connection.
 */
#include "driver_shared_connection.h"

#include "driver_trace.h"
#include "qe_threads.h"

namespace {

constexpr int kSharedConnectionSlot = 6;
constexpr int kSharedDriverSlot = 7;
constexpr uint32_t kMostHolders = 15;

// Stands for this driver library in the per-task slots: another driver
// built on the same layers may share the process.
void* driverIdentity() {
  // Only the address matters: it differs from that of any other library loaded in the process.
  static const char identity = 0;
  return const_cast<char*>(&identity);
}

BaseLogonConnection* publishedConnection() {
  // The identity is checked first, because slot 6 filled by another driver must not be cast to
  // this type.
  if (mdsGetPerTaskData(kSharedDriverSlot) != driverIdentity()) return nullptr;
  return static_cast<BaseLogonConnection*>(mdsGetPerTaskData(kSharedConnectionSlot));
}

}  // namespace

BaseLogonConnection* driverJoinSharedConnection() {
  BaseLogonConnection* connection = publishedConnection();
  if (connection == nullptr || connection->holders() >= kMostHolders) return nullptr;
  connection->setHolders(connection->holders() + 1);
  driverTrace("shared connection joined, holders " + std::to_string(connection->holders()));
  return connection;
}

void driverPublishSharedConnection(BaseLogonConnection* connection, SQLRETURN result) {
  if (result != SQL_SUCCESS || (connection->workArounds() & kWaShareConnection) == 0) return;
  BaseInfoValue limit;
  if (connection->getInfo(SQL_MAX_DRIVER_CONNECTIONS, limit) != kQeSuccess || limit.number != 1) return;
  if (publishedConnection() == connection) return;
  mdsSetPerTaskData(kSharedConnectionSlot, connection);
  mdsSetPerTaskData(kSharedDriverSlot, driverIdentity());
  driverTrace("shared connection published");
}

bool driverLeaveSharedConnection(BaseLogonConnection* connection) {
  // The count excludes the first handle: with 2 holders, two frees return true and the third
  // returns false.
  if (connection->holders() > 0) {
    connection->setHolders(connection->holders() - 1);
    driverTrace("shared connection left, holders " + std::to_string(connection->holders()));
    return true;
  }
  // An unpublished connection leaves the slots alone, since they may hold another one.
  if (publishedConnection() == connection) {
    mdsSetPerTaskData(kSharedConnectionSlot, nullptr);
    mdsSetPerTaskData(kSharedDriverSlot, nullptr);
  }
  return false;
}
