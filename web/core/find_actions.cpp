// Finding records: opening the request's database and layout, locating a
// record by its ID (or one at random for find any), building the stored
// find requests from the request's items, sorting, and the find executor.
//
// Find requests: request 1 is shared. With AND every criterion goes into
// it (criteria of the same field joined by a blank) and each "not equal"
// item gets an omit request of its own; with OR every criterion gets a
// request of its own and the "not equal" ones share request 1, which is
// then the omit request. Request 1 is deleted again when nothing went in.
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "database_actions.h"
#include "record_ids.h"
#include "string_lists.h"
#include "web_errors.h"
#include "web_plugin_seams.h"

namespace tabulo::web {

// Turns a request into a found set and loads the reply from it. ExecuteFind resolves the database
// and layout, then takes one of two paths. Without a record ID it shows all records or rewrites
// the document's stored find requests and performs them, then sorts and loads the window's found
// set. With an ID it locates one record and adds it directly, or goes through the window when
// scripts have to run on it. Find requests, sort order and found set belong to the host document,
// so each must be cleared and filled before the step that uses it.
const uint8_t kFindRequestsListKey[5] = {4, 1, 6, 1, 5};
const uint8_t kAllFieldsLayoutKey[3] = {2, 1, 255};

namespace {

constexpr int kUnableToRunScriptEntry = 21;

// "Contains" and "ends with" share the leading "*"; NextFindCriterion adds the closing one for
// "contains", so "son" becomes "*son*" or "*son". "Not equal" gets no prefix, because it is
// expressed by marking the request as an omit request.
const char* OperatorPrefix(uint32_t op) {
  switch (op) {
    case kOpEquals: return "=";
    case kOpWholeField: return "==";
    case kOpContains:
    case kOpEndsWith: return "*";
    case kOpGreater: return ">";
    case kOpGreaterOrEqual: return ">=";
    case kOpLess: return "<";
    case kOpLessOrEqual: return "<=";
    default: return "";
  }
}

// Bytes from 128 up count as word characters so that a word may start with an accented letter, and
// a quote counts because it starts a phrase.
bool IsWordCharacter(uint8_t c) { return std::isalnum(c) || c == '"' || c >= 128; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The length-prefixed form of a text (cut at 255 characters).
void ToPascal(const CharBuffer& text, unsigned char out[256]) {
  const int length = text.Length() < 255 ? text.Length() : 255;
  out[0] = uint8_t(length);
  std::memcpy(out + 1, text.CStr(), size_t(length));
}

// Opens the all-records list at the key; the record must be in it.
bool OpenAtKey(WebHost& host, HostDocument* document, const uint8_t* key, HostRecordSet** set) {
  // A set can open and still have position 0, which means the record is not in the list. It is
  // closed here, because the caller gets no usable set on failure.
  if (!host.OpenRecordSetAt(document, key, kAllRecordsListKey, false, set) || host.RecordSetGetPosition(*set) == 0) {
    if (*set) host.CloseRecordSet(set);
    return false;
  }
  return true;
}

}  // namespace

// Works as an iterator: the caller starts position at 0 and calls until the answer is false, and
// -1 marks that nothing is left. With OR, "red blue" gives two criteria: the first call leaves
// position at 4, the second reaches the end and leaves -1.
bool NextFindCriterion(uint32_t logicalOperator, uint32_t op, const CharBuffer& value, CharBuffer& criterion,
                       int& position) {
  if (position < 0) return false;
  criterion.Clear();
  criterion += OperatorPrefix(op);
  // A whole-field match needs the complete value, so it is not split into words even with OR.
  if (logicalOperator != kLogicalOr || op == kOpWholeField) {
    criterion += value.CStr();
    position = -1;
  } else {
    const int last = value.Length() - 1;
    if (last < 0 || position > last) {
      position = -1;
      return false;
    }
    int start = position;
    while (start < last && !IsWordCharacter(value.ByteAt(start))) ++start;
    int stop = start;
    // A quoted phrase runs to its closing quote, blanks included, so "dark blue" in quotes stays
    // one criterion. Without a closing quote it runs to the end of the value.
    if (value.CharAt(start) == '"') {
      if (stop < last) ++stop;
      while (stop < last && value.CharAt(stop) != '"') ++stop;
    } else {
      while (stop < last && !IsBlank(value.CharAt(stop))) ++stop;
    }
    // Happens with trailing blanks: after "red" and two blanks, the second call starts on the last
    // blank and would otherwise produce a criterion without a word.
    if (IsBlank(value.CharAt(start)) && stop == start) {
      position = -1;  // only blanks were left
      return false;
    }
    criterion.AppendBytes(value.CStr() + start, stop - start + 1);
    position = stop + 1 > last ? -1 : stop + 1;
  }
  if (op == kOpContains) criterion += '*';
  if (criterion.Length() > 255) criterion.SetLength(255);
  return true;
}

HostDocument* DatabaseActions::FindOpenDatabase(const CharBuffer& name) {
  // The length byte holds 255 at most. A longer name is refused rather than cut, since the
  // shortened name could match another database.
  if (name.Length() > 255) return nullptr;
  unsigned char pascal[256];
  name.GetPString(pascal);
  return host_.FindOpenDocumentByName(pascal);
}

// An empty name selects the built-in key for all fields. Other names are compared in lower case on
// both sides, and the first match in the host's list order wins.
int16_t DatabaseActions::ResolveLayout(HostDocument* document, const CharBuffer& name, uint8_t* layoutKey) {
  if (name.IsEmpty()) {
    std::memcpy(layoutKey, kAllFieldsLayoutKey, sizeof kAllFieldsLayoutKey);
    return kWebNoError;
  }
  const int32_t count = host_.GetLayoutCount(document);
  for (int32_t n = 1; n <= count; ++n) {
    unsigned char layoutName[256] = {0};
    host_.GetLayoutNameInList(document, n, layoutName);
    CharBuffer text(layoutName, 64), wanted(0, 64);
    text.ToLower();
    wanted = name;
    wanted.ToLower();
    if (text == wanted) {
      host_.GetLayoutNameByNumber(document, n, layoutKey);
      return kWebNoError;
    }
  }
  return kWebLayoutMissing;
}

// The database must already be open; it is not opened here. If only the layout is missing,
// document is still set although the status is an error.
int16_t DatabaseActions::OpenRequestDatabase(const WebRequestParms& request, HostDocument** document,
                                             uint8_t* layoutKey) {
  *document = FindOpenDatabase(request.databaseName);
  if (!*document) return kActionDatabaseClosed;
  return ResolveLayout(*document, request.layoutName, layoutKey);
}

// On success the set is open at the record, key holds the record's key, and the caller must close
// the set.
int16_t DatabaseActions::LocateRecord(HostDocument* document, const CharBuffer& recordId, uint8_t* key,
                                      HostRecordSet** set) {
  *set = nullptr;
  if (recordId == "findany") {
    DocumentInfo info;
    if (!host_.GetDocumentInfo(document, plugInId_, &info)) return kWebBadRecordId;
    // Without this check an empty database would lead to a remainder by zero below.
    if (int32_t(info.recordCount) <= 0) return kWebNoRecordsFound;
    // A static initialiser runs once per process. Seeding on each request would repeat the same
    // number for requests within one second.
    static const bool seeded = (std::srand(unsigned(std::time(nullptr))), true);
    (void)seeded;
    // Record indexes start at 1: with 3 records, a random value of 7 gives 7 % 3 + 1 = 2.
    const int32_t number = std::rand() % int32_t(info.recordCount) + 1;
    if (!host_.OpenRecordSetAtIndex(document, number, kAllRecordsListKey, false, set)) return kWebBadRecordId;
    host_.RecordSetGetCurrentKey(*set, key);
    return kWebNoError;
  }
  // Reached through ReadPictureKey; ExecuteFind handles an empty ID itself before it would call
  // this.
  if (recordId.IsEmpty()) {
    if (!host_.OpenRecordSetAtIndex(document, 0, kAllRecordsListKey, false, set)) return kWebBadRecordId;
    host_.RecordSetGetCurrentKey(*set, key);
    return kWebNoError;
  }
  if (!RecIdToRecordKey(recordId, key, kRecordKeyLimit)) return kWebBadRecordId;
  return OpenAtKey(host_, document, key, set) ? kWebNoError : kWebBadRecordId;
}

// Goes from the name to a relation key and a field key, joins them into a qualified key and asks
// the host for the reference. Names over 255 characters are refused first, so ToPascal cannot cut
// one into the name of a different field.
bool DatabaseActions::MakeFieldRef(HostDocument* document, const CharBuffer& name, FieldRef* reference) {
  if (name.IsEmpty() || name.Length() > 255) return false;
  unsigned char pascal[256];
  ToPascal(name, pascal);
  uint8_t relationKey[kHostKeyBytes] = {0}, fieldKey[kHostKeyBytes] = {0}, qualified[kHostKeyBytes] = {0};
  if (!host_.ResolveFieldName(document, pascal, relationKey, fieldKey)) return false;
  MakeQualifiedFieldName(relationKey, fieldKey, qualified);
  return host_.FieldRefFromKey(document, qualified, reference);
}

// The set must already stand on request 1. If the field there holds "red" and the criterion is
// "blue", the criterion becomes "red blue", which the caller then writes back over the old text;
// an empty field leaves the criterion as it is.
void DatabaseActions::AppendToRequestOne(HostRecordSet* requests, const FieldRef& reference, CharBuffer& criterion) {
  HostValueBuffer* buffer = host_.NewValueBuffer();
  std::string existing;
  if (host_.GetFieldValueTranslated(requests, reference, buffer) == 0) host_.ReadValueBytes(buffer, &existing);
  host_.DisposeValueBuffer(buffer);
  if (existing.empty()) return;
  CharBuffer joined(0, 256);
  joined.AppendBytes(existing.data(), int(existing.size()));
  joined += ' ';
  joined += criterion;
  if (joined.Length() > 255) joined.SetLength(255);
  criterion = joined;
}

// Returns kWebNoRecordsFound when no item was usable, which ExecuteFind takes as "run no find",
// not as a failure. Other error codes mean a request could not be written.
int16_t DatabaseActions::BuildFindRequests(HostDocument* document, const WebRequestParms& request) {
  HostRecordSet* requests = nullptr;
  if (!host_.OpenRecordSetAtIndex(document, 1, kFindRequestsListKey, true, &requests)) return kWebNoRecordsFound;
  // Removes what an earlier find left, until the host refuses to delete more. The commit that
  // follows provides the fresh request 1.
  while (host_.RecordSetDeleteCurrent(requests) == 0) {
  }
  int16_t result = kWebNoRecordsFound;
  bool requestOneUsed = false;
  try {
    if (host_.RecordSetCommit(requests, false, true) != 0) {
      host_.CloseRecordSet(&requests);
      return kWebNoRecordsFound;
    }
    for (const RequestItem& item : request.findItems) {
      // Unusable items are passed over without failing the request, so the remaining ones still
      // make up the find.
      if (item.Value().IsEmpty()) continue;
      if (!access_.CanSearchField(request.databaseName, item.Name())) continue;
      FieldRef reference;
      if (!MakeFieldRef(document, item.Name(), &reference)) continue;
      if (reference.storageKind == 0 || reference.storageKind == kStorageSummary ||
          reference.storageKind == kStorageGlobal)
        continue;
      result = kWebNoError;
      // A field that must be searched exactly overrides the client's operator, even "not equal",
      // so such an item does not become an omit request.
      const uint32_t op = access_.MustSearchExactly(request.databaseName, item.Name()) ? kOpWholeField : item.Code();
      const bool omit = op == kOpNotEqual;
      CharBuffer criterion(0, 256);
      // A request that could not be made or written would run another find
      // than the one asked for: its failure is the answer, and no find runs.
      int16_t failure = kWebNoError;
      for (int position = 0; failure == kWebNoError &&
                             NextFindCriterion(request.logicalOperator, op, item.Value(), criterion, position);) {
        // With OR, a colour "red blue" and a size not equal to "9" give "red" in request 2, "blue"
        // in request 3, and "9" in request 1, marked as omit.
        const bool intoRequestOne = omit ? request.logicalOperator == kLogicalOr : request.logicalOperator != kLogicalOr;
        if (intoRequestOne) {
          // The previous criterion may have left the set on another request, and
          // AppendToRequestOne reads the current one.
          host_.RecordSetGoToIndex(requests, 1);
          AppendToRequestOne(requests, reference, criterion);
          requestOneUsed = true;
        } else {
          failure = host_.RecordSetCommit(requests, false, true);
          if (failure != kWebNoError) break;
          // The request just added is the last one, so the count is its index.
          host_.RecordSetGoToIndex(requests, int32_t(host_.RecordSetCount(requests)));
        }
        failure = host_.SetFieldText(requests, reference, std::string(criterion.CStr(), size_t(criterion.Length())));
        if (failure == kWebNoError && omit) failure = host_.SetRecordMark(requests, false, true);
      }
      if (failure != kWebNoError) {
        host_.CloseRecordSet(&requests);
        return failure;
      }
    }
    if (!requestOneUsed) {
      host_.RecordSetGoToIndex(requests, 1);
      // An empty first request left standing would find every record.
      if (int16_t failure = host_.RecordSetDeleteCurrent(requests); failure != kWebNoError) {
        host_.CloseRecordSet(&requests);
        return failure;
      }
    }
  } catch (...) {
    host_.CloseRecordSet(&requests);
    throw;
  }
  host_.CloseRecordSet(&requests);
  return result;
}

bool DatabaseActions::ApplySortOrder(HostDocument* document, const WebRequestParms& request,
                                     const WebResultSet& result) {
  if (request.sortItems.empty()) return false;
  host_.ClearSortOrder(document);
  int stored = 0;
  for (const RequestItem& item : request.sortItems) {
    if (item.Name().IsEmpty()) continue;
    FieldRef reference;
    if (!MakeFieldRef(document, item.Name(), &reference)) continue;
    // A number outside 1 to 127 is stored as language 0.
    const uint8_t language = item.Number() >= 1 && item.Number() <= 127 ? uint8_t(item.Number()) : 0;
    unsigned char listName[256] = {0};
    // A value list named in the request takes precedence over the one the result knows for the
    // field.
    if (item.Code() == kSortByValueList) {
      if (!item.Value().IsEmpty())
        ToPascal(item.Value(), listName);
      else
        result.GetValueListRef(item.Name(), listName);
    }
    // The place is counted from stored entries, not from items, so a skipped item leaves no gap:
    // of three items with an unknown second field, the third becomes entry 2.
    if (host_.PutSortOrderEntry(document, stored + 1, reference, uint8_t(item.Code()), language, listName)) ++stored;
  }
  return stored > 0 && host_.SortWindowFoundSet(document, false, false);
}

// A script that is missing or fails is logged, if the seams are installed, and the next one still
// runs.
void DatabaseActions::RunScripts(HostDocument* document, const TextList& names) {
  for (const CharBuffer& name : names) {
    unsigned char pascal[256];
    ToPascal(name, pascal);
    uint8_t key[kHostKeyBytes] = {0};
    if (!host_.FindScriptByName(document, pascal, key) || !host_.RunScript(document, key)) {
      if (WebPlugInSeams* seams = InstalledWebPlugInSeams())
        seams->LogErrorCode(kErrorTextList, kUnableToRunScriptEntry, 0);
    }
  }
}

int16_t DatabaseActions::ExecuteFind(const WebRequestParms& request, WebResultSet& result) {
  HostDocument* document = nullptr;
  uint8_t layoutKey[kHostKeyBytes] = {0};
  int16_t status = OpenRequestDatabase(request, &document, layoutKey);
  if (status == kWebNoError) status = result.LoadLayout(document, layoutKey, false);
  if (status != kWebNoError) return status;
  RunScripts(document, request.scriptsBeforeFind);
  if (request.recordId.IsEmpty()) {
    // The reply is made from the window's found set as these leave it
    // (LoadRecords); the find's own answer does not change what it shows.
    if (request.action == kActionFindAll) {
      // The reply is made from the window's found set (LoadRecords), whatever the find answered.
      static_cast<void>(host_.ShowAllRecords(document));
      host_.SortWindowFoundSet(document, true, false);
    } else if (const int16_t built = BuildFindRequests(document, request); built == kWebNoError) {
      // The reply is made from the window's found set (LoadRecords), whatever the find answered.
      static_cast<void>(host_.PerformFind(document));
    } else if (built != kWebNoRecordsFound) {
      return built;  // the requests could not be written
    }
    // Also reached when no item was usable: no find has run then, and the sort, the scripts and
    // the reply work on the found set already in the window.
    RunScripts(document, request.scriptsBeforeSort);
    ApplySortOrder(document, request, result);
    RunScripts(document, request.scriptsAfterAction);
    return result.LoadRecords(request, document);
  }
  uint8_t key[kHostKeyBytes] = {0};
  HostRecordSet* set = nullptr;
  status = LocateRecord(document, request.recordId, key, &set);
  try {
    if (status == kWebNoError) {
      // A single record needs no sorting, so without scripts it goes straight into the reply and
      // need not be shown in the window.
      if (request.scriptsBeforeSort.empty() && request.scriptsAfterAction.empty()) {
        result.AddRecord(document, set, true);
      } else {
        // Shown for the scripts; the reply reads the found set they leave.
        static_cast<void>(host_.ShowRecordAsFoundSet(document, key));
        RunScripts(document, request.scriptsBeforeSort);
        // Still needed after showing one record, because the scripts before it may have left a
        // larger found set.
        ApplySortOrder(document, request, result);
        RunScripts(document, request.scriptsAfterAction);
        status = result.LoadRecords(request, document);
      }
    }
  } catch (...) {
    // The set is a plain host handle that nothing closes automatically, so it is closed before the
    // exception travels on.
    if (set) host_.CloseRecordSet(&set);
    throw;
  }
  if (set) host_.CloseRecordSet(&set);
  return status;
}

}  // namespace tabulo::web
