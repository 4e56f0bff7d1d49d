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

namespace tabulo::web {

struct HostDocument;
struct HostRecordSet;
struct HostCursor;
struct HostValueBuffer;

// Bytes of host keys and Pascal strings.
constexpr int kHostKeyBytes = 64;
constexpr int kLayoutFieldRecordBytes = 250;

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

// A field as seen from a record set: what the web core reads of the host's
// field reference, and the host's own reference, handed back unchanged.
struct FieldRef {
  std::vector<uint8_t> host;   // the host's reference, filled by FieldRefFromKey
  uint8_t storageKind = 0;
  uint8_t dataType = 0;
  uint16_t flags = 0;
  uint16_t validationFlags = 0;
  int16_t repetitionCount = 0;
  int16_t repetition = 1;      // written before a fetch
  unsigned char relationship[kHostKeyBytes] = {0};  // length-prefixed; empty for the document's own field
};

class WebHost {
 public:
  virtual ~WebHost() = default;

  // Documents.
  virtual HostDocument* FindOpenDocumentByName(const unsigned char* name) = 0;
  // The record count of the document information record of plug-in `plugInId`.
  virtual bool GetDocumentInfo(HostDocument* document, const char* plugInId, uint32_t* recordCount) = 0;

  // A layout's fields (kind 2: with signed repetitions).
  virtual bool OpenLayoutFieldListSigned(HostDocument* document, const uint8_t* layoutKey, int kind,
                                         HostCursor** cursor) = 0;
  virtual bool NextLayoutField(HostCursor* cursor, uint8_t fieldKey[kHostKeyBytes],
                               uint8_t record[kLayoutFieldRecordBytes], int16_t* repetitions) = 0;
  virtual void CloseLayoutFieldList(HostCursor** cursor) = 0;
  virtual bool GetFieldDisplayName(HostDocument* document, const uint8_t* fieldKey, unsigned char name[256]) = 0;
  virtual bool FieldRefFromKey(HostDocument* document, const uint8_t* fieldKey, FieldRef* reference) = 0;

  // Value lists, by the length-prefixed name a layout object shows.
  virtual bool OpenValueListItems(HostDocument* document, const unsigned char* name, HostCursor** cursor) = 0;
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
  virtual int16_t OpenRelatedRecordSet(HostRecordSet* parent, const unsigned char* relationship, int32_t positioning,
                                       HostRecordSet** related) = 0;

  // Field values, read into one reusable value buffer.
  virtual HostValueBuffer* NewValueBuffer() = 0;
  virtual void DisposeValueBuffer(HostValueBuffer* buffer) = 0;
  virtual int16_t GetFieldValueTranslated(HostRecordSet* set, const FieldRef& reference,
                                          HostValueBuffer* buffer) = 0;
  // The value's bytes (the handle locked while they are copied).
  virtual void ReadValueBytes(HostValueBuffer* buffer, std::string* bytes) = 0;

  // Frees a host handle (the picture data of an image request).
  virtual void DisposeHandle(void* handle) = 0;
};

// List keys of record sets.
extern const uint8_t kFoundSetListKey[3];
extern const uint8_t kAllRecordsListKey[3];

}  // namespace tabulo::web
