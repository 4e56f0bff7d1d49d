// WebResultSet: loading a layout's fields and a page of records, and the
// getters over them. The layout field record is read in the host's byte
// order: its first 16-bit value is the object number (-1: not on the
// layout), the 16-bit value at byte 32 the repetitions the object shows
// (magnitude only), byte 37 the control style, and byte 212 starts the
// length-prefixed name of the value list the object shows.
#include "web_result_set.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "record_ids.h"
#include "web_errors.h"
#include "web_plugin_seams.h"

namespace tabulo::web {

const uint8_t kFoundSetListKey[3] = {2, 1, 7};
const uint8_t kAllRecordsListKey[3] = {2, 1, 13};

// Keys carry their length in byte 0. An empty relation key gives the plain field key. Otherwise
// relation 2,a,b and field 1,c give 5,4,0,a,b,c: the whole length, the length of what follows byte
// 1, a zero, then both keys without their length bytes.
void MakeQualifiedFieldName(const uint8_t* relationKey, const uint8_t* fieldKey, uint8_t out[kHostKeyBytes]) {
  // Clipped so that the length byte and the key together never exceed the output array.
  const int fieldLength = fieldKey[0] < kHostKeyBytes ? fieldKey[0] : kHostKeyBytes - 1;
  if (relationKey[0] == 0) {
    std::memcpy(out, fieldKey, size_t(fieldLength) + 1);
    out[0] = uint8_t(fieldLength);
    return;
  }
  const int relationLength = relationKey[0];
  // The result takes relation length plus field length plus 3 bytes, so the largest sum let
  // through fills the array exactly. A refused key comes back with length 0.
  if (relationLength + fieldLength + 2 >= kHostKeyBytes) {
    out[0] = 0;  // no key this long exists
    return;
  }
  out[0] = uint8_t(relationLength + fieldLength + 2);
  out[1] = uint8_t(relationLength + fieldLength + 1);
  out[2] = 0;
  std::memcpy(out + 3, relationKey + 1, size_t(relationLength));
  std::memcpy(out + 3 + relationLength, fieldKey + 1, size_t(fieldLength));
}

namespace {

constexpr int kFieldsPerCheck = 50;
constexpr int kRecordsPerCheck = 10;
constexpr int kObjectNumberOffset = 0;
constexpr int kEntryFlagsOffset = 34;
constexpr uint16_t kEntryNotAllowedFlag = 0x0004;
constexpr int kRepetitionsShownOffset = 32;
constexpr int kControlStyleOffset = 37;
constexpr int kValueListNameOffset = 212;

// Copied byte by byte because the record is a byte array, which need not be aligned for a 16-bit
// read.
int16_t ReadWord(const LayoutFieldRecord& record, int offset) {
  int16_t word;
  std::memcpy(&word, record.data() + offset, sizeof word);
  return word;
}

CharBuffer FromPascal(const unsigned char* lengthPrefixed) {
  CharBuffer text(0, 64);
  text = CharBuffer(lengthPrefixed, 0);
  return text;
}

CharBuffer LowerCopy(const CharBuffer& text) {
  CharBuffer lowered(0, 64);
  lowered = text;
  lowered.ToLower();
  return lowered;
}

}  // namespace

// Names are kept in lower case because LoadLayout looks them up that way. An empty name must stay
// out: it would make the set non-empty, and LoadLayout would then filter out fields instead of
// loading them all.
void NoteFieldName(std::set<CharBuffer>& noted, const CharBuffer& name) {
  if (name.IsEmpty()) return;
  noted.insert(LowerCopy(name));
}

WebResultSet::WebResultSet(WebHost& host) : host_(host), valueBuffer_(host.NewValueBuffer()) {}

// The value buffer lives as long as the object and is not touched by Clear, so the host must
// outlive the result set.
WebResultSet::~WebResultSet() {
  if (valueBuffer_) host_.DisposeValueBuffer(valueBuffer_);
  if (recordSet) host_.CloseRecordSet(&recordSet);
}

void WebResultSet::Clear() {
  foundCount = totalCount = skip = lastError = 0;
  notedFieldNames.clear();
  wantsEveryLayoutField = false;
  fieldNames.clear();
  fieldRefs.clear();
  layoutRecords.clear();
  valueListNames.clear();
  valueListItems.clear();
  recordIds.clear();
  recordKeys.clear();
  modCounts.clear();
  hasImage = false;
  imageBytes.clear();
  imageIsJpeg = 0;
  errorFieldName.Clear();
  document = nullptr;
  // The record set that GetFieldValues keeps open between calls belongs to the old document, so it
  // must be closed before the object is used for another one.
  if (recordSet) host_.CloseRecordSet(&recordSet);
  recordSet = nullptr;
}

// When the host cannot tell, the count known so far is kept.
int32_t WebResultSet::DocumentRecordCount(HostDocument* from) {
  DocumentInfo info;
  return host_.GetDocumentInfo(from, plugInId, &info) ? int32_t(info.recordCount) : totalCount;
}

// Fields are appended to those already loaded, so a second layout needs a Clear first, and noted
// field names must be set after that Clear because it empties them.
int16_t WebResultSet::LoadLayout(HostDocument* from, const uint8_t* layoutKey, bool allFields) {
  document = from;
  totalCount = DocumentRecordCount(from);
  HostCursor* cursor = nullptr;
  if (!host_.OpenLayoutFieldListSigned(from, layoutKey, 2, &cursor)) return kWebLayoutFieldsUnavailable;
  try {
    uint8_t fieldKey[kHostKeyBytes];
    LayoutFieldRecord record;
    int16_t repetitions = 0;
    // Counts every field of the layout, also those filtered out below, so the connection is
    // checked at fields 50, 100 and so on however few are kept.
    for (int seen = 1; host_.NextLayoutField(cursor, fieldKey, record.data(), &repetitions); ++seen) {
      unsigned char displayName[256];
      if (host_.GetFieldDisplayName(from, fieldKey, displayName)) {
        const CharBuffer name = FromPascal(displayName);
        // Without any noted name all fields are loaded; once one is noted, only noted fields pass
        // unless one of the two flags overrides this.
        if (allFields || wantsEveryLayoutField || notedFieldNames.empty() || notedFieldNames.count(LowerCopy(name)))
          AddField(from, name, fieldKey, record);
      }
      if (seen % kFieldsPerCheck == 0) CheckClientConnected();
    }
  } catch (...) {
    // The connection check throws when the client has gone, and the host's cursor has to be closed
    // before the exception leaves.
    host_.CloseLayoutFieldList(&cursor);
    throw;
  }
  host_.CloseLayoutFieldList(&cursor);
  return kWebNoError;
}

void WebResultSet::AddField(HostDocument* from, const CharBuffer& name, const uint8_t* fieldKey,
                            const LayoutFieldRecord& record) {
  FieldRef reference;
  host_.FieldRefFromKey(from, fieldKey, &reference);  // an unfilled reference stays in the result
  CharBuffer listName(0, 64);
  TextList items;
  const uint8_t* listRef = record.data() + kValueListNameOffset;
  // Only an object on the layout with a non-empty list name has a value list. For other fields the
  // name and items stay empty but are still stored below.
  if (ReadWord(record, kObjectNumberOffset) != -1 && listRef[0] != 0) {
    HostCursor* cursor = nullptr;
    if (host_.OpenValueListItems(from, listRef, &cursor)) {
      unsigned char text[256];
      host_.LookUpValueListName(cursor, text);
      listName = FromPascal(text);
      while (host_.NextValueListItem(cursor, text)) items.push_back(FromPascal(text));
      host_.CloseValueListItems(&cursor);
    }
  }
  // The five vectors share one index per field. Each must get exactly one entry here, or the
  // getters would pair a field with another field's layout data or list.
  fieldNames.push_back(ListText(name));
  fieldRefs.push_back(reference);
  layoutRecords.push_back(record);
  valueListNames.push_back(listName);
  valueListItems.push_back(std::move(items));
}

int16_t WebResultSet::LoadRecords(const WebRequestParms& request, HostDocument* from) {
  if (request.skip < 0 || request.maximum < 0) return kWebBadSkipOrMaximum;
  totalCount = DocumentRecordCount(from);
  HostRecordSet* set = nullptr;
  // A found set that cannot be opened counts as zero records, the same as an empty one.
  foundCount = host_.OpenRecordSetAtIndex(from, 1, kFoundSetListKey, false, &set) ? int32_t(host_.RecordSetCount(set)) : 0;
  // Find-all must not fail merely because the current found set is empty, so it turns to the list
  // of all records and takes the document's record count as the number found.
  if (request.action == kActionFindAll && foundCount == 0) {
    if (set) host_.CloseRecordSet(&set);
    set = nullptr;
    if (host_.OpenRecordSetAtIndex(from, 1, kAllRecordsListKey, false, &set)) foundCount = totalCount;
  }
  if (foundCount == 0) {
    if (set) host_.CloseRecordSet(&set);
    return kWebNoRecordsFound;
  }
  skip = request.skip < 0 ? 0 : request.skip;
  // Skipping past the end shows the last record instead of none: with 10 found and a skip of 12,
  // skip becomes 9 and the page is record 10.
  if (skip >= foundCount) skip = foundCount - 1;
  // Computed in 64 bits because maximum may be kAllRecords, the largest 32-bit value, and adding
  // any skip to it would overflow.
  const int64_t first = int64_t(skip) + 1;
  int64_t last = int64_t(skip) + request.maximum;
  if (last > foundCount) last = foundCount;
  // A maximum of 0 still yields one record: with skip 0, first is 1 and last is 0, which is raised
  // to 1.
  if (last < first) last = first;
  try {
    for (int64_t position = first; position <= last; ++position) {
      host_.RecordSetGoToIndex(set, int32_t(position));
      AddRecord(from, set, false);
      if ((position - first + 1) % kRecordsPerCheck == 0) CheckClientConnected();
    }
  } catch (...) {
    // This set is local to the call, unlike the member recordSet, so neither Clear nor the
    // destructor would close it after an exception.
    host_.CloseRecordSet(&set);
    throw;
  }
  host_.CloseRecordSet(&set);
  return kWebNoError;
}

// Adds one entry to each of the three record vectors, which share an index. With single set, the
// record stands alone, so the totals that LoadRecords otherwise sets are filled in here.
void WebResultSet::AddRecord(HostDocument* from, HostRecordSet* set, bool single) {
  uint8_t key[kHostKeyBytes] = {0};
  host_.RecordSetGetCurrentKey(set, key);
  CharBuffer id(0, 32);
  WriteRecordIdText(key + 1, key[0], id);
  recordIds.push_back(id.HasStorage() ? id : CharBuffer("", 0));
  // The length byte is kept with the key, because GetFieldValues hands the stored bytes back to
  // the host as a complete key.
  recordKeys.emplace_back(key, key + key[0] + 1);
  // Stored one above the host's count, so whatever is compared with GetModId must use the same
  // offset.
  modCounts.push_back(host_.GetRecordModCount(set) + 1);
  document = from;
  if (single) {
    totalCount = DocumentRecordCount(from);
    foundCount = 1;
    // Host positions start at 1, skip at 0.
    skip = host_.RecordSetGetPosition(set) - 1;
  }
}

int16_t WebResultSet::GetFieldName(int n, CharBuffer& out) const {
  if (!ValidField(n)) return kWebFieldOutOfRange;
  out = fieldNames[size_t(n)];
  return kWebNoError;
}

const FieldRef* WebResultSet::GetFieldDef(int n) const { return ValidField(n) ? &fieldRefs[size_t(n)] : nullptr; }

// Does no range check of its own; callers test ValidField first.
bool WebResultSet::OnLayout(int n) const { return ReadWord(layoutRecords[size_t(n)], kObjectNumberOffset) != -1; }

const LayoutFieldRecord* WebResultSet::GetFieldLayoutObject(int n) const {
  return ValidField(n) && OnLayout(n) ? &layoutRecords[size_t(n)] : nullptr;
}

int WebResultSet::GetFieldType(int n) const { return ValidField(n) ? fieldRefs[size_t(n)].dataType : 0; }
int WebResultSet::GetStorageKind(int n) const { return ValidField(n) ? fieldRefs[size_t(n)].storageKind : 0; }
bool WebResultSet::IsRepeatingField(int n) const {
  return ValidField(n) && (fieldRefs[size_t(n)].flags & kFieldRepeating) != 0;
}
int WebResultSet::GetMaxRepetitions(int n) const { return ValidField(n) ? fieldRefs[size_t(n)].repetitionCount : 0; }

// A field on the layout reports what its object shows, so a stored -3 gives 3; a field that is not
// on it reports the repetitions of its definition.
int WebResultSet::GetRepetitionsShown(int n) const {
  if (!ValidField(n)) return 0;
  if (OnLayout(n)) return std::abs(int(ReadWord(layoutRecords[size_t(n)], kRepetitionsShownOffset)));
  return fieldRefs[size_t(n)].repetitionCount;
}

int WebResultSet::GetControlStyle(int n) const {
  return ValidField(n) && OnLayout(n) ? layoutRecords[size_t(n)][kControlStyleOffset] : 0;
}

// Entry is refused only by a set flag on a field that is on the layout. An index out of range also
// gives true, so the result does not prove that the field exists.
bool WebResultSet::AllowsEntry(int n) const {
  return !ValidField(n) || !OnLayout(n) ||
         (uint16_t(ReadWord(layoutRecords[size_t(n)], kEntryFlagsOffset)) & kEntryNotAllowedFlag) == 0;
}

bool WebResultSet::IsEmptyAllowed(int n) const {
  return !ValidField(n) || (fieldRefs[size_t(n)].validationFlags & kValidateNotEmpty) == 0;
}

// Compares without regard to letter case, and the first of several equal names wins. The suffix is
// taken off a copy, leaving the caller's name as it was. The index is written only on success.
int16_t WebResultSet::FindField(const CharBuffer& name, int& index) const {
  CharBuffer wanted(0, 64);
  wanted = name;
  wanted.TakeNumberSuffix();
  wanted.ToLower();
  for (int n = 0; n < FieldCount(); ++n) {
    if (std::strcmp(LowerCopy(fieldNames[size_t(n)]).CStr(), wanted.CStr()) == 0) {
      index = n;
      return kWebNoError;
    }
  }
  return kWebFieldOutOfRange;
}

// A value the host cannot deliver adds no entry, so the list may be shorter than the number of
// rows or repetitions asked for.
void WebResultSet::FetchValue(HostRecordSet* set, FieldRef& reference, TextList& out) {
  if (host_.GetFieldValueTranslated(set, reference, valueBuffer_) != 0) return;
  std::string bytes;
  host_.ReadValueBytes(valueBuffer_, &bytes);
  CharBuffer value(0, 64);
  // Container bytes are not text; they are written out with the same routine as record IDs.
  if (reference.dataType == kTypeContainer)
    WriteRecordIdText(reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()), value);
  else
    value = std::vector<char>(bytes.begin(), bytes.end());
  out.push_back(value.HasStorage() ? value : CharBuffer("", 0));
}

