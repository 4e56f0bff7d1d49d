// Embedded objects in layout picture objects (layout_embedded_objects.h).
#include "layout_embedded_objects.h"

#include <cstring>

#include "event_log.h"
#include "layout_arrange.h"
#include "layout_mode.h"
#include "layout_mode_window.h"
#include "layout_selection.h"
#include "loaded_layouts.h"

namespace tabulo::app {
namespace {

// Keys carry their length in byte 0. The lengths are compared first, so memcmp covers the same
// count on both sides: {2,1,5} and {3,1,5,0} differ before any later byte is read.
bool SameKey(const uint8_t* a, const uint8_t* b) { return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0; }

}  // namespace

// True only in layout mode with exactly one object selected, and that one a picture with a usable
// key. The target is written only on the true path, so callers must not read it after false.
bool SelectedLayoutPicture(shell::DocRecord* doc, LayoutPictureTarget* target) {
  if (doc == nullptr || doc->mode != shell::kLayoutMode) return false;
  layout::WindowLayout* layout = layout_mode::LayoutOf(doc);
  layout_mode::Mapping mapping;
  if (layout == nullptr || !layout_mode::MappingOf(doc, &mapping)) return false;
  const layout::ObjectArray objects = layout_mode::ObjectsOf(layout);
  if (layout::CountSelectedObjects(objects) != 1) return false;
  for (int16_t i = 0; i < objects.count; ++i) {
    const layout::LayoutObjectRecord& r = objects.records[i];
    if ((r.stateFlags & layout::kStateSelected) == 0) continue;
    // The key's length byte has to be 1 to 5; an empty key or a longer one means there is no
    // object to hand out.
    if (r.objectType != layout::kPictureObject || r.styleKey[0] == 0 || r.styleKey[0] > 5) return false;
    const ::XNRect frame = mapping.ToScreen(r.bounds);
    *target = LayoutPictureTarget{i, r, browse::PixelRect{frame.top, frame.left, frame.bottom, frame.right}};
    return true;
  }
  return false;
}

// Returns 0 with the target filled, 1 when there is no layout or it may not be changed, 2 when no
// single picture is selected afterwards; other codes come from PlacePictureItems as they are.
int16_t PlaceLayoutObjectItems(shell::DocRecord* doc, const std::vector<browse::ContainerItem>& items,
                               LayoutPictureTarget* placed) {
  layout::WindowLayout* layout = layout_mode::LayoutOf(doc);
  if (layout == nullptr || !MayEditWindowLayout(doc, true)) return 1;
  // Ended before placing, since an empty text is dropped when its editing ends and the object list
  // can change with it.
  if (layout_mode::WindowState(doc).editingText >= 0) EndLayoutTextEditing(doc);
  const int16_t code = layout_mode::PlacePictureItems(doc, layout, items, layout::kUndoNewObject, "insert object",
                                                      "embedded", nullptr, browse::ItemStore::kOwn);
  if (code != 0) return code;
  // The new object is found again through the selection, so this relies on the placing leaving it
  // as the only selected object.
  return SelectedLayoutPicture(doc, placed) ? int16_t(0) : int16_t(2);
}

// Each target keeps its index in the layout's object array, not in the returned vector: if only
// records 0 and 3 pass, the targets carry 0 and 3.
std::vector<LayoutPictureTarget> UnlockedLayoutPictures(shell::DocRecord* doc) {
  std::vector<LayoutPictureTarget> pictures;
  layout::WindowLayout* layout = doc != nullptr && doc->mode == shell::kLayoutMode ? layout_mode::LayoutOf(doc) : nullptr;
  layout_mode::Mapping mapping;
  if (layout == nullptr || !layout_mode::MappingOf(doc, &mapping)) return pictures;
  const layout::ObjectArray objects = layout_mode::ObjectsOf(layout);
  for (int16_t i = 0; i < objects.count; ++i) {
    const layout::LayoutObjectRecord& r = objects.records[i];
    if (r.objectType != layout::kPictureObject || (r.stateFlags & layout::kStateRemoved) != 0 ||
        (r.objectFlags & layout::kObjectLocked) != 0 || r.styleKey[0] == 0 || r.styleKey[0] > 5)
      continue;
    const ::XNRect frame = mapping.ToScreen(r.bounds);
    pictures.push_back(LayoutPictureTarget{i, r, browse::PixelRect{frame.top, frame.left, frame.bottom, frame.right}});
  }
  return pictures;
}

// Locked pictures count too, and layout mode is not required here.
int CountPictureObjectsByKey(shell::DocRecord* doc, const uint8_t* key) {
  layout::WindowLayout* layout = doc != nullptr ? layout_mode::LayoutOf(doc) : nullptr;
  // An empty key is turned away early, or it would match each picture that has no key.
  if (layout == nullptr || key == nullptr || key[0] == 0) return 0;
  const layout::ObjectArray objects = layout_mode::ObjectsOf(layout);
  int shown = 0;
  for (int16_t i = 0; i < objects.count; ++i) {
    const layout::LayoutObjectRecord& r = objects.records[i];
    if (r.objectType == layout::kPictureObject && (r.stateFlags & layout::kStateRemoved) == 0 &&
        SameKey(r.styleKey, key))
      ++shown;
  }
  return shown;
}

// Returns the number of matching pictures, and 0 outside layout mode even when some exist.
int RedrawPictureObjectsByKey(shell::DocRecord* doc, const uint8_t* key) {
  if (doc == nullptr || doc->mode != shell::kLayoutMode) return 0;
  const int shown = CountPictureObjectsByKey(doc, key);
  // The window is drawn again as a whole: its picture objects with the key
  // lie anywhere in it, and the handles of the selected one with them.
  if (shown > 0) layout_mode::Redraw(doc);
  LogEvent("layout picture objects redrawn %d", shown);
  return shown;
}

}  // namespace tabulo::app
