// The connection's side of the data access protocol: its settings, one
// transport per client thread (made on the thread's first request and kept
// until the connection is reset), and the catalog that opens the
// application's open databases as tables for the SQL engine.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "flat_result_set.h"
#include "qvp_change_log.h"
#include "qvp_transport.h"

struct QvpSettings {
  uint32_t maxTextLength = 255;
  uint32_t fetchChunkSize = 25;
  uint32_t indexEmulationFlags = 15;
  bool allAsText = false;
  bool stripFileExtensions = false;
  // The host (and optional ":port") of the remote plug-in; empty: local.
  std::string serverAddress;
  // The connection's password (from the connect string); never logged.
  std::string password;
};

class QvpDataAccess : public FlatTableCatalog {
 public:
  explicit QvpDataAccess(QvpSettings settings) : settings_(std::move(settings)) {}
  // The password's bytes are overwritten before its memory is given back.
  virtual ~QvpDataAccess();

  const QvpSettings& settings() const { return settings_; }
  // The calling thread's transport, made on first use.
  QvpTransport* transportForThread();
  // Whether fields of the type letter get an emulated index.
  bool emulatesIndex(char type) const;

  // Opens a database of the application as a table ("-view" for its
  // fields); a null answer has queued the diagnostic.
  std::unique_ptr<FlatTableSource> openTable(const std::string& name) override;
  // The application's open databases ("-dbnames"), trailing blanks cut and,
  // with StripFileExtensions, without a ".tq5" ending.
  [[nodiscard]] QeStatus listTables(std::vector<std::string>* names) override;

  // The open transaction's unstored changes to a database, or null.
  const QvpChangeLog* changeLog(const std::string& database) const;
  // A statement's changes to a database become the transaction's.
  void keepChanges(const std::string& database, QvpChangeLog log);
  // Commit sends each database's changes in the order of their first
  // change. A database whose changes the plug-in refuses keeps what was not
  // taken, and so do the databases after it: the transaction stays open for
  // another commit or a rollback, and the message names the databases stored.
  [[nodiscard]] QeStatus endChanges(bool keep) override;

 protected:
  // A new transport for a thread: remote when a server address is set,
  // else local.
  virtual std::unique_ptr<QvpTransport> makeTransport();

 private:
  QvpSettings settings_;
  std::vector<std::pair<std::string, QvpChangeLog>> logs_;
  std::mutex proxiesLock_;
  std::map<std::thread::id, std::unique_ptr<QvpTransport>> proxies_;
};
