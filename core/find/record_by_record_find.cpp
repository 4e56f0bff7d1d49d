// The record-by-record test. Inside the scratch part (254, 5) of the
// document's scratch file the field is defined again as a standard, indexed
// field, with the document's conventions at (2, 13), one scratch record
// (5, [1]) listed at (13, [1]), its index (1, field) and a result list (18).
// For each record of the file the scratch record receives the field's values
// (every repetition) and is indexed alone; the criterion runs over that
// index as over any field's.
#include "find/record_by_record_find.h"

#include <functional>
#include <vector>

#include "fields/field_area.h"
#include "find/find_request.h"
#include "find/find_request_text.h"
#include "find/index_search.h"
#include "indexes/field_index_build.h"
#include "indexes/index_lookups.h"
#include "indexes/index_work_records.h"
#include "key_schema.h"
#include "keys/key_operations.h"
#include "node_cursor.h"
#include "shell_services.h"
#include "storage_facade.h"
#include "store_cursor.h"
#include "values/field_ref.h"
#include "values/field_value.h"
#include "values/field_value_read.h"
#include "words/index_entries.h"

namespace tabulo::core {
namespace {

using Id = std::vector<uint8_t>;

const uint8_t kScratchRecord[3] = {2, 1, 1};  // the scratch record's id, serial 1

std::vector<Id> AllRecordIds(DocRecord* document) {
  std::vector<Id> ids;
  NodeCursor list(GetListSlot(document, kAllRecordsListKey), kAllRecordsListKey);
  StoreKey id;
  if (!list.open() || !list.First(id)) return ids;
  do ids.emplace_back(id, id + id[0] + 1);
  while (list.Next(id));
  return ids;
}

// The scratch part with the field's definition made standard and indexed
// and the document's conventions.
bool PreparePart(DocRecord* document, const FieldRef& field, int16_t part, int16_t results) {
  StoreKey partKey;
  KeyJoin2(partKey, KeyOfByte(254), KeyOfByte(5));
  if (IgnoreMissing(StoreDelete(document->scratchSlot, partKey)) != kEngineNoErr) return false;
  if (!StoreDescendOrMake(document->scratchSlot, partKey, part)) return false;
  int16_t engine = LocalEngineCursor(part);
  if (engine == kNoSlot || !StoreDescendOrMake(part, KeyOfByte(18), results)) return false;
  TFieldDefinition definition = field.definition;
  definition.storageKind = kStandardField;
  definition.indexOptions = 1;
  if (FD_PutFieldDefinition(engine, field.fieldKey, &definition) != kEngineNoErr) return false;
  StoreKey formatKey;
  KeyJoin2(formatKey, KeyOfByte(2), KeyOfByte(13));
  if (document->formats) {
    // The record's length byte leads it, as the stored form has it.
    if (StorePut(part, formatKey, reinterpret_cast<const uint8_t*>(document->formats)) != kEngineNoErr) return false;
  } else {
    uint8_t format[kMaxStoreData];
    uint16_t length = 0;
    if (!StoreGetData(document->mainSlot, formatKey, format, &length)) return false;
    if (StorePutData(part, formatKey, format, length) != kEngineNoErr) return false;
  }
  StoreKey listed;
  KeyJoin2(listed, KeyOfByte(13), kScratchRecord);
  return StorePutKey(part, listed) == kEngineNoErr;
}

// Stores the record's values of the field as the scratch record's; false
// when one could not be written.
[[nodiscard]] bool CopyValues(RecordSet* set, const FieldRef& field, int16_t part) {
  // The values of the record before must not be tested as this one's.
  int16_t error = IgnoreMissing(StoreDelete(part, KeyOfByte(5)));
  for (int16_t repetition = 1; error == kEngineNoErr && repetition <= int16_t(field.definition.repetitions);
       ++repetition) {
    FieldRef reference = field;
    if (!FieldRefSetRepetition(&reference, repetition)) break;
    FieldValue value;
    XHandle handle = _XNewHandle(0);
    FieldValueInit(&value, nullptr, handle, 0);
    StoreKey valueKey, path;
    if (GetFieldValue(set, &reference, &value, false) == 0 && value.length > 0 &&
        MakeFieldValueKey(nullptr, field.fieldKey, uint16_t(repetition), valueKey) &&
        KeyJoin3(path, KeyOfByte(5), kScratchRecord, valueKey)) {
      if (value.length <= kMaxInBlockValue)
        error = StorePutData(part, path, FieldValueBytes(&value), value.length);
      else if (value.handle)
        error = StoreBigPut(part, path, value.handle, value.length);
    }
    FieldValueDispose(&value);
    if (value.handle) XDisposeHandle(value.handle);
  }
  return error == kEngineNoErr;
}

// Runs `test` on each record of the file with its values of the field alone
// in the scratch part's index; the records it finds go to `target`.
uint8_t TestEachRecord(DocRecord* document, const FieldRef& field, int16_t target, ProgressHandle progress,
                       const std::function<uint8_t(int16_t engine, int16_t resultList)>& test) {
  NodeCursor partCursor, resultsCursor;
  int16_t part = partCursor.slot(), results = resultsCursor.slot();
  if (!PreparePart(document, field, part, results)) return kFindCannot;
  NetUserBlock* block = IndexWorkRecord();
  int16_t engine = LocalEngineCursor(part);
  int16_t resultList = LocalEngineCursor(results);

  std::vector<Id> ids = AllRecordIds(document);
  const ProgressProcs& procs = Shell().progress;
  procs.setProgressText(progress, 1, kIndexProgressTexts, 3);
  procs.setProgressRange(progress, 0, int32_t(ids.size()));
  RecordSet* set = nullptr;
  uint8_t result = kFindNothing;
  if (!OpenRecordSetAt(document, nullptr, kAllRecordsListKey, false, &set)) result = kFindCannot;
  if (set && DocIsLocal(document)) set->flags |= kSetDirect;
  int32_t done = 0;
  StoreKey indexRoot;
  KeyJoin2(indexRoot, KeyOfByte(1), field.fieldKey);
  for (size_t i = 0; set && i < ids.size(); ++i) {
    if (!procs.checkUserAbort(progress, ++done)) {
      result = kFindCancelled;
      break;
    }
    if (!RecordSetGoToKey(set, ids[i].data())) continue;
    if (IgnoreMissing(StoreDelete(part, indexRoot)) != kEngineNoErr || !CopyValues(set, field, part)) {
      result = kFindCannot;
      break;
    }
    // The scratch record's entries are what the test searches: without them
    // the search cannot be made.
    if (LocalInvert(engine, kScratchRecord + 1, field.fieldKey, block) != kEngineNoErr) {
      result = kFindCannot;
      break;
    }
    uint8_t found = test(engine, resultList);
    if (found == kFindFound) {
      if (StorePutKey(target, ids[i].data()) != kEngineNoErr) {
        result = kFindCannot;
        break;
      }
      result = kFindFound;
    } else if (found != kFindNothing) {
      result = found;
      break;
    }
  }
  if (set) {
    set->flags &= uint8_t(~kSetDirect);
    CloseRecordSet(&set);
  }
  FD_FlushDefinitions(engine, field.fieldKey);
  StoreKey partKey;
  KeyJoin2(partKey, KeyOfByte(254), KeyOfByte(5));
  ShowStoreFailure(IgnoreMissing(StoreDelete(document->scratchSlot, partKey)), document->scratchSlot);
  procs.setProgressText(progress, 1, kIndexProgressTexts, 1);
  return result;
}

}  // namespace

uint8_t FindRecordByRecord(DocRecord* document, const uint8_t* fieldKey, const uint8_t* request, int16_t target,
                           ProgressHandle progress) {
  FieldRef field;
  NetUserBlock* block = IndexWorkRecord();
  if (!block || !FieldRefMake(document, nullptr, fieldKey, &field)) return kFindCannot;
  if (FindRequestHasDuplicates(field.definition.dataType == kTextType, request)) return kFindSyntaxError;
  return TestEachRecord(document, field, target, progress, [&](int16_t engine, int16_t resultList) {
    return LocalFind(engine, request, field.fieldKey, resultList, block);
  });
}

uint8_t MatchRecordByRecord(DocRecord* document, const uint8_t* fieldKey, const uint8_t* value, int16_t target,
                            ProgressHandle progress) {
  FieldRef field;
  NetUserBlock* block = IndexWorkRecord();
  if (!block || !FieldRefMake(document, nullptr, fieldKey, &field)) return kFindCannot;
  if (value == nullptr || value[0] == 0) return kFindNothing;
  return TestEachRecord(document, field, target, progress, [&](int16_t engine, int16_t resultList) {
    uint8_t first[kStoreKeyBytes] = {0};
    return LocalMatch(engine, value, field.fieldKey, resultList, first, kMatchKeepList, block);
  });
}

}  // namespace tabulo::core
