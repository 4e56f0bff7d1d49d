// The web core's host services over the plug-in call block: the WebHost that
// a plug-in built on the web core uses, calling the host's typed services by
// their slots. It reads the host's field references and field values in the
// layouts the call block shares with plug-ins (headers only: a plug-in links
// none of the host's code). Layout field lists and value list items are the
// host's cursors, opaque here.
#pragma once
#include "plugin_call_block.h"
#include "web_host.h"

namespace tabulo::core {
// Declares a web host whose methods pass each request on through a call block that it points to.
// The object keeps nothing but that pointer, so the state of a task lives in the cursors, record
// sets and value buffers that the caller holds between calls. What an open or new method hands out
// is used and then given to the matching close or dispose method. The block can be replaced
// between calls, and later requests then go through the new one. FieldValue is only declared, so
// users of this header do not need its definition.
struct FieldValue;
}

namespace tabulo::web {

// Nothing guards the block pointer, so replacing the block must not overlap with a call on another
// thread.
class CallBlockWebHost : public WebHost {
 public:
  // The pointer is stored without a check. explicit keeps a bare block pointer from turning into a
  // host unasked.
  explicit CallBlockWebHost(PlugInCallBlock* block) : block_(block) {}
  // The block of the host's call in progress.
  void SetBlock(PlugInCallBlock* block) { block_ = block; }
  // CallBlockLayoutHost asks for the block here at each of its service lookups, so it follows a
  // SetBlock without being told.
  PlugInCallBlock* Block() const { return block_; }
  // The host's value record a value buffer of this host reads into.
  static core::FieldValue* ValueRecordOf(HostValueBuffer* buffer);

  uint8_t GetAlertMode() override;
  void SetAlertMode(uint8_t mode) override;
  HostDocument* FindOpenDocumentByName(const unsigned char* name) override;
  // Read info only after a true result.
  bool GetDocumentInfo(HostDocument* document, const char* plugInId, DocumentInfo* info) override;
  bool IsCurrentPassword(HostDocument* document, const unsigned char* password) override;
  bool SwitchPassword(HostDocument* document, const unsigned char* password,
                      uint8_t saveArea[kPasswordSaveAreaBytes]) override;
  bool ResolveFieldName(HostDocument* document, const unsigned char* name, uint8_t relationKey[kHostKeyBytes],
                        uint8_t fieldKey[kHostKeyBytes]) override;

  // The cursor from here is stepped with NextLayoutField and ended with CloseLayoutFieldList,
  // which takes its address in order to set it to null.
  bool OpenLayoutFieldListSigned(HostDocument* document, const uint8_t* layoutKey, int kind,
                                 HostCursor** cursor) override;
  bool NextLayoutField(HostCursor* cursor, uint8_t* fieldKey, uint8_t* record, int16_t* repetitions) override;
  void CloseLayoutFieldList(HostCursor** cursor) override;
  bool GetFieldDisplayName(HostDocument* document, const uint8_t* fieldKey, unsigned char* name) override;
  // The filled reference is what GetFieldValueTranslated, SetFieldText and PutSortOrderEntry
  // expect. Its saved host bytes must stay as they are in between, while the repetition may be
  // changed.
  bool FieldRefFromKey(HostDocument* document, const uint8_t* fieldKey, FieldRef* reference) override;

  // The cursor opened here goes to CloseValueListItems when done. FindValueListKey below walks a
  // cursor of its own and leaves the caller nothing to close.
  bool OpenValueListItems(HostDocument* document, const unsigned char* name, HostCursor** cursor) override;
  bool FindValueListKey(HostDocument* document, const unsigned char* name, uint8_t key[kHostKeyBytes]) override;
  void LookUpValueListName(HostCursor* cursor, unsigned char name[256]) override;
  bool NextValueListItem(HostCursor* cursor, unsigned char* item) override;
  void CloseValueListItems(HostCursor** cursor) override;

  bool OpenRecordSetAtIndex(HostDocument* document, int32_t index, const uint8_t* listKey, bool unstored,
                            HostRecordSet** set) override;
  bool OpenRecordSetAt(HostDocument* document, const uint8_t* key, const uint8_t* listKey, bool unstored,
                       HostRecordSet** set) override;
  void CloseRecordSet(HostRecordSet** set) override;
  uint32_t RecordSetCount(HostRecordSet* set) override;
  bool RecordSetGoToIndex(HostRecordSet* set, int32_t index) override;
  bool RecordSetGoToKey(HostRecordSet* set, const uint8_t* key) override;
  void RecordSetGetCurrentKey(HostRecordSet* set, uint8_t key[kHostKeyBytes]) override;
  int32_t RecordSetGetPosition(HostRecordSet* set) override;
  int32_t GetRecordModCount(HostRecordSet* set) override;
  // Here, as in the other methods with an int16_t result, the host's number is returned as it came
  // and not turned into true or false.
  int16_t OpenRelatedRecordSet(HostRecordSet* parent, const unsigned char* relationship, int32_t positioning,
                               HostRecordSet** related) override;
  int16_t LookupRelation(HostDocument* master, const unsigned char* relationKey, HostDocument** related,
                         uint8_t matchHere[kHostKeyBytes], uint8_t matchRelated[kHostKeyBytes],
                         uint16_t* options) override;

