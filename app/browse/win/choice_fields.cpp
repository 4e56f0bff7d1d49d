// Check boxes, radio buttons and pop-up menus of browse windows.
#include "choice_fields.h"

#include <windows.h>

#include <string>
#include <vector>

#include "alert_wiring.h"
#include "event_log.h"
#include "intl/xintl.h"
#include "key_events.h"
#include "loaded_layouts.h"
#include "replace_dialogs.h"

namespace tabulo::browse {
namespace {

using app::LogEvent;
constexpr int16_t kMayNotChange = 201;
// The field option of entering the field with its whole text selected.
constexpr uint16_t kSelectsAll = 0x02;

std::string ForScreen(std::string text) {
  if (!text.empty()) XMapText(reinterpret_cast<unsigned char*>(&text[0]), int32_t(text.size()), kXMapMacToWin, -1);
  return text;
}

// A menu item's text: on screen, its ampersands doubled.
std::string MenuLabel(const std::string& text) {
  std::string label;
  for (char c : ForScreen(text)) label += c == '&' ? std::string("&&") : std::string(1, c);
  return label;
}

// Changes the field's value by one item and stores it at once: radio
// buttons and pop-up menus replace the value unless Shift is held, check
// boxes (and Shift) add the item as a line, or take its line away when it
// is there already.
void ChooseItem(ChoiceContext& context, const layout::LayoutObjectRecord& object, int16_t index, int repetition,
                const std::string& item, uint16_t modifiers) {
  if (object.stateFlags & layout::kStateReadOnly) {
    LogEvent("browse choice refused %d", int(kMayNotChange));
    app::ShowErrorAlert(kMayNotChange);
    return;
  }
  std::string text;
  context.store.Read(object, repetition, &text);
  bool replace = object.kind.field.displayKind != kCheckBoxKind && !(modifiers & shell::kKeyShift);
  std::string changed = ApplyValueListItem(text, item, replace, !HasValueLine(text, item));
  int16_t code = context.store.Store(object, repetition, changed);
  if (code != 0) {
    LogEvent("browse choice refused %d", int(code));
    app::ShowErrorAlert(code);
    return;
  }
  std::string shown = changed;
  for (char& c : shown)
    if (c == '\r') c = '/';
  LogEvent("browse choice field %d repetition %d item [%s] value [%s]", index, repetition, item.c_str(),
           shown.c_str());
}

// The field a value typed for the "other" item goes into: stored at once,
// replacing the text, or with Shift added after a return.
class OtherValueField : public replace::FieldTextHost {
 public:
  OtherValueField(ChoiceContext& context, const layout::LayoutObjectRecord& object, int16_t index, int repetition)
      : context_(context), object_(object), index_(index), repetition_(repetition) {}
  std::string FieldText() override {
    std::string text;
    context_.store.Read(object_, repetition_, &text);
    return text;
  }
  bool SelectsAll() override { return (object_.kind.field.fieldOptions & kSelectsAll) != 0; }
  void InsertText(const std::string& typed, bool append) override {
    std::string changed = ApplyValueListItem(FieldText(), typed, !append, true);
    int16_t code = context_.store.Store(object_, repetition_, changed);
    if (code != 0) {
      LogEvent("browse choice refused %d", int(code));
      app::ShowErrorAlert(code);
      return;
    }
    for (char& c : changed)
      if (c == '\r') c = '/';
    LogEvent("browse other value field %d repetition %d%s value [%s]", index_, repetition_, append ? " added" : "",
             changed.c_str());
  }

