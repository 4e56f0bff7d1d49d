// The browse state of document windows and its use by their events.
#include "browse_window.h"
#include "preview_window.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "active_field.h"
#include "alert_wiring.h"
#include "browse_scroll_bar.h"
#include "choice_fields.h"
#include "portal_values.h"
#include "core_field_store.h"
#include "doc_window_drawing.h"
#include "engine_field_editor.h"
#include "find_commands.h"
#include "clipboard_commands.h"
#include "container_commands.h"
#include "event_log.h"
#include "fields/field_options.h"
#include "key_events.h"
#include "layout_parts.h"
#include "layout_requests.h"
#include "loaded_layouts.h"
#include "tab_order_index.h"
#include "port_canvas.h"
#include "raster_canvas.h"
#include "record_display.h"
#include "rules/value_validation.h"
#include "record_text.h"
#include "password_check_wiring.h"
#include "undo_state.h"
#include "validation_alerts.h"
#include "values/field_ref.h"
#include "window_layout.h"
#include "xscrap.h"

namespace tabulo::browse {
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
  layout::LayoutNameList layoutList;
  bool listRead = false;
  bool failed = false;
  int16_t container = -1;  // the selected container field's object, -1 for none
  int containerRepetition = 0;
  PixelRect containerFrame;
};

std::map<const shell::DocRecord*, std::unique_ptr<BrowseWindow>>& Windows() {
  static std::map<const shell::DocRecord*, std::unique_ptr<BrowseWindow>> windows;
  return windows;
}

PixelRect ContentOf(const shell::DocRecord* doc) {
  return PixelRect{0, 0, doc->contentRect.bottom - doc->contentRect.top, doc->contentRect.right - doc->contentRect.left};
}

DrawPass PassOf(const shell::DocRecord* doc) {
  DrawPass pass;
  pass.flags = kDrawRecordDisplay | kDrawActiveField;
  if (doc->mode == shell::kFindMode) pass.flags |= kDrawFindMode;
  pass.zoom = doc->zoom > 0 ? doc->zoom : 100;
  pass.resolution = 72;  // layout points are screen pixels at 100 percent
  // The formats in use: the file's own, or the system's when the user chose them.
  pass.formats = DisplayFormatsOf(doc->core);
  return pass;
}

void LogState(const shell::DocRecord* doc, BrowseWindow& w) {
  LogEvent("browse record %d of %d view %s first %d", w.records.Current(), w.records.Count(),
           w.display->ListView() ? "list" : "form", w.display->firstRow());
}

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
  check.canRevert = true;
  int16_t answer = code;
  shell::ValidationAlert(check, answer, app::AlertDialogs(), app::ScriptErrors());
  LogEvent("browse validation %d answer %d", code, answer);
  return answer == core::kRevertField ? kValueReverted : answer;
}

// The window's browse state, made at first need in any mode.
BrowseWindow* StateOf(shell::DocRecord* doc) {
  auto& slot = Windows()[doc];
  if (!slot) {
    slot = std::make_unique<BrowseWindow>();
    BrowseWindow& w = *slot;
    if (!layout::OpenWindowLayout(&w.layout, doc->fileSlot, nullptr) || !w.records.Open(&doc->core)) {
      w.failed = true;
      return nullptr;
    }
    doc->docFlags &= ~kLayoutClosed;
    w.display = std::make_unique<RecordDisplay>(w.layout, w.records);
    w.values = std::make_unique<PortalFieldValues>(&doc->core, w.records.set());
    w.store = std::make_unique<CoreFieldStore>(w.records.set());
    w.store->SetRefusalHandler(
        [doc](const core::FieldRef& field, int16_t code) { return AskAboutRefusedValue(doc, field, code); });
    w.active = std::make_unique<ActiveField>(*w.store);
    if (std::unique_ptr<EngineFieldEditor> editor = MakeEngineFieldEditor(doc)) {
      w.editor = editor.get();
      w.active->SetEditor(std::move(editor));
    }
    ActiveField* active = w.active.get();
    ChoiceFieldValues* choices = w.values.get();
    w.records.SetExitGate([active, choices] {
      choices->SetFocus(-1, 0, 0);  // keys no longer go to a check-box or radio-button field
      return active->Exit(true);
    });
    LogState(doc, w);
  }
  return slot->failed ? nullptr : slot.get();
}

