// The field format dialog over the dialog base: the field format model
// loads, enables and saves its controls; the repetition counts and the
// caption come from the selected fields' definitions; the value list
// pop-up is the field editors' one.
#include "field_format_dialog.h"

#include <afxwin.h>

#include <cstring>
#include <string>
#include <vector>

#include "alert_wiring.h"
#include "event_log.h"
#include "field_format_model.h"
#include "format_dialog_caption.h"
#include "format_dialog_launch.h"
#include "layout_mode.h"
#include "layout_mode_window.h"
#include "loaded_layouts.h"
#include "number_edit_ctls.h"
#include "qv_dialog.h"
#include "qv_pages.h"
#include "qv_popup_ctl.h"
#include "field_editor_host.h"
#include "value_list_popup.h"
#include "xmenu.h"

namespace tabulo::app {
namespace {

namespace fm = layout::formats;

constexpr UINT kFieldFormatTemplate = 5009;
constexpr int kKindPopup = 102, kValueListPopup = 104, kScrollBarBox = 105, kOtherBox = 106, kOtherListsBox = 107;
constexpr int kRepetitionsEdit = 112, kOrientationPopup = 113, kEntryBox = 114, kSelectAllBox = 115;
constexpr int16_t kKindMenu = 58, kOrientationMenu = 59;
constexpr int16_t kSeparatorsShown = 0;

// What the selection holds for the dialog: the selected fields' facts and
// the topmost field's name.
struct FieldSelection {
  std::vector<int> repetitions;
  fm::FieldSelectionKinds kinds;
  std::string name;
  bool anySelected = false;
  uint8_t ownValueList[6] = {};  // the one field's list, when it validates by one
  bool oneField = false;
};

// Gathers everything the dialog needs to know about the selection before it opens; the dialog
// keeps its own copy.
FieldSelection ReadSelection(shell::DocRecord* doc) {
  FieldSelection selection;
  layout::WindowLayout* layout = layout_mode::LayoutOf(doc);
  // This counts selected objects of every type, so it can be true while the list of fields is
  // empty.
  selection.anySelected = layout != nullptr && layout::CountSelectedObjects(layout_mode::ObjectsOf(layout)) > 0;
  const std::vector<layout::LayoutObjectRecord> fields = SelectedFieldObjects(doc);
  for (const layout::LayoutObjectRecord& field : fields) {
    const FieldObjectFacts facts = FieldObjectFactsOf(doc, field);
    selection.repetitions.push_back(facts.repetitions);
    // One container or summary field among several is enough to set its flag, and
    // FieldFormatAlerts is given these flags after OK.
    selection.kinds.containerField = selection.kinds.containerField || facts.dataType == 5;
    selection.kinds.summaryField = selection.kinds.summaryField || facts.storageKind == 3;
    // The list is taken for a single field only, since several fields may validate by different
    // lists. It stays all zero when the field validates by none.
    if (fields.size() == 1) std::memcpy(selection.ownValueList, facts.valueList, 6);
  }
  selection.oneField = fields.size() == 1;
  if (selection.oneField) selection.name = FieldDisplayName(doc, fields[0]);
  return selection;
}

// The topmost selected field's own field format over the current formats.
layout::DefaultFormats FieldFormatsForDialog(shell::DocRecord* doc) {
  // The formats are built in layers: the current formats, then the topmost field's number, date,
  // time and text formats from FormatsForDialog, then its display kind, options, repetitions and
  // value list below. With no field selected the first layer is edited as it is.
  layout::DefaultFormats formats = FormatsForDialog(doc);
  const std::vector<layout::LayoutObjectRecord> fields = SelectedFieldObjects(doc);
  layout::WindowLayout* layout = layout_mode::LayoutOf(doc);
  if (fields.empty() || layout == nullptr) return formats;
  const layout::LayoutObjectRecord& field = fields[0];
  formats.displayKind = field.kind.field.displayKind;
  formats.fieldOptions = field.kind.field.fieldOptions;
  formats.repetitions = field.kind.field.repetitions;
  uint8_t style[layout::kStyleBufferSize];
  // If the text style cannot be loaded, the value list of the current formats stays, while the
  // three members set above still come from the field.
  if (layout::LoadObjectTextStyle(layout->id, field, style))
    std::memcpy(formats.valueList, reinterpret_cast<const layout::FieldTextStyle*>(style)->valueList, 6);
  return formats;
}

// m_controls is the last known state of the controls. Read lays the window's present state over
// it, Enable lets the model adjust the result and stores it back, and OnOK saves a fresh Read into
// m_formats. The formats therefore stay as loaded until OK.
class CFieldFormatDlg : public CQVDialog {
 public:
  CFieldFormatDlg(shell::DocRecord* doc, const layout::DefaultFormats& formats, const FieldSelection& selection)
      : CQVDialog(kFieldFormatTemplate, nullptr, nullptr, 1),
        m_doc(doc),
        m_formats(formats),
        m_selection(selection),
        m_range(fm::RepetitionRangeOf(selection.repetitions)) {
    // A null list tells the model that there is no single field whose validation list could be
    // offered.
    m_controls = fm::LoadFieldFormat(formats, selection.oneField ? selection.ownValueList : nullptr);
    SetCaptionTexts(this, fm::FieldFormatCaption(selection.repetitions, WindowsText(selection.name), CaptionItemTexts()));
  }
  // The menus are null when the dialog never reached OnInitDialog or when EnabledMenu could not
  // create them.
  ~CFieldFormatDlg() override {
    for (XMenu* menu : {m_kinds, m_orientations})
      if (menu != nullptr) menu->Destroy();
  }

