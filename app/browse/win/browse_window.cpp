// The browse state of document windows and its use by their events.
#include "browse_window.h"

#include "content_area.h"
#include "feature_calls.h"
#include "preview_window.h"

#include <afxwin.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "active_field.h"
#include "auto_scroll.h"
#include "data_types.h"
#include "doc_fonts.h"
#include "alert_wiring.h"
#include "browse_scroll_bar.h"
#include "choice_fields.h"
#include "column_drag.h"
#include "column_drag_feedback.h"
#include "column_width_dialog.h"
#include "portal_values.h"
#include "records/related_record_set.h"
#include "core_field_store.h"
#include "locale_formats.h"
#include "doc_window_drawing.h"
#include "engine_field_editor.h"
#include "field_drop.h"
#include "field_scroll_bar.h"
#include "find_commands.h"
#include "clipboard_commands.h"
#include "text_inserts.h"
#include "container_commands.h"
#include "container_undo.h"
#include "event_log.h"
#include "fields/field_area.h"
#include "follow_mouse.h"
#include "fields/field_options.h"
#include "key_events.h"
#include "layout_change_notices.h"
#include "layout_parts.h"
#include "layout_mode_flags.h"
#include "layout_popup.h"
#include "layout_requests.h"
#include "layout_selection.h"
#include "loaded_layouts.h"
#include "container_movie_commands.h"
#include "os/engine_errors.h"
#include "tab_order_index.h"
#include "table_drawing.h"
#include "table_sort.h"
#include "table_variant.h"
#include "shown_records_order.h"
#include "sort_order_editor.h"
#include "tab_walk.h"
#include "port_canvas.h"
#include "portal_rows.h"
#include "field_text_canvas.h"
#include "raster_canvas.h"
#include "record_display.h"
#include "relations/relationships.h"
#include "records/sorted_list.h"
#include "editing/record_editing.h"
#include "values/field_value_read.h"
#include "sharing/guest_locks.h"
#include "rules/dependency_store.h"
#include "rules/field_value_text.h"
#include "rules/value_validation.h"
#include "record_text.h"
#include "record_text_walker.h"
#include "layout_publishing.h"
#include "shell_state.h"
#include "value_list_menu.h"
#include "sorting/found_set_sort.h"
#include "sorting/summary_values.h"
#include "status_area.h"
#include "password_check_wiring.h"
#include "group_access.h"
#include "undo_state.h"
#include "usage_index.h"
#include "field_dependents.h"
#include "validation_alerts.h"
#include "values/field_ref.h"
#include "conversion/clock_values.h"
#include "startup/engine_callbacks.h"
#include "subsystem_seams.h"
#include "test_hooks.h"
#include "window_layout.h"
#include "xevt.h"
#include "xscrap.h"
// The common dialogs' header names a function ReplaceText as a macro; the
// active field's own ReplaceText is meant here.
#undef ReplaceText

