// The connection profile holder (conn_profile_holder.h).
#include "conn_profile_holder.h"

#include <algorithm>
#include <cstring>

#include "filter_module_reader.h"
#include "key_schema.h"
#include "records/record_set.h"
#include "storage_facade.h"

namespace tabulo::exchange {
namespace {

constexpr uint8_t kSettingsRoot = 2, kStoredProfileKey = 21;
constexpr uint8_t kStepSettingsRoot = 17, kStepProfilesKey = 5;
constexpr int16_t kNoProfile = -1;
// The profile's texts and file checks as the script editor asks for them.
constexpr unsigned kEditorContext = 2;

void DocumentProfileKey(uint8_t* key) {
  core::KeyJoin2(key, core::KeyOfByte(kSettingsRoot), core::KeyOfByte(kStoredProfileKey));
}

}  // namespace

uint32_t ProfileTypeIdOf(FileTypeCode type) {
  return (type >> 24 & 0xFF) | (type >> 16 & 0xFF) << 8 | (type >> 8 & 0xFF) << 16 | (type & 0xFF) << 24;
}

bool ConnProfileHolder::Acquire(FileTypeCode type) {
  if (profile_ && profile_->GetTypeID() == ProfileTypeIdOf(type)) return true;
  Release();
  module_ = loader_ ? loader_(type) : nullptr;
  if (module_) profile_ = FilterModuleReader::NewProfile(*module_);
  if (profile_) return true;
  Release();
  return false;
}

void ConnProfileHolder::Release() {
  // The profile's code lives in the module: it goes before the module does.
  profile_.reset();
  module_.reset();
}

bool ConnProfileHolder::StepProfileKey(uint8_t* key) const {
  if (stepKey_.empty() || size_t(uint8_t(stepKey_[0])) + 1 != stepKey_.size()) return false;
  // Below the step's settings as the document keeps its own.
  return core::KeyJoin5(key, core::KeyOfByte(kStepSettingsRoot), core::KeyOfByte(kStepProfilesKey),
                        reinterpret_cast<const uint8_t*>(stepKey_.data()), core::KeyOfByte(kSettingsRoot),
                        core::KeyOfByte(kStoredProfileKey));
}

// A step's profile lies with its script, in the file's own store; the
// document's in its local one.
bool ConnProfileHolder::FindStepProfile(core::DocRecord* document) const {
  core::StoreKey key;
  uint8_t bytes[core::kMaxStoreData] = {};
  uint16_t length = 0;
  return StepProfileKey(key) && core::StoreGetData(document->mainSlot, key, bytes, &length);
}

bool ConnProfileHolder::Load(int16_t slot, const uint8_t* key, const ProfileRunFacts& facts) {
  if (!profile_) return false;
  uint8_t bytes[core::kMaxStoreData] = {};
  uint16_t length = 0;
  const bool stored = key != nullptr && core::StoreGetData(slot, key, bytes, &length);
  if (stored) {
    importers::ProfileStream stream(std::string(reinterpret_cast<const char*>(bytes), length));
    // A stored profile the profile refuses (another type, too short) leaves
    // it as it was made: the load still counts as done.
    (void)profile_->LoadProfile(stream);
  }
  SetProfileRunFlags(*profile_, facts);
  return stored;
}

void SetProfileRunFlags(importers::CConnProfile& profile, const ProfileRunFacts& facts) {
  const bool all = !facts.scriptRunning;
  profile.SetFlag(importers::kProfileMayAsk, all || !facts.withoutDialog);
  profile.SetFlag(importers::kProfileStoredBit2, all);
  profile.SetFlag(importers::kProfileReportMissing, all || !facts.errorCapture);
}

bool ConnProfileHolder::LoadFromDocument(core::DocRecord* document, const ProfileRunFacts& facts) {
  core::StoreKey key;
  DocumentProfileKey(key);
  return Load(document->localSlot, key, facts);
}

bool ConnProfileHolder::LoadStepProfile(core::DocRecord* document, const ProfileRunFacts& facts) {
  core::StoreKey key;
  return Load(document->mainSlot, StepProfileKey(key) ? key : nullptr, facts);
}

int16_t ConnProfileHolder::Save(int16_t slot, const uint8_t* key) {
  if (!profile_) return kNoProfile;
  importers::ProfileStream stream;
  profile_->SaveProfile(stream);
  if (stream.bytes().empty()) return 0;
  if (stream.bytes().size() > size_t(tabulo::engine::kLargestDirectValue)) return kErrBadParameter;
  return core::StorePutData(slot, key, stream.bytes().data(), int32_t(stream.bytes().size()));
}

int16_t ConnProfileHolder::SaveToDocument(core::DocRecord* document) {
  core::StoreKey key;
  DocumentProfileKey(key);
  return Save(document->localSlot, key);
}

int16_t ConnProfileHolder::SaveStepProfile(core::DocRecord* document) {
  core::StoreKey key;
  if (!StepProfileKey(key)) return kErrBadParameter;
  return Save(document->mainSlot, key);
}

bool ConnProfileHolder::SpecifyImportOptions(core::DocRecord* document, QVFS* file, FileTypeCode type) {
  if (!Acquire(type)) return false;
  const ProfileRunFacts editing;
  // Neither stored: the profile keeps the module's defaults.
  if (!LoadStepProfile(document, editing)) (void)LoadFromDocument(document, editing);
  // A profile that cannot take the file says so when the module opens it.
  (void)profile_->PreProcessFile(*file, kEditorContext);
  profile_->SetFlag(importers::kProfileMayAsk, true);
  profile_->SetFlag(importers::kProfileStoredBit2, false);
  profile_->SetFlag(importers::kProfileReportMissing, true);
  importers::TransCallRecord record = {};
  importers::HostTransferRecord transfer = {};
  record.transfer = &transfer;
  record.file = *file;
  record.profile = profile_.get();
  record.targetDocument = document;
  record.selector = importers::kFilterOpen;
  module_->Call(&record);
  if (record.selector == importers::kFilterDone) {
    record.selector = importers::kFilterClose;
    module_->Call(&record);
  }
  std::string name;
  profile_->GetDisplayName(&name, kEditorContext);
  if (!name.empty()) {
    file->nameLength = uint8_t(std::min<size_t>(name.size(), sizeof file->name));
    std::memcpy(file->name, name.data(), file->nameLength);
  }
  return true;
}

}  // namespace tabulo::exchange