  const layout::DefaultFormats& Formats() const { return m_formats; }
  const fm::RepetitionRange& Range() const { return m_range; }
  std::string KindText() const { return m_kindText; }

  BOOL OnInitDialog() override {
    const BOOL answer = CQVDialog::OnInitDialog();
    const fm::FieldFormatControls& c = m_controls;
    ::CheckRadioButton(m_hWnd, fm::kStandardField, fm::kValueListField, c.radio);
    m_kinds = EnabledMenu(kKindMenu);
    Popup(kKindPopup, c.kindItem, m_kinds);
    m_valueLists.Build(this, kValueListPopup, &m_doc->core, c.valueList);
    m_orientations = EnabledMenu(kOrientationMenu);
    Popup(kOrientationPopup, c.orientation, m_orientations);
    Check(kScrollBarBox, c.scrollBar);
    Check(kOtherBox, c.box106);
    Check(kOtherListsBox, c.box107);
    Check(kEntryBox, c.box114);
    Check(kSelectAllBox, c.box115);
    m_repetitions = new CQVWholeEditCtl;  // deletes itself with its window
    m_repetitions->SubclassDlgItem(kRepetitionsEdit, this);
    // The upper limit comes from the repetition counts of the selected fields. A stored count
    // below 1 is shown as 1, to stay inside the range.
    m_repetitions->SetRange(1, m_range.highest);
    m_repetitions->SetValue(c.repetitions < 1 ? 1 : c.repetitions);
    // Filling the controls can itself send commands, such as EN_CHANGE from the edit. They are
    // ignored up to here, because Enable would read controls not yet set; it is then called once
    // by hand.
    m_loaded = true;
    Enable();
    if (m_range.highest >= 2) FocusEditText(m_hWnd, kRepetitionsEdit);
    LogEvent("field-format-dialog open radio %d kind %d highest %d lowest %d repetitions %d", c.radio, c.kindItem,
             m_range.highest, m_range.lowest, c.repetitions);
    (void)answer;
    // FALSE tells Windows that the code has placed the focus itself, here in the repetitions edit.
    // With a highest count of 1 the default focus is kept.
    return m_range.highest >= 2 ? FALSE : TRUE;
  }

  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    if (message != WM_COMMAND || !m_loaded) return CQVDialog::OnWndMsg(message, wParam, lParam, pResult);
    const int item = LOWORD(wParam), code = HIWORD(wParam);
    const BOOL handled = CQVDialog::OnWndMsg(message, wParam, lParam, pResult);
    // The chosen key has to be in m_controls before Enable runs below, as Read starts from that
    // copy and does not ask the pop-up for the key. If TakeChoice fails, the former list stays.
    if (code == CBN_SELCHANGE && item == kValueListPopup) {
      uint8_t key[6] = {};
      if (m_valueLists.TakeChoice(key)) std::memcpy(m_controls.valueList, key, 6);
    }
    // A choice of a list or its kind, or a click on the list's label, means a value list.
    if ((code == CBN_SELCHANGE && (item == kKindPopup || item == kValueListPopup)) ||
        (code == BN_CLICKED && item == 103))
      ::CheckRadioButton(m_hWnd, fm::kStandardField, fm::kValueListField, fm::kValueListField);
    if (code == BN_CLICKED && item == fm::kValueListField) ::SetFocus(::GetDlgItem(m_hWnd, kKindPopup));
    // EN_CHANGE is included so that typing another repetition count also refreshes what is
    // enabled.
    if (code == BN_CLICKED || code == CBN_SELCHANGE || code == EN_CHANGE) Enable();
    return handled;
  }

  void OnOK() override {
    if (!UpdateData(TRUE)) return;
    const fm::FieldFormatControls c = Read();
    fm::SaveFieldFormat(c, &m_formats);
    // The text is fetched while the window still exists; FieldFormatCommand needs it for an alert
    // after DoModal has returned.
    m_kindText = PopupText(kKindPopup);
    LogEvent("field-format-dialog ok kind %d options 0x%02X repetitions %d", int(m_formats.displayKind),
             unsigned(m_formats.fieldOptions), int(m_formats.repetitions));
    CQVDialog::OnOK();
  }

