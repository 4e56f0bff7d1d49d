// A connection that answers the engine's messages, for tests whose
// diagnostics name them.
#pragma once
#include "base_connection.h"
#include "base_env.h"
#include "flat_strings.h"
#include "qe_text.h"

class EngineTestConnection : public BaseConnection {
 public:
  using BaseConnection::BaseConnection;
  void getDriverResourceStr(uint16_t number, char* buffer) override {
    strCopy(buffer, number == kDriverNameString ? "Tabulo Pro" : flatResourceText(number), 512);
  }
};

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() : env_(kTabuloDriverNumber), connection_(&env_) { connection_.standardEntrance(SQL_API_SQLEXECDIRECT); }
  ~EngineTest() override { connection_.standardExit(SQL_SUCCESS); }

  // The first queued record's SQLSTATE and text; empties the list.
  std::pair<std::string, std::string> takeError() {
    BaseErrorList& list = connection_.errorList();
    std::pair<std::string, std::string> first;
    if (list.count() > 0) {
      auto* record = static_cast<BaseError*>(list.at(0));
      first = {record->sqlState(), record->text()};
    }
    list.clear();
    return first;
  }

  BaseEnv env_;
  EngineTestConnection connection_;
};
