// The fixture of tests that run the engine under a connection's entrance
// and read its diagnostics.
#pragma once
#include "base_env.h"
#include "tests/engine_test_connection.h"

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
