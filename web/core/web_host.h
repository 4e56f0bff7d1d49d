// The host services the web publishing core calls, as one narrow interface.
// The plug-in reaches the host through the call block's table of services;
// an adapter over that table implements this interface in the plug-in, and
// the native tests implement it with doubles. Documents, record sets, list
// cursors and value buffers are the host's own objects, opaque here.
//
// Every service here is a typed one of the call block: record sets, field
// references, field values, the document information record, the layout
// field list, field display names and value list items.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "char_buffer.h"

// The engine's format and value records (engine/file_format.h, engine/value_text.h),
// handed through unchanged.
struct TFileFormatRec;
struct NumRec;
struct DateRec;
struct TimeRec;

namespace tabulo::web {

struct HostDocument;
struct HostRecordSet;
struct HostCursor;
struct HostValueBuffer;

// Bytes of host keys and Pascal strings.
constexpr int kHostKeyBytes = 64;
constexpr int kLayoutFieldRecordBytes = 250;

// A text value's own style runs as the value carries them: the run array in
// host byte order (a 16-bit count, then 20-byte runs), the attributes the
// runs set (bits: font 1, face 2, size 4, colour 8) and the file whose font
// numbers they use (null: the field's own file).
struct ValueStyleRuns {
  std::string runArray;
  int16_t modeFlags = 0;
  HostDocument* fontFile = nullptr;
};

// Storage kinds and data types of a field reference.
enum FieldStorageKind : uint8_t {
  kStorageStandard = 1,
  kStorageStoredCalculation = 2,
  kStorageSummary = 3,
  kStorageUnstoredCalculation = 4,
  kStorageGlobal = 5,
};
enum FieldDataType : uint8_t { kTypeText = 1, kTypeNumber = 2, kTypeDate = 3, kTypeTime = 4, kTypeContainer = 5 };
constexpr uint16_t kFieldRepeating = 0x200;
constexpr uint16_t kFieldNotModifiable = 0x100;
constexpr uint16_t kValidateNotEmpty = 0x8;
// A relationship's option bit: related records may be created through it.
constexpr uint16_t kRelationAllowsCreation = 0x02;

// A field's access under the file's current password.
enum FieldAccess : uint8_t { kAccessNone = 0, kAccessFull = 1, kAccessReadOnly = 2 };

// What the host tells of an open document for a plug-in id: the current
// password's privileges, whether the file is shared with that plug-in
// turned on for it, and the record count.
struct DocumentInfo {
  uint32_t flags = 0;
  uint32_t recordCount = 0;
  unsigned char fileName[256] = {0};  // length-prefixed
};
enum DocumentInfoFlags : uint32_t {
  kPrivilegeBrowse = 0x1,
  kPrivilegeEdit = 0x2,
  kPrivilegeCreate = 0x20,
  kPrivilegeDelete = 0x40,
  kSharedWithPlugIn = 0x200000,
};
// The id the web plug-in asks the host's document information with (its
// sharing mark); the data access plug-ins have their own.
constexpr char kWebPlugInId[] = "QWEB";

// The area where the host keeps a file's access record while a request runs
// under another password.
constexpr int kPasswordSaveAreaBytes = 68;

// A field as seen from a record set: what the web core reads of the host's
// field reference, and the host's own reference, handed back unchanged.
struct FieldRef {
  std::vector<uint8_t> host;   // the host's reference, filled by FieldRefFromKey
  uint8_t storageKind = 0;
  uint8_t dataType = 0;
  uint16_t flags = 0;
  uint16_t validationFlags = 0;
  uint8_t access = kAccessFull;
  int16_t repetitionCount = 0;
  int16_t repetition = 1;      // written before a fetch
  unsigned char relationship[kHostKeyBytes] = {0};  // length-prefixed; empty for the document's own field
  HostDocument* holder = nullptr;  // the file that holds the field (a related file for a related field)
};

// The four-character type of a container's stored item, as the host keeps it
// (its characters in memory order).
constexpr uint32_t ContainerItemType(const char (&c)[5]) {
  return uint32_t(uint8_t(c[0])) | (uint32_t(uint8_t(c[1])) << 8) | (uint32_t(uint8_t(c[2])) << 16) |
         (uint32_t(uint8_t(c[3])) << 24);
}

// An entry of a database's web sort fields (the view setup's sort order):
// the field's name, its repetition, the order (0 ascending, 1 descending, 2
// by a value list) and that value list's name.
struct WebSortEntry {
  std::string field;
  int repetition = 1;
  uint8_t order = 0;
  std::string valueList;
};

class WebHost {
 public:
  virtual ~WebHost() = default;

