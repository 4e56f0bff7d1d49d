// An import filter module as the host drives it: one entry taking the call
// record (`QVTransCallProc`, exported by every module at ordinal 128). The
// program loads a module library from its SYSTEM folder (win/); tqdb and the
// tests link the spreadsheet module's work directly. Either way the host
// sees this one call, so that the exchange is the same.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "export_formats.h"
#include "trans_call_record.h"

namespace tabulo::exchange {

class FilterModule {
 public:
  virtual ~FilterModule() = default;
  virtual void Call(importers::TransCallRecord* record) = 0;
};

// The module of a file type; null when the type has none or it cannot be loaded.
using FilterModuleLoader = std::function<std::unique_ptr<FilterModule>(FileTypeCode type)>;

// A module reached through its entry point (a loaded library's, or one
// linked in); `release` runs after the module's last call.
class EntryFilterModule : public FilterModule {
 public:
  EntryFilterModule(importers::TransCallProc entry, std::function<void()> release)
      : entry_(entry), release_(std::move(release)) {}
  ~EntryFilterModule() override {
    if (release_) release_();
  }
  void Call(importers::TransCallRecord* record) override { entry_(record); }

 private:
  importers::TransCallProc entry_;
  std::function<void()> release_;
};

}  // namespace tabulo::exchange
