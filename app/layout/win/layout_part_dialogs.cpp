// The part definition dialog (template 5030) and what opens it: a double
// click on the selected part's label, the Layouts menu's part command, and
// the part tool of the status strip, dragged into the layout (its drop
// inside a part carves the new part from that part's top, below every part
// it adds one at the end, on a boundary it opens the part above). Each
// change is one part action that Undo takes back. The dialog's rules are
// part_definition.h's; its field list is a plain list box of the chosen
// table's fields, its relationship pop-up a drop-down list.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "alert_wiring.h"
#include "colors_patterns.h"
#include "event_log.h"
#include "fields/field_area.h"
#include "layout_mode.h"
#include "layout_mode_window.h"
#include "listed_fields.h"
#include "number_edit_ctls.h"
#include "page_background.h"
#include "part_break_field.h"
#include "part_definition.h"
#include "part_tool_drop.h"
#include "qv_dialog.h"
#include "validation_alerts.h"
#include "xevt.h"
#include "xqd.h"

namespace tabulo::app {
namespace layout_mode {
namespace {

// Runs the part definition dialog and turns an accepted one into a part action. The dialog keeps
// its choices in one PartDialogState: each control event changes that state through the layout
// rules, then Show copies it back to the controls. On OK the result goes into the caller's
// descriptor, and the layout itself is touched only after the dialog has closed. From there the
// order is BeginPartAction, the change on the window's partAction, then EndPartAction, which sets
// up Undo and redraws.
constexpr UINT kTemplate = 5030;
// Only the starting type of a dropped part: it goes into the dialog in the descriptor, and OK may
// replace it.
constexpr int16_t kNewPartType = layout::kHeader;

// Answers the calls SavePartDefinition makes while it checks the user's choices. The field name is
// kept only for the log and the alert; the check itself works on the key.
class DialogHost : public layout::PartDefinitionHost {
 public:
  DialogHost(shell::DocRecord* doc, std::string fieldName) : m_doc(doc), m_fieldName(std::move(fieldName)) {}
  int16_t CheckBreakField(const uint8_t* valueKey) override {
    uint8_t relationship[256] = {}, field[256] = {};
    uint16_t repetition = 1;
    // Stands as the answer when the key can't be split, so an unreadable key is refused like a bad
    // field.
    int16_t code = layout::kBadBreakField;
    // Both names carry their length in the first byte. A relationship of length 0 is passed on as
    // nullptr, meaning the field is named without one.
    if (core::SplitFieldValueKey(valueKey, relationship, field, &repetition))
      code = layout::CheckBreakField(&m_doc->core, relationship[0] != 0 ? relationship : nullptr, field);
    LogEvent("part dialog break field %s check %d", m_fieldName.c_str(), code);
    if (code != 0) {
      int16_t shown = code;
      shell::ShowCalcErrorAlert(m_fieldName, shown, std::string(), false, AlertDialogs());
    }
    return code;
  }
  int AskSubsummaryKind() override {
    const int answer = Alerts().AskConfirmAlert(layout::kSubsummaryKindQuestion);
    LogEvent("part dialog question %d answer %d", layout::kSubsummaryKindQuestion, answer);
    return answer;
  }
  void ShowAlert(int16_t code) override { PartHost().ShowAlert(code); }

 private:
  shell::DocRecord* m_doc;
  std::string m_fieldName;
};

// The caller's descriptor is written in one place, at the end of a successful OnOK, so Cancel or a
// refused OK leaves it as it was. The parts are held by reference and must outlive the dialog.
class CPartDefinitionDlg : public CQVDialog {
 public:
  CPartDefinitionDlg(shell::DocRecord* doc, const std::vector<layout::PartRecord>& parts,
                     layout::PartDefinitionMode mode, int16_t index, layout::PartRecord* descriptor)
      : CQVDialog(kTemplate, nullptr, nullptr, 1),
        m_doc(doc), m_parts(parts), m_mode(mode), m_index(index), m_descriptor(descriptor) {}

