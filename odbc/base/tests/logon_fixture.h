// Shared set-up of the connection tests: an environment, a profile with one
// data source and a connection over it, and readers of its diagnostics.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base_env.h"
#include "logon_test_connection.h"

// Gives each connection test its own environment, in-memory profile and connection. SetUp only
// fills the profile; a test connects through driverConnect or browse and then reads the outcome
// from diagnostics or hasState.
class LogonFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    profile.sources["Sales"]["Driver"] = "Test Driver";
    profile.sources["Sales"]["Database"] = "ledger";
    // Differs from the default of 100 in kLogonTestKeys, so a test can tell a profile value from
    // the default.
    profile.sources["Sales"]["FetchChunkSize"] = "40";
  }

  SQLRETURN driverConnect(const std::string& in, std::string* out = nullptr, LogonTestConnection* c = nullptr) {
    LogonTestConnection& target = c != nullptr ? *c : connection;
    char buffer[512] = {0};
    SQLSMALLINT length = 0;
    SQLRETURN rc = target.SQLDriverConnectA(nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(in.c_str())),
                                            SQL_NTS, reinterpret_cast<SQLCHAR*>(buffer), sizeof buffer, &length,
                                            SQL_DRIVER_NOPROMPT);
    // The buffer starts zeroed, so the result is an empty string if the call writes nothing.
    if (out != nullptr) *out = buffer;
    return rc;
  }

  SQLRETURN browse(const std::string& in, std::string& out) {
    char buffer[512] = {0};
    SQLSMALLINT length = 0;
    SQLRETURN rc = connection.SQLBrowseConnectA(reinterpret_cast<SQLCHAR*>(const_cast<char*>(in.c_str())), SQL_NTS,
                                                reinterpret_cast<SQLCHAR*>(buffer), sizeof buffer, &length);
    out = buffer;
    return rc;
  }

  // "STATE:message" of every record of the connection.
  std::vector<std::string> diagnostics() {
    std::vector<std::string> records;
    // ODBC numbers diagnostic records from 1. Asking past the last one returns SQL_NO_DATA, which
    // is not a success and ends the loop.
    for (SQLSMALLINT i = 1;; ++i) {
      SQLCHAR state[6] = {0};
      SQLCHAR text[512] = {0};
      SQLINTEGER native = 0;
      SQLSMALLINT length = 0;
      if (!SQL_SUCCEEDED(connection.errorList().SQLGetDiagRecA(i, state, &native, text, sizeof text, &length))) break;
      records.push_back(std::string(reinterpret_cast<char*>(state)) + ":" + reinterpret_cast<char*>(text));
    }
    return records;
  }

  bool hasState(const std::string& state) {
    // An SQLSTATE has five characters, so only that prefix is compared.
    for (const std::string& record : diagnostics())
      if (record.compare(0, 5, state) == 0) return true;
    return false;
  }

  // The connection takes the addresses of both members above it, so it must be declared last: it
  // is then built after them and destroyed before them.
  BaseEnv env{kTabuloDriverNumber};
  MemoryProfile profile;
  LogonTestConnection connection{&env, profile};
};
