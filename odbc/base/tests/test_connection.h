// A connection whose driver strings are those of this system's driver, for
// tests of the frame and of diagnostics.
#pragma once
#include <cstring>

#include "base_connection.h"
#include "qe_text.h"

class TestConnection : public BaseConnection {
 public:
  using BaseConnection::BaseConnection;
  void getDriverResourceStr(uint16_t number, char* buffer) override {
    const char* text = "";
    if (number == kDriverNameString) text = "Tabulo Pro";
    if (number == 1201) text = "Driver text %s1.";
    if (number == 3801) text = "Engine text %n1.";
    strCopy(buffer, text, 512);
  }
};