  BOOL OnInitDialog() override {
    CQVDialog::OnInitDialog();
    m_state = layout::OpenPartDefinition(m_parts, m_mode, m_index, *m_descriptor);
    // The stored break field: which table, which field.
    uint8_t relationship[256] = {}, field[256] = {};
    uint16_t repetition = 1;
    // Only a stored key with a length of 1 to 15 is split. For any other length, or when the split
    // fails, both lengths are set to 0, so the pop-up stays on Current File and no field is
    // selected.
    if (m_descriptor->breakField[0] == 0 || m_descriptor->breakField[0] > 15 ||
        !core::SplitFieldValueKey(m_descriptor->breakField, relationship, field, &repetition))
      relationship[0] = field[0] = 0;
    m_relationships = field_lists::ListRelationships(&m_doc->core);
    ::SendDlgItemMessageA(m_hWnd, layout::kRelationshipPopup, CB_ADDSTRING, 0, LPARAM("Current File"));
    // Row 0 is Current File, so the relationship at i sits on row i + 1: the third one (i = 2) is
    // row 3. Relationship() undoes this shift, so the rows must stay in the order they are added.
    int current = 0;
    for (size_t i = 0; i < m_relationships.size(); ++i) {
      ::SendDlgItemMessageA(m_hWnd, layout::kRelationshipPopup, CB_ADDSTRING, 0,
                            LPARAM(m_relationships[i].name.c_str()));
      // Compares the length byte and the bytes it counts: a key of length 4 compares 5 bytes.
      if (relationship[0] != 0 && std::memcmp(m_relationships[i].key, relationship, size_t(relationship[0]) + 1) == 0)
        current = int(i) + 1;
    }
    ::SendDlgItemMessageA(m_hWnd, layout::kRelationshipPopup, CB_SETCURSEL, WPARAM(current), 0);
    // Must follow the pop-up's selection, which FillFields reads to pick the table, and the
    // opening of m_state, which it updates.
    FillFields(field[0] != 0 ? field : nullptr);
    m_count = new CQVWholeEditCtl;  // deletes itself with its window
    m_count->SubclassDlgItem(layout::kCountEdit, this);
    m_count->SetRange(1, layout::kLargestBreakCount);
    m_count->SetClampsOutOfRange(true);
    m_count->SetValue(m_state.count);
    Show();
    LogEvent("part dialog open mode %d index %d kinds %s checked %d", int(m_mode), m_index, EnabledKinds().c_str(),
             m_state.radio);
    // FALSE tells the dialog manager that the focus is already set; TRUE would let it move the
    // focus to its own first control.
    if (m_state.Checked(layout::kBreakEveryBox)) {
      m_count->SetFocus();
      m_count->SetSel(0, -1);
      return FALSE;
    }
    return TRUE;
  }

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    const int item = LOWORD(wParam), code = HIWORD(wParam);
    if (item >= layout::kFirstKindRadio && item <= layout::kLastKindRadio && code == BN_CLICKED) {
      layout::ChoosePartKind(&m_state, item);
      // The new kind may have dropped the field from the state; the list's selection is cleared to
      // match, since OnOK reads the field from the list.
      if (!m_state.fieldChosen) ::SendDlgItemMessageA(m_hWnd, layout::kBreakFieldList, LB_SETCURSEL, WPARAM(-1), 0);
      Show();
      return TRUE;
    }
    if (item >= layout::kBreakBeforeBox && item <= layout::kNoColumnSplitBox && code == BN_CLICKED) {
      layout::ClickPartOption(&m_state, item);
      Show();
      if (item == layout::kBreakEveryBox && m_state.Checked(item)) {
        m_count->SetFocus();
        m_count->SetSel(0, -1);
      }
      return TRUE;
    }
    if (item == layout::kRelationshipPopup && code == CBN_SELCHANGE) {
      // A field belongs to one table, so another relationship starts with no field selected.
      FillFields(nullptr);
      layout::ChooseBreakField(&m_state, false);
      Show();
      return TRUE;
    }
    if (item == layout::kBreakFieldList && code == LBN_SELCHANGE) {
      const field_lists::ListedField* field = SelectedField();
      LogEvent("part dialog field %s", field != nullptr ? field->name.c_str() : "-");
      layout::ChooseBreakField(&m_state, field != nullptr);
      Show();
      return TRUE;
    }
    return CQVDialog::OnCommand(wParam, lParam);
  }