// Needs LoadLayout for the fields and, except for global fields, loaded records. A record equal to
// RecordCount passes the first check so that a global field can be read with no records at all, as
// record 0 of 0; other fields then return no values and no error.
int16_t WebResultSet::GetFieldValues(int record, const CharBuffer& name, TextList& out) {
  if (record < 0 || record > RecordCount() || !document) return kWebFieldOutOfRange;
  int index = 0;
  if (const int16_t error = FindField(name, index)) return error;
  // A copy, because the loop below changes its repetition and the loaded reference must stay as it
  // is.
  FieldRef reference = fieldRefs[size_t(index)];
  if (reference.storageKind == kStorageGlobal) {
    // A global value does not depend on the record, so a set that is already open serves at
    // whatever record it stands.
    if (!recordSet) host_.OpenRecordSetAtIndex(document, 0, kAllRecordsListKey, false, &recordSet);
  } else {
    if (record >= RecordCount()) return kWebNoError;
    const uint8_t* key = recordKeys[size_t(record)].data();
    // The set may stand on the record of an earlier call, so it is moved to this record's key each
    // time; it is opened only once.
    if (recordSet)
      host_.RecordSetGoToKey(recordSet, key);
    else
      host_.OpenRecordSetAt(document, key, kAllRecordsListKey, false, &recordSet);
  }
  if (!recordSet) return kWebNoError;
  // A name with "::" belongs to a related table. It gives one value per related row, and its
  // repetitions are not walked through.
  if (std::strstr(fieldNames[size_t(index)].CStr(), "::")) {
    HostRecordSet* related = nullptr;
    if (host_.OpenRelatedRecordSet(recordSet, reference.relationship, 1, &related) == 0) {
      const uint32_t rows = host_.RecordSetCount(related);
      for (uint32_t row = 1; row <= rows; ++row) {
        host_.RecordSetGoToIndex(related, int32_t(row));
        FetchValue(related, reference, out);
      }
    }
    // A record without related rows still gets an open (empty) set back.
    if (related) host_.CloseRecordSet(&related);
    return kWebNoError;
  }
  // A count of zero or less is read as one, so a field is always fetched at least once.
  const int repetitions = reference.repetitionCount > 0 ? reference.repetitionCount : 1;
  for (int repetition = 1; repetition <= repetitions; ++repetition) {
    reference.repetition = int16_t(repetition);
    FetchValue(recordSet, reference, out);
  }
  return kWebNoError;
}

