// The program's drags and drops in document windows. One drag of this
// program runs at a time (the drag manager's loop is modal), and one window
// at a time is under a drag: both states live here for their length only.
#include "drag_and_drop.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app_preferences.h"
#include "auto_scroll.h"
#include "browse_window.h"
#include "clipboard_commands.h"
#include "container_drop.h"
#include "container_pictures.h"
#include "data_types.h"
#include "doc_preferences.h"
#include "doc_window_drawing.h"
#include "drag_flavours.h"
#include "field_drop.h"
#include "event_log.h"
#include "doc_file_name.h"
#include "ole_transfer.h"
#include "intl/xintl.h"
#include "layout_drops.h"
#include "port_stack.h"
#include "qvole10.h"
#include "scrap_formats.h"
#include "shell_state.h"
#include "text_drop.h"
#include "undo_state.h"
#include "xdrag.h"
#include "xevt.h"
#include "xsysenv.h"

namespace tabulo::app {
namespace {

constexpr int16_t kDragNotAccepted = -1857;
constexpr uint32_t kOnlyItem = 1;
constexpr int kContainerType = 5;

// Flavours are named as the drag manager and the scrap name them, so other
// programs' drags map to the same clipboard formats.
using toolbox::FourCharType;
using toolbox::FourCharTypeOf;

// This program's drag of field text or of a container's items while it is
// tracked.
struct DragRecord {
  shell::DocRecord* source = nullptr;
  DragReference drag = nullptr;
  uint8_t kind = 0;  // 0 field text in browse mode, 1 in find mode
  std::string text;  // the dragged text, in the stored character set
  std::string title;  // the source window's, named by the object descriptor
  // A container's drag: its file and value, whose items make the flavours.
  bool container = false;
  core::DocRecord* document = nullptr;
  uint8_t valueId[8] = {};
  bool droppedOnSource = false;  // the drop landed on the source field
  bool moved = false;            // a drop here took it as a move
};

// The cursor state a phase of the drag shows, given back when it ends.
class CursorPhase {
 public:
  explicit CursorPhase(uint8_t kind) {
    if (ShellState* shell = Shell(); shell != nullptr && shell->cursors) shell->cursors->PushCursor(kind);
  }
  ~CursorPhase() {
    if (ShellState* shell = Shell(); shell != nullptr && shell->cursors) shell->cursors->PopCursor();
  }
  CursorPhase(const CursorPhase&) = delete;
  CursorPhase& operator=(const CursorPhase&) = delete;
};

// While a handler runs the drag manager owns the cursor: the cursor stack
// leaves it alone for the length of the call.
class CursorChangesSuppressed {
 public:
  CursorChangesSuppressed() {
    if (ShellState* shell = Shell()) {
      previous_ = shell->cursorChangesSuppressed;
      shell->cursorChangesSuppressed = true;
    }
  }
  ~CursorChangesSuppressed() {
    if (ShellState* shell = Shell()) shell->cursorChangesSuppressed = previous_;
  }
  CursorChangesSuppressed(const CursorChangesSuppressed&) = delete;
  CursorChangesSuppressed& operator=(const CursorChangesSuppressed&) = delete;

