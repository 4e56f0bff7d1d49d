// BuildFieldIndex. The empty index root is stored and the field marked as
// indexed before the records are walked, so that a record stored while the
// build runs is indexed by the normal commit path; a cancelled build takes
// both back, leaving the field as it was. A hosted file's records are
// indexed by its host, in batches of ids the guest sends.
#include "indexes/field_index_build.h"

#include <vector>

#include "fields/field_area.h"
#include "file/database_file.h"
#include "hosted_requests.h"
#include "indexes/index_work_records.h"
#include "key_schema.h"
#include "node_cursor.h"
#include "records/record_set.h"
#include "shell_services.h"
#include "storage_facade.h"
#include "store_cursor.h"

namespace tabulo::core {
namespace {

constexpr uint8_t kIndexedBit = 0x01;
constexpr uint8_t kIndexRefusedBit = 0x02;

// The ids below the file's all-records list, read before the walk so that
// indexing never steps the cursor that lists them.
std::vector<std::vector<uint8_t>> RecordIds(int16_t slot) {
  std::vector<std::vector<uint8_t>> ids;
  NodeCursor list(slot, kAllRecordsListKey);
  StoreKey id;
  if (list.open() && list.First(id)) {
    do ids.emplace_back(id, id + id[0] + 1);
    while (list.Next(id));
  }
  return ids;
}

bool Indexable(const TFieldDefinition& definition, bool readOnly) {
  bool kind = definition.storageKind == kStandardField || definition.storageKind == kStoredCalculation;
  bool type = definition.dataType >= kTextType && definition.dataType <= kTimeType;
  return kind && type && !readOnly && !(definition.indexOptions & kIndexRefusedBit);
}

int16_t WriteDefinition(int16_t file, const uint8_t* fieldKey, const TFieldDefinition& definition) {
  int16_t error = FD_PutFieldDefinition(file, fieldKey, &definition);
  FD_FlushDefinitions(file, fieldKey);
  return error;
}

// The progress shown while the build runs: the caller's, with its first line
// changed, or one of its own naming the field.
class BuildProgress {
 public:
  BuildProgress(ProgressHandle given, int16_t slot, const uint8_t* fieldKey, int32_t count)
      : progress_(given), owned_(given == nullptr) {
    const ProgressProcs& procs = Shell().progress;
    if (owned_) {
      procs.newProgress(&progress_, true, kIndexProgressTitle, 0, count);
      FieldDocument fields{slot, slot, 0, 0, false, false, false};
      uint8_t name[256] = {0};
      GetFieldName(&fields, fieldKey, name);
      procs.setProgressParams(progress_, name, nullptr, nullptr, nullptr);
    } else {
      procs.setProgressText(progress_, 1, kIndexProgressTexts, 2);
      procs.setProgressRange(progress_, 0, count);
    }
  }
  ~BuildProgress() {
    const ProgressProcs& procs = Shell().progress;
    if (owned_) {
      procs.disposeProgress(&progress_);
    } else {
      procs.setProgressText(progress_, 1, kIndexProgressTexts, 1);
      procs.setProgressRange(progress_, 0, 0);
    }
  }
  BuildProgress(const BuildProgress&) = delete;
  BuildProgress& operator=(const BuildProgress&) = delete;
  // False once the user cancelled.
  bool Advance(int32_t done) { return Shell().progress.checkUserAbort(progress_, done); }