// Opens and closes a set of its own, leaving the member recordSet where it is. The result is
// either kWebFieldOutOfRange or the host's own code.
int16_t WebResultSet::GetStyledFieldText(int record, FieldRef& reference, bool related, int row, int repetition,
                                         HostValueBuffer* buffer) {
  if (record < 0 || record >= RecordCount()) return kWebFieldOutOfRange;
  HostRecordSet* set = nullptr;
  if (!host_.OpenRecordSetAt(document, recordKeys[size_t(record)].data(), kAllRecordsListKey, false, &set))
    return kWebFieldOutOfRange;
  int16_t result = kWebFieldOutOfRange;
  if (related) {
    HostRecordSet* rows = nullptr;
    result = host_.OpenRelatedRecordSet(set, reference.relationship, 1, &rows);
    if (result == 0) {
      // The row counts from 1 and goes to the host unchanged, while the repetition below counts
      // from 0 and is raised by one.
      host_.RecordSetGoToIndex(rows, row);
      result = host_.GetFieldValueTranslated(rows, reference, buffer);
    }
    if (rows) host_.CloseRecordSet(&rows);
  } else {
    // Writes into the caller's reference, which keeps this repetition after the call.
    reference.repetition = int16_t(repetition + 1);
    result = host_.GetFieldValueTranslated(set, reference, buffer);
  }
  host_.CloseRecordSet(&set);
  return result;
}

