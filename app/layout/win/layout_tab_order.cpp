// The tab order editor on the display: the modeless dialog (OK 1, Cancel
// 2, 3 numbers every field in layout order, radios 4 edit and 5 create,
// static 8 whose text holds ^0 the numbered count and ^1 the total), the
// arrows drawn left of the field repetitions, the typed number shown in
// the current arrow, and the clicks and keys of the window in tab-order
// mode. The numbering itself is tab_order_editor.h's; OK asks (3650)
// before fields left without a number are added, and stores the order.
#include "layout_tab_order.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "alert_wiring.h"
#include "colors_patterns.h"
#include "event_log.h"
#include "layout_mode.h"
#include "layout_mode_window.h"
#include "loaded_layouts.h"
#include "menu_bar_wiring.h"
#include "shell_state.h"
#include "tab_order_editor.h"
#include "xqd.h"
#include "xsound.h"

namespace tabulo::app {
namespace {

using layout_mode::LayoutOf;
using layout_mode::Mapping;
using layout_mode::MappingOf;
using layout_mode::Redraw;

constexpr int kTemplate = 15999;
constexpr int kNumberInLayoutOrder = 3, kEditRadio = 4, kCreateRadio = 5, kCountText = 8;
// Character codes matched by TabOrderKeyDown; Enter and Return both commit the typed number.
constexpr uint32_t kEnter = 3, kReturn = 13, kBackspace = 8;

// The one editing session, shared by the dialog procedure and the window's click, key and draw
// hooks. A non-null dialog means the editor is open. CloseTabOrder resets dialog, doc and editor,
// while lastPlace stays for the next opening.
struct TabOrderSession {
  shell::DocRecord* doc = nullptr;
  // Compared again on closing, so an order is not stored on a layout the window has since switched
  // to.
  int16_t layoutId = -1;  // the layout the order was opened on
  HWND dialog = nullptr;
  // The count text with its marks intact, read once at opening because SetCountText overwrites the
  // control's own text.
  std::string countTemplate;
  layout::TabOrderEditor editor;
  // Held apart from the editor until CommitTyped hands it over, so digits typed halfway change no
  // numbering.
  std::string typed;         // the current entry's number as typed so far
  bool typedSelected = true; // the whole text is selected: a digit replaces it
  // 0,0 stands for no place yet and leaves the dialog where its template puts it.
  POINT lastPlace{0, 0};     // where the dialog was when it last closed
};

TabOrderSession& Session() {
  static TabOrderSession session;
  return session;
}

// One " object:repetition=number" group per entry, such as " 2:1=5". The leading space lets the
// text follow the total directly in the log line.
std::string NumbersText(const layout::TabOrderEditor& editor) {
  std::string text;
  for (const layout::TabOrderEntryState& e : editor.Entries())
    text += " " + std::to_string(e.object) + ":" + std::to_string(e.repetition) + "=" + std::to_string(e.number);
  return text;
}

void LogNumbers(const char* what) {
  const layout::TabOrderEditor& editor = Session().editor;
  LogEvent("taborder %s numbered %d of %d%s", what, editor.Numbered(), editor.Total(), NumbersText(editor).c_str());
}

// Fills a copy of the template: "^0 of ^1" with 3 and 7 becomes "3 of 7". The search restarts from
// the front after each replacement and ends because the digits put in hold no mark. The counts are
// passed in because a mode change shows 0 or the total instead of the editor's own count.
void SetCountText(int numbered, int total) {
  TabOrderSession& s = Session();
  std::string text = s.countTemplate;
  for (const auto& [mark, value] : {std::pair<const char*, int>{"^0", numbered}, {"^1", total}})
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark))
      text.replace(at, 2, std::to_string(value));
  ::SetDlgItemTextA(s.dialog, kCountText, text.c_str());
}

void ShowCounts() { SetCountText(Session().editor.Numbered(), Session().editor.Total()); }

