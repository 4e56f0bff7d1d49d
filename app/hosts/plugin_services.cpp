// The host services of the call block. The adapters here call the core for
// memory, record sets, editing, field values, the document information
// record and the view setup (those of layouts, field names and value lists
// are in plugin_layout_services.cpp, those of a window's finds and found set
// in plugin_window_services.cpp); every other slot forwards its first four
// arguments to the installed HostApplication with the service's offset.
#include "plugin_services.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "editing/record_editing.h"
#include "operations/record_operations.h"
#include "catalog/catalog.h"
#include "catalog/catalog_names.h"
#include "indexes/index_walker.h"
#include "plugin_catalog_services.h"
#include "plugin_conversion_services.h"
#include "plugin_field_services.h"
#include "plugin_host_request_service.h"
#include "plugin_layout_object_services.h"
#include "plugin_layout_services.h"
#include "plugin_password_services.h"
#include "plugin_picture_services.h"
#include "plugin_storage_walk_services.h"
#include "plugin_record_rule_services.h"
#include "plugin_script_name_services.h"
#include "plugin_sort_services.h"
#include "plugin_window_services.h"
#include "value_text.h"
#include "plugin_view_setup_storage.h"
#include "records/record_modify_check.h"
#include "relations/relationships.h"
#include "records/record_set.h"
#include "records/record_set_flags.h"
#include "records/record_walk.h"
#include "records/related_record_set.h"
#include "storage_facade.h"
#include "values/field_ref.h"
#include "values/field_value.h"
#include "values/field_value_read.h"
#include "values/value_translation.h"
#include "core/xcore.h"