// The reference leads into the loaded records and does not outlive a Clear; an index out of range
// gives a shared empty text.
const CharBuffer& WebResultSet::GetRecordId(int n) const {
  static const CharBuffer empty("", 0);
  return n >= 0 && n < RecordCount() ? recordIds[size_t(n)] : empty;
}

int32_t WebResultSet::GetModId(int n) const { return n >= 0 && n < RecordCount() ? modCounts[size_t(n)] : -1; }

int WebResultSet::CountValueListItemsAt(int n) const {
  return ValidField(n) ? int(valueListItems[size_t(n)].size()) : kWebFieldOutOfRange;
}

int WebResultSet::CountValueListItems(const CharBuffer& name) const {
  int index = 0;
  // This short form, used by the other look-ups by name too, depends on kWebNoError being zero.
  if (const int16_t error = FindField(name, index)) return error;
  return CountValueListItemsAt(index);
}

int16_t WebResultSet::GetValueListItemAt(int n, int item, CharBuffer& out) const {
  if (!ValidField(n) || item < 0 || item >= int(valueListItems[size_t(n)].size())) return kWebFieldOutOfRange;
  out = valueListItems[size_t(n)][size_t(item)];
  return kWebNoError;
}

int16_t WebResultSet::GetValueListItem(const CharBuffer& name, int item, CharBuffer& out) const {
  int index = 0;
  if (const int16_t error = FindField(name, index)) return error;
  return GetValueListItemAt(index, item, out);
}

