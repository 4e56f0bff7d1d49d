// The replace dialog and its neighbours over their rules.
#include "replace_dialogs.h"

#include <algorithm>
#include <cstring>

#include "fields/field_area.h"
#include "calc_formula_record.h"
#include "catalog_source.h"
#include "dialog_field_list.h"
#include "list_cells.h"
#include "list_interaction.h"
#include "list_window.h"
#include "qv_list_ctl.h"
#include "xqdwnd.h"
#include "specify_calc_dlg.h"
#include "field_definer.h"
#include "relations/relationships.h"
#include "marker_texts.h"
#include "step_option_rules.h"
#include "intl/xintl.h"
#include "xresource.h"

namespace tabulo::replace {
namespace {

constexpr int16_t kUserTexts = 1011, kDialogTexts = 1016;
constexpr int kNoFieldText = 22, kEllipsisText = 23;
constexpr int kStepOkTitle = 46, kReplaceOkTitle = 47;
// The first of three consecutive items, one for each mode of the go-to dialog: modes 1 to 3 take
// items 51 to 53. Inserting a text between them in the list would shift the nouns.
constexpr int kBrowseNoun = 51, kMaximumQualifier = 54, kStepTextTitle = 61;
constexpr UINT kEntryOptionsMenu = 1500;
// Quotes around a chosen field's or file's name (Macintosh character set).
constexpr unsigned char kOpenQuote = 0xD2, kCloseQuote = 0xD3;

std::string ListText(int16_t list, int item) {
  unsigned char text[256] = {};
  XGetIndString(text, list, int16_t(item));
  return std::string(reinterpret_cast<char*>(text + 1), text[0]);
}

// The buffer has one byte more than the text for the terminator that Windows writes, and is cut
// back afterwards. An item that does not exist has length 0 and gives an empty string.
std::string ItemText(HWND dialog, int item) {
  int length = ::GetWindowTextLengthA(::GetDlgItem(dialog, item));
  std::string text(size_t(std::max(length, 0)) + 1, '\0');
  ::GetDlgItemTextA(dialog, item, text.data(), length + 1);
  text.resize(size_t(std::max(length, 0)));
  return text;
}

void Show(HWND dialog, int item, bool shown) { ::ShowWindow(::GetDlgItem(dialog, item), shown ? SW_SHOW : SW_HIDE); }
// CStepSourceDlg has a member function of the same name, which hides this one inside the class;
// that is why it calls ::EnableWindow directly.
void Enable(HWND dialog, int item, bool on) { ::EnableWindow(::GetDlgItem(dialog, item), on ? TRUE : FALSE); }

// The length has to fit in one byte, so longer text is cut at 255. The target must have room for
// 256 bytes.
void PutPascal(unsigned char* out, const std::string& text) {
  out[0] = uint8_t(std::min<size_t>(text.size(), 255));
  std::memcpy(out + 1, text.data(), out[0]);
}

// An item's text with the markers "^0" to "^3" replaced (buttons take no
// part in the base's substitution of static texts).
void SubstituteItem(HWND dialog, int item, const std::string texts[4]) {
  unsigned char text[256], params[4][256];
  PutPascal(text, ItemText(dialog, item));
  for (int i = 0; i < 4; ++i) PutPascal(params[i], texts[i]);
  if (SubstituteMarkerTexts(text, params[0], params[1], params[2], params[3]))
    ::SetDlgItemTextA(dialog, item, std::string(reinterpret_cast<char*>(text + 1), text[0]).c_str());
}

}  // namespace

// The characters are mapped in place, which keeps the length, and the line ends are widened
// afterwards into a second string: "a\rb" becomes "a\r\nb". The result can thus be longer than the
// input.
std::string WindowsText(const std::string& mac) {
  std::string mapped = mac;
  if (!mapped.empty()) XMapText(reinterpret_cast<unsigned char*>(mapped.data()), int32_t(mapped.size()), kXMapMacToWin, -1);
  std::string out;
  for (char c : mapped) out += c == '\r' ? std::string("\r\n") : std::string(1, c);
  return out;
}

// The way back from WindowsText: line ends are folded first, then the characters are mapped. At
// "\r\n" the extra step of the index skips the "\n" while c still holds the "\r", so one "\r" is
// written; a lone "\n" becomes "\r" too.
std::string MacintoshText(const std::string& windows) {
  std::string out;
  for (size_t i = 0; i < windows.size(); ++i) {
    const char c = windows[i];
    if (c == '\r' && i + 1 < windows.size() && windows[i + 1] == '\n') ++i;
    out += c == '\n' ? '\r' : c;
  }
  if (!out.empty()) XMapText(reinterpret_cast<unsigned char*>(out.data()), int32_t(out.size()), kXMapWinToMac, -1);
  return out;
}

// ---- Replace ----

CReplaceContentsDlg::CReplaceContentsDlg(const ReplaceDialogSetup& setup, XHandle* options,
                                         ReplaceCalculation& calculation)
    : CQVDialog(2500, nullptr, nullptr, 1), m_setup(setup), m_options(options), m_calculation(calculation) {
  // Collects what the rules need before a window exists. The field may be null, as may its
  // document, and an empty key counts as no field; the name, the storage kind and the result type
  // then keep their defaults.
  ReplaceDialogFacts facts;
  facts.stepOptions = setup.stepOptions;
  facts.scriptRunning = setup.scriptRunning;
  facts.recordCount = setup.recordCount;
  facts.currentContents = setup.currentContents;
  const core::FieldRef* field = setup.field;
  facts.noStorageKind = field == nullptr || field->definition.storageKind == 0;
  if (field != nullptr && field->document != nullptr && field->fieldKey[0] != 0) {
    facts.standardField = field->definition.storageKind == core::kStandardField;
    core::FieldDocument fields = core::FieldDocumentOf(field->document);
    uint8_t name[256] = {};
    if (core::GetFieldName(&fields, field->fieldKey, name)) facts.fieldName = PascalText(name);
    m_resultType = field->definition.dataType;
  }
  facts.serialEntryOptions = GetFieldSerialSettings(field, &facts.serial);
  // The model gets a pointer to this local, which is gone when the constructor returns, so it has
  // to copy the options. A handle without readable options gives the model null, and it opens on
  // its own defaults.
  ReplaceOptions stored;
  const bool haveOptions = GetReplaceOptions(*options, &stored);
  m_model = std::make_unique<ReplaceDialogModel>(
      facts, haveOptions ? &stored : nullptr,
      ReplaceDialogTexts{ListText(kUserTexts, kNoFieldText), ListText(kUserTexts, kEllipsisText)});
  unsigned char texts[4][256] = {};
  PutPascal(texts[0], WindowsText(m_model->FieldText()));
  PutPascal(texts[1], WindowsText(m_model->ContentsText()));
  PutPascal(texts[2], m_model->CountText());
  SetParamTexts(texts[0], texts[1], texts[2], texts[3]);
  SetSubstitution(1);
}

BOOL CReplaceContentsDlg::OnInitDialog() {
  CQVDialog::OnInitDialog();
  HWND dialog = m_hWnd;
  const std::string texts[4] = {WindowsText(m_model->FieldText()), WindowsText(m_model->ContentsText()),
                                m_model->CountText(), std::string()};
  SubstituteItem(dialog, kCurrentContentsRadio, texts);
  m_start = new CQVEditCtl;  // the controls delete themselves with their windows
  m_start->SubclassDlgItem(kStartValueEdit, this);
  // The start value is stored as a Pascal string, whose length byte holds 255 at most.
  m_start->LimitText(255);
  m_increment = new CQVWholeEditCtl;
  m_increment->SubclassDlgItem(kIncrementEdit, this);
  m_increment->SetRange(kSmallestIncrement, kLargestIncrement);

  if (m_setup.stepOptions) {
    AddMenuItemsToCombo(dialog, kEntryOptionsPopup, kEntryOptionsMenu);
    ::SendDlgItemMessageA(dialog, kEntryOptionsPopup, CB_SETCURSEL, WPARAM(m_model->OpeningPopupEntry() - 1), 0);
  } else {
    Show(dialog, kEntryOptionsPopup, false);
  }
  SetDialogDefaultAndCancel(this, m_model->DefaultButton(), IDCANCEL);
  ::SetDlgItemTextA(dialog, IDOK, ListText(kDialogTexts, m_setup.stepOptions ? kStepOkTitle : kReplaceOkTitle).c_str());
  m_radio = m_model->OpeningRadio();
  ::CheckRadioButton(dialog, kCurrentContentsRadio, kCalculatedResultRadio, m_radio);
  ::CheckDlgButton(dialog, kUpdateEntryOptionsBox, m_model->OpeningUpdateChecked() ? BST_CHECKED : BST_UNCHECKED);
  // The values go in before Refresh, because Refresh selects the whole start value when the serial
  // group is on, and new text set afterwards would undo that selection.
  ShowValues();
  Refresh();
  // Refresh may already have put the focus in the start value. The default button gets it just
  // when no control of this dialog has it, and FALSE keeps Windows from moving it again.
  if (::GetFocus() == nullptr || ::GetParent(::GetFocus()) != dialog)
    ::SetFocus(::GetDlgItem(dialog, m_model->DefaultButton()));
  return FALSE;
}

// Takes a snapshot in the model's terms: the start value in Macintosh text, and the pop-up entry
// counted from 1 where the combo box counts from 0. Without a selection the combo box answers -1,
// which becomes 0, no valid entry. The pop-up is read for step options alone, since it is hidden
// otherwise.
ReplaceControls CReplaceContentsDlg::ReadControls() const {
  HWND dialog = m_hWnd;
  ReplaceControls controls;
  controls.radio = ::IsDlgButtonChecked(dialog, kSerialNumbersRadio) == BST_CHECKED      ? kSerialNumbersRadio
                   : ::IsDlgButtonChecked(dialog, kCalculatedResultRadio) == BST_CHECKED ? kCalculatedResultRadio
                                                                                         : kCurrentContentsRadio;
  controls.updateChecked = ::IsDlgButtonChecked(dialog, kUpdateEntryOptionsBox) == BST_CHECKED;
  controls.increment = m_increment != nullptr ? m_increment->GetValue() : 1;
  controls.startValue = MacintoshText(ItemText(dialog, kStartValueEdit));
  if (m_setup.stepOptions)
    controls.popupEntry = int(::SendDlgItemMessageA(dialog, kEntryOptionsPopup, CB_GETCURSEL, 0, 0)) + 1;
  return controls;
}

void CReplaceContentsDlg::ShowValues() {
  ::SetDlgItemTextA(m_hWnd, kStartValueEdit, WindowsText(m_model->ShownStartValue()).c_str());
  if (m_increment != nullptr) m_increment->SetValue(m_model->ShownIncrement());
}

// Asks the model what the present controls allow. With the serial group on, it also moves the
// focus to the start value and selects it. That is why a click on the update box reads the
// controls but does not call this: the focus would jump away.
void CReplaceContentsDlg::Refresh() {
  HWND dialog = m_hWnd;
  const ReplaceEnabling on = m_model->Enable(ReadControls());
  Enable(dialog, kCurrentContentsRadio, on.currentContents);
  Enable(dialog, kSerialNumbersRadio, on.serialNumbers);
  Enable(dialog, kCalculatedResultRadio, on.calculatedResult);
  Enable(dialog, kSpecifyCalculationButton, on.specifyButton);
  for (int item : {int(kStartValueEdit), int(kIncrementEdit), int(kIncrementLabel), int(kSerialGroupLabel)})
    Enable(dialog, item, on.serialGroup);
  Enable(dialog, kUpdateEntryOptionsBox, on.updateBox);
  if (on.serialGroup) {
    ::SendDlgItemMessageA(dialog, kStartValueEdit, EM_SETSEL, 0, -1);
    ::SetFocus(::GetDlgItem(dialog, kStartValueEdit));
  }
}

// The formula goes straight into the model's calculation, and the radio is checked here just when
// one was specified. m_radio is not set here; both callers have already set it to the calculated
// result.
void CReplaceContentsDlg::SpecifyCalculation() {
  if (m_calculation.Specify(m_setup.document, &m_model->calculation(), m_resultType))
    ::CheckRadioButton(m_hWnd, kCurrentContentsRadio, kCalculatedResultRadio, kCalculatedResultRadio);
  // The formula's dialog is owned by the main window, which comes to the
  // front when it closes: this dialog is brought back above it.
  ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  m_model->Read(ReadControls());
  Refresh();
}

BOOL CReplaceContentsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int item = LOWORD(wParam), code = HIWORD(wParam);
  switch (item) {
    case kCurrentContentsRadio:
    case kSerialNumbersRadio:
    case kCalculatedResultRadio: {
      // Compared before m_radio takes the new item: the first click on the calculated result
      // selects it, and another click while it is selected opens the formula's dialog.
      const bool again = item == kCalculatedResultRadio && m_radio == kCalculatedResultRadio;
      m_radio = item;
      m_model->Read(ReadControls());
      Refresh();
      if (again) SpecifyCalculation();
      return TRUE;
    }
    case kSpecifyCalculationButton:
      ::CheckRadioButton(m_hWnd, kCurrentContentsRadio, kCalculatedResultRadio, kCalculatedResultRadio);
      m_radio = kCalculatedResultRadio;
      SpecifyCalculation();
      return TRUE;
    case kUpdateEntryOptionsBox:
      m_model->Read(ReadControls());
      return TRUE;
    case kEntryOptionsPopup:
      if (code == CBN_SELCHANGE) {
        // The edits still hold the values of the former entry at this point. They have to reach
        // the model before ShowValues writes over them, or typed values could not come back when
        // the user returns to that entry.
        ReplaceControls controls = ReadControls();
        m_model->Read(controls);
        m_model->PopupChanged(controls.popupEntry);
        ShowValues();
        Refresh();
      }
      return TRUE;
    default: break;
  }
  return CQVDialog::OnCommand(wParam, lParam);
}

