// WebResultSet: what a web action found. The fields of the result (in layout
// order, with their references, layout records and value lists), the page of
// records (IDs, keys and modification counts, taken once while the page is
// loaded), the counts, the last error and an -img action's picture. Field
// values are fetched on demand through one record set that the result opens
// on first use and keeps until it is cleared.
//
// The field lists stay parallel (index n of each describes field n), and so
// do the record lists. Getters never fail: an index out of range gives the
// value each names. The long loops check every 50 fields and every 10
// records that the client is still there, and release what they hold before
// passing on session_dropped or an allocation failure.
#pragma once
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "char_buffer.h"
#include "web_host.h"
#include "web_request_parms.h"

namespace tabulo::web {

using LayoutFieldRecord = std::array<uint8_t, kLayoutFieldRecordBytes>;
using RecordKey = std::vector<uint8_t>;  // length-prefixed, length byte included

// Adds the lower-cased name to the noted names; an empty name is ignored.
void NoteFieldName(std::set<CharBuffer>& noted, const CharBuffer& name);

class WebResultSet {
 public:
  explicit WebResultSet(WebHost& host);
  ~WebResultSet();
  WebResultSet(const WebResultSet&) = delete;
  WebResultSet& operator=(const WebResultSet&) = delete;

  void Clear();

  // 0, or 105 when the layout's field list cannot be opened. With `allFields`
  // false only the noted fields are taken (all when none are noted, or when
  // the page asked for every layout field).
  int16_t LoadLayout(HostDocument* document, const uint8_t* layoutKey, bool allFields);
  void AddField(HostDocument* document, const CharBuffer& name, const uint8_t* fieldKey,
                const LayoutFieldRecord& record);
  // The page of the found set: 0, 5 (negative skip or maximum) or 401.
  int16_t LoadRecords(const WebRequestParms& request, HostDocument* document);
  void AddRecord(HostDocument* document, HostRecordSet* set, bool single);

  // The host the result reads through.
  WebHost& Host() const { return host_; }
  int FieldCount() const { return int(fieldNames.size()); }
  int RecordCount() const { return int(recordIds.size()); }

  int16_t GetFieldName(int n, CharBuffer& out) const;
  const FieldRef* GetFieldDef(int n) const;
  const LayoutFieldRecord* GetFieldLayoutObject(int n) const;
  int GetFieldType(int n) const;
  int GetStorageKind(int n) const;
  bool IsRepeatingField(int n) const;
  int GetMaxRepetitions(int n) const;
  int GetRepetitionsShown(int n) const;
  int GetControlStyle(int n) const;
  bool IsEmptyAllowed(int n) const;
  // False when field n's object on the layout is marked "no entry": the
  // pages offer no control for it, and changes sent for it are not stored.
  bool AllowsEntry(int n) const;
  int16_t FindField(const CharBuffer& name, int& index) const;

  int16_t GetFieldValues(int record, const CharBuffer& name, TextList& out);
  int16_t GetStyledFieldText(int record, FieldRef& reference, bool related, int row, int repetition,
                             HostValueBuffer* buffer);
  const CharBuffer& GetRecordId(int n) const;
  int32_t GetModId(int n) const;

  int CountValueListItemsAt(int n) const;
  int CountValueListItems(const CharBuffer& name) const;
  int16_t GetValueListItemAt(int n, int item, CharBuffer& out) const;
  int16_t GetValueListItem(const CharBuffer& name, int item, CharBuffer& out) const;
  int16_t GetValueListNameAt(int n, CharBuffer& out) const;
  int16_t GetValueListName(const CharBuffer& name, CharBuffer& out) const;
  int16_t GetValueListRef(const CharBuffer& name, unsigned char* out) const;

  bool FieldValueEquals(const CharBuffer& name, const CharBuffer& text, int record, unsigned repetition);
  bool FieldValueContains(const CharBuffer& name, const CharBuffer& text, int record, unsigned repetition);
  int CountPortalRows(int record, const CharBuffer& relationship);

  std::set<CharBuffer> notedFieldNames;
  // A page lists every field of the layout (its layout field listing): the
  // layout loads them all, whichever the page also names.
  bool wantsEveryLayoutField = false;
  TextList fieldNames;
  std::vector<FieldRef> fieldRefs;
  std::vector<LayoutFieldRecord> layoutRecords;
  TextList valueListNames;
  std::vector<TextList> valueListItems;
  TextList recordIds;
  std::vector<RecordKey> recordKeys;
  std::vector<int32_t> modCounts;
  int32_t foundCount = 0;
  int32_t totalCount = 0;
  // The plug-in whose document information gives the file's record count.
  const char* plugInId = kWebPlugInId;
  int32_t skip = 0;
  int32_t lastError = 0;
  CharBuffer errorFieldName{63, 0};
  // The picture an -img action found: its bytes, and JPEG (else GIF).
  bool hasImage = false;
  std::string imageBytes;
  uint8_t imageIsJpeg = 0;
  HostDocument* document = nullptr;
  HostRecordSet* recordSet = nullptr;

 private:
  bool ValidField(int n) const { return n >= 0 && n < FieldCount(); }
  bool OnLayout(int n) const;
  void FetchValue(HostRecordSet* set, FieldRef& reference, TextList& out);
  int32_t DocumentRecordCount(HostDocument* document);

  WebHost& host_;
  HostValueBuffer* valueBuffer_;
};

}  // namespace tabulo::web