  void OnOK() override {
    if (!layout::PartDefinitionMayFinish(m_state) || !UpdateData(TRUE)) return;
    // Clamped before narrowing to 16 bits, so a value of 0 is saved as 1 and a large one can't
    // wrap.
    m_state.count = int16_t(std::clamp<int32_t>(m_count->GetValue(), 1, layout::kLargestBreakCount));
    const field_lists::ListedField* field = SelectedField();
    uint8_t key[256] = {};
    std::string name;
    if (field != nullptr) {
      const int relationship = Relationship();
      // nullptr stands for the current file; the pop-up's row less one indexes the relationships.
      const uint8_t* relation = relationship > 0 ? m_relationships[size_t(relationship - 1)].key : nullptr;
      if (!core::MakeFieldValueKey(relation, field->key, 1, key)) key[0] = 0;
      name = relationship > 0 ? m_relationships[size_t(relationship - 1)].name + "::" + field->name : field->name;
    }
    DialogHost host(m_doc, name);
    // Saved into a copy, so a refusal part of the way through can't leave a half-changed
    // descriptor with the caller.
    layout::PartRecord result = *m_descriptor;
    if (!layout::SavePartDefinition(m_parts, m_mode, m_index, &m_state, field != nullptr ? key : nullptr, &result,
                                    host)) {
      // The save may clear the chosen field in m_state. The list then loses its selection too and
      // takes the focus for another choice, and the dialog stays open.
      if (!m_state.fieldChosen) {
        ::SendDlgItemMessageA(m_hWnd, layout::kBreakFieldList, LB_SETCURSEL, WPARAM(-1), 0);
        ::SetFocus(::GetDlgItem(m_hWnd, layout::kBreakFieldList));
      }
      Show();
      return;
    }
    *m_descriptor = result;
    LogEvent("part dialog ok type %d flags %04X count %d break %s", result.type, result.flags, result.breakCount,
             result.breakField[0] != 0 ? name.c_str() : "-");
    CQVDialog::OnOK();
  }

 private:
  // The chosen relationship counted from 1, or 0 for Current File, for no selection (CB_ERR is -1)
  // and for a row past the list.
  int Relationship() const {
    const int at = int(::SendDlgItemMessageA(m_hWnd, layout::kRelationshipPopup, CB_GETCURSEL, 0, 0));
    return at > 0 && size_t(at) <= m_relationships.size() ? at : 0;
  }

  // The pointer is into m_fields and is good only until FillFields replaces that list. No
  // selection (LB_ERR is -1) gives nullptr.
  const field_lists::ListedField* SelectedField() const {
    const int row = int(::SendDlgItemMessageA(m_hWnd, layout::kBreakFieldList, LB_GETCURSEL, 0, 0));
    return row >= 0 && size_t(row) < m_fields.size() ? &m_fields[size_t(row)] : nullptr;
  }

  // The fields of the chosen table; `select` (a field key) chosen when listed.
  void FillFields(const uint8_t* select) {
    const int relationship = Relationship();
    const uint8_t none[6] = {};
    m_fields = field_lists::ListFields(&m_doc->core,
                                           relationship > 0 ? m_relationships[size_t(relationship - 1)].key : none);
    ::SendDlgItemMessageA(m_hWnd, layout::kBreakFieldList, LB_RESETCONTENT, 0, 0);
    int selected = -1;
    for (size_t i = 0; i < m_fields.size(); ++i) {
      ::SendDlgItemMessageA(m_hWnd, layout::kBreakFieldList, LB_ADDSTRING, 0, LPARAM(m_fields[i].name.c_str()));
      // Compares the length byte and at most five bytes after it: length 3 compares 4 bytes,
      // length 9 compares 6. The loop runs on, so the last match would be the one selected.
      if (select != nullptr && std::memcmp(m_fields[i].key, select, size_t(std::min<uint8_t>(select[0], 5)) + 1) == 0)
        selected = int(i);
    }
    ::SendDlgItemMessageA(m_hWnd, layout::kBreakFieldList, LB_SETCURSEL, WPARAM(selected), 0);
    // Keeps the state's idea of a chosen field in step with the list; callers still have to call
    // Show.
    layout::ChooseBreakField(&m_state, selected >= 0);
  }

