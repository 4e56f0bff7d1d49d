/*
 * Gives a spelling run the texts of one layout and puts its replacements back. A place holds only
 * an object index, and each method that reads or changes a text looks the object up again through
 * TextObject, so no pointer is kept between calls and an object removed since Places is refused.
 * Read and Store apply opposite conversions, so the run works on typed text throughout.
 */
#include "layout_text_walk.h"

#include <algorithm>

#include "layout_object_store.h"
#include "layout_selection.h"
#include "loaded_layouts.h"

namespace tabulo::browse {
namespace {

// Null for an index out of range, another kind of object or a removed one; callers take that as
// nothing to check or change.
layout::LayoutObjectRecord* TextObject(int16_t layoutId, int16_t index) {
  int16_t count = 0;
  layout::LayoutObjectRecord* objects = layout::LookupLayoutEntry(layoutId, &count);
  if (objects == nullptr || index < 0 || index >= count) return nullptr;
  layout::LayoutObjectRecord& o = objects[index];
  return o.objectType == layout::kTextObject && (o.stateFlags & layout::kStateRemoved) == 0 ? &o : nullptr;
}

}  // namespace

std::vector<SpellPlace> LayoutTextSpellHost::Places() {
  std::vector<SpellPlace> places;
  int16_t count = 0;
  layout::LookupLayoutEntry(layoutId_, &count);
  for (int16_t i = 0; i < count; ++i)
    if (TextObject(layoutId_, i) != nullptr) places.push_back({i, 1, 0});
  return places;
}

bool LayoutTextSpellHost::Read(const SpellPlace& place, std::string* text) {
  const layout::LayoutObjectRecord* object = TextObject(layoutId_, place.object);
  if (object == nullptr || !layout::ReadObjectText(layoutId_, *object, text)) return false;
  if (typed_) *text = typed_(*text);
  return true;
}

int16_t LayoutTextSpellHost::Store(const SpellPlace& place, const std::string& text) {
  layout::LayoutObjectRecord* object = TextObject(layoutId_, place.object);
  if (object == nullptr) return kTextNotStored;
  // The record is written back only once its text is stored: a refused
  // write leaves the object as it was.
  layout::LayoutObjectRecord record = *object;
  // Without a conversion the text is stored as it comes.
  if (!layout::WriteObjectText(layoutId_, &record, stored_ ? stored_(text) : text)) return kTextNotStored;
  record.stateFlags |= layout::kStateChanged;
  *object = record;
  // An object with several replaced words is listed once, at its first change.
  if (std::find(changed_.begin(), changed_.end(), place.object) == changed_.end()) changed_.push_back(place.object);
  return 0;
}

bool LayoutTextSpellHost::MayReplace(const SpellPlace& place) {
  const layout::LayoutObjectRecord* object = TextObject(layoutId_, place.object);
  // An object that is no longer a live text answers false too, which SpellingRun::Replace turns
  // into 200.
  return object != nullptr && (object->objectFlags & layout::kObjectLocked) == 0;
}

void LayoutTextSpellHost::Show(const SpellPlace& place, size_t start, size_t length) {
  if (show_) show_(place.object, start, length);
}

}  // namespace tabulo::browse