 private:
  bool previous_ = false;
};

// The window a drag is over.
struct DropState {
  shell::DocRecord* window = nullptr;
  fieldtext::TypeList available;
  uint16_t items = 0;
  bool accept = false, move = false, link = false;
  bool onField = false, inSource = false;
  bool files = false;  // a drag of files from the system's shell
  browse::DropField target;
  bool hilite = false;
  // Scrolling near the window's edges, timed by the drag-scroll settings.
  browse::AutoScrollTimer scroll{12, 3};
};

struct DragAndDrop {
  bool ready = false;
  fieldtext::DragSettings settings;
  DragRecord* dragging = nullptr;
  DropState drop;
};
DragAndDrop& State() {
  static DragAndDrop state;
  return state;
}

bool Has(const fieldtext::TypeList& types, const char* type) {
  for (const std::string& t : types)
    if (t == type) return true;
  return false;
}


// Files dragged from the system's shell open as documents, as files dropped
// on the main window do: the window under them takes them and hands the
// list to the main window.
FORMATETC FileListFormat() { return FORMATETC{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}; }

bool HoldsFiles(DragReference drag) {
  IDataObject* data = nullptr;
  FORMATETC format = FileListFormat();
  return XDrag::GetDragIDataObject(drag, &data) == 0 && data != nullptr && data->QueryGetData(&format) == S_OK;
}

// Posts a copy of the drag's file list to the main window, which opens the
// files and frees the list once the drop is over.
bool HandFilesToMainWindow(shell::DocRecord* doc, DragReference drag) {
  IDataObject* data = nullptr;
  FORMATETC format = FileListFormat();
  STGMEDIUM medium{};
  if (XDrag::GetDragIDataObject(drag, &data) != 0 || data == nullptr || data->GetData(&format, &medium) != S_OK)
    return false;
  HGLOBAL copy = nullptr;
  if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal != nullptr) {
    const SIZE_T size = ::GlobalSize(medium.hGlobal);
    const void* from = ::GlobalLock(medium.hGlobal);
    copy = from != nullptr ? ::GlobalAlloc(GMEM_MOVEABLE, size) : nullptr;
    if (void* to = copy != nullptr ? ::GlobalLock(copy) : nullptr) {
      std::memcpy(to, from, size);
      ::GlobalUnlock(copy);
    }
    if (from != nullptr) ::GlobalUnlock(medium.hGlobal);
  }
  ::ReleaseStgMedium(&medium);
  HWND main = ::GetAncestor(static_cast<HWND>(doc->window), GA_ROOT);
  if (copy == nullptr || !::PostMessageA(main, WM_DROPFILES, WPARAM(copy), 0)) {
    if (copy != nullptr) ::GlobalFree(copy);
    return false;
  }
  return true;
}

// The mouse in the window's content coordinates.
void ContentMouse(shell::DocRecord* doc, int* h, int* v) {
  POINT point{};
  ::GetCursorPos(&point);
  ::ScreenToClient(static_cast<HWND>(doc->window), &point);
  *h = point.x - doc->contentRect.left + doc->scrollOrigin.h;
  *v = point.y - doc->contentRect.top + doc->scrollOrigin.v;
}

void HideHilite(DropState& drop, DragReference drag) {
  if (drop.hilite) XDrag::HideDragHilite(drag);
  drop.hilite = false;
}

// The field's frame, outset by one, framed as the drop's hilite (in the
// content's coordinates, which the focused port has).
void ShowHilite(DropState& drop, DragReference drag) {
  if (drop.hilite) return;
  const browse::PixelRect& f = drop.target.frame;
  HRGN region = ::CreateRectRgn(f.left - 1, f.top - 1, f.right + 1, f.bottom + 1);
  if (region == nullptr) return;
  drop.hilite = XDrag::ShowDragHilite(drag, region, TRUE) == 0;
  ::DeleteObject(region);
}

// Near an edge of the content the window scrolls a line toward it, after
// the drag-scroll delay and then every interval; the hilite and the drag
// caret go first, and come back with the target tracked again. True while
// the mouse keeps the window scrolling.
bool AutoScrollForDrag(shell::DocRecord* doc, DragReference drag) {
  DropState& drop = State().drop;
  int h = 0, v = 0;
  ContentMouse(doc, &h, &v);
  const browse::PixelRect visible{doc->scrollOrigin.v, doc->scrollOrigin.h,
                                  doc->scrollOrigin.v + (doc->contentRect.bottom - doc->contentRect.top),
                                  doc->scrollOrigin.h + (doc->contentRect.right - doc->contentRect.left)};
  const browse::ScrollDeltas toward = browse::DragScrollDeltas(visible, h, v, State().settings.scrollInset);
  if (drop.scroll.Step(XEvt::TickCount(), toward.h, toward.v)) {
    HideHilite(drop, drag);
    browse::BrowseDragCaret(doc, nullptr, 0, 0);
    drop.target = browse::DropField();
    const bool scrolled = browse::BrowseDragScroll(doc, toward.h, toward.v);
    LogEvent("drag scrolls %s by %d %d %s", FileNameOf(*doc).c_str(), toward.h, toward.v,
             scrolled ? "done" : "at the end");
  }
  return drop.scroll.Running();
}

// Finds the target under the mouse and decides the drop: the selection
// being dragged itself (the drop on the source) is accepted as a move; a
// field takes what its kind reads, moved within the field dragged from
// (copied with Ctrl), copied elsewhere (linked with Shift).
void TrackTarget(shell::DocRecord* doc, DragReference drag, bool feedback) {
  DropState& drop = State().drop;
  DragRecord* own = State().dragging;
  int h = 0, v = 0;
  ContentMouse(doc, &h, &v);
  browse::DropField field;
  drop.onField = browse::BrowseDropFieldAt(doc, h, v, &field);
  // The source region: the dragged selection, or the container dragged.
  drop.inSource = own != nullptr && own->source == doc &&
                  (own->container ? browse::BrowseSelectedContainerContains(doc, h, v)
                                  : browse::BrowseActiveSelectionContains(doc, h, v));
  std::string flavour;
  if (drop.onField) {
    field.facts.itemCount = drop.items;
    flavour = fieldtext::FieldDropFlavour(field.facts, drop.available);
  }
  const bool sourceField = own != nullptr && own->source == doc && !own->container && field.active;
  const bool changed = field.index != drop.target.index || field.repetition != drop.target.repetition;
  drop.target = field;
  drop.accept = drop.inSource || !flavour.empty();
  int16_t modifiers = 0;
  XDrag::GetDragModifiers(drag, &modifiers, nullptr, nullptr);
  const fieldtext::DropDecision decision = fieldtext::DecideFieldDrop(drop.inSource, sourceField, uint16_t(modifiers));
  drop.move = decision.move;
  drop.link = decision.link;
  if (!feedback) return;
  if (changed) HideHilite(drop, drag);
  if (drop.accept && !drop.inSource) {
    // Text goes where the drag caret stands; a container takes the whole drop.
    browse::BrowseDragCaret(doc, drop.target.facts.dataType == kContainerType ? nullptr : &drop.target, h, v);
    ShowHilite(drop, drag);
  } else {
    browse::BrowseDragCaret(doc, nullptr, 0, 0);
    HideHilite(drop, drag);
  }
}

bool TakesFieldDrops(const shell::DocRecord* doc) {
  return doc->mode == shell::kBrowseMode || doc->mode == shell::kFindMode;
}

int16_t TrackingHandler(int16_t message, WindowPtr, void* reference, DragReference drag, DWORD* effect) {
  auto* doc = static_cast<shell::DocRecord*>(reference);
  DropState& drop = State().drop;
  CursorChangesSuppressed suppressed;
  shell::PortSaver saver(PortStack());
  FocusDocWindow(doc, kFocusContent);
  // Layout mode takes its objects, pictures and texts (files open as anywhere).
  if (doc->mode == shell::kLayoutMode && !(message == XDrag::kEnterWindow ? HoldsFiles(drag) : drop.files)) {
    if (message == XDrag::kEnterWindow) drop = DropState();
    return LayoutDragTracking(doc, message, drag, effect);
  }
  bool scrolling = false;
  switch (message) {
    case XDrag::kEnterWindow:
      drop = DropState();
      drop.scroll = browse::AutoScrollTimer(State().settings.scrollDelayTicks, State().settings.scrollIntervalTicks);
      drop.window = doc;
      drop.available = browse::DragTypesOf(drag);
      XDrag::CountDragItems(drag, &drop.items);
      drop.files = HoldsFiles(drag);
      drop.accept = drop.files;
      break;
    case XDrag::kInWindow:
      if (TakesFieldDrops(doc) && !drop.files) {
        scrolling = AutoScrollForDrag(doc, drag);
        TrackTarget(doc, drag, true);
      }
      break;
    case XDrag::kLeaveWindow:
      // The leave that follows a drop keeps the effect the drop answered.
      browse::BrowseDragCaret(doc, nullptr, 0, 0);
      HideHilite(drop, drag);
      drop = DropState();
      return 0;
    default: break;
  }
  *effect = fieldtext::DropEffect(drop.accept, drop.move, drop.link, scrolling);
  return 0;
}

// The text flavours of a drop: "TEXT" (its styles extended only with
// "xSTY"), else "WTXT".
bool DroppedTextOf(DragReference drag, const fieldtext::TypeList& available, fieldtext::DroppedText* dropped) {
  std::vector<uint8_t> text, styles;
  const bool macText = Has(available, "TEXT") && browse::DragFlavourData(drag, FourCharType("TEXT"), &text);
  const bool windowsText = !macText && Has(available, "WTXT") && browse::DragFlavourData(drag, FourCharType("WTXT"), &text);
  if (!macText && !windowsText) return false;
  const bool styled = macText && Has(available, "styl") && browse::DragFlavourData(drag, FourCharType("styl"), &styles);
  *dropped = fieldtext::TextFromFlavours(macText ? &text : nullptr, windowsText ? &text : nullptr,
                                         styled ? &styles : nullptr, Has(available, "xSTY"));
  return true;
}

// A drop onto a container: the flavours it takes, in their order, read into
// items and stored as the container's value.
int16_t DropIntoContainer(shell::DocRecord* doc, DragReference drag) {
  DropState& drop = State().drop;
  const bool pictureCopy = !(doc->settingsFlags & shell::kDocSettingsNoPictCopy);
  const fieldtext::TypeList types = fieldtext::ContainerDropTypes(drop.available, drop.link, pictureCopy);
  std::string read;
  if (types.size() == 1 && browse::IsOleType(types.front()) && OleTransferOn()) {
    // The OLE types make an object of the field.
    std::vector<browse::ContainerItem> items;
    const int16_t code = OleFromDrag(doc, drag, types.front(), &items);
    LogEvent("drop %s container %d object %s code %d", FileNameOf(*doc).c_str(), int(drop.target.index),
             types.front().c_str(), int(code));
    if (code != 0) return kDragNotAccepted;
    return browse::BrowseDropContainer(doc, drop.target, items);
  }
  const std::vector<browse::ContainerItem> items = browse::DroppedContainerItems(
      types, [drag](const std::string& type, std::vector<uint8_t>* data) { return browse::DragFlavourData(drag, FourCharTypeOf(type), data); },
      pictureCopy, &read);
  LogEvent("drop %s container %d reads%s", FileNameOf(*doc).c_str(), int(drop.target.index), read.c_str());
  if (items.empty()) return kDragNotAccepted;
  return browse::BrowseDropContainer(doc, drop.target, items);
}

int16_t ReceiveHandler(WindowPtr, void* reference, DragReference drag, DWORD* effect) {
  auto* doc = static_cast<shell::DocRecord*>(reference);
  DropState& drop = State().drop;
  CursorChangesSuppressed suppressed;
  if (drop.files) {
    if (!HandFilesToMainWindow(doc, drag)) return kDragNotAccepted;
    *effect = fieldtext::DropEffect(true, false, false, false);
    return 0;
  }
  if (doc->mode == shell::kLayoutMode) {
    shell::PortSaver saver(PortStack());
    FocusDocWindow(doc, kFocusContent);
    CursorPhase phase(shell::kWaitCursor);
    return LayoutDragReceive(doc, drag, effect);
  }
  if (!TakesFieldDrops(doc)) return XDrag::kParamErr;
  shell::PortSaver saver(PortStack());
  FocusDocWindow(doc, kFocusContent);
  HideHilite(drop, drag);
  CursorPhase phase(shell::kWaitCursor);
  TrackTarget(doc, drag, false);
  if (!drop.onField || drop.inSource || !drop.accept) {
    browse::BrowseDragCaret(doc, nullptr, 0, 0);
    LogEvent("drop %s refused", FileNameOf(*doc).c_str());
    return kDragNotAccepted;
  }
  DragRecord* own = State().dragging;
  if (drop.target.facts.dataType == kContainerType) {
    const int16_t code = DropIntoContainer(doc, drag);
    LogEvent("drop %s container %d repetition %d code %d", FileNameOf(*doc).c_str(), int(drop.target.index),
             drop.target.repetition, int(code));
    if (code != 0) return kDragNotAccepted;
    *effect = fieldtext::DropEffect(true, false, drop.link, false);
    return 0;
  }
  fieldtext::DroppedText dropped;
  if (!DroppedTextOf(drag, drop.available, &dropped)) {
    browse::BrowseDragCaret(doc, nullptr, 0, 0);
    return kDragNotAccepted;
  }
  if (own != nullptr && own->source == doc && drop.target.active) own->droppedOnSource = true;
  const int16_t code = browse::BrowseDropText(doc, drop.target, dropped, drop.move);
  LogEvent("drop %s field %d repetition %d %s code %d", FileNameOf(*doc).c_str(), int(drop.target.index),
           drop.target.repetition, drop.move ? "move" : "copy", int(code));
  if (code != 0) return kDragNotAccepted;
  if (own != nullptr) own->moved = drop.move;
  *effect = fieldtext::DropEffect(true, drop.move, drop.link, false);
  return 0;
}

// The send procedure of this program's drags: the promised flavours.
int16_t ProvideFlavorData(uint32_t type, void* reference, uint32_t item, DragReference drag) {
  auto* record = static_cast<DragRecord*>(reference);
  if (record == nullptr) return XDrag::kBadDragFlavorErr;
  if (type == FourCharType("ODES")) {
    // Names the source window for the receiver's Paste Special and links.
    const std::vector<uint8_t> descriptor = fieldtext::ObjectDescriptor(record->title);
    return XDrag::SetDragItemFlavorData(drag, item, type, descriptor.data(), int32_t(descriptor.size()), 0);
  }
  if (record->container) {
    std::vector<uint8_t> data;
    if (!browse::ContainerFlavourData(record->document, record->valueId, toolbox::FourCharText(type), &data))
      return XDrag::kBadDragFlavorErr;
    return XDrag::SetDragItemFlavorData(drag, item, type, data.data(), int32_t(data.size()), 0);
  }
  if (type == FourCharType("WTXT")) {
    // Windows text ends with a zero.
    std::vector<uint8_t> text(record->text.begin(), record->text.end());
    if (!text.empty()) XMapText(text.data(), int32_t(text.size()), kXMapMacToWin, -1);
    text.push_back(0);
    return XDrag::SetDragItemFlavorData(drag, item, type, text.data(), int32_t(text.size()), 0);
  }
  if (type == FourCharType("xSTY")) {
    const uint8_t marker[2] = {0x01, 0x00};  // the 16-bit value 256, stored big-endian
    return XDrag::SetDragItemFlavorData(drag, item, type, marker, 2, 0);
  }
  return XDrag::kBadDragFlavorErr;
}

// Follows the pressed mouse: true once it moved the drag distance across or
// down, or the button stayed down the drag delay; false when the button
// came up first (the button's release stays queued for the click).
bool WaitForDragStart(HWND window, POINT start) {
  const fieldtext::DragSettings& settings = State().settings;
  const DWORD began = ::GetTickCount(), delay = DWORD(settings.delayTicks) * 1000 / 60;
  for (;;) {
    MSG msg;
    if (::PeekMessageA(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE)) {
      if (msg.message != WM_MOUSEMOVE) return false;
      ::PeekMessageA(&msg, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE);
      if (!(msg.wParam & MK_LBUTTON)) return false;
      POINT p{short(LOWORD(msg.lParam)), short(HIWORD(msg.lParam))};
      if (msg.hwnd != window) ::MapWindowPoints(msg.hwnd, window, &p, 1);
      if (std::abs(p.x - start.x) >= settings.minDistance || std::abs(p.y - start.y) >= settings.minDistance)
        return true;
      continue;
    }
    if (::GetTickCount() - began >= delay) return true;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_MOUSE);
  }
}

