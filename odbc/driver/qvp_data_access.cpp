// Transports per thread, and opening the application's databases as tables.
#include "qvp_data_access.h"

#include <algorithm>

#include "base_error.h"
#include "base_odbc.h"
#include "qe_text.h"
#include "qvp_requests.h"
#include "qvp_status.h"
#include "qvp_table_source.h"

// Gives each calling thread its own transport and uses it to open databases as tables, list them
// and store a transaction's changes. openTable and listTables get the transport first, send one
// request and queue diagnostics when it fails. Between statements logs_ holds one change log per
// database: keepChanges fills it, changeLog reads it and endChanges stores or drops it. After a
// failed commit the logs not yet stored stay there, so endChanges can be called again.
QvpDataAccess::~QvpDataAccess() { std::fill(settings_.password.begin(), settings_.password.end(), '\0'); }

QvpTransport* QvpDataAccess::transportForThread() {
  std::lock_guard<std::mutex> hold(proxiesLock_);
  // A new thread's lookup inserts a null entry, so the test below covers both a first use and an
  // earlier makeTransport that gave null. The map keeps ownership, and the lock covers the lookup
  // but not the caller's exchanges.
  std::unique_ptr<QvpTransport>& transport = proxies_[std::this_thread::get_id()];
  if (transport == nullptr) transport = makeTransport();
  return transport.get();
}

std::unique_ptr<QvpTransport> QvpDataAccess::makeTransport() {
  return settings_.serverAddress.empty() ? qvpMakeLocalTransport() : qvpMakeRemoteTransport(settings_.serverAddress);
}

bool QvpDataAccess::emulatesIndex(char type) const {
  uint32_t flags = settings_.indexEmulationFlags;
  switch (type) {
    case 'c': return (flags & 1) != 0;
    // With allAsText only text fields keep an emulated index. Flags of 5 (1 + 4) select 'c' and
    // 't', and 't' drops out once allAsText is set.
    case 'n': return !settings_.allAsText && (flags & 2) != 0;
    case 't': return !settings_.allAsText && (flags & 4) != 0;
    case 'd': return !settings_.allAsText && (flags & 8) != 0;
    default: return false;
  }
}

std::unique_ptr<FlatTableSource> QvpDataAccess::openTable(const std::string& name) {
  QvpTransport* transport = transportForThread();
  if (transport == nullptr) {
    addOdbcError(kStateHY001);
    return nullptr;
  }
  // Requests carry at most the first 255 bytes, while the diagnostic below names the table in
  // full.
  std::string database = name.substr(0, 255);
  QvpRawResult layout;
  int32_t status = qvpRequestLayout(transport, database, "", settings_.password, &layout);
  if (status == kQvpDatabaseNotOpen || status == kQvpInvalidDatabaseName) {
    qvpReportTableError(kQvpCannotOpenTable, status, kState42S02, name);
    return nullptr;
  }
  if (status != 0) {
    qvpReportNativeError(status, kStateHY000);
    return nullptr;
  }
  return std::make_unique<QvpTableSource>(this, database, layout, settings_.password);
}

QeStatus QvpDataAccess::listTables(std::vector<std::string>* names) {
  names->clear();
  QvpTransport* transport = transportForThread();
  if (transport == nullptr) {
    addOdbcError(kStateHY001);
    return kQeFailure;
  }
  std::vector<std::string> found;
  int32_t status = qvpRequestNameList(transport, settings_.password, &found);
  // No open database is a normal, empty list, which is why names was cleared first.
  if (status == kQvpNoNames) return kQeSuccess;
  if (status != 0) {
    qvpReportTableError(kQvpTableListFailed, status, kStateHY000, "");
    return kQeFailure;
  }
  for (std::string& name : found) {
    size_t end = name.find_last_not_of(' ');
    name.erase(end == std::string::npos ? 0 : end + 1);
    size_t period = name.rfind('.');
    // The npos test must come before the pointer arithmetic. Only the last period counts, so
    // "a.b.tq5" becomes "a.b".
    if (settings_.stripFileExtensions && period != std::string::npos &&
        strEqualCi(name.c_str() + period, ".tq5") != 0)
      name.erase(period);
    names->push_back(std::move(name));
  }
  return kQeSuccess;
}

const QvpChangeLog* QvpDataAccess::changeLog(const std::string& database) const {
  // An entry with an empty log counts as no changes. The pointer leads into logs_, so a later
  // keepChanges or endChanges can invalidate it.
  for (const auto& [name, log] : logs_)
    if (name == database && !log.empty()) return &log;
  return nullptr;
}

void QvpDataAccess::keepChanges(const std::string& database, QvpChangeLog log) {
  for (auto& [name, kept] : logs_)
    if (name == database) {
      // The earlier log is replaced, not merged, and keeps its place in the commit order.
      kept = std::move(log);
      return;
    }
  logs_.emplace_back(database, std::move(log));
}

QeStatus QvpDataAccess::endChanges(bool keep) {
  if (!keep) {
    logs_.clear();
    return kQeSuccess;
  }
  std::string stored;
  for (size_t done = 0; done < logs_.size(); ++done) {
    auto& [name, log] = logs_[done];
    QvpTransport* transport = transportForThread();
    QvpRequestParms base;
    base.database = name;
    base.password = settings_.password;
    base.normalized = !settings_.allAsText;
    uint16_t message = 0;
    int32_t status = transport == nullptr ? kQvpOutOfMemory : log.store(transport, base, &message);
    if (status == 0) {
      stored += (stored.empty() ? "" : ", ") + name;
      continue;
    }
    // A message of 0 means that store named none, so the general update message is used.
    qvpReportTableError(message == 0 ? static_cast<uint16_t>(kQvpUpdateFailed) : message, status, kStateHY000, name);
    addOdbcError(kStateHY000, 4080) << name + " (stored already: " + (stored.empty() ? "none" : stored) + ")";
    // Only stored logs go, so another commit does not send them twice. With A, B and C and B
    // refused, done is 1: A is erased, B and C stay, and the message says "B (stored already: A)".
    logs_.erase(logs_.begin(), logs_.begin() + static_cast<std::ptrdiff_t>(done));
    return kQeFailure;
  }
  logs_.clear();
  return kQeSuccess;
}