 private:
  ChoiceContext& context_;
  const layout::LayoutObjectRecord& object_;
  int16_t index_;
  int repetition_;
};

// The "other" item: the text entry dialog asks for a value not in the list.
void EnterOtherValue(ChoiceContext& context, const layout::LayoutObjectRecord& object, int16_t index, int repetition) {
  if (object.stateFlags & layout::kStateReadOnly) {
    LogEvent("browse choice refused %d", int(kMayNotChange));
    app::ShowErrorAlert(kMayNotChange);
    return;
  }
  OtherValueField field(context, object, index, repetition);
  replace::CEditFieldTextDlg dialog(&field);
  LogEvent("browse other value dialog %s", dialog.DoModal() == IDOK ? "ok" : "cancel");
}

// Whether a drawn item of check boxes or radio buttons is the "other" item,
// which the drawing puts last.
bool IsOtherItem(ChoiceContext& context, const layout::LayoutObjectRecord& object, const DrawnChoices& drawn,
                 int item) {
  return (object.kind.field.fieldOptions & kOffersOtherItem) != 0 && item == int(drawn.items.size()) &&
         !context.values.OtherItemText().empty();
}

void Redraw(shell::DocRecord* doc) { ::InvalidateRect(static_cast<HWND>(doc->window), nullptr, FALSE); }

// The pop-up menu of a field: its items with the lines of the value checked,
// shown under the field; the choice is applied.
void RunPopupMenu(ChoiceContext& context, const layout::LayoutObjectRecord& object, int16_t index, int repetition,
                  const PixelRect& frame, uint16_t modifiers, const std::vector<std::string>& items) {
  std::string text;
  context.store.Read(object, repetition, &text);
  HMENU menu = ::CreatePopupMenu();
  if (menu == nullptr) return;
  int shown = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    const std::string& item = items[i];
    if (item == "-") {
      ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    std::string label = MenuLabel(item);
    if (label.empty()) label = " ";
    ::AppendMenuA(menu, MF_STRING | (HasValueLine(text, item) ? MF_CHECKED : 0), UINT_PTR(i + 1), label.c_str());
    ++shown;
  }
  // The "other" item is checked while the value holds more than the items.
  const std::string other =
      (object.kind.field.fieldOptions & kOffersOtherItem) != 0 ? context.values.OtherItemText() : std::string();
  const bool offersOther = !other.empty();
  const bool otherChecked = offersOther && TextBeyondItems(text, items);
  if (offersOther) {
    ::AppendMenuA(menu, MF_STRING | (otherChecked ? MF_CHECKED : 0), UINT_PTR(items.size() + 1),
                  MenuLabel(other).c_str());
    ++shown;
  }
  if (items.empty() && !offersOther) ::AppendMenuA(menu, MF_STRING | MF_GRAYED, 1, "");
  POINT corner{context.doc->contentRect.left + frame.left, context.doc->contentRect.top + frame.bottom};
  HWND window = static_cast<HWND>(context.doc->window);
  ::ClientToScreen(window, &corner);
  LogEvent("browse popup menu field %d items %d%s at %ld %ld", index, shown,
           otherChecked ? " other checked" : "", corner.x, corner.y);
  UINT chosen = UINT(::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_NONOTIFY, corner.x,
                                      corner.y, 0, window, nullptr));
  ::DestroyMenu(menu);
  if (offersOther && chosen == items.size() + 1) {
    EnterOtherValue(context, object, index, repetition);
    return;
  }
  if (chosen == 0 || chosen > items.size()) {
    LogEvent("browse popup menu closed");
    return;
  }
  ChooseItem(context, object, index, repetition, items[chosen - 1], modifiers);
}

}  // namespace

bool IsChoiceField(const shell::DocRecord* doc, const layout::LayoutObjectRecord& object) {
  uint8_t kind = object.kind.field.displayKind;
  return doc->mode == shell::kBrowseMode && object.objectType == layout::kFieldObject &&
         (kind == kPopupMenuKind || kind == kCheckBoxKind || kind == kRadioButtonKind);
}