  // Never returns null: it throws std::bad_alloc when the host gives no handle. One buffer can
  // serve many reads, one after the other.
  HostValueBuffer* NewValueBuffer() override;
  void DisposeValueBuffer(HostValueBuffer* buffer) override;
  int16_t GetFieldValueTranslated(HostRecordSet* set, const FieldRef& reference, HostValueBuffer* buffer) override;
  // Reads what the last GetFieldValueTranslated left in the buffer, so copy the bytes before the
  // next field is read into it. The style runs below follow the same rule.
  void ReadValueBytes(HostValueBuffer* buffer, std::string* bytes) override;
  bool ReadValueStyleRuns(HostValueBuffer* buffer, ValueStyleRuns* runs) override;
  // Not for the handle inside a value buffer: DisposeValueBuffer frees that one itself, and a
  // second release would hit a dead handle.
  void DisposeHandle(void* handle) override;
  void GetViewSetup(HostDocument* document, uint8_t record[23]) override;
  // Old content of the vector is dropped first, even if the listing then fails. ListWebSortFields
  // and ListScriptNames do the same.
  void ListValueListNames(HostDocument* document, std::vector<std::string>* names) override;
  void ListWebSortFields(HostDocument* document, std::vector<WebSortEntry>* entries) override;
  int16_t OpenDocumentByPath(const std::string& path) override;
  int16_t GetFieldPictureBounds(HostDocument* document, const uint8_t* key, int16_t bounds[4]) override;
  bool GetContainerItemTypes(HostDocument* document, const uint8_t* key, std::vector<uint32_t>* types) override;
  bool GetContainerItemData(HostDocument* document, const uint8_t* key, uint32_t type, std::string* bytes) override;
  bool GetContainerReferencePath(HostDocument* document, const uint8_t* key, std::string* path) override;
  // True means that jpeg holds at least one byte.
  bool RenderPictureAsJpeg(HostDocument* document, const uint8_t* key, const int16_t frame[4],
                           std::string* jpeg) override;
  std::string GetFontName(HostDocument* document, uint16_t font) override;
  void FormatValueByType(HostDocument* fieldFile, HostDocument* databaseFile, unsigned char* value,
                         const uint8_t* fieldStyle, uint8_t dataType) override;

  // Besides returning a status it can throw std::bad_alloc, when the host has no handle for the
  // text.
  int16_t SetFieldText(HostRecordSet* set, const FieldRef& reference, const std::string& text) override;
  int16_t RecordSetDeleteCurrent(HostRecordSet* set) override;
  int16_t RecordSetCommit(HostRecordSet* set, bool duplicate, bool endEdit) override;
  int16_t RecordSetLockCurrent(HostRecordSet* set) override;
  int16_t RecordSetUnlockCurrent(HostRecordSet* set) override;
  int16_t RecordSetRevertCurrent(HostRecordSet* set) override;
  int16_t SetRecordMark(HostRecordSet* set, bool toggle, bool value) override;
  int16_t ShowAllRecords(HostDocument* document) override;
  int16_t PerformFind(HostDocument* document) override;
  int16_t ShowRecordAsFoundSet(HostDocument* document, const uint8_t* recordKey) override;
  bool SortWindowFoundSet(HostDocument* document, bool unsort, bool showAlert) override;
  void ClearSortOrder(HostDocument* document) override;
  // Pass null for valueListName when the order uses no list.
  bool PutSortOrderEntry(HostDocument* document, int32_t n, const FieldRef& reference, uint8_t order, uint8_t language,
                         const unsigned char* valueListName) override;
  int32_t GetLayoutCount(HostDocument* document) override;
  void GetLayoutNameInList(HostDocument* document, int32_t n, unsigned char name[256]) override;
  void GetLayoutNameByNumber(HostDocument* document, int32_t n, uint8_t key[kHostKeyBytes]) override;
  bool FindScriptByName(HostDocument* document, const unsigned char* name, uint8_t key[kHostKeyBytes]) override;
  bool RunScript(HostDocument* document, const uint8_t* key) override;
  void ListScriptNames(HostDocument* document, std::vector<std::string>* names) override;
  HostDocument* NextOpenDocument(HostDocument* after) override;
  void CloseDocumentWindow(HostDocument* document) override;

  const TFileFormatRec* GetDocFormatRecord(HostDocument* document) override;
  void Intl_NumStrToNRec(const uint8_t* text, NumRec* number, const TFileFormatRec* format) override;
  void Intl_NRecToNumStr(const NumRec* number, uint8_t* text, const TFileFormatRec* format) override;
  void Intl_DateStrToDRec(const uint8_t* text, DateRec* date, const TFileFormatRec* format, uint8_t options) override;
  void Intl_DRecToDateStr(const DateRec* date, uint8_t* text, const TFileFormatRec* format) override;
  void Intl_TimeStrToTRec(const uint8_t* text, TimeRec* time, const TFileFormatRec* format) override;
  void Intl_TRecToTimeStr(const TimeRec* time, uint8_t* text, const TFileFormatRec* format) override;
  int32_t Intl_DRecToDays(const DateRec* date) override;
  int32_t Intl_TRecToSeconds(const TimeRec* time) override;

 private:
  // Finds the slot in the current block anew at each call. The type given must match the slot's
  // function exactly, calling convention included, and the slot must be filled. RunScript tests
  // its slot first because that one may be empty.
  template <typename Function>
  Function* Service(int offset) const {
    return reinterpret_cast<Function*>(block_->services[PlugInServiceSlot(offset)]);
  }
  // Borrowed and never freed here, so the block must stay alive for as long as calls go through
  // it.
  PlugInCallBlock* block_;
};

}  // namespace tabulo::web