// The current entry's number put in the editor, selected as a whole.
void PlaceEditor() {
  TabOrderSession& s = Session();
  const int current = s.editor.Current();
  // With no current entry, or one without a number, the text starts out empty.
  const int16_t number = current >= 0 ? s.editor.Entries()[size_t(current)].number : int16_t(0);
  s.typed = number > 0 ? std::to_string(number) : std::string();
  s.typedSelected = true;
}

// The typed number given to the current entry (-1 when the text is empty).
void CommitTyped() {
  TabOrderSession& s = Session();
  const int current = s.editor.Current();
  // In create mode numbers come from clicks, so there is no typed text to hand over.
  if (s.editor.CreateMode() || current < 0) return;
  // TabOrderKeyDown lets only digits in and PlaceEditor writes only positive numbers, so atoi
  // never meets other text.
  const int typed = s.typed.empty() ? -1 : std::atoi(s.typed.c_str());
  int other = -1;
  const layout::TabOrderChange change = s.editor.Type(current, typed, &other);
  if (change == layout::TabOrderChange::kBeep) {
    XSound::SysBeep(10);
    LogEvent("taborder beep typed %d", typed);
  } else if (change != layout::TabOrderChange::kNone) {
    LogNumbers(change == layout::TabOrderChange::kSwapped ? "swapped" : "typed");
  }
  // Type may have changed the count and the entry's number, so both are read back; what the editor
  // now holds replaces the typed text, also after a beep.
  ShowCounts();
  PlaceEditor();
}

// A field repetition's rectangle in layout points: the bounds cut in equal
// shares as the layout draws them.
layout::LayoutRect RepetitionRect(const layout::LayoutObjectRecord& record, int16_t repetition) {
  // The near corner comes from this repetition's place and the far edge from the next one's. Of
  // three repetitions, 1 and 2 end where the next begins, while 3 keeps the far edge of the
  // bounds.
  const layout::LayoutPoint from = layout::TabOrderRepetitionPlace(record, repetition);
  // The sign of repetitions gives only the direction: negative runs across, otherwise down. A
  // stored 0 counts as one repetition.
  const int count = std::max(1, std::abs(int(record.kind.field.repetitions)));
  layout::LayoutRect r = record.bounds;
  if (repetition < count) {
    const layout::LayoutPoint to = layout::TabOrderRepetitionPlace(record, int16_t(repetition + 1));
    if (record.kind.field.repetitions < 0) r.right = to.h;
    else r.bottom = to.v;
  }
  r.top = from.v;
  r.left = from.h;
  return r;
}

// A rectangular body with a triangular head on its right. The body runs from box.left to bodyRight
// and the head from there to box.right, its base spanning the full height of the box.
struct Arrow {
  ::XNRect field;  // the repetition on the screen
  ::XNRect box;    // the arrow's bounds
  int16_t bodyRight, bodyTop, bodyBottom;
};

// Works in screen pixels. Where s(n) gives n, a field at left 100, top 50 gets a box from 76,46 to
// 112,71 with its body ending at 100, so just the head lies over the field.
Arrow ArrowOf(const Mapping& mapping, const layout::LayoutObjectRecord& record, int16_t repetition) {
  auto s = [&](int n) { return shell::ScaleToScreen(mapping.scale, n); };
  Arrow a{};
  a.field = mapping.ToScreen(RepetitionRect(record, repetition));
  // The shift left is cut short near the window's edge: a field at 10 puts the arrow at 0, not
  // -14. A field already left of 0 gets no shift. The top follows the same rule.
  const int16_t left = int16_t(a.field.left - std::min<int>(s(24), std::max<int>(0, a.field.left)));
  const int16_t top = int16_t(a.field.top - std::min<int>(s(4), std::max<int>(0, a.field.top)));
  a.box = ::XNRect{top, left, int16_t(top + s(25)), int16_t(left + s(36))};
  a.bodyRight = int16_t(left + s(24));
  a.bodyTop = int16_t(top + s(4));
  a.bodyBottom = int16_t(a.box.bottom - s(4));
  return a;
}

