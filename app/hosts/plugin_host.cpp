// The plug-in host's table and calls; see plugin_host.h.
#include "plugin_host.h"

#include <cstring>
#include <functional>

#include "core/xcore.h"
#include "intl/xintl.h"

namespace tabulo::hosts {
namespace {

// Modules found in a folder become records, the records are started, and from then on each call to
// a plug-in passes through PlugInCall, which borrows a call block for as long as the object lives.
// LoadPlugIns registers every module before StartPlugIns runs, because function indexes and init
// calls depend on the final record order. Idle, event, external function and configure calls do
// nothing while sharedBlock_ is null, which is the state before loading, after unloading and when
// no module registered. Callers set parameters only after the block is prepared, since preparing
// it clears them.
constexpr int kNameString = 128;
constexpr int kFeatureString = 131;
constexpr int kFirstFunctionString = 144;

// Names compare in the language order, letter case and accents folded.
int CompareNames(const std::string& a, const std::string& b) {
  return XIUMagString(a.data(), b.data(), int32_t(a.size()), int32_t(b.size()));
}

// Brackets one call: prepared on construction, released when it ends.
class PlugInCall {
 public:
  PlugInCall(PlugInHost& host, PlugInRecord& record, uint8_t selector)
      : host_(host), record_(record), block_(host.PreparePlugInCall(record, selector)) {}
  // Releasing here covers the early returns too, such as the one in CallExternalFunction right
  // after its call.
  ~PlugInCall() { host_.ReleasePlugInCall(record_); }
  PlugInCallBlock* block() { return block_; }
  void Run() { PlugInHost::CallPlugIn(block_, record_.entryPoint); }

