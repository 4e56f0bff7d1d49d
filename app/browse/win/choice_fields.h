// Fields that show their value list in a browse window: check boxes and
// radio buttons take clicks on their items and, once clicked or reached by
// Tab, keys (arrows move a focus that wraps, space and Return choose, letters
// find an item); pop-up menus offer the items with the value's lines checked.
// A choice is stored at once into the current record.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "active_field.h"
#include "choice_values.h"
#include "doc_record.h"
#include "layout_records.h"

namespace tabulo::browse {

// What the choice fields use of the window's browse state.
struct ChoiceContext {
  shell::DocRecord* doc;
  int16_t layoutId;
  ChoiceFieldValues& values;
  FieldValueStore& store;
};

// Whether a field object shows value-list items that clicks choose (check
// boxes, radio buttons, pop-up menus) in browse mode.
bool IsChoiceField(const shell::DocRecord* doc, const layout::LayoutObjectRecord& object);
// A click on such a field's repetition: the item hit (or the menu's choice)
// is stored; the field keeps the choice focus. True when the click was taken.
bool ChoiceClick(ChoiceContext& context, const layout::LayoutObjectRecord& object, int16_t index, int repetition,
                 const PixelRect& frame, int h, int v, uint16_t modifiers);
// Makes a check-box or radio-button field the one keys go to, with no item focused.
void EnterChoiceField(ChoiceContext& context, int16_t index, int repetition);
// A key while a choice field has the focus; false when it is not taken.
bool ChoiceKey(ChoiceContext& context, const layout::LayoutObjectRecord& object, uint32_t character,
               uint16_t modifiers);
// The window's choice field loses the keys (another field, record or mode).
void LeaveChoiceField(ChoiceContext& context);

// A field shown as a pop-up list, just entered as text: its value-list items
// drop down under it (`frame`, content pixels) in the pop-up list window,
// the row equal to its text selected. False when it has no items.
bool OpenPopupList(ChoiceContext& context, const layout::LayoutObjectRecord& object, int16_t index,
                   const PixelRect& frame, const std::string& text);
// What the pop-up list window got: a key (Tab 9, Return 13, keypad Enter 3,
// Escape 53, the deleting keys 127) or a click on a row (0). Return, Enter
// and a click take the selected item into the field (the whole text), Return
// and a click then go on to the next field; Tab goes on without it; the
// deleting keys reach the field after the list closed.
void EndPopupList(uint8_t character);
// Closes the list without taking anything (a click elsewhere, a window that closes).
void ClosePopupList();
bool PopupListIsOpen();
// Whether a window is the pop-up list's or its list's (its keys bypass the
// frame's accelerators).
bool IsPopupListWindow(HWND window);

}  // namespace tabulo::browse