// Reads the controls once more, because typing in the edits does not update the model by itself.
// The caller's handle is written here and nowhere else in the dialog, so Cancel leaves it as it
// was.
void CReplaceContentsDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  m_model->Read(ReadControls());
  PutReplaceOptions(m_options, m_model->options());
  EndDialog(IDOK);
}

// Runs the formula's dialog on a working record and copies back just at the end, so a cancelled
// dialog, or one that yields no code, leaves the calculation untouched. A result type outside the
// range from text to container is taken as text.
bool SpecifiedCalculation::Specify(core::DocRecord* document, std::vector<uint8_t>* calculation,
                                   uint8_t resultType) {
  fields_dialog::CalcFormulaRecord record;
  record.document = document;
  record.definition.dataType = resultType >= core::kTextType && resultType <= core::kContainerType
                                   ? resultType
                                   : uint8_t(core::kTextType);
  record.storedText = StoredText(*calculation);
  record.code = Code(*calculation);
  record.text = DisplayText(document, *calculation);
  if (!fields_dialog::RunSpecifyCalc(fields_dialog::kStepResultMode, record) || record.code.empty()) return false;
  *calculation = Record(record.storedText, record.code, record.definition.dataType);
  return true;
}

// ---- Go to record ----

CGoToRecordDlg::CGoToRecordDlg(int mode, bool pagesCounted, int32_t* number, int32_t maximum)
    : CQVDialog(1499, nullptr, nullptr, 1),
      m_use(Use::kGoTo),
      m_mode(mode),
      m_pagesCounted(pagesCounted),
      m_number(number),
      m_maximum(std::max(maximum, 1)) {
  // m_maximum is at least 1, since std::clamp in OnOK needs an upper bound not below the lower
  // one. The mode is held to 1 to 3 before it picks a noun. In mode 3 without counted pages the
  // third text stays empty.
  unsigned char texts[4][256] = {};
  PutPascal(texts[0], WindowsText(ListText(kDialogTexts, kBrowseNoun + std::clamp(mode, 1, 3) - 1)));
  PutPascal(texts[1], std::to_string(m_maximum));
  if (mode != 3 || pagesCounted) PutPascal(texts[2], WindowsText(ListText(kDialogTexts, kMaximumQualifier)));
  SetParamTexts(texts[0], texts[1], texts[2], texts[3]);
  SetSubstitution(1);
}