 private:
  ProgressHandle progress_;
  bool owned_;
};

// The empty index root stored and the field marked as indexed (written by
// `write`); the root taken back when the mark could not be written.
template <typename Write>
int16_t StartIndex(int16_t slot, const uint8_t* fieldKey, TFieldDefinition* definition, uint8_t* root, Write write) {
  if (!KeyJoin2(root, KeyOfByte(1), fieldKey)) return kAlertFieldCannotBeIndexed;
  if (int16_t error = StorePutKey(slot, root)) return error;
  definition->indexOptions |= kIndexedBit;
  int16_t error = write(*definition);
  if (error) return FirstFailure(error, IgnoreMissing(StoreDelete(slot, root)));
  return error;
}

// A build given up: the root and the mark taken back; the write's error, or `outcome`.
template <typename Write>
int16_t GiveUpIndex(int16_t slot, const uint8_t* root, TFieldDefinition* definition, int16_t outcome, Write write) {
  if (int16_t error = IgnoreMissing(StoreDelete(slot, root))) return error;
  definition->indexOptions &= uint8_t(~kIndexedBit);
  if (int16_t error = write(*definition)) return error;
  return outcome;
}

// A hosted file's field definition, read and written through its host as
// the file stores it (three 16-bit members big-endian).
constexpr int kDefinitionBytes = 12;
bool DefinitionKey(const uint8_t* fieldKey, uint8_t* key) {
  return KeyJoin4(key, KeyOfByte(3), KeyOfByte(5), fieldKey, KeyOfByte(2));
}
bool ReadHostedDefinition(int16_t slot, const uint8_t* fieldKey, TFieldDefinition* definition) {
  StoreKey key;
  uint8_t bytes[kMaxStoreData];
  uint16_t length = 0;
  if (!DefinitionKey(fieldKey, key) || !StoreGetData(slot, key, bytes, &length) || length != kDefinitionBytes)
    return false;
  *definition = TFieldDefinition{bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5],
                                 uint16_t(bytes[6] << 8 | bytes[7]), uint16_t(bytes[8] << 8 | bytes[9]),
                                 uint16_t(bytes[10] << 8 | bytes[11])};
  return true;
}
int16_t WriteHostedDefinition(int16_t slot, const uint8_t* fieldKey, const TFieldDefinition& definition) {
  StoreKey key;
  if (!DefinitionKey(fieldKey, key)) return kErrBadParameter;
  const uint8_t bytes[kDefinitionBytes] = {
      definition.storageKind, definition.dataType, definition.indexOptions, definition.indexLanguage,
      definition.codeSet, definition.access, uint8_t(definition.optionFlags >> 8), uint8_t(definition.optionFlags),
      uint8_t(definition.validationFlags >> 8), uint8_t(definition.validationFlags),
      uint8_t(definition.repetitions >> 8), uint8_t(definition.repetitions)};
  const int16_t error = StorePutData(slot, key, bytes, kDefinitionBytes);
  HostDropFieldDefinitions(slot, fieldKey);  // the host's cache forgets the old one
  return error;
}

// The host indexes the records in batches of the first and up to 250 more.
constexpr size_t kFurtherPerBatch = 250;

// A hosted file's index: built by its host from the record ids the guest
// sends, batch by batch. The empty root and the indexed mark come first, as
// for a local file.
int16_t BuildHostedFieldIndex(int16_t slot, const uint8_t* fieldKey, ProgressHandle progress) {
  TFieldDefinition definition;
  if (!ReadHostedDefinition(slot, fieldKey, &definition) || (definition.indexOptions & kIndexedBit))
    return kIndexBuildDone;
  if (!Indexable(definition, (InspectSlot(slot).flags & kSlotOpenModeBit) != 0)) return kAlertFieldCannotBeIndexed;
  std::vector<std::vector<uint8_t>> ids = RecordIds(slot);
  BuildProgress shown(progress, slot, fieldKey, int32_t(ids.size()));
  auto write = [&](const TFieldDefinition& changed) { return WriteHostedDefinition(slot, fieldKey, changed); };
  StoreKey root;
  if (int16_t error = StartIndex(slot, fieldKey, &definition, root, write)) return error;
  int16_t outcome = kIndexBuildDone;
  for (size_t at = 0; at < ids.size() && outcome == kIndexBuildDone; at += 1 + kFurtherPerBatch) {
    std::vector<const uint8_t*> further;
    for (size_t i = at + 1; i < ids.size() && i <= at + kFurtherPerBatch; ++i) further.push_back(ids[i].data());
    if (HostIndexRecords(slot, kHostIndexInvert, ids[at].data(), fieldKey, further) != int(further.size()))
      outcome = kAlertFieldCannotBeIndexed;
    else if (!shown.Advance(int32_t(at + 1 + further.size())))
      outcome = kIndexBuildCancelled;
  }
  if (outcome == kIndexBuildDone) return outcome;
  return GiveUpIndex(slot, root, &definition, outcome, write);
}

}  // namespace

int16_t BuildFieldIndex(int16_t slot, const uint8_t* fieldKey, ProgressHandle progress) {
  SlotKind kind = KindOfSlot(slot);
  if (kind == kSlotFree || kind == kSlotUnset) return kErrNoDocumentForSlot;
  if (kind == kSlotHosted) return IndexWorkRecordsReady() ? BuildHostedFieldIndex(slot, fieldKey, progress)
                                                          : int16_t(kAlertFieldCannotBeIndexed);
  int16_t file = LocalEngineCursor(slot);
  if (file == kNoSlot || !IndexWorkRecordsReady()) return kAlertFieldCannotBeIndexed;
  TFieldDefinition definition;
  if (!FD_GetFieldDefinition(file, fieldKey, &definition) || (definition.indexOptions & kIndexedBit))
    return kIndexBuildDone;
  // The open file says whether it was opened read-only (a new file's slot
  // keeps no open mode of its own).
  NetFileBlock* open = LocalGetFilePtr(file);
  bool readOnly = open == nullptr || (open->flags & kFileReadOnly);
  if (!Indexable(definition, readOnly)) return kAlertFieldCannotBeIndexed;

  std::vector<std::vector<uint8_t>> ids = RecordIds(slot);
  BuildProgress shown(progress, slot, fieldKey, int32_t(ids.size()));
  auto write = [&](const TFieldDefinition& changed) { return WriteDefinition(file, fieldKey, changed); };
  StoreKey root;
  if (int16_t error = StartIndex(slot, fieldKey, &definition, root, write)) return error;

  int32_t done = 0;
  for (const std::vector<uint8_t>& id : ids) {
    StoreInvertField(slot, id.data(), fieldKey);
    if (shown.Advance(++done)) continue;
    return GiveUpIndex(slot, root, &definition, kIndexBuildCancelled, write);
  }
  return kIndexBuildDone;
}

}  // namespace tabulo::core
