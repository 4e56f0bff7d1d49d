// The import's alerts as tqdb prints them: "alert CODE PARAMETER [NUMBER]",
// a question answered yes (there are no dialogs).
#pragma once
#include <cstdio>
#include <string>

#include "import_run.h"

namespace tqdb {

class PrintedAlerts : public tabulo::exchange::ImportAlerts {
 public:
  void Alert(int16_t code, const std::string& parameter0) override {
    std::printf("alert %d %s\n", code, parameter0.c_str());
  }
  void AlertWithNumber(int16_t code, const std::string& parameter0, int32_t number) override {
    std::printf("alert %d %s %d\n", code, parameter0.c_str(), number);
  }
  bool Ask(int16_t code) override {
    std::printf("alert %d\n", code);
    return true;
  }
};

}  // namespace tqdb
