// Use counts of the shared catalog objects that container values name. A
// container value is the id of a catalog object; each value naming it holds
// one use, so that the object lives as long as some value names it. The
// catalog counts the uses; the edit tells it when a value starts or stops
// naming an object (installed by the catalog: the core cannot call it).
#pragma once
#include <cstdint>

namespace tabulo::core {

struct DocRecord;
struct RecordSet;

struct ContainerUseHooks {
  void (*addUse)(DocRecord* document, const uint8_t* objectId);
  void (*releaseUse)(DocRecord* document, const uint8_t* objectId);
  // Stores a copy of another document's object in the destination (one use,
  // the caller's); its id goes to newId. False when it cannot be loaded.
  bool (*copyObject)(DocRecord* source, const uint8_t* objectId, DocRecord* destination, uint8_t* newId);
};

// One use more or less of the object a length-prefixed container value
// names; nothing for an empty value.
void AddContainerUse(DocRecord* document, const uint8_t* objectId);
void ReleaseContainerUse(DocRecord* document, const uint8_t* objectId);

// A copy of a container value's object from another document; false when
// it cannot be loaded (or nothing can copy it).
bool CopyContainerObject(DocRecord* source, const uint8_t* objectId, DocRecord* destination, uint8_t* newId);

// Whether the value key inside record data belongs to a container field of
// the document.
bool IsContainerValueKey(DocRecord* document, const uint8_t* valueKey);

}  // namespace tabulo::core
