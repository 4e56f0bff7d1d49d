// What layout mode keeps for each window, and the helpers its pointer
// tool, creation tools and arrange commands share: the window's layout
// and object array, the mapping between layout points and the content's
// pixels, XOR feedback, mouse tracking, and the start of an undoable
// command. Private to app/layout/win.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "container_values.h"
#include "doc_record.h"
#include "default_formats.h"
#include "layout_arrange.h"
#include "layout_geometry.h"
#include "layout_parts.h"
#include "layout_records.h"
#include "layout_selection.h"
#include "part_actions.h"
#include "part_bands.h"
#include "part_definition.h"
#include "port_scaling.h"
#include "style_undo.h"
#include "tool_palette.h"
#include "window_layout.h"
#include "xevt.h"

namespace tabulo::browse {
class EngineFieldEditor;
}

namespace tabulo::app::layout_mode {

struct ObjectDrag;

// A new window's grid step, until its first selection takes the window's own.
constexpr int16_t kDefaultGridStep = 6;
// How far the mouse must go before a press becomes a drag, in points.
constexpr int kDragMinDistance = 2;
using layout::kPointerTool;

struct LayoutModeWindow {
  std::vector<layout::LayoutObjectRecord> undoCopy;  // the array before the last copy-kind command
  std::vector<layout::KeptStyle> styleUndo;  // the selection's styles before the last format command
  bool nudging = false;  // the last command was an arrow key: the next one continues it
  bool undone = false;   // the last mark-kind command is undone now
  bool lockUndo = false; // what Undo of a lock or unlock sets the lock bits to
  uint8_t tool = kPointerTool;
  bool toolSticky = true;
  // The selection is the object just drawn: a format chosen now is also the default.
  bool newObjectPending = false;
  int pressedTool = 0, pressedPalette = 0;  // the strip's button held down, 0 none
  int16_t editingText = -1;                 // the text object being typed, -1 none
  bool editingButtonText = false;           // it is a button's label: its box keeps its size
  // The text engine's editor over that text while it is typed, and the
  // layout's origin in the content when it was placed (a scroll moves it).
  std::shared_ptr<browse::EngineFieldEditor> textEditor;
  shell::XNPoint editorOrigin{};
  // A text turned by a quarter turn is typed unturned: the turn its box
  // takes back when the typing ends (0 none).
  int16_t editorTurn = 0;
  // The text engine keeps its own undo in the window while a text is
  // typed; the layout's own (a new text's) comes back when it ends.
  uint8_t layoutUndoKind = 0;
  layout::LayoutPoint insertion{};          // the last click: where typing starts a text
  // Where a duplicate lands from its original: the grid step, grown by the
  // moves of the copy since.
  int16_t duplicateH = kDefaultGridStep, duplicateV = kDefaultGridStep;
  // The alignment dialog's last choices, which Arrange's align applies.
  layout::AlignSettings align{};
  // The parts: the one whose label is selected (-1 none), the pending part
  // action and whether Undo takes that action back rather than an object
  // command.
  int16_t selectedPart = -1;
  layout::PartActionState partAction;
  bool partUndo = false;
  // The selection's drag out of this window while it runs, and what a drag
  // over the window offers it (layout_drag_drop.cpp).
  ObjectDrag* objectDrag = nullptr;
  struct DropVisit {
    bool accept = false;  // one item of a type the layout takes
    bool hilite = false;  // the drop area is framed
    bool shown = false;   // the own drag's outline is drawn
  } dropVisit;
};

// The window's state, made at its first asking and kept with the document;
// `doc` is a document, never null.
LayoutModeWindow& WindowState(const shell::DocRecord* doc);
// The window's state when it has one; null, and none made, otherwise (also
// for no document).
LayoutModeWindow* FindWindowState(const shell::DocRecord* doc);
layout::WindowLayout* LayoutOf(shell::DocRecord* doc);
layout::ObjectArray ObjectsOf(const layout::WindowLayout* layout);
inline int16_t LayoutBottom(const layout::WindowLayout& layout) { return layout::GetLayoutBottom(layout.parts); }
void Redraw(shell::DocRecord* doc);
// Traces the selection: its count, bounds and where its corner shows.
void LogSelection(shell::DocRecord* doc, layout::WindowLayout* layout, const char* what);

// Opens the editing phase and starts a command of `kind`: the objects the
// last command cleared go for good, the undo marks are set, and a
// copy-kind command keeps the array as it stands for Undo.
bool BeginUndoable(shell::DocRecord* doc, layout::WindowLayout* layout, uint8_t kind);

// The parts as layout mode shows and edits them (layout_part_view.cpp):
// the boundary lines with the page-break lines (drawn under the labels),
// the label tabs, presses on a label (first, before the objects) or on a
// boundary (after them), a selected part's Delete key, the cursor over a
// boundary, and the pending part action committed or undone.
void DrawPartBoundaries(shell::DocRecord* doc, layout::WindowLayout* layout);
void DrawPartLabels(shell::DocRecord* doc, layout::WindowLayout* layout);
bool PartLabelMouseDown(shell::DocRecord* doc, layout::WindowLayout* layout, int h, int v, uint16_t modifiers);
bool PartBoundaryMouseDown(shell::DocRecord* doc, layout::WindowLayout* layout, int h, int v, uint16_t modifiers);
bool PartKeyDown(shell::DocRecord* doc, layout::WindowLayout* layout, uint32_t character, uint16_t modifiers);
bool UndoPartChange(shell::DocRecord* doc, layout::WindowLayout* layout);
// Where the window lays its parts out (false without a drawing area).
bool PartBandFrameOf(shell::DocRecord* doc, const layout::WindowLayout* layout, layout::PartBandFrame* frame);
// The columns of a multi-column layout (layout_column_bands.cpp): the band
// they repeat in the window, drawn over the objects and under the labels,
// and a press on the first column's edge dragging the column width (true
// when the width changed; Undo takes it back).
bool ColumnBandOf(shell::DocRecord* doc, layout::WindowLayout* layout, bool force, layout::ColumnBand* band,
                  shell::XNRect* drawRect);
void DrawColumnBands(shell::DocRecord* doc, layout::WindowLayout* layout);
bool TrackColumnEdge(shell::DocRecord* doc, layout::WindowLayout* layout, int h, int v);
void CommitPartChange(shell::DocRecord* doc, layout::WindowLayout* layout);
// The alerts and questions of the part actions, shown to the user.
class PartHost : public layout::PartActionHost {
 public:
  void ShowAlert(int16_t code) override;
  bool Ask(int16_t code) override;
};
// A part action starts (the layout opened for editing, the object
// command's undo given up; false when the layout may not change) and ends
// (Undo takes it back; traced as `what` with the parts' bottoms).
bool BeginPartAction(shell::DocRecord* doc, layout::WindowLayout* layout);
void EndPartAction(shell::DocRecord* doc, layout::WindowLayout* layout, const char* what);

// The part dialogs (layout_part_dialogs.cpp): the definition of part index
// changed as one undoable step (a double click on the selected part's
// label, the part tool dropped on a boundary, Layouts' part command), and
// the part tool pressed in the status strip, followed until released and
// a new part inserted where it is dropped.
void ChangePartViaDialog(shell::DocRecord* doc, layout::WindowLayout* layout, int16_t index);
// The definition dialog on descriptor (the part deselected first); true on
// OK, descriptor then holding the result.
bool RunPartDefinitionDialog(shell::DocRecord* doc, layout::WindowLayout* layout, layout::PartDefinitionMode mode,
                             int16_t index, layout::PartRecord* descriptor);
// The text of a part's label ("Sub-summary by City").
std::string PartLabelTextOf(shell::DocRecord* doc, const layout::PartRecord& part);
void DropPartTool(shell::DocRecord* doc);
// Traces each counted part's kind and bottom ("part WHAT kinds 1:50 4:320").
void LogPartKinds(const layout::WindowLayout* layout, const char* what);

// Layout points and the content's pixels.
struct Mapping {
  shell::ScreenScale scale;
  shell::XNPoint origin{};
  layout::LayoutPoint ToLayout(int h, int v) const {
    return layout::LayoutPoint{shell::ScaleFromScreen(scale, v - origin.v), shell::ScaleFromScreen(scale, h - origin.h)};
  }
  ::XNRect ToScreen(const layout::LayoutRect& r) const {
    return ::XNRect{int16_t(origin.v + shell::ScaleToScreen(scale, r.top)),
                    int16_t(origin.h + shell::ScaleToScreen(scale, r.left)),
                    int16_t(origin.v + shell::ScaleToScreen(scale, r.bottom)),
                    int16_t(origin.h + shell::ScaleToScreen(scale, r.right))};
  }
};
bool MappingOf(shell::DocRecord* doc, Mapping* mapping);

// Whether the content of the window holds the mouse now (content
// coordinates, which the scroll position moves).
bool MouseOverContent(shell::DocRecord* doc);

// A line across the drawing area at y points (moved by rowOffset pixels),
// drawn and erased in XOR, grey or black.
void XorLayoutRow(const Mapping& mapping, const shell::XNRect& drawRect, int16_t y, int16_t rowOffset, bool grey);
// An outline drawn and erased in XOR.
void XorFrame(const Mapping& mapping, const layout::LayoutRect& bounds);
layout::LayoutPoint MouseInLayout(const Mapping& mapping);
// Whether a drag snaps to the grid (the window aligns to it and Alt is up).
bool GridOn(const shell::DocRecord* doc, uint16_t modifiers);

// `follow` of a tracking may answer false to end it before the release.
template <typename Follow>
bool KeepsFollowing(Follow& follow, layout::LayoutPoint point) {
  if constexpr (std::is_same_v<decltype(follow(point)), bool>) {
    return follow(point);
  } else {
    follow(point);
    return true;
  }
}

// Follows the mouse until it is released; false when it never left the
// start by the drag distance. `follow` gets each point after the first move.
template <typename Follow>
bool TrackMouse(const Mapping& mapping, layout::LayoutPoint start, Follow follow) {
  bool moved = false;
  layout::LayoutPoint point = start;
  do {
    point = MouseInLayout(mapping);
    if (!moved && std::abs(point.h - start.h) < kDragMinDistance && std::abs(point.v - start.v) < kDragMinDistance)
      continue;
    moved = true;
    if (!KeepsFollowing(follow, point)) return true;
  } while (XEvt::StillDown());
  if (moved) KeepsFollowing(follow, MouseInLayout(mapping));
  return moved;
}

// A drag's scrolling (layout_drag_scroll.cpp): the step due now toward
// the mouse beyond the area inside the rulers (0, 0 while inside it or
// before the drag timer says so); the layout scrolled by it and drawn
// again at once; the timer stopped when the drag ends.
shell::XNPoint DueLayoutDragScroll(shell::DocRecord* doc);
// The scroll bars set from the window's origin (after each drawing and scroll).
void UpdateLayoutScrollBars(shell::DocRecord* doc);
void ScrollLayoutDuringDrag(shell::DocRecord* doc, shell::XNPoint step);
void EndLayoutDragScroll();

// TrackMouse for a drag that scrolls the window past its edges: before a
// step `erase` takes the XOR feedback away (the window is drawn again
// under it); `follow` then gets the mouse where the scrolled layout has it.
template <typename Follow, typename Erase>
bool TrackScrollingDrag(shell::DocRecord* doc, const Mapping& mapping, layout::LayoutPoint start, Follow follow,
                        Erase erase) {
  const bool moved = TrackMouse(mapping, start, [&](layout::LayoutPoint point) {
    const shell::XNPoint step = DueLayoutDragScroll(doc);
    if (step.h != 0 || step.v != 0) {
      erase();
      ScrollLayoutDuringDrag(doc, step);
      point = MouseInLayout(mapping);
    }
    return KeepsFollowing(follow, point);
  });
  EndLayoutDragScroll();
  return moved;
}

// How a drag of the selection moves it with the mouse at a point: by whole
// grid steps from the start (with Shift along one axis only), snapped to
// the T-squares, kept inside the layout.
struct SelectionDragRule {
  layout::LayoutRect bounds{};  // the selection's at the start
  layout::LayoutPoint start{};
  int16_t step = 1;
  bool axisOnly = false;
  bool tSquares = false;
  layout::LayoutPoint guide{};
  int16_t layoutBottom = 0;
  void OffsetAt(layout::LayoutPoint point, int16_t* dh, int16_t* dv) const;
};
// False when nothing is selected.
bool MakeSelectionDragRule(shell::DocRecord* doc, layout::WindowLayout* layout, const Mapping& mapping,
                           layout::LayoutPoint start, uint16_t modifiers, SelectionDragRule* rule);
// The selection moved by a drag's offset, or duplicated there (Ctrl), as
// one undoable step; false for no offset.
bool ApplySelectionDrag(shell::DocRecord* doc, layout::WindowLayout* layout, int16_t dh, int16_t dv, bool duplicate);

// Drag and drop of the selection (layout_drag_drop.cpp). While the
// selection is dragged within its window, the mouse over another document
// window of the program or over another program's window hands the drag
// to the drag manager (true then); the drag then runs until its drop:
// `dropped` tells whether it ended on its own window, with the offset and
// whether it copies there.
bool HandsDragToDragManager(shell::DocRecord* doc);
struct ObjectDragEnd {
  bool onSource = false;
  int16_t dh = 0, dv = 0;
  bool copy = false;
};
ObjectDragEnd DragSelectionOut(shell::DocRecord* doc, layout::WindowLayout* layout, const Mapping& mapping,
                               const SelectionDragRule& rule);

// The T-squares' guide (layout points) when the window shows them and Alt
// is up (for a move, Shift too); false when nothing snaps to them.
bool TSquareGuide(const shell::DocRecord* doc, const Mapping& mapping, uint16_t modifiers, bool moving,
                  layout::LayoutPoint* guide);
// A press within a pixel of a T-square's line drags that line; false
// when the T-squares are hidden or the press is on neither.
bool TrackTSquares(shell::DocRecord* doc, const Mapping& mapping, int h, int v);

// The document's stored defaults (the built-in ones stored first when it has none).
layout::DefaultFormats StoredDefaults(shell::DocRecord* doc);
// The pen and fill the palettes show: the selection's (what differs
// between its objects marked mixed), else the defaults'.
struct PaletteFormats {
  layout::GraphicFormat pen{}, fill{};
  layout::FormatItemSet mixed;
  bool locked = false;  // a selected object is locked
};
PaletteFormats SelectionFormats(shell::DocRecord* doc);
// The current formats: the stored defaults with the selection's pen and fill.
layout::DefaultFormats CurrentFormats(shell::DocRecord* doc);
// A format code applied with `formats` as the current formats: to the
// selected, unlocked objects, and to the defaults when nothing is selected
// or the selection is the object just drawn. 1 when applied.
// Without `undo` the change joins the last command's Undo.
int32_t ApplyFormats(shell::DocRecord* doc, int code, layout::DefaultFormats formats, bool undo = true);
int32_t ApplyGraphicFormatCommand(shell::DocRecord* doc, int code);

// A double click with the pointer on object `index` (selected alone) at
// `point`: what its type opens (layout_double_clicks.cpp); false when the
// type opens nothing.
bool ObjectDoubleClick(shell::DocRecord* doc, layout::WindowLayout* layout, int16_t index, layout::LayoutPoint point,
                       uint16_t modifiers);

// A Ctrl-click on object `index` without a drag: its formats (a group's
// last member's) become the document's default formats.
void PickUpFormatsAsDefaults(shell::DocRecord* doc, layout::WindowLayout* layout, int16_t index);

// The text tool's click: a text object at the point (with `hitTexts`) is
// taken up for typing, else a new text is made there. True (taken).
bool TextToolClick(shell::DocRecord* doc, layout::WindowLayout* layout, layout::LayoutPoint point, bool hitTexts);
// The text being typed, drawn over the layout by its editor with its
// selection or caret.
void DrawTypingCaret(shell::DocRecord* doc, const Mapping& mapping);
// A key while a text is typed (the text engine's keys: arrows move the
// caret, Shift extends the selection, Backspace and Delete take the
// selection or a character, Return breaks the line, keypad Enter ends the
// edit), or a printable key that starts one; false when the key is not typing.
bool TypeIntoLayout(shell::DocRecord* doc, uint32_t character, uint16_t modifiers);
// A press at content pixel (h, v) on the text being typed goes to its
// editor (the caret placed, a drag or a double click selecting); false
// when no text is typed or the press lies outside it.
bool ClickIntoTypedText(shell::DocRecord* doc, int h, int v, uint16_t modifiers);
// Text object `index` taken up for typing through the text engine (its
// text, style runs and paragraph loaded into the editor), the caret at the
// end or, with `click`, at content pixel (h, v). False when the engine
// does not run or the object cannot be read.
bool BeginTextEditor(shell::DocRecord* doc, layout::WindowLayout* layout, int16_t index, bool click, int h, int v);
// The typed text changed by a command outside the keys (a format, Undo):
// its box follows the text and the window is drawn again.
void TypedTextChanged(shell::DocRecord* doc);
// The typed text's stored paragraph and alignment (the text ruler or a
// paragraph command changed them) loaded into its editor again, its text,
// runs and selection kept.
void ReloadTypedParagraph(shell::DocRecord* doc);
// Makes the typed text the selection while a change or a dialog runs on
// it (they act on the selection, Undo keeps its style), and puts the
// selection and the pending new object's defaults back after.
class TypedTextSelected {
 public:
  TypedTextSelected(shell::DocRecord* doc, int16_t index);
  ~TypedTextSelected();
  TypedTextSelected(const TypedTextSelected&) = delete;
  TypedTextSelected& operator=(const TypedTextSelected&) = delete;

