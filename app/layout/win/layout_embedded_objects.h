// Embedded objects in layout picture objects, as the window's OLE code
// reaches layout mode: the one selected picture object (its stored key and
// its frame in the window), a new picture object placed for Insert Object,
// and the picture objects showing one stored picture drawn again after its
// object changed (every object sharing the picture follows it).
#pragma once
#include <cstdint>
#include <vector>

#include "container_values.h"
#include "doc_record.h"
#include "layout_records.h"

namespace tabulo::app {

struct LayoutPictureTarget {
  int16_t index = -1;
  layout::LayoutObjectRecord object{};  // its styleKey names the stored picture
  browse::PixelRect frame;              // in the window's content, pixels
};

// The selected picture object of the window's layout when it is the only
// selected object (layout mode); false otherwise.
bool SelectedLayoutPicture(shell::DocRecord* doc, LayoutPictureTarget* target);
// Insert Object's items as a new picture object centred on the last click,
// selected alone, one undoable step; the items are an object of their own
// in the file (never shared with an equal picture). 0 with the new object
// in `placed`, 1 when the layout may not be changed, or the code of the
// alert shown (3411 when too large for the layout).
int16_t PlaceLayoutObjectItems(shell::DocRecord* doc, const std::vector<browse::ContainerItem>& items,
                               LayoutPictureTarget* placed);
// Every picture object of the window's layout in layout mode that is not
// locked and shows a stored picture, from the top of the object array.
std::vector<LayoutPictureTarget> UnlockedLayoutPictures(shell::DocRecord* doc);
// How many picture objects of the window's layout (in any mode) show the
// stored picture of `key`; those cleared are not counted.
int CountPictureObjectsByKey(shell::DocRecord* doc, const uint8_t* key);
// Every picture object of the window's layout whose stored picture is
// `key` is drawn again (layout mode); how many there are.
int RedrawPictureObjectsByKey(shell::DocRecord* doc, const uint8_t* key);

}  // namespace tabulo::app