namespace tabulo::hosts {
namespace {

using core::DocRecord;
using core::FieldRef;
using core::FieldValue;
using core::RecordSet;

// The rows decide which slots get a forwarder: BuildPlugInServices walks them, puts the forwarding
// function in each named slot, and then lays the adapters of kTypedServices over the result. An
// offset found in neither table stays null in the call block, so a service has to be listed in one
// of them to be callable.
const PlugInServiceEntry kEntries[] = {
#include "plugin_service_entries.inc"
};

// What the services answer from: set when the block is built.
struct ServiceContext {
  // May be null, so an adapter that needs it tests it first and answers false, zero, null or an
  // empty name without it. The pointer is borrowed: nothing here deletes it, and it must stay
  // valid until another build replaces it.
  HostApplication* application = nullptr;
  // Needed only for the key of the plug-in now being called (GetOwnDocumentInfo). Borrowed in the
  // same way as the application.
  PlugInHost* host = nullptr;
};
// One context for the whole process, made with null pointers on first use, since the services are
// plain functions with no object to carry state. Building a second block therefore changes what
// the functions of an earlier block answer from as well.
ServiceContext& Context() {
  static ServiceContext context;
  return context;
}

// Each slot needs its own function because the plug-in passes no service number: the slot is baked
// in as the template argument and turned back into the offset. Slot 18, for example, forwards with
// 32 + 4 * 18 = 104.
template <size_t Slot>
intptr_t QV_SERVICE_CALL ForwardToApplication(intptr_t a, intptr_t b, intptr_t c, intptr_t d) {
  HostApplication* application = Context().application;
  // Without an application the answer is 0, which the plug-in reads as false, zero or null
  // depending on the service.
  return application ? application->Service(int(kPlugInFirstServiceOffset + 4 * Slot), a, b, c, d) : 0;
}

// The fold over the comma operator writes one instantiation of ForwardToApplication for each index
// in the sequence, so the array must have at least as many elements as the sequence has indexes.
template <size_t... Slots>
void FillForwarders(void* slots[], std::index_sequence<Slots...>) {
  ((slots[Slots] = reinterpret_cast<void*>(&ForwardToApplication<Slots>)), ...);
}

// Memory.
XHandle QV_SERVICE_CALL NewHandle(XSize size) { return _XNewHandle(size); }
int QV_SERVICE_CALL SetHandleSize(XHandle handle, XSize size) { return _XSetHandleSize(handle, size); }
XSize QV_SERVICE_CALL GetHandleSize(XHandle handle) { return XGetHandleSize(handle); }
void QV_SERVICE_CALL DisposeHandle(XHandle handle) { XDisposeHandle(handle); }
void QV_SERVICE_CALL MoveHHi(XHandle handle) { XMoveHHi(handle); }
void QV_SERVICE_CALL HLock(XHandle handle) { XHLock(handle); }
void QV_SERVICE_CALL HUnlock(XHandle handle) { XHUnlock(handle); }
XPtr QV_SERVICE_CALL NewPtr(XSize size) { return _XNewPtr(size); }
void QV_SERVICE_CALL DisposePtr(XPtr block) { XDisposePtr(block); }
XErr QV_SERVICE_CALL MemError() { return XMemError(); }

// Documents.
intptr_t QV_SERVICE_CALL NoOperation(intptr_t, intptr_t) { return 0; }
// A null document gives 0x8080 and not zero, so a caller cannot detect the missing document by
// testing for 0.
uint16_t QV_SERVICE_CALL GetStorageSlot(DocRecord* document) {
  return document ? uint16_t(document->mainSlot) : uint16_t(0x8080);
}

// +628: the path written whole or not at all, as a plug-in opens it.
constexpr size_t kFileRefPathLimit = 260;
// The caller's buffer must hold kFileRefPathLimit bytes, since no size is passed in and paths up
// to that limit are written.
bool QV_SERVICE_CALL GetFileRefPath(DocRecord* document, int16_t kind, const uint8_t* key, char* path) {
  if (!path) return false;
  // Emptied before the other checks, so that each later failure leaves a valid empty string and
  // not the buffer's old content.
  path[0] = 0;
  HostApplication* application = Context().application;
  std::string resolved;
  // The limit includes the closing zero: a path of 259 characters fits, one of 260 is refused and
  // not cut, because a shortened path would name another file. An empty key is turned away before
  // the application is asked.
  if (!document || !key || key[0] == 0 || !application ||
      !application->ResolveFileReference(document, kind, key, &resolved) || resolved.size() >= kFileRefPathLimit)
    return false;
  // The extra byte copies the terminator that c_str() guarantees, which makes at most 260 bytes.
  std::memcpy(path, resolved.c_str(), resolved.size() + 1);
  return true;
}

// Common part of GetDocumentInfo and GetOwnDocumentInfo, which differ only in where the plug-in
// key comes from. The application supplies the facts; the stored file name and the record count
// come from the core. On failure the record is left untouched, because all checks come before the
// first write.
bool FillDocumentInfo(DocRecord* document, const uint8_t* plugInKey, DocumentInfoRecord* record) {
  HostApplication* application = Context().application;
  HostDocumentFacts facts;
  // The version is input here: the caller must set it to at least 1 before the call, so a zeroed
  // record is refused. It is overwritten with the version actually filled in further down.
  if (!document || !record || record->version < 1 || !application ||
      !application->DocumentFacts(document, plugInKey, &facts))
    return false;
  // The mask keeps the low 13 bits, so that no higher privilege bit can be mistaken for one of the
  // flags added below, which start at 0x10000.
  uint32_t flags = facts.privileges & kDocInfoPrivilegeMask;
  if (facts.fileSlotFlag) flags |= kDocInfoFileSlotFlag;
  if (facts.windowVisible) flags |= kDocInfoWindowVisible;
  if (facts.guest) flags |= kDocInfoGuest;
  if (facts.inSharing) flags |= kDocInfoInSharing;
  // The mark alone is not enough: it is reported only when the privileges also contain bit 0x200.
  if (facts.plugInMarked && (facts.privileges & 0x200)) flags |= kDocInfoPlugInMarked;
  std::memset(record->fileName, 0, sizeof record->fileName);
  if (!facts.fileName.empty()) {
    // The first byte holds the length and the characters follow, so one byte of the field is lost
    // to the prefix. A longer name is cut to what remains.
    record->fileName[0] = uint8_t(std::min<size_t>(facts.fileName.size(), sizeof record->fileName - 1));
    std::memcpy(record->fileName + 1, facts.fileName.data(), record->fileName[0]);
  } else if (const QVFS* file = core::StoreFileSpec(document->mainSlot)) {
    record->fileName[0] = file->nameLength;
    std::memcpy(record->fileName + 1, file->name, file->nameLength);
  }
  // Has to come after the name is filled in by either route, since it tests the record's copy. An
  // empty name gives no flag.
  if (FileNameEndsWithUnderscore(record->fileName)) flags |= kDocInfoUnderscoreName;
  std::memset(record->fullPath, 0, sizeof record->fullPath);
  // Copying one byte less than the field keeps the last zero of the memset, so the path is
  // terminated even when it is too long and gets cut.
  std::strncpy(record->fullPath, facts.fullPath.c_str(), sizeof record->fullPath - 1);
  record->version = 1;
  record->reserved = 0;
  record->flags = flags;
  // Taken from the document's total count, so it does not shrink with a found set.
  record->recordCount = document->totalCount;
  return true;
}

bool QV_SERVICE_CALL GetDocumentInfo(DocRecord* document, const char* plugInId, DocumentInfoRecord* record) {
  // A length-prefixed key of five bytes: the 4 and the four bytes of the plug-in's id. For the id
  // "ABCD" the array holds 5, 4, 'A', 'B', 'C', 'D'; without an id the last four stay zero.
  uint8_t key[6] = {5, 4};
  // Exactly four bytes are read with no search for a terminator, so the id must be at least that
  // long.
  if (plugInId) std::memcpy(key + 2, plugInId, 4);
  return FillDocumentInfo(document, key, record);
}

// Takes the key from the host and not from an argument, so the answer depends on which plug-in is
// being called at that moment. Without a host it is false.
bool QV_SERVICE_CALL GetOwnDocumentInfo(DocRecord* document, DocumentInfoRecord* record) {
  PlugInHost* host = Context().host;
  return host && FillDocumentInfo(document, host->callingPlugInKey(), record);
}

// +104: the name, length-prefixed, in a 256-byte buffer.
void QV_SERVICE_CALL GetFontName(DocRecord* document, int16_t font, uint8_t* name) {
  if (!name) return;
  const std::string text = Context().application ? Context().application->FontName(document, font) : std::string();
  // The length has to fit in the one-byte prefix, so the name is cut at 255 bytes. Bytes after the
  // name are not cleared; a reader must go by the prefix. With no application the result is an
  // empty name.
  name[0] = uint8_t(std::min<size_t>(text.size(), 255));
  std::memcpy(name + 1, text.data(), name[0]);
}

void QV_SERVICE_CALL GetPrefsUserName(uint8_t* buffer) {
  if (!buffer) return;
  const std::string name = Context().application ? Context().application->PrefsUserName() : std::string();
  // At most 31 characters and the length byte, so a buffer of 32 bytes is enough, unlike the 256
  // that GetFontName may fill.
  buffer[0] = uint8_t(std::min<size_t>(name.size(), 31));
  std::memcpy(buffer + 1, name.data(), buffer[0]);
}

uint8_t QV_SERVICE_CALL GetAlertMode() { return Context().application ? Context().application->AlertMode() : 0; }
void QV_SERVICE_CALL SetAlertMode(uint8_t mode) {
  // Only the two low bits reach the application: a mode of 5 arrives as 1.
  if (Context().application) Context().application->SetAlertMode(mode & 3);
}
// A null answer has two causes, an application that returns no document and no application at all,
// and the caller cannot tell them apart.
DocRecord* QV_SERVICE_CALL NextOpenDocument(DocRecord* after) {
  return Context().application ? Context().application->NextOpenDocument(after) : nullptr;
}
DocRecord* QV_SERVICE_CALL FindOpenDocumentByName(const uint8_t* name) {
  return Context().application && name ? Context().application->FindOpenDocumentByName(name) : nullptr;
}

void QV_SERVICE_CALL GetViewSetupService(DocRecord* document, uint8_t* record) {
  if (!document || !record) return;
  // The storage object lives for this one call and is how the view setup code gets at the document
  // and the application. The application may be null here, as it is passed on unchecked.
  CoreViewSetupStorage storage(document, Context().application);
  GetViewSetup(storage, record);
}
void QV_SERVICE_CALL CopyViewSortOrderService(DocRecord* document) {
  if (!document) return;
  CoreViewSetupStorage storage(document, Context().application);
  CopyViewSortOrder(storage);
}

// Record sets.
// The list a plug-in means by the found set of a document shown in a
// window: the one the window browses. A window that shows every record
// keeps no found-set list (its count is still the found count), so a set
// over that list would count the records and find none of them. A document
// without a window keeps the found-set list as it is.
const uint8_t* BrowsedList(DocRecord* document, const uint8_t* listKey, uint8_t (&shown)[core::kListKeyBytes]) {
  // KeyCompare is true for equal keys, unlike memcmp: only a request for the found set's list goes
  // on to be replaced. Other lists, a null key and a document with no main record set keep what
  // was asked for.
  if (!document || !listKey || !document->mainRecordSet || !core::KeyCompare(listKey, core::kFoundSetListKey))
    return listKey;
  core::RecordSetGetListKey(document->mainRecordSet, shown);
  // A first byte of 0 is an empty key, meaning the browsed set names no list; the requested key is
  // then the better answer.
  return shown[0] != 0 ? shown : listKey;
}
bool QV_SERVICE_CALL OpenRecordSetAt(DocRecord* document, const uint8_t* currentId, const uint8_t* listKey,
                                     bool unstored, RecordSet** out) {
  // Must outlive the core call below, because BrowsedList may return a pointer into it.
  uint8_t shown[core::kListKeyBytes] = {};
  return core::OpenRecordSetAt(document, currentId, BrowsedList(document, listKey, shown), unstored, out);
}
// Same replacement of the list as in OpenRecordSetAt, so an index counts within the list that the
// window browses.
bool QV_SERVICE_CALL OpenRecordSetAtIndex(DocRecord* document, int32_t index, const uint8_t* listKey, bool unstored,
                                          RecordSet** out) {
  uint8_t shown[core::kListKeyBytes] = {};
  return core::OpenRecordSetAtIndex(document, index, BrowsedList(document, listKey, shown), unstored, out);
}
// An empty set: no list and no current record, until the plug-in gives it a list (+260).
bool QV_SERVICE_CALL OpenRecordSet(DocRecord* document, RecordSet** out) {
  static const uint8_t kNoList[2] = {0, 0};
  // Once "out" is known to exist it is cleared first, so a null document leaves a null set behind
  // and not an uninitialised pointer.
  if (!out) return false;
  *out = nullptr;
  // The null current id and the empty list key give the set nothing to stand on. BrowsedList is
  // bypassed on purpose of the call: the window's list must not be filled in here.
  return document && core::OpenRecordSetAt(document, nullptr, kNoList, false, out);
}
void QV_SERVICE_CALL CloseRecordSet(RecordSet** set) { core::CloseRecordSet(set); }
// A walk's state is the plug-in's, as the core's walks keep theirs with their callers.
bool QV_SERVICE_CALL BeginMove(RecordSet* set, core::RecordWalk* walk) {
  return set && walk && core::RecordSetBeginMove(set, walk);
}
bool QV_SERVICE_CALL MoveStep(RecordSet* set, core::RecordWalk* walk, int32_t steps) {
  return set && walk && core::RecordSetMoveStep(set, walk, steps);
}
void QV_SERVICE_CALL EndMove(RecordSet* set, core::RecordWalk* walk) {
  if (set && walk) core::RecordSetEndMove(set, walk);
}
bool QV_SERVICE_CALL GoToKey(RecordSet* set, const uint8_t* key) { return core::RecordSetGoToKey(set, key); }
bool QV_SERVICE_CALL GoToIndex(RecordSet* set, int32_t index) { return core::RecordSetGoToIndex(set, index); }
bool QV_SERVICE_CALL MoveBy(RecordSet* set, int32_t steps) { return core::RecordSetMoveBy(set, steps); }
void QV_SERVICE_CALL GetCurrentKey(RecordSet* set, uint8_t* key) { core::RecordSetGetCurrentKey(set, key); }
int32_t QV_SERVICE_CALL GetPosition(RecordSet* set) { return core::RecordSetGetPosition(set); }
uint32_t QV_SERVICE_CALL Count(RecordSet* set) { return core::RecordSetCount(set); }
void QV_SERVICE_CALL GetListKey(RecordSet* set, uint8_t* key) { core::RecordSetGetListKey(set, key); }
bool QV_SERVICE_CALL SetListKey(RecordSet* set, const uint8_t* key) { return core::RecordSetSetListKey(set, key); }
int16_t QV_SERVICE_CALL DeleteCurrent(RecordSet* set) { return core::RecordSetDeleteCurrent(set); }
// The core's second argument is fixed at false and is not offered to the plug-in.
bool QV_SERVICE_CALL CanModify(RecordSet* set) { return core::RecordSetCanModify(set, false); }
int16_t QV_SERVICE_CALL LockCurrent(RecordSet* set, bool nested) { return core::RecordSetLockCurrent(set, nested); }
int16_t QV_SERVICE_CALL UnlockCurrent(RecordSet* set) { return core::RecordSetUnlockCurrent(set); }
int16_t QV_SERVICE_CALL RevertCurrent(RecordSet* set) { return core::RecordSetRevertCurrent(set); }
bool QV_SERVICE_CALL IsModified(RecordSet* set) { return core::RecordSetIsModified(set); }
// Goes by another name in the core: the call is RecordSetNewRecord, and the two flags choose
// whether it duplicates and whether it ends the edit. Look there, and not for a commit function,
// when changing it.
int16_t QV_SERVICE_CALL Commit(RecordSet* set, bool duplicate, bool endEdit) {
  return core::RecordSetNewRecord(set, duplicate, endEdit);
}
int32_t QV_SERVICE_CALL ModCount(RecordSet* set) { return core::RecordSetGetModCount(set); }
uint16_t QV_SERVICE_CALL RelationId(RecordSet* set) { return core::RecordSetGetRelationId(set); }
int16_t QV_SERVICE_CALL OpenRelated(RecordSet* parent, const uint8_t* relationKey, int32_t positioning,
                                    RecordSet** out) {
  return core::OpenRelatedRecordSet(parent, relationKey, positioning, out);
}

// Field references and values.
bool QV_SERVICE_CALL RefFromKey(DocRecord* document, const uint8_t* valueKey, FieldRef* reference) {
  return core::FieldRefFromKey(document, valueKey, reference);
}
bool QV_SERVICE_CALL RefMake(DocRecord* document, const uint8_t* relationKey, const uint8_t* fieldKey,
                             FieldRef* reference) {
  return core::FieldRefMake(document, relationKey, fieldKey, reference);
}
void QV_SERVICE_CALL ValueInit(FieldValue* value, uint8_t* buffer, XHandle handle, int32_t length) {
  core::FieldValueInit(value, buffer, handle, length);
}
void QV_SERVICE_CALL ValueDispose(FieldValue* value) { core::FieldValueDispose(value); }
// Reads in two steps: the core fetches the field's value, then the value is translated in place
// for the set's document and the field's data type. The code returned is that of the read; the
// translation does not alter it.
int16_t QV_SERVICE_CALL GetValueTranslated(RecordSet* set, FieldRef* reference, FieldValue* value) {
  const int16_t code = core::GetFieldValue(set, reference, value, false);
  // After a failed read the value is left alone, since there is nothing valid in it to translate.
  if (code == 0)
    core::TranslateFieldValue(core::RecordSetGetDocument(set), reference->definition.dataType, false, value);
  return code;
}
// The last two arguments of the core's function are fixed here, so a plug-in can neither change
// the flag nor pass anything in place of the null.
int16_t QV_SERVICE_CALL SetValueFromBuffer(RecordSet* set, FieldRef* reference, FieldValue* value) {
  return core::SetFieldValueFromBuffer(set, reference, value, true, nullptr);
}
int16_t QV_SERVICE_CALL GetValueShort(RecordSet* set, FieldRef* reference, DocRecord** document, uint8_t* buffer) {
  return core::GetFieldValueShort(set, reference, document, buffer);
}
int16_t QV_SERVICE_CALL SetValue(RecordSet* set, FieldRef* reference, const uint8_t* shortValue, bool addUse) {
  return core::SetFieldValue(set, reference, shortValue, addUse);
}

// Pairs an offset of the 32-bit layout with a function whose type has been erased. The compiler
// can no longer compare the signature with what plug-ins expect, so changing an adapter's
// parameters breaks callers silently.
struct TypedService {
  int offset;
  void* function;
};

template <typename Function>
void* AsSlot(Function* function) {
  return reinterpret_cast<void*>(function);
}

// Rows may stand in any order, because each is placed by its offset: 216 goes to slot (216 - 32) /
// 4 = 46. If two rows had the same offset, the later one would win. Core functions are listed
// directly where no adapter is needed to check or fix arguments; the last slot, 200, belongs to
// offset 832.
const TypedService kTypedServices[] = {
    {32, AsSlot(&NewHandle)},
    {36, AsSlot(&SetHandleSize)},
    {40, AsSlot(&GetHandleSize)},
    {44, AsSlot(&DisposeHandle)},
    {48, AsSlot(&MoveHHi)},
    {52, AsSlot(&HLock)},
    {56, AsSlot(&HUnlock)},
    {60, AsSlot(&NewPtr)},
    {64, AsSlot(&DisposePtr)},
    {68, AsSlot(&MemError)},
    {624, AsSlot(&NoOperation)},
    {636, AsSlot(&GetStorageSlot)},
    {628, AsSlot(&GetFileRefPath)},
    {92, AsSlot(&FindStoredEntryByName)},
    {96, AsSlot(&FindStoredEntryBelow)},
    {100, AsSlot(&core::StoreFreeCursor)},
    {664, AsSlot(&GetDocumentInfo)},
    {104, AsSlot(&GetFontName)},
    {112, AsSlot(&GetPrefsUserName)},
    {668, AsSlot(&GetAlertMode)},
    {672, AsSlot(&SetAlertMode)},
    {740, AsSlot(&GetOwnDocumentInfo)},
    {744, AsSlot(&NextOpenDocument)},
    {748, AsSlot(&FindOpenDocumentByName)},
    {776, AsSlot(&GetViewSetupService)},
    {780, AsSlot(&CopyViewSortOrderService)},
    {216, AsSlot(&OpenRecordSetAt)},
    {220, AsSlot(&OpenRecordSetAtIndex)},
    {224, AsSlot(&OpenRecordSet)},
    {228, AsSlot(&CloseRecordSet)},
    {264, AsSlot(&BeginMove)},
    {268, AsSlot(&MoveStep)},
    {272, AsSlot(&EndMove)},
    {232, AsSlot(&GoToKey)},
    {236, AsSlot(&GoToIndex)},
    {240, AsSlot(&MoveBy)},
    {244, AsSlot(&GetCurrentKey)},
    {248, AsSlot(&GetPosition)},
    {252, AsSlot(&Count)},
    {256, AsSlot(&GetListKey)},
    {260, AsSlot(&SetListKey)},
    {276, AsSlot(&DeleteCurrent)},
    {280, AsSlot(&CanModify)},
    {284, AsSlot(&LockCurrent)},
    {288, AsSlot(&UnlockCurrent)},
    {304, AsSlot(&RevertCurrent)},
    {308, AsSlot(&IsModified)},
    {312, AsSlot(&Commit)},
    {316, AsSlot(&ModCount)},
    {300, AsSlot(&RecordSetProcessPending)},
    {332, AsSlot(&RunFindRequestsService)},
    {440, AsSlot(&SendHostRequest)},
    {436, AsSlot(&RelationId)},
    {752, AsSlot(&OpenRelated)},
    {320, AsSlot(&RefFromKey)},
    {324, AsSlot(&RefMake)},
    {336, AsSlot(&ValueInit)},
    {340, AsSlot(&ValueDispose)},
    {344, AsSlot(&GetValueTranslated)},
    {348, AsSlot(&SetValueFromBuffer)},
    {824, AsSlot(&GetValueShort)},
    {292, AsSlot(&core::TranslateFieldValue)},
    {296, AsSlot(&core::TranslateValueText)},
    {352, AsSlot(&core::RecordHasMark)},
    {356, AsSlot(&core::SetRecordMark)},
    {828, AsSlot(&SetValue)},
    {124, AsSlot(&GetLayoutCount)},
    {132, AsSlot(&GetLayoutNameByNumber)},
    {120, AsSlot(&GetLayoutParts)},
    {128, AsSlot(&GetCurrentLayoutKey)},
    {144, AsSlot(&GetLayoutNumberByName)},
    {160, AsSlot(&GetLayoutStoredWord)},
    {444, AsSlot(&GetLayoutObjectField)},
    {460, AsSlot(&ReadObjectTextService)},
    {456, AsSlot(&GetObjectItemList)},
    {328, AsSlot(&FieldRefFromLayoutObject)},
    {640, AsSlot(&GetFieldControlStyle)},
    {644, AsSlot(&GetLayoutFieldWord70)},
    {648, AsSlot(&GetLayoutFieldByte106)},
    {652, AsSlot(&GetLayoutFieldWord156)},
    {656, AsSlot(&GetLayoutFieldByte18)},
    {660, AsSlot(&GetFieldValueListName)},
    {136, AsSlot(&IsLayoutShownInMenu)},
    {140, AsSlot(&GetLayoutNameInList)},
    {620, AsSlot(&OpenLayoutFieldListSigned)},
    {148, AsSlot(&OpenLayoutFieldList)},
    {152, AsSlot(&NextLayoutField)},
    {156, AsSlot(&CloseLayoutFieldList)},
    {164, AsSlot(&GetFieldDisplayName)},
    {592, AsSlot(&OpenValueListItems)},
    {596, AsSlot(&CloseValueListItems)},
    {600, AsSlot(&NextValueListItem)},
    {604, AsSlot(&RewindValueListItems)},
    {772, AsSlot(&LookUpValueListName)},
    {608, AsSlot(&GetValueListItemsText)},
    {760, AsSlot(&OpenValueListNames)},
    {764, AsSlot(&NextValueListName)},
    {768, AsSlot(&CloseValueListNames)},
    // Numbers, dates and times: the engine's conversions as they stand.
    {544, AsSlot(&Intl_NumStrToNRec)},
    {548, AsSlot(&Intl_NRecToNumStr)},
    {552, AsSlot(&DateTextToRecord)},
    {556, AsSlot(&Intl_DRecToDateStr)},
    {560, AsSlot(&Intl_DaysToDRec)},
    {564, AsSlot(&Intl_DRecToDays)},
    {568, AsSlot(&TimeTextToRecord)},
    {572, AsSlot(&Intl_TRecToTimeStr)},
    {576, AsSlot(&Intl_SecondsToTRec)},
    {580, AsSlot(&Intl_TRecToSeconds)},
    {584, AsSlot(&TextToDouble)},
    {588, AsSlot(&NumberToDocumentText)},
    {632, AsSlot(&GetDocFormatRecord)},
    {804, AsSlot(&FormatValueByTypeService)},
    // Sort order.
    {680, AsSlot(&SortOrderIsUsable)},
    {684, AsSlot(&CountSortOrderEntries)},
    {688, AsSlot(&ClearSortOrder)},
    {692, AsSlot(&GetSortOrderEntry)},
    {696, AsSlot(&PutSortOrderEntry)},
    {676, AsSlot(&SortWindowFoundSet)},
    // Field definitions.
    {168, AsSlot(&GetFieldTypeAndKindService)},
    {172, AsSlot(&GetFieldRepetitionsService)},
    {176, AsSlot(&GetFieldAutoEnterData)},
    {180, AsSlot(&GetFieldSerialNextService)},
    {184, AsSlot(&GetFieldLookupOptionsService)},
    {188, AsSlot(&GetFieldLookupDefault)},
    {200, AsSlot(&GetFieldStoredWords)},
    {204, AsSlot(&GetFieldEntryOptionsService)},
    {208, AsSlot(&GetFieldDefService)},
    {212, AsSlot(&ResolveFieldNameService)},
    {192, AsSlot(&FindFieldDocumentByKey)},
    {196, AsSlot(&FindFieldDocumentByName)},
    // Relationships (by key, as the core takes them) and temporary list keys.
    {700, AsSlot(&core::ResolveRelation)},
    {704, AsSlot(&core::LookupRelation)},
    {808, AsSlot(&core::NewSerialKey)},
    {812, AsSlot(&core::DeleteSerialKey)},
    // Passwords.
    {108, AsSlot(&GetCurrentPassword)},
    {720, AsSlot(&IsCurrentPassword)},
    {724, AsSlot(&SwitchPassword)},
    {612, AsSlot(&CanAccessField)},
    {616, AsSlot(&GetLayoutAccess)},
    // Document windows, their finds and found sets.
    {84, AsSlot(&OpenDocumentByPath)},
    {88, AsSlot(&CloseDocumentWindow)},
    {116, AsSlot(&EndActiveEdit)},
    {448, AsSlot(&PerformFindService)},
    {452, AsSlot(&ShowAllRecordsService)},
    {464, AsSlot(&ResetFindRequestsService)},
    {468, AsSlot(&ShowFoundRecordsService)},
    {472, AsSlot(&ResetFoundSetToAllService)},
    {756, AsSlot(&ShowRecordAsFoundSet)},
    // Catalog objects and typed-item lists.
    {476, AsSlot(&core::ItemListClear)},
    {480, AsSlot(&core::ItemListAdd)},
    {484, AsSlot(&core::ItemListComputeSize)},
    {488, AsSlot(&core::ItemListDispose)},
    {492, AsSlot(&core::CatalogGetItems)},
    {496, AsSlot(&CatalogPutItemsService)},
    {500, AsSlot(&CopyCatalogObject)},
    {504, AsSlot(&core::CatalogAddRefLocked)},
    {508, AsSlot(&core::CatalogReleaseLocked)},
    {512, AsSlot(&core::CatalogGetObjectData)},
    {516, AsSlot(&core::ItemListFind)},
    {784, AsSlot(&CatalogFindValueList)},
    // Pictures.
    {716, AsSlot(&GetFieldPictureBounds)},
    {708, AsSlot(&RenderFieldPicture)},
    {712, AsSlot(&DisposeOffscreenBitmapService)},
    {832, AsSlot(&BitmapToJPEGService)},
    {816, AsSlot(&GetFieldItemList)},
    {820, AsSlot(&SetFieldItemList)},
    // Scripts: their names as stored (running one is the script engine's).
    {728, AsSlot(&FindScriptByName)},
    {788, AsSlot(&OpenScriptNames)},
    {792, AsSlot(&NextScriptName)},
    {796, AsSlot(&CloseScriptNames)},
    {800, AsSlot(&GetScriptName)},
    // Index walkers.
    {520, AsSlot(&OpenIndexWalkerService)},
    {524, AsSlot(&CloseIndexWalkerService)},
    {528, AsSlot(&core::IndexWalkerToStart)},
    {532, AsSlot(&IndexWalkerToEndService)},
    {536, AsSlot(&core::IndexWalkerNext)},
    {540, AsSlot(&core::IndexWalkerPrev)},
};

}  // namespace

// The count is worked out from the array, so it follows the included rows by itself; "count" must
// not be null. The table is static and is not the caller's to free.
const PlugInServiceEntry* PlugInServiceEntries(int* count) {
  *count = int(sizeof kEntries / sizeof kEntries[0]);
  return kEntries;
}

bool FileNameEndsWithUnderscore(const uint8_t* name) {
  // The first byte is the length, so name[length] is the last character and indexes start at 1.
  // "AB_.TXT" has length 7: name[3] is the underscore and name[4] the dot, so it matches. The test
  // for at least five characters keeps length - 4 from reaching the length byte itself.
  const int length = name[0];
  if (length >= 1 && name[length] == '_') return true;
  // "NAME_.EXT": the underscore first of the last five characters, a dot second.
  return length >= 5 && name[length - 4] == '_' && name[length - 3] == '.';
}

// Reads the shared context at the time of the call, so callers should ask again after a rebuild
// instead of keeping the pointer.
HostApplication* InstalledHostApplication() { return Context().application; }

// Works in layers: the context, then null in all slots, then forwarders for the listed services,
// then the adapters. Calling it again with null pointers takes the application and host away,
// while the slots are still filled with functions that handle their absence.
void BuildPlugInServices(HostApplication* application, PlugInHost* host, void* slots[kPlugInServiceCount]) {
  Context().application = application;
  Context().host = host;
  // Slots that neither table mentions must hold null, which lets a plug-in tell an absent service
  // from a present one.
  std::memset(slots, 0, sizeof(void*) * kPlugInServiceCount);
  // Holds a forwarder for every possible slot, because the template indexes must be known at
  // compile time while the offsets in kEntries are read at run time. Only the listed ones are
  // copied out.
  void* forwarders[kPlugInServiceCount];
  FillForwarders(forwarders, std::make_index_sequence<kPlugInServiceCount>());
  for (const PlugInServiceEntry& entry : kEntries) {
    // Turns the offset back into an index, so 104 gives 18. No range check follows, so an offset
    // in the table must belong to one of the kPlugInServiceCount slots.
    const int slot = PlugInServiceSlot(entry.offset);
    slots[slot] = forwarders[slot];
  }
  // Has to come last: most of these offsets may also be listed in kEntries, and an earlier
  // assignment would be overwritten by the forwarder.
  for (const TypedService& service : kTypedServices) slots[PlugInServiceSlot(service.offset)] = service.function;
}

}  // namespace tabulo::hosts