namespace tabulo::browse {

AutoScrollTimer MakeAutoScrollTimer() {
  const fieldtext::DragSettings settings = fieldtext::ReadDragSettings(
      [](const char* key, int fallback) { return int(::GetProfileIntA("windows", key, fallback)); });
  return AutoScrollTimer(settings.scrollDelayTicks, settings.scrollIntervalTicks);
}

namespace {

using app::LogEvent;

// The document's flag for a window without access to its current layout:
// set at opening, cleared once browse mode has the layout open.
constexpr uint32_t kLayoutClosed = 0x00004000;
constexpr uint8_t kContainerType = 5;


struct BrowseWindow {
  layout::WindowLayout layout;
  RecordState records;
  std::unique_ptr<RecordDisplay> display;
  std::unique_ptr<PortalFieldValues> values;
  std::unique_ptr<CoreFieldStore> store;
  std::unique_ptr<ActiveField> active;
  EngineFieldEditor* editor = nullptr;  // owned by `active`; null with the plain editor
  layout::WindowLayoutList layoutList;
  bool failed = false;
  int16_t container = -1;  // the selected container field's object, -1 for none
  int containerRepetition = 0;
  // Its portal row (0 outside portals). Its frame is not kept: the content
  // and the portal scroll under it, so it is found again where it shows.
  int32_t containerRow = 0;
  // The value a container had before its last change, and which container
  // of which record that was (Undo changes no other).
  ContainerUndo containerUndo;
  std::string undoRecordKey;
  int16_t undoContainer = -1;
  int undoRepetition = 0;
  int16_t selectedPortal = -1;  // the portal whose row is selected, -1 for none
  int32_t selectedRow = 0;
  // The last stored change of the active field was repainted through the
  // layout's usage index (only the objects it marked), not the whole window.
  bool marksRepainted = false;
  // The steps of the scrolling while a selection is dragged beyond the content.
  AutoScrollTimer autoScroll = MakeAutoScrollTimer();
  // While a drag is over a field not being edited: a preview of its text
  // for the drag caret. The record that shows the drag caret, if any.
  DropPreview dropPreview;
  int16_t previewIndex = -1;
  int previewRepetition = 0;
  QTERecord* caretRecord = nullptr;
  // The movie of the selected container, while it is open.
  WindowMovie movie;
  // The unit the column width dialog shows widths in, kept from its last OK.
  uint8_t measureUnit = 0;  // inches
  // The width of the active field's scroll bar (a scrolling field of one
  // repetition), right of its text; 0 when it has none.
  int fieldBar = 0;
  // Its arrow held down with the mouse inside it, drawn pressed.
  ScrollBarHit fieldBarPressed = ScrollBarHit::kOutside;
};

// The window's browse state once StateOf made it, kept in its document's
// views; null before, and for no document.
BrowseWindow* FoundWindow(const shell::DocRecord* doc) {
  return doc != nullptr ? doc->views.Find<BrowseWindow>() : nullptr;
}

// Each open document whose browse state was made whole, in the window
// table's order.
template <class Visit>
void ForEachBrowseWindow(Visit visit) {
  if (app::Shell() == nullptr || !app::Shell()->windowTable) return;
  app::Shell()->windowTable->ForEachWithView<BrowseWindow>([&](shell::DocRecord& doc, BrowseWindow& w) {
    if (!w.failed) visit(&doc, w);
  });
}

PixelRect ContentOf(const shell::DocRecord* doc) {
  return PixelRect{0, 0, doc->contentRect.bottom - doc->contentRect.top, doc->contentRect.right - doc->contentRect.left};
}

constexpr uint32_t kObjectFramesFlag = 0x01000000;  // View > Object Frames

DrawPass PassOf(const shell::DocRecord* doc) {
  DrawPass pass;
  pass.flags = kDrawRecordDisplay | kDrawActiveField;
  if (doc->mode == shell::kFindMode) pass.flags |= kDrawFindMode;
  if (doc->docFlags & kObjectFramesFlag) pass.flags |= kDrawOleFrames;
  // While the window holds the active field its enterable fields are framed
  // in grey, so that one sees where one may type, whatever their borders.
  BrowseWindow* found = FoundWindow(doc);
  if (found != nullptr && found->active && found->active->IsActive() &&
      !found->display->ListView())
    pass.flags |= kDrawEmphasis;
  pass.zoom = doc->zoom > 0 ? doc->zoom : 100;
  pass.resolution = 72;  // layout points are screen pixels at 100 percent
  // The formats in use: the file's own, or the system's when the user chose them.
  pass.formats = DisplayFormatsOf(doc->core);
  pass.fonts = app::DocFontMap(doc);
  return pass;
}

const char* ViewName(BrowseWindow& w) {
  return w.layout.tableVariantActive ? "table" : w.display->ListView() ? "list" : "form";
}

void LogState(const shell::DocRecord* doc, BrowseWindow& w) {
  LogEvent("browse record %d of %d view %s first %d", w.records.Current(), w.records.Count(), ViewName(w),
           w.display->firstRow());
}

// The string list whose first item is the example date of the validation
// alert, as clock seconds.
constexpr int16_t kExampleDateList = 1502;

std::string PascalText(const uint8_t* text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }

// A typed value the field's rules refused: the validation alert tells the
// user what the field expects and lets them keep the value refused, take it
// all the same (when their password may override checks and the field allows
// it) or give up the record's edits. The answer as the field store wants it.
int16_t AskAboutRefusedValue(shell::DocRecord* doc, const core::FieldRef& field, int16_t code) {
  core::FieldDocument fields = core::FieldDocumentOf(field.document);
  uint8_t text[256] = {};
  shell::ValidationCheck check;
  if (core::GetFieldName(&fields, field.fieldKey, text)) check.fieldName = PascalText(text);
  check.dateField = field.definition.dataType == 3;
  check.timeField = field.definition.dataType == 4;
  check.options = uint8_t(field.definition.validationFlags);
  check.options2 = uint8_t(field.definition.validationFlags >> 8);
  const passwords::PasswordDocument* passwords = app::DocumentPasswords(doc->fileSlot);
  check.userMayOverride =
      passwords == nullptr || (passwords->current.privileges & passwords::kOverrideWarningsPrivilege) != 0;
  uint8_t range[core::kValidationRangeBytes] = {};
  if (core::GetFieldValidationRange(&fields, field.fieldKey, range) && range[2] > 0) {
    check.hasRange = true;
    check.rangeFrom = PascalText(range + 2);
    check.rangeTo = PascalText(range + 66);
  }
  if (check.options2 & 0x01) {
    core::GetFieldOptionText(&fields, field.fieldKey, core::kValidationMessageKey, text);
    check.ownMessage = PascalText(text);
  }
  if (code == 500 || code == 501) {
    // The example the message gives, in the file's formats: a fixed date
    // (clock seconds kept in the resource library) or the time now.
    const TFileFormatRec* formats = shell::FileFormatsOf(field.document);
    uint8_t example[256] = {};
    if (code == 500) {
      uint32_t seconds = uint32_t(std::strtoul(app::AlertDialogs().ListItem(kExampleDateList, 1).c_str(), nullptr, 10));
      if (core::SecondsToValueText(formats, seconds, 3, example) == 0) check.exampleDate = PascalText(example);
    } else if (core::NowToValueText(4, formats, example) == 0) {
      check.exampleTime = PascalText(example);
    }
  }
  check.canRevert = true;
  int16_t answer = code;
  shell::ValidationAlert(check, answer, app::AlertDialogs(), app::ScriptErrors());
  LogEvent("browse validation %d answer %d", code, answer);
  return answer == core::kRevertField ? kValueReverted : answer;
}

bool RepaintStoredField(shell::DocRecord* doc, BrowseWindow& w);

// Drops the keys waiting in the queue, as after a key a field refused.
void FlushTypedKeys() {
  MSG message;
  while (::PeekMessageA(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
  }
}

// The window's browse state, made at first need in any mode.
BrowseWindow* StateOf(shell::DocRecord* doc) {
  auto [held, made] = doc->views.GetOrMake<BrowseWindow>();
  if (made) {
    BrowseWindow& w = *held;
    // A new window shows the layout the file's settings ask for, else the last one shown.
    uint8_t opening[6] = {};
    const bool chosen = OpeningLayoutKey(doc, opening);
    // The layouts are read from the document's own keys: a guest keeps a copy of the host's.
    // Fields the password may only read, or not see, are marked as each layout loads.
    w.layout.fieldAccess = [doc](const uint8_t* fieldKey) {
      passwords::PasswordDocument* access = app::WindowPasswords(doc);
      return access != nullptr ? passwords::CanAccessField(access, fieldKey) : uint8_t(passwords::kFullAccess);
    };
    // A guest's changes are published to the host's file from those copies.
    const bool guest = doc->fileSlot != doc->ownSlot;
    const bool opened =
        guest ? layout::OpenWindowLayoutCopy(&w.layout, doc->fileSlot, doc->ownSlot, chosen ? opening : nullptr)
              : layout::OpenWindowLayout(&w.layout, doc->ownSlot, chosen ? opening : nullptr);
    if (!opened || !w.records.Open(&doc->core)) {
      w.failed = true;
      return nullptr;
    }
    doc->docFlags &= ~kLayoutClosed;
    LogEvent("browse layout %d opened", int(w.layout.number));
    w.display = std::make_unique<RecordDisplay>(w.layout, w.records);
    w.values = std::make_unique<PortalFieldValues>(&doc->core, w.records.set());
    w.values->SetUserNameSource([] { return app::Shell()->userName; });
    w.store = std::make_unique<CoreFieldStore>(w.records.set());
    w.store->SetRefusalHandler(
        [doc](const core::FieldRef& field, int16_t code) { return AskAboutRefusedValue(doc, field, code); });
    w.active = std::make_unique<ActiveField>(*w.store);
    // The last word typed is checked once the field's changed text is
    // stored, whatever leaves the field (Tab, a click, another record).
    BrowseWindow* marked = &w;
    w.active->SetCommitObserver([doc, marked](const std::string& text, size_t caret) {
      marked->marksRepainted = RepaintStoredField(doc, *marked);
      if (doc->mode == shell::kBrowseMode) CheckLastWordOnCommit(doc, text, caret);
    });
    if (std::unique_ptr<EngineFieldEditor> editor = MakeEngineFieldEditor(doc)) {
      w.editor = editor.get();
      w.active->SetEditor(std::move(editor));
    }
    ActiveField* active = w.active.get();
    ChoiceFieldValues* choices = w.values.get();
    BrowseWindow* state = &w;
    w.records.SetExitGate([active, choices, state] {
      choices->SetFocus(-1, 0, 0);  // keys no longer go to a check-box or radio-button field
      if (!active->Exit(true)) return false;
      state->selectedPortal = -1;   // nor is a portal row selected, or scrolled, in another record
      state->selectedRow = 0;
      state->values->SetPortalFirstRow(-1, 1);
      return true;
    });
    LogState(doc, w);
  }
  return held->failed ? nullptr : held;
}

// The column edges (pixels) of a window showing a table, for the trace.
void LogTableColumns(const shell::DocRecord* doc, BrowseWindow& w) {
  std::string edges;
  for (const TableHeaderCell& cell : TableHeaderCells(w.layout, PassOf(doc), 0, 0))
    edges += " " + std::to_string(cell.rect.left) + "-" + std::to_string(cell.rect.right);
  LogEvent("browse table columns%s", edges.c_str());
}

// The window's array follows its mode and view: the layout's table-view
// variant in browse, find and preview mode while the view flags ask for a
// table, the layout itself in layout mode and the other views.
void FollowTableView(const shell::DocRecord* doc, BrowseWindow& w) {
  const bool table = doc->mode != shell::kLayoutMode && (w.layout.settings.viewFlags & layout::kViewTableBit) != 0;
  if (table == w.layout.tableVariantActive) return;
  w.active->Exit(true);
  if (!table) {
    layout::ShowLayoutItself(&w.layout);
    LogEvent("browse table view left");
    return;
  }
  if (int16_t error = layout::ShowTableVariant(&w.layout)) {
    // Without its variant the layout shows as a list.
    w.layout.settings.viewFlags &= uint16_t(~layout::kViewTableBit);
    LogEvent("browse table view refused %d", error);
    return;
  }
  LogTableColumns(doc, w);
}

BrowseWindow* WindowFor(shell::DocRecord* doc) {
  if (doc == nullptr || (doc->mode != shell::kBrowseMode && doc->mode != shell::kFindMode)) return nullptr;
  BrowseWindow* state = StateOf(doc);
  if (state == nullptr) return nullptr;
  FollowTableView(doc, *state);
  // Find mode edits find requests; browse mode the records.
  BrowseWindow& w = *state;
  bool find = doc->mode == shell::kFindMode;
  if (w.records.InFindRequests() != find) {
    w.active->Exit(true);
    w.records.UseFindRequests(find);
    w.display->ScrollRecordIntoView(doc->contentRect.bottom - doc->contentRect.top, PassOf(doc));
    LogState(doc, w);
  }
  return &w;
}

void Redraw(shell::DocRecord* doc) { ::InvalidateRect(static_cast<HWND>(doc->window), nullptr, FALSE); }

constexpr int kMostRepetitions = 64;
// The alert of a walk through the fields that found none to enter.
constexpr int16_t kNoFieldToEnter = 2005;

// The rectangles of a field object's repetitions in the current record as
// the window shows them (a field of a portal in the portal's row `row`); 0
// for objects that are not shown fields.
// The drawing pass that places an object of the current record where the
// window shows it; false when the view does not show the object's part.
bool PlacedPass(BrowseWindow& w, const shell::DocRecord* doc, const layout::LayoutObjectRecord& r, DrawPass* pass) {
  int16_t part = layout::FindPartAt(w.layout.parts, r.bounds.top);
  if (part < 0) return false;
  bool body = w.layout.parts[size_t(part)].type == layout::kBody;
  if (w.display->ListView() && !body) return false;
  *pass = PassOf(doc);
  PixelRect content = ContentOf(doc);
  PixelRect row = w.display->RowRect(w.records.Current(), *pass, content);
  pass->originH = content.left - w.display->scrollH();
  pass->originV = w.display->ListView() ? row.top - (w.layout.parts[size_t(part)].top * pass->zoom + 50) / 100
                                        : content.top - w.display->scrollV();
  return true;
}

// Where a marked object of the current record shows, in content pixels: in
// list view a body object in the current record's row and a leading or
// trailing part's object where that part is drawn. False when the window
// does not show it.
bool MarkedObjectRect(BrowseWindow& w, const shell::DocRecord* doc, const layout::LayoutObjectRecord& r,
                      PixelRect* rect) {
  DrawPass pass;
  if (w.display->ListView()) {
    const int16_t part = layout::FindPartAt(w.layout.parts, r.bounds.top);
    if (part < 0) return false;
    pass = PassOf(doc);
    pass.listView = true;
    const PixelRect content = ContentOf(doc);
    int top = 0;
    if (w.layout.parts[size_t(part)].type == layout::kBody) {
      const PixelRect row = w.display->RowRect(w.records.Current(), pass, content);
      if (row.bottom <= row.top) return false;  // the record's row is scrolled away
      top = row.top;
    } else if (!w.display->ListPartTop(part, pass, content, &top)) {
      return false;
    }
    pass.originH = content.left - w.display->scrollH();
    pass.originV = top - (w.layout.parts[size_t(part)].top * pass.zoom + 50) / 100;
  } else if (!PlacedPass(w, doc, r, &pass)) {
    return false;
  }
  RasterCanvas unused(1, 1);
  LayoutDrawing drawing(w.layout, unused, *w.values, pass);
  *rect = drawing.ToPixels(r.bounds, 0, 0);
  return true;
}

// A sorted window whose sort order uses a changed field is sorted no longer
// in full: the status area says so.
void NoteSortFieldChanged(shell::DocRecord* doc, const uint8_t* relationKey, const uint8_t* fieldKey) {
  if (doc->core.sortState != core::kSorted) return;
  const uint8_t* relation = relationKey != nullptr && relationKey[0] ? relationKey : nullptr;
  for (const core::SortSpec& spec : core::ReadSortOrder(doc->core.localSlot, core::kDocumentSortOrderKey)) {
    const bool sameRelation = relation == nullptr ? spec.relationshipKey[0] == 0
                                                  : core::KeyCompare(spec.relationshipKey, relation);
    if (!sameRelation || !core::KeyCompare(spec.fieldKey, fieldKey)) continue;
    doc->core.sortState = core::kSortedWithAdditions;
    LogEvent("browse sort state %d", int(doc->core.sortState));
    InvalStatusArea(doc);
    return;
  }
}

// After the active field's value was stored: the objects showing the field
// and the fields computed from it (calculations, the summaries over either;
// for a field typed into in a portal row also this file's calculations over
// the related field) are repainted, not the field itself (its editor shows
// the text). A layout without a usage index repaints the whole window. True
// when only the marked objects were repainted.
bool RepaintStoredField(shell::DocRecord* doc, BrowseWindow& w) {
  int16_t count = 0;
  layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(w.layout.id, &count);
  const int16_t active = w.active->objectIndex();
  // A find request's criteria change no other object.
  if (records == nullptr || active < 0 || active >= count || doc->mode != shell::kBrowseMode) return false;
  const layout::LayoutObjectRecord& object = records[active];
  const uint8_t* relation = object.tail.field.relationKey;
  core::DocRecord* document = &doc->core;
  std::vector<ShownField> dependents;
  auto dependentsOf = [document, &dependents](const uint8_t* relationKey, const uint8_t* fieldKey) {
    dependents = FieldsFollowing(document, relationKey, fieldKey);
    return dependents;
  };
  FieldMarks marks = MarkChangedField(w.layout.layoutSlot, w.layout.key, relation, object.tail.field.fieldKey, active,
                                      count, dependentsOf);
  NoteSortFieldChanged(doc, relation, object.tail.field.fieldKey);
  for (const ShownField& shown : dependents)
    NoteSortFieldChanged(doc, reinterpret_cast<const uint8_t*>(shown.relation.c_str()),
                         reinterpret_cast<const uint8_t*>(shown.field.data()));
  // A list whose rows all show a changed value is repainted whole: a global
  // field typed into (the calculations over it change in every row), a
  // summary or global field marked in the body, or a field of the file
  // itself reached through a relationship (another row may show the
  // related record).
  core::DocRecord* relatedDocument = nullptr;
  const bool selfRelated = relation[0] != 0 && core::ResolveRelation(document, relation, false, &relatedDocument) &&
                           relatedDocument == document;
  // Dependency lists of an older release do not name the calculations over
  // related fields: a related change repaints the window whole.
  bool whole = marks.wholeWindow || (relation[0] != 0 && !core::HasRelatedFieldLists(document));
  if (w.display->ListView()) {
    whole = whole || selfRelated;
    core::FieldDocument fields = core::FieldDocumentOf(document);
    auto sharedByRows = [&](const layout::LayoutObjectRecord& r) {
      TFieldDefinition definition{};
      if (r.objectType != layout::kFieldObject || r.tail.field.relationKey[0] != 0 ||
          core::GetFieldDef(&fields, r.tail.field.fieldKey, &definition))  // true: no such field
        return false;
      return definition.storageKind == core::kSummaryField || definition.storageKind == core::kGlobalField;
    };
    auto inBody = [&](const layout::LayoutObjectRecord& r) {
      const int16_t part = layout::FindPartAt(w.layout.parts, r.bounds.top);
      return part >= 0 && w.layout.parts[size_t(part)].type == layout::kBody;
    };
    whole = whole || sharedByRows(object);
    for (int16_t n : marks.objects) whole = whole || (inBody(records[n]) && sharedByRows(records[n]));
  }
  const std::vector<int16_t> repainted = ObjectsToRepaint(marks.objects, records, count);
  std::vector<PixelRect> rects;
  for (int16_t n : repainted) {
    PixelRect r;
    if (whole || !MarkedObjectRect(w, doc, records[n], &r)) continue;
    rects.push_back(r);
    LogEvent("browse marked object %d rect %d %d %d %d", int(n), r.top, r.left, r.bottom, r.right);
  }
  if (whole) {
    LogEvent("browse marks whole window");
    Redraw(doc);
    return false;
  }
  for (const PixelRect& r : rects) {
    RECT client{doc->contentRect.left + r.left, doc->contentRect.top + r.top, doc->contentRect.left + r.right,
                doc->contentRect.top + r.bottom};
    ::InvalidateRect(static_cast<HWND>(doc->window), &client, FALSE);
  }
  LogEvent("browse marks %d objects", int(rects.size()));
  return true;
}

// The rows a portal shows at once.
int RowsShown(const layout::LayoutObjectRecord& portal) { return std::max<int>(portal.kind.portal.rows, 1); }

int FieldRects(BrowseWindow& w, const shell::DocRecord* doc, const layout::LayoutObjectRecord& r, PixelRect* reps,
               int32_t row = 0) {
  if (r.objectType != layout::kFieldObject || (r.stateFlags & layout::kStateRemoved)) return 0;
  DrawPass pass;
  if (!PlacedPass(w, doc, r, &pass)) return 0;
  RasterCanvas unused(1, 1);
  LayoutDrawing drawing(w.layout, unused, *w.values, pass);
  int down = 0;
  if (r.portalIndex >= 0) {
    // Row `row` of the portal's related records (0: the first one shown), while it is shown.
    int16_t count = 0;
    layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(w.layout.id, &count);
    if (r.portalIndex >= count) return 0;
    int32_t first = w.values->PortalFirstRow(r.portalIndex);
    if (row == 0) row = first;
    if (row < first || row >= first + RowsShown(records[r.portalIndex])) return 0;
    down = (row - first) * drawing.PortalRowStep(records[r.portalIndex]);
  }
  return drawing.RepetitionRects(r, 0, down, reps, kMostRepetitions);
}

// The rows of a portal that hold related records.
int32_t RecordRows(BrowseWindow& w, const layout::LayoutObjectRecord& portal) {
  bool creates = false;
  int32_t rows = PortalRowCount(w.records.set(), portal.tail.field.relationKey, &creates);
  return creates ? rows - 1 : rows;
}

// Scrolls a portal so that the first row shown is `first` (kept within its records).
void ScrollPortalTo(BrowseWindow& w, int16_t portal, const layout::LayoutObjectRecord& record, int32_t first) {
  int32_t last = std::max<int32_t>(RecordRows(w, record) - RowsShown(record) + 1, 1);
  first = std::clamp<int32_t>(first, 1, last);
  if (first == w.values->PortalFirstRow(portal)) return;
  w.values->SetPortalFirstRow(portal, first);
  LogEvent("browse portal %d first row %d", portal, int(first));
}

// Brings a row of a portal into view: below the rows shown it becomes the
// last one, above them the first one.
void BringRowIntoView(BrowseWindow& w, int16_t portal, int32_t row) {
  int16_t count = 0;
  layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(w.layout.id, &count);
  if (portal < 0 || portal >= count || row < 1) return;
  int32_t first = w.values->PortalFirstRow(portal);
  int shown = RowsShown(records[portal]);
  if (row >= first + shown) ScrollPortalTo(w, portal, records[portal], row - shown + 1);
  else if (row < first) ScrollPortalTo(w, portal, records[portal], row);
}

// The portal rows a field of a portal may be entered in: the rows that have
// a related record, and the extra row of a relationship that makes records
// while it is shown (fewer records than rows, or a scroll bar); 1 for a
// field outside portals.
int32_t EnterableRows(BrowseWindow& w, const layout::LayoutObjectRecord& r) {
  if (r.portalIndex < 0) return 1;
  int16_t count = 0;
  layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(w.layout.id, &count);
  if (r.portalIndex >= count) return 0;
  const layout::LayoutObjectRecord& portal = records[r.portalIndex];
  bool creates = false;
  int32_t rows = PortalRowCount(w.records.set(), portal.tail.field.relationKey, &creates);
  if (!creates) return rows;
  bool scrolls = (portal.kind.portal.flags & 0x01) != 0;
  return rows - 1 < RowsShown(portal) || scrolls ? rows : rows - 1;
}

// The rectangle of a portal's row in the window; false when it is not shown.
bool PortalRowRect(BrowseWindow& w, const shell::DocRecord* doc, int16_t portal, int32_t row, PixelRect* out) {
  int16_t count = 0;
  layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(w.layout.id, &count);
  if (portal < 0 || portal >= count || records[portal].objectType != layout::kPortalObject) return false;
  int32_t shownAt = row - w.values->PortalFirstRow(portal) + 1;
  DrawPass pass;
  if (shownAt < 1 || shownAt > RowsShown(records[portal]) || !PlacedPass(w, doc, records[portal], &pass)) return false;
  RasterCanvas unused(1, 1);
  LayoutDrawing drawing(w.layout, unused, *w.values, pass);
  *out = drawing.PortalRowRect(records[portal], 0, 0, shownAt);
  return true;
}

bool ExitInWindowPort(shell::DocRecord* doc, ActiveField& active, bool commit);

// A click on the scroll bar of a portal that has one: the arrows scroll by
// a row, the track above or below the thumb (without one, its middle) by
// the rows shown, again every 6 or 8 ticks while held there, and the thumb
// is dragged. False when the click is not on
// a portal's scroll bar.
bool PortalScrollBarClick(BrowseWindow& w, shell::DocRecord* doc, int h, int v) {
  int16_t count = 0;
  layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(w.layout.id, &count);
  for (int16_t i = 0; i < count; ++i) {
    const layout::LayoutObjectRecord& r = records[i];
    if (r.objectType != layout::kPortalObject || (r.stateFlags & layout::kStateRemoved) ||
        !(r.kind.portal.flags & 0x01) || r.kind.portal.rows < 1)
      continue;
    DrawPass pass;
    if (!PlacedPass(w, doc, r, &pass)) continue;
    RasterCanvas unused(1, 1);
    LayoutDrawing drawing(w.layout, unused, *w.values, pass);
    PixelRect bar = drawing.PortalScrollBarRect(r, 0, 0);
    if (h < bar.left || h >= bar.right || v < bar.top || v >= bar.bottom) continue;
    // The field being edited in one of its rows is left first: its row may scroll away.
    if (w.active->IsActive()) {
      int16_t active = w.active->objectIndex();
      if (active >= 0 && active < count && records[active].portalIndex == i &&
          !ExitInWindowPort(doc, *w.active, true))
        return true;
    }
    int arrow = drawing.ArrowHeight(), shown = RowsShown(r);
    int32_t value = 0, maximum = 0;
    int rowPixels = 1;
    drawing.PortalScrollRange(r, i, &value, &maximum, &rowPixels);
    ScrollBarParts parts = ScrollBarPartsOf(bar, arrow, value, maximum);
    if (maximum > 0 && parts.hasThumb && v >= parts.thumb.top && v < parts.thumb.bottom) {
      int32_t dropped = DragScrollThumb(doc, bar, parts, v, value, maximum, drawing.Scale(26));
      LogEvent("browse portal %d thumb to %d of %d", i, int(dropped), int(maximum));
      // The rows scroll whole: the row the value falls in comes first.
      if (dropped != value) ScrollPortalTo(w, i, r, dropped / rowPixels + 1);
      return true;
    }
    // Without a thumb the track's halves page up and down. Held, the press
    // steps on while the mouse stays on its part.
    const bool thumbShown = maximum > 0 && parts.hasThumb;
    const ScrollBarHit hit = HitScrollBar(bar, parts, thumbShown, h, v);
    const int32_t rows = hit == ScrollBarHit::kUpArrow     ? -1
                         : hit == ScrollBarHit::kDownArrow ? 1
                         : hit == ScrollBarHit::kPageUp    ? -shown
                                                           : shown;
    HoldScrollBarPress(
        doc, hit, bar, thumbShown, h, v,
        [&] {
          drawing.PortalScrollRange(r, i, &value, &maximum);
          return ScrollBarPartsOf(bar, arrow, value, maximum);
        },
        [&] {
          // Held at an end of the records, a step scrolls nothing and the window is left as drawn.
          const int32_t before = w.values->PortalFirstRow(i);
          ScrollPortalTo(w, i, r, before + rows);
          if (w.values->PortalFirstRow(i) != before) Redraw(doc);
        },
        [&](ScrollBarHit pressed) {
          w.values->SetPortalArrowPressed(i, pressed);
          LogEvent("browse portal %d scroll arrow %d %s", i, int(hit),
                   pressed == ScrollBarHit::kOutside ? "released" : "pressed");
          Redraw(doc);
        });
    return true;
  }
  return false;
}

// The portal row holding a related record under a point of the current record.
bool PortalRowAt(BrowseWindow& w, const shell::DocRecord* doc, int h, int v, int16_t* portal, int32_t* row) {
  int16_t count = 0;
  layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(w.layout.id, &count);
  for (int16_t i = int16_t(count - 1); i >= 0; --i) {
    if (records[i].objectType != layout::kPortalObject || (records[i].stateFlags & layout::kStateRemoved)) continue;
    int32_t first = w.values->PortalFirstRow(i);
    int32_t rows = std::min<int32_t>(RecordRows(w, records[i]), first + RowsShown(records[i]) - 1);
    for (int32_t r = first; r <= rows; ++r) {
      PixelRect rect;
      if (PortalRowRect(w, doc, i, r, &rect) && h >= rect.left && h < rect.right && v >= rect.top && v < rect.bottom) {
        *portal = i;
        *row = r;
        return true;
      }
    }
  }
  return false;
}

// A button inside a portal in browse mode: the related record of the
// portal row whose copy of it holds the point (0 for none), its area there.
int32_t PortalButtonRow(BrowseWindow& w, const shell::DocRecord* doc, const layout::LayoutObjectRecord& button, int h,
                        int v, PixelRect* frame) {
  int16_t count = 0;
  const layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(w.layout.id, &count);
  if (doc->mode != shell::kBrowseMode || button.portalIndex >= count) return 0;
  const layout::LayoutObjectRecord& portal = records[button.portalIndex];
  PixelRect first;
  DrawPass pass;
  if (!MarkedObjectRect(w, doc, button, &first) || !PlacedPass(w, doc, portal, &pass)) return 0;
  RasterCanvas unused(1, 1);
  LayoutDrawing drawing(w.layout, unused, *w.values, pass);
  const int32_t top = w.values->PortalFirstRow(button.portalIndex);
  const int32_t last = std::min<int32_t>(RecordRows(w, portal), top + RowsShown(portal) - 1);
  return PortalButtonRowAt(first, drawing.PortalRowStep(portal), top, last, h, v, frame);
}

// The layout button under a point: the group end of the topmost button
// whose area holds it, -1 when none does or an object outside every button
// lies above it; a button inside a portal in the row of the related record
// it gives in *row (0 outside portals). Other objects inside portals are
// left to their portal.
int16_t ButtonAt(BrowseWindow& w, const shell::DocRecord* doc, int h, int v, PixelRect* frame, int32_t* row) {
  int16_t count = 0;
  const layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(w.layout.id, &count);
  *row = 0;
  for (int16_t i = int16_t(count - 1); i >= 0; --i) {
    const layout::LayoutObjectRecord& r = records[i];
    if ((r.stateFlags & layout::kStateRemoved) || r.objectType == layout::kGroupStart) continue;
    if (r.portalIndex >= 0) {
      if (r.objectType != layout::kGroupEnd || r.tail.group.buttonStep == 0) continue;
      if ((*row = PortalButtonRow(w, doc, r, h, v, frame)) > 0) return i;
      continue;
    }
    PixelRect rect;
    if (!MarkedObjectRect(w, doc, r, &rect) || h < rect.left || h >= rect.right || v < rect.top || v >= rect.bottom)
      continue;
    // A plain group is no target of its own: its members are met next.
    if (r.objectType == layout::kGroupEnd && r.tail.group.buttonStep == 0) continue;
    if (r.objectType != layout::kGroupEnd) return -1;
    *frame = rect;
    return i;
  }
  return -1;
}

// A button pressed: its area shows inverted while the mouse is inside it;
// true when the button is released inside.
bool TrackButton(shell::DocRecord* doc, const PixelRect& frame) {
  HWND window = static_cast<HWND>(doc->window);
  if (window == nullptr) return true;
  HDC dc = ::GetDC(window);
  const int ox = doc->contentRect.left, oy = doc->contentRect.top;
  const RECT area{frame.left + ox, frame.top + oy, frame.right + ox, frame.bottom + oy};
  bool inside = true;
  ::InvertRect(dc, &area);
  app::FollowMouse(doc, [&](int x, int y) {
    const POINT at{x, y};
    if (bool now = ::PtInRect(&area, at) != FALSE; now != inside) {
      ::InvertRect(dc, &area);
      inside = now;
    }
  });
  if (inside) ::InvertRect(dc, &area);
  ::ReleaseDC(window, dc);
  return inside;
}

// The field object, repetition and portal row (0 outside portals) under a
// point of the current record.
bool FieldAt(BrowseWindow& w, const shell::DocRecord* doc, int h, int v, int16_t* index, int* repetition,
             PixelRect* frame, int32_t* row) {
  int16_t count = 0;
  layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(w.layout.id, &count);
  for (int16_t i = int16_t(count - 1); i >= 0; --i) {
    // Find requests have no portal rows: a portal's field is one field there.
    bool inPortal = records[i].portalIndex >= 0 && doc->mode != shell::kFindMode;
    int32_t first = inPortal ? w.values->PortalFirstRow(records[i].portalIndex) : 0;
    int32_t rows = inPortal ? EnterableRows(w, records[i]) : 0;
    for (int32_t r = first; r <= rows; ++r) {
      PixelRect reps[kMostRepetitions];
      int n = FieldRects(w, doc, records[i], reps, r);
      for (int k = 0; k < n; ++k)
        if (h >= reps[k].left && h < reps[k].right && v >= reps[k].top && v < reps[k].bottom) {
          *index = i;
          *repetition = k + 1;
          *frame = reps[k];
          *row = inPortal ? r : 0;
          return true;
        }
    }
  }
  return false;
}

// The selected container's frame where the window shows it now; false
// when none is selected or its field is scrolled out of the window's or its
// portal's rows.
bool SelectedContainerFrame(BrowseWindow& w, const shell::DocRecord* doc, PixelRect* frame) {
  int16_t count = 0;
  layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(w.layout.id, &count);
  if (w.container < 0 || w.container >= count || w.containerRepetition < 1) return false;
  PixelRect reps[kMostRepetitions];
  if (FieldRects(w, doc, records[w.container], reps, w.containerRow) < w.containerRepetition) return false;
  *frame = reps[w.containerRepetition - 1];
  return true;
}

// A field object's own character style.
layout::TextCharStyle FieldCharStyle(BrowseWindow& w, const layout::LayoutObjectRecord& record) {
  uint8_t buffer[layout::kStyleBufferSize] = {};
  layout::TextCharStyle style{};
  style.size = 12;
  if (layout::LoadObjectTextStyle(w.layout.id, record, buffer))
    std::memcpy(&style, buffer, sizeof style);  // the character style opens the field style
  return style;
}

// The field's own character style for the text the editor loads next.
void SetEditorStyle(BrowseWindow& w, const layout::LayoutObjectRecord& record) {
  if (w.editor != nullptr) w.editor->SetFieldStyle(FieldCharStyle(w, record));
}

bool IsContainerField(BrowseWindow& w, int16_t index) {
  int16_t count = 0;
  layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(w.layout.id, &count);
  return index >= 0 && index < count && records[index].kind.field.dataType == kContainerType;
}

// A field whose record another user edits (or that is gone) is not
// entered: the alert names the user holding it.
bool IsRecordRefusal(int16_t code) { return code == core::kErrRecordInUse || code == core::kErrRecordUnreadable; }

void ShowRecordRefusal(int16_t code) {
  if (!IsRecordRefusal(code)) return;
  const std::string holder = code == core::kErrRecordInUse ? PascalText(core::sharing::LockHolderName()) : "";
  LogEvent("browse record refused %d by %s", int(code), holder.c_str());
  app::ShowErrorAlert(code);
}

// Enters a field object's repetition (in a portal row, or row 0); the
// editor takes the field's style first.
constexpr uint8_t kScrollingFieldKind = 5;

// Points in the window's pixels, as the layout drawing scales them.
int ScaledPoints(BrowseWindow& w, const shell::DocRecord* doc, int points) {
  RasterCanvas unused(1, 1);
  return LayoutDrawing(w.layout, unused, *w.values, PassOf(doc)).Scale(points);
}

bool EnterField(shell::DocRecord* doc, BrowseWindow& w, int16_t index, int repetition, const PixelRect& frame,
                bool selectAll, int32_t row = 0) {
  int16_t count = 0;
  layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(w.layout.id, &count);
  if (index < 0 || index >= count) return false;
  SetEditorStyle(w, records[index]);
  // A find request's fields take criteria whatever the password may change.
  layout::LayoutObjectRecord object = records[index];
  if (doc->mode == shell::kFindMode) object.stateFlags &= uint8_t(~layout::kStateReadOnly);
  // A scrolling field's text keeps clear of its scroll bar, as it is drawn.
  PixelRect reps[kMostRepetitions];
  const int bar = object.kind.field.displayKind == kScrollingFieldKind && FieldRects(w, doc, object, reps, row) == 1
                      ? ScaledPoints(w, doc, 13)
                      : 0;
  PixelRect text = frame;
  text.right -= bar > 0 ? bar - 1 : 0;
  if (!w.active->Enter(object, index, repetition, text, selectAll, row)) {
    ShowRecordRefusal(w.active->lastError());
    return false;
  }
  w.fieldBar = bar;
  w.records.NoteRecordEntered();
  if (row > 0) LogEvent("browse field %d repetition %d entered in row %d", index, repetition, int(row));
  else LogEvent("browse field %d repetition %d entered", index, repetition);
  return true;
}

// Before a field is entered, the window scrolls so that its frame shows
// (across with 20 points beside it, down in form view; list view keeps its
// rows): a field the content is not wide enough to show with that margin
// need only show in part. The frame, and a click point when given, move with
// the content.
void BringFrameIntoView(BrowseWindow& w, shell::DocRecord* doc, PixelRect* frame, int* h = nullptr, int* v = nullptr) {
  DrawPass pass = PassOf(doc);
  PixelRect content = ContentOf(doc);
  int width = content.right - content.left, height = content.bottom - content.top;
  bool partialOk = width < frame->right - frame->left + (20 * pass.zoom + 50) / 100;
  ScrollDeltas d = w.display->ScrollRectIntoView(*frame, partialOk, width, height, pass);
  if (d.h == 0 && d.v == 0) return;
  *frame = PixelRect{frame->top - d.v, frame->left - d.h, frame->bottom - d.v, frame->right - d.h};
  if (h != nullptr) *h -= d.h;
  if (v != nullptr) *v -= d.v;
  LogEvent("browse scrolled into view across %d down %d now %d %d", d.h, d.v, w.display->scrollH(), w.display->scrollV());
}

// Runs an engine operation on the active field with the window's port
// current (the engine measures and may draw), then redraws the window.
template <typename Operation>
bool InFieldPort(shell::DocRecord* doc, Operation operation) {
  bool done;
  {
    shell::PortSaver saver(app::PortStack());
    app::FocusDocWindow(doc, app::kFocusContent);
    done = operation();
  }
  Redraw(doc);
  return done;
}

// Leaves the active field with the window's port current: the text engine
// draws the field as it deactivates it, and a command or a closing window
// (Exit, a menu, a layout switch) does not set the port as a click or a key
// does. Drawing in whatever port is current fails half way, and the failure
// ended the command that asked (the first Exit after a click was lost).
bool ExitInWindowPort(shell::DocRecord* doc, ActiveField& active, bool commit) {
  if (!active.IsActive()) return true;
  shell::PortSaver saver(app::PortStack());
  if (doc->window != nullptr) app::FocusDocWindow(doc, app::kFocusContent);
  return active.Exit(commit);
}

// Copy with no field being edited: the current record, or every record of
// the found set in the window's order, as text on the clipboard, one line a
// record (and one more for each further related record a portal shows), its
// fields formatted as the layout shows them. In find mode the current find
// request, or every request, with its criteria as typed. The layout's fields
// come from the cache the document keeps of them; its objects are walked
// only after the layout changed. A copy that makes no text leaves the
// clipboard as it was; so does one the user stops (Escape) while it walks.
bool CopyRecordsAsText(BrowseWindow& w, bool allRecords) {
  core::DocRecord* document = w.records.document();
  if (w.records.Current() < 1 || document == nullptr) return false;
  const int16_t id = w.layout.id;
  LayoutFieldWalk walk = [&w, id](std::vector<CachedLayoutField>* fields, int32_t* walked) {
    layout::LayoutObjectRecord* records = nullptr;
    int16_t count = 0;
    if (!layout::AcquireLayoutObjects(&w.layout, &records, &count)) return false;
    *fields = LayoutFieldsOf(records, count, [id](const layout::LayoutObjectRecord& r, uint8_t* style) {
      return layout::LoadObjectTextStyle(id, r, style);
    });
    *walked = count;
    layout::ReleaseLayoutObjects(&w.layout, &records);
    return true;
  };
  std::vector<CachedLayoutField> fields;
  int32_t walked = 0;
  // The cache follows the layout as the file holds it: objects this window
  // holds apart from it (its own copy, changes not yet stored, the table
  // view's variant) are walked each time.
  if (w.layout.windowCopyOnly || w.layout.changed || w.layout.tableVariantActive) {
    if (!walk(&fields, &walked)) fields.clear();
  } else {
    // A shared file's counter is read under the host's lock; refused, the
    // cache cannot be trusted and nothing is copied.
    uint16_t changeCount = 0;
    if (!layout::GetLayoutChangeCounterLocked(w.layout.fileSlot, w.layout.key, &changeCount)) {
      LogEvent("browse copy layout not locked; the clipboard is unchanged");
      return false;
    }
    if (int16_t error = CachedLayoutFields(document->localSlot, w.layout.key, changeCount, walk, &fields, &walked))
      LogEvent("browse copy cache not stored %d", int(error));
  }
  LogEvent("browse copy layout fields %d walked %d", int(fields.size()), int(walked));
  const bool requests = w.records.InFindRequests();
  TextWalkRecords rows;
  rows.count = allRecords ? w.records.Count() : 1;
  const int32_t current = w.records.Current();
  rows.row = [&w, allRecords, current](int32_t position) { return w.records.RowSet(allRecords ? position : current); };
  // A cancellable busy state polled before every record; a test may slow
  // each record down to stop the walk half way.
  const ProgressProcs* procs = engine::EngineProgressProcs();
  void* busy = nullptr;
  if (procs != nullptr) procs->beginBusy(&busy, true);
  app::TestHooks* hooks = app::ProgramTestHooks();
  const uint32_t pause = hooks != nullptr ? hooks->ExportStepPause() : 0;
  int32_t polled = 0;
  auto stopRequested = [procs, busy, pause, &polled] {
    if (pause > 0) ::Sleep(pause);
    return procs != nullptr && !procs->checkUserAbort(busy, ++polled);
  };
  const TextWalkResult result =
      WalkRecordsAsText(document, fields, rows, requests, RecordTextCharacters(), DrawPass().formats, stopRequested);
  if (procs != nullptr) procs->disposeProgress(&busy);
  // The window's drawing reads its current record again.
  w.records.RowSet(current);
  if (result.error == kTextWalkStopped) {
    LogEvent("browse copy stopped after %d records; the clipboard is unchanged", int(result.records));
    return false;
  }
  const std::string& text = result.text;
  if (text.empty()) {
    LogEvent("browse copy nothing to copy: the layout shows no value; the clipboard is unchanged");
    ::MessageBeep(MB_OK);
    return false;
  }
  XScrap::ZeroScrap();
  // As text for other programs too (mapped to the system's character set when asked for).
  bool done = XScrap::PutText(text.data(), int32_t(text.size())) == 1;
  const char* what = done ? "done" : "refused";
  if (allRecords)
    LogEvent("browse copy %s %d %s %s length %d", requests ? "find requests" : "found set", int(result.records),
             requests ? "requests" : "records", what, int(text.size()));
  else
    LogEvent("browse copy %s %d %s length %d", requests ? "request" : "record", current, what, int(text.size()));
  return done;
}

}  // namespace

bool DrawBrowseContent(shell::DocRecord* doc) {
  BrowseWindow* w = WindowFor(doc);
  if (w == nullptr) return false;
  FieldTextCanvas canvas(doc);
  PixelRect content = ContentOf(doc);
  w->values->SetActiveObject(w->active->IsActive() ? w->active->objectIndex() : -1,
                             w->records.set() != nullptr ? w->records.set()->currentKey : nullptr);
  w->values->SetActiveRow(w->active->IsActive() ? w->active->portalRow() : 0);
  w->values->ForgetDrawn();
  w->display->Draw(canvas, *w->values, PassOf(doc), content);
  w->values->SetRecordSet(w->records.set());
  if (const DrawnChoices* choices = w->values->Drawn(w->values->focusObject(), w->values->focusRepetition())) {
    // The focus frame of the check-box or radio-button field the keys go to.
    PixelRect f = choices->rect;
    canvas.FrameRect(PixelRect{f.top - 2, f.left - 2, f.bottom + 2, f.right + 2}, 1, 0x808080);
  }
  if (w->active->IsActive()) {
    w->active->Draw(canvas);
    // A scrolling field's bar shows where its text stands.
    FieldScrollRange range;
    int16_t count = 0;
    const layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(w->layout.id, &count);
    if (w->fieldBar > 0 && w->active->objectIndex() < count && w->active->ScrollRange(&range)) {
      LayoutDrawing drawing(w->layout, canvas, *w->values, PassOf(doc));
      drawing.DrawActiveFieldScrollBar(records[w->active->objectIndex()],
                                       FieldScrollBarRect(w->active->frame(), w->fieldBar), range.value,
                                       range.maximum, w->fieldBarPressed);
    }
    // The focus frame of the active field.
    PixelRect f = w->active->frame();
    canvas.FrameRect(PixelRect{f.top - 2, f.left - 2, f.bottom + 2, f.right + 2}, 1, 0x808080);
  }
  PixelRect selected;
  if (w->selectedRow > 0 && PortalRowRect(*w, doc, w->selectedPortal, w->selectedRow, &selected))
    canvas.InvertRect(selected);  // the selected portal row
  PixelRect f;
  if (SelectedContainerFrame(*w, doc, &f)) {
    // The selected container's frame.
    canvas.FrameRect(PixelRect{f.top - 2, f.left - 2, f.bottom + 2, f.right + 2}, 1, 0x808080);
    // Its object open in its server's window: every other row greyed.
    if (ContainerObjectOpenInServer(doc))
      for (int v = f.top; v < f.bottom; v += 2) canvas.FillRect(PixelRect{v, f.left, v + 1, f.right}, 0x808080);
  }
  POINT origin{doc->contentRect.left, doc->contentRect.top};
  ::ClientToScreen(static_cast<HWND>(doc->window), &origin);
  UpdateBrowseScrollBar(doc);
  LogEvent("browse drawn record %d view %s first %d at %ld %ld size %d %d", w->records.Current(),
           ViewName(*w), w->display->firstRow(), origin.x, origin.y,
           content.right - content.left, content.bottom - content.top);
  // Shown once the window is drawn; the alerts themselves are not shown twice in a row.
  for (int16_t code : w->values->TakeDrawingAlerts()) {
    LogEvent("browse drawing alert %d", code);
    app::ShowErrorAlert(code);
  }
  return true;
}

bool DrawLayoutModeObjects(shell::DocRecord* doc, int originH, int originV) {
  BrowseWindow* w = StateOf(doc);
  if (w == nullptr) return false;
  FieldTextCanvas canvas(doc);
  DrawPass pass = PassOf(doc);
  // What the window's view options show: fields by their names or the
  // current record's values, the frames and marks asked for.
  pass.flags = LayoutModeDrawFlags(doc->docFlags);
  pass.originH = originH;
  pass.originV = originV;
  LayoutDrawing drawing(w->layout, canvas, *w->values, pass);
  const PixelRect clip{-0x7FFF, -0x7FFF, 0x7FFF, 0x7FFF};
  for (size_t i = 0; i < w->layout.parts.size(); ++i)
    drawing.DrawLayoutPart(int16_t(i), 0, w->layout.parts[i].top, &clip);
  drawing.DrawButtonFrames();
  LogEvent("layout drawn flags %08X", unsigned(pass.flags));
  return true;
}

bool DrawSelectedLayoutObjects(shell::DocRecord* doc, int16_t left, int16_t top) {
  BrowseWindow* w = StateOf(doc);
  if (w == nullptr) return false;
  FieldTextCanvas canvas(doc);
  DrawPass pass = PassOf(doc);
  pass.flags = kDrawLayoutMode | kDrawLayoutNames;
  pass.zoom = 100;
  pass.originH = pass.originV = 0;
  DrawingZoom zoom(100);
  LayoutDrawing drawing(w->layout, canvas, *w->values, pass);
  int16_t count = 0;
  const layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(w->layout.id, &count);
  int drawn = 0;
  for (int16_t i = 0; records != nullptr && i < count; ++i) {
    const layout::LayoutObjectRecord& r = records[i];
    // A portal draws its own rows' objects.
    if (!(r.stateFlags & layout::kStateSelected) || (r.stateFlags & layout::kStateRemoved) || r.portalIndex >= 0)
      continue;
    drawing.DrawObjectRecord(r, i, -left, -top);
    ++drawn;
  }
  LogEvent("layout selection drawn %d objects from %d %d", drawn, int(top), int(left));
  return drawn > 0;
}

namespace {

// Table view's column menu and its commands.
constexpr int kColumnMenu = 17;
constexpr uint32_t kColumnWidthCommand = 50206, kColumnsAscending = 50207, kColumnsDescending = 50208;

// The column clicked last without Shift: one for the program.
int16_t& TableAnchor() {
  static int16_t anchor = -1;
  return anchor;
}

// Points of a horizontal movement of the mouse in the window's pixels.
int PixelsToPoints(const DrawPass& pass, int pixels) {
  const long long unit = (long long)pass.resolution * pass.zoom;
  return unit > 0 ? int(((long long)pixels * 72 * 100 + (pixels < 0 ? -unit / 2 : unit / 2)) / unit) : pixels;
}

// Column moves and widths: written to the file when the user may change the
// layout, else kept in the window's copy alone.
layout::TableEditTarget TableTarget(shell::DocRecord* doc) {
  return MayStoreTableChanges(doc) ? layout::TableEditTarget::kFile : layout::TableEditTarget::kWindowCopyOnly;
}

// A new width for one column (the array index) or every selected one (-1),
// through the layout's editing phase; the window laid out and drawn again.
void ResizeColumns(shell::DocRecord* doc, BrowseWindow& w, int16_t width, int16_t column) {
  layout::LayoutEditHandle handle;
  int16_t error = handle.Open(&w.layout, w.layout.layoutSlot, w.layout.key, true)
                      ? layout::ResizeTableColumns(handle, width, column, TableTarget(doc))
                      : int16_t(kErrBadParameter);
  handle.Close();
  LogEvent("browse table column %d width %d error %d", int(column), int(width), int(error));
  if (error != 0) app::ShowErrorAlert(error);
  LogTableColumns(doc, w);
  UpdateBrowseScrollBar(doc);
  Redraw(doc);
}

// A column's right edge dragged: its new width (2 points at least), to the
// column, or to every selected column when it is selected and Control is
// not held. True when the press was on a resize handle.
bool TableEdgeDrag(shell::DocRecord* doc, BrowseWindow& w, const std::vector<TableHeaderCell>& cells, int h, int v,
                   uint16_t modifiers) {
  if (!(w.layout.tableViewFlags & layout::kTableColumnsResize)) return false;
  for (const TableHeaderCell& cell : cells) {
    if (!OnColumnResizeHandle(cell, h, v)) continue;
    int last = h;
    app::FollowMouse(doc, [&](int x, int) { last = x - doc->contentRect.left; });
    if (last == h) return true;
    int16_t count = 0;
    const layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(w.layout.id, &count);
    const layout::LayoutObjectRecord& column = records[cell.object];
    const int16_t width =
        DraggedColumnWidth(int16_t(column.bounds.right - column.bounds.left), PixelsToPoints(PassOf(doc), last - h));
    const bool all = cell.selected && !(modifiers & shell::kKeyControl);
    ResizeColumns(doc, w, width, all ? int16_t(-1) : cell.object);
    return true;
  }
  return false;
}

// The selected columns' common width from the column width dialog: each
// gets it when their widths differed or the width changed.
void ColumnWidthCommand(shell::DocRecord* doc, BrowseWindow& w) {
  int16_t count = 0;
  const layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(w.layout.id, &count);
  const SelectedWidths widths = SelectedColumnWidths(records, count);
  LogEvent("browse table column width of %d selected first %d%s", int(widths.count), int(widths.first),
           widths.mixed ? " mixed" : "");
  if (widths.count == 0) return;
  int16_t width = widths.first;
  if (!RunColumnWidthDialog(&w.measureUnit, &width, widths.count)) return;
  if (widths.mixed || width != widths.first) ResizeColumns(doc, w, width, -1);
}

// The found set sorted by the stored order just built from the columns, or
// the sort removed when that order came out empty.
void SortByColumns(shell::DocRecord* doc, bool order) {
  BrowseReorderRecords(doc, [doc, order](core::RecordSet* shown) {
    const int16_t code =
        sort_dialog::ApplySortResult(&doc->core, shown, order ? sort_dialog::kResultSort : sort_dialog::kResultUnsort);
    LogEvent("browse table sorted %d", int(code));
    if (code != 0 && code != core::kSortCancelled) app::ShowErrorAlert(code);
    return true;
  });
}

ScrollDeltas ScrollContentDuringDrag(shell::DocRecord* doc, BrowseWindow& w, int dh, int dv);

// A press on a header cell followed until the button is released: once the
// pointer has gone more than 3 pixels across, the drop mark shows at the
// edge the columns would drop on and the cell's outline follows the
// pointer; beyond the records area's left or right end the window scrolls
// across at the drag's pace. Where it ended (content pixels), or the press
// itself when it never moved.
int FollowColumnDrag(shell::DocRecord* doc, BrowseWindow& w, const TableHeaderCell& pressed, int pressH) {
  HWND window = static_cast<HWND>(doc->window);
  ::UpdateWindow(window);  // the selection drawn before anything is inverted over it
  const int ox = doc->contentRect.left, oy = doc->contentRect.top;
  const DrawPass pass = PassOf(doc);
  const int margin = (20 * pass.zoom + 50) / 100;
  ColumnDragFeedback feedback(window, ox, oy);
  int last = pressH, markX = -1;
  bool moving = false;
  shell::CursorStack* cursors = app::Shell() != nullptr ? app::Shell()->cursors.get() : nullptr;
  auto show = [&] {
    const PixelRect content = ContentOf(doc);
    const std::vector<TableHeaderCell> cells =
        TableHeaderCells(w.layout, pass, w.display->scrollH(), w.display->RecordsTop(pass));
    if (cells.empty()) return;
    const ColumnDrop drop = ColumnDropAt(cells, last);
    feedback.Show(DropMarkRect(drop.markX, cells.front().rect.top, content.bottom, content),
                  DraggedCellRect(pressed, pressH, last));
    if (drop.markX == markX) return;
    markX = drop.markX;
    LogEvent("browse table drop mark at %d before %d", markX, int(drop.index));
  };
  w.autoScroll.Stop();
  app::FollowMouseTicking(
      doc, 15,
      [&](int x, int) {
        last = x - ox;
        if (!moving && !IsColumnMoveDrag(pressH, last)) return;
        if (!moving && cursors != nullptr) {
          // The move cursor while the columns are carried, until the release.
          cursors->PushCursor(kColumnMoveCursor);
          LogEvent("browse table cursor %d", int(kColumnMoveCursor));
        }
        moving = true;
        show();
      },
      [&] {
        if (!moving) return;
        const PixelRect content = ContentOf(doc);
        const int step = ColumnDragScrollStep(content, last, margin);
        if (!w.autoScroll.Step(XEvt::TickCount(), step, 0)) return;
        feedback.Hide();
        const ScrollDeltas moved = ScrollContentDuringDrag(doc, w, step, 0);
        if (moved.h != 0)
          LogEvent("browse table drag scrolled by %d now %d", moved.h, w.display->scrollH());
        show();
      });
  w.autoScroll.Stop();
  feedback.Hide();
  if (moving && cursors != nullptr) cursors->PopCursor();
  return moving ? last : pressH;
}

// A press on table view's header row: an edge dragged resizes its column;
// otherwise the column selection follows the click (Shift a range from the
// anchor, Control one more or one less); a drag of more than 3 pixels moves
// the selected columns to where it ends; a click, in browse mode and when
// the table's settings sort on header clicks, sorts the records by the
// selected columns, a plain click on a column selected already turning its
// direction round. False off the header row.
bool TableHeaderClick(shell::DocRecord* doc, BrowseWindow& w, int h, int v, uint16_t modifiers) {
  if (!w.layout.tableVariantActive) return false;
  const DrawPass pass = PassOf(doc);
  const std::vector<TableHeaderCell> cells =
      TableHeaderCells(w.layout, pass, w.display->scrollH(), w.display->RecordsTop(pass));
  if (cells.empty() || v < cells.front().rect.top || v >= cells.front().rect.bottom) {
    // A press elsewhere gives the column selection up (the sort order stays).
    int16_t count = 0;
    layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(w.layout.id, &count);
    if (ClearColumnSelection(records, count, &TableAnchor(), true)) Redraw(doc);
    return false;
  }
  if (!ExitInWindowPort(doc, *w.active, true)) return true;
  if (TableEdgeDrag(doc, w, cells, h, v, modifiers)) return true;
  for (const TableHeaderCell& cell : cells) {
    if (h < cell.rect.left || h >= cell.rect.right) continue;
    int16_t count = 0;
    layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(w.layout.id, &count);
    const bool shift = (modifiers & shell::kKeyShift) != 0, command = (modifiers & shell::kKeyControl) != 0;
    SelectColumnsOnClick(records, count, cell.object, shift, command, &TableAnchor());
    LogEvent("browse table header click %d", int(cell.object));
    Redraw(doc);
    const bool sorts = (w.layout.tableViewFlags & layout::kTableHeaderSorts) != 0;
    const SortOrderPlace place{doc->core.localSlot, doc->core.mainSlot};
    int16_t error = 0;
    int last = h;
    if (w.layout.tableViewFlags & layout::kTableColumnsMove) last = FollowColumnDrag(doc, w, cell, h);
    if (IsColumnMoveDrag(h, last)) {
      // The cells as they show now: the drag may have scrolled the window.
      const ColumnDrop drop = ColumnDropAt(
          TableHeaderCells(w.layout, pass, w.display->scrollH(), w.display->RecordsTop(pass)), last);
      const int16_t to = drop.index;
      if (!IsColumnMove(drop, cell.object)) return true;
      const layout::LayoutObjectRecord moved = records[cell.object];
      layout::LayoutEditHandle handle;
      error = handle.Open(&w.layout, w.layout.layoutSlot, w.layout.key, true)
                  ? layout::MoveTableColumns(handle, to, TableTarget(doc))
                  : int16_t(kErrBadParameter);
      handle.Close();
      LogEvent("browse table columns moved to %d error %d", int(to), int(error));
      if (error != 0) app::ShowErrorAlert(error);
      // The order follows the columns' new places, not sorted yet.
      records = layout::LookupLayoutEntry(w.layout.id, &count);
      if (sorts) BuildSortFromColumns(place, records, count, sort_dialog::kAscending, nullptr, false, &error);
      // The anchor follows the column dragged.
      for (int16_t i = 0; i < count; ++i)
        if (core::KeyCompare(records[i].tail.field.fieldKey, moved.tail.field.fieldKey) &&
            core::KeyCompare(records[i].tail.field.relationKey, moved.tail.field.relationKey))
          TableAnchor() = i;
      LogTableColumns(doc, w);
      Redraw(doc);
      return true;
    }
    if (!sorts || doc->mode != shell::kBrowseMode) return true;
    const bool order =
        HeaderClickSortOrder(place, records, count, cell.object, cell.selected && !shift && !command, &error);
    if (error != 0) app::ShowErrorAlert(error);
    SortByColumns(doc, order);
    return true;
  }
  return true;
}

// The column menu's commands on the selected columns: the width dialog,
// or every one sorted ascending or descending at once.
// The document's value lists in their stored order, as the column menu lists them.
std::vector<NamedValueList> DocumentValueLists(shell::DocRecord* doc) {
  std::vector<NamedValueList> lists;
  std::unique_ptr<valuelists::ValueListNames> names = valuelists::ValueListNames::Open(&doc->core);
  std::string name;
  NamedValueList list;
  while (names && names->Next(&name, list.key.data())) {
    list.name = name;
    lists.push_back(list);
  }
  return lists;
}

bool ColumnMenuCommand(shell::DocRecord* doc, BrowseWindow& w, uint32_t command) {
  if (command == kColumnWidthCommand) {
    ColumnWidthCommand(doc, w);
    return true;
  }
  std::array<uint8_t, 6> listKey{};
  const bool byList = ColumnValueListOfCommand(DocumentValueLists(doc), command, &listKey);
  if (command != kColumnsAscending && command != kColumnsDescending && !byList) return false;
  int16_t count = 0, error = 0;
  const layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(w.layout.id, &count);
  const uint8_t direction = byList                         ? sort_dialog::kByValueList
                            : command == kColumnsAscending ? sort_dialog::kAscending
                                                           : sort_dialog::kDescending;
  if (byList) LogEvent("browse table sort by value list %02X%02X%02X", listKey[0], listKey[1], listKey[2]);
  const bool order = BuildSortFromColumns(SortOrderPlace{doc->core.localSlot, doc->core.mainSlot}, records, count,
                                          direction, byList ? listKey.data() : nullptr, true, &error);
  if (error != 0) app::ShowErrorAlert(error);
  if (doc->mode == shell::kBrowseMode) SortByColumns(doc, order);
  return true;
}

}  // namespace

bool ShowTableColumnMenu(shell::DocRecord* doc, int h, int v) {
  BrowseWindow* w = WindowFor(doc);
  if (w == nullptr || !w->layout.tableVariantActive || doc->window == nullptr) return false;
  const DrawPass pass = PassOf(doc);
  const std::vector<TableHeaderCell> cells =
      TableHeaderCells(w->layout, pass, w->display->scrollH(), w->display->RecordsTop(pass));
  if (cells.empty() || v < cells.front().rect.top || v >= cells.front().rect.bottom) return false;
  if (!ExitInWindowPort(doc, *w->active, true)) return true;
  const auto cell = std::find_if(cells.begin(), cells.end(),
                                 [h](const TableHeaderCell& c) { return h >= c.rect.left && h < c.rect.right; });
  if (cell == cells.end()) return true;
  // The column under the pointer joins no selection: it becomes the one
  // selected, as a plain click makes it, unless it is selected already.
  if (!cell->selected) {
    int16_t count = 0;
    layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(w->layout.id, &count);
    SelectColumnsOnClick(records, count, cell->object, false, false, &TableAnchor());
    Redraw(doc);
  }
  HMENU menu = ::LoadMenuA(AfxFindResourceHandle(MAKEINTRESOURCEA(kColumnMenu), RT_MENU), MAKEINTRESOURCEA(kColumnMenu));
  if (menu == nullptr) return true;
  // The value-list sub-menu: the document's value lists, else its placeholder.
  HMENU column = ::GetSubMenu(menu, 0);
  for (int item = ::GetMenuItemCount(column) - 1; item >= 0; --item) {
    HMENU lists = ::GetSubMenu(column, item);
    if (lists == nullptr) continue;
    const std::vector<ValueListMenuEntry> entries = ColumnValueListItems(DocumentValueLists(doc));
    if (entries.empty()) break;
    while (::GetMenuItemCount(lists) > 0) ::DeleteMenu(lists, 0, MF_BYPOSITION);
    for (const ValueListMenuEntry& entry : entries)
      ::AppendMenuA(lists, MF_STRING, UINT_PTR(entry.command), entry.text.c_str());
    LogEvent("browse table column menu value lists %zu", entries.size());
    break;
  }
  HWND window = static_cast<HWND>(doc->window);
  POINT at{doc->contentRect.left + h + 2, doc->contentRect.top + v + 2};
  ::ClientToScreen(window, &at);
  LogEvent("browse table column menu %d at %ld %ld", int(cell->object), at.x, at.y);
  const UINT chosen = UINT(::TrackPopupMenu(column,
                                            TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY,
                                            at.x, at.y, 0, window, nullptr));
  ::DestroyMenu(menu);
  LogEvent("browse table column menu chose %u", chosen);
  if (chosen != 0) ColumnMenuCommand(doc, *w, chosen);
  return true;
}

bool BrowseTableHeaderCursor(shell::DocRecord* doc, int h, int v, uint8_t* kind) {
  BrowseWindow* w = WindowFor(doc);
  if (w == nullptr || !w->layout.tableVariantActive) return false;
  const DrawPass pass = PassOf(doc);
  return HeaderCursorAt(TableHeaderCells(w->layout, pass, w->display->scrollH(), w->display->RecordsTop(pass)), h, v,
                        (w->layout.tableViewFlags & layout::kTableColumnsResize) != 0, kind);
}

bool BrowseTableColumnCommand(shell::DocRecord* doc, uint32_t command) {
  BrowseWindow* w = WindowFor(doc);
  return w != nullptr && w->layout.tableVariantActive && ColumnMenuCommand(doc, *w, command);
}

bool BrowseClick(shell::DocRecord* doc, int h, int v, uint16_t modifiers) {
  BrowseWindow* w = WindowFor(doc);
  if (w == nullptr) return false;
  ClosePopupList();  // a click elsewhere gives the list up
  if (ContainerMovieClick(doc, h, v)) return true;  // on the open movie's bar
  if (TableHeaderClick(doc, *w, h, v, modifiers)) return true;
  DrawPass pass = PassOf(doc);
  if (w->display->ListView()) {
    int32_t position = w->display->RecordAt(v, pass);
    if (position > 0 && position != w->records.Current()) {
      if (!w->records.GoToRecord(position)) return true;  // the active field refused to leave
      LogState(doc, *w);
    }
  }
  int16_t index = -1;
  int repetition = 0;
  int32_t row = 0;
  PixelRect frame;
  const int16_t selectedContainer = w->container;
  const int selectedRepetition = w->containerRepetition;
  w->container = -1;
  // The selection leaves the container: Undo no longer changes it.
  if (w->undoContainer >= 0) fieldtext::SetUndoKind(doc, nullptr, fieldtext::kUndoNothing);
  if (doc->mode == shell::kBrowseMode && PortalScrollBarClick(*w, doc, h, v)) {
    Redraw(doc);
    return true;
  }
  w->selectedPortal = -1;
  w->selectedRow = 0;
  int32_t buttonRow = 0;
  if (PixelRect area; (doc->mode == shell::kBrowseMode || doc->mode == shell::kFindMode) &&
                      (index = ButtonAt(*w, doc, h, v, &area, &buttonRow)) >= 0) {
    LogEvent("browse button %d pressed", int(index));
    if (TrackButton(doc, area)) {
      int16_t count = 0;
      const layout::LayoutObjectRecord button = layout::LookupLayoutEntry(w->layout.id, &count)[index];
      // A button in a portal acts for its row: the row becomes the portal's
      // active one (the field being edited left first) before its step runs.
      if (buttonRow > 0) {
        if (!ExitInWindowPort(doc, *w->active, true)) {
          LogEvent("browse field refused %d", w->active->lastError());
          return true;
        }
        w->selectedPortal = button.portalIndex;
        w->selectedRow = buttonRow;
        LogEvent("browse portal %d row %d selected by its button", int(button.portalIndex), int(buttonRow));
        Redraw(doc);
      }
      app::PerformButtonStep(doc, button, w->active->IsActive());
    }
    return true;
  }
  bool onField = FieldAt(*w, doc, h, v, &index, &repetition, &frame, &row);
  // Leaving a container closes the object it shows.
  if (selectedContainer >= 0 && !(onField && index == selectedContainer && repetition == selectedRepetition))
    EndFieldOleObject(doc);
  int16_t count = 0;
  layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(w->layout.id, &count);
  ChoiceContext choices{doc, w->layout.id, *w->values, *w->store};
  if (onField && IsChoiceField(doc, records[index])) {
    // A choice is stored at once: the field being edited is left first.
    if (!w->active->Exit(true)) LogEvent("browse field refused %d", w->active->lastError());
    else ChoiceClick(choices, records[index], index, repetition, frame, h, v, modifiers);
    return true;
  }
  LeaveChoiceField(choices);
  if (onField && IsContainerField(*w, index)) {
    // A container is selected, not edited: the field being edited is left first.
    if (ExitInWindowPort(doc, *w->active, true)) {
      w->container = index;
      w->containerRepetition = repetition;
      w->containerRow = row;
      LogEvent("browse container %d repetition %d selected", index, repetition);
      // The second click of a double click on the same container opens it.
      if ((modifiers & shell::kClickDouble) != 0 && selectedContainer == index && selectedRepetition == repetition) {
        Redraw(doc);
        LogEvent("browse container %d repetition %d opened", index, repetition);
        OpenSelectedContainer(doc);
        return true;
      }
      // Any other press on a container may drag its content away.
      Redraw(doc);
      if (DragFromSelectedContainer(doc, h, v)) return true;
    }
  } else if (onField && w->active->IsActive() && w->active->objectIndex() == index &&
             w->active->repetition() == repetition && w->active->portalRow() == row &&
             w->active->SelectionContains(h, v) && DragFromActiveField(doc, h, v)) {
    // The selected text was dragged: the press was no click for the editor.
    return true;
  } else if (onField) {
    BringFrameIntoView(*w, doc, &frame, &h, &v);
    if (EnterField(doc, *w, index, repetition, frame, false, row)) {
      // A press on a scrolling field's bar scrolls its text, not the caret.
      if (w->fieldBar > 0 && TrackFieldScrollBar(doc, *w->active, w->fieldBar, ScaledPoints(*w, doc, 26), h, v,
                                                 modifiers, &w->fieldBarPressed))
        return true;
      w->active->Click(h, v, modifiers);
      LogEvent("browse click selection %d %d", int(w->active->SelectionStart()), int(w->active->CaretOffset()));
      w->autoScroll.Stop();  // the button is up: the drag is over
      // A pop-up list field drops its list on entry.
      if (records[index].kind.field.displayKind == kPopupListKind)
        OpenPopupList(choices, records[index], index, frame, w->active->EditedText());
    }
  } else if (!ExitInWindowPort(doc, *w->active, true)) {
    LogEvent("browse field refused %d", w->active->lastError());
  } else if (doc->mode == shell::kBrowseMode && PortalRowAt(*w, doc, h, v, &w->selectedPortal, &w->selectedRow)) {
    // A click in a portal row beside its fields selects the row.
    LogEvent("browse portal %d row %d selected", w->selectedPortal, int(w->selectedRow));
  }
  Redraw(doc);
  return true;
}

bool BrowseDropFieldAt(shell::DocRecord* doc, int h, int v, DropField* field) {
  if (doc == nullptr || (doc->mode != shell::kBrowseMode && doc->mode != shell::kFindMode)) return false;
  const bool findMode = doc->mode == shell::kFindMode;
  BrowseWindow* w = WindowFor(doc);
  int16_t index = -1;
  int repetition = 0;
  int32_t row = 0;
  PixelRect frame;
  if (w == nullptr || w->records.Current() < 1 || !FieldAt(*w, doc, h, v, &index, &repetition, &frame, &row))
    return false;
  int16_t count = 0;
  const layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(w->layout.id, &count);
  const layout::LayoutObjectRecord& r = records[index];
  field->index = index;
  field->repetition = repetition;
  field->frame = frame;
  field->active = w->active->IsActive() && w->active->objectIndex() == index &&
                  w->active->repetition() == repetition && w->active->portalRow() == row;
  field->facts = fieldtext::FieldDropFacts();
  field->facts.dataType = r.kind.field.dataType;
  // A field of a portal row or of a related record is stored through the
  // field being edited only.
  const bool ownRecord = row == 0 && r.portalIndex < 0 && r.tail.field.relationKey[0] == 0;
  field->facts.mayModify = (r.stateFlags & layout::kStateReadOnly) == 0 && !IsChoiceField(doc, r) &&
                           (field->active || ownRecord) && !(field->active && w->active->ReadOnly());
  if (findMode) {
    // A find request's fields take criteria whatever the password may
    // change; a container holds no criterion.
    field->facts.mayModify = !IsChoiceField(doc, r) && (field->active || ownRecord) &&
                             r.kind.field.dataType != kContainerType;
  }
  core::FieldDocument fields = core::FieldDocumentOf(&doc->core);
  TFieldDefinition definition{};
  if (ownRecord && !core::GetFieldDef(&fields, r.tail.field.fieldKey, &definition)) {  // false: found
    // Calculations are searched by their results; summaries never take a drop.
    field->facts.computed = definition.storageKind == core::kSummaryField ||
                            (!findMode && (definition.storageKind == core::kStoredCalculation ||
                                           definition.storageKind == core::kUnstoredCalculation));
  }
  return true;
}

void BrowseDragCaret(shell::DocRecord* doc, const DropField* field, int h, int v) {
  BrowseWindow* found = FoundWindow(doc);
  if (found == nullptr || found->failed) return;
  BrowseWindow& w = *found;
  const bool samePreview = field != nullptr && !field->active && w.dropPreview.record() != nullptr &&
                           w.previewIndex == field->index && w.previewRepetition == field->repetition;
  QTERecord* wanted = field == nullptr ? nullptr
                      : field->active  ? EditedTextRecord()
                      : samePreview    ? w.dropPreview.record()
                                       : nullptr;
  const bool enter = wanted != w.caretRecord || wanted == nullptr;
  if (enter) EndDragCaret(w.caretRecord);
  w.caretRecord = nullptr;
  if (!samePreview) {
    w.dropPreview.Release();
    w.previewIndex = -1;
  }
  if (field == nullptr) return;
  if (!field->active && !samePreview) {
    // The field's stored text, laid out in its frame as it is drawn.
    int16_t count = 0;
    const layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(w.layout.id, &count);
    if (field->index < 0 || field->index >= count) return;
    const layout::LayoutObjectRecord& r = records[field->index];
    std::string text;
    CoreFieldStore(w.records.set()).Read(r, field->repetition, &text);
    const layout::TextCharStyle style = FieldCharStyle(w, r);
    const shell::TextFormat format = FieldTextFormat(style.font, style.size, style.face, layout::ColourOf(style.colour));
    if (!w.dropPreview.LayOut(doc, text, format, field->frame)) return;
    w.previewIndex = field->index;
    w.previewRepetition = field->repetition;
    wanted = w.dropPreview.record();
  }
  MoveDragCaret(wanted, h, v, enter);
  w.caretRecord = wanted;
}

int16_t BrowseDropText(shell::DocRecord* doc, const DropField& field, const fieldtext::DroppedText& dropped,
                       bool move) {
  BrowseWindow* w = WindowFor(doc);
  if (w == nullptr) return kFieldReadOnly;
  int16_t code = 0;
  if (field.active) {
    code = DropIntoRecord(doc, EditedTextRecord(), true, dropped, move, field.facts.dataType, nullptr);
    w->caretRecord = nullptr;
    LogEvent("browse drop into field %d code %d text [%s]", int(field.index), int(code),
             w->active->EditedText().c_str());
    Redraw(doc);
    return code;
  }
  int16_t count = 0;
  const layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(w->layout.id, &count);
  if (w->dropPreview.record() == nullptr || w->previewIndex != field.index ||
      w->previewRepetition != field.repetition || field.index >= count)
    return kFieldReadOnly;  // no caret was shown in that field
  std::string text;
  code = DropIntoRecord(doc, w->dropPreview.record(), false, dropped, false, field.facts.dataType, &text);
  w->caretRecord = nullptr;
  w->dropPreview.Release();
  w->previewIndex = -1;
  if (code == 0) {
    // Stored as typing stores it: the record locked, the value set with the
    // field's rules, the record committed and unlocked.
    CoreFieldStore store(w->records.set());
    store.SetRefusalHandler([doc](const core::FieldRef& ref, int16_t refused) {
      return AskAboutRefusedValue(doc, ref, refused);
    });
    code = store.Store(records[field.index], field.repetition, text);
    if (code == kValueReverted) code = kFieldReadOnly;  // the value given up: nothing was dropped
  }
  LogEvent("browse drop stored field %d repetition %d code %d text [%s]", int(field.index), field.repetition,
           int(code), text.c_str());
  Redraw(doc);
  return code;
}

int16_t BrowseDropContainer(shell::DocRecord* doc, const DropField& field, const std::vector<ContainerItem>& items) {
  BrowseWindow* w = WindowFor(doc);
  if (w == nullptr || doc->mode != shell::kBrowseMode || items.empty() || w->records.Current() < 1)
    return kFieldReadOnly;
  int16_t count = 0;
  const layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(w->layout.id, &count);
  if (field.index < 0 || field.index >= count || records[field.index].kind.field.dataType != kContainerType)
    return kFieldReadOnly;
  // The record is stored whole: the edits of the field being edited first.
  if (!ExitInWindowPort(doc, *w->active, true)) return w->active->lastError();
  // Undo takes back a drop into the selected container; a drop elsewhere
  // leaves nothing the window could take back.
  const bool selected = w->container == field.index && w->containerRepetition == field.repetition;
  if (selected) BrowseContainerChanging(doc, fieldtext::kUndoDrop);
  else fieldtext::SetUndoKind(doc, nullptr, fieldtext::kUndoNothing);
  const int16_t code = StoreContainerItems(w->records.set(), records[field.index], field.repetition, items);
  LogEvent("browse drop stored container %d repetition %d code %d items %d", int(field.index), field.repetition,
           int(code), int(items.size()));
  BrowseContainerChanged(doc);
  return code;
}

namespace {

// Scrolls the content by up to (dh, dv) pixels while a drag holds the
// mouse, the field being edited moving with it; the queue waits, so the
// window is drawn now and its port made the content's again for the
// engine's drawing. The pixels scrolled.
ScrollDeltas ScrollContentDuringDrag(shell::DocRecord* doc, BrowseWindow& w, int dh, int dv) {
  const DrawPass pass = PassOf(doc);
  const PixelRect content = ContentOf(doc);
  const ScrollDeltas moved = w.display->ScrollBy(dh, dv, content.right, content.bottom, pass);
  if (moved.h == 0 && moved.v == 0) return moved;
  if (w.active->IsActive()) w.active->MoveBy(-moved.h, -moved.v);
  Redraw(doc);
  ::UpdateWindow(static_cast<HWND>(doc->window));
  app::FocusDocWindow(doc, app::kFocusContent);
  return moved;
}

}  // namespace

void BrowseSelectionDragged(shell::DocRecord* doc, int h, int v) {
  BrowseWindow* w = WindowFor(doc);
  if (w == nullptr || !w->active->IsActive()) return;
  const DrawPass pass = PassOf(doc);
  const ScrollDeltas toward = DeltasTowardPoint(ContentOf(doc), h, v, (20 * pass.zoom + 50) / 100);
  if (!w->autoScroll.Step(XEvt::TickCount(), toward.h, toward.v)) return;
  const ScrollDeltas moved = ScrollContentDuringDrag(doc, *w, toward.h, toward.v);
  if (moved.h == 0 && moved.v == 0) return;
  LogEvent("browse auto-scrolled toward %d %d by %d %d now %d %d first %d", toward.h, toward.v, moved.h, moved.v,
           w->display->scrollH(), w->display->scrollV(), int(w->display->firstRow()));
}

bool BrowseDragScroll(shell::DocRecord* doc, int lines, int linesDown) {
  BrowseWindow* w = WindowFor(doc);
  if (w == nullptr) return false;
  const int line = 12 * PassOf(doc).zoom / 100;
  const ScrollDeltas moved = ScrollContentDuringDrag(doc, *w, lines * line, linesDown * line);
  LogEvent("browse drag-scrolled by %d %d now %d %d first %d", moved.h, moved.v, w->display->scrollH(),
           w->display->scrollV(), int(w->display->firstRow()));
  return moved.h != 0 || moved.v != 0;
}

bool BrowseSelectedPortalRow(shell::DocRecord* doc, PortalRowTarget* target) {
  BrowseWindow* w = WindowFor(doc);
  if (w == nullptr || w->selectedRow < 1 || doc->mode != shell::kBrowseMode || w->records.Current() < 1) return false;
  int16_t count = 0;
  layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(w->layout.id, &count);
  if (w->selectedPortal < 0 || w->selectedPortal >= count) return false;
  const layout::LayoutObjectRecord& portal = records[w->selectedPortal];
  target->set = w->records.set();
  std::memcpy(target->relationKey, portal.tail.field.relationKey, sizeof portal.tail.field.relationKey);
  target->portalFlags = portal.kind.portal.flags;
  target->portal = w->selectedPortal;
  target->row = w->selectedRow;
  return true;
}

bool BrowseActivePortalRow(shell::DocRecord* doc, PortalRowTarget* target) {
  if (BrowseSelectedPortalRow(doc, target)) return true;
  BrowseWindow* w = WindowFor(doc);
  if (w == nullptr || doc->mode != shell::kBrowseMode || !w->active || !w->active->IsActive() ||
      w->active->portalRow() < 1)
    return false;
  int16_t count = 0;
  layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(w->layout.id, &count);
  int16_t index = w->active->objectIndex();
  if (index < 0 || index >= count) return false;
  int16_t portal = records[index].portalIndex;
  if (portal < 0 || portal >= count) return false;
  target->set = w->records.set();
  std::memcpy(target->relationKey, records[portal].tail.field.relationKey, sizeof target->relationKey);
  target->portalFlags = records[portal].kind.portal.flags;
  target->portal = portal;
  target->row = w->active->portalRow();
  return true;
}

bool BrowsePortalRows(shell::DocRecord* doc, PortalRowsTarget* target) {
  BrowseWindow* w = WindowFor(doc);
  if (w == nullptr || doc->mode != shell::kBrowseMode || w->records.Current() < 1) return false;
  int16_t count = 0;
  const layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(w->layout.id, &count);
  *target = PortalRowsTarget{};
  PortalRowTarget active;
  if (BrowseActivePortalRow(doc, &active)) {
    target->portal = active.portal;
    target->activeRow = active.row;
    if (w->active->IsActive() && w->active->portalRow() == active.row) {
      target->field = w->active->objectIndex();
      target->repetition = w->active->repetition();
    }
  } else {
    for (int16_t i = 0; i < count && target->portal < 0; ++i)
      if (records[i].objectType == layout::kPortalObject) target->portal = i;
    if (target->portal < 0) return false;
  }
  if (target->field < 0) {
    for (int16_t i = 0; i < count && target->field < 0; ++i)
      if (records[i].objectType == layout::kFieldObject && records[i].portalIndex == target->portal) target->field = i;
  }
  bool creates = false;
  target->rows = PortalRowCount(w->records.set(), records[target->portal].tail.field.relationKey, &creates);
  return true;
}

bool BrowseGoToPortalRow(shell::DocRecord* doc, const PortalRowsTarget& target, int32_t row, bool selectAll) {
  BrowseWindow* w = WindowFor(doc);
  if (w == nullptr || doc->mode != shell::kBrowseMode || row < 1 || row > target.rows) return false;
  if (target.field >= 0 && !selectAll) {
    const bool entered = BrowseSelectFieldText(doc, target.field, target.repetition, row, SIZE_MAX, SIZE_MAX);
    LogEvent("browse portal %d row %d field %d %s", target.portal, int(row), target.field,
             entered ? "entered" : "refused");
    return entered;
  }
  if (!ExitInWindowPort(doc, *w->active, true)) return false;
  BringRowIntoView(*w, target.portal, row);
  w->selectedPortal = target.portal;
  w->selectedRow = row;
  LogEvent("browse portal %d row %d selected", w->selectedPortal, int(w->selectedRow));
  Redraw(doc);
  return true;
}

void BrowseDeselectPortalRow(shell::DocRecord* doc) {
  BrowseWindow* w = WindowFor(doc);
  if (w == nullptr || w->selectedRow == 0) return;
  w->selectedPortal = -1;
  w->selectedRow = 0;
  Redraw(doc);
}

bool BrowseContainerTarget(shell::DocRecord* doc, ContainerTarget* target) {
  BrowseWindow* w = WindowFor(doc);
  if (w == nullptr || w->container < 0 || doc->mode != shell::kBrowseMode || w->records.Current() < 1) return false;
  int16_t count = 0;
  layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(w->layout.id, &count);
  if (w->container >= count) return false;
  target->set = w->records.set();
  target->object = records[w->container];
  target->repetition = w->containerRepetition;
  if (!SelectedContainerFrame(*w, doc, &target->frame)) target->frame = PixelRect{};
  uint8_t style[layout::kStyleBufferSize];
  if (layout::LoadObjectTextStyle(w->layout.id, target->object, style))
    target->pictureFormat = uint16_t(reinterpret_cast<const layout::FieldTextStyle*>(style)->graphicFormat);
  return true;
}

bool BrowseContainerValues(shell::DocRecord* doc, std::vector<ContainerTarget>* targets) {
  targets->clear();
  BrowseWindow* w = WindowFor(doc);
  if (w == nullptr || doc->mode == shell::kLayoutMode || w->records.Current() < 1) return false;
  int16_t count = 0;
  layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(w->layout.id, &count);
  for (int16_t i = 0; i < count; ++i) {
    // A portal's rows are other records'.
    if (!IsContainerField(*w, i) || records[i].portalIndex >= 0) continue;
    PixelRect reps[kMostRepetitions];
    const int n = FieldRects(*w, doc, records[i], reps, 0);
    uint8_t style[layout::kStyleBufferSize];
    const uint16_t format = layout::LoadObjectTextStyle(w->layout.id, records[i], style)
                                ? uint16_t(reinterpret_cast<const layout::FieldTextStyle*>(style)->graphicFormat)
                                : 0;
    for (int k = 0; k < n; ++k) targets->push_back(ContainerTarget{w->records.set(), records[i], k + 1, reps[k], format});
  }
  return true;
}

bool RefuseReadOnlyContainer(const ContainerTarget& target) {
  if ((target.object.stateFlags & layout::kStateReadOnly) == 0) return false;
  LogEvent("browse field refused %d", int(kFieldReadOnly));
  app::ShowErrorAlert(kFieldReadOnly);
  return true;
}

bool OpenSelectedContainer(shell::DocRecord* doc) {
  ContainerTarget container;
  if (!BrowseContainerTarget(doc, &container)) return false;
  if (OpenContainerOleObject(doc, true)) return true;  // an object runs its verb
  uint8_t id[8] = {};
  if (ContainerValueId(container.set, container.object, container.repetition, id)) PlayContainerSound(doc);
  else RecordContainerSound(doc);
  return true;
}

void BrowseContainerChanged(shell::DocRecord* doc) {
  if (BrowseWindow* w = WindowFor(doc)) w->records.Resync();
  Redraw(doc);
}

constexpr uint32_t kNonBreakingSpace = 202;  // in the stored character set

bool BrowseKey(shell::DocRecord* doc, uint32_t character, uint16_t modifiers) {
  BrowseWindow* w = WindowFor(doc);
  if (w == nullptr) return false;
  if (character == kKeyTab) return BrowseTabToField(doc, (modifiers & shell::kKeyShift) != 0);
  // Return and Enter in find mode press the Find button, and Enter, while a
  // script is paused, its Continue button.
  if ((doc->mode == shell::kFindMode && (character == kKeyReturn || character == kKeyEnter)) ||
      (app::ScriptPaused() && character == kKeyEnter)) {
    PressFindButton(doc);
    return true;
  }
  // Space (or the non-breaking space) on a selected container opens it as
  // a double click does.
  if ((character == ' ' || character == kNonBreakingSpace) && doc->mode == shell::kBrowseMode &&
      !w->active->IsActive() && OpenSelectedContainer(doc))
    return true;
  // Other keys on a container showing a movie go to its controller first.
  if (doc->mode == shell::kBrowseMode && !w->active->IsActive() && ContainerMovieKey(doc, character)) return true;
  if (w->active->IsActive()) {
    bool enter = character == kKeyEnter;
    // The text engine measures (and may draw) in the current port.
    shell::PortSaver saver(app::PortStack());
    app::FocusDocWindow(doc, app::kFocusContent);
    const PixelRect frame = w->active->frame();
    w->marksRepainted = false;
    bool taken = w->active->Key(character, modifiers);
    if (!taken && !enter && w->active->ReadOnly() && w->active->lastError() == kFieldReadOnly) {
      // The keys typed ahead into a field the password may only read go too.
      LogEvent("browse field refused %d", int(kFieldReadOnly));
      app::ShowErrorAlert(kFieldReadOnly);
      FlushTypedKeys();
      return true;
    }
    if (taken && !enter && doc->mode == shell::kBrowseMode && w->editor != nullptr && w->active->IsActive())
      CheckTypedKey(doc, character, w->active->EditedText(), w->active->CaretOffset());
    if (enter) {
      if (taken) LogEvent("browse field committed");
      else LogEvent("browse field refused %d", w->active->lastError());
    }
    if (enter && taken && w->marksRepainted) {
      // The marked objects are repainted already; the field left is drawn
      // again without its editor and focus frame.
      RECT left{doc->contentRect.left + frame.left - 3, doc->contentRect.top + frame.top - 3,
                doc->contentRect.left + frame.right + 3, doc->contentRect.top + frame.bottom + 3};
      ::InvalidateRect(static_cast<HWND>(doc->window), &left, FALSE);
      LogEvent("browse field left rect %d %d %d %d", left.top, left.left, left.bottom, left.right);
    } else {
      Redraw(doc);
    }
    return taken || enter;
  }
  int16_t focused = w->values->focusObject(), count = 0;
  layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(w->layout.id, &count);
  if (focused >= 0 && focused < count) {
    ChoiceContext choices{doc, w->layout.id, *w->values, *w->store};
    return ChoiceKey(choices, records[focused], character, modifiers);
  }
  return false;
}

bool BrowseScroll(shell::DocRecord* doc, bool horizontal, int part) {
  BrowseWindow* w = WindowFor(doc);
  if (w == nullptr) return false;
  DrawPass pass = PassOf(doc);
  if (horizontal) {
    // The field being edited is left first: its editor stays where it was entered.
    if (!ExitInWindowPort(doc, *w->active, true)) return true;
    int width = doc->contentRect.right - doc->contentRect.left;
    int line = 12 * pass.zoom / 100;
    w->display->ScrollPixelsH(part == 0 ? -line : part == 1 ? line : part == 2 ? -width : width, width, pass);
    LogEvent("browse scrolled across %d", w->display->scrollH());
    Redraw(doc);
    return true;
  }
  int height = doc->contentRect.bottom - doc->contentRect.top;
  if (w->display->ListView()) {
    int rows = w->display->VisibleRows(height, pass);
    static const int kSteps[] = {-1, 1, 0, 0};
    int delta = part < 2 ? kSteps[part] : (part == 2 ? -rows : rows);
    w->display->ScrollRows(delta, height, pass);
  } else {
    int line = 12 * pass.zoom / 100;
    int delta = part == 0 ? -line : part == 1 ? line : part == 2 ? -height : height;
    w->display->ScrollPixels(delta, height, pass);
  }
  LogState(doc, *w);
  Redraw(doc);
  return true;
}

bool BrowseVerticalScroll(shell::DocRecord* doc, int32_t* position, int32_t* maximum, int32_t* page) {
  BrowseWindow* w = WindowFor(doc);
  if (w == nullptr) return false;
  DrawPass pass = PassOf(doc);
  int height = doc->contentRect.bottom - doc->contentRect.top;
  if (w->display->ListView()) {
    *position = w->display->firstRow() - 1;
    *maximum = std::max(w->display->ScrollLimit(height, pass) - 1, 0);
    *page = w->display->VisibleRows(height, pass);
  } else {
    *position = w->display->scrollV();
    *maximum = std::max(w->display->ScrollLimit(height, pass), 0);
    *page = std::max(height, 1);
  }
  return true;
}

bool BrowseHorizontalScroll(shell::DocRecord* doc, int32_t* position, int32_t* maximum, int32_t* page) {
  BrowseWindow* w = WindowFor(doc);
  if (w == nullptr) return false;
  int width = doc->contentRect.right - doc->contentRect.left;
  *position = w->display->scrollH();
  *maximum = w->display->ScrollLimitH(width, PassOf(doc));
  *page = std::max(width, 1);
  return true;
}

bool BrowseScrollAcrossTo(shell::DocRecord* doc, int32_t position) {
  BrowseWindow* w = WindowFor(doc);
  if (w == nullptr) return false;
  if (position == w->display->scrollH() || !ExitInWindowPort(doc, *w->active, true)) return true;
  int width = doc->contentRect.right - doc->contentRect.left;
  w->display->ScrollPixelsH(int(position) - w->display->scrollH(), width, PassOf(doc));
  LogEvent("browse scrolled across %d", w->display->scrollH());
  Redraw(doc);
  return true;
}

bool BrowseScrollTo(shell::DocRecord* doc, int32_t position) {
  int32_t now = 0, maximum = 0, page = 0;
  if (!BrowseVerticalScroll(doc, &now, &maximum, &page)) return false;
  BrowseWindow* w = WindowFor(doc);
  position = std::clamp(position, int32_t(0), maximum);
  if (position == now) return true;
  DrawPass pass = PassOf(doc);
  int height = doc->contentRect.bottom - doc->contentRect.top;
  if (w->display->ListView()) w->display->ScrollRows(int(position - now), height, pass);
  else w->display->ScrollPixels(int(position - now), height, pass);
  LogState(doc, *w);
  Redraw(doc);
  return true;
}

bool BrowseHasActiveField(const shell::DocRecord* doc) {
  BrowseWindow* found = FoundWindow(doc);
  return found != nullptr && found->active && found->active->IsActive();
}

void BrowseFieldAccessChanged(shell::DocRecord* doc) {
  BrowseWindow* w = WindowFor(doc);
  if (w == nullptr) return;
  layout::MarkWindowFieldRights(&w->layout);
  Redraw(doc);
}

bool BrowseReplaceFieldText(shell::DocRecord* doc, int16_t index, const std::string& text) {
  BrowseWindow* w = WindowFor(doc);
  if (w == nullptr || !w->active->IsActive() || w->active->objectIndex() != index || w->active->ReadOnly())
    return false;
  shell::PortSaver saver(app::PortStack());
  app::FocusDocWindow(doc, app::kFocusContent);
  w->active->ReplaceText(text);
  Redraw(doc);
  return true;
}

bool BrowseFieldSelection(shell::DocRecord* doc, int16_t* index, std::string* text, size_t* start, size_t* end) {
  BrowseWindow* w = WindowFor(doc);
  if (w == nullptr || w->editor == nullptr || !w->active->IsActive()) return false;
  *index = w->active->objectIndex();
  *text = w->active->EditedText();
  *start = std::min(w->active->SelectionStart(), text->size());
  *end = std::min(std::max(w->active->CaretOffset(), *start), text->size());
  return true;
}

bool BrowseHasChoiceFocus(const shell::DocRecord* doc) {
  BrowseWindow* found = FoundWindow(doc);
  return found != nullptr && found->values && found->values->focusObject() >= 0 &&
         !BrowseHasActiveField(doc);
}

bool BrowseActiveFieldContains(const shell::DocRecord* doc, int h, int v) {
  if (!BrowseHasActiveField(doc)) return false;
  const PixelRect& f = FoundWindow(doc)->active->frame();
  return h >= f.left && h < f.right && v >= f.top && v < f.bottom;
}

bool BrowseActiveSelectionContains(const shell::DocRecord* doc, int h, int v) {
  return BrowseActiveFieldContains(doc, h, v) && FoundWindow(doc)->active->SelectionContains(h, v);
}

bool BrowseActiveSelectionMiddle(const shell::DocRecord* doc, int* h, int* v) {
  return BrowseHasActiveField(doc) && FoundWindow(doc)->active->SelectionMiddle(h, v);
}

bool BrowseSelectedContainerContains(const shell::DocRecord* doc, int h, int v) {
  BrowseWindow* found = FoundWindow(doc);
  PixelRect f;
  if (found == nullptr || !SelectedContainerFrame(*found, doc, &f)) return false;
  return h >= f.left && h < f.right && v >= f.top && v < f.bottom;
}

bool BrowseInputPoint(const shell::DocRecord* doc, int* h, int* v) {
  BrowseWindow* found = FoundWindow(doc);
  if (found == nullptr) return false;
  // The field editor is kept between fields: only a field being edited
  // has the input.
  PixelRect f;
  if (BrowseHasActiveField(doc)) f = found->active->frame();
  else if (!SelectedContainerFrame(*found, doc, &f)) return false;
  *h = (f.left + f.right) / 2;
  *v = (f.top + f.bottom) / 2;
  return true;
}

bool ExitBrowseField(shell::DocRecord* doc, bool commit) {
  BrowseWindow* found = FoundWindow(doc);
  if (found == nullptr || !found->active) return true;
  return ExitInWindowPort(doc, *found->active, commit);
}

bool SetBrowseViewFlag(shell::DocRecord* doc, int bit, bool toggle, bool value) {
  BrowseWindow* w = WindowFor(doc);
  if (w == nullptr || (bit != 9 && bit != 12 && bit != 14)) return false;
  if (bit == 12) {
    // The text ruler's strip comes or goes above the records; the field
    // being edited stays so, its paragraph shown on the ruler. Its command
    // toggles the flag unless a step says show (value 0) or hide (1).
    layout::ApplyViewFlagBit(&w->layout.settings.viewFlags, bit, !toggle, !value);
    PlaceDocContent(doc);
    doc->contentInvalid = 1;
    LogEvent("browse text ruler %s", TextRulerStripHeight(doc) > 0 ? "shown" : "hidden");
    ::InvalidateRect(static_cast<HWND>(doc->window), nullptr, FALSE);
    return true;
  }
  // Layout setup's bit 0x0008: the layout offers no table view.
  constexpr uint16_t kTableNotOffered = 0x0008;
  if (bit == 14 && (w->layout.settings.viewFlags & kTableNotOffered)) return false;
  if (!ExitInWindowPort(doc, *w->active, true)) return false;
  if (!ChangeLayoutViewFlag(doc, &w->layout, bit, toggle, value)) return false;
  FollowTableView(doc, *w);
  w->display->ScrollRecordIntoView(doc->contentRect.bottom - doc->contentRect.top, PassOf(doc));
  LogState(doc, *w);
  Redraw(doc);
  return true;
}

BrowseFacts GatherBrowseFacts(shell::DocRecord* doc) {
  BrowseFacts facts;
  if (doc == nullptr || doc->window == nullptr) return facts;
  BrowseWindow* w = nullptr;
  {
    // Opening the state may start the text engine, which measures in the current port.
    shell::PortSaver saver(app::PortStack());
    app::FocusDocWindow(doc, app::kFocusContent);
    w = WindowFor(doc);
  }
  if (w == nullptr) {
    // Outside browse and find mode the state stays as it was left.
    BrowseWindow* found = FoundWindow(doc);
    if (found == nullptr || found->failed) return facts;
    w = found;
  }
  facts.hasLayout = true;
  facts.viewFlags = w->layout.settings.viewFlags;
  facts.layoutCount = w->layout.layoutCount;
  facts.fieldActive = w->active->IsActive();
  facts.fieldSelection = facts.fieldActive && w->active->HasSelection();
  facts.fieldModified = facts.fieldActive && w->active->Modified();
  facts.lastRecordDiffers = facts.fieldActive && BrowseLastRecordDiffers(doc);
  facts.subset = w->records.IsSubset();
  facts.lastFind = w->records.HasLastFind();
  facts.findRequestCount = int(doc->core.findRequestCount);
  ContainerTarget container;
  if (BrowseContainerTarget(doc, &container)) {
    facts.containerSelected = true;
    uint8_t id[8] = {};
    facts.containerHasValue = ContainerValueId(container.set, container.object, container.repetition, id);
  }
  PortalRowTarget row;
  if (BrowseActivePortalRow(doc, &row)) {
    facts.portalRow = true;
    facts.portalFlags = row.portalFlags;
    facts.portalRecords = PortalRowCount(row.set, row.relationKey, &facts.portalCreates);
    if (facts.portalCreates) --facts.portalRecords;  // the extra row holds no record
    core::DocRecord* related = nullptr;
    uint8_t matchHere[core::kStoreKeyBytes] = {}, matchRelated[core::kStoreKeyBytes] = {};
    uint16_t options = 0;
    if (core::LookupRelationOf(row.set->document, row.relationKey, &related, matchHere, matchRelated, &options) == 0 &&
        related != nullptr)
      facts.relatedSlot = related->mainSlot;
  }
  return facts;
}

namespace {

// The record key the set is on, as its bytes.
std::string CurrentKeyOf(core::RecordSet* set) {
  return std::string(reinterpret_cast<const char*>(set->currentKey), size_t(set->currentKey[0]) + 1);
}

// Cut, Clear and Undo of the selected container; false when they do nothing.
bool ContainerEditCommand(shell::DocRecord* doc, BrowseWindow& w, EditCommand command, uint8_t undoKind) {
  ContainerTarget target;
  if (!BrowseContainerTarget(doc, &target)) return false;
  uint8_t id[8] = {};
  const bool hasValue = ContainerValueId(target.set, target.object, target.repetition, id);
  if (command == EditCommand::Undo) {
    // Only the container whose value was kept, in its record.
    if (doc->undoKind == fieldtext::kUndoNothing || w.undoContainer != w.container ||
        w.undoRepetition != w.containerRepetition || w.undoRecordKey != CurrentKeyOf(target.set))
      return false;
    const int16_t code = w.containerUndo.Swap(target.set, target.object, target.repetition);
    LogEvent("container undo code %d", code);
    BrowseContainerChanged(doc);
    if (code != 0) {
      // A negative code is the engine's error of a write the disk refused.
      app::ShowErrorAlert(code < 0 ? shell::OSErrorToMessage(code) : code);
      return false;
    }
    fieldtext::ToggleEditUndone(doc);
    return true;
  }
  // A container the password may only read keeps its value and the clipboard.
  if (RefuseReadOnlyContainer(target)) return false;
  if (!hasValue) return false;  // nothing to cut or clear
  if (command == EditCommand::Cut) {
    BrowseContainerChanging(doc, fieldtext::kUndoCut);
    if (!CopyContainerItems(doc)) {
      fieldtext::SetUndoKind(doc, nullptr, fieldtext::kUndoNothing);
      return false;
    }
  } else {
    BrowseContainerChanging(doc, undoKind != 0 ? undoKind : uint8_t(fieldtext::kUndoClear));
  }
  const int16_t code = w.store->Store(target.object, target.repetition, std::string());
  LogEvent("container %s code %d", command == EditCommand::Cut ? "cut" : "clear", code);
  BrowseContainerChanged(doc);
  if (code != 0) {
    fieldtext::SetUndoKind(doc, nullptr, fieldtext::kUndoNothing);
    app::ShowErrorAlert(code);
  }
  return code == 0;
}

}  // namespace

void BrowseContainerChanging(shell::DocRecord* doc, uint8_t kind) {
  BrowseWindow* w = WindowFor(doc);
  ContainerTarget target;
  if (w == nullptr || !BrowseContainerTarget(doc, &target)) return;
  // Any earlier change kept (text or container) is given back first.
  fieldtext::SetUndoKind(doc, nullptr, kind);
  w->containerUndo.Save(target.set, target.object, target.repetition);
  w->undoRecordKey = CurrentKeyOf(target.set);
  w->undoContainer = w->container;
  w->undoRepetition = w->containerRepetition;
}

void BrowseReleaseContainerUndo(shell::DocRecord* doc) {
  BrowseWindow* w = WindowFor(doc);
  if (w == nullptr || w->undoContainer < 0) return;
  w->containerUndo.Release(w->records.set() != nullptr ? w->records.set()->document : nullptr);
  w->undoContainer = -1;
}

bool BrowseEditCommand(shell::DocRecord* doc, EditCommand command, uint8_t undoKind) {
  BrowseWindow* w = WindowFor(doc);
  bool copyAll = command == EditCommand::CopyAllRecords || command == EditCommand::CopyAllRecordsAsText;
  // Copy Records as Text copies records whatever field or container is
  // being edited (the window's records, or its find requests in find mode).
  bool asText = command == EditCommand::CopyRecordsAsText || command == EditCommand::CopyAllRecordsAsText;
  if (copyAll || asText) command = EditCommand::Copy;
  if (w != nullptr && asText) return CopyRecordsAsText(*w, copyAll);
  if (w != nullptr && w->container >= 0 && !w->active->IsActive()) {
    if (command == EditCommand::Cut || command == EditCommand::Clear || command == EditCommand::Undo)
      return ContainerEditCommand(doc, *w, command, undoKind);
    if (command == EditCommand::Copy) return CopyContainerItems(doc);
    if (command == EditCommand::Paste || command == EditCommand::PastePlain)
      return PasteContainerItems(doc, command == EditCommand::PastePlain);
  }
  if (w != nullptr && command == EditCommand::Copy && !w->active->IsActive()) return CopyRecordsAsText(*w, copyAll);
  if (w == nullptr || w->editor == nullptr || !w->active->IsActive()) return false;
  const bool changes = command == EditCommand::Cut || command == EditCommand::Paste ||
                       command == EditCommand::PastePlain || command == EditCommand::Clear;
  if (changes && w->active->ReadOnly()) {
    LogEvent("browse field refused %d", int(kFieldReadOnly));
    app::ShowErrorAlert(kFieldReadOnly);
    return false;
  }
  bool done = InFieldPort(doc, [&] {
    switch (command) {
      case EditCommand::Cut: return fieldtext::CutCommand(doc);
      case EditCommand::Copy: return fieldtext::CopyCommand(doc);
      case EditCommand::Paste: return fieldtext::PasteCommand(doc, false);
      case EditCommand::PastePlain: return fieldtext::PasteCommand(doc, true);
      case EditCommand::Clear: return fieldtext::ClearCommand(doc, undoKind);
      case EditCommand::SelectAll: return fieldtext::SelectAll(doc);
      case EditCommand::Undo: fieldtext::UndoCommand(doc); return true;
    }
    return false;
  });
  static const char* const kNames[] = {"cut", "copy", "paste", "paste-plain", "clear", "select-all", "undo"};
  LogEvent("browse edit %s %s text [%s]", kNames[int(command)], done ? "done" : "refused",
           w->active->EditedText().c_str());
  return done;
}

bool BrowseFieldTextCommand(shell::DocRecord* doc, const char* name, const std::function<bool()>& command) {
  BrowseWindow* w = WindowFor(doc);
  if (w == nullptr || w->editor == nullptr || !w->active->IsActive()) return false;
  bool done = InFieldPort(doc, command);
  LogEvent("browse text command %s %s text [%s]", name, done ? "done" : "refused", w->active->EditedText().c_str());
  return done;
}

bool BrowseLastEditUndone(const shell::DocRecord* doc) { return fieldtext::LastEditUndone(doc); }

namespace {

// The active field's value in the last record, as the field shows it;
// false without a last record or a field being edited as text.
bool LastRecordText(shell::DocRecord* doc, BrowseWindow& w, std::string* text) {
  const uint8_t* key = w.records.LastRecordKey();
  if (key == nullptr || !w.active->IsActive() || w.editor == nullptr || w.records.InFindRequests()) return false;
  int16_t count = 0;
  layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(w.layout.id, &count);
  int16_t index = w.active->objectIndex();
  if (index < 0 || index >= count || records[index].kind.field.dataType == kContainerType) return false;
  core::RecordSet* last = nullptr;
  if (!core::OpenRecordSetAt(&doc->core, key, core::kAllRecordsListKey, false, &last) || last == nullptr) return false;
  bool read = core::KeyCompare(last->currentKey, key) &&
              ReadFieldText(&doc->core, last, records[index], w.active->repetition(), false, text);
  core::CloseRecordSet(&last);
  return read;
}

}  // namespace

bool BrowseInsertFromLastRecord(shell::DocRecord* doc, bool nextField) {
  BrowseWindow* w = WindowFor(doc);
  std::string text;
  if (w == nullptr || !LastRecordText(doc, *w, &text)) {
    LogEvent("browse insert from last record none");
    return false;
  }
  bool done = InFieldPort(doc, [&] { return fieldtext::InsertTextInActiveText(doc, text, fieldtext::kUndoInsert) == 0; });
  LogEvent("browse insert from last record %s text [%s]", done ? "done" : "refused", w->active->EditedText().c_str());
  if (done && nextField) BrowseTabToField(doc, false);
  return done;
}

bool BrowseLastRecordDiffers(shell::DocRecord* doc) {
  BrowseWindow* found = FoundWindow(doc);
  if (found == nullptr || found->failed || doc->mode != shell::kBrowseMode) return false;
  std::string text;
  return LastRecordText(doc, *found, &text) && text != found->active->EditedText();
}

bool BrowseTabToField(shell::DocRecord* doc, bool backwards) {
  BrowseWindow* w = WindowFor(doc);
  if (w == nullptr) return false;
  // Leaving and entering fields measures (and may draw) text in the current
  // port, which a key or a command does not set as a click does.
  shell::PortSaver saver(app::PortStack());
  app::FocusDocWindow(doc, app::kFocusContent);
  std::vector<TabStop> stops;
  int16_t count = 0;
  layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(w->layout.id, &count);
  bool findMode = doc->mode == shell::kFindMode;
  // A shown repetition of an enterable field (in a portal: one with rows to enter).
  auto reachable = [&](int16_t i, int repetition) {
    if (i < 0 || i >= count || !EnterableByTab(records[i], findMode)) return false;
    PixelRect reps[kMostRepetitions];
    return repetition >= 1 && repetition <= FieldRects(*w, doc, records[i], reps);
  };
  // Find requests have no portal rows: their portal fields are one field each.
  auto stopOf = [&](int16_t i, int repetition) {
    return TabStop{i, repetition, findMode ? int16_t(-1) : records[i].portalIndex};
  };
  std::vector<layout::TabOrderEntry> stored = layout::ReadTabOrderIndex(w->layout.fileSlot, w->layout.key);
  for (const layout::TabOrderEntry& e : stored)
    if (reachable(e.objectIndex, e.repetition)) stops.push_back(stopOf(e.objectIndex, e.repetition));
  if (stored.empty()) {
    // Without a stored order: every repetition of every enterable field, top
    // to bottom, then left to right.
    std::vector<std::pair<PixelRect, TabStop>> placed;
    for (int16_t i = 0; i < count; ++i) {
      PixelRect reps[kMostRepetitions];
      int n = EnterableByTab(records[i], findMode) ? FieldRects(*w, doc, records[i], reps) : 0;
      for (int k = 0; k < n; ++k) placed.emplace_back(reps[k], stopOf(i, k + 1));
    }
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) {
      return a.first.top != b.first.top ? a.first.top < b.first.top : a.first.left < b.first.left;
    });
    for (const auto& p : placed) stops.push_back(p.second);
  }
  LogEvent("browse tab %s among %d fields%s", backwards ? "back" : "on", int(stops.size()),
           stored.empty() ? "" : " in the stored order");
  // An empty found set has no record whose fields could be entered: said so
  // rather than left silent.
  if (doc->mode == shell::kBrowseMode && w->records.Count() < 1) {
    LogEvent("browse tab no record to enter");
    app::ShowErrorAlert(kNoFieldToEnter);
    return true;
  }
  if (stops.empty()) return false;
  // The field the keys go to now: the one being edited, or a check-box or
  // radio-button field.
  int16_t currentIndex = w->active->IsActive() ? w->active->objectIndex() : w->values->focusObject();
  int currentRepetition = w->active->IsActive() ? w->active->repetition() : w->values->focusRepetition();
  TabPlace from{-1, w->active->IsActive() ? w->active->portalRow() : 0};
  for (int k = 0; k < int(stops.size()) && from.at < 0; ++k)
    if (stops[size_t(k)].object == currentIndex && stops[size_t(k)].repetition == currentRepetition) from.at = k;
  if (from.at < 0) from.row = 0;
  auto rowsOf = [&](int16_t portal) {
    for (const TabStop& stop : stops)
      if (stop.portal == portal) return EnterableRows(*w, records[stop.object]);
    return int32_t(0);
  };
  // Fields that cannot be entered after all are passed over, until the walk
  // comes back to where it started.
  ChoiceContext choices{doc, w->layout.id, *w->values, *w->store};
  TabPlace at = from;
  for (size_t tries = 0; tries <= stops.size() * 2; ++tries) {
    TabPlace next;
    if (!NextTabPlace(stops, at, !backwards, rowsOf, &next)) break;
    if (next.at == from.at && next.row == from.row) break;
    at = next;
    const TabStop& stop = stops[size_t(next.at)];
    if (!w->active->Exit(true)) {
      LogEvent("browse field refused %d", w->active->lastError());
      Redraw(doc);
      return true;
    }
    LeaveChoiceField(choices);
    uint8_t kind = records[stop.object].kind.field.displayKind;
    if (next.row == 0 && IsChoiceField(doc, records[stop.object]) && kind != kPopupMenuKind) {
      EnterChoiceField(choices, stop.object, stop.repetition);
      break;
    }
    if (next.row > 0) BringRowIntoView(*w, records[stop.object].portalIndex, next.row);
    PixelRect reps[kMostRepetitions];
    int n = FieldRects(*w, doc, records[stop.object], reps, next.row);
    if (stop.repetition > n) continue;
    PixelRect frame = reps[stop.repetition - 1];
    BringFrameIntoView(*w, doc, &frame);
    if (EnterField(doc, *w, stop.object, stop.repetition, frame, true, next.row)) break;
    // The record is refused, not the field: the other fields would be refused alike.
    if (IsRecordRefusal(w->active->lastError())) break;
  }
  Redraw(doc);
  return true;
}