// Tracks this program's drag until its drop or its end, the arrow shown
// meanwhile; true when it was dropped somewhere.
bool TrackOwnDrag(shell::DocRecord* doc, DragRecord* record) {
  char title[256] = {};
  ::GetWindowTextA(static_cast<HWND>(doc->window), title, sizeof title);
  record->title = title;
  XDrag::SetDragSendProc(record->drag, ProvideFlavorData, record);
  State().dragging = record;
  POINT mouse{};
  ::GetCursorPos(&mouse);
  HWND main = ::GetAncestor(static_cast<HWND>(doc->window), GA_ROOT);
  uint8_t dropped = 0;
  int16_t result = 0;
  {
    CursorPhase phase(shell::kArrowCursor);
    result = XDrag::TrackDrag(record->drag, main, WindowOfDoc(doc), XNPoint{int16_t(mouse.y), int16_t(mouse.x)},
                              nullptr, &dropped);
  }
  State().dragging = nullptr;
  XDrag::DisposeDrag(record->drag);
  record->drag = nullptr;
  LogEvent("drag %s ended %d dropped %d on source %d moved %d", FileNameOf(*doc).c_str(), int(result), int(dropped),
           int(record->droppedOnSource), int(record->moved));
  return result == 0 && dropped;
}

// Drags the selected text of the window's active field.
bool StartFieldDrag(shell::DocRecord* doc) {
  int16_t index = -1;
  std::string text;
  size_t start = 0, end = 0;
  if (!browse::BrowseFieldSelection(doc, &index, &text, &start, &end) || start >= end) return false;
  DragRecord record;
  record.source = doc;
  record.kind = doc->mode == shell::kFindMode ? 1 : 0;
  record.text = text.substr(start, end - start);
  if (XDrag::NewDrag(&record.drag) != 0) return false;
  // The text is required; the Windows text and the marker of extended
  // styles are made when asked for.
  if (XDrag::AddDragItemFlavor(record.drag, kOnlyItem, FourCharType("TEXT"), record.text.data(), int32_t(record.text.size()),
                               0) != 0) {
    XDrag::DisposeDrag(record.drag);
    return false;
  }
  // The text's character styles, their extended ones marked as coming along.
  const std::vector<uint8_t> styles = browse::EditedSelectionStyles();
  if (!styles.empty() && XDrag::AddDragItemFlavor(record.drag, kOnlyItem, FourCharType("styl"), styles.data(),
                                                  int32_t(styles.size()), 0) == 0)
    XDrag::AddDragItemFlavor(record.drag, kOnlyItem, FourCharType("xSTY"), nullptr, 0, 0);
  XDrag::AddDragItemFlavor(record.drag, kOnlyItem, FourCharType("WTXT"), nullptr, 0, 0);
  XDrag::AddDragItemFlavor(record.drag, kOnlyItem, FourCharType("ODES"), nullptr, 0, 0);
  LogEvent("drag %s field %d text [%s]", FileNameOf(*doc).c_str(), int(index), record.text.c_str());
  const bool dropped = TrackOwnDrag(doc, &record);
  // A move elsewhere takes the text away from the field it came from.
  if (dropped && !record.droppedOnSource && record.moved)
    browse::BrowseEditCommand(doc, browse::EditCommand::Clear, fieldtext::kUndoDelete);
  return true;
}

