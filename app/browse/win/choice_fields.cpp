// Check boxes, radio buttons, pop-up menus and pop-up lists of browse windows.
#include "choice_fields.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "alert_wiring.h"
#include "browse_window.h"
#include "clipboard_commands.h"
#include "doc_fonts.h"
#include "doc_window_drawing.h"
#include "event_log.h"
#include "intl/xintl.h"
#include "key_events.h"
#include "loaded_layouts.h"
#include "password_check_wiring.h"
#include "popup_list_window.h"
#include "replace_dialogs.h"
#include "value_list_references.h"
#include "value_lists_dlg.h"
#include "xcolor.h"
#include "xfont.h"
#include "xmenu.h"
#include "xresource.h"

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

// The text of the item that edits the value list (user text 26).
std::string EditItemText() {
  unsigned char text[256] = {};
  XGetIndString(text, 1011, 26);
  return std::string(reinterpret_cast<char*>(text + 1), text[0]);
}

// The "edit" item: the values editor of the field's value list, when the
// password of the file holding its custom values (at the end of a chain of
// other files' lists) may edit value lists (else alert 200).
void EditValueList(shell::DocRecord* doc, int16_t index, const uint8_t* listKey) {
  constexpr int16_t kMayNotEdit = 200;
  uint8_t endKey[16] = {};
  core::DocRecord* holder = valuelists::CustomValueListHolder(&doc->core, listKey, endKey);
  if (holder == nullptr) return;
  passwords::PasswordDocument* access = app::DocumentPasswords(holder->mainSlot);
  if (access != nullptr && !(access->current.privileges & passwords::kEditValueListsPrivilege)) {
    LogEvent("browse value list edit refused %d", int(kMayNotEdit));
    app::ShowErrorAlert(kMayNotEdit);
    return;
  }
  bool edited = valuelists::EditValueListValues(&doc->core, listKey, [](int16_t code) {
    app::ShowErrorAlert(code);
    return 1;
  });
  LogEvent("browse value list of field %d %s", index, edited ? "edited" : "kept");
}

// A field's font as a Windows font: the face the field is drawn in (the
// name, pitch and character set of the system font its stored font names), its size at the window's
// zoom, its weight, slant and lines. The pop-up menu and list use it.
LOGFONTA FieldFont(shell::DocRecord* doc, const layout::FieldTextStyle& style, const shell::ScreenScale& scale) {
  LOGFONTA font{};
  font.lfHeight = -std::max<int>(shell::ScaleToScreen(scale, style.text.size > 0 ? style.text.size : 12), 1);
  font.lfWeight = (style.text.face & layout::kTextBold) ? FW_BOLD : FW_NORMAL;
  font.lfItalic = (style.text.face & layout::kTextItalic) != 0;
  font.lfUnderline = (style.text.face & layout::kTextUnderline) != 0;
  font.lfStrikeOut = (style.text.face & layout::kTextStrikeThrough) != 0;
  unsigned char name[256] = {};
  const int16_t number = app::DocSystemFont(doc, style.text.font);
  XFont::GetFontName(number, name);
  const size_t length = std::min<size_t>(name[0], LF_FACESIZE - 1);
  std::memcpy(font.lfFaceName, name + 1, length);
  uint8_t pitchAndFamily = DEFAULT_PITCH | FF_SWISS, charSet = DEFAULT_CHARSET;
  if (length > 0) XFont::GetWinFontInfo(number, &pitchAndFamily, &charSet);
  else std::strcpy(font.lfFaceName, "Arial");
  font.lfPitchAndFamily = pitchAndFamily;
  font.lfCharSet = charSet;
  return font;
}