bool BrowseActiveField(shell::DocRecord* doc, layout::LayoutObjectRecord* object, int16_t* index, int* repetition) {
  BrowseWindow* w = WindowFor(doc);
  if (w == nullptr || !w->active || !w->active->IsActive()) return false;
  int16_t count = 0;
  layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(w->layout.id, &count);
  *index = w->active->objectIndex();
  if (*index < 0 || *index >= count) return false;
  *object = records[*index];
  *repetition = w->active->repetition();
  return true;
}

bool BrowseReenterField(shell::DocRecord* doc, int16_t index, int repetition) {
  BrowseWindow* w = WindowFor(doc);
  if (w == nullptr) return false;
  shell::PortSaver saver(app::PortStack());
  app::FocusDocWindow(doc, app::kFocusContent);
  int16_t count = 0;
  layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(w->layout.id, &count);
  if (index < 0 || index >= count) return false;
  PixelRect reps[kMostRepetitions];
  int n = FieldRects(*w, doc, records[index], reps);
  bool entered = false;
  if (repetition >= 1 && repetition <= n) {
    PixelRect frame = reps[repetition - 1];
    BringFrameIntoView(*w, doc, &frame);
    entered = EnterField(doc, *w, index, repetition, frame, true);
  }
  Redraw(doc);
  return entered;
}