  // The controls as the rules have them now.
  void Show() {
    // Walks the whole range of ids, skipping those with no control. Setting a check mark here
    // sends no BN_CLICKED, so Show doesn't lead back into OnCommand.
    for (int id = layout::kFirstKindRadio; id <= layout::kBreakFieldList; ++id) {
      HWND control = ::GetDlgItem(m_hWnd, id);
      if (control == nullptr) continue;
      ::EnableWindow(control, m_state.Enabled(id));
      const bool box = id <= layout::kLastKindRadio || (id >= layout::kBreakBeforeBox && id <= layout::kNoColumnSplitBox);
      if (box) ::CheckDlgButton(m_hWnd, id, m_state.Checked(id) ? BST_CHECKED : BST_UNCHECKED);
    }
    const bool finish = layout::PartDefinitionMayFinish(m_state);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), finish);
    // While the definition can't be finished OK is disabled, so Cancel is made the default button
    // instead.
    SetDialogDefaultAndCancel(this, finish ? IDOK : IDCANCEL, IDCANCEL);
  }

  std::string EnabledKinds() const {
    std::string kinds;
    for (int id = layout::kFirstKindRadio; id <= layout::kLastKindRadio; ++id)
      if (m_state.Enabled(id)) kinds += (kinds.empty() ? "" : ",") + std::to_string(id);
    return kinds.empty() ? "-" : kinds;
  }

  shell::DocRecord* m_doc;
  const std::vector<layout::PartRecord>& m_parts;
  layout::PartDefinitionMode m_mode;
  int16_t m_index;
  layout::PartRecord* m_descriptor;
  layout::PartDialogState m_state;
  CQVWholeEditCtl* m_count = nullptr;
  // In pop-up order, one row behind it because of Current File.
  std::vector<field_lists::ListedRelationship> m_relationships;
  // In list box order: row n is m_fields[n].
  std::vector<field_lists::ListedField> m_fields;
};

}  // namespace

// Clears the part selection before the dialog opens, and a cancelled dialog doesn't bring it back.
// Callers therefore pass the index by value and must not read selectedPart afterwards. True means
// that OK was accepted and the descriptor holds the new definition.
bool RunPartDefinitionDialog(shell::DocRecord* doc, layout::WindowLayout* layout, layout::PartDefinitionMode mode,
                             int16_t index, layout::PartRecord* descriptor) {
  LayoutModeWindow& window = WindowState(doc);
  window.selectedPart = -1;
  Redraw(doc);
  RefreshLayoutSizePalette(doc);
  CPartDefinitionDlg dialog(doc, layout->parts, mode, index, descriptor);
  const bool ok = dialog.DoModal() == IDOK;
  if (!ok) LogEvent("part dialog cancelled");
  // The keys come back to the window.
  ::SetFocus(static_cast<HWND>(doc->window));
  return ok;
}

// The dialogs work on the parts as they stand, a pending deletion left in
// place (no kind or place counts it): a cancelled dialog leaves the last
// action to Undo. OK commits it and starts the new one.
void ChangePartViaDialog(shell::DocRecord* doc, layout::WindowLayout* layout, int16_t index) {
  if (index < 0 || index >= int16_t(layout->parts.size()) || !MayEditWindowLayout(doc, true)) return;
  // A copy: the layout's own part changes only through ChangePartDefinition, which also gets the
  // partAction that Undo works from.
  layout::PartRecord descriptor = layout->parts[size_t(index)];
  // The marks of a pending action are no part of the definition.
  descriptor.flags &= uint16_t(~(layout::kPartInAction | layout::kPartDeleted));
  if (!RunPartDefinitionDialog(doc, layout, layout::kChangePartMode, index, &descriptor)) return;
  if (!BeginPartAction(doc, layout)) return;
  LayoutModeWindow& window = WindowState(doc);
  if (!layout::ChangePartDefinition(layout, &window.partAction, index, descriptor)) return;
  EndPartAction(doc, layout, "changed");
  LogPartKinds(layout, "changed");
}

