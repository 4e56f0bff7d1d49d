// What the clipboard's Copy and Paste of layout objects share with their
// drag and drop (layout_clipboard.cpp): the selection's two flavours and
// its picture as they are made for either, and the objects, texts and
// pictures a paste or a drop adds. A paste centres what it adds on the
// layout's last click; a drop puts its top-left at the drop point. Private
// to app/layout/win.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "container_values.h"
#include "doc_record.h"
#include "layout_geometry.h"
#include "object_clipboard.h"
#include "window_layout.h"

namespace tabulo::app::layout_mode {

// Where added objects go: centred on the last click, or from `point`.
struct PastePlace {
  bool atPoint = false;
  layout::LayoutPoint point{};
};

// The selected objects' flavours; false when nothing is selected or a
// store cannot be read.
[[nodiscard]] bool MakeSelectionFlavours(shell::DocRecord* doc, layout::WindowLayout* layout,
                                         layout::ObjectFlavours* flavours);

// The selected objects' picture for other programs as a flattened metafile
// (its frame the selection's bounds at 100 per cent); false when nothing
// was drawn or it could not be made.
[[nodiscard]] bool MakeSelectionMetafile(shell::DocRecord* doc, layout::WindowLayout* layout,
                                         std::vector<uint8_t>* flat);

// Both flavours' objects added as one undoable step; a damaged flavour
// adds nothing and tells (error 2). False when nothing was added.
bool PasteObjectFlavours(shell::DocRecord* doc, layout::WindowLayout* layout, const layout::ObjectFlavours& flavours,
                         const PastePlace& place);

// Offered text (the stored character set) as one new text object in the
// default text style; false when nothing of it is left to show.
bool PasteTextAsObject(shell::DocRecord* doc, layout::WindowLayout* layout, const std::string& offered,
                       const PastePlace& place);

// A picture's items as a new picture object, selected, one undoable step
// of the paste; the trace names `how` it came and what was `read`.
void PastePictureAsObject(shell::DocRecord* doc, layout::WindowLayout* layout,
                          const std::vector<browse::ContainerItem>& items, const PastePlace& place, const char* how,
                          const std::string& read);

}  // namespace tabulo::app::layout_mode