int16_t BrowseFieldObjectOf(shell::DocRecord* doc, const uint8_t* relationKey, const uint8_t* fieldKey) {
  BrowseWindow* w = WindowFor(doc);
  if (w == nullptr || fieldKey[0] == 0 || fieldKey[0] >= sizeof(layout::LayoutObjectRecord{}.tail.field.fieldKey) ||
      relationKey[0] >= sizeof(layout::LayoutObjectRecord{}.tail.field.relationKey))
    return -1;
  int16_t count = 0;
  const layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(w->layout.id, &count);
  for (int16_t i = 0; i < count; ++i) {
    const auto& field = records[i].tail.field;
    if (records[i].objectType == layout::kFieldObject && std::memcmp(field.fieldKey, fieldKey, fieldKey[0] + 1u) == 0 &&
        std::memcmp(field.relationKey, relationKey, relationKey[0] + 1u) == 0)
      return i;
  }
  return -1;
}

bool BrowseSelectFieldText(shell::DocRecord* doc, int16_t index, int repetition, int32_t row, size_t start,
                           size_t end) {
  BrowseWindow* w = WindowFor(doc);
  if (w == nullptr || doc->mode != shell::kBrowseMode) return false;
  int16_t count = 0;
  layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(w->layout.id, &count);
  if (index < 0 || index >= count || IsChoiceField(doc, records[index])) return false;
  const bool there = w->active->IsActive() && w->active->objectIndex() == index &&
                     w->active->repetition() == repetition && w->active->portalRow() == row;
  if (!there) {
    shell::PortSaver saver(app::PortStack());
    app::FocusDocWindow(doc, app::kFocusContent);
    bool entered = false;
    if (ExitInWindowPort(doc, *w->active, true)) {
      if (row > 0) BringRowIntoView(*w, records[index].portalIndex, row);
      PixelRect reps[kMostRepetitions];
      const int n = FieldRects(*w, doc, records[index], reps, row);
      if (repetition >= 1 && repetition <= n) {
        PixelRect frame = reps[repetition - 1];
        BringFrameIntoView(*w, doc, &frame);
        entered = EnterField(doc, *w, index, repetition, frame, false, row);
      }
    }
    if (!entered) {
      Redraw(doc);
      return false;
    }
  }
  return BrowseSelectInActiveField(doc, start, end);
}

