// Making, changing, duplicating and deleting records, and storing a
// request's values into a record. A store pass locks the record, stores
// each named field (repetitions by number, related rows by number), and on
// the first error gives the record's changes up and names the field at
// fault; unlocking then stores what the pass kept. A new record whose
// values were refused is deleted again, under the delete privilege when the
// client's password lacks it.
#include <cstring>
#include <string>

#include "database_actions.h"
#include "record_ids.h"
#include "web_errors.h"
#include "web_plugin_seams.h"

namespace tabulo::web {
namespace {

constexpr uint16_t kDeletePrivilegeBit = 0x40;
constexpr int kPrivilegeWordOffset = 2;
constexpr int16_t kOperationNotAllowed = 200;

std::string Bytes(const CharBuffer& text) { return std::string(text.CStr(), size_t(text.Length())); }

bool AllEmpty(const TextList& values) {
  for (const CharBuffer& value : values)
    if (!value.IsEmpty()) return false;
  return true;
}

// Every find item of the request must name a field of the result.
int16_t RequireFindFields(const WebRequestParms& request, const WebResultSet& result) {
  for (const RequestItem& item : request.findItems) {
    int index = 0;
    if (result.FindField(item.Name(), index) != kWebNoError) return kWebFieldOutOfRange;
  }
  return kWebNoError;
}

}  // namespace

int16_t DatabaseActions::StoreOneValue(HostRecordSet* set, const FieldRef& reference, const CharBuffer& text) {
  if (reference.flags & kFieldNotModifiable) return kActionNotModifiable;
  // A value longer than a field holds is cut there, as import and the
  // text editor cut it.
  std::string bytes = Bytes(text);
  if (bytes.size() > kMostFieldValueBytes) bytes.resize(kMostFieldValueBytes);
  return host_.SetFieldText(set, reference, bytes);
}

int16_t DatabaseActions::StoreFieldValues(HostDocument* document, HostRecordSet* set, const CharBuffer& name,
                                          const TextList& values, int repetition, bool isNew) {
  FieldRef reference;
  // A value the host cannot place is refused, never dropped behind a success.
  if (!MakeFieldRef(document, name, &reference)) return kActionNoReference;
  const CharBuffer empty("", 0);
  const CharBuffer& first = values.empty() ? empty : values[0];
  if (reference.relationship[0] != 0) return StoreRelatedValue(document, set, reference, first, repetition);
  if (repetition > 0) {
    reference.repetition = int16_t(repetition);
    return StoreOneValue(set, reference, first);
  }
  const int repetitions = reference.repetitionCount > 0 ? reference.repetitionCount : 1;
  for (int k = 1; k <= repetitions; ++k) {
    if (k == 1 && isNew && first.IsEmpty()) continue;  // keep what the host entered itself
    reference.repetition = int16_t(k);
    const int16_t status = StoreOneValue(set, reference, size_t(k) <= values.size() ? values[size_t(k - 1)] : empty);
    if (status != kWebNoError) return status;
  }
  return kWebNoError;
}

int16_t DatabaseActions::StoreRequestValues(HostDocument* document, HostRecordSet* set,
                                            const WebRequestParms& request, WebResultSet& result, bool isNew) {
  if (const int16_t locked = host_.RecordSetLockCurrent(set)) return locked;
  createdRows_.clear();
  int16_t status = kWebNoError;
  CharBuffer faultName(0, 64);
  for (const RequestItem& item : request.findItems) {
    int index = 0;
    status = result.FindField(item.Name(), index);
    if (status != kWebNoError) {
      faultName = item.Name();
      break;
    }
    CharBuffer name(0, 64);
    name = item.Name();
    name.ToLower();
    TextList values;
    request.CollectFieldValues(result.IsRepeatingField(index), name, values);
    const int repetition = name.TakeNumberSuffix();
    const int kind = result.GetStorageKind(index);
    // A field the page offers no control for keeps its value, whatever a
    // crafted request sends for it.
    if (!access_.CanEditField(request.databaseName, name) || kind == kStorageStoredCalculation ||
        kind == kStorageUnstoredCalculation || !result.AllowsEntry(index))
      continue;
    if (result.IsRepeatingField(index) && name.FindNoCase("::", 0, 0) >= 0) {
      status = kActionRelatedRepetition;
      faultName = item.Name();
      break;
    }
    if (AllEmpty(values) && !result.IsEmptyAllowed(index)) {
      if (isNew) {
        status = kActionRequiredEmpty;
        faultName = item.Name();
        break;
      }
      continue;
    }
    if (!AllEmpty(values) || !isNew) {
      status = StoreFieldValues(document, set, name, values, repetition, isNew);
      if (status != kWebNoError) {
        faultName = item.Name();
        break;
      }
    }
  }
  if (status == kWebNoError && isNew) status = RequireFilledFields(set, result, faultName);
  if (status != kWebNoError) {
    // The refused value is the answer; a revert that fails too leaves the
    // edit to the unlock, whose failure is then no better an answer.
    static_cast<void>(host_.RecordSetRevertCurrent(set));
    result.errorFieldName = faultName;
  }
  const int16_t unlocked = host_.RecordSetUnlockCurrent(set);
  CheckClientConnected();
  return status != kWebNoError ? status : unlocked;
}

int16_t DatabaseActions::RequireFilledFields(HostRecordSet* set, const WebResultSet& result, CharBuffer& faultName) {
  // A field that may not be empty is checked on the record as made, not
  // only when the request names it: one the request leaves out (and the
  // host entered nothing for) would otherwise be stored empty.
  HostValueBuffer* buffer = host_.NewValueBuffer();
  int16_t status = kWebNoError;
  for (int n = 0; n < result.FieldCount() && status == kWebNoError; ++n) {
    const FieldRef* field = result.GetFieldDef(n);
    const int kind = result.GetStorageKind(n);
    if (!field || result.IsEmptyAllowed(n) || field->relationship[0] != 0 || kind == kStorageStoredCalculation ||
        kind == kStorageUnstoredCalculation)
      continue;
    FieldRef first = *field;
    first.repetition = 1;
    std::string bytes;
    const int16_t read = host_.GetFieldValueTranslated(set, first, buffer);
    if (read == kWebNoError) host_.ReadValueBytes(buffer, &bytes);
    if (read != kWebNoError || bytes.empty()) {
      status = kActionRequiredEmpty;
      // The field's name only labels the fault; an unreadable one leaves it empty.
      static_cast<void>(result.GetFieldName(n, faultName));
    }
  }
  host_.DisposeValueBuffer(buffer);
  return status;
}

int16_t DatabaseActions::DeleteRefusedNewRecord(HostDocument* document, HostRecordSet* set) {
  const int16_t deleted = host_.RecordSetDeleteCurrent(set);
  if (deleted != kOperationNotAllowed) return deleted;
  // No stored password is this long or holds these characters.
  static const unsigned char kNoPassword[] = "\x28\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f"
                                             "\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1a\x1b\x1c\x1d\x1e\x1f"
                                             "\x01\x02\x03\x04\x05\x06\x07\x08";
  uint8_t saved[kPasswordSaveAreaBytes] = {0};
  host_.SwitchPassword(document, kNoPassword, saved);
  uint8_t privileged[kPasswordSaveAreaBytes];
  std::memcpy(privileged, saved, sizeof privileged);
  uint16_t word;
  std::memcpy(&word, privileged + kPrivilegeWordOffset, sizeof word);
  word = uint16_t(word | kDeletePrivilegeBit);
  std::memcpy(privileged + kPrivilegeWordOffset, &word, sizeof word);
  host_.SwitchPassword(document, nullptr, privileged);
  const int16_t privilegedDelete = host_.RecordSetDeleteCurrent(set);
  host_.SwitchPassword(document, nullptr, saved);
  return privilegedDelete;
}

int16_t DatabaseActions::FinishChange(HostDocument* document, HostRecordSet* set, const WebRequestParms& request,
                                      WebResultSet& result) {
  RunScripts(document, request.scriptsBeforeSort);
  ApplySortOrder(document, request, result);
  if (request.scriptsAfterAction.empty()) {
    result.AddRecord(document, set, true);
    return kWebNoError;
  }
  uint8_t key[kHostKeyBytes] = {0};
  host_.RecordSetGetCurrentKey(set, key);
  // Shown for the scripts; the reply reads the found set they leave.
  static_cast<void>(host_.ShowRecordAsFoundSet(document, key));
  RunScripts(document, request.scriptsAfterAction);
  return result.LoadRecords(request, document);
}

int16_t DatabaseActions::ExecuteNew(const WebRequestParms& request, WebResultSet& result) {
  HostDocument* document = nullptr;
  uint8_t layoutKey[kHostKeyBytes] = {0};
  int16_t status = OpenRequestDatabase(request, &document, layoutKey);
  if (status == kWebNoError) status = result.LoadLayout(document, layoutKey, true);
  if (status == kWebNoError) status = RequireFindFields(request, result);
  if (status != kWebNoError) return status;
  // The window's found set only places the new record; the set below is
  // opened over every record whatever it holds.
  static_cast<void>(host_.ShowAllRecords(document));
  host_.SortWindowFoundSet(document, true, false);
  HostRecordSet* set = nullptr;
  if (!host_.OpenRecordSetAtIndex(document, result.totalCount, kAllRecordsListKey, false, &set)) {
    if (set) host_.CloseRecordSet(&set);
    return kActionNoReference;
  }
  try {
    status = host_.RecordSetCommit(set, false, true);
    if (status == kWebNoError) {
      RunScripts(document, request.scriptsBeforeFind);
      status = StoreRequestValues(document, set, request, result, true);
      if (status != kWebNoError) {
        // The refusal is the answer, unless the record it made could not be
        // deleted again: the client is then told of the record left behind.
        const int16_t deleted = DeleteRefusedNewRecord(document, set);
        if (deleted != kWebNoError) status = deleted;
      } else
        status = FinishChange(document, set, request, result);
    }
  } catch (...) {
    host_.CloseRecordSet(&set);
    throw;
  }
  host_.CloseRecordSet(&set);
  return status;
}

int16_t DatabaseActions::OpenRecordForChange(const WebRequestParms& request, WebResultSet& result, bool allFields,
                                             HostDocument** document, HostRecordSet** set) {
  uint8_t layoutKey[kHostKeyBytes] = {0};
  uint8_t key[kHostKeyBytes] = {0};
  int16_t status = OpenRequestDatabase(request, document, layoutKey);
  if (status != kWebNoError) return status;
  if (!RecIdToRecordKey(request.recordId, key, kRecordKeyLimit)) return kWebBadRecordId;
  status = result.LoadLayout(*document, layoutKey, allFields);
  if (status == kWebNoError && allFields) status = RequireFindFields(request, result);
  if (status != kWebNoError) return status;
  // The record is opened over every record, whatever the window shows.
  static_cast<void>(host_.ShowAllRecords(*document));
  host_.SortWindowFoundSet(*document, true, false);
  if (!host_.OpenRecordSetAt(*document, key, kAllRecordsListKey, false, set) || host_.RecordSetGetPosition(*set) == 0) {
    if (*set) host_.CloseRecordSet(set);
    return kWebBadRecordId;
  }
  return kWebNoError;
}

int16_t DatabaseActions::ExecuteEdit(const WebRequestParms& request, WebResultSet& result) {
  HostDocument* document = nullptr;
  HostRecordSet* set = nullptr;
  int16_t status = OpenRecordForChange(request, result, true, &document, &set);
  if (status != kWebNoError) return status;
  try {
    if (request.modificationCountGiven && request.modificationCount != host_.GetRecordModCount(set) + 1) {
      status = kActionStaleModification;
    } else {
      RunScripts(document, request.scriptsBeforeFind);
      status = StoreRequestValues(document, set, request, result, false);
      if (status == kWebNoError) status = FinishChange(document, set, request, result);
    }
  } catch (...) {
    host_.CloseRecordSet(&set);
    throw;
  }
  host_.CloseRecordSet(&set);
  return status;
}

int16_t DatabaseActions::ExecuteDuplicate(const WebRequestParms& request, WebResultSet& result) {
  HostDocument* document = nullptr;
  HostRecordSet* set = nullptr;
  int16_t status = OpenRecordForChange(request, result, false, &document, &set);
  if (status != kWebNoError) return status;
  try {
    RunScripts(document, request.scriptsBeforeFind);
    status = host_.RecordSetCommit(set, true, true);
    if (status == kWebNoError) status = FinishChange(document, set, request, result);
  } catch (...) {
    host_.CloseRecordSet(&set);
    throw;
  }
  host_.CloseRecordSet(&set);
  return status;
}

int16_t DatabaseActions::ExecuteDelete(const WebRequestParms& request, WebResultSet& result, HostRecordSet** kept) {
  *kept = nullptr;
  HostDocument* document = nullptr;
  HostRecordSet* set = nullptr;
  const int16_t status = OpenRecordForChange(request, result, false, &document, &set);
  if (status != kWebNoError) return status;
  try {
    RunScripts(document, request.scriptsBeforeFind);
    RunScripts(document, request.scriptsBeforeSort);
    ApplySortOrder(document, request, result);
    result.AddRecord(document, set, true);
    RunScripts(document, request.scriptsAfterAction);
  } catch (...) {
    host_.CloseRecordSet(&set);
    throw;
  }
  *kept = set;
  return kWebNoError;
}

bool DatabaseActions::ExecuteRecordOrImage(WebRequestParms& request, WebResultSet& result, HostRecordSet** kept,
                                           int32_t* status) {
  switch (request.action) {
    case kActionFind:
    case kActionFindAll:
    case kActionNew:
    case kActionEdit:
    case kActionDelete:
    case kActionView:
    case kActionDuplicate:
      if (request.action == kActionFind && request.findItems.empty() && request.recordId.IsEmpty())
        request.action = kActionFindAll;
      *status = ExecuteRecordAction(request, result, kept);
      return true;
    case kActionImage:
      *status = LoadRequestImage(request, result);
      return true;
    default:
      return false;
  }
}

int16_t DatabaseActions::ExecuteRecordAction(const WebRequestParms& request, WebResultSet& result,
                                             HostRecordSet** kept) {
  switch (request.action) {
    case kActionNew:
      return ExecuteNew(request, result);
    case kActionEdit:
      return ExecuteEdit(request, result);
    case kActionDelete:
      return ExecuteDelete(request, result, kept);
    case kActionView:
      return ExecuteView(request, result);
    case kActionDuplicate:
      return ExecuteDuplicate(request, result);
    default:
      return ExecuteFind(request, result);
  }
}

int16_t DatabaseActions::FinishDelete(HostRecordSet** kept) {
  if (!*kept) return kWebBadRecordId;
  const int16_t status = host_.RecordSetDeleteCurrent(*kept);
  host_.CloseRecordSet(kept);
  return status;
}

int16_t DatabaseActions::GetRecordFieldText(const CharBuffer& database, const CharBuffer& field,
                                            const CharBuffer& recordId, CharBuffer& out) {
  HostDocument* document = FindOpenDatabase(database);
  if (!document) return kActionDatabaseClosed;
  uint8_t key[kHostKeyBytes] = {0};
  HostRecordSet* set = nullptr;
  int16_t status = LocateRecord(document, recordId, key, &set);
  if (status != kWebNoError) {
    if (set) host_.CloseRecordSet(&set);
    return status;
  }
  FieldRef reference;
  if (MakeFieldRef(document, field, &reference)) {
    HostValueBuffer* buffer = host_.NewValueBuffer();
    status = host_.GetFieldValueTranslated(set, reference, buffer);
    std::string bytes;
    if (status == kWebNoError) host_.ReadValueBytes(buffer, &bytes);
    host_.DisposeValueBuffer(buffer);
    if (status == kWebNoError && reference.dataType != kTypeContainer && !bytes.empty())
      out = std::vector<char>(bytes.begin(), bytes.end());
  }
  host_.CloseRecordSet(&set);
  return status;
}

}  // namespace tabulo::web