CGoToRecordDlg::CGoToRecordDlg(int32_t* number, std::function<int32_t()> remaining,
                               std::function<bool(int32_t)> tooMany)
    : CQVDialog(1515, nullptr, nullptr, 1),
      m_use(Use::kOmit),
      m_number(number),
      m_remaining(std::move(remaining)),
      m_tooMany(std::move(tooMany)) {}

CGoToRecordDlg::CGoToRecordDlg(UINT templateId, uint8_t* optionBlock, uint32_t* stepFlags, int16_t stepCode)
    : CQVDialog(templateId, nullptr, nullptr, 1),
      m_use(Use::kStepOptions),
      m_block(optionBlock),
      m_stepFlags(stepFlags),
      m_stepCode(stepCode) {
  unsigned char empty[4][256] = {};
  SetParamTexts(empty[0], empty[1], empty[2], empty[3]);
  SetSubstitution(1);
}

BOOL CGoToRecordDlg::OnInitDialog() {
  CQVDialog::OnInitDialog();
  m_field = new CQVWholeEditCtl;
  m_field->SubclassDlgItem(100, this);
  int32_t value = 1;
  // A step without a stored number starts at 1. Omitting allows 0, which OnOK accepts as a count
  // that fits. Going to a record is the one use that tells the control to clamp, since its upper
  // limit is the real maximum.
  switch (m_use) {
    case Use::kStepOptions:
      if (!ReadStepNumber(m_block, &value)) value = 1;
      m_field->SetRange(1, kLargestRecordNumber);
      break;
    case Use::kOmit:
      value = *m_number;
      m_field->SetRange(0, kLargestRecordNumber);
      break;
    case Use::kGoTo:
      value = *m_number;
      m_field->SetRange(1, m_maximum);
      m_field->SetClampsOutOfRange(true);
      break;
  }
  m_field->SetValue(value);
  m_field->SetFocus();
  m_field->SetSel(0, -1);
  return FALSE;
}

void CGoToRecordDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  const int32_t value = m_field->GetValue();
  switch (m_use) {
    case Use::kStepOptions: WriteStepNumber(m_block, value); break;
    case Use::kOmit: {
      // The records left are counted at OK, and just for a positive count; otherwise the value is
      // compared with itself and fits. With 5 typed and 3 left, m_tooMany(3) decides: true closes
      // the dialog as cancelled with *m_number untouched, false puts 3 in the field, selected, and
      // keeps the dialog open.
      const int32_t remaining = value > 0 && m_remaining ? m_remaining() : value;
      if (!OmitCountFits(value, remaining)) {
        if (m_tooMany && m_tooMany(remaining)) {
          EndDialog(IDCANCEL);
          return;
        }
        m_field->SetValue(remaining);
        m_field->SetFocus();
        m_field->SetSel(0, -1);
        return;
      }
      *m_number = value;
      break;
    }
    case Use::kGoTo: *m_number = std::clamp(value, 1, m_maximum); break;
  }
  EndDialog(IDOK);
}

void CGoToRecordDlg::OnCancel() {
  // A go-to step left without a number no longer says it has one.
  constexpr int16_t kGoToStep = 26;
  constexpr uint32_t kNumberSpecified = 0x00000002;
  // A length byte of 0 or 1 is the same test by which ReadStepNumber finds no number. A step that
  // already has one keeps its flag on Cancel.
  if (m_use == Use::kStepOptions && m_stepCode == kGoToStep && m_block[0] <= 1 && m_stepFlags != nullptr)
    *m_stepFlags &= ~kNumberSpecified;
  EndDialog(IDCANCEL);
}