BrowseWindow* WindowFor(shell::DocRecord* doc) {
  if (doc == nullptr || (doc->mode != shell::kBrowseMode && doc->mode != shell::kFindMode)) return nullptr;
  BrowseWindow* state = StateOf(doc);
  if (state == nullptr) return nullptr;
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

// The rectangles of a field object's repetitions in the current record as
// the window shows them; 0 for objects that are not shown fields.
int FieldRects(BrowseWindow& w, const shell::DocRecord* doc, const layout::LayoutObjectRecord& r, PixelRect* reps) {
  if (r.objectType != layout::kFieldObject || (r.stateFlags & layout::kStateRemoved)) return 0;
  int16_t part = layout::FindPartAt(w.layout.parts, r.bounds.top);
  if (part < 0) return 0;
  bool body = w.layout.parts[size_t(part)].type == layout::kBody;
  if (w.display->ListView() && !body) return 0;
  DrawPass pass = PassOf(doc);
  PixelRect content = ContentOf(doc);
  PixelRect row = w.display->RowRect(w.records.Current(), pass, content);
  pass.originH = content.left - w.display->scrollH();
  pass.originV = w.display->ListView() ? row.top - (w.layout.parts[size_t(part)].top * pass.zoom + 50) / 100
                                       : content.top - w.display->scrollV();
  RasterCanvas unused(1, 1);
  LayoutDrawing drawing(w.layout, unused, *w.values, pass);
  return drawing.RepetitionRects(r, 0, 0, reps, kMostRepetitions);
}

// The field object and repetition under a point of the current record.
bool FieldAt(BrowseWindow& w, const shell::DocRecord* doc, int h, int v, int16_t* index, int* repetition,
             PixelRect* frame) {
  int16_t count = 0;
  layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(w.layout.id, &count);
  for (int16_t i = int16_t(count - 1); i >= 0; --i) {
    PixelRect reps[kMostRepetitions];
    int n = FieldRects(w, doc, records[i], reps);
    for (int k = 0; k < n; ++k)
      if (h >= reps[k].left && h < reps[k].right && v >= reps[k].top && v < reps[k].bottom) {
        *index = i;
        *repetition = k + 1;
        *frame = reps[k];
        return true;
      }
  }
  return false;
}

// The field's own character style for the text the editor loads next.
void SetEditorStyle(BrowseWindow& w, const layout::LayoutObjectRecord& record) {
  if (w.editor == nullptr) return;
  uint8_t buffer[layout::kStyleBufferSize] = {};
  layout::TextCharStyle style{};
  style.size = 12;
  if (layout::LoadObjectTextStyle(w.layout.id, record, buffer))
    std::memcpy(&style, buffer, sizeof style);  // the character style opens the field style
  w.editor->SetFieldStyle(style);
}

bool IsContainerField(BrowseWindow& w, int16_t index) {
  int16_t count = 0;
  layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(w.layout.id, &count);
  return index >= 0 && index < count && records[index].kind.field.dataType == kContainerType;
}

// Enters a field object's repetition; the editor takes the field's style first.
bool EnterField(BrowseWindow& w, int16_t index, int repetition, const PixelRect& frame, bool selectAll) {
  int16_t count = 0;
  layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(w.layout.id, &count);
  if (index < 0 || index >= count) return false;
  SetEditorStyle(w, records[index]);
  if (!w.active->Enter(records[index], index, repetition, frame, selectAll)) return false;
  LogEvent("browse field %d repetition %d entered", index, repetition);
  return true;
}

// A field reached by Tab: fields the user may change, not calculations or
// summaries; in find mode the fields a request may hold a criterion for
// (stored and calculated values, no pictures).
bool EnterableByTab(const layout::LayoutObjectRecord& r, bool findMode) {
  uint8_t kind = r.kind.field.storageKind;
  if (findMode)
    return (kind == 1 || kind == 2 || kind == 4) && r.kind.field.dataType != kContainerType &&
           (r.stateFlags & layout::kStateNoAccess) == 0;
  return (kind == 1 || kind == 5) && (r.stateFlags & (layout::kStateNoAccess | layout::kStateReadOnly)) == 0 &&
         (r.kind.field.fieldOptions & 0x04) == 0;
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

// Copy with no field being edited: the current record as one line of text
// on the clipboard, its fields formatted as the layout shows them.
bool CopyRecordAsText(BrowseWindow& w) {
  layout::LayoutObjectRecord* records = nullptr;
  int16_t count = 0;
  if (w.records.Current() < 1 || !layout::AcquireLayoutObjects(&w.layout, &records, &count)) return false;
  int16_t id = w.layout.id;
  FieldStyleSource styleOf = [id](const layout::LayoutObjectRecord& r, uint8_t* style) {
    return layout::LoadObjectTextStyle(id, r, style);
  };
  w.values->SetRecordSet(w.records.set());
  std::string text = RecordAsText(records, count, *w.values, styleOf, DrawPass().formats);
  layout::ReleaseLayoutObjects(&w.layout, &records);
  XScrap::ZeroScrap();
  // As text for other programs too (mapped to the system's character set when asked for).
  bool done = XScrap::PutText(text.data(), int32_t(text.size())) == 1;
  LogEvent("browse copy record %d %s length %d", w.records.Current(), done ? "done" : "refused", int(text.size()));
  return done;
}

}  // namespace

bool DrawBrowseContent(shell::DocRecord* doc) {
  BrowseWindow* w = WindowFor(doc);
  if (w == nullptr) return false;
  PortCanvas canvas;
  PixelRect content = ContentOf(doc);
  w->values->SetActiveObject(w->active->IsActive() ? w->active->objectIndex() : -1);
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
    // The focus frame of the active field.
    PixelRect f = w->active->frame();
    canvas.FrameRect(PixelRect{f.top - 2, f.left - 2, f.bottom + 2, f.right + 2}, 1, 0x808080);
  }
  if (w->container >= 0) {
    // The selected container's frame.
    PixelRect f = w->containerFrame;
    canvas.FrameRect(PixelRect{f.top - 2, f.left - 2, f.bottom + 2, f.right + 2}, 1, 0x808080);
  }
  POINT origin{doc->contentRect.left, doc->contentRect.top};
  ::ClientToScreen(static_cast<HWND>(doc->window), &origin);
  UpdateBrowseScrollBar(doc);
  LogEvent("browse drawn record %d view %s first %d at %ld %ld size %d %d", w->records.Current(),
           w->display->ListView() ? "list" : "form", w->display->firstRow(), origin.x, origin.y,
           content.right - content.left, content.bottom - content.top);
  return true;
}

