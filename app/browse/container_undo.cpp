#include "container_undo.h"

#include <algorithm>
#include <string>

#include "catalog/catalog.h"
#include "container_values.h"
#include "core_field_store.h"
#include "editing/record_editing.h"
#include "key_schema.h"
#include "storage_facade.h"

namespace tabulo::browse {
namespace {

constexpr int16_t kContainerData = core::kCatalogContainerData;
constexpr uint16_t kIdBytes = 8;  // a length-prefixed catalog object id

// The id kept under a key (length-prefixed); false when none is kept.
bool KeptId(core::DocRecord* document, uint8_t slot, uint8_t* id) {
  uint8_t bytes[kIdBytes] = {};
  uint16_t length = 0;
  if (!core::StoreGetData(document->mainSlot, core::KeyOfByte(slot), bytes, &length) || length == 0 ||
      length > kIdBytes || bytes[0] + 1 != length)
    return false;
  std::copy(bytes, bytes + length, id);
  return true;
}

// Keeps the value's id under the key with a use of its own; an empty value
// keeps nothing there. The engine's error when the disk refused the key: its
// use is given back and nothing is kept.
int16_t Keep(core::RecordSet* set, const layout::LayoutObjectRecord& object, int repetition, uint8_t slot) {
  core::DocRecord* document = set->document;
  uint8_t id[kIdBytes] = {};
  if (int16_t error = IgnoreMissing(core::StoreDelete(document->mainSlot, core::KeyOfByte(slot)))) return error;
  if (!ContainerValueId(set, object, repetition, id) || id[0] == 0 || id[0] >= kIdBytes) return 0;
  if (!core::CatalogAddRef(document, kContainerData, id)) return 0;
  const int16_t error = core::StorePutData(document->mainSlot, core::KeyOfByte(slot), id, id[0] + 1);
  if (error != 0) core::CatalogRelease(document, kContainerData, id, true);
  return error;
}

}  // namespace

void ContainerUndo::Save(core::RecordSet* set, const layout::LayoutObjectRecord& object, int repetition) {
  if (set == nullptr) return;
  Release(set->document);
  // A value the disk refused to keep leaves nothing to undo to: Swap then
  // finds no kept value, as after a first entry into the field.
  static_cast<void>(Keep(set, object, repetition, current_));
}

int16_t ContainerUndo::Swap(core::RecordSet* set, const layout::LayoutObjectRecord& object, int repetition) {
  if (set == nullptr) return core::kErrMayNotModify;
  core::DocRecord* document = set->document;
  const uint8_t old = current_, other = current_ == kFirstSlot ? kSecondSlot : kFirstSlot;
  uint8_t kept[kIdBytes] = {};
  const bool hasKept = KeptId(document, old, kept);
  // The present value is kept before the field lets go of its use; one the
  // disk refused to keep is not let go.
  if (int16_t error = Keep(set, object, repetition, other)) return error;
  const std::string value = hasKept ? std::string(reinterpret_cast<const char*>(kept + 1), kept[0]) : std::string();
  CoreFieldStore store(set);
  const int16_t code = store.Store(object, repetition, value);
  if (code != 0) {
    // Nothing changed: the present value's second use is given back.
    uint8_t present[kIdBytes] = {};
    if (KeptId(document, other, present)) core::CatalogRelease(document, kContainerData, present, true);
    return core::FirstFailure(code, IgnoreMissing(core::StoreDelete(document->mainSlot, core::KeyOfByte(other))));
  }
  // The field holds its own use of the kept object now: the key's goes back.
  if (hasKept) core::CatalogRelease(document, kContainerData, kept, true);
  current_ = other;
  return IgnoreMissing(core::StoreDelete(document->mainSlot, core::KeyOfByte(old)));
}

void ContainerUndo::Release(core::DocRecord* document) {
  if (document != nullptr) {
    for (uint8_t slot : {kFirstSlot, kSecondSlot}) {
      uint8_t id[kIdBytes] = {};
      if (KeptId(document, slot, id)) core::CatalogRelease(document, kContainerData, id, true);
      core::ShowStoreFailure(IgnoreMissing(core::StoreDelete(document->mainSlot, core::KeyOfByte(slot))),
                             document->mainSlot);
    }
  }
  current_ = kFirstSlot;
}

}  // namespace tabulo::browse
