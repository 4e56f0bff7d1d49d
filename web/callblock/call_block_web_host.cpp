// CallBlockWebHost: each service through its slot, with the signature the
// host gives it. Field references travel as the host's own record, kept
// whole in FieldRef::host; field values are read into a value record whose
// bytes live in a host handle.
#include "call_block_web_host.h"

#include <cstring>
#include <new>

#include "core/xcore.h"
#include "plugin_services.h"
#include "values/field_ref.h"
#include "values/field_value.h"

namespace tabulo::web {
namespace {

using core::DocRecord;
using core::RecordSet;

DocRecord* Doc(HostDocument* document) { return reinterpret_cast<DocRecord*>(document); }
RecordSet* Set(HostRecordSet* set) { return reinterpret_cast<RecordSet*>(set); }
RecordSet** SetOut(HostRecordSet** set) { return reinterpret_cast<RecordSet**>(set); }

// The host's field reference kept in a FieldRef, with the repetition to read.
core::FieldRef HostReference(const FieldRef& reference) {
  core::FieldRef host{};
  if (reference.host.size() == sizeof host) std::memcpy(&host, reference.host.data(), sizeof host);
  host.repetition = reference.repetition;
  return host;
}

// A value record and the handle its bytes go to.
struct ValueBuffer {
  core::FieldValue value;
};

}  // namespace

HostDocument* CallBlockWebHost::FindOpenDocumentByName(const unsigned char* name) {
  return reinterpret_cast<HostDocument*>(Service<DocRecord* QV_SERVICE_CALL(const uint8_t*)>(748)(name));
}

bool CallBlockWebHost::GetDocumentInfo(HostDocument* document, const char* plugInId, uint32_t* recordCount) {
  hosts::DocumentInfoRecord record{};
  record.version = 1;
  if (!Service<bool QV_SERVICE_CALL(DocRecord*, const char*, hosts::DocumentInfoRecord*)>(664)(Doc(document),
                                                                                               plugInId, &record))
    return false;
  *recordCount = record.recordCount;
  return true;
}

bool CallBlockWebHost::FieldRefFromKey(HostDocument* document, const uint8_t* fieldKey, FieldRef* reference) {
  core::FieldRef host{};
  const bool made = Service<bool QV_SERVICE_CALL(DocRecord*, const uint8_t*, core::FieldRef*)>(320)(
      Doc(document), fieldKey, &host);
  reference->host.assign(reinterpret_cast<const uint8_t*>(&host), reinterpret_cast<const uint8_t*>(&host) + sizeof host);
  reference->storageKind = host.definition.storageKind;
  reference->dataType = host.definition.dataType;
  reference->flags = host.definition.optionFlags;
  reference->validationFlags = host.definition.validationFlags;
  reference->repetitionCount = int16_t(host.definition.repetitions);
  reference->repetition = host.repetition;
  const int relationLength = host.relationKey[0] < core::kFieldKeyBytes ? host.relationKey[0] : 0;
  std::memcpy(reference->relationship, host.relationKey, size_t(relationLength) + 1);
  reference->relationship[0] = uint8_t(relationLength);
  return made;
}

bool CallBlockWebHost::OpenLayoutFieldListSigned(HostDocument* document, const uint8_t* layoutKey, int kind,
                                                 HostCursor** cursor) {
  return Service<bool QV_SERVICE_CALL(DocRecord*, const uint8_t*, int32_t, HostCursor**)>(620)(Doc(document),
                                                                                              layoutKey, kind, cursor);
}

bool CallBlockWebHost::NextLayoutField(HostCursor* cursor, uint8_t* fieldKey, uint8_t* record, int16_t* repetitions) {
  return Service<bool QV_SERVICE_CALL(HostCursor*, uint8_t*, uint8_t*, int16_t*)>(152)(cursor, fieldKey, record,
                                                                                      repetitions);
}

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

HostValueBuffer* CallBlockWebHost::NewValueBuffer() {
  XHandle handle = Service<XHandle QV_SERVICE_CALL(XSize)>(32)(0);
  if (!handle) throw std::bad_alloc();
  auto* buffer = new ValueBuffer();
  Service<void QV_SERVICE_CALL(core::FieldValue*, uint8_t*, XHandle, int32_t)>(336)(&buffer->value, nullptr, handle,
                                                                                     0);
  return reinterpret_cast<HostValueBuffer*>(buffer);
}

void CallBlockWebHost::DisposeValueBuffer(HostValueBuffer* buffer) {
  auto* held = reinterpret_cast<ValueBuffer*>(buffer);
  Service<void QV_SERVICE_CALL(XHandle)>(44)(held->value.handle);
  Service<void QV_SERVICE_CALL(core::FieldValue*)>(340)(&held->value);
  delete held;
}

int16_t CallBlockWebHost::GetFieldValueTranslated(HostRecordSet* set, const FieldRef& reference,
                                                  HostValueBuffer* buffer) {
  core::FieldRef host = HostReference(reference);
  return Service<int16_t QV_SERVICE_CALL(RecordSet*, core::FieldRef*, core::FieldValue*)>(344)(
      Set(set), &host, &reinterpret_cast<ValueBuffer*>(buffer)->value);
}

void CallBlockWebHost::ReadValueBytes(HostValueBuffer* buffer, std::string* bytes) {
  core::FieldValue& value = reinterpret_cast<ValueBuffer*>(buffer)->value;
  bytes->clear();
  if (!value.handle || value.length <= 0) return;
  Service<void QV_SERVICE_CALL(XHandle)>(52)(value.handle);
  bytes->assign(*value.handle, size_t(value.length));
  Service<void QV_SERVICE_CALL(XHandle)>(56)(value.handle);
}

void CallBlockWebHost::DisposeHandle(void* handle) {
  Service<void QV_SERVICE_CALL(XHandle)>(44)(static_cast<XHandle>(handle));
}

}  // namespace tabulo::web