bool BrowseSelectInActiveField(shell::DocRecord* doc, size_t start, size_t end) {
  BrowseWindow* w = WindowFor(doc);
  if (w == nullptr || !w->active->IsActive()) return false;
  bool selected = false;
  {
    shell::PortSaver saver(app::PortStack());
    app::FocusDocWindow(doc, app::kFocusContent);
    selected = w->active->Select(start, end);
  }
  Redraw(doc);
  if (selected)
    LogEvent("browse text selected field %d repetition %d row %d from %d to %d", int(w->active->objectIndex()),
             w->active->repetition(), int(w->active->portalRow()), int(w->active->SelectionStart()),
             int(w->active->CaretOffset()));
  return selected;
}

bool BrowseReorderRecords(shell::DocRecord* doc, const std::function<bool(core::RecordSet* shown)>& reorder) {
  // Preview shows the records being browsed as pages: they are reordered
  // alike, and the pages composed anew.
  BrowseSources previewed;
  BrowseWindow* w = doc != nullptr && doc->mode == shell::kPreviewMode && BrowseSourcesOf(doc, &previewed)
                        ? StateOf(doc)
                        : WindowFor(doc);
  if (w == nullptr || !w->records.IsOpen()) return false;
  if (w->active && w->active->IsActive() && !w->active->Exit(true)) return false;
  if (!reorder(w->records.set())) return true;
  w->records.Restart();
  w->display->ScrollRecordIntoView(ContentOf(doc).bottom, PassOf(doc));
  ResetPreview(doc);
  LogEvent("browse records reordered");
  LogState(doc, *w);
  Redraw(doc);
  return true;
}