int16_t WebResultSet::GetValueListNameAt(int n, CharBuffer& out) const {
  if (!ValidField(n)) return kWebFieldOutOfRange;
  out = valueListNames[size_t(n)];
  return kWebNoError;
}

int16_t WebResultSet::GetValueListName(const CharBuffer& name, CharBuffer& out) const {
  int index = 0;
  if (const int16_t error = FindField(name, index)) return error;
  return GetValueListNameAt(index, out);
}

// Gives the raw length-prefixed name from the layout record, while GetValueListName gives the name
// the host looked up when the layout was loaded. The caller's array needs room for the length byte
// and the whole name.
int16_t WebResultSet::GetValueListRef(const CharBuffer& name, unsigned char* out) const {
  int index = 0;
  if (const int16_t error = FindField(name, index)) return error;
  const uint8_t* listRef = layoutRecords[size_t(index)].data() + kValueListNameOffset;
  // The length byte comes from the record itself, so it is held to the bytes that follow it there;
  // a larger one would make the copy read past the record's end.
  const int length = listRef[0] <= kLayoutFieldRecordBytes - kValueListNameOffset - 1
                         ? listRef[0]
                         : kLayoutFieldRecordBytes - kValueListNameOffset - 1;
  out[0] = uint8_t(length);
  std::memcpy(out + 1, listRef + 1, size_t(length));
  return kWebNoError;
}

