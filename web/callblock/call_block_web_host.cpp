// CallBlockWebHost: each service through its slot, with the signature the
// host gives it. Field references travel as the host's own record, kept
// whole in FieldRef::host; field values are read into a value record whose
// bytes live in a host handle.
#include "call_block_web_host.h"

#include <cstring>
#include <new>

#include "catalog/item_list.h"
#include "core/xcore.h"
#include "plugin_services.h"
#include "plugin_sort_services.h"
#include "values/field_ref.h"
#include "values/field_value.h"
#include "value_text.h"

namespace tabulo::web {
namespace {

using core::DocRecord;
using core::RecordSet;

// Turns web core calls into calls through the slots of the plug-in call block, casting the opaque
// document and record set pointers to the host's types on the way in and back on the way out. Each
// number given to Service picks a slot, and the function type written beside it must match what
// the host put there, because the cast is unchecked. Field values pass through a buffer that is
// made, filled, read and disposed in that order, and listings go through cursors that are opened,
// stepped and closed. Bytes held in host handles are copied into strings, so they outlive the
// handle.
DocRecord* Doc(HostDocument* document) { return reinterpret_cast<DocRecord*>(document); }
RecordSet* Set(HostRecordSet* set) { return reinterpret_cast<RecordSet*>(set); }
// Casts the address of the caller's pointer, so the host writes the record set straight into the
// caller's variable, with no local copy in between.
RecordSet** SetOut(HostRecordSet** set) { return reinterpret_cast<RecordSet**>(set); }

// The host's field reference kept in a FieldRef, with the repetition to read.
// A stored run array (a count, then runs of a 32-bit start and eight 16-bit
// words, all big-endian) turned into host order; false when the count does
// not fit the bytes.
bool StyleRunsToHostOrder(std::string& bytes) {
  // One run is a 4-byte start and eight 2-byte words, 4 + 16 = 20. With the 2-byte count in front,
  // an array of 3 runs needs 2 + 3 * 20 = 62 bytes.
  constexpr size_t kRunBytes = 20;
  auto* at = reinterpret_cast<uint8_t*>(bytes.data());
  // Builds the value by shifts, high byte first, and copies it back in the machine's own order, so
  // the result is right whichever order the machine uses: bytes 01 02 give 0x0102. memcpy is used
  // because the address need not be aligned.
  auto word = [](uint8_t* p) {
    const uint16_t w = uint16_t(p[0] << 8 | p[1]);
    std::memcpy(p, &w, 2);
    return w;
  };
  // The count takes two bytes, so anything shorter, an empty string included, is refused before it
  // is read.
  if (bytes.size() < 2) return false;
  // The count is rewritten in place as well as returned, so the string has already changed if the
  // size check below refuses it. The caller must then drop the string.
  const int16_t count = int16_t(word(at));
  // A count of 3 is refused with 61 bytes and accepted with 62. Bytes after the last run are
  // allowed and left as they were, and a count of 0 is accepted with no runs.
  if (count < 0 || 2 + size_t(count) * kRunBytes > bytes.size()) return false;
  for (int16_t i = 0; i < count; ++i) {
    uint8_t* run = at + 2 + size_t(i) * kRunBytes;
    // The bytes are widened to uint32_t before the shift, because a byte of 0x80 or more moved up
    // 24 bits would not fit a signed int. Bytes 00 00 01 02 give 258.
    const int32_t start = int32_t(uint32_t(run[0]) << 24 | uint32_t(run[1]) << 16 | uint32_t(run[2]) << 8 | run[3]);
    std::memcpy(run, &start, 4);
    // The words follow the 4-byte start, at offsets 4, 6 and so on up to 18 within the run.
    for (int w = 0; w < 8; ++w) word(run + 4 + 2 * w);
  }
  return true;
}

// Rebuilds the host's record from the bytes FieldRefFromKey saved. If their size is not that of
// the record, as with an empty reference, the record stays zeroed except for the repetition. The
// repetition comes from the FieldRef and not from the saved bytes, so a caller can read another
// repetition by changing that one field.
core::FieldRef HostReference(const FieldRef& reference) {
  core::FieldRef host{};
  if (reference.host.size() == sizeof host) std::memcpy(&host, reference.host.data(), sizeof host);
  host.repetition = reference.repetition;
  return host;
}

// A value record and the handle its bytes go to.
struct ValueBuffer {
  // ValueRecordOf hands out the address of this member, so that address is good only until
  // DisposeValueBuffer deletes the struct.
  core::FieldValue value;
};

}  // namespace

uint8_t CallBlockWebHost::GetAlertMode() { return Service<uint8_t QV_SERVICE_CALL()>(668)(); }

void CallBlockWebHost::SetAlertMode(uint8_t mode) { Service<void QV_SERVICE_CALL(uint8_t)>(672)(mode); }

HostDocument* CallBlockWebHost::FindOpenDocumentByName(const unsigned char* name) {
  return reinterpret_cast<HostDocument*>(Service<DocRecord* QV_SERVICE_CALL(const uint8_t*)>(748)(name));
}

// The host fills a record of its own layout, and the wanted fields are copied out only on success,
// so info is untouched when the result is false.
bool CallBlockWebHost::GetDocumentInfo(HostDocument* document, const char* plugInId, DocumentInfo* info) {
  hosts::DocumentInfoRecord record{};
  record.version = 1;
  if (!Service<bool QV_SERVICE_CALL(DocRecord*, const char*, hosts::DocumentInfoRecord*)>(664)(Doc(document),
                                                                                               plugInId, &record))
    return false;
  info->flags = record.flags;
  info->recordCount = record.recordCount;
  // The length is that of the destination, so the host record's name field must be at least as
  // long.
  std::memcpy(info->fileName, record.fileName, sizeof info->fileName);
  return true;
}

bool CallBlockWebHost::IsCurrentPassword(HostDocument* document, const unsigned char* password) {
  return Service<bool QV_SERVICE_CALL(DocRecord*, const uint8_t*)>(720)(Doc(document), password);
}

// An array parameter is only a pointer in C++, so the size in the brackets is not enforced: the
// caller must really supply kPasswordSaveAreaBytes bytes.
bool CallBlockWebHost::SwitchPassword(HostDocument* document, const unsigned char* password,
                                      uint8_t saveArea[kPasswordSaveAreaBytes]) {
  return Service<bool QV_SERVICE_CALL(DocRecord*, const uint8_t*, uint8_t*)>(724)(Doc(document), password,
                                                                                 saveArea);
}

// The service can also hand back a document through its third argument. Null is passed there, so
// the caller gets just the two keys.
bool CallBlockWebHost::ResolveFieldName(HostDocument* document, const unsigned char* name,
                                        uint8_t relationKey[kHostKeyBytes], uint8_t fieldKey[kHostKeyBytes]) {
  return Service<bool QV_SERVICE_CALL(DocRecord*, const uint8_t*, DocRecord**, uint8_t*, uint8_t*)>(212)(
      Doc(document), name, nullptr, relationKey, fieldKey);
}

// Keeps the host's record twice: whole, as raw bytes for HostReference to restore later, and in
// part, as the fields that web code reads directly. The reference is filled even when the host
// answers false, so check the result before using it.
bool CallBlockWebHost::FieldRefFromKey(HostDocument* document, const uint8_t* fieldKey, FieldRef* reference) {
  core::FieldRef host{};
  const bool made = Service<bool QV_SERVICE_CALL(DocRecord*, const uint8_t*, core::FieldRef*)>(320)(
      Doc(document), fieldKey, &host);
  reference->host.assign(reinterpret_cast<const uint8_t*>(&host), reinterpret_cast<const uint8_t*>(&host) + sizeof host);
  reference->storageKind = host.definition.storageKind;
  reference->dataType = host.definition.dataType;
  reference->flags = host.definition.optionFlags;
  reference->validationFlags = host.definition.validationFlags;
  reference->access = host.definition.access;
  reference->repetitionCount = int16_t(host.definition.repetitions);
  reference->repetition = host.repetition;
  // The first byte of the key is its length. A length that would run past the key counts as 0, so
  // the copy below takes at most kFieldKeyBytes bytes, the length byte included.
  const int relationLength = host.relationKey[0] < core::kFieldKeyBytes ? host.relationKey[0] : 0;
  std::memcpy(reference->relationship, host.relationKey, size_t(relationLength) + 1);
  // Needed when the length was refused: the copy then brought the refused length byte along, and
  // this puts 0 in its place.
  reference->relationship[0] = uint8_t(relationLength);
  reference->holder = reinterpret_cast<HostDocument*>(host.document);
  return made;
}

// The kind is passed on as a signed 32-bit number, so a negative one reaches the host as it is.
bool CallBlockWebHost::OpenLayoutFieldListSigned(HostDocument* document, const uint8_t* layoutKey, int kind,
                                                 HostCursor** cursor) {
  return Service<bool QV_SERVICE_CALL(DocRecord*, const uint8_t*, int32_t, HostCursor**)>(620)(Doc(document),
                                                                                              layoutKey, kind, cursor);
}

bool CallBlockWebHost::NextLayoutField(HostCursor* cursor, uint8_t* fieldKey, uint8_t* record, int16_t* repetitions) {
  return Service<bool QV_SERVICE_CALL(HostCursor*, uint8_t*, uint8_t*, int16_t*)>(152)(cursor, fieldKey, record,
                                                                                      repetitions);
}

// The caller's pointer is cleared once the host has closed the cursor, so the closed cursor cannot
// be stepped again by mistake.
void CallBlockWebHost::CloseLayoutFieldList(HostCursor** cursor) {
  Service<void QV_SERVICE_CALL(HostCursor**)>(156)(cursor);
  *cursor = nullptr;
}

bool CallBlockWebHost::GetFieldDisplayName(HostDocument* document, const uint8_t* fieldKey, unsigned char* name) {
  return Service<bool QV_SERVICE_CALL(DocRecord*, const uint8_t*, uint8_t*)>(164)(Doc(document), fieldKey, name);
}

bool CallBlockWebHost::OpenValueListItems(HostDocument* document, const unsigned char* name, HostCursor** cursor) {
  return Service<bool QV_SERVICE_CALL(DocRecord*, const uint8_t*, HostCursor**)>(592)(Doc(document), name, cursor);
}

// Walks the document's value lists until a name matches, then hands over the key that came with
// that name. Only the letters A to Z are matched without regard to case: "Sizes" finds "SIZES",
// but other bytes must be equal. The key is left alone when nothing matches.
bool CallBlockWebHost::FindValueListKey(HostDocument* document, const unsigned char* name,
                                        uint8_t key[kHostKeyBytes]) {
  void* cursor = nullptr;
  // A null cursor counts as a failed open, so the steps below and the close at the end have a
  // cursor to work on.
  if (!Service<bool QV_SERVICE_CALL(DocRecord*, void**)>(760)(Doc(document), &cursor) || !cursor) return false;
  uint8_t listed[256] = {0}, listKey[8] = {0};
  bool found = false;
  // Adds 32 to capitals, so 'B' (66) becomes 'b' (98). Other bytes pass through unchanged.
  const auto lower = [](uint8_t c) { return c >= 'A' && c <= 'Z' ? uint8_t(c + 32) : c; };
  // found is tested before the next step, so the loop ends while listKey still belongs to the
  // matching name. The other order would overwrite it with the next list's key.
  while (!found && Service<bool QV_SERVICE_CALL(void*, uint8_t*, uint8_t*)>(764)(cursor, listed, listKey)) {
    // The length bytes are compared first, so names of different lengths fail without a look at
    // their characters. Two empty names match, as there is nothing left to compare.
    found = listed[0] == name[0];
    for (int i = 1; found && i <= name[0]; ++i) found = lower(listed[i]) == lower(name[i]);
  }
  // The cursor is closed whether or not a name was found. The key is already in a local array, so
  // it can still be copied afterwards.
  Service<void QV_SERVICE_CALL(void**)>(768)(&cursor);
  if (found) std::memcpy(key, listKey, sizeof listKey);
  return found;
}

void CallBlockWebHost::LookUpValueListName(HostCursor* cursor, unsigned char name[256]) {
  Service<void QV_SERVICE_CALL(HostCursor*, uint8_t*)>(772)(cursor, name);
}

bool CallBlockWebHost::NextValueListItem(HostCursor* cursor, unsigned char* item) {
  return Service<bool QV_SERVICE_CALL(HostCursor*, uint8_t*)>(600)(cursor, item);
}

void CallBlockWebHost::CloseValueListItems(HostCursor** cursor) {
  Service<void QV_SERVICE_CALL(HostCursor**)>(596)(cursor);
  *cursor = nullptr;
}

// Picks the record by index where OpenRecordSetAt picks it by key. Either way the set goes back
// through CloseRecordSet.
bool CallBlockWebHost::OpenRecordSetAtIndex(HostDocument* document, int32_t index, const uint8_t* listKey,
                                            bool unstored, HostRecordSet** set) {
  return Service<bool QV_SERVICE_CALL(DocRecord*, int32_t, const uint8_t*, bool, RecordSet**)>(220)(
      Doc(document), index, listKey, unstored, SetOut(set));
}

bool CallBlockWebHost::OpenRecordSetAt(HostDocument* document, const uint8_t* key, const uint8_t* listKey,
                                       bool unstored, HostRecordSet** set) {
  return Service<bool QV_SERVICE_CALL(DocRecord*, const uint8_t*, const uint8_t*, bool, RecordSet**)>(216)(
      Doc(document), key, listKey, unstored, SetOut(set));
}

// The caller's pointer is written without a check, so set must point to a real variable. Clearing
// it keeps a closed set from being used again.
void CallBlockWebHost::CloseRecordSet(HostRecordSet** set) {
  Service<void QV_SERVICE_CALL(RecordSet**)>(228)(SetOut(set));
  *set = nullptr;
}

uint32_t CallBlockWebHost::RecordSetCount(HostRecordSet* set) {
  return Service<uint32_t QV_SERVICE_CALL(RecordSet*)>(252)(Set(set));
}

bool CallBlockWebHost::RecordSetGoToIndex(HostRecordSet* set, int32_t index) {
  return Service<bool QV_SERVICE_CALL(RecordSet*, int32_t)>(236)(Set(set), index);
}

bool CallBlockWebHost::RecordSetGoToKey(HostRecordSet* set, const uint8_t* key) {
  return Service<bool QV_SERVICE_CALL(RecordSet*, const uint8_t*)>(232)(Set(set), key);
}

void CallBlockWebHost::RecordSetGetCurrentKey(HostRecordSet* set, uint8_t key[kHostKeyBytes]) {
  Service<void QV_SERVICE_CALL(RecordSet*, uint8_t*)>(244)(Set(set), key);
}

int32_t CallBlockWebHost::RecordSetGetPosition(HostRecordSet* set) {
  return Service<int32_t QV_SERVICE_CALL(RecordSet*)>(248)(Set(set));
}

int32_t CallBlockWebHost::GetRecordModCount(HostRecordSet* set) {
  return Service<int32_t QV_SERVICE_CALL(RecordSet*)>(316)(Set(set));
}

int16_t CallBlockWebHost::OpenRelatedRecordSet(HostRecordSet* parent, const unsigned char* relationship,
                                               int32_t positioning, HostRecordSet** related) {
  return Service<int16_t QV_SERVICE_CALL(RecordSet*, const uint8_t*, int32_t, RecordSet**)>(752)(
      Set(parent), relationship, positioning, SetOut(related));
}

int16_t CallBlockWebHost::LookupRelation(HostDocument* master, const unsigned char* relationKey,
                                         HostDocument** related, uint8_t* matchHere, uint8_t* matchRelated,
                                         uint16_t* options) {
  // Starts as null and is handed over whatever the status, so the caller's pointer never keeps an
  // old document: it is null if the host sets nothing.
  DocRecord* relatedDocument = nullptr;
  const int16_t status =
      Service<int16_t QV_SERVICE_CALL(DocRecord*, const uint8_t*, DocRecord**, uint8_t*, uint8_t*, uint16_t*)>(704)(
          Doc(master), relationKey, &relatedDocument, matchHere, matchRelated, options);
  *related = reinterpret_cast<HostDocument*>(relatedDocument);
  return status;
}

// Makes a handle of size 0 and ties it to a value record of length 0, which gives a later
// GetFieldValueTranslated a place for the bytes. The result must go to DisposeValueBuffer, which
// releases the handle, the record and the struct.
HostValueBuffer* CallBlockWebHost::NewValueBuffer() {
  XHandle handle = Service<XHandle QV_SERVICE_CALL(XSize)>(32)(0);
  // Tested before the struct is allocated, so there is nothing to undo when this throws.
  if (!handle) throw std::bad_alloc();
  auto* buffer = new ValueBuffer();
  Service<void QV_SERVICE_CALL(core::FieldValue*, uint8_t*, XHandle, int32_t)>(336)(&buffer->value, nullptr, handle,
                                                                                     0);
  return reinterpret_cast<HostValueBuffer*>(buffer);
}

// The pointer leads into the buffer itself, so the caller must not free it. The cast is right only
// for buffers that came from NewValueBuffer of this class.
core::FieldValue* CallBlockWebHost::ValueRecordOf(HostValueBuffer* buffer) {
  return &reinterpret_cast<ValueBuffer*>(buffer)->value;
}

// The order matters: the handle is read out of the record before the service at 340 is given that
// record, and the memory is deleted last because both calls still use it.
void CallBlockWebHost::DisposeValueBuffer(HostValueBuffer* buffer) {
  auto* held = reinterpret_cast<ValueBuffer*>(buffer);
  Service<void QV_SERVICE_CALL(XHandle)>(44)(held->value.handle);
  Service<void QV_SERVICE_CALL(core::FieldValue*)>(340)(&held->value);
  delete held;
}

// The service takes the reference by a non-const pointer, so it gets a local copy. Whatever the
// host changes there does not reach the caller's reference.
int16_t CallBlockWebHost::GetFieldValueTranslated(HostRecordSet* set, const FieldRef& reference,
                                                  HostValueBuffer* buffer) {
  core::FieldRef host = HostReference(reference);
  return Service<int16_t QV_SERVICE_CALL(RecordSet*, core::FieldRef*, core::FieldValue*)>(344)(
      Set(set), &host, &reinterpret_cast<ValueBuffer*>(buffer)->value);
}

// Copies the bytes out, so the string stays good after the buffer is read into again or disposed.
// A value without bytes gives an empty string and no error.
void CallBlockWebHost::ReadValueBytes(HostValueBuffer* buffer, std::string* bytes) {
  core::FieldValue& value = reinterpret_cast<ValueBuffer*>(buffer)->value;
  bytes->clear();
  // This also stops a negative length from turning into a huge size_t in the copy below.
  if (!value.handle || value.length <= 0) return;
  // A handle is a pointer to a pointer. The block's address is fetched only after this call and
  // not used after the matching call at 56, so it cannot go stale if the host moves the block at
  // other times.
  Service<void QV_SERVICE_CALL(XHandle)>(52)(value.handle);
  bytes->assign(*value.handle, size_t(value.length));
  Service<void QV_SERVICE_CALL(XHandle)>(56)(value.handle);
}

// Gives false, with runs left empty, when the value has no run array, no mode bits, or an array
// whose count does not fit its bytes. On success the array is a copy, but fontFile is still the
// host's own document pointer.
bool CallBlockWebHost::ReadValueStyleRuns(HostValueBuffer* buffer, ValueStyleRuns* runs) {
  const core::FieldValue& value = reinterpret_cast<ValueBuffer*>(buffer)->value;
  *runs = ValueStyleRuns();
  // Only the low four bits count: a styleInfo of 0x23 gives 3, while 0x20 gives 0 and is treated
  // as having no styles.
  const int16_t modes = int16_t(value.styleInfo & 0x0F);
  if (!value.styleRuns || modes == 0) return false;
  // The length in the value record is that of the text, so the handle of the runs is asked for its
  // own size. A negative answer is read as 0.
  const XSize size = Service<XSize QV_SERVICE_CALL(XHandle)>(40)(value.styleRuns);
  Service<void QV_SERVICE_CALL(XHandle)>(52)(value.styleRuns);
  std::string bytes(*value.styleRuns, size_t(size > 0 ? size : 0));
  Service<void QV_SERVICE_CALL(XHandle)>(56)(value.styleRuns);
  // The host reads runs in stored (big-endian) order unless it says they
  // are in its own; the web core reads them in its own.
  if (!value.runsNative && !StyleRunsToHostOrder(bytes)) return false;
  // Filled only after the array has passed, so a false result never leaves runs half set.
  runs->runArray = std::move(bytes);
  runs->modeFlags = modes;
  runs->fontFile = reinterpret_cast<HostDocument*>(value.styleDocument);
  return true;
}

// Takes a plain pointer so that callers need not know the handle type. It must still be a handle
// of the host that nothing else will free.
void CallBlockWebHost::DisposeHandle(void* handle) {
  Service<void QV_SERVICE_CALL(XHandle)>(44)(static_cast<XHandle>(handle));
}

void CallBlockWebHost::GetViewSetup(HostDocument* document, uint8_t record[23]) {
  Service<void QV_SERVICE_CALL(DocRecord*, uint8_t*)>(776)(Doc(document), record);
}

// Makes the same walk as FindValueListKey but collects the names. A failed open and a document
// without value lists both leave the vector empty.
void CallBlockWebHost::ListValueListNames(HostDocument* document, std::vector<std::string>* names) {
  names->clear();
  void* cursor = nullptr;
  if (!Service<bool QV_SERVICE_CALL(DocRecord*, void**)>(760)(Doc(document), &cursor) || !cursor) return;
  // A name is one length byte and up to 255 characters, hence 256 bytes. "Size" arrives as 4
  // followed by its letters, so the text starts at name + 1. The key must be passed too, though it
  // is not used here.
  uint8_t name[256] = {0}, key[8] = {0};
  while (Service<bool QV_SERVICE_CALL(void*, uint8_t*, uint8_t*)>(764)(cursor, name, key))
    names->emplace_back(reinterpret_cast<const char*>(name + 1), name[0]);
  Service<void QV_SERVICE_CALL(void**)>(768)(&cursor);
}

void CallBlockWebHost::ListWebSortFields(HostDocument* document, std::vector<WebSortEntry>* entries) {
  entries->clear();
  // Made before the count and the entries are read, an order to keep.
  Service<void QV_SERVICE_CALL(DocRecord*)>(780)(Doc(document));
  const int32_t count = Service<int32_t QV_SERVICE_CALL(DocRecord*)>(684)(Doc(document));
  // Entries are numbered from 1, so a count of 2 asks for entries 1 and 2, and a count of 0 asks
  // for none.
  for (int32_t n = 1; n <= count; ++n) {
    // Both records are zeroed anew in each pass, so no repetition or list name carries over from
    // the entry before.
    core::FieldRef field{};
    hosts::SortOrderEntry entry{};
    // An entry that cannot be read, or whose field has no name to show, is left out. Positions in
    // the vector can thus differ from entry numbers: if entry 2 of 3 is skipped, entry 3 lands at
    // index 1.
    if (!Service<bool QV_SERVICE_CALL(DocRecord*, int32_t, core::FieldRef*, hosts::SortOrderEntry*)>(692)(
            Doc(document), n, &field, &entry))
      continue;
    uint8_t name[256] = {0};
    if (!Service<bool QV_SERVICE_CALL(DocRecord*, const uint8_t*, uint8_t*)>(164)(Doc(document), field.fieldKey, name))
      continue;
    WebSortEntry out;
    out.field.assign(reinterpret_cast<const char*>(name + 1), name[0]);
    out.repetition = field.repetition;
    out.order = entry.order;
    // The list name is taken for order 2 alone. With other orders valueList stays empty, whatever
    // the record holds.
    if (entry.order == 2) out.valueList.assign(reinterpret_cast<const char*>(entry.valueListName + 1),
                                               entry.valueListName[0]);
    entries->push_back(out);
  }
}

// The opened document lands in a local that is dropped, so the caller gets the status and must
// look the document up some other way.
int16_t CallBlockWebHost::OpenDocumentByPath(const std::string& path) {
  DocRecord* opened = nullptr;
  return Service<int16_t QV_SERVICE_CALL(DocRecord**, const char*, intptr_t)>(84)(&opened, path.c_str(), 0);
}

// Container objects are catalog objects of kind 2 (container data).
constexpr int16_t kContainerObjects = 2;

int16_t CallBlockWebHost::GetFieldPictureBounds(HostDocument* document, const uint8_t* key, int16_t bounds[4]) {
  return Service<int16_t QV_SERVICE_CALL(DocRecord*, const uint8_t*, int16_t*)>(716)(Doc(document), key, bounds);
}

// The vector is emptied first, so an empty one can mean two things: with false the host gave no
// list, with true the list has no items.
bool CallBlockWebHost::GetContainerItemTypes(HostDocument* document, const uint8_t* key,
                                             std::vector<uint32_t>* types) {
  types->clear();
  core::ItemList list{};
  if (!Service<bool QV_SERVICE_CALL(DocRecord*, int16_t, const uint8_t*, core::ItemList*)>(492)(
          Doc(document), kContainerObjects, key, &list))
    return false;
  // The count is checked against kItemListLimit as well, so a larger count from the host stops at
  // that limit.
  for (uint16_t item = 0; item < list.itemCount && item < core::kItemListLimit; ++item)
    types->push_back(list.items[item].type);
  return true;
}

// An empty path counts as none: the result is false even if the host answered true.
bool CallBlockWebHost::GetContainerReferencePath(HostDocument* document, const uint8_t* key, std::string* path) {
  // The host writes the path whole and zero-terminated, or not at all.
  char buffer[2048] = {0};
  path->clear();
  if (!Service<bool QV_SERVICE_CALL(DocRecord*, int16_t, const uint8_t*, char*)>(628)(Doc(document),
                                                                                      kContainerObjects, key, buffer))
    return false;
  // assign reads up to the first zero byte, so the last of the 2048 bytes is set to zero to make
  // sure there is one.
  buffer[sizeof buffer - 1] = 0;
  path->assign(buffer);
  return !path->empty();
}

// Leaves bytes alone when the host answers false. Unlike GetContainerReferencePath, it gives true
// for an item with no data and empties the string.
bool CallBlockWebHost::GetContainerItemData(HostDocument* document, const uint8_t* key, uint32_t type,
                                            std::string* bytes) {
  XHandle data = nullptr;
  int32_t length = 0;
  if (!Service<bool QV_SERVICE_CALL(DocRecord*, int16_t, const uint8_t*, uint32_t, XHandle*, int32_t*)>(512)(
          Doc(document), kContainerObjects, key, type, &data, &length))
    return false;
  bytes->clear();
  if (data && length > 0) {
    Service<void QV_SERVICE_CALL(XHandle)>(52)(data);
    bytes->assign(*data, size_t(length));
    Service<void QV_SERVICE_CALL(XHandle)>(56)(data);
  }
  // The handle from the host is released here even if its length was 0 and nothing was copied.
  if (data) Service<void QV_SERVICE_CALL(XHandle)>(44)(data);
  return true;
}

// If there is no bitmap or no compressed data, jpeg keeps its old content. If the data is empty,
// jpeg is emptied and the result is false as well.
bool CallBlockWebHost::RenderPictureAsJpeg(HostDocument* document, const uint8_t* key, const int16_t frame[4],
                                           std::string* jpeg) {
  // The host draws into an offscreen bitmap (+708), compresses it (+832)
  // and frees it (+712).
  void* bitmap = Service<void* QV_SERVICE_CALL(DocRecord*, const uint8_t*, const int16_t*)>(708)(Doc(document), key,
                                                                                                 frame);
  if (!bitmap) return false;
  // The compressed picture comes in a handle of its own, so the bitmap can go right after this.
  // Releasing it before the test of data covers the failing case too.
  XHandle data = Service<XHandle QV_SERVICE_CALL(const void*)>(832)(bitmap);
  // Releasing the host's bitmap: its answer says nothing about the picture already taken.
  (void)Service<int16_t QV_SERVICE_CALL(void*)>(712)(bitmap);
  if (!data) return false;
  // The service at 832 returns a handle and no length, so the length is the size of the handle.
  const int32_t length = Service<int32_t QV_SERVICE_CALL(XHandle)>(40)(data);
  Service<void QV_SERVICE_CALL(XHandle)>(52)(data);
  jpeg->assign(*data, length > 0 ? size_t(length) : 0);
  Service<void QV_SERVICE_CALL(XHandle)>(56)(data);
  Service<void QV_SERVICE_CALL(XHandle)>(44)(data);
  return !jpeg->empty();
}

// The service takes a signed number, so the same 16 bits are passed on: font 40000 goes as -25536.
// If the host writes no name, the zeroed buffer gives an empty string.
std::string CallBlockWebHost::GetFontName(HostDocument* document, uint16_t font) {
  uint8_t name[256] = {0};
  Service<void QV_SERVICE_CALL(DocRecord*, int16_t, uint8_t*)>(104)(Doc(document), int16_t(font), name);
  return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

// value is both input and output, and its size is not passed, so the caller's buffer must have
// room for the formatted text.
void CallBlockWebHost::FormatValueByType(HostDocument* fieldFile, HostDocument* databaseFile, unsigned char* value,
                                         const uint8_t* fieldStyle, uint8_t dataType) {
  // Formatted 1: with 0 the service would mark the style record as its own.
  (void)Service<bool QV_SERVICE_CALL(DocRecord*, DocRecord*, uint8_t*, const uint8_t*, uint8_t, uint8_t, intptr_t)>(
      804)(Doc(fieldFile), Doc(databaseFile), value, fieldStyle, dataType, 1, 0);
}

// Copies the text into a new handle, wraps that in a value record and lets the host store it.
// Handle and record are released whatever the status, which is returned unchanged.
int16_t CallBlockWebHost::SetFieldText(HostRecordSet* set, const FieldRef& reference, const std::string& text) {
  XHandle handle = Service<XHandle QV_SERVICE_CALL(XSize)>(32)(XSize(text.size()));
  if (!handle) throw std::bad_alloc();
  // Empty text skips the copy, since a handle of size 0 may have no block to write to.
  if (!text.empty()) std::memcpy(*handle, text.data(), text.size());
  core::FieldValue value{};
  Service<void QV_SERVICE_CALL(core::FieldValue*, uint8_t*, XHandle, int32_t)>(336)(&value, nullptr, handle,
                                                                                     int32_t(text.size()));
  core::FieldRef host = HostReference(reference);
  const int16_t result =
      Service<int16_t QV_SERVICE_CALL(RecordSet*, core::FieldRef*, core::FieldValue*)>(348)(Set(set), &host, &value);
  // Frees the handle that the record holds after the write, and does so before the service at 340
  // is given the record, as in DisposeValueBuffer.
  Service<void QV_SERVICE_CALL(XHandle)>(44)(value.handle);
  Service<void QV_SERVICE_CALL(core::FieldValue*)>(340)(&value);
  return result;
}

int16_t CallBlockWebHost::RecordSetDeleteCurrent(HostRecordSet* set) {
  return Service<int16_t QV_SERVICE_CALL(RecordSet*)>(276)(Set(set));
}

// Two bools side by side can be swapped without an error from the compiler, so keep duplicate
// before endEdit.
int16_t CallBlockWebHost::RecordSetCommit(HostRecordSet* set, bool duplicate, bool endEdit) {
  return Service<int16_t QV_SERVICE_CALL(RecordSet*, bool, bool)>(312)(Set(set), duplicate, endEdit);
}

int16_t CallBlockWebHost::RecordSetLockCurrent(HostRecordSet* set) {
  return Service<int16_t QV_SERVICE_CALL(RecordSet*, bool)>(284)(Set(set), false);
}

int16_t CallBlockWebHost::RecordSetUnlockCurrent(HostRecordSet* set) {
  return Service<int16_t QV_SERVICE_CALL(RecordSet*)>(288)(Set(set));
}

int16_t CallBlockWebHost::RecordSetRevertCurrent(HostRecordSet* set) {
  return Service<int16_t QV_SERVICE_CALL(RecordSet*)>(304)(Set(set));
}

int16_t CallBlockWebHost::SetRecordMark(HostRecordSet* set, bool toggle, bool value) {
  return Service<int16_t QV_SERVICE_CALL(RecordSet*, bool, bool)>(356)(Set(set), toggle, value);
}

int16_t CallBlockWebHost::ShowAllRecords(HostDocument* document) {
  return Service<int16_t QV_SERVICE_CALL(DocRecord*)>(452)(Doc(document));
}

int16_t CallBlockWebHost::PerformFind(HostDocument* document) {
  return Service<int16_t QV_SERVICE_CALL(DocRecord*)>(448)(Doc(document));
}

int16_t CallBlockWebHost::ShowRecordAsFoundSet(HostDocument* document, const uint8_t* recordKey) {
  return Service<int16_t QV_SERVICE_CALL(DocRecord*, const uint8_t*)>(756)(Doc(document), recordKey);
}

bool CallBlockWebHost::SortWindowFoundSet(HostDocument* document, bool unsort, bool showAlert) {
  return Service<bool QV_SERVICE_CALL(DocRecord*, bool, bool)>(676)(Doc(document), unsort, showAlert);
}

void CallBlockWebHost::ClearSortOrder(HostDocument* document) {
  Service<void QV_SERVICE_CALL(DocRecord*)>(688)(Doc(document));
}

// Builds the host's entry from separate arguments. A language of 0 means none was given, so
// languageGiven is false; another number is stored with languageGiven true.
bool CallBlockWebHost::PutSortOrderEntry(HostDocument* document, int32_t n, const FieldRef& reference, uint8_t order,
                                         uint8_t language, const unsigned char* valueListName) {
  hosts::SortOrderEntry entry{};
  entry.order = order;
  entry.languageGiven = language != 0;
  entry.language = language;
  // The length byte is copied with the characters, so a name of 5 characters takes 6 bytes. A null
  // pointer leaves the name empty, as the entry starts zeroed.
  if (valueListName) std::memcpy(entry.valueListName, valueListName, size_t(valueListName[0]) + 1);
  const core::FieldRef host = HostReference(reference);
  // The host gets the address of the local n, so a number it writes back does not reach the
  // caller.
  return Service<bool QV_SERVICE_CALL(DocRecord*, int32_t*, const core::FieldRef*, const hosts::SortOrderEntry*)>(696)(
      Doc(document), &n, &host, &entry);
}

int32_t CallBlockWebHost::GetLayoutCount(HostDocument* document) {
  return Service<int32_t QV_SERVICE_CALL(DocRecord*)>(124)(Doc(document));
}

// The second argument is null, so the layout is picked by n alone.
void CallBlockWebHost::GetLayoutNameInList(HostDocument* document, int32_t n, unsigned char name[256]) {
  Service<void QV_SERVICE_CALL(DocRecord*, const uint8_t*, int32_t, uint8_t*)>(140)(Doc(document), nullptr, n, name);
}

// The output is a key of kHostKeyBytes bytes and not a name as text. GetLayoutNameInList is the
// one that gives text.
void CallBlockWebHost::GetLayoutNameByNumber(HostDocument* document, int32_t n, uint8_t key[kHostKeyBytes]) {
  // The service wants the address of a 16-bit number, so n is copied into one. Numbers above 32767
  // do not survive this.
  int16_t number = int16_t(n);
  Service<void QV_SERVICE_CALL(DocRecord*, int16_t*, uint8_t*)>(132)(Doc(document), &number, key);
}

bool CallBlockWebHost::FindScriptByName(HostDocument* document, const unsigned char* name,
                                        uint8_t key[kHostKeyBytes]) {
  return Service<bool QV_SERVICE_CALL(DocRecord*, const uint8_t*, uint8_t*)>(728)(Doc(document), name, key);
}

// The caller cannot tell an empty slot from a script the host refused, since both give false.
bool CallBlockWebHost::RunScript(HostDocument* document, const uint8_t* key) {
  // A host without a script engine leaves the slot empty: the script is not run.
  if (!block_->services[PlugInServiceSlot(732)]) return false;
  return Service<bool QV_SERVICE_CALL(DocRecord*, const uint8_t*)>(732)(Doc(document), key);
}

void CallBlockWebHost::ListScriptNames(HostDocument* document, std::vector<std::string>* names) {
  names->clear();
  void* cursor = nullptr;
  if (!Service<bool QV_SERVICE_CALL(DocRecord*, void**)>(788)(Doc(document), &cursor)) return;
  uint8_t key[kHostKeyBytes] = {0};
  uint8_t name[256] = {0};
  // This service writes the key first and the name second, the other way round from the value list
  // cursor at 764.
  while (Service<bool QV_SERVICE_CALL(void*, uint8_t*, uint8_t*)>(792)(cursor, key, name))
    names->emplace_back(reinterpret_cast<const char*>(name + 1), name[0]);
  Service<void QV_SERVICE_CALL(void**)>(796)(&cursor);
}

HostDocument* CallBlockWebHost::NextOpenDocument(HostDocument* after) {
  return reinterpret_cast<HostDocument*>(Service<DocRecord* QV_SERVICE_CALL(DocRecord*)>(744)(Doc(after)));
}

void CallBlockWebHost::CloseDocumentWindow(HostDocument* document) {
  Service<void QV_SERVICE_CALL(DocRecord*)>(88)(Doc(document));
}

const TFileFormatRec* CallBlockWebHost::GetDocFormatRecord(HostDocument* document) {
  return Service<const TFileFormatRec* QV_SERVICE_CALL(DocRecord*)>(632)(Doc(document));
}

// The converters from here on come in pairs, text to record and record to text, and write into the
// caller's storage. No buffer size is passed, so a text buffer must be large enough for the
// result.
void CallBlockWebHost::Intl_NumStrToNRec(const uint8_t* text, NumRec* number, const TFileFormatRec* format) {
  Service<void QV_SERVICE_CALL(const uint8_t*, NumRec*, const TFileFormatRec*)>(544)(text, number, format);
}

void CallBlockWebHost::Intl_NRecToNumStr(const NumRec* number, uint8_t* text, const TFileFormatRec* format) {
  Service<void QV_SERVICE_CALL(const NumRec*, uint8_t*, const TFileFormatRec*)>(548)(number, text, format);
}

// Of the three calls that read text, this is the one with an options byte, which goes to the host
// unchanged.
void CallBlockWebHost::Intl_DateStrToDRec(const uint8_t* text, DateRec* date, const TFileFormatRec* format,
                                          uint8_t options) {
  Service<void QV_SERVICE_CALL(const uint8_t*, DateRec*, const TFileFormatRec*, uint8_t)>(552)(text, date, format,
                                                                                              options);
}

void CallBlockWebHost::Intl_DRecToDateStr(const DateRec* date, uint8_t* text, const TFileFormatRec* format) {
  Service<void QV_SERVICE_CALL(const DateRec*, uint8_t*, const TFileFormatRec*)>(556)(date, text, format);
}

void CallBlockWebHost::Intl_TimeStrToTRec(const uint8_t* text, TimeRec* time, const TFileFormatRec* format) {
  Service<void QV_SERVICE_CALL(const uint8_t*, TimeRec*, const TFileFormatRec*)>(568)(text, time, format);
}

void CallBlockWebHost::Intl_TRecToTimeStr(const TimeRec* time, uint8_t* text, const TFileFormatRec* format) {
  Service<void QV_SERVICE_CALL(const TimeRec*, uint8_t*, const TFileFormatRec*)>(572)(time, text, format);
}

// Needs no format, because the date is already split into parts, and returns its result directly.
// The time conversion below works the same way.
int32_t CallBlockWebHost::Intl_DRecToDays(const DateRec* date) {
  return Service<int32_t QV_SERVICE_CALL(const DateRec*)>(564)(date);
}

int32_t CallBlockWebHost::Intl_TRecToSeconds(const TimeRec* time) {
  return Service<int32_t QV_SERVICE_CALL(const TimeRec*)>(580)(time);
}

}  // namespace tabulo::web