WindowMovie* BrowseWindowMovie(shell::DocRecord* doc) {
  BrowseWindow* found = FoundWindow(doc);
  return found == nullptr ? nullptr : &found->movie;
}

void BrowseIdle(shell::DocRecord* doc) {
  ContainerMovieIdle(doc);
  BrowseWindow* found = FoundWindow(doc);
  if (found == nullptr || !found->active || !found->active->IsActive()) return;
  shell::PortSaver saver(app::PortStack());
  app::FocusDocWindow(doc, app::kFocusContent);
  found->active->Idle();
}

// The window's state for its layout list and layout changes, in layout
// mode too (which has no record display of its own to follow).
BrowseWindow* LayoutStateFor(shell::DocRecord* doc) {
  if (doc != nullptr && doc->mode == shell::kLayoutMode) {
    BrowseWindow* w = StateOf(doc);
    return w != nullptr && !w->failed ? w : nullptr;
  }
  return WindowFor(doc);
}

// For reading the window's layout list and current layout: preview names
// its layout in the strip too, though it goes to no other layout from here.
BrowseWindow* LayoutStateToRead(shell::DocRecord* doc) {
  if (doc != nullptr && doc->mode == shell::kPreviewMode) {
    BrowseWindow* w = StateOf(doc);
    return w != nullptr && !w->failed ? w : nullptr;
  }
  return LayoutStateFor(doc);
}