// Drags the items of the window's selected container: promises of the
// flavours its items make, the first that cannot be offered ending the
// list. False when it holds nothing or nothing could be offered.
bool StartContainerDrag(shell::DocRecord* doc) {
  browse::ContainerTarget target;
  DragRecord record;
  if (!browse::BrowseContainerTarget(doc, &target) ||
      !browse::ContainerValueId(target.set, target.object, target.repetition, record.valueId))
    return false;
  record.source = doc;
  record.container = true;
  record.document = target.set->document;
  const fieldtext::TypeList items = browse::ContainerItemTypes(record.document, record.valueId);
  if (items.empty() || XDrag::NewDrag(&record.drag) != 0) return false;
  std::string offered;
  for (const std::string& type : fieldtext::ContainerDragFlavours(items)) {
    // An object's data goes to the OLE support library at once, closed by
    // NULs: the library reads it up to its own ends, and as many NULs as a
    // link's fixed fields take end even data cut short inside them.
    std::vector<uint8_t> object;
    if (browse::IsOleType(type)) {
      if (!browse::ReadContainerItem(record.document, record.valueId, browse::Tag("EMBO"), &object) || object.empty())
        break;
      object.insert(object.end(), qvole::kStoredDataClosing, 0);
    }
    if (XDrag::AddDragItemFlavor(record.drag, kOnlyItem, FourCharTypeOf(type), object.empty() ? nullptr : object.data(),
                                 int32_t(object.size()), 0) != 0)
      break;
    offered += " " + type;
  }
  if (offered.empty()) {
    XDrag::DisposeDrag(record.drag);
    return false;
  }
  LogEvent("drag %s container offers%s", FileNameOf(*doc).c_str(), offered.c_str());
  TrackOwnDrag(doc, &record);
  return true;
}