bool BrowseClick(shell::DocRecord* doc, int h, int v, uint16_t modifiers) {
  BrowseWindow* w = WindowFor(doc);
  if (w == nullptr) return false;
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
  PixelRect frame;
  w->container = -1;
  bool onField = FieldAt(*w, doc, h, v, &index, &repetition, &frame);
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
      w->containerFrame = frame;
      LogEvent("browse container %d repetition %d selected", index, repetition);
    }
  } else if (onField) {
    if (EnterField(*w, index, repetition, frame, false)) w->active->Click(h, v, modifiers);
  } else if (!w->active->Exit(true)) {
    LogEvent("browse field refused %d", w->active->lastError());
  }
  Redraw(doc);
  return true;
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
  return true;
}

void BrowseContainerChanged(shell::DocRecord* doc) {
  if (BrowseWindow* w = WindowFor(doc)) w->records.Resync();
  Redraw(doc);
}

bool BrowseKey(shell::DocRecord* doc, uint32_t character, uint16_t modifiers) {
  BrowseWindow* w = WindowFor(doc);
  if (w == nullptr) return false;
  if (character == kKeyTab) return BrowseTabToField(doc, (modifiers & shell::kKeyShift) != 0);
  // Return and Enter in find mode press the Find button.
  if (doc->mode == shell::kFindMode && (character == kKeyReturn || character == kKeyEnter)) {
    PressFindButton(doc);
    return true;
  }
  if (w->active->IsActive()) {
    bool enter = character == kKeyEnter;
    // The text engine measures (and may draw) in the current port.
    shell::PortSaver saver(app::PortStack());
    app::FocusDocWindow(doc, app::kFocusContent);
    bool taken = w->active->Key(character, modifiers);
    if (enter) {
      if (taken) LogEvent("browse field committed");
      else LogEvent("browse field refused %d", w->active->lastError());
    }
    Redraw(doc);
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
  auto found = Windows().find(doc);
  return found != Windows().end() && found->second->active && found->second->active->IsActive();
}

bool BrowseActiveFieldContains(const shell::DocRecord* doc, int h, int v) {
  if (!BrowseHasActiveField(doc)) return false;
  const PixelRect& f = Windows().find(doc)->second->active->frame();
  return h >= f.left && h < f.right && v >= f.top && v < f.bottom;
}

bool ExitBrowseField(shell::DocRecord* doc, bool commit) {
  auto found = Windows().find(doc);
  if (found == Windows().end() || !found->second->active) return true;
  return ExitInWindowPort(doc, *found->second->active, commit);
}

bool SetBrowseViewFlag(shell::DocRecord* doc, int bit, bool toggle, bool value) {
  BrowseWindow* w = WindowFor(doc);
  if (w == nullptr || bit != 9) return false;  // table view and the text ruler are not built
  if (!ExitInWindowPort(doc, *w->active, true)) return false;
  layout::ApplyViewFlagBit(&w->layout.settings.viewFlags, bit, toggle, value);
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
    auto found = Windows().find(doc);
    if (found == Windows().end() || found->second->failed) return facts;
    w = found->second.get();
  }
  facts.hasLayout = true;
  facts.viewFlags = w->layout.settings.viewFlags;
  facts.layoutCount = w->layout.layoutCount;
  facts.fieldActive = w->active->IsActive();
  facts.fieldSelection = facts.fieldActive && w->active->HasSelection();
  facts.subset = w->records.IsSubset();
  facts.lastFind = w->records.HasLastFind();
  facts.findRequestCount = int(doc->core.findRequestCount);
  ContainerTarget container;
  if (BrowseContainerTarget(doc, &container)) {
    facts.containerSelected = true;
    uint8_t id[8] = {};
    facts.containerHasValue = ContainerValueId(container.set, container.object, container.repetition, id);
  }
  return facts;
}