const layout::LayoutNameList* BrowseLayoutList(shell::DocRecord* doc, const std::string& defaultName) {
  BrowseWindow* w = LayoutStateToRead(doc);
  if (w == nullptr) return nullptr;
  return &layout::CurrentLayoutList(&w->layoutList, &w->layout, defaultName);
}

layout::WindowLayoutList* BrowseLayoutListOwner(shell::DocRecord* doc) {
  BrowseWindow* w = LayoutStateFor(doc);
  return w != nullptr ? &w->layoutList : nullptr;
}

int BrowseCurrentLayoutIndex(shell::DocRecord* doc) {
  BrowseWindow* w = LayoutStateToRead(doc);
  return w == nullptr ? -1 : w->layout.number - 1;
}

bool BrowseGoToLayout(shell::DocRecord* doc, int listIndex) {
  // Preview shows the new layout's pages, composed anew (a script's Go to
  // Layout run from preview).
  const bool preview = doc != nullptr && doc->mode == shell::kPreviewMode;
  BrowseWindow* w = preview ? LayoutStateToRead(doc) : LayoutStateFor(doc);
  if (w == nullptr || listIndex < 0 || listIndex >= w->layout.layoutCount) return false;
  if (listIndex == w->layout.number - 1) return true;
  if (!ExitInWindowPort(doc, *w->active, true)) {
    LogEvent("browse field refused %d", w->active->lastError());
    return false;
  }
  int16_t number = int16_t(listIndex + 1);
  uint8_t key[8] = {};
  layout::GetLayoutKeyByNumber(w->layout.fileSlot, &number, key);
  if (number != listIndex + 1) return false;
  bool wasList = w->display->ListView();
  CommitLayoutChanges(doc);  // what changed of the layout left goes back to the file
  layout::SwitchToLayout(&w->layout, key);
  if (w->layout.id < 0) {
    LogEvent("browse layout %d could not be loaded", listIndex + 1);
    return false;
  }
  // The new layout starts at its top, with the current record in view.
  w->display = std::make_unique<RecordDisplay>(w->layout, w->records);
  w->display->ScrollRecordIntoView(doc->contentRect.bottom - doc->contentRect.top, PassOf(doc));
  LogEvent("browse layout %d of %d%s", w->layout.number, int(w->layout.layoutCount),
           wasList != w->display->ListView() ? " view changed" : "");
  LogState(doc, *w);
  if (preview) ResetPreview(doc);
  Redraw(doc);
  return true;
}

