// The plug-in host: finds the plug-in modules (".QVX") in the program's
// SYSTEM folder, registers those whose feature string is sound, switches on
// the ones the user has not switched off, and calls them through the call
// block (init, idle, events, external functions, configure, shutdown).
//
// Records stay sorted by plug-in name in the language order, equal names in
// loading order. The external function names of all plug-ins follow in record
// order; a plug-in's function index is its position in its own run.
//
// Calls are bracketed by PreparePlugInCall and ReleasePlugInCall. The first
// call in progress takes the shared block; a call of another plug-in made
// meanwhile (from inside a host service) gets a private copy; a nested call of
// the same plug-in reuses the block of its call in progress and rewrites its
// header. Everything runs on the main thread.
//
// The host reaches modules through PlugInModules (Windows: LoadLibraryA and
// the module's string table; tests: modules in the test program) and the
// switched-off list through ReadDisabledPlugIns, so its rules are the same
// in both builds.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "plugin_call_block.h"
#include "plugin_feature_string.h"

namespace tabulo::hosts {

// Where plug-in modules come from.
class PlugInModules {
 public:
  virtual ~PlugInModules() = default;
  // The full paths of the folder's "*.QVX" files, in the order the file system gives.
  virtual std::vector<std::string> FindModules(const std::string& folder) = 0;
  // The module's handle, or null when it cannot be loaded.
  virtual void* Load(const std::string& path) = 0;
  // Its "QVExternCallProc", or null.
  virtual QVExternCallProcPtr EntryPoint(void* module) = 0;
  // String "number" of the module's own string table in the host character
  // set, at most 255 characters; empty when missing.
  virtual std::string ModuleString(void* module, int number) = 0;
  virtual void Free(void* module) = 0;
};

// One registered plug-in.
struct PlugInRecord {
  uint8_t key[6] = {};             // 5, 4, then the four id characters
  int16_t functionCount = 0;       // external function names (before starting: 1 when it offers some)
  uint8_t enabled = 0;
  uint8_t version = 0;             // version digit minus '1'
  uint8_t configurable = 0;
  uint8_t wantsInitAndShutdown = 0;
  uint8_t wantsIdle = 0;
  uint8_t wantsEvents = 0;
  uint16_t reserved = 0;
  QVExternCallProcPtr entryPoint = nullptr;
  void* moduleHandle = nullptr;
  PlugInCallBlock* callBlock = nullptr;  // of the call in progress
  int16_t callDepth = 0;
  // Kept beside the record: its name (the sort key) and first function name's index.
  std::string name;
  size_t firstFunction = 0;

  std::string Id() const { return std::string(reinterpret_cast<const char*>(key) + 2, 4); }
};

class PlugInHost {
 public:
  // readDisabled: the switched-off ids as stored (4 characters each), or
  // nothing when the setting is missing.
  using DisabledReader = std::optional<std::string> (*)();
  PlugInHost(PlugInModules& modules, DisabledReader readDisabled);
  ~PlugInHost();
  PlugInHost(const PlugInHost&) = delete;
  PlugInHost& operator=(const PlugInHost&) = delete;

  // Start-up: builds the call block (services from "services", 201 entries,
  // null for none), loads and registers the folder's modules, then starts them.
  void LoadPlugIns(const std::string& systemFolder, void* const* services);
  // Checks the module's feature string and inserts its record; false when refused.
  bool RegisterPlugIn(const std::string& fileName, QVExternCallProcPtr entryPoint, uint16_t reserved, void* module);
  void StartPlugIns();
  bool EnablePlugIn(size_t index, bool on);
  PlugInCallBlock* PreparePlugInCall(PlugInRecord& record, uint8_t selector);
  void ReleasePlugInCall(PlugInRecord& record);
  static void CallPlugIn(PlugInCallBlock* block, QVExternCallProcPtr entryPoint);
  void ConfigurePlugIn(PlugInRecord* record, bool general, intptr_t value);
  // True when an enabled plug-in bears the name and was called.
  bool CallExternalFunction(uint16_t callerFile, const std::string& name, void* parameterHandle, void* resultHandle);
  void IdlePlugIns(uint8_t level);
  void NotifyPlugIns(uint8_t code, intptr_t document, intptr_t extra);
  void UnloadPlugIns();

  std::vector<PlugInRecord>& records() { return records_; }
  const std::vector<std::string>& functionNames() const { return functionNames_; }
  // The names of plug-in "index"'s external functions.
  std::vector<std::string> FunctionsOf(size_t index) const;
  const uint8_t* callingPlugInKey() const { return callingPlugInKey_; }
  const PlugInCallBlock* sharedBlock() const { return sharedBlock_; }
  int16_t sharedUseCount() const { return sharedUseCount_; }
  bool loaded() const { return sharedBlock_ != nullptr; }
  // What the last init call answered (0 before any).
  intptr_t lastInitAnswer() const { return lastInitAnswer_; }

 private:
  // Calls, in record order, every enabled plug-in that asked for this kind of call.
  void CallEnabled(uint8_t PlugInRecord::*wants, uint8_t selector, const std::function<void(PlugInCallBlock*)>& fill);

  PlugInModules& modules_;
  DisabledReader readDisabled_;
  std::vector<PlugInRecord> records_;
  std::vector<std::string> functionNames_;
  PlugInCallBlock* sharedBlock_ = nullptr;
  int16_t sharedUseCount_ = 0;
  uint8_t callingPlugInKey_[6] = {};
  intptr_t lastInitAnswer_ = 0;
};

// Whether a 4-character id is in a switched-off list (4 characters each);
// with no list only "QWEB" counts as listed.
bool IsPlugInIdListed(const std::string& id, const std::optional<std::string>& list);

// The list a missing or empty setting stands for: the web and the remote
// data access plug-ins start switched off.
constexpr const char* kDefaultDisabledPlugIns = "QWEBRDAJ";

}  // namespace tabulo::hosts