bool BrowseEditCommand(shell::DocRecord* doc, EditCommand command, uint8_t undoKind) {
  BrowseWindow* w = WindowFor(doc);
  if (w != nullptr && w->container >= 0 && !w->active->IsActive()) {
    if (command == EditCommand::Copy) return CopyContainerPicture(doc);
    if (command == EditCommand::Paste || command == EditCommand::PastePlain) return PasteContainerPicture(doc);
  }
  if (w != nullptr && command == EditCommand::Copy && !w->active->IsActive() && doc->mode == shell::kBrowseMode)
    return CopyRecordAsText(*w);
  if (w == nullptr || w->editor == nullptr || !w->active->IsActive()) return false;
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

bool BrowseTabToField(shell::DocRecord* doc, bool backwards) {
  BrowseWindow* w = WindowFor(doc);
  if (w == nullptr) return false;
  // Leaving and entering fields measures (and may draw) text in the current
  // port, which a key or a command does not set as a click does.
  shell::PortSaver saver(app::PortStack());
  app::FocusDocWindow(doc, app::kFocusContent);
  struct Entry {
    int16_t index;
    int repetition;
    PixelRect frame;
  };
  std::vector<Entry> entries;
  int16_t count = 0;
  layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(w->layout.id, &count);
  bool findMode = doc->mode == shell::kFindMode;
  // The shown repetition of an enterable field, or false.
  auto reachable = [&](int16_t i, int repetition, PixelRect* frame) {
    if (i < 0 || i >= count || !EnterableByTab(records[i], findMode)) return false;
    PixelRect reps[kMostRepetitions];
    int n = FieldRects(*w, doc, records[i], reps);
    if (repetition < 1 || repetition > n) return false;
    *frame = reps[repetition - 1];
    return true;
  };
  std::vector<layout::TabOrderEntry> stored = layout::ReadTabOrderIndex(w->layout.fileSlot, w->layout.key);
  for (const layout::TabOrderEntry& e : stored) {
    PixelRect frame;
    if (reachable(e.objectIndex, e.repetition, &frame)) entries.push_back(Entry{e.objectIndex, e.repetition, frame});
  }
  if (stored.empty()) {
    // Without a stored order: every repetition of every enterable field, top
    // to bottom, then left to right.
    for (int16_t i = 0; i < count; ++i)
      for (int k = 1; k <= kMostRepetitions; ++k) {
        PixelRect frame;
        if (!reachable(i, k, &frame)) break;
        entries.push_back(Entry{i, k, frame});
      }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
      return a.frame.top != b.frame.top ? a.frame.top < b.frame.top : a.frame.left < b.frame.left;
    });
  }
  LogEvent("browse tab %s among %d fields%s", backwards ? "back" : "on", int(entries.size()),
           stored.empty() ? "" : " in the stored order");
  if (entries.empty()) return false;
  int n = int(entries.size());
  // The field the keys go to now: the one being edited, or a check-box or
  // radio-button field.
  int16_t currentIndex = w->active->IsActive() ? w->active->objectIndex() : w->values->focusObject();
  int currentRepetition = w->active->IsActive() ? w->active->repetition() : w->values->focusRepetition();
  int at = -1;
  for (int k = 0; k < n && at < 0; ++k)
    if (entries[size_t(k)].index == currentIndex && entries[size_t(k)].repetition == currentRepetition) at = k;
  // Without a current field the walk starts at the beginning or the end; it
  // wraps at both, and stops when it comes back to where it started.
  int start = at >= 0 ? at : (backwards ? 0 : n - 1);
  ChoiceContext choices{doc, w->layout.id, *w->values, *w->store};
  for (int step = 1; step <= n; ++step) {
    const Entry& next = entries[size_t(((start + (backwards ? -step : step)) % n + n) % n)];
    if (next.index == currentIndex && next.repetition == currentRepetition) break;
    if (!w->active->Exit(true)) {
      LogEvent("browse field refused %d", w->active->lastError());
      Redraw(doc);
      return true;
    }
    LeaveChoiceField(choices);
    uint8_t kind = records[next.index].kind.field.displayKind;
    if (IsChoiceField(doc, records[next.index]) && kind != kPopupMenuKind) {
      EnterChoiceField(choices, next.index, next.repetition);
      break;
    }
    if (EnterField(*w, next.index, next.repetition, next.frame, true)) break;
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
  bool entered = repetition >= 1 && repetition <= n && EnterField(*w, index, repetition, reps[repetition - 1], true);
  Redraw(doc);
  return entered;
}