// Right and bottom edges are outside, so a click on the edge shared by two repetitions hits one of
// them.
bool Inside(const ::XNRect& r, int h, int v) { return h >= r.left && h < r.right && v >= r.top && v < r.bottom; }

// The entry under a click: arrows first, then the fields, front-most first.
int HitEntry(shell::DocRecord* doc, int h, int v) {
  layout::WindowLayout* layout = LayoutOf(doc);
  Mapping mapping;
  if (layout == nullptr || !MappingOf(doc, &mapping)) return -1;
  int16_t count = 0;
  const layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(layout->id, &count);
  const std::vector<layout::TabOrderEntryState>& entries = Session().editor.Entries();
  std::vector<int> order(entries.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
  // A higher object index counts as further in front. The stable sort keeps repetitions of one
  // object in their entry order.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return entries[size_t(a)].object > entries[size_t(b)].object; });
  // All arrows are tried before any field, since an arrow can lie over a neighbouring field and
  // must win there.
  for (bool arrows : {true, false}) {
    for (int i : order) {
      const layout::TabOrderEntryState& e = entries[size_t(i)];
      // The entries were loaded at opening but the records are looked up now, so an index outside
      // the present records is skipped.
      if (e.object < 0 || e.object >= count) continue;
      const Arrow a = ArrowOf(mapping, records[e.object], e.repetition);
      // The result is the index into Entries(), not the place in the sorted order; SetCurrent and
      // CreateClick take it as it is.
      if (Inside(arrows ? a.box : a.field, h, v)) return i;
    }
  }
  return -1;
}

void DrawArrow(const Arrow& a, const std::string& text) {
  const ::XNRect body{a.bodyTop, a.box.left, a.bodyBottom, a.bodyRight};
  // Only the body is cleared, to give the number a plain ground; the layout still shows through
  // the head.
  XQD::EraseRect(&body);
  XQD::PenNormal();
  XQD::PenPat(toolbox::kGrayPatternCode);
  const int16_t mid = int16_t((a.box.top + a.box.bottom) / 2);
  // The seven corners clockwise from the body's top left, with the first repeated to close the
  // outline.
  const int16_t points[][2] = {{a.box.left, a.bodyTop},      {a.bodyRight, a.bodyTop},    {a.bodyRight, a.box.top},
                               {a.box.right, mid},           {a.bodyRight, a.box.bottom}, {a.bodyRight, a.bodyBottom},
                               {a.box.left, a.bodyBottom},   {a.box.left, a.bodyTop}};
  XQD::MoveTo(points[0][0], points[0][1]);
  for (const auto& p : points) XQD::LineTo(p[0], p[1]);
  XQD::PenNormal();
  if (text.empty()) return;
  // A length-prefixed string: "12_" is stored as 3, '1', '2', '_'. The cut at six characters keeps
  // it within the eight bytes.
  unsigned char label[8] = {uint8_t(std::min<size_t>(text.size(), 6))};
  std::copy(text.begin(), text.begin() + label[0], label + 1);
  XQD::MoveTo(int16_t(a.box.left + 3), int16_t(a.bodyBottom - 2));
  XQD::DrawString(label);
}

bool OpenFor(const shell::DocRecord* doc) { return doc != nullptr && Session().dialog != nullptr && Session().doc == doc; }

// Every way out of the editor ends here. The dialog goes first, but doc and editor stay in the
// session until the order has been stored or dropped.
void CloseTabOrder(bool save) {
  TabOrderSession& s = Session();
  if (s.dialog == nullptr) return;
  RECT place{};
  // The place has to be read while the window still exists.
  if (::GetWindowRect(s.dialog, &place)) s.lastPlace = POINT{place.left, place.top};
  ::DestroyWindow(s.dialog);
  // Cleared before the menu bar is switched, so TabOrderEditorUp already answers false there and a
  // nested close returns at once.
  s.dialog = nullptr;
  shell::DocRecord* doc = s.doc;
  // The size palette the editor kept hidden comes back when wanted.
  SwitchMenuBarForMode(doc);
  // A number still being typed when OK is pressed counts too. On Cancel it reaches only the
  // editor, which is then thrown away.
  CommitTyped();
  layout::WindowLayout* layout = LayoutOf(doc);
  // An order is stored only on the layout it was made for, still in layout mode.
  if (save && layout != nullptr && layout->id == s.layoutId && doc->mode == shell::kLayoutMode) {
    // A true result means some fields are still without a number; the alert's answer decides
    // through Settle what happens to them before storing.
    if (s.editor.CloseGaps()) {
      LogEvent("taborder asks about %d without a number", s.editor.Total() - s.editor.Numbered());
      s.editor.Settle(Alerts().AskErrorAlert(3650));
    }
    const bool stored = layout::StoreTabOrder(layout->layoutSlot, layout->key, layout->id, s.editor);
    std::string index;
    for (const layout::TabOrderEntry& e : s.editor.Index())
      index += " " + std::to_string(e.objectIndex) + ":" + std::to_string(e.repetition);
    LogEvent("taborder stored %d%s", stored ? 1 : 0, index.c_str());
  } else {
    LogEvent("taborder dropped");
  }
  s.doc = nullptr;
  s.editor = layout::TabOrderEditor();
  // Comes after the session is cleared, so DrawTabOrderArrows finds no open editor and the arrows
  // disappear.
  if (doc != nullptr) Redraw(doc);
}

INT_PTR CALLBACK TabOrderDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  TabOrderSession& s = Session();
  switch (message) {
    case WM_INITDIALOG: return TRUE;
    case WM_CLOSE:
      CloseTabOrder(false);
      return TRUE;
    case WM_ACTIVATEAPP:
      // When the program becomes active again its top window is raised without being activated, so
      // the focus is left alone.
      if (wParam != 0 && ::GetWindow(dialog, GW_OWNER) != nullptr)
        ::SetWindowPos(::GetWindow(dialog, GW_OWNER), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      return FALSE;
    case WM_COMMAND: break;
    default: return FALSE;
  }
  const int command = LOWORD(wParam);
  // Commands sent while the dialog is still being created are ignored, because s.dialog is set
  // only after CreateDialogParamA returns.
  if (dialog != s.dialog || HIWORD(wParam) != BN_CLICKED) return FALSE;
  if (command == IDOK || command == IDCANCEL) {
    CloseTabOrder(command == IDOK);
    return TRUE;
  }
  // Without any entries only OK and Cancel do something.
  if (s.editor.Total() == 0 || (command != kNumberInLayoutOrder && command != kEditRadio && command != kCreateRadio))
    return FALSE;
  // Edit pressed in edit mode changes nothing. Create pressed again in create mode does go on, and
  // enters that mode anew with the count shown from 0.
  if (command == kEditRadio && !s.editor.CreateMode()) return TRUE;
  // The pending number belongs to the current entry and must be handed over before the mode or the
  // numbering changes under it.
  if (!s.editor.CreateMode()) CommitTyped();
  if (command == kCreateRadio) {
    s.editor.ToCreateMode();
    SetCountText(0, s.editor.Total());
  } else {
    if (command == kNumberInLayoutOrder) s.editor.NumberInLayoutOrder();
    else s.editor.ToEditMode();
    SetCountText(s.editor.Total(), s.editor.Total());
  }
  ::CheckRadioButton(dialog, kEditRadio, kCreateRadio, s.editor.CreateMode() ? kCreateRadio : kEditRadio);
  // The mode change or renumbering may have altered the current entry or its number, so the typed
  // text is taken afresh.
  PlaceEditor();
  LogNumbers(command == kCreateRadio ? "create" : command == kEditRadio ? "edit" : "layout order");
  Redraw(s.doc);
  return TRUE;
}

}  // namespace