 private:
  shell::DocRecord* doc_;
  layout::ObjectArray objects_{};
  std::vector<uint8_t> selected_;
  bool pending_ = false;
};

// What a duplicated picture object does to its picture: one use more of
// the document's stored picture.
layout::PictureUse SharedPictureUse(shell::DocRecord* doc);
// What a picture object cleared for good does to its picture: one use of
// the document's stored picture less (the picture goes with its last).
layout::PictureUse ReleasedPictureUse(shell::DocRecord* doc);
// A picture's items placed as a new picture object centred on the last
// click (a drop: its top-left at `at`), selected, one undoable step of
// `undoKind`; the trace names `how` it came ("insert", "paste", "drop")
// and its `kind`. 0, or the code of the alert shown (3411 when too large
// for the layout). `store` says how the items are stored (an embedded
// object's as an object of its own).
int16_t PlacePictureItems(shell::DocRecord* doc, layout::WindowLayout* layout,
                          const std::vector<browse::ContainerItem>& items, uint8_t undoKind, const char* how,
                          const std::string& kind, const layout::LayoutPoint* at = nullptr,
                          browse::ItemStore store = browse::ItemStore::kShareEqual);

// A new object whose dialog was cancelled goes again, and Undo has nothing
// to take back; `what` names it in the trace.
void DropNewObject(shell::DocRecord* doc, layout::WindowLayout* layout, int16_t index, const char* what);

// The creation tools: a press with a drawing tool drags out a new object.
// False when the current tool draws nothing.
bool CreationToolMouseDown(shell::DocRecord* doc, layout::WindowLayout* layout, const Mapping& mapping,
                           layout::LayoutPoint point, uint16_t modifiers);
// A marquee dragged from an empty place selects what it encloses (with
// Ctrl, what it touches).
void MarqueeSelect(shell::DocRecord* doc, layout::WindowLayout* layout, const Mapping& mapping,
                   layout::LayoutPoint start, uint16_t modifiers);

}  // namespace tabulo::app::layout_mode
