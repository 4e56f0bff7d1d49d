// Browse mode in a document window: the window's layout, records, record
// display and active field, made when the window first draws and dropped
// when it closes; the drawing of its content and what its clicks, keys and
// scrolling do.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "auto_scroll.h"
#include "container_values.h"
#include "data_types.h"
#include "doc_record.h"
#include "record_state.h"
#include "layout_list_items.h"
#include "records/record_set.h"
#include "window_layout.h"

namespace tabulo::fieldtext {
struct DroppedText;
}

namespace tabulo::browse {

// Draws the content of a browse or find window; false when the window has
// no layout to show (the caller shows its notice).
bool DrawBrowseContent(shell::DocRecord* doc);
// Layout mode: the layout's objects drawn over the page background, the
// layout's point (0, 0) at (originH, originV) of the focused content;
// false when the window has no layout.
bool DrawLayoutModeObjects(shell::DocRecord* doc, int originH, int originV);
// The selected objects of layout mode alone, in stacking order, at 100 per
// cent and as layout mode names fields, the layout's point (left, top) at
// the focused port's (0, 0): what a copy's picture shows. False when the
// window has no layout or nothing was drawn.
bool DrawSelectedLayoutObjects(shell::DocRecord* doc, int16_t left, int16_t top);
// A click at content coordinates; false when browse mode does not take it.
bool BrowseClick(shell::DocRecord* doc, int h, int v, uint16_t modifiers);
// A right click at content coordinates on table view's header row: the
// column under it selected (unless it is already) and the column menu
// shown; false off the header row.
bool ShowTableColumnMenu(shell::DocRecord* doc, int h, int v);
// The column menu's commands (50206 width, 50207 ascending, 50208
// descending) on the selected columns; false when the window shows no table.
bool BrowseTableColumnCommand(shell::DocRecord* doc, uint32_t command);
// The cursor over table view's header row at content pixels (h, v): the
// resize cursor on a column's edge when columns may be resized, else the
// arrow; false off the header row.
bool BrowseTableHeaderCursor(shell::DocRecord* doc, int h, int v, uint8_t* kind);
// A key (Macintosh character code or the window's key code); false when not taken.
bool BrowseKey(shell::DocRecord* doc, uint32_t character, uint16_t modifiers);
// While a selection is dragged in the field being edited, the mouse at
// content coordinates: beyond the content the window scrolls toward it,
// the field moving with the content (in list view no further than keeps
// the record's row shown).
void BrowseSelectionDragged(shell::DocRecord* doc, int h, int v);
// The steps of a window's scrolling during a drag, timed by the system's
// drag settings: the delay before the first and the interval between the
// others (milliseconds, kept as ticks).
AutoScrollTimer MakeAutoScrollTimer();
// A drag of anything passing near an edge of the content: the window
// scrolls by lines (12 points) across and down, the field being edited
// moving with it; false when it could scroll no further that way.
bool BrowseDragScroll(shell::DocRecord* doc, int lines, int linesDown);
// A field a drag is over (content coordinates): the field object, its
// repetition and frame, whether it is the field being edited, and what
// decides whether it takes the drag (the drag's item count is the caller's).
struct DropField {
  int16_t index = -1;
  int repetition = 0;
  PixelRect frame;
  bool active = false;
  fieldtext::FieldDropFacts facts;
};
// False outside browse mode or off every field; a field of a portal or of
// another record set takes only what is dropped while it is being edited.
bool BrowseDropFieldAt(shell::DocRecord* doc, int h, int v, DropField* field);
// The insertion caret of a drag at (h, v) in the field's text (a field not
// being edited gets a preview of its text laid out first); with no field
// the caret goes and the preview is given up.
void BrowseDragCaret(shell::DocRecord* doc, const DropField* field, int h, int v);
// Text dropped on the field at the drag caret: into the field being edited
// (a move takes the selection away), or into the preview's text, which is
// then stored into the current record. 0 when done, else the error.
int16_t BrowseDropText(shell::DocRecord* doc, const DropField& field, const fieldtext::DroppedText& dropped,
                       bool move);
// Container items dropped on a container field, stored as its value in the
// current record (the field being edited is left first); Undo takes the
// drop back when the field is the selected container. 0 when stored, else
// the error.
int16_t BrowseDropContainer(shell::DocRecord* doc, const DropField& field, const std::vector<ContainerItem>& items);
// Scroll bar parts: 0 line up, 1 line down, 2 page up, 3 page down.
bool BrowseScroll(shell::DocRecord* doc, bool horizontal, int part);
// The vertical scroll position of the window's records (list view: rows
// above the first shown; form view: pixels), its largest value and a page.
bool BrowseVerticalScroll(shell::DocRecord* doc, int32_t* position, int32_t* maximum, int32_t* page);
// Scrolls to a position of that range (clamped); false without browse state.
bool BrowseScrollTo(shell::DocRecord* doc, int32_t position);
// The same across: pixels of the layout's width left of the content.
bool BrowseHorizontalScroll(shell::DocRecord* doc, int32_t* position, int32_t* maximum, int32_t* page);
bool BrowseScrollAcrossTo(shell::DocRecord* doc, int32_t position);
bool BrowseHasActiveField(const shell::DocRecord* doc);
// The password's access to fields changed (its groups, or the password
// itself): the layout's fields are marked again and drawn.
void BrowseFieldAccessChanged(shell::DocRecord* doc);
// Puts an item in place of the whole text of the active field `index`
// (chosen in its pop-up list); false when that field is not being edited.
bool BrowseReplaceFieldText(shell::DocRecord* doc, int16_t index, const std::string& text);
// The active field's text being edited, its index and the selection's
// bounds in it; false without a field edited as text.
bool BrowseFieldSelection(shell::DocRecord* doc, int16_t* index, std::string* text, size_t* start, size_t* end);
// Whether the window's keys go to a field of check boxes or radio buttons.
bool BrowseHasChoiceFocus(const shell::DocRecord* doc);
// Whether a point of the content lies in the window's active field.
bool BrowseActiveFieldContains(const shell::DocRecord* doc, int h, int v);
// Whether it lies on the selected text of the window's active field.
bool BrowseActiveSelectionContains(const shell::DocRecord* doc, int h, int v);
// The middle of the active field's selection (or caret) in the content's
// coordinates; false without a field edited by the text engine.
bool BrowseActiveSelectionMiddle(const shell::DocRecord* doc, int* h, int* v);
// Whether content point (h, v) lies in the window's selected container field.
bool BrowseSelectedContainerContains(const shell::DocRecord* doc, int h, int v);
// The point a keyboard-asked menu of the active input opens at (content
// coordinates): the middle of the active field, else of the selected
// container. False when nothing has the input.
bool BrowseInputPoint(const shell::DocRecord* doc, int* h, int* v);
// The exit gate of the window's active field (commit true: store the edits).
bool ExitBrowseField(shell::DocRecord* doc, bool commit);
// A view flag of the window's layout from a command (form view: bit 9 off;
// list view: bit 9 on); kept in the window's copy of the layout's settings.
// False when the active field refuses to leave or the view is not offered.
bool SetBrowseViewFlag(shell::DocRecord* doc, int bit, bool toggle, bool value);
// What the command enabling rules read of a window's browse state, opened
// first when the window is in browse or find mode and has none yet.
struct BrowseFacts {
  bool hasLayout = false;
  uint16_t viewFlags = 0;   // the window's copy of the layout's view flags
  int layoutCount = 0;
  bool fieldActive = false;  // a field is being edited as text (entered fields may be changed)
  bool fieldSelection = false;
  bool fieldModified = false;  // the field's text holds changes not stored yet
  bool lastRecordDiffers = false;  // the last record's value of the field differs from its text
  bool subset = false;  // the window shows a found subset of the records
  bool lastFind = false;  // the stored find requests hold a criterion
  int findRequestCount = 1;
  bool containerSelected = false;  // a container field is selected (Insert Picture, Copy, Paste)
  bool containerHasValue = false;
  // A portal row is active: the related records its portal shows, its
  // flags (0x04: they may be deleted from it), whether its relationship
  // makes records, and the slot of the related file.
  bool portalRow = false;
  int32_t portalRecords = 0;
  uint16_t portalFlags = 0;
  bool portalCreates = false;
  int16_t relatedSlot = -1;
};
BrowseFacts GatherBrowseFacts(shell::DocRecord* doc);
// The Edit menu's commands on the window's active field; Copy with no field
// being edited puts the current record on the clipboard as text, and Copy
// with Shift held (CopyAllRecords) every record of the found set (in find
// mode the current find request, or all of them). Copy Records as Text
// (CopyRecordsAsText, with Shift CopyAllRecordsAsText) copies them so even
// while a field or a container is being edited.
enum class EditCommand {
  Cut, Copy, Paste, PastePlain, Clear, SelectAll, Undo, CopyAllRecords, CopyRecordsAsText, CopyAllRecordsAsText
};
bool BrowseEditCommand(shell::DocRecord* doc, EditCommand command, uint8_t undoKind);
// Before a change of the selected container's value: the window's undo
// kind is set (what earlier changes kept is given back) and the value is
// kept for Undo.
void BrowseContainerChanging(shell::DocRecord* doc, uint8_t kind);
// Gives back what the window keeps of a container's value for Undo.
void BrowseReleaseContainerUndo(shell::DocRecord* doc);

// Another command on the active field's text (an insert, a text format),
// done with the window's port current and the window redrawn after; false
// without an active field.
bool BrowseFieldTextCommand(shell::DocRecord* doc, const char* name, const std::function<bool()>& command);
// Whether the window's last text edit was undone (Undo then reads Redo).
bool BrowseLastEditUndone(const shell::DocRecord* doc);
// Insert > From Last Record: the active field's value in the record whose
// field was entered before the window came to this one is inserted at the
// selection (then, with nextField, the next field is entered); false when
// there is no such record or no field being edited as text.
bool BrowseInsertFromLastRecord(shell::DocRecord* doc, bool nextField);
// Whether the last record's value of the active field differs from the
// field's text (browse mode only).
bool BrowseLastRecordDiffers(shell::DocRecord* doc);
// Tab and Shift+Tab: the next or previous field of the layout, in the order
// the fields lie on it (top to bottom, left to right); false without one.
bool BrowseTabToField(shell::DocRecord* doc, bool backwards);
// The window's active field: its layout object, the object's index on the
// layout and the repetition; false without one.
bool BrowseActiveField(shell::DocRecord* doc, layout::LayoutObjectRecord* object, int16_t* index, int* repetition);
// Enters a field object's repetition again in the current record (a command
// that left it is done); false when it cannot be entered.
bool BrowseReenterField(shell::DocRecord* doc, int16_t index, int repetition);
// The first field object of the current layout showing the field of
// `relationKey` and `fieldKey` (both length-prefixed; an empty relationship
// for the window's own file), -1 when the layout has none.
int16_t BrowseFieldObjectOf(shell::DocRecord* doc, const uint8_t* relationKey, const uint8_t* fieldKey);
// Shows part of a field's text selected: the field object's repetition, in
// a portal row (0 outside portals), is entered in the current record first
// unless it is the field being edited; bytes [start, end) of its text are
// selected (a caret when equal). False when it cannot be entered or is a
// field of check boxes, radio buttons or a pop-up menu.
bool BrowseSelectFieldText(shell::DocRecord* doc, int16_t index, int repetition, int32_t row, size_t start,
                           size_t end);
// The same in the field being edited; false without one.
bool BrowseSelectInActiveField(shell::DocRecord* doc, size_t start, size_t end);
// A command that puts the window's records in a new order (the Sort
// command): the active field is left and kept first; `reorder` gets the set
// the window shows and answers whether it reordered it; then the first
// record is current and in view. False when the window has no records or
// the field refused to be left.
bool BrowseReorderRecords(shell::DocRecord* doc, const std::function<bool(core::RecordSet* shown)>& reorder);
// Idle time of the front window: the active field's caret blinks.
void BrowseIdle(shell::DocRecord* doc);
// The window's list of the file's layouts (read from the file at first
// need; a layout without a name is listed as defaultName) and the 0-based
// index of the current layout in it; null and -1 without browse state.
const layout::LayoutNameList* BrowseLayoutList(shell::DocRecord* doc, const std::string& defaultName);
int BrowseCurrentLayoutIndex(shell::DocRecord* doc);
// The window's layout list with its built and stale marks, for the commands
// that patch it; null without a window.
layout::WindowLayoutList* BrowseLayoutListOwner(shell::DocRecord* doc);
// Shows another layout of the file in the window (index in the layout
// list): the active field is left first, which may refuse; false then, or
// when there is no such layout.
bool BrowseGoToLayout(shell::DocRecord* doc, int listIndex);
// The window closes: its layout is unloaded and, when storeLast, its key
// stored in the file as the layout shown last, which the next opening shows.
void CloseBrowseLayout(shell::DocRecord* doc, bool storeLast);
// The record an active field holds is let go before the document's record
// sets close (the field itself goes with the window).
void LetGoOfBrowseRecords(const shell::DocRecord* doc);
// Forgets the window's browse state (the window closes).
void ForgetBrowseWindow(const shell::DocRecord* doc);

// The layout, records and field values of a window, for drawing its
// preview pages; made at first need in any mode (the records leave the find
// requests). False when the window has no layout or records.
struct BrowseSources {
  layout::WindowLayout* layout;
  RecordState* records;
  CoreFieldValues* values;
};
bool BrowseSourcesOf(shell::DocRecord* doc, BrowseSources* sources);
// The window's layout when its browse state was already made, else null:
// for work at closing, which must not make state for a window whose file
// never opened.
layout::WindowLayout* OpenedBrowseLayout(const shell::DocRecord* doc);
// The host's notices that a layout of the document's file was added (8),
// changed (9) or deleted (10), for every window of the document: a change
// of the window's own layout is loaded by the periodic work
// (BrowseReloadNoticedLayout). False: nothing for the user to read.
constexpr uint8_t kLayoutChangedNotice = 9;
bool BrowseLayoutNotice(core::DocRecord* document, uint8_t type, const uint8_t* data);
void BrowseReloadNoticedLayout(shell::DocRecord* doc);
// The container field selected in the window by a click (pictures are not
// edited as text): the window's record set, the field object and its
// repetition. False when none is selected.
struct ContainerTarget {
  core::RecordSet* set = nullptr;
  layout::LayoutObjectRecord object{};
  int repetition = 0;
  PixelRect frame;  // in the window
  uint16_t pictureFormat = 0;  // the field's graphic format
};
bool BrowseContainerTarget(shell::DocRecord* doc, ContainerTarget* target);
// Every container value of the current record the window's layout shows
// (fields outside portals, each repetition, in the layout's order); false
// without a record or in layout mode.
bool BrowseContainerValues(shell::DocRecord* doc, std::vector<ContainerTarget>* targets);
// A container the password may only read: alert 201 is shown and the result
// is true (the change is refused); false for one that may be changed.
bool RefuseReadOnlyContainer(const ContainerTarget& target);
// Opens the selected container, as Space or a double click on it does: its
// sound is played, or one is recorded into it when it is empty. False when
// no container is selected.
bool OpenSelectedContainer(shell::DocRecord* doc);
// After the selected container's value changed: the window draws it again.
void BrowseContainerChanged(shell::DocRecord* doc);

// The portal row selected in the window by a click beside its fields: the
// window's record set, the portal's relationship and flags (0x04: its
// related records may be deleted) and the row. False when none is selected.
struct PortalRowTarget {
  core::RecordSet* set = nullptr;
  uint8_t relationKey[8] = {};
  uint16_t portalFlags = 0;
  int16_t portal = -1;
  int32_t row = 0;
};
bool BrowseSelectedPortalRow(shell::DocRecord* doc, PortalRowTarget* target);
void BrowseDeselectPortalRow(shell::DocRecord* doc);
// The portal a step goes to a row of: the active one (its field and
// repetition when a field of it is being edited, else field -1), or the
// first portal of the layout and the first field on it; its rows (the
// related records it shows) and the active row (0 without one). False
// without a portal or outside browse mode.
struct PortalRowsTarget {
  int16_t portal = -1;
  int16_t field = -1;
  int repetition = 1;
  int32_t activeRow = 0;
  int32_t rows = 0;
};
bool BrowsePortalRows(shell::DocRecord* doc, PortalRowsTarget* target);
// Goes to row `row` of the portal: its field entered in that row (the
// whole text selected with selectAll), or with field -1 the row selected.
// False when the row cannot be reached.
bool BrowseGoToPortalRow(shell::DocRecord* doc, const PortalRowsTarget& target, int32_t row, bool selectAll);
// The window's active portal row: the selected one, else the row whose
// field is being edited (the extra row of a portal that makes records
// included). False when no portal row is active.
bool BrowseActivePortalRow(shell::DocRecord* doc, PortalRowTarget* target);

// What the status area and the record commands read and change of the
// window's records; null outside browse and find mode or without a layout.
RecordState* BrowseRecords(shell::DocRecord* doc);
bool BrowseListView(shell::DocRecord* doc);
// Goes to a record of the window (the active field may refuse), scrolled
// into view and drawn.
bool BrowseGoToRecord(shell::DocRecord* doc, int32_t position);
// After records were made, deleted, omitted or shown again: the positions
// read again, the window's counts, the view and the drawing follow.
void BrowseRecordsChanged(shell::DocRecord* doc);
// After `applied` notices of other users' record changes were taken into a
// guest's document: the same, the status area too (counts and the sort
// state), and the other windows drawn again (their related fields may show
// the document's records).
void BrowseOtherUsersChanged(shell::DocRecord* doc, int applied);

}  // namespace tabulo::browse
