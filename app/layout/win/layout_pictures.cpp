// Pictures on a layout in layout mode: Insert > Picture places the chosen
// file's picture centred on the last click as a new picture object, one
// undoable step; a picture object duplicated shares its picture, which
// counts the copy's use.
#include <windows.h>

#include <string>
#include <vector>

#include "alert_wiring.h"
#include "catalog/catalog.h"
#include "container_commands.h"
#include "container_pictures.h"
#include "event_log.h"
#include "layout_mode.h"
#include "layout_mode_window.h"
#include "layout_pictures.h"
#include "loaded_layouts.h"

namespace tabulo::app {

namespace layout_mode {

layout::PictureUse SharedPictureUse(shell::DocRecord* doc) {
  return [doc](const uint8_t* key) {
    const bool counted = browse::AddLayoutPictureUse(&doc->core, key);
    LogEvent("layout picture shared uses %d%s", int(browse::LayoutPictureUses(&doc->core, key)),
             counted ? "" : " not counted");
  };
}

layout::PictureUse ReleasedPictureUse(shell::DocRecord* doc) {
  return [doc](const uint8_t* key) {
    const bool deleted = browse::ReleaseLayoutPictureUse(&doc->core, key);
    LogEvent("layout picture released uses %d%s", int(browse::LayoutPictureUses(&doc->core, key)),
             deleted ? " deleted" : "");
  };
}

}  // namespace layout_mode

namespace layout_mode {

int16_t PlacePictureItems(shell::DocRecord* doc, layout::WindowLayout* layout,
                          const std::vector<browse::ContainerItem>& items, uint8_t undoKind, const char* how,
                          const std::string& kind, const layout::LayoutPoint* at, browse::ItemStore store) {
  if (!layout_mode::BeginUndoable(doc, layout, undoKind)) return 1;
  layout::DeselectAllObjects(layout_mode::ObjectsOf(layout));
  const layout::LayoutPoint click = at != nullptr ? *at : layout_mode::WindowState(doc).insertion;
  int16_t index = -1;
  const int16_t code = browse::InsertLayoutPicture(
      &doc->core, layout->id, items, click, layout_mode::LayoutBottom(*layout), layout_mode::StoredDefaults(doc),
      &index, at != nullptr ? layout::FitPlacement::kAt : layout::FitPlacement::kCentredOn, store);
  if (code != 0) {
    doc->undoKind = 0;
    // A picture that gives no size is an import the file's reader could not
    // use; one that cannot be stored a failed store.
    const int16_t alert = code == 12 ? browse::PictureImportAlert(code) : code == -108 ? int16_t(2) : code;
    LogEvent("layout %s picture code %d", how, int(code));
    LogEvent("layout alert %d", int(alert));
    if (alert != 0) ShowErrorAlert(alert);
    layout_mode::Redraw(doc);
    return code;
  }
  int16_t count = 0;
  const layout::LayoutObjectRecord& r = layout::LookupLayoutEntry(layout->id, &count)[index];
  LogEvent("layout %s picture %d %s bounds %d %d %d %d uses %d", how, int(index), kind.c_str(), r.bounds.top,
           r.bounds.left, r.bounds.bottom, r.bounds.right, int(browse::LayoutPictureUses(&doc->core, r.styleKey)));
  layout_mode::LogSelection(doc, layout, "picture");
  layout_mode::Redraw(doc);
  return 0;
}

}  // namespace layout_mode

int16_t LayoutInsertPicture(shell::DocRecord* doc) {
  layout::WindowLayout* layout = layout_mode::LayoutOf(doc);
  if (layout == nullptr || !MayEditWindowLayout(doc, true)) return 1;
  if (layout_mode::WindowState(doc).editingText >= 0) EndLayoutTextEditing(doc);
  std::vector<browse::ContainerItem> items;
  bool reference = false;
  const int16_t chosen = browse::ChoosePictureItems(doc, &items, &reference);
  if (chosen != 0) return chosen;
  return layout_mode::PlacePictureItems(doc, layout, items, layout::kUndoNewObject, "insert",
                                        reference ? "reference" : "embedded");
}

}  // namespace tabulo::app