 private:
  void Check(int item, bool on) const { ::CheckDlgButton(m_hWnd, item, on ? BST_CHECKED : BST_UNCHECKED); }
  bool IsChecked(int item) const { return ::IsDlgButtonChecked(m_hWnd, item) == BST_CHECKED; }
  void Popup(int item, int current, XMenu* menu) {
    DialogHostRef(this).SetPopupMenu(int16_t(item), kSeparatorsShown, int16_t(current), menu, 1, 1, 0);
  }
  int PopupItem(int item) const { return ShownPopupItem(m_hWnd, item); }
  // Gives an empty string when nothing is chosen, as CB_GETCURSEL then answers -1 and the buffer
  // stays zeroed.
  std::string PopupText(int item) const {
    HWND popup = ::GetDlgItem(m_hWnd, item);
    const LRESULT at = ::SendMessageA(popup, CB_GETCURSEL, 0, 0);
    char text[256] = {};
    if (at >= 0) ::SendMessageA(popup, CB_GETLBTEXT, WPARAM(at), LPARAM(text));
    return text;
  }

  fm::FieldFormatControls Read() const {
    // Starting from m_controls keeps what has no readable control, such as the value list key. A
    // pop-up with no choice gives item 0 and likewise leaves the former value in place.
    fm::FieldFormatControls c = m_controls;
    c.radio = IsChecked(fm::kValueListField) ? fm::kValueListField : fm::kStandardField;
    const int kind = PopupItem(kKindPopup);
    if (kind >= 1) c.kindItem = kind;
    c.scrollBar = IsChecked(kScrollBarBox);
    c.box106 = IsChecked(kOtherBox);
    c.box107 = IsChecked(kOtherListsBox);
    c.box114 = IsChecked(kEntryBox);
    c.box115 = IsChecked(kSelectAllBox);
    // The edit exists only once OnInitDialog has made it; before that the loaded count stands.
    if (m_repetitions != nullptr) c.repetitions = int(m_repetitions->GetValue());
    const int orientation = PopupItem(kOrientationPopup);
    if (orientation >= 1) c.orientation = orientation;
    return c;
  }

  // Runs after loading and again after each click, choice or edit.
  void Enable() {
    fm::FieldFormatControls c = Read();
    // The model gets a pointer and may change the controls as well as say what is enabled. That is
    // why box 107 is checked again from c below and c becomes the new m_controls.
    const fm::FieldFormatEnabling e = fm::FieldFormatEnabled(&c, m_selection.anySelected, m_range, true);
    // Items 108 and 109 follow the repetitions edit, and 110 and 111 the orientation pop-up, so
    // each group is enabled or greyed as one.
    for (int item : {kRepetitionsEdit, 108, 109}) EnableDialogItem(m_hWnd, item, e.repetitions);
    for (int item : {kOrientationPopup, 110, 111}) EnableDialogItem(m_hWnd, item, e.orientation);
    EnableDialogItem(m_hWnd, kSelectAllBox, e.box115);
    EnableDialogItem(m_hWnd, kScrollBarBox, e.scrollBar);
    EnableDialogItem(m_hWnd, kValueListPopup, e.valueList);
    EnableDialogItem(m_hWnd, kOtherBox, e.box106);
    EnableDialogItem(m_hWnd, kOtherListsBox, e.box107);
    Check(kOtherListsBox, c.box107);
    m_controls = c;
    LogEvent("field-format-dialog enabled repetitions %d orientation %d other %d lists %d", e.repetitions ? 1 : 0,
             e.orientation ? 1 : 0, e.box106 ? 1 : 0, e.box107 ? 1 : 0);
  }

  shell::DocRecord* m_doc;
  layout::DefaultFormats m_formats;
  FieldSelection m_selection;
  fm::RepetitionRange m_range;
  fm::FieldFormatControls m_controls;
  valuelists::ValueListPopup m_valueLists{fields_dialog::FieldEditorValueListDefining()};
  CQVWholeEditCtl* m_repetitions = nullptr;
  XMenu* m_kinds = nullptr;
  XMenu* m_orientations = nullptr;
  std::string m_kindText;
  bool m_loaded = false;
};

}  // namespace

int32_t FieldFormatCommand(shell::DocRecord* doc) {
  if (!MayRunFormatDialog(doc)) return 0;
  const FieldSelection selection = ReadSelection(doc);
  CFieldFormatDlg dialog(doc, FieldFormatsForDialog(doc), selection);
  const int result = int(dialog.DoModal());
  LogDialogResult("field-format-dialog", result);
  // Cancel ends here, so no alert appears and ApplyDialogResult is reached only with an accepted
  // dialog.
  if (result != IDOK) return 0;
  // The alerts come before the formats are applied and do not stop it: whatever they report, the
  // call after the loop still runs.
  for (int16_t alert : fm::FieldFormatAlerts(dialog.Formats(), dialog.Range(), selection.kinds)) {
    LogEvent("field-format-dialog alert %d", int(alert));
    // The kind's name has to be set as the alert's text before the alert is shown.
    if (alert == fm::kValueListKindAlert) Alerts().SetAlertParamTexts(dialog.KindText());
    ShowErrorAlert(alert);
  }
  return ApplyDialogResult(doc, fm::FormatDialog::kFieldFormat, true, false, dialog.Formats());
}

}  // namespace tabulo::app