// ---- Text entry ----

CEditFieldTextDlg::CEditFieldTextDlg(FieldTextHost* field, CWnd* parent)
    : CQVDialog(5042, nullptr, parent, 1), m_field(field) {}

CEditFieldTextDlg::CEditFieldTextDlg(XHandle* stepText, CWnd* parent)
    : CQVDialog(5042, nullptr, parent, 1), m_stepText(stepText) {}

// OnInitDialog and OnOK use m_field whenever there is no step text, so with neither of the two the
// dialog must not open at all.
INT_PTR CEditFieldTextDlg::DoModal() {
  if (m_field == nullptr && m_stepText == nullptr) return IDCANCEL;
  return CQVDialog::DoModal();
}

BOOL CEditFieldTextDlg::OnInitDialog() {
  CQVDialog::OnInitDialog();
  m_edit = new CQVEditCtl;
  // The control deletes itself with its window. Here it got no window, so it has to be deleted by
  // hand.
  if (!m_edit->SubclassDlgItem(100, this)) {
    delete m_edit;
    m_edit = nullptr;
    EndDialog(IDCANCEL);
    return FALSE;
  }
  std::string text;
  if (m_stepText != nullptr) {
    ::SetWindowTextA(m_hWnd, WindowsText(ListText(kDialogTexts, kStepTextTitle)).c_str());
    if (*m_stepText != nullptr) text.assign(**m_stepText, size_t(XGetHandleSize(*m_stepText)));
  } else {
    text = m_field->FieldText();
  }
  ::SetDlgItemTextA(m_hWnd, 100, WindowsText(text).c_str());
  m_edit->SetFocus();
  if (m_field != nullptr && m_field->SelectsAll()) {
    m_edit->SetSel(0, -1);
  } else {
    // Uses the control's own length, because the conversion for Windows widened the line ends and
    // the control can hold more characters than text does.
    const int end = m_edit->GetWindowTextLength();
    m_edit->SetSel(end, end);
  }
  return FALSE;
}

void CEditFieldTextDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  const std::string text = MacintoshText(ItemText(m_hWnd, 100));
  if (m_stepText != nullptr) {
    // A step that had no text yet gets its handle here, through the caller's pointer, so the
    // caller owns it afterwards. An existing handle is kept and refilled.
    if (*m_stepText == nullptr) *m_stepText = _XNewHandle(0);
    if (*m_stepText != nullptr) _XPtrToXHand(text.data(), *m_stepText, XSize(text.size()));
  } else {
    m_field->InsertText(text, ::GetKeyState(VK_SHIFT) < 0);
  }
  EndDialog(IDOK);
}

// ---- Field choice ----

namespace {
enum : int {
  kFieldList = 100,
  kRepetitionEdit = 102,
  kRelationshipPopup = 103,
  kFirstOptionRadio = 104,
  kSecondOptionRadio = 105,
  kDefineFieldsButton = 106,
};
constexpr uint32_t kFieldSpecified = 0x00000001;
}  // namespace

DocumentFieldChoice::DocumentFieldChoice(core::DocRecord* document, std::function<bool()> mayDefine,
                                         std::function<void()> defineFields)
    : m_document(document), m_mayDefine(std::move(mayDefine)), m_defineFields(std::move(defineFields)) {}

// The index starts at -1 and NextRelation moves it on until it finds no more; a null document
// gives an empty list. A key holds its length byte and at most five more, so a longer one is
// skipped, as is a relation without a name.
std::vector<FieldChoiceSource::Relationship> DocumentFieldChoice::Relationships() {
  std::vector<Relationship> relationships;
  int index = -1;
  core::DocRecord* related = nullptr;
  uint8_t key[6] = {};
  core::RelationRecord record;
  while (m_document != nullptr && core::NextRelation(m_document, &index, &related, key, &record)) {
    uint8_t name[256] = {};
    if (!core::GetRelationName(m_document, key, name) || key[0] >= sizeof key) continue;
    Relationship relationship;
    relationship.name = PascalText(name);
    std::memcpy(relationship.key, key, size_t(key[0]) + 1);
    relationships.push_back(relationship);
  }
  return relationships;
}

