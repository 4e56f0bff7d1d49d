// Drag and drop of layout objects through the drag manager: the selection
// dragged out of its window (layout_mode_window.h) and what a layout-mode
// window does with a drag over it and its drop (layout_drops.h).
//
// The drag's one item carries the objects' two flavours (as Copy makes
// them) and their picture for other programs; its bounds are the
// selection's on the screen, so that a drop elsewhere puts the objects'
// corner where the outline's would be. The drag's state lives in the
// source window's layout-mode state for the drag's length only.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "clipboard_commands.h"
#include "container_drop.h"
#include "drag_picture_flavours.h"
#include "data_types.h"
#include "doc_window_drawing.h"
#include "drag_flavours.h"
#include "event_log.h"
#include "doc_file_name.h"
#include "layout_drops.h"
#include "layout_mode.h"
#include "layout_mode_window.h"
#include "layout_rulers.h"
#include "layout_transfer.h"
#include "scrap_formats.h"
#include "text_drop.h"
#include "xdrag.h"
#include "xscrap.h"
#include "xsysenv.h"

namespace tabulo::app {
namespace layout_mode {

// The selection's drag out of its window while the drag manager runs it.
struct ObjectDrag {
  SelectionDragRule rule;
  std::vector<uint8_t> picture;  // the flattened metafile the bitmap is drawn from
  int16_t dh = 0, dv = 0;  // the outline's offset where it was last shown
  ObjectDragEnd end;
};

namespace {

constexpr int16_t kDragNotAccepted = -1857;
constexpr uint32_t kOnlyItem = 1;
// Where an object descriptor holds its size and then its grab point.
constexpr size_t kDescriptorSizeAt = 24;
// How far right a layout reaches, in points.
constexpr int16_t kLayoutWidth = 8000;

using toolbox::FourCharType;
using toolbox::FourCharTypeOf;

POINT ScreenOfContent(const shell::DocRecord* doc, int h, int v) {
  POINT point{h - doc->scrollOrigin.h + doc->contentRect.left, v - doc->scrollOrigin.v + doc->contentRect.top};
  ::ClientToScreen(static_cast<HWND>(doc->window), &point);
  return point;
}

void ContentOfScreen(const shell::DocRecord* doc, POINT point, int* h, int* v) {
  ::ScreenToClient(static_cast<HWND>(doc->window), &point);
  *h = point.x - doc->contentRect.left + doc->scrollOrigin.h;
  *v = point.y - doc->contentRect.top + doc->scrollOrigin.v;
}

layout::LayoutPoint MouseOf(const shell::DocRecord* doc, const Mapping& mapping, int* h, int* v) {
  POINT cursor{};
  ::GetCursorPos(&cursor);
  ContentOfScreen(doc, cursor, h, v);
  return mapping.ToLayout(*h, *v);
}

// The content pixels (h, v) lie over the layout and inside the content.
bool InDropArea(const shell::DocRecord* doc, const layout::WindowLayout* layout, const Mapping& mapping, int h, int v) {
  const layout::LayoutPoint point = mapping.ToLayout(h, v);
  const int width = doc->contentRect.right - doc->contentRect.left, height = doc->contentRect.bottom - doc->contentRect.top;
  return point.h >= 0 && point.h < kLayoutWidth && point.v >= 0 && point.v < LayoutBottom(*layout) &&
         h >= doc->scrollOrigin.h && h < doc->scrollOrigin.h + width && v >= doc->scrollOrigin.v &&
         v < doc->scrollOrigin.v + height;
}

// The drop area framed (in the content's coordinates, which the focused port has).
void ShowAreaHilite(shell::DocRecord* doc, layout::WindowLayout* layout, const Mapping& mapping, DragReference drag) {
  LayoutModeWindow::DropVisit& visit = WindowState(doc).dropVisit;
  if (visit.hilite) return;
  const ::XNRect area = mapping.ToScreen(layout::LayoutRect{0, 0, LayoutBottom(*layout), kLayoutWidth});
  const int width = doc->contentRect.right - doc->contentRect.left, height = doc->contentRect.bottom - doc->contentRect.top;
  const int top = std::max<int>(area.top, doc->scrollOrigin.v), left = std::max<int>(area.left, doc->scrollOrigin.h);
  const int bottom = std::min<int>(area.bottom, doc->scrollOrigin.v + height);
  const int right = std::min<int>(area.right, doc->scrollOrigin.h + width);
  HRGN region = ::CreateRectRgn(left, top, right, bottom);
  if (region == nullptr) return;
  visit.hilite = XDrag::ShowDragHilite(drag, region, TRUE) == 0;
  ::DeleteObject(region);
}

void HideAreaHilite(shell::DocRecord* doc, DragReference drag) {
  LayoutModeWindow::DropVisit& visit = WindowState(doc).dropVisit;
  if (visit.hilite && XDrag::HideDragHilite(drag) != 0) LogEvent("layout drop hilite not hidden");
  visit.hilite = false;
}

layout::LayoutRect Moved(const layout::LayoutRect& r, int16_t dh, int16_t dv) {
  return layout::LayoutRect{int16_t(r.top + dv), int16_t(r.left + dh), int16_t(r.bottom + dv), int16_t(r.right + dh)};
}

void EraseOwnOutline(shell::DocRecord* doc, const Mapping& mapping, const ObjectDrag& own) {
  LayoutModeWindow::DropVisit& visit = WindowState(doc).dropVisit;
  if (visit.shown) XorFrame(mapping, Moved(own.rule.bounds, own.dh, own.dv));
  visit.shown = false;
}

// The own drag back over its window: the outline where the selection
// would go, the layout scrolled toward the mouse near its edges. True
// while the window scrolls.
bool FollowOwnDrag(shell::DocRecord* doc, const Mapping& given, ObjectDrag* own) {
  Mapping mapping = given;
  const shell::XNPoint step = DueLayoutDragScroll(doc);
  const bool scrolling = step.h != 0 || step.v != 0;
  if (scrolling) {
    EraseOwnOutline(doc, mapping, *own);
    ScrollLayoutDuringDrag(doc, step);
    if (!MappingOf(doc, &mapping)) return true;
  }
  int h = 0, v = 0;
  int16_t dh = 0, dv = 0;
  own->rule.OffsetAt(MouseOf(doc, mapping, &h, &v), &dh, &dv);
  LayoutModeWindow::DropVisit& visit = WindowState(doc).dropVisit;
  if (visit.shown && dh == own->dh && dv == own->dv) return scrolling;
  EraseOwnOutline(doc, mapping, *own);
  own->dh = dh;
  own->dv = dv;
  const layout::LayoutRect moved = Moved(own->rule.bounds, dh, dv);
  XorFrame(mapping, moved);
  visit.shown = true;
  ShowRectInLayoutSizePalette(doc, moved);
  FollowDragOnRulers(doc, moved);
  return scrolling;
}

bool Has(const fieldtext::TypeList& types, const char* type) {
  for (const std::string& each : types)
    if (each == type) return true;
  return false;
}

bool IsPictureType(const std::string& type) {
  return type == "PICT" || type == "META" || type == "BIT " || type == "GIFf" || type == "JPEG";
}

// What a drop of these types reads, in order: the layout's objects, a
// picture's forms or a text; empty when it offers none of them.
fieldtext::TypeList DropOrder(const shell::DocRecord* doc, const fieldtext::TypeList& types) {
  const bool pictureCopy = !(doc->settingsFlags & shell::kDocSettingsNoPictCopy);
  fieldtext::TypeList order = fieldtext::LayoutPasteTypes(types, false, false, pictureCopy);
  if (order.empty()) return order;
  const std::string& first = order.front();
  if (first == "QVP5" || IsPictureType(first) || first == "TEXT" || first == "WTXT") return order;
  // Embedded objects and file references are not placed on layouts.
  return {};
}

// One item offering what a layout takes.
bool TakesDrag(const shell::DocRecord* doc, DragReference drag) {
  uint16_t items = 0;
  if (XDrag::CountDragItems(drag, &items) != 0 || items != 1) return false;
  return !DropOrder(doc, browse::DragTypesOf(drag)).empty();
}

// Another program's text: the system's text ends at its first zero and is
// read into the stored set; its line breaks become returns.
std::string DroppedText(DragReference drag, const fieldtext::TypeList& types) {
  std::vector<uint8_t> text;
  const bool macText = Has(types, "TEXT") && browse::DragFlavourData(drag, FourCharType("TEXT"), &text);
  const bool windowsText = !macText && Has(types, "WTXT") && browse::DragFlavourData(drag, FourCharType("WTXT"), &text);
  if (!macText && !windowsText) return {};
  const fieldtext::DroppedText dropped =
      fieldtext::TextFromFlavours(macText ? &text : nullptr, windowsText ? &text : nullptr, nullptr, false);
  std::string out;
  for (size_t i = 0; i < dropped.text.size(); ++i)
    if (!(dropped.text[i] == '\r' && i + 1 < dropped.text.size() && dropped.text[i + 1] == '\n'))
      out.push_back(char(dropped.text[i]));
  return out;
}

// What another window's drag adds at `place`; false when it offers nothing
// the layout takes or nothing was added.
bool DropIntoLayout(shell::DocRecord* doc, layout::WindowLayout* layout, DragReference drag, const PastePlace& place) {
  const fieldtext::TypeList types = browse::DragTypesOf(drag);
  if (Has(types, "QVP5")) {
    layout::ObjectFlavours flavours;
    if (!browse::DragFlavourData(drag, FourCharType("FTR5"), &flavours.extras) ||
        !browse::DragFlavourData(drag, FourCharType("QVP5"), &flavours.records)) {
      LogEvent("layout drop objects unread");
      return false;
    }
    return PasteObjectFlavours(doc, layout, flavours, place);
  }
  const bool pictureCopy = !(doc->settingsFlags & shell::kDocSettingsNoPictCopy);
  const fieldtext::TypeList order = DropOrder(doc, types);
  if (order.empty()) {
    LogEvent("layout drop of nothing a layout takes");
    return false;
  }
  if (IsPictureType(order.front())) {
    std::string read;
    const std::vector<browse::ContainerItem> items = browse::DroppedContainerItems(
        order, [drag](const std::string& type, std::vector<uint8_t>* data) {
          return browse::DragFlavourData(drag, FourCharTypeOf(type), data);
        },
        pictureCopy, &read);
    if (items.empty()) {
      LogEvent("layout drop picture unread");
      return false;
    }
    PastePictureAsObject(doc, layout, items, place, "drop", read);
    return true;
  }
  if (order.front() == "TEXT" || order.front() == "WTXT") {
    const std::string text = DroppedText(drag, types);
    LogEvent("layout drop text length %d", int(text.size()));
    return PasteTextAsObject(doc, layout, text, place);
  }
  return false;
}

// The drag's promised bitmap, drawn from its metafile when a receiver asks.
int16_t SendSelectionBitmap(uint32_t type, void* reference, uint32_t item, DragReference drag) {
  const auto* state = static_cast<const ObjectDrag*>(reference);
  if (type != FourCharType("BIT ") || state == nullptr || state->picture.empty()) return XDrag::kBadDragFlavorErr;
  HANDLE metafile = toolbox::PictureHandleOfBytes(CF_METAFILEPICT, state->picture.data(), state->picture.size());
  if (metafile == nullptr) return XDrag::kBadDragFlavorErr;
  HBITMAP bitmap = nullptr;
  const auto* given = static_cast<const METAFILEPICT*>(::GlobalLock(metafile));
  const int32_t drawn = given != nullptr ? XScrap::MetaToBitmap(given, &bitmap) : int32_t(XDrag::kMemFullErr);
  if (given != nullptr) ::GlobalUnlock(metafile);
  toolbox::FreePictureHandle(CF_METAFILEPICT, metafile);
  std::vector<uint8_t> bytes;
  const bool read = drawn == 0 && toolbox::BytesOfPictureHandle(CF_BITMAP, bitmap, &bytes);
  if (bitmap != nullptr) ::DeleteObject(bitmap);
  LogEvent("layout drag out bitmap %s bytes %d", read ? "drawn" : "not drawn", int(bytes.size()));
  if (!read) return XDrag::kBadDragFlavorErr;
  return XDrag::SetDragItemFlavorData(drag, item, type, bytes.data(), int32_t(bytes.size()), 0);
}

}  // namespace

bool HandsDragToDragManager(shell::DocRecord* doc) {
  // Without a drag manager the drag stays in its window.
  if (!XGetSysEnv().HasDragMgr() || XDrag::DragInit() != 1 || doc->window == nullptr) return false;
  POINT cursor{};
  if (!::GetCursorPos(&cursor)) return false;
  HWND own = static_cast<HWND>(doc->window);
  HWND under = ::WindowFromPoint(cursor);
  if (under == nullptr || under == own || ::IsChild(own, under)) return false;
  DWORD process = 0;
  ::GetWindowThreadProcessId(under, &process);
  // Another program's window.
  if (process != ::GetCurrentProcessId()) return true;
  // Another document window: it stands beside this one in the frame. The
  // frame's own parts and the floating windows keep the drag in here.
  HWND documents = ::GetAncestor(own, GA_PARENT);
  for (HWND window = under; window != nullptr; window = ::GetAncestor(window, GA_PARENT))
    if (::GetAncestor(window, GA_PARENT) == documents) return window != own;
  return false;
}

ObjectDragEnd DragSelectionOut(shell::DocRecord* doc, layout::WindowLayout* layout, const Mapping& mapping,
                               const SelectionDragRule& rule) {
  ObjectDrag state;
  state.rule = rule;
  layout::ObjectFlavours flavours;
  if (!MakeSelectionFlavours(doc, layout, &flavours)) {
    LogEvent("layout drag out not started: no flavours");
    return state.end;
  }
  DragReference drag = nullptr;
  const int16_t made = XDrag::NewDrag(&drag);
  if (made != 0) {
    LogEvent("layout drag out not started: drag %d", int(made));
    return state.end;
  }
  // The objects' flavours are the drag; their picture is for other programs.
  const int16_t extras = XDrag::AddDragItemFlavor(drag, kOnlyItem, FourCharType("FTR5"), flavours.extras.data(),
                                                  int32_t(flavours.extras.size()), 0);
  const int16_t records = extras != 0 ? extras
                                      : XDrag::AddDragItemFlavor(drag, kOnlyItem, FourCharType("QVP5"),
                                                                 flavours.records.data(),
                                                                 int32_t(flavours.records.size()), 0);
  if (records != 0) {
    LogEvent("layout drag out not started: flavour %d", int(records));
    if (XDrag::DisposeDrag(drag) != 0) LogEvent("layout drag out not disposed");
    return state.end;
  }
  // A bitmap drawn from the metafile is promised beside it.
  const int16_t picture = MakeSelectionMetafile(doc, layout, &state.picture)
                              ? XDrag::AddDragItemFlavor(drag, kOnlyItem, FourCharType("META"), state.picture.data(),
                                                         int32_t(state.picture.size()), 0)
                              : int16_t(XDrag::kBadDragFlavorErr);
  const int16_t bitmap = picture != 0 ? picture
                         : XDrag::SetDragSendProc(drag, SendSelectionBitmap, &state) != 0
                             ? int16_t(XDrag::kParamErr)
                             : XDrag::AddDragItemFlavor(drag, kOnlyItem, FourCharType("BIT "), nullptr, 0, 0);
  // The bounds and the press on the screen, at the window's present scroll.
  const ::XNRect screen = mapping.ToScreen(rule.bounds);
  const ::XNRect press = mapping.ToScreen(layout::LayoutRect{rule.start.v, rule.start.h, rule.start.v, rule.start.h});
  const POINT topLeft = ScreenOfContent(doc, screen.left, screen.top);
  const POINT bottomRight = ScreenOfContent(doc, screen.right, screen.bottom);
  const POINT pressed = ScreenOfContent(doc, press.left, press.top);
  const ::XNRect bounds{int16_t(topLeft.y), int16_t(topLeft.x), int16_t(bottomRight.y), int16_t(bottomRight.x)};
  const int16_t bounded = XDrag::SetDragItemBounds(drag, kOnlyItem, &bounds);
  // Names the source window for other programs' Paste Special, with the
  // dragged size and where the mouse holds it (in points).
  char title[256] = {};
  ::GetWindowTextA(static_cast<HWND>(doc->window), title, sizeof title);
  std::vector<uint8_t> descriptor = fieldtext::ObjectDescriptor(title);
  const int32_t facts[4] = {rule.bounds.right - rule.bounds.left, rule.bounds.bottom - rule.bounds.top,
                            rule.start.h - rule.bounds.left, rule.start.v - rule.bounds.top};
  for (size_t i = 0; i < 4; ++i)
    for (size_t byte = 0; byte < 4; ++byte)
      descriptor[kDescriptorSizeAt + 4 * i + byte] = uint8_t(uint32_t(facts[i]) >> (8 * byte));
  const int16_t described = XDrag::AddDragItemFlavor(drag, kOnlyItem, FourCharType("ODES"), descriptor.data(),
                                                     int32_t(descriptor.size()), 0);
  LogEvent("layout drag out records %d picture %d bitmap %d descriptor %d bounds %d press %ld %ld",
           int(flavours.records.size() / layout::kObjectRecordSize), int(picture), int(bitmap), int(described),
           int(bounded), pressed.x, pressed.y);
  LayoutModeWindow& window = WindowState(doc);
  window.objectDrag = &state;
  window.dropVisit = LayoutModeWindow::DropVisit();
  uint8_t dropped = 0;
  const int16_t result = XDrag::TrackDrag(drag, ::GetAncestor(static_cast<HWND>(doc->window), GA_ROOT),
                                          WindowOfDoc(doc), XNPoint{int16_t(pressed.y), int16_t(pressed.x)}, nullptr,
                                          &dropped);
  window.objectDrag = nullptr;
  if (XDrag::DisposeDrag(drag) != 0) LogEvent("layout drag out not disposed");
  if (result != 0 || !dropped) state.end = ObjectDragEnd();
  LogEvent("layout drag out ended %d dropped %d on source %d by %d %d copy %d", int(result), int(dropped),
           int(state.end.onSource), int(state.end.dh), int(state.end.dv), int(state.end.copy));
  return state.end;
}

}  // namespace layout_mode

using namespace layout_mode;

int16_t LayoutDragTracking(shell::DocRecord* doc, int16_t message, DragReference drag, DWORD* effect) {
  LayoutModeWindow& window = WindowState(doc);
  LayoutModeWindow::DropVisit& visit = window.dropVisit;
  ObjectDrag* own = window.objectDrag;
  layout::WindowLayout* layout = layout_mode::LayoutOf(doc);
  Mapping mapping;
  const bool mapped = layout != nullptr && MappingOf(doc, &mapping);
  if (message == XDrag::kLeaveWindow) {
    // The leave that follows a drop keeps the effect the drop answered.
    if (own != nullptr && mapped) EraseOwnOutline(doc, mapping, *own);
    if (own != nullptr) {
      EndDragOnRulers(doc);
      EndLayoutDragScroll();
    }
    HideAreaHilite(doc, drag);
    visit = LayoutModeWindow::DropVisit();
    return 0;
  }
  if (message == XDrag::kEnterWindow) {
    visit = LayoutModeWindow::DropVisit();
    visit.accept = own != nullptr || TakesDrag(doc, drag);
    LogEvent("layout drag enters %s own %d accept %d", FileNameOf(*doc).c_str(), int(own != nullptr),
             int(visit.accept));
  }
  bool accept = false, scrolling = false;
  if (mapped && own != nullptr) {
    accept = true;
    scrolling = FollowOwnDrag(doc, mapping, own);
  } else if (mapped && visit.accept) {
    int h = 0, v = 0;
    MouseOf(doc, mapping, &h, &v);
    accept = InDropArea(doc, layout, mapping, h, v);
    if (accept) ShowAreaHilite(doc, layout, mapping, drag);
    else HideAreaHilite(doc, drag);
  }
  int16_t modifiers = 0;
  if (XDrag::GetDragModifiers(drag, &modifiers, nullptr, nullptr) != 0) modifiers = 0;
  const fieldtext::DropDecision decision = fieldtext::DecideLayoutDrop(own != nullptr, uint16_t(modifiers));
  *effect = fieldtext::DropEffect(accept, decision.move, false, scrolling);
  return 0;
}

int16_t LayoutDragReceive(shell::DocRecord* doc, DragReference drag, DWORD* effect) {
  LayoutModeWindow& window = WindowState(doc);
  layout::WindowLayout* layout = layout_mode::LayoutOf(doc);
  Mapping mapping;
  if (layout == nullptr || !MappingOf(doc, &mapping)) return kDragNotAccepted;
  HideAreaHilite(doc, drag);
  int16_t modifiers = 0;
  if (XDrag::GetDragModifiers(drag, &modifiers, nullptr, nullptr) != 0) modifiers = 0;
  if (ObjectDrag* own = window.objectDrag) {
    // Back on its own window: the sender moves (or copies) the selection by
    // the outline's offset once the drag is over.
    int h = 0, v = 0;
    own->rule.OffsetAt(MouseOf(doc, mapping, &h, &v), &own->end.dh, &own->end.dv);
    own->end.onSource = true;
    own->end.copy = !fieldtext::DecideLayoutDrop(true, uint16_t(modifiers)).move;
    *effect = fieldtext::DropEffect(true, !own->end.copy, false, false);
    LogEvent("layout drop %s on its source by %d %d", FileNameOf(*doc).c_str(), int(own->end.dh), int(own->end.dv));
    return 0;
  }
  int h = 0, v = 0;
  MouseOf(doc, mapping, &h, &v);
  if (!window.dropVisit.accept || !InDropArea(doc, layout, mapping, h, v) || !MayEditWindowLayout(doc, true)) {
    LogEvent("layout drop %s refused", FileNameOf(*doc).c_str());
    return kDragNotAccepted;
  }
  // The item's corner as it moved with the mouse; another program's drag
  // has no bounds and puts its top-left at the mouse.
  PastePlace place;
  place.atPoint = true;
  place.point = mapping.ToLayout(h, v);
  ::XNRect bounds{};
  if (XDrag::GetDragItemBounds(drag, kOnlyItem, &bounds) == 0) {
    int ch = 0, cv = 0;
    ContentOfScreen(doc, POINT{bounds.left, bounds.top}, &ch, &cv);
    place.point = mapping.ToLayout(ch, cv);
  }
  if (place.point.h < 0) place.point.h = 0;
  if (place.point.v < 0) place.point.v = 0;
  LogEvent("layout drop %s at %d %d", FileNameOf(*doc).c_str(), int(place.point.v), int(place.point.h));
  if (window.editingText >= 0) EndLayoutTextEditing(doc);
  if (!DropIntoLayout(doc, layout, drag, place)) return kDragNotAccepted;
  *effect = fieldtext::DropEffect(true, false, false, false);
  return 0;
}

}  // namespace tabulo::app