// Follows the pressed button from content point (h, v) until a drag starts.
bool DragStarts(shell::DocRecord* doc, int h, int v) {
  if (!State().ready || IsDragInProgress() || doc->window == nullptr) return false;
  HWND window = static_cast<HWND>(doc->window);
  const POINT start{h - doc->scrollOrigin.h + doc->contentRect.left, v - doc->scrollOrigin.v + doc->contentRect.top};
  return WaitForDragStart(window, start);
}

}  // namespace

void InitDragAndDrop() {
  DragAndDrop& state = State();
  state = DragAndDrop();
  state.ready = XGetSysEnv().HasDragMgr() && XDrag::DragInit() == 1;
  state.settings = fieldtext::ReadDragSettings(
      [](const char* key, int fallback) { return int(::GetProfileIntA("windows", key, fallback)); });
  LogEvent("drag and drop %s distance %d delay %d", state.ready ? "ready" : "unavailable", state.settings.minDistance,
           state.settings.delayTicks);
}

bool InstallDragHandlers(shell::DocRecord* doc) {
  WindowPtr window = WindowOfDoc(doc);
  if (!State().ready || window == nullptr) return false;
  if (XDrag::InstallTrackingHandler(TrackingHandler, window, doc) != 0) return false;
  if (XDrag::InstallReceiveHandler(ReceiveHandler, window, doc) != 0) {
    XDrag::RemoveTrackingHandler(TrackingHandler, window);
    return false;
  }
  return true;
}