CSpecifyFieldDlg::CSpecifyFieldDlg(FieldChoiceSource* source, uint32_t* stepFlags, uint8_t* reference,
                                   bool defineAllowed)
    : CQVDialog(1502, nullptr, nullptr, 1),
      m_source(source),
      m_stepFlags(stepFlags),
      m_reference(reference),
      m_defineAllowed(defineAllowed) {
  AddCtlDynamic(kFieldList, RUNTIME_CLASS(CQVListCtl));
}

CSpecifyFieldDlg::CSpecifyFieldDlg(FieldChoiceSource* source, int16_t* option, uint32_t* stepFlags,
                                   uint8_t* reference)
    : CQVDialog(1504, nullptr, nullptr, 1),
      m_source(source),
      m_option(option),
      m_stepFlags(stepFlags),
      m_reference(reference),
      m_defineAllowed(true) {
  AddCtlDynamic(kFieldList, RUNTIME_CLASS(CQVListCtl));
}

// The one list made by the first LoadFields is kept for the dialog's whole life and released here;
// later loads refill it.
CSpecifyFieldDlg::~CSpecifyFieldDlg() { LMDisposeList(&m_list, false); }

INT_PTR CSpecifyFieldDlg::DoModal() {
  // The list lives in a list window of the program's graphics layer.
  WNDCLASSA known;
  // Registering a window class twice in one process fails, so it is done just when the class is
  // unknown, and before the dialog needs it for its list.
  if (!::GetClassInfoA(::GetModuleHandleA(nullptr), "QDWnd", &known)) CWinQDWnd::RegisterWndClass();
  return CQVDialog::DoModal();
}

BOOL CSpecifyFieldDlg::OnInitDialog() {
  CQVDialog::OnInitDialog();
  HWND dialog = m_hWnd;
  // The stored reference: relationship, field and repetition.
  uint8_t relation[256] = {}, field[256] = {};
  uint16_t repetition = 1;
  // Splits the stored reference into its parts. Without one the key stays empty, the repetition is
  // 1 and the current file is shown. m_relation has to be set before LoadFields, which takes the
  // relationship's name from it.
  if (m_reference[0] != 0 && core::SplitFieldValueKey(m_reference, relation, field, &repetition)) {
    std::memcpy(m_relation, relation, std::min<size_t>(size_t(relation[0]) + 1, sizeof m_relation));
    m_repetition = uint16_t(ClampRepetition(repetition));
  }
  m_relationships = m_source->Relationships();
  ::SendDlgItemMessageA(dialog, kRelationshipPopup, CB_ADDSTRING, 0, LPARAM("Current File"));
  // Entry 0 is the current file and relationship i stands at i + 1, a mapping OnCommand turns
  // back. It holds as long as the combo box keeps the order in which the entries are added, so it
  // must not be sorted.
  int chosen = 0;
  for (size_t i = 0; i < m_relationships.size(); ++i) {
    ::SendDlgItemMessageA(dialog, kRelationshipPopup, CB_ADDSTRING, 0,
                          LPARAM(WindowsText(m_relationships[i].name).c_str()));
    if (m_relation[0] != 0 && std::memcmp(m_relationships[i].key, m_relation, size_t(m_relation[0]) + 1) == 0)
      chosen = int(i) + 1;
  }
  ::SendDlgItemMessageA(dialog, kRelationshipPopup, CB_SETCURSEL, WPARAM(chosen), 0);
  if (!LoadFields(field)) {
    EndDialog(IDCANCEL);
    return FALSE;
  }
  if (!m_defineAllowed && m_option == nullptr) Show(dialog, kDefineFieldsButton, false);
  m_repetitionEdit = new CQVWholeEditCtl;
  m_repetitionEdit->SubclassDlgItem(kRepetitionEdit, this);
  m_repetitionEdit->SetRange(kSmallestRepetition, kLargestRepetition);
  m_repetitionEdit->SetClampsOutOfRange(true);
  m_repetitionEdit->SetValue(m_repetition);
  if (m_option != nullptr)
    ::CheckRadioButton(dialog, kFirstOptionRadio, kSecondOptionRadio,
                       *m_option == 1 ? kSecondOptionRadio : kFirstOptionRadio);
  Refresh();
  m_repetitionEdit->SetFocus();
  m_repetitionEdit->SetSel(0, -1);
  return FALSE;
}

std::string CSpecifyFieldDlg::RelationshipName() const {
  if (m_relation[0] == 0) return std::string();
  for (const FieldChoiceSource::Relationship& relationship : m_relationships)
    if (std::memcmp(relationship.key, m_relation, size_t(m_relation[0]) + 1) == 0) return relationship.name;
  return std::string();
}