  // The host's alert mode: every bit on suppresses its alerts while a
  // request runs, so that failures come back as numbers.
  virtual uint8_t GetAlertMode() = 0;
  virtual void SetAlertMode(uint8_t mode) = 0;

  // Documents.
  virtual HostDocument* FindOpenDocumentByName(const unsigned char* name) = 0;
  // The document information record of plug-in `plugInId`.
  virtual bool GetDocumentInfo(HostDocument* document, const char* plugInId, DocumentInfo* info) = 0;

  // Passwords: whether a length-prefixed password is the file's current
  // one; the file put under another password (the previous access record
  // kept in the save area), or with none the saved record put back.
  virtual bool IsCurrentPassword(HostDocument* document, const unsigned char* password) = 0;
  virtual bool SwitchPassword(HostDocument* document, const unsigned char* password,
                              uint8_t saveArea[kPasswordSaveAreaBytes]) = 0;

  // The keys of a length-prefixed field name ("Relationship::Field" for a
  // related one; the relation key is empty for the document's own field).
  virtual bool ResolveFieldName(HostDocument* document, const unsigned char* name,
                                uint8_t relationKey[kHostKeyBytes], uint8_t fieldKey[kHostKeyBytes]) = 0;

  // A layout's fields (kind 2: with signed repetitions).
  virtual bool OpenLayoutFieldListSigned(HostDocument* document, const uint8_t* layoutKey, int kind,
                                         HostCursor** cursor) = 0;
  virtual bool NextLayoutField(HostCursor* cursor, uint8_t fieldKey[kHostKeyBytes],
                               uint8_t record[kLayoutFieldRecordBytes], int16_t* repetitions) = 0;
  virtual void CloseLayoutFieldList(HostCursor** cursor) = 0;
  virtual bool GetFieldDisplayName(HostDocument* document, const uint8_t* fieldKey, unsigned char name[256]) = 0;
  virtual bool FieldRefFromKey(HostDocument* document, const uint8_t* fieldKey, FieldRef* reference) = 0;

  // Value lists, by the length-prefixed key a layout object holds.
  virtual bool OpenValueListItems(HostDocument* document, const unsigned char* name, HostCursor** cursor) = 0;
  // The key of the file's value list named `name` (length-prefixed, letter
  // case ignored); false when the file has none of that name.
  virtual bool FindValueListKey(HostDocument* document, const unsigned char* name, uint8_t key[kHostKeyBytes]) = 0;
  virtual void LookUpValueListName(HostCursor* cursor, unsigned char name[256]) = 0;
  virtual bool NextValueListItem(HostCursor* cursor, unsigned char item[256]) = 0;
  virtual void CloseValueListItems(HostCursor** cursor) = 0;

  // Record sets over a list key ([2][1][7] the found set, [2][1][13] all records).
  virtual bool OpenRecordSetAtIndex(HostDocument* document, int32_t index, const uint8_t* listKey, bool unstored,
                                    HostRecordSet** set) = 0;
  virtual bool OpenRecordSetAt(HostDocument* document, const uint8_t* key, const uint8_t* listKey, bool unstored,
                               HostRecordSet** set) = 0;
  virtual void CloseRecordSet(HostRecordSet** set) = 0;
  virtual uint32_t RecordSetCount(HostRecordSet* set) = 0;
  virtual bool RecordSetGoToIndex(HostRecordSet* set, int32_t index) = 0;
  virtual bool RecordSetGoToKey(HostRecordSet* set, const uint8_t* key) = 0;
  virtual void RecordSetGetCurrentKey(HostRecordSet* set, uint8_t key[kHostKeyBytes]) = 0;
  virtual int32_t RecordSetGetPosition(HostRecordSet* set) = 0;
  virtual int32_t GetRecordModCount(HostRecordSet* set) = 0;
  [[nodiscard]] virtual int16_t OpenRelatedRecordSet(HostRecordSet* parent, const unsigned char* relationship,
                                                     int32_t positioning, HostRecordSet** related) = 0;