void DropPartTool(shell::DocRecord* doc) {
  layout::WindowLayout* layout = LayoutOf(doc);
  if (layout == nullptr || !MayEditWindowLayout(doc, true)) return;
  Mapping mapping;
  shell::XNRect drawRect{};
  if (!MappingOf(doc, &mapping) || !LayoutDrawRectOf(doc, &drawRect)) return;
  // A line across the layout follows the mouse, with a label-sized box at its left.
  auto feedback = [&](int16_t y) {
    // Drawn in XOR, so a second call with the same y erases the first. XorLayoutRow leaves the pen
    // normal, which is why XOR mode is set again for the box. With row 200 and a left edge of 10,
    // the box runs from 188 to 200 down and 10 to 58 across.
    XorLayoutRow(mapping, drawRect, y, 0, false);
    const int16_t row = int16_t(mapping.origin.v + shell::ScaleToScreen(mapping.scale, y));
    ::XNRect box{int16_t(row - 12), drawRect.left, row, int16_t(drawRect.left + 48)};
    XQD::PenMode(toolbox::kPatXor);
    XQD::FrameRect(&box);
    XQD::PenNormal();
  };
  int16_t shownAt = 0;
  bool shown = false;
  do {
    const int16_t y = MouseInLayout(mapping).v;
    // In a do-while loop, continue goes on to the StillDown test, so a mouse at rest neither
    // flickers nor keeps the loop from ending.
    if (shown && y == shownAt) continue;
    if (shown) feedback(shownAt);
    shownAt = y;
    feedback(shownAt);
    shown = true;
  } while (XEvt::StillDown());
  // Erases the last line before a dialog or redraw can cover it; a later XOR would leave a stray
  // mark.
  if (shown) feedback(shownAt);
  const int16_t y = MouseInLayout(mapping).v;
  if (!MouseOverContent(doc)) {
    LogEvent("part tool released outside");
    return;
  }
  const layout::PartToolDrop drop = layout::PlanPartToolDrop(layout->parts, y);
  LogEvent("part tool drop %d kind %d index %d top %d height %d", y, int(drop.kind), drop.index, drop.top,
           drop.height);
  switch (drop.kind) {
    case layout::PartToolDrop::kRefused:
      PartHost().ShowAlert(layout::kPartPlaceRefused);
      return;
    case layout::PartToolDrop::kChange:
      ChangePartViaDialog(doc, layout, drop.index);
      return;
    // Leaves the switch only; the insertion follows below.
    case layout::PartToolDrop::kInsert:
      break;
    default:
      return;
  }
  layout::PartRecord descriptor;
  layout::InitPartRecord(&descriptor, kNewPartType);
  // The action begins only after OK, so a cancelled dialog leaves the previous action to Undo.
  if (!RunPartDefinitionDialog(doc, layout, layout::kInsertPartMode, drop.index, &descriptor) ||
      !BeginPartAction(doc, layout))
    return;
  LayoutModeWindow& window = WindowState(doc);
  // The place the drop named, once a pending deletion has gone.
  const int16_t at = layout::CommitBefore(layout, &window.partAction, drop.index);
  // A negative place is a failure only if the drop named a part. A drop index that was negative
  // from the start goes on to InsertPartAt.
  if (drop.index >= 0 && at < 0) return;
  if (layout::InsertPartAt(layout, &window.partAction, descriptor, at, drop.height) < 0) return;
  EndPartAction(doc, layout, "inserted");
  LogPartKinds(layout, "inserted");
}

}  // namespace layout_mode

// The mode is tested as well, so a selection still held in the window's state doesn't count
// outside layout mode.
bool LayoutPartSelected(const shell::DocRecord* doc) {
  const layout_mode::LayoutModeWindow* window = layout_mode::FindWindowState(doc);
  return doc != nullptr && doc->mode == shell::kLayoutMode && window != nullptr && window->selectedPart >= 0;
}

// Returns 1 once the command has a selected part to work on, even if the dialog is then cancelled
// or the change refused; 0 means there was no layout or no selected part.
int32_t LayoutPartCommand(shell::DocRecord* doc) {
  layout::WindowLayout* layout = layout_mode::LayoutOf(doc);
  if (layout == nullptr || !LayoutPartSelected(doc)) return 0;
  layout_mode::ChangePartViaDialog(doc, layout, layout_mode::WindowState(doc).selectedPart);
  return 1;
}

}  // namespace tabulo::app