// The first call creates the list and can fail, in which case the dialog closes; later calls
// refill the same list. selectKey names the field to select. A change of relationship passes null,
// because the selected field belonged to another list.
bool CSpecifyFieldDlg::LoadFields(const uint8_t* selectKey) {
  // The current file's fields plainly, a related file's after "::".
  const std::string relationship = RelationshipName();
  if (m_list == nullptr) {
    if (!CreateFieldList(m_source->Document(), m_hWnd, kFieldList, relationship.c_str(), selectKey, &m_list))
      return false;
    (**m_list).defaultItem = IDOK;
  } else {
    ReloadFieldList(m_source->Document(), relationship.c_str(), selectKey, m_list);
  }
  if (CQVListCtl* control = dynamic_cast<CQVListCtl*>(CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, kFieldList))))
    control->SetList(m_list);
  LMInvalidate(m_list);
  return true;
}

// The cell's text is the field's key, a Pascal string, so key needs 256 bytes. The key is emptied
// first, so callers that ignore the result still get a valid, empty key.
bool CSpecifyFieldDlg::SelectedKey(uint8_t* key) const {
  key[0] = 0;
  int32_t row = -1;
  unsigned char cell[256];
  if (m_list == nullptr || !LMGetSelection(m_list, &row) || row < 0 || !LMGetCell(m_list, row, cell)) return false;
  std::memcpy(key, cell, size_t(cell[0]) + 1);
  return key[0] != 0;
}

// While nothing is selected OK is disabled, so Return has to go to Cancel. Fields can be defined
// just while the current file's own are listed, not those of a relationship.
void CSpecifyFieldDlg::Refresh() {
  uint8_t key[256];
  const bool selected = SelectedKey(key);
  Enable(m_hWnd, IDOK, selected);
  SetDialogDefaultAndCancel(this, selected ? IDOK : IDCANCEL, IDCANCEL);
  Enable(m_hWnd, kDefineFieldsButton, m_relation[0] == 0 && m_defineAllowed && m_source->MayDefineFields());
}

BOOL CSpecifyFieldDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == kListSelectionMoved && int(wParam) == kFieldList) {
    Refresh();
    *pResult = 0;
    return TRUE;
  }
  return CQVDialog::OnWndMsg(message, wParam, lParam, pResult);
}

BOOL CSpecifyFieldDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int item = LOWORD(wParam), code = HIWORD(wParam);
  switch (item) {
    case kRelationshipPopup:
      if (code == CBN_SELCHANGE) {
        const int chosen = int(::SendDlgItemMessageA(m_hWnd, kRelationshipPopup, CB_GETCURSEL, 0, 0));
        uint8_t relation[6] = {};
        if (chosen >= 1 && chosen <= int(m_relationships.size()))
          std::memcpy(relation, m_relationships[size_t(chosen - 1)].key, sizeof relation);
        // Choosing the same entry again does not reload the list, so the selected field stays
        // selected. Entry 0, or no selection at all, leaves the key empty, which means the current
        // file.
        if (std::memcmp(relation, m_relation, sizeof relation) != 0) {
          std::memcpy(m_relation, relation, sizeof relation);
          LoadFields(nullptr);
        }
        Refresh();
      }
      return TRUE;
    case kDefineFieldsButton: {
      uint8_t remembered[256];
      SelectedKey(remembered);
      m_source->DefineFields();
      LoadFields(remembered);
      Refresh();
      return TRUE;
    }
    default: break;
  }
  return CQVDialog::OnCommand(wParam, lParam);
}

// The reference is emptied first and filled again just when a field is selected and its key can be
// made. If it stays empty, the step's flag for a specified field is cleared, so flag and reference
// agree. This dialog clears the flag but does not set it.
void CSpecifyFieldDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  m_reference[0] = 0;
  uint8_t field[256];
  if (SelectedKey(field)) {
    const uint16_t repetition = uint16_t(ClampRepetition(m_repetitionEdit->GetValue()));
    uint8_t key[256] = {};
    if (core::MakeFieldValueKey(m_relation[0] != 0 ? m_relation : nullptr, field, repetition, key))
      std::memcpy(m_reference, key, size_t(key[0]) + 1);
  }
  if (m_option != nullptr)
    *m_option = ::IsDlgButtonChecked(m_hWnd, kSecondOptionRadio) == BST_CHECKED ? 1 : 0;
  if (m_reference[0] == 0 && m_stepFlags != nullptr) *m_stepFlags &= ~kFieldSpecified;
  EndDialog(IDOK);
}

void CSpecifyFieldDlg::OnCancel() {
  if (m_reference[0] == 0 && m_stepFlags != nullptr) *m_stepFlags &= ~kFieldSpecified;
  EndDialog(IDCANCEL);
}

// ---- Step source options ----

