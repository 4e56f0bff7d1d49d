// Embedded objects in the picture objects of layouts: the object of a
// layout window is its selected picture object's stored object, inserted
// as a new picture object, loaded and saved through the same code as a
// container's (ole_objects.cpp) but stored over the picture object's own
// stored object, so that every picture object sharing it follows.
#include <cstring>
#include <vector>

#include "browse_window.h"
#include "container_values.h"
#include "event_log.h"
#include "layout_embedded_objects.h"
#include "layout_mode.h"
#include "ole_support.h"

namespace tabulo::app::ole {
namespace {

browse::ContainerTarget TargetOf(const LayoutPictureTarget& picture) {
  browse::ContainerTarget target;
  target.object = picture.object;
  target.frame = picture.frame;
  target.pictureFormat = picture.object.kind.picture.flags;
  return target;
}

}  // namespace

bool TargetValueId(const browse::ContainerTarget& target, uint8_t* id) {
  if (target.set != nullptr) return browse::ContainerValueId(target.set, target.object, target.repetition, id);
  const uint8_t* key = target.object.styleKey;
  if (key[0] == 0 || key[0] > 5) return false;
  std::memcpy(id, key, size_t(key[0]) + 1);
  return true;
}

void TargetValueChanged(shell::DocRecord* doc, const browse::ContainerTarget& target) {
  if (doc != nullptr && doc->mode == shell::kLayoutMode) {
    if (target.set == nullptr) RedrawPictureObjectsByKey(doc, target.object.styleKey);
  } else {
    browse::BrowseContainerChanged(doc);
  }
}

bool SelectedLayoutTarget(shell::DocRecord* doc, browse::ContainerTarget* target) {
  LayoutPictureTarget picture;
  if (!SelectedLayoutPicture(doc, &picture)) return false;
  *target = TargetOf(picture);
  return true;
}

bool MayEditLayoutForObject(shell::DocRecord* doc) { return MayEditWindowLayout(doc, true); }

int16_t StoreObjectInLayout(void* object, shell::DocRecord* doc, browse::ContainerTarget* target,
                            std::vector<browse::ContainerItem>* items) {
  if (int16_t code = SaveOleObjectItems(object, OwnFormatOnly(doc), items)) return code;
  LayoutPictureTarget placed;
  if (PlaceLayoutObjectItems(doc, *items, &placed) != 0) return kLayoutAlertShown;
  *target = TargetOf(placed);
  KeepKey(object, *target);
  return 0;
}

int16_t StoreLayoutObjectAgain(void* object, shell::DocRecord* doc, const browse::ContainerTarget& target,
                               std::vector<browse::ContainerItem>* items) {
  uint8_t id[8] = {};
  if (!TargetValueId(target, id)) return kFailed;
  // A picture object cleared (or undone) while its object was open gives
  // its stored object back: nothing may be written under that key again.
  if (CountPictureObjectsByKey(doc, id) == 0) {
    LogEvent("ole layout object no longer shown: not stored");
    return kFailed;
  }
  if (int16_t code = SaveOleObjectItems(object, OwnFormatOnly(doc), items)) return code;
  return browse::PutContainerItems(&doc->core, *items, id, browse::ItemStore::kReplace);
}

std::vector<browse::ContainerTarget> LinkTargets(shell::DocRecord* doc) {
  std::vector<browse::ContainerTarget> targets;
  if (doc == nullptr) return targets;
  if (doc->mode != shell::kLayoutMode) {
    browse::BrowseContainerValues(doc, &targets);
    return targets;
  }
  for (const LayoutPictureTarget& picture : UnlockedLayoutPictures(doc)) targets.push_back(TargetOf(picture));
  return targets;
}

core::DocRecord* DocumentOfTarget(shell::DocRecord* doc, const browse::ContainerTarget& target) {
  return target.set != nullptr ? target.set->document : &doc->core;
}

int16_t StoreTargetAgain(void* object, shell::DocRecord* doc, const browse::ContainerTarget& target,
                         std::vector<browse::ContainerItem>* items) {
  return target.set == nullptr ? StoreLayoutObjectAgain(object, doc, target, items)
                               : StoreObjectAsValue(object, doc, target, items);
}

bool SelectedLayoutHoldsOleObject(shell::DocRecord* doc) {
  LayoutPictureTarget picture;
  std::vector<uint8_t> item;
  return OleSupportOn() && SelectedLayoutPicture(doc, &picture) &&
         browse::ReadContainerItem(&doc->core, picture.object.styleKey, browse::Tag("OLER"), &item);
}

}  // namespace tabulo::app::ole
