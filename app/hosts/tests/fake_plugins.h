// Plug-in modules that live in the test program: each has its own string
// table and records every call it gets, with the block it came in.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "plugin_host.h"

namespace tabulo::hosts::testing {

struct FakeCall {
  std::string id;
  uint8_t selector;
  uint8_t idleLevel;
  uint8_t eventCode;
  intptr_t parameter1;
  intptr_t parameter2;
  PlugInCallBlock* block;
};

struct FakeModule {
  std::string path;
  std::map<int, std::string> strings;
  intptr_t initAnswer = 4;
  bool hasEntry = true;
  bool loadable = true;
  bool freed = false;
  // Run inside an external function call, after it is logged.
  std::function<void(PlugInCallBlock*)> duringCall;
};

class FakeModules : public PlugInModules {
 public:
  // name, feature string, then the external function names.
  FakeModule& Add(const std::string& name, const std::string& features, std::vector<std::string> functions = {});
  std::vector<std::string> FindModules(const std::string& folder) override;
  void* Load(const std::string& path) override;
  QVExternCallProcPtr EntryPoint(void* module) override;
  std::string ModuleString(void* module, int number) override;
  void Free(void* module) override;

  std::vector<std::unique_ptr<FakeModule>> modules;
  std::string searchedFolder;
  static std::vector<FakeCall>& Calls();
  // "TRCA init", "TRCA idle 1", "TRCA event 1" ...
  static std::vector<std::string> CallTexts();
};

}  // namespace tabulo::hosts::testing