  // A relationship of `master` by its key: the related file, the keys of
  // the two match fields (in the master and in the related file) and the
  // relationship's option bits. 0 found; 1 the related file cannot be
  // opened; 103 no such relationship.
  [[nodiscard]] virtual int16_t LookupRelation(HostDocument* master, const unsigned char* relationKey,
                                               HostDocument** related, uint8_t matchHere[kHostKeyBytes],
                                               uint8_t matchRelated[kHostKeyBytes], uint16_t* options) = 0;

  // Field values, read into one reusable value buffer.
  virtual HostValueBuffer* NewValueBuffer() = 0;
  virtual void DisposeValueBuffer(HostValueBuffer* buffer) = 0;
  [[nodiscard]] virtual int16_t GetFieldValueTranslated(HostRecordSet* set, const FieldRef& reference,
                                                        HostValueBuffer* buffer) = 0;
  // The value's bytes (the handle locked while they are copied).
  virtual void ReadValueBytes(HostValueBuffer* buffer, std::string* bytes) = 0;
  // A text value's own style runs: false when it carries none.
  virtual bool ReadValueStyleRuns(HostValueBuffer* buffer, ValueStyleRuns* runs) = 0;

  // Stores a text into a field of the current record (of a record set, a
  // find request or a related row), validated as typing would be: the
  // host's result.
  [[nodiscard]] virtual int16_t SetFieldText(HostRecordSet* set, const FieldRef& reference,
                                             const std::string& text) = 0;

  // Changes of records: the current one deleted, a new one (or a duplicate
  // of the current one) made current, an edit begun, ended (storing it) or
  // given up, a record marked. The host's results.
  [[nodiscard]] virtual int16_t RecordSetDeleteCurrent(HostRecordSet* set) = 0;
  [[nodiscard]] virtual int16_t RecordSetCommit(HostRecordSet* set, bool duplicate, bool endEdit) = 0;
  [[nodiscard]] virtual int16_t RecordSetLockCurrent(HostRecordSet* set) = 0;
  [[nodiscard]] virtual int16_t RecordSetUnlockCurrent(HostRecordSet* set) = 0;
  [[nodiscard]] virtual int16_t RecordSetRevertCurrent(HostRecordSet* set) = 0;
  [[nodiscard]] virtual int16_t SetRecordMark(HostRecordSet* set, bool toggle, bool value) = 0;

  // The document window's found set: all records, the stored find requests
  // run, one record alone; sorted by its sort order, or unsorted.
  [[nodiscard]] virtual int16_t ShowAllRecords(HostDocument* document) = 0;
  [[nodiscard]] virtual int16_t PerformFind(HostDocument* document) = 0;
  [[nodiscard]] virtual int16_t ShowRecordAsFoundSet(HostDocument* document, const uint8_t* recordKey) = 0;
  virtual bool SortWindowFoundSet(HostDocument* document, bool unsort, bool showAlert) = 0;
  // The window's sort order: emptied, or entry n (from 1) set.
  virtual void ClearSortOrder(HostDocument* document) = 0;
  virtual bool PutSortOrderEntry(HostDocument* document, int32_t n, const FieldRef& reference, uint8_t order,
                                 uint8_t language, const unsigned char* valueListName) = 0;

  // Layouts, by number from 1: their count, names and keys.
  virtual int32_t GetLayoutCount(HostDocument* document) = 0;
  virtual void GetLayoutNameInList(HostDocument* document, int32_t n, unsigned char name[256]) = 0;
  virtual void GetLayoutNameByNumber(HostDocument* document, int32_t n, uint8_t key[kHostKeyBytes]) = 0;

  // Scripts: a script's key by name, running it, and every script's name.
  virtual bool FindScriptByName(HostDocument* document, const unsigned char* name, uint8_t key[kHostKeyBytes]) = 0;
  virtual bool RunScript(HostDocument* document, const uint8_t* key) = 0;
  virtual void ListScriptNames(HostDocument* document, std::vector<std::string>* names) = 0;