bool ChoiceClick(ChoiceContext& context, const layout::LayoutObjectRecord& object, int16_t index, int repetition,
                 const PixelRect& frame, int h, int v, uint16_t modifiers) {
  if (!IsChoiceField(context.doc, object)) return false;
  if (object.kind.field.displayKind == kPopupMenuKind) {
    uint8_t buffer[layout::kStyleBufferSize] = {};
    std::vector<std::string> items;
    if (layout::LoadObjectTextStyle(context.layoutId, object, buffer))
      context.values.ValueListItems(reinterpret_cast<const layout::FieldTextStyle*>(buffer)->valueList, &items);
    RunPopupMenu(context, object, index, repetition, frame, modifiers, items);
    Redraw(context.doc);
    return true;
  }
  // Check boxes and radio buttons: the item drawn under the point.
  EnterChoiceField(context, index, repetition);
  const DrawnChoices* drawn = context.values.Drawn(index, repetition);
  // In list view the drawing left behind is that of the last row: the point
  // is moved into it from the current record's row.
  int item = drawn != nullptr ? ChoiceAt(drawn->layout, drawn->items, h - frame.left + drawn->frame.left,
                                         v - frame.top + drawn->frame.top)
                              : 0;
  LogEvent("browse choice click field %d repetition %d item %d", index, repetition, item);
  if (item > 0 && IsOtherItem(context, object, *drawn, item)) EnterOtherValue(context, object, index, repetition);
  else if (item > 0) ChooseItem(context, object, index, repetition, drawn->items[size_t(item - 1)], modifiers);
  Redraw(context.doc);
  return true;
}

void EnterChoiceField(ChoiceContext& context, int16_t index, int repetition) {
  context.values.SetFocus(index, repetition, 0);
  LogEvent("browse choice field %d repetition %d entered", index, repetition);
  Redraw(context.doc);
}

bool ChoiceKey(ChoiceContext& context, const layout::LayoutObjectRecord& object, uint32_t character,
               uint16_t modifiers) {
  int16_t index = context.values.focusObject();
  int repetition = context.values.focusRepetition();
  const DrawnChoices* drawn = context.values.Drawn(index, repetition);
  if (index < 0 || drawn == nullptr || drawn->items.empty()) return false;
  static ChoiceTypeAhead typeAhead;
  std::vector<std::string> items = drawn->items;
  int focus = context.values.focusItem();
  uint32_t ticks = ::GetTickCount() * 60 / 1000, doubleClick = ::GetDoubleClickTime() * 60 / 1000;
  bool printable = character >= 32 && character != 127;
  if (focus == 0) {
    // The first item takes the focus, and a letter looks further.
    focus = 1;
    if (printable && character != ' ') focus = typeAhead.Find(focus, uint8_t(character), ticks, doubleClick, items);
  } else if (character == kKeyReturn || character == ' ') {
    if (IsOtherItem(context, object, *drawn, focus)) EnterOtherValue(context, object, index, repetition);
    else ChooseItem(context, object, index, repetition, items[size_t(focus - 1)], modifiers);
  } else if (character >= 28 && character <= 31) {
    focus = MoveChoiceFocus(focus, character, drawn->layout.itemsPerColumn, drawn->layout.columnCount, items);
  } else if (character == kKeyEscape) {
    focus = 0;
  } else if (character == kKeyBackspace || character == 127) {
    int16_t code = (object.stateFlags & layout::kStateReadOnly) ? kMayNotChange
                                                                : context.store.Store(object, repetition, "");
    if (code != 0) app::ShowErrorAlert(code);
  } else if (printable) {
    focus = typeAhead.Find(focus, uint8_t(character), ticks, doubleClick, items);
  } else {
    return false;
  }
  context.values.SetFocus(index, repetition, focus);
  LogEvent("browse choice focus field %d item %d", index, focus);
  Redraw(context.doc);
  return true;
}

void LeaveChoiceField(ChoiceContext& context) {
  if (context.values.focusObject() < 0) return;
  context.values.SetFocus(-1, 0, 0);
  Redraw(context.doc);
}

}  // namespace tabulo::browse
