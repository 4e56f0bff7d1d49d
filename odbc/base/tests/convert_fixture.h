// A diagnostics list made current for conversion tests, and helpers that
// read back the states a conversion queued.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base_convert.h"
#include "base_error.h"

class ConvertTest : public ::testing::Test {
 protected:
  ConvertTest() { list_.beginCall(0); }
  ~ConvertTest() override {
    list_.endCall();
    QeErrorKeeper::giveUpErrorList();
  }

  // The SQLSTATEs queued since the last call, in order; empties the list.
  std::vector<std::string> takeStates() {
    std::vector<std::string> states;
    for (size_t i = 0; i < list_.count(); ++i) states.push_back(static_cast<BaseError*>(list_.at(i))->sqlState());
    list_.clear();
    return states;
  }
  std::string takeState() {
    std::vector<std::string> states = takeStates();
    return states.empty() ? std::string() : states.front();
  }

  BaseErrorList list_;
};

constexpr uint32_t kFetchOdbc3 = kConvertOdbc3 | kConvertToApplication;
constexpr uint32_t kFetchOdbc2 = kConvertOdbc2 | kConvertToApplication;
constexpr uint32_t kParamOdbc3 = kConvertOdbc3 | kConvertFromApplication;
constexpr uint32_t kParamOdbc2 = kConvertOdbc2 | kConvertFromApplication;
