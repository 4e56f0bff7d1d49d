// A connection that answers the engine's messages, for tests and
// benchmarks whose diagnostics name them.
#pragma once
#include "base_connection.h"
#include "flat_strings.h"
#include "qe_text.h"

class EngineTestConnection : public BaseConnection {
 public:
  using BaseConnection::BaseConnection;
  void getDriverResourceStr(uint16_t number, char* buffer) override {
    strCopy(buffer, number == kDriverNameString ? "Tabulo Pro" : flatResourceText(number), 512);
  }
};