bool BrowseLayoutNotice(core::DocRecord* document, uint8_t type, const uint8_t* data) {
  if (type != layout::kLayoutAddedNotice && type != kLayoutChangedNotice && type != layout::kLayoutDeletedNotice)
    return false;
  ForEachBrowseWindow([&](shell::DocRecord* record, BrowseWindow& w) {
    if (&record->core != document) return;
    const layout::LayoutNoticeEffect effect =
        layout::HandleLayoutChangeNotice(&w.layout, type, data, record->mode == shell::kLayoutMode);
    LogEvent("layout notice %d%s", int(type), w.layout.reloadPending ? " reload" : "");
    if (w.layout.reloadPending) record->deferredRedraw |= shell::kRedrawReloadLayout;
    if (effect.redrawContent || effect.listStale) Redraw(record);
  });
  // Nothing for the user to read.
  return false;
}

void BrowseReloadNoticedLayout(shell::DocRecord* doc) {
  BrowseWindow* found = FoundWindow(doc);
  if (found == nullptr || found->failed) return;
  BrowseWindow* w = found;
  if (!w->layout.reloadPending) return;
  // A field being entered, layout mode's own copy or the pages of preview
  // keep the layout until they are left: the next pass after that loads it.
  if ((doc->mode != shell::kBrowseMode && doc->mode != shell::kFindMode) || BrowseHasActiveField(doc)) {
    doc->deferredRedraw |= shell::kRedrawReloadLayout;
    return;
  }
  if (!layout::ReloadNoticedLayout(&w->layout)) return;
  w->display = std::make_unique<RecordDisplay>(w->layout, w->records);
  LogEvent("browse layout %d reloaded", int(w->layout.number));
  Redraw(doc);
}

void CloseBrowseLayout(shell::DocRecord* doc, bool storeLast) {
  BrowseWindow* found = FoundWindow(doc);
  if (found == nullptr || found->failed) return;
  BrowseWindow& w = *found;
  if (w.active) ExitInWindowPort(doc, *w.active, false);
  // A value kept for Undo gives its use back while the file is still open.
  BrowseReleaseContainerUndo(doc);
  layout::CloseWindowLayout(&w.layout, storeLast);
  if (storeLast) LogEvent("browse layout %d stored as the last shown", int(w.layout.number));
}

void LetGoOfBrowseRecords(const shell::DocRecord* doc) {
  BrowseWindow* found = FoundWindow(doc);
  if (found != nullptr && found->store) found->store->LetGo();
}

void ForgetBrowseWindow(const shell::DocRecord* doc) {
  ForgetRecordNumberEntry(doc);
  BrowseWindow* found = FoundWindow(doc);
  if (found == nullptr) return;
  BrowseWindow& w = *found;
  ClosePopupList();
  if (w.active) w.active->Exit(false);
  ForgetBrowseScrollBar(doc);
  // The document's record sets were closed with it; only memory is left to free.
  w.records.Abandon();
  layout::UnloadWindowLayout(&w.layout);
  doc->views.Drop<BrowseWindow>();
}

layout::WindowLayout* OpenedBrowseLayout(const shell::DocRecord* doc) {
  BrowseWindow* found = FoundWindow(doc);
  if (found == nullptr || found->failed) return nullptr;
  return &found->layout;
}

bool BrowseSourcesOf(shell::DocRecord* doc, BrowseSources* sources) {
  BrowseWindow* w = doc != nullptr ? StateOf(doc) : nullptr;
  if (w == nullptr) return false;
  if (w->records.InFindRequests()) {
    w->active->Exit(true);
    w->records.UseFindRequests(false);
  }
  FollowTableView(doc, *w);
  *sources = BrowseSources{&w->layout, &w->records, w->values.get()};
  return true;
}

RecordState* BrowseRecords(shell::DocRecord* doc) {
  BrowseWindow* w = WindowFor(doc);
  return w != nullptr ? &w->records : nullptr;
}

bool BrowseListView(shell::DocRecord* doc) {
  BrowseWindow* w = WindowFor(doc);
  return w != nullptr && w->display->ListView();
}

bool BrowseGoToRecord(shell::DocRecord* doc, int32_t position) {
  BrowseWindow* w = WindowFor(doc);
  if (w == nullptr || !w->records.GoToRecord(position)) return false;
  w->display->ScrollRecordIntoView(doc->contentRect.bottom - doc->contentRect.top, PassOf(doc));
  LogState(doc, *w);
  Redraw(doc);
  return true;
}

void BrowseRecordsChanged(shell::DocRecord* doc) {
  BrowseWindow* w = WindowFor(doc);
  if (w == nullptr) return;
  w->records.Resync();
  doc->recordCount = int32_t(doc->core.totalCount);
  doc->foundCount = w->records.Count();
  // Summaries total the records shown: kept totals of another set of
  // records (before an omit, a find or a delete) are computed again.
  core::InvalidateSummaries(&doc->core);
  w->values->SetRecordSet(w->records.set());
  w->values->SetPortalFirstRow(-1, 1);
  w->display->ScrollRecordIntoView(doc->contentRect.bottom - doc->contentRect.top, PassOf(doc));
  LogState(doc, *w);
  Redraw(doc);
}

void BrowseOtherUsersChanged(shell::DocRecord* doc, int applied) {
  BrowseRecordsChanged(doc);
  InvalStatusArea(doc);
  ForEachBrowseWindow([doc](shell::DocRecord* other, BrowseWindow&) {
    if (other != doc) Redraw(other);
  });
  LogEvent("other-users-changes %d records %u found %d sort %d", applied, unsigned(doc->core.totalCount),
           int(doc->foundCount), int(doc->core.sortState));
}

}  // namespace tabulo::browse