// Compares the whole value with regard to letter case. The repetition counts from 0 through the
// values fetched, so for a related field it selects a row.
bool WebResultSet::FieldValueEquals(const CharBuffer& name, const CharBuffer& text, int record,
                                    unsigned repetition) {
  TextList values;
  if (GetFieldValues(record, name, values) != kWebNoError || repetition >= values.size()) return false;
  return std::strcmp(values[repetition].CStr(), text.CStr()) == 0;
}

// Looks for a whole line, ignoring letter case: in a value with the lines Red and Blue, "blue" is
// found but "blu" is not.
bool WebResultSet::FieldValueContains(const CharBuffer& name, const CharBuffer& text, int record,
                                      unsigned repetition) {
  TextList values;
  if (GetFieldValues(record, name, values) != kWebNoError || repetition >= values.size()) return false;
  const CharBuffer& value = values[repetition];
  if (value.IsEmpty()) return false;
  const CharBuffer wanted = LowerCopy(text);
  for (int pos = 0; pos < value.Length(); ++pos) {
    CharBuffer line(0, 64);
    value.NextToken(pos, line, '\r');
    // An empty line ends the search, so lines after it are not compared and an empty text never
    // matches.
    if (line.IsEmpty()) return false;
    line.ToLower();
    if (std::strcmp(line.CStr(), wanted.CStr()) == 0) return true;
  }
  return false;
}

// The prefix includes the "::", so "Order" does not match "Orders::Item". The first loaded field
// of the relationship whose values can be read gives the count; with no such field on the loaded
// layout the result is 0.
int WebResultSet::CountPortalRows(int record, const CharBuffer& relationship) {
  CharBuffer prefix(0, 64);
  prefix = relationship;
  prefix.Append("::");
  prefix.ToLower();
  for (int n = 0; n < FieldCount(); ++n) {
    const CharBuffer lowered = LowerCopy(fieldNames[size_t(n)]);
    if (std::strncmp(lowered.CStr(), prefix.CStr(), size_t(prefix.Length())) != 0) continue;
    TextList values;
    if (GetFieldValues(record, fieldNames[size_t(n)], values) == kWebNoError) return int(values.size());
  }
  return 0;
}

}  // namespace tabulo::web