bool TabOrderOpenIn(const shell::DocRecord* doc) { return OpenFor(doc); }
// True whichever document the editor is open on, unlike TabOrderOpenIn.
bool TabOrderEditorUp() { return Session().dialog != nullptr; }

// Returns 1 when the dialog is up and 0 when it could not be opened. There is one dialog for the
// whole program, so a second call just activates it, even from another document.
int32_t TabOrderCommand(shell::DocRecord* doc) {
  TabOrderSession& s = Session();
  layout::WindowLayout* layout = LayoutOf(doc);
  if (doc == nullptr || layout == nullptr || doc->mode != shell::kLayoutMode) return 0;
  if (s.dialog != nullptr) {
    ::SetActiveWindow(s.dialog);
    return 1;
  }
  if (!MayEditWindowLayout(doc, true)) return 0;
  // Text editing is ended and the selection dropped before the editor takes over the window's
  // clicks and keys.
  EndLayoutTextEditing(doc);
  layout::DeselectAllObjects(layout_mode::ObjectsOf(layout));
  // Owned by the program's top window, the dialog stays above it.
  HWND owner = ::GetAncestor(static_cast<HWND>(doc->window), GA_ROOT);
  // WM_INITDIALOG arrives inside this call, before the session is filled, so the setup is done
  // below instead of in the dialog procedure.
  s.dialog = ::CreateDialogParamA(Shell()->resourceLibrary, MAKEINTRESOURCEA(kTemplate), owner, TabOrderDialogProc, 0);
  if (s.dialog == nullptr) {
    LogEvent("taborder no dialog %lu", ::GetLastError());
    return 0;
  }
  s.doc = doc;
  s.layoutId = layout->id;
  // Must be read before the first ShowCounts, which replaces the marks with numbers.
  char text[256] = {};
  ::GetDlgItemTextA(s.dialog, kCountText, text, sizeof text);
  s.countTemplate = text;
  ::CheckRadioButton(s.dialog, kEditRadio, kCreateRadio, kEditRadio);
  if (s.lastPlace.x != 0 || s.lastPlace.y != 0)
    ::SetWindowPos(s.dialog, nullptr, s.lastPlace.x, s.lastPlace.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // Loaded before PlaceEditor and ShowCounts, which both read the editor.
  s.editor.Load(layout::TabOrderEntriesOf(layout->id));
  PlaceEditor();
  ShowCounts();
  ::ShowWindow(s.dialog, SW_SHOW);
  // The size palette stays out of the editor's way while it is open.
  SwitchMenuBarForMode(doc);
  ::SetFocus(::GetDlgItem(s.dialog, IDOK));
  LogNumbers("open");
  // Where the dialog's buttons are on the screen, for those who click them.
  std::string places;
  // Logs each control's centre: edges 100 and 180 across, 200 and 224 down give " 1:140,212" for
  // OK.
  for (int control : {IDOK, IDCANCEL, kNumberInLayoutOrder, kEditRadio, kCreateRadio}) {
    RECT r{};
    ::GetWindowRect(::GetDlgItem(s.dialog, control), &r);
    places += " " + std::to_string(control) + ":" + std::to_string((r.left + r.right) / 2) + "," +
              std::to_string((r.top + r.bottom) / 2);
  }
  LogEvent("taborder dialog%s", places.c_str());
  Redraw(doc);
  return 1;
}

// Returns true for every click while the editor is open on this document, also one that hits
// nothing, so the click counts as handled.
bool TabOrderMouseDown(shell::DocRecord* doc, int h, int v) {
  if (!OpenFor(doc)) return false;
  TabOrderSession& s = Session();
  const int hit = HitEntry(doc, h, v);
  if (hit < 0) return true;
  if (s.editor.CreateMode()) {
    const layout::TabOrderChange change = s.editor.CreateClick(hit);
    if (change == layout::TabOrderChange::kBeep) {
      XSound::SysBeep(1);
      LogEvent("taborder beep click");
    } else {
      LogNumbers(change == layout::TabOrderChange::kTakenBack ? "taken back" : "clicked");
    }
    ShowCounts();
  } else if (hit != s.editor.Current()) {
    // The number is committed before the current entry moves, since CommitTyped writes to
    // whichever entry is current. A click on the current entry itself leaves the typed text alone.
    CommitTyped();
    s.editor.SetCurrent(hit);
    PlaceEditor();
    const layout::TabOrderEntryState& e = s.editor.Entries()[size_t(hit)];
    LogEvent("taborder current %d:%d", e.object, e.repetition);
  }
  // The click raised the window: the dialog floats above it again.
  ::SetWindowPos(s.dialog, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Redraw(doc);
  return true;
}

// Takes every key while the editor is open on this document, including those it has no use for.
// Digits and Backspace change only the typed text; Enter or Return commits it.
bool TabOrderKeyDown(shell::DocRecord* doc, uint32_t character) {
  if (!OpenFor(doc)) return false;
  TabOrderSession& s = Session();
  if (s.editor.CreateMode() || s.editor.Current() < 0) return true;
  if (character == kEnter || character == kReturn) {
    CommitTyped();
  } else if (character == kBackspace) {
    // On a freshly placed 12, Backspace empties the text and a typed 3 replaces it; after that,
    // keys work on the last digit.
    if (s.typedSelected) s.typed.clear();
    else if (!s.typed.empty()) s.typed.pop_back();
    s.typedSelected = false;
  } else if (character >= '0' && character <= '9') {
    if (s.typedSelected) s.typed.clear();
    s.typedSelected = false;
    // A fifth digit is dropped without a beep.
    if (s.typed.size() < 4) s.typed += char(character);
  }
  Redraw(doc);
  return true;
}

void DrawTabOrderArrows(shell::DocRecord* doc) {
  if (!OpenFor(doc)) return;
  layout::WindowLayout* layout = LayoutOf(doc);
  Mapping mapping;
  if (layout == nullptr || !MappingOf(doc, &mapping)) return;
  TabOrderSession& s = Session();
  int16_t count = 0;
  const layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(layout->id, &count);
  // The port's text settings are shared with other drawing, so they are saved here and put back at
  // the end.
  const int16_t font = XQD::GetTextFont(), size = XQD::GetTextSize(), face = XQD::GetTextFace();
  XQD::TextFont(int16_t(0));
  // The label shrinks with the view's scale but not below size 6.
  XQD::TextSize(int16_t(std::max(6, int(shell::ScaleToScreen(mapping.scale, 10)))));
  XQD::TextFace(int16_t(1));
  const std::vector<layout::TabOrderEntryState>& entries = s.editor.Entries();
  // In create mode no index equals -1, so the second pass draws nothing and no arrow shows a
  // caret.
  const int current = s.editor.CreateMode() ? -1 : s.editor.Current();
  // The current entry last, over the others, with what is typed.
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < entries.size(); ++i) {
      // The first pass takes all entries but the current one, the second just that one.
      if ((int(i) == current) != (pass == 1)) continue;
      const layout::TabOrderEntryState& e = entries[i];
      if (e.object < 0 || e.object >= count) continue;
      // The current arrow shows the uncommitted text with "_" as caret, such as "12_"; an entry
      // without a number gets an empty arrow.
      const std::string text = int(i) == current ? s.typed + "_" : e.number > 0 ? std::to_string(e.number) : "";
      DrawArrow(ArrowOf(mapping, records[e.object], e.repetition), text);
    }
  }
  XQD::TextFont(font);
  XQD::TextSize(size);
  XQD::TextFace(face);
}

// Closes the editor without storing when its document's window goes. The document must still be
// valid, since closing redraws it.
void ForgetTabOrderWindow(const shell::DocRecord* doc) {
  if (OpenFor(doc)) CloseTabOrder(false);
}

}  // namespace tabulo::app
