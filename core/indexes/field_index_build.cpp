// BuildFieldIndex. The empty index root is stored and the field marked as
// indexed before the records are walked, so that a record stored while the
// build runs is indexed by the normal commit path; a cancelled build takes
// both back, leaving the field as it was.
#include "indexes/field_index_build.h"

#include <vector>

#include "fields/field_area.h"
#include "file/database_file.h"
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

}  // namespace

int16_t BuildFieldIndex(int16_t slot, const uint8_t* fieldKey, ProgressHandle progress) {
  SlotKind kind = KindOfSlot(slot);
  if (kind == kSlotFree || kind == kSlotUnset) return kErrNoDocumentForSlot;
  // A hosted file's index is built by its host, through requests not built yet.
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
  StoreKey root;
  if (!KeyJoin2(root, KeyOfByte(1), fieldKey)) return kAlertFieldCannotBeIndexed;
  if (int16_t error = StorePutKey(slot, root)) return error;
  definition.indexOptions |= kIndexedBit;
  if (int16_t error = WriteDefinition(file, fieldKey, definition)) {
    StoreDelete(slot, root);
    return error;
  }

  int32_t done = 0;
  for (const std::vector<uint8_t>& id : ids) {
    StoreInvertField(slot, id.data(), fieldKey);
    if (shown.Advance(++done)) continue;
    StoreDelete(slot, root);
    definition.indexOptions &= uint8_t(~kIndexedBit);
    if (int16_t error = WriteDefinition(file, fieldKey, definition)) return error;
    return kIndexBuildCancelled;
  }
  return kIndexBuildDone;
}

}  // namespace tabulo::core