namespace {
struct SourceGroup {
  int fieldRadio, otherRadio, chooseButton, label, edit;
};
// The middle group has a third radio, 107 for a file, between its first, 106, and its last, 108.
// CheckRadioButton is given the first and the last and clears what lies between, so the three
// numbers must stay consecutive.
constexpr SourceGroup kGroups[3] = {{100, 101, 102, 103, 104}, {106, 108, 109, 110, 113}, {115, 116, 117, 118, 119}};
constexpr int kFileRadio = 107, kChooseFileButton = 111, kFileLabel = 112;
}  // namespace

CStepSourceDlg::CStepSourceDlg(StepSources* sources, std::function<void(uint8_t*)> chooseField,
                               std::function<bool(std::string*)> chooseFile,
                               std::function<std::string(const uint8_t*)> displayName)
    : CQVDialog(5501, nullptr, nullptr, 1),
      m_sources(sources),
      m_chooseField(std::move(chooseField)),
      m_chooseFile(std::move(chooseFile)),
      m_displayName(std::move(displayName)) {}

BOOL CStepSourceDlg::OnInitDialog() {
  CQVDialog::OnInitDialog();
  for (int group = 0; group < 3; ++group) {
    const SourceGroup& g = kGroups[group];
    // Source 0 is a field and other values take the second radio. In the middle group 1 means a
    // file and 2 a text, so 1 is moved to the file radio afterwards.
    int radio = m_sources->source[group] == 0 ? g.fieldRadio : g.otherRadio;
    if (group == 1 && m_sources->source[1] == 1) radio = kFileRadio;
    ::CheckRadioButton(m_hWnd, g.fieldRadio, g.otherRadio, radio);
  }
  Enable();
  return TRUE;
}

void CStepSourceDlg::Enable() {
  for (int group = 0; group < 3; ++group) {
    const SourceGroup& g = kGroups[group];
    const bool field = ::IsDlgButtonChecked(m_hWnd, g.fieldRadio) == BST_CHECKED;
    const bool text = ::IsDlgButtonChecked(m_hWnd, g.otherRadio) == BST_CHECKED;
    ::EnableWindow(::GetDlgItem(m_hWnd, g.chooseButton), field);
    ::EnableWindow(::GetDlgItem(m_hWnd, g.label), field);
    ::EnableWindow(::GetDlgItem(m_hWnd, g.edit), text);
  }
  const bool file = ::IsDlgButtonChecked(m_hWnd, kFileRadio) == BST_CHECKED;
  ::EnableWindow(::GetDlgItem(m_hWnd, kChooseFileButton), file);
  ::EnableWindow(::GetDlgItem(m_hWnd, kFileLabel), file);
}

// The chooser writes into the stored key itself. The source becomes a field also when nothing was
// chosen, since the radio stays checked, and the label is replaced just when there is a key to
// name.
void CStepSourceDlg::ChooseField(int group) {
  if (m_chooseField) m_chooseField(m_sources->fieldKeys[group]);
  m_sources->source[group] = 0;
  if (m_sources->fieldKeys[group][0] != 0) {
    const std::string label = ChoiceLabel(m_displayName(m_sources->fieldKeys[group]), kOpenQuote, kCloseQuote);
    ::SetDlgItemTextA(m_hWnd, kGroups[group].label, WindowsText(label).c_str());
  }
}

void CStepSourceDlg::ChooseFile() {
  std::string name;
  if (m_chooseFile && m_chooseFile(&name)) {
    m_sources->fileName = name;
    ::SetDlgItemTextA(m_hWnd, kFileLabel, WindowsText(ChoiceLabel(name, kOpenQuote, kCloseQuote)).c_str());
  }
  m_sources->source[1] = 1;  // also when the file dialog was cancelled
}

// The sources change at the click and not at OK, so a caller that wants Cancel to undo them has to
// pass a copy. Field and file radios open their chooser when checked, and their buttons open it
// again. Enable runs last, after the choice, and OK and Cancel go on to the base class.
BOOL CStepSourceDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int item = LOWORD(wParam);
  if (HIWORD(wParam) != BN_CLICKED) return CQVDialog::OnCommand(wParam, lParam);
  auto checked = [this](int radio) { return ::IsDlgButtonChecked(m_hWnd, radio) == BST_CHECKED; };
  bool handled = true;
  switch (item) {
    case 100: if (checked(100)) ChooseField(0); break;
    case 102: ChooseField(0); break;
    case 101: m_sources->source[0] = 1; break;
    case 106: if (checked(106)) ChooseField(1); break;
    case 109: ChooseField(1); break;
    case kFileRadio: if (checked(kFileRadio)) ChooseFile(); break;
    case kChooseFileButton: ChooseFile(); break;
    case 108: m_sources->source[1] = 2; break;
    case 115: if (checked(115)) ChooseField(2); break;
    case 117: ChooseField(2); break;
    case 116: m_sources->source[2] = 1; break;
    default: handled = false; break;
  }
  if (!handled) return CQVDialog::OnCommand(wParam, lParam);
  Enable();
  return TRUE;
}

}  // namespace tabulo::replace