bool BrowseReorderRecords(shell::DocRecord* doc, const std::function<bool(core::RecordSet* shown)>& reorder) {
  BrowseWindow* w = WindowFor(doc);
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

void BrowseIdle(shell::DocRecord* doc) {
  auto found = Windows().find(doc);
  if (found == Windows().end() || !found->second->active || !found->second->active->IsActive()) return;
  shell::PortSaver saver(app::PortStack());
  app::FocusDocWindow(doc, app::kFocusContent);
  found->second->active->Idle();
}

const layout::LayoutNameList* BrowseLayoutList(shell::DocRecord* doc, const std::string& defaultName) {
  BrowseWindow* w = WindowFor(doc);
  if (w == nullptr) return nullptr;
  if (!w->listRead) {
    layout::CurrentLayoutView current;
    current.key = w->layout.key;
    current.viewFlags = w->layout.settings.viewFlags;
    int16_t number = 0;
    layout::RebuildLayoutList(&w->layoutList, w->layout.fileSlot, current, defaultName, &number);
    if (number > 0) w->layout.number = number;
    w->layout.layoutCount = int16_t(w->layoutList.items.size());
    w->listRead = true;
  }
  return &w->layoutList;
}

int BrowseCurrentLayoutIndex(shell::DocRecord* doc) {
  BrowseWindow* w = WindowFor(doc);
  return w == nullptr ? -1 : w->layout.number - 1;
}

bool BrowseGoToLayout(shell::DocRecord* doc, int listIndex) {
  BrowseWindow* w = WindowFor(doc);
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
  Redraw(doc);
  return true;
}

void CloseBrowseLayout(shell::DocRecord* doc, bool storeLast) {
  auto found = Windows().find(doc);
  if (found == Windows().end() || found->second->failed) return;
  BrowseWindow& w = *found->second;
  if (w.active) ExitInWindowPort(doc, *w.active, false);
  layout::CloseWindowLayout(&w.layout, storeLast);
  if (storeLast) LogEvent("browse layout %d stored as the last shown", int(w.layout.number));
}

void ForgetBrowseWindow(const shell::DocRecord* doc) {
  auto found = Windows().find(doc);
  if (found == Windows().end()) return;
  BrowseWindow& w = *found->second;
  if (w.active) w.active->Exit(false);
  ForgetBrowseScrollBar(doc);
  // The document's record sets were closed with it; only memory is left to free.
  w.records.Abandon();
  layout::UnloadWindowLayout(&w.layout);
  Windows().erase(found);
}

bool BrowseSourcesOf(shell::DocRecord* doc, BrowseSources* sources) {
  BrowseWindow* w = doc != nullptr ? StateOf(doc) : nullptr;
  if (w == nullptr) return false;
  if (w->records.InFindRequests()) {
    w->active->Exit(true);
    w->records.UseFindRequests(false);
  }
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
  w->values->SetRecordSet(w->records.set());
  w->display->ScrollRecordIntoView(doc->contentRect.bottom - doc->contentRect.top, PassOf(doc));
  LogState(doc, *w);
  Redraw(doc);
}

}  // namespace tabulo::browse