 private:
  PlugInHost& host_;
  // A reference into the host's vector: records must not be inserted or cleared while a call is in
  // progress.
  PlugInRecord& record_;
  PlugInCallBlock* block_;
};

}  // namespace

// Compares whole four-character entries only: in "QWEBRDAJ" the offsets 0 and 4 are tried, so
// "BRDA" does not match across two ids. A shorter remainder at the end is ignored.
bool IsPlugInIdListed(const std::string& id, const std::optional<std::string>& list) {
  if (!list) return id == "QWEB";
  for (size_t at = 0; at + 4 <= list->size(); at += 4)
    if (list->compare(at, 4, id) == 0) return true;
  return false;
}

PlugInHost::PlugInHost(PlugInModules& modules, DisabledReader readDisabled)
    : modules_(modules), readDisabled_(readDisabled) {}

PlugInHost::~PlugInHost() { UnloadPlugIns(); }

void PlugInHost::LoadPlugIns(const std::string& systemFolder, void* const* services) {
  UnloadPlugIns();  // a second start-up begins from nothing
  sharedBlock_ = reinterpret_cast<PlugInCallBlock*>(_XNewPtrClear(sizeof(PlugInCallBlock)));
  sharedUseCount_ = 0;
  if (!sharedBlock_) return;  // the program runs without plug-ins
  // Copies the full slot table, so the caller's array must have as many entries as the block. With
  // no table the slots stay null from the cleared allocation.
  if (services) std::memcpy(sharedBlock_->services, services, sizeof sharedBlock_->services);
  for (const std::string& path : modules_.FindModules(systemFolder)) {
    void* module = modules_.Load(path);
    if (!module) continue;
    QVExternCallProcPtr entry = modules_.EntryPoint(module);
    // A refused module is freed at once; an accepted one belongs to its record until UnloadPlugIns
    // frees it.
    if (!entry || !RegisterPlugIn(path, entry, 0, module)) modules_.Free(module);
  }
  // Dropping the block makes loaded() false and turns the later call methods into no-ops.
  if (records_.empty()) {
    XDisposePtr(reinterpret_cast<XPtr>(sharedBlock_));
    sharedBlock_ = nullptr;
    return;
  }
  StartPlugIns();
}

bool PlugInHost::RegisterPlugIn(const std::string&, QVExternCallProcPtr entryPoint, uint16_t reserved,
                                void* module) {
  PlugInFeatures features;
  if (!ParsePlugInFeatureString(modules_.ModuleString(module, kFeatureString), &features)) return false;
  PlugInRecord record;
  record.key[0] = 5;
  record.key[1] = 4;
  std::memcpy(record.key + 2, features.id, 4);
  // Two modules with one id would answer to the same stored marks and share
  // one name in the settings: the second is refused.
  for (const PlugInRecord& other : records_)
    if (std::memcmp(other.key, record.key, sizeof record.key) == 0) return false;
  // Only a provisional count: StartPlugIns replaces it with the number of names it really finds.
  record.functionCount = features.offersFunctions ? 1 : 0;
  record.version = features.version;
  record.configurable = features.configurable;
  record.wantsInitAndShutdown = features.wantsInitAndShutdown;
  record.wantsIdle = features.wantsIdle;
  record.wantsEvents = features.wantsEvents;
  record.reserved = reserved;
  record.entryPoint = entryPoint;
  record.moduleHandle = module;
  record.name = modules_.ModuleString(module, kNameString);
  // Stepping past equal names puts a newcomer behind them: a second "B" added to "A", "B" goes to
  // position 2.
  size_t at = 0;
  while (at < records_.size() && CompareNames(records_[at].name, record.name) <= 0) ++at;
  records_.insert(records_.begin() + std::ptrdiff_t(at), std::move(record));
  return true;
}

void PlugInHost::StartPlugIns() {
  functionNames_.clear();
  for (PlugInRecord& record : records_) {
    record.firstFunction = functionNames_.size();
    if (record.functionCount == 0) continue;
    int16_t count = 0;
    // Names are read until the first empty string. With strings 144 and 145 present and 146
    // missing, the count becomes 2, and a gap in the numbering hides whatever follows it.
    for (int number = kFirstFunctionString;; ++number, ++count) {
      std::string name = modules_.ModuleString(record.moduleHandle, number);
      if (name.empty()) break;
      functionNames_.push_back(std::move(name));
    }
    record.functionCount = count;
  }
  std::optional<std::string> disabled = readDisabled_ ? readDisabled_() : std::nullopt;
  if (!disabled || disabled->empty()) disabled = std::string(kDefaultDisabledPlugIns);
  // A plug-in whose init fails stays registered but switched off, so the loop ignores the answer.
  for (size_t index = 0; index < records_.size(); ++index)
    if (!IsPlugInIdListed(records_[index].Id(), disabled)) EnablePlugIn(index, true);
}

// Meaningful after StartPlugIns, which sets both the start and the length of the run. An index out
// of range throws from at().
std::vector<std::string> PlugInHost::FunctionsOf(size_t index) const {
  const PlugInRecord& record = records_.at(index);
  auto first = functionNames_.begin() + std::ptrdiff_t(record.firstFunction);
  return std::vector<std::string>(first, first + record.functionCount);
}

bool PlugInHost::EnablePlugIn(size_t index, bool on) {
  if (index >= records_.size()) return false;
  PlugInRecord& record = records_[index];
  // No call is made when the state already fits, so unloading sends no shutdown to a plug-in that
  // is off.
  if (bool(record.enabled) == on) return true;
  // The flag changes before the call: a plug-in already counts as enabled during its init and no
  // longer does during its shutdown.
  record.enabled = on;
  if (!record.wantsInitAndShutdown) return true;
  PlugInCall call(*this, record, on ? kPlugInInit : kPlugInShutdown);
  call.Run();
  if (!on) return true;
  const intptr_t answer = call.block()->result;
  lastInitAnswer_ = answer;
  // Init succeeds only with an answer from 4 to 255; an answer of 3 or 256 switches the plug-in
  // off again.
  if (answer >= 4 && answer <= 255) return true;
  record.enabled = 0;
  return false;
}

PlugInCallBlock* PlugInHost::PreparePlugInCall(PlugInRecord& record, uint8_t selector) {
  if (!record.callBlock) {
    PlugInCallBlock* block = nullptr;
    // The count is above zero only while some call holds the shared block. The copy brings the
    // service table along; the header is rewritten below in either case.
    if (sharedUseCount_ > 0) {
      // Another plug-in's call is in progress: this one gets a copy.
      block = reinterpret_cast<PlugInCallBlock*>(_XNewPtr(sizeof(PlugInCallBlock)));
      if (block) std::memcpy(block, sharedBlock_, sizeof *block);
    }
    if (!block) {
      block = sharedBlock_;
      ++sharedUseCount_;
    }
    record.callBlock = block;
  }
  // Nested calls of one plug-in only raise the depth, and its block is given back when the
  // outermost call is released.
  ++record.callDepth;
  PlugInCallBlock* block = record.callBlock;
  block->version = kPlugInInterfaceVersion;
  block->reserved = record.reserved;
  block->entryPoint = record.entryPoint;
  block->reserved2 = 0;
  block->selector = selector;
  block->idleLevel = 0;
  block->eventCode = 0;
  block->parameter1 = 0;
  block->parameter2 = 0;
  block->moduleHandle = record.moduleHandle;
  block->result = 0;
  block->callerFile = 0;
  block->reserved3 = 0;
  std::memcpy(callingPlugInKey_, record.key, sizeof callingPlugInKey_);
  return block;
}

void PlugInHost::ReleasePlugInCall(PlugInRecord& record) {
  if (--record.callDepth > 0) return;
  // The shared block is only counted down, as it lives until unloading, while a private copy is
  // disposed of here.
  if (record.callBlock == sharedBlock_) --sharedUseCount_;
  else XDisposePtr(reinterpret_cast<XPtr>(record.callBlock));
  record.callBlock = nullptr;
}

void PlugInHost::CallPlugIn(PlugInCallBlock* block, QVExternCallProcPtr entryPoint) { entryPoint(block); }

void PlugInHost::ConfigurePlugIn(PlugInRecord* record, bool general, intptr_t value) {
  if (!record || !sharedBlock_) return;
  PlugInCall call(*this, *record, general ? kPlugInConfigure : kPlugInConfigureDocument);
  call.block()->parameter1 = value;
  call.Run();
}

// The first match in record order wins, with case and accents folded. The plug-in gets the
// function's index within its own run, not its place in functionNames_.
bool PlugInHost::CallExternalFunction(uint16_t callerFile, const std::string& name, void* parameterHandle,
                                      void* resultHandle) {
  if (!sharedBlock_) return false;
  for (PlugInRecord& record : records_) {
    if (!record.enabled) continue;
    for (int16_t index = 0; index < record.functionCount; ++index) {
      if (CompareNames(functionNames_[record.firstFunction + size_t(index)], name) != 0) continue;
      PlugInCall call(*this, record, kPlugInExternalFunction);
      call.block()->parameter2 = reinterpret_cast<intptr_t>(parameterHandle);
      call.block()->parameter1 = index;
      call.block()->result = reinterpret_cast<intptr_t>(resultHandle);
      call.block()->callerFile = callerFile;
      call.Run();
      return true;
    }
  }
  return false;
}

void PlugInHost::CallEnabled(uint8_t PlugInRecord::*wants, uint8_t selector,
                             const std::function<void(PlugInCallBlock*)>& fill) {
  if (!sharedBlock_) return;
  for (size_t index = 0; index < records_.size(); ++index) {
    PlugInRecord& record = records_[index];
    if (!record.enabled || !(record.*wants)) continue;
    PlugInCall call(*this, record, selector);
    // Must follow the preparation, which zeroes the fields that fill sets.
    fill(call.block());
    call.Run();
  }
}

void PlugInHost::IdlePlugIns(uint8_t level) {
  CallEnabled(&PlugInRecord::wantsIdle, kPlugInIdle, [level](PlugInCallBlock* block) { block->idleLevel = level; });
}

void PlugInHost::NotifyPlugIns(uint8_t code, intptr_t document, intptr_t extra) {
  CallEnabled(&PlugInRecord::wantsEvents, kPlugInEvent, [&](PlugInCallBlock* block) {
    block->eventCode = code;
    block->parameter1 = document;
    block->parameter2 = extra;
  });
}

void PlugInHost::UnloadPlugIns() {
  for (size_t index = 0; index < records_.size(); ++index) {
    // Shutdown has to run while the module's code is still loaded and the shared block still
    // exists, so both are given up only afterwards.
    EnablePlugIn(index, false);
    modules_.Free(records_[index].moduleHandle);
  }
  records_.clear();
  functionNames_.clear();
  if (sharedBlock_) XDisposePtr(reinterpret_cast<XPtr>(sharedBlock_));
  sharedBlock_ = nullptr;
  sharedUseCount_ = 0;
}

}  // namespace tabulo::hosts
