// The text ruler's item strip on the screen, for any window that shows one
// (layout mode's above its content, a browse window's above its markers):
// the font, size and unit boxes and the style, alignment and tab-kind
// buttons drawn at the resource library's rectangles with the images of
// its image list, and a press on them followed: a box's pop-up menu, a
// button held until released over it. The window says what the items show
// and takes what they choose.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "doc_record.h"

namespace tabulo::app {

// What the items show: while a text is edited (enabled) its font, size,
// style bits (0x100 bold, 0x200 italic, 0x400 underline), alignment (0 left,
// 1 centre, -1 right, 2 full, -2 none) and the window's tab kind; the unit
// always.
struct RulerItemsShown {
  bool enabled = false;
  std::string font;
  int16_t size = -1;
  uint16_t style = 0;
  int16_t alignment = -2;
  int16_t tabKind = -1;
  uint8_t unit = 0;
};

class RulerItemsWindow {
 public:
  virtual ~RulerItemsWindow() = default;
  virtual RulerItemsShown Shown() = 0;
  // The unit chosen from the unit box's menu.
  virtual void UnitChosen(uint8_t unit) = 0;
  // A double click beside the items: the paragraph dialog; true when it changed the text.
  virtual bool ParagraphDialog() = 0;
};

// The strip's top-left corner and width in the window's client pixels.
struct RulerItemsPlace {
  HWND window = nullptr;
  POINT corner{0, 0};
  int width = 0;
};
// The strip across the top of a document window's content, the place both
// layout mode's and a browse window's take.
RulerItemsPlace RulerItemsAtContentTop(const shell::DocRecord* doc);

// The strip's height: the items' row.
int RulerItemsHeight();
// Draws the strip's row (the face, its bottom line and the items).
void DrawRulerItems(const RulerItemsPlace& place, const RulerItemsShown& shown);
// A press at client point (x, y): false when it is not on the row; else
// followed (a box's menu runs its command, a style or alignment button
// its command, a tab-kind button sets the window's kind) and true.
bool RulerItemsPress(shell::DocRecord* doc, const RulerItemsPlace& place, RulerItemsWindow& items, int x, int y,
                     uint16_t modifiers);

}  // namespace tabulo::app