  // The document's 23-byte view setup record (its web style, view layouts
  // and sort mode).
  virtual void GetViewSetup(HostDocument* document, uint8_t record[23]) = 0;
  // The names of the document's value lists, in their stored order.
  virtual void ListValueListNames(HostDocument* document, std::vector<std::string>* names) = 0;
  // The web sort fields of the document's view setup, made its working sort
  // order first (entries whose field is gone left out).
  virtual void ListWebSortFields(HostDocument* document, std::vector<WebSortEntry>* entries) = 0;
  // Opens the file at a full path in a window of its own, without dialogs:
  // the open's result (0 opened, 100 no such file).
  virtual int16_t OpenDocumentByPath(const std::string& path) = 0;
  // The open documents after `after` (none: the first); a document's window closed.
  virtual HostDocument* NextOpenDocument(HostDocument* after) = 0;
  virtual void CloseDocumentWindow(HostDocument* document) = 0;

  // Frees a host handle.
  virtual void DisposeHandle(void* handle) = 0;

  // Pictures of container values, by the length-prefixed key a container
  // field's value gives: the frame of the picture it shows (left, top,
  // right, bottom; the host's 102 when the value cannot be read), the types
  // of the object's stored items in order (false when there is no such
  // object), and one item's bytes (false when it cannot be read).
  virtual int16_t GetFieldPictureBounds(HostDocument* document, const uint8_t* key, int16_t bounds[4]) = 0;
  virtual bool GetContainerItemTypes(HostDocument* document, const uint8_t* key, std::vector<uint32_t>* types) = 0;
  virtual bool GetContainerItemData(HostDocument* document, const uint8_t* key, uint32_t type,
                                    std::string* bytes) = 0;
  // The full path of the file a container value refers to (a picture or a
  // movie stored by reference); false when the reference cannot be resolved.
  virtual bool GetContainerReferencePath(HostDocument* document, const uint8_t* key, std::string* path) = 0;
  // The value's stored picture drawn by the host into a bitmap of the
  // frame's size (left, top, right, bottom) and compressed to JPEG; false
  // when it holds no picture the host can draw or the bitmap cannot be made.
  virtual bool RenderPictureAsJpeg(HostDocument* document, const uint8_t* key, const int16_t frame[4],
                                   std::string* jpeg) = 0;

  // The face name of a font number in a file (Macintosh text; empty when the
  // file has no such font).
  virtual std::string GetFontName(HostDocument* document, uint16_t font) = 0;
  // Rewrites a length-prefixed value (at most 255 characters) for display by
  // its data type (2 number, 3 date, 4 time; others are left as they are)
  // with the number, date and time formats that follow the character style
  // of a field style record (a layout field record from byte 52), read with
  // the field file's settings (the database file's when none is given).
  virtual void FormatValueByType(HostDocument* fieldFile, HostDocument* databaseFile, unsigned char* value,
                                 const uint8_t* fieldStyle, uint8_t dataType) = 0;

  // A document's number, date and time formats (none for no document), and
  // the engine's conversions between texts and value records by a format.
  virtual const TFileFormatRec* GetDocFormatRecord(HostDocument* document) = 0;
  virtual void Intl_NumStrToNRec(const uint8_t* text, NumRec* number, const TFileFormatRec* format) = 0;
  virtual void Intl_NRecToNumStr(const NumRec* number, uint8_t* text, const TFileFormatRec* format) = 0;
  virtual void Intl_DateStrToDRec(const uint8_t* text, DateRec* date, const TFileFormatRec* format,
                                  uint8_t options) = 0;
  virtual void Intl_DRecToDateStr(const DateRec* date, uint8_t* text, const TFileFormatRec* format) = 0;
  virtual void Intl_TimeStrToTRec(const uint8_t* text, TimeRec* time, const TFileFormatRec* format) = 0;
  virtual void Intl_TRecToTimeStr(const TimeRec* time, uint8_t* text, const TFileFormatRec* format) = 0;
  // A date's day number and a time's seconds, as the host counts them.
  virtual int32_t Intl_DRecToDays(const DateRec* date) = 0;
  virtual int32_t Intl_TRecToSeconds(const TimeRec* time) = 0;
};

// The key a field reference is made from: the field key alone, or with a
// relation key [total][relation length + field length + 1][0], the relation
// key's bytes, the field key's bytes (all keys length-prefixed).
void MakeQualifiedFieldName(const uint8_t* relationKey, const uint8_t* fieldKey, uint8_t out[kHostKeyBytes]);

// List keys of record sets.
extern const uint8_t kFoundSetListKey[3];
extern const uint8_t kAllRecordsListKey[3];

}  // namespace tabulo::web
