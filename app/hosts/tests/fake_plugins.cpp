// The test program's plug-in modules; see fake_plugins.h.
#include "fake_plugins.h"

namespace tabulo::hosts::testing {
namespace {

// CallTexts indexes this table with the raw selector value, so the entries must stand in the
// numeric order of the selector constants, and a logged selector must be 0 to 6.
const char* kSelectorNames[] = {"init", "idle", "event", "function", "shutdown", "configure", "configure-document"};

void FakeEntry(PlugInCallBlock* block) {
  FakeModule* module = static_cast<FakeModule*>(block->moduleHandle);
  const std::string id = module->strings[131].substr(0, 4);
  // The values are copied now, so later changes to the block don't alter the log, while the block
  // itself is kept only as a pointer. Logging comes before the hook below, so calls the hook
  // causes are listed after this one.
  FakeModules::Calls().push_back(
      {id, block->selector, block->idleLevel, block->eventCode, block->parameter1, block->parameter2, block});
  if (block->selector == kPlugInInit) block->result = module->initAnswer;
  // Runs for every selector, so a hook meant for one kind of call must check block->selector.
  // Coming after the init answer, it can still replace the result.
  if (module->duringCall) module->duringCall(block);
}

}  // namespace

// One log serves all FakeModules objects and lasts as long as the process, so calls from an
// earlier test stay in it until it is cleared.
std::vector<FakeCall>& FakeModules::Calls() {
  static std::vector<FakeCall> calls;
  return calls;
}

std::vector<std::string> FakeModules::CallTexts() {
  std::vector<std::string> texts;
  for (const FakeCall& call : Calls()) {
    std::string text = call.id + " " + kSelectorNames[call.selector];
    if (call.selector == kPlugInIdle) text += " " + std::to_string(call.idleLevel);
    if (call.selector == kPlugInEvent) text += " " + std::to_string(call.eventCode);
    if (call.selector >= kPlugInExternalFunction && call.selector != kPlugInShutdown)
      text += " " + std::to_string(call.parameter1);
    texts.push_back(text);
  }
  return texts;
}

// The path takes the current module count, so the first is SYSTEM\MOD0.QVX. The returned reference
// outlives later calls, because the vector holds pointers and growing it doesn't move the modules.
FakeModule& FakeModules::Add(const std::string& name, const std::string& features,
                             std::vector<std::string> functions) {
  auto module = std::make_unique<FakeModule>();
  module->path = "SYSTEM\\MOD" + std::to_string(modules.size()) + ".QVX";
  module->strings[128] = name;
  module->strings[131] = features;
  for (size_t i = 0; i < functions.size(); ++i) module->strings[144 + int(i)] = functions[i];
  modules.push_back(std::move(module));
  return *modules.back();
}

std::vector<std::string> FakeModules::FindModules(const std::string& folder) {
  searchedFolder = folder;
  std::vector<std::string> paths;
  for (const auto& module : modules) paths.push_back(module->path);
  return paths;
}

// Gives out the module itself, still owned by the list, and clears the freed flag so that a reload
// can be told from a module left freed.
void* FakeModules::Load(const std::string& path) {
  for (const auto& module : modules)
    if (module->path == path && module->loadable) {
      module->freed = false;
      return module.get();
    }
  return nullptr;
}

QVExternCallProcPtr FakeModules::EntryPoint(void* module) {
  return static_cast<FakeModule*>(module)->hasEntry ? &FakeEntry : nullptr;
}

std::string FakeModules::ModuleString(void* module, int number) {
  auto& strings = static_cast<FakeModule*>(module)->strings;
  auto found = strings.find(number);
  return found == strings.end() ? std::string() : found->second.substr(0, 255);
}

// Only sets a flag, so a test can still look at the module afterwards.
void FakeModules::Free(void* module) { static_cast<FakeModule*>(module)->freed = true; }

}  // namespace tabulo::hosts::testing