bool RemoveDragHandlers(shell::DocRecord* doc) {
  WindowPtr window = WindowOfDoc(doc);
  if (!State().ready || window == nullptr) return false;
  if (State().drop.window == doc) State().drop = DropState();
  const bool receive = XDrag::RemoveReceiveHandler(ReceiveHandler, window) == 0;
  return XDrag::RemoveTrackingHandler(TrackingHandler, window) == 0 && receive;
}

bool IsDragInProgress() { return State().dragging != nullptr; }


bool CanDragFromField() { return (shell::gAppPreferences.flags & shell::kAppPrefDragText) != 0; }

bool DragFromActiveField(shell::DocRecord* doc, int h, int v) {
  if (!CanDragFromField() || !DragStarts(doc, h, v)) return false;
  return StartFieldDrag(doc);
}

bool DragFromSelectedContainer(shell::DocRecord* doc, int h, int v) {
  // A container's content may always be dragged; an empty one gives nothing.
  browse::ContainerTarget target;
  uint8_t id[8] = {};
  if (!browse::BrowseContainerTarget(doc, &target) ||
      !browse::ContainerValueId(target.set, target.object, target.repetition, id) || !DragStarts(doc, h, v))
    return false;
  return StartContainerDrag(doc);
}

}  // namespace tabulo::app
