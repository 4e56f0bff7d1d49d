// Telling the catalog when container values start or stop naming objects.
#include "editing/container_value_uses.h"
#include "core_service_setters.h"

#include "fields/field_area.h"
#include "records/record_set.h"
#include "values/field_ref.h"

namespace tabulo::core {
namespace {

// Passes container object ids to the installed hooks, if there are any. Adding and releasing a use
// quietly do nothing when no hook is set or the id is null or empty, while copying reports false
// without a hook.
const ContainerUseHooks* gHooks = nullptr;

}  // namespace

void SetContainerUseHooks(const ContainerUseHooks* hooks) { gHooks = hooks; }

void AddContainerUse(DocRecord* document, const uint8_t* objectId) {
  if (gHooks && gHooks->addUse && objectId && objectId[0] > 0) gHooks->addUse(document, objectId);
}

void ReleaseContainerUse(DocRecord* document, const uint8_t* objectId) {
  if (gHooks && gHooks->releaseUse && objectId && objectId[0] > 0) gHooks->releaseUse(document, objectId);
}

bool CopyContainerObject(DocRecord* source, const uint8_t* objectId, DocRecord* destination, uint8_t* newId) {
  return gHooks && gHooks->copyObject && gHooks->copyObject(source, objectId, destination, newId);
}

bool IsContainerValueKey(DocRecord* document, const uint8_t* valueKey) {
  FieldRef reference;
  // The definition is read only after the lookup succeeds, so a key that yields no field reference
  // counts as no container.
  return FieldRefFromKey(document, valueKey, &reference) && reference.definition.dataType == kContainerType;
}

}  // namespace tabulo::core