// The pop-up menu of a field: its items with the lines of the value checked,
// drawn in the field's font and colour at the field's width and height,
// shown under the field; the choice is applied.
void RunPopupMenu(ChoiceContext& context, const layout::LayoutObjectRecord& object, int16_t index, int repetition,
                  const PixelRect& frame, uint16_t modifiers, const std::vector<std::string>& items,
                  const uint8_t* listKey) {
  constexpr int16_t kPopupMenuId = 40;
  std::string text;
  context.store.Read(object, repetition, &text);
  XString title;
  title.DoStrCopy("x", 1);
  XMenu* menu = XMenu::Create(kPopupMenuId, title, nullptr);
  CWnd* main = AfxGetMainWnd();
  if (menu == nullptr || main == nullptr) return;
  auto add = [menu](UINT command, const std::string& label, bool checked) {
    XString item;
    item.DoStrCopy(label.data(), int32_t(label.size()));
    menu->AddItem(command, item, 0);
    if (checked) ::CheckMenuItem(menu->m_hMenu, menu->GetMenuItemCount() - 1, MF_BYPOSITION | MF_CHECKED);
  };
  int shown = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    const std::string& item = items[i];
    if (item == "-") {
      menu->AddSeparator();
      continue;
    }
    std::string label = MenuLabel(item);
    if (label.empty()) label = " ";
    add(UINT(i + 1), label, HasValueLine(text, item));
    ++shown;
  }
  // The "other" item is checked while the value holds more than the items.
  const std::string other =
      (object.kind.field.fieldOptions & kOffersOtherItem) != 0 ? context.values.OtherItemText() : std::string();
  const bool offersOther = !other.empty();
  const bool otherChecked = offersOther && TextBeyondItems(text, items);
  if (offersOther) {
    add(UINT(items.size() + 1), MenuLabel(other), otherChecked);
    ++shown;
  }
  const bool offersEdit = (object.kind.field.fieldOptions & kOffersEditItem) != 0;
  if (offersEdit) {
    add(UINT(items.size() + 2), MenuLabel(EditItemText()), false);
    ++shown;
  }
  if (items.empty() && !offersOther && !offersEdit) {
    add(1, "", false);
    menu->EnableItemByPosition(0, FALSE);
  }
  uint8_t buffer[layout::kStyleBufferSize] = {};
  if (layout::LoadObjectTextStyle(context.layoutId, object, buffer)) {
    const layout::FieldTextStyle& style = *reinterpret_cast<const layout::FieldTextStyle*>(buffer);
    const LOGFONTA font = FieldFont(context.doc, style, app::ScaleOfDoc(context.doc));
    const uint32_t colour = layout::ColourOf(style.text.colour);
    const XRGBColor ink(uint16_t((colour & 0xFF) * 257), uint16_t(((colour >> 8) & 0xFF) * 257),
                        uint16_t(((colour >> 16) & 0xFF) * 257));
    menu->SetWinCustomPopup(&font, short(frame.right - frame.left - 2), short(frame.bottom - frame.top - 3), &ink,
                            nullptr, nullptr);
  }
  POINT corner{context.doc->contentRect.left + frame.left, context.doc->contentRect.top + frame.bottom};
  HWND window = static_cast<HWND>(context.doc->window);
  ::ClientToScreen(window, &corner);
  LogEvent("browse popup menu field %d items %d%s at %ld %ld", index, shown,
           otherChecked ? " other checked" : "", corner.x, corner.y);
  // The frame draws the menu's owner-drawn items.
  UINT chosen = UINT(::TrackPopupMenu(menu->m_hMenu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_NONOTIFY,
                                      corner.x, corner.y, 0, main->m_hWnd, nullptr));
  menu->Destroy();
  if (offersOther && chosen == items.size() + 1) {
    EnterOtherValue(context, object, index, repetition);
    return;
  }
  if (offersEdit && chosen == items.size() + 2) {
    EditValueList(context.doc, index, listKey);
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
    const uint8_t* listKey = reinterpret_cast<const layout::FieldTextStyle*>(buffer)->valueList;
    if (layout::LoadObjectTextStyle(context.layoutId, object, buffer))
      context.values.ValueListItemsAsked(listKey, object.kind.field.dataType, &items);
    RunPopupMenu(context, object, index, repetition, frame, modifiers, items, listKey);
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

namespace {

// The one pop-up list: its window, the items and the window whose field it serves.
struct PopupList {
  PopupListWindow shown;
  shell::DocRecord* doc = nullptr;
  int16_t field = -1;
  std::vector<std::string> items;
  int editRow = -1;  // the row of the item that edits the value list (0-based), -1 without
  uint8_t listKey[6] = {};
};
PopupList& OpenList() {
  static PopupList list;
  return list;
}

}  // namespace

bool OpenPopupList(ChoiceContext& context, const layout::LayoutObjectRecord& object, int16_t index,
                   const PixelRect& frame, const std::string& text) {
  ClosePopupList();
  uint8_t buffer[layout::kStyleBufferSize] = {};
  if (!layout::LoadObjectTextStyle(context.layoutId, object, buffer)) return false;
  const layout::FieldTextStyle& style = *reinterpret_cast<const layout::FieldTextStyle*>(buffer);
  PopupList& open = OpenList();
  open.items.clear();
  context.values.ValueListItemsAsked(style.valueList, object.kind.field.dataType, &open.items);
  open.editRow = -1;
  std::memcpy(open.listKey, style.valueList, sizeof open.listKey);
  if ((object.kind.field.fieldOptions & kOffersEditItem) != 0) {
    open.editRow = int(open.items.size());
    open.items.push_back(EditItemText());
  }
  if (open.items.empty()) return false;
  HWND docWindow = static_cast<HWND>(context.doc->window);
  PopupListRequest request;
  request.frame = ::GetAncestor(docWindow, GA_ROOT);
  // The field's rectangle on the screen.
  POINT topLeft{context.doc->contentRect.left + frame.left, context.doc->contentRect.top + frame.top};
  POINT bottomRight{context.doc->contentRect.left + frame.right, context.doc->contentRect.top + frame.bottom};
  ::ClientToScreen(docWindow, &topLeft);
  ::ClientToScreen(docWindow, &bottomRight);
  request.field = RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  request.font = FieldFont(context.doc, style, app::ScaleOfDoc(context.doc));
  for (size_t i = 0; i < open.items.size(); ++i) {
    request.items.push_back(ForScreen(open.items[i]));
    if (request.selected < 0 && open.items[i] != "-" && text.find('\r') == std::string::npos &&
        HasValueLine(text, open.items[i]))
      request.selected = int(i);
  }
  if (!ShowPopupListWindow(request, &open.shown)) {
    LogEvent("browse popup list field %d not shown", index);
    return false;
  }
  open.doc = context.doc;
  open.field = index;
  // The row the value matches is chosen as it stands: typing replaces it.
  if (request.selected >= 0) fieldtext::SelectAll(context.doc);
  RECT placed;
  ::GetWindowRect(open.shown.window, &placed);
  LogEvent("browse popup list field %d items %d selected %d at %d %d size %d %d row %d", index,
           int(open.items.size()), request.selected + 1, int(placed.left), int(placed.top),
           int(placed.right - placed.left), int(placed.bottom - placed.top), open.shown.lineHeight);
  LogEvent("browse popup list font %s size %d", request.font.lfFaceName, int(-request.font.lfHeight));
  return true;
}

void ClosePopupList() {
  PopupList& open = OpenList();
  if (open.shown.window == nullptr) return;
  DisposePopupListWindow(&open.shown);
  if (open.doc != nullptr && open.doc->window != nullptr) ::SetFocus(static_cast<HWND>(open.doc->window));
  LogEvent("browse popup list closed");
}

bool PopupListIsOpen() { return OpenList().shown.window != nullptr; }

bool IsPopupListWindow(HWND window) {
  const PopupList& open = OpenList();
  return window != nullptr && open.shown.window != nullptr && (window == open.shown.window || window == open.shown.rows);
}

void EndPopupList(uint8_t character) {
  PopupList& open = OpenList();
  if (open.shown.window == nullptr) return;
  int row = PopupListSelection(open.shown);
  shell::DocRecord* doc = open.doc;
  int16_t field = open.field;
  bool applies = character == 0 || character == kKeyReturn || character == 3;
  std::string item = row >= 0 && size_t(row) < open.items.size() ? open.items[size_t(row)] : std::string();
  bool editsList = row >= 0 && row == open.editRow;
  ClosePopupList();
  if (applies && editsList) {
    // The field stays active; its list offers the values as edited when dropped again.
    EditValueList(doc, field, open.listKey);
    return;
  }
  if (applies && !item.empty() && item != "-" && BrowseReplaceFieldText(doc, field, item))
    LogEvent("browse popup list field %d item [%s]", field, item.c_str());
  if (character == 0 || character == kKeyReturn || character == kKeyTab) BrowseTabToField(doc, false);
  else if (character == 127) BrowseKey(doc, kKeyBackspace, 0);
}

void LeaveChoiceField(ChoiceContext& context) {
  if (context.values.focusObject() < 0) return;
  context.values.SetFocus(-1, 0, 0);
  Redraw(context.doc);
}

}  // namespace tabulo::browse
