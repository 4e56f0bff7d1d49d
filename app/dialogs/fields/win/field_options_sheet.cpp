// The field options sheet, its three pages, the lookup options and the
// runner that picks a field's editor by its storage kind.
#include "field_options_sheet.h"

#include <algorithm>
#include <cstring>

#include "field_definer.h"
#include "field_editor_host.h"
#include "field_kind_dlgs.h"
#include "options_page_rules.h"
#include "list_popup.h"
#include "qv_pages.h"
#include "relations/relationships.h"
#include "rules/dependency_store.h"
#include "rules/field_def_changes.h"
#include "specify_calc_dlg.h"
#include "value_list_definition.h"
#include "value_list_popup.h"
#include "xobserver.h"

namespace tabulo::fields_dialog {
namespace {

using namespace tabulo::core;

// Ids of text lists: option texts, the stamp kinds and the strict types that fill two of the
// pop-ups.
constexpr int16_t kOptionTexts = 1005, kStampNames = 1051, kStrictNames = 1052, kTypeNames = 1002;
constexpr int kSheetTitleItem = 23;
// FieldEditorAlert's answer 0 is taken as agreement wherever one of these asks a question; any
// other answer stops the step. The loop alert only informs, and its answer is ignored.
constexpr int16_t kIndexNeededAlert = 3208, kLookupLoopAlert = 3055, kFewerRepetitionsAlert = 3205,
                  kContainerLookupAlert = 3209;
constexpr uint16_t kUniqueValidation = 0x0010, kExistingValidation = 0x0020;

// The sheet's remembered page and whether a validation needs an index.
int gRememberedPage = 0;
// Shared between two pages: the validation page updates it on each click of its unique and
// existing boxes, and the storage page reads it when storing. RunOptionsSheet must set it at each
// opening, or the value of the field edited before would still apply.
bool gNeedsIndex = false;

// Returns a pointer into the string itself, so the string must stay alive and unchanged for as
// long as the pointer is in use.
const unsigned char* Bytes(const std::string& counted) { return reinterpret_cast<const unsigned char*>(counted.data()); }

// Carries the caller's record to the pages by reference. All three pages therefore edit the same
// object, and it must outlive the sheet.
class SheetModel : public XModel {
 public:
  explicit SheetModel(FieldEditRecord& record) : record(record) {}
  FieldEditRecord& record;
};

// Asks 3208 for the field (Shift answers yes); true when the user agrees.
bool IndexMayBeBuilt(HWND window, const std::string& field) {
  // A negative key state has its high bit set, which means that Shift is down; no alert appears
  // then.
  if (::GetKeyState(VK_SHIFT) < 0) return true;
  return FieldEditorAlert(window, field, kIndexNeededAlert) == 0;
}

// Edits one of a standard field's formulas in the calculation editor; false
// (and the formula dropped when the field had none) unless it ended with OK.
bool EditFieldFormula(FieldEditRecord& record, int mode) {
  // The mode chooses one of the field's two formulas. The field's document, key, name and
  // definition are copied in first, since the editor is given only the formula record and would
  // otherwise work with what an earlier call left there.
  CalcFormulaRecord& formula = mode == kAutoEnterMode ? record.autoEnterCalc : record.validationCalc;
  bool hadFormula = !formula.code.empty();
  formula.document = record.document;
  formula.key = record.options.key;
  formula.name = record.options.name;
  formula.definition = record.options.definition;
  if (!RunSpecifyCalc(mode, formula)) {
    // After a cancel the result is whether a formula existed before. With an old formula the
    // caller's box stays checked; without one the code is emptied again and the caller unchecks
    // the box.
    if (!hadFormula) formula.code.clear();
    return hadFormula;
  }
  // The editor's evaluation and validation options belong to the field.
  record.options.definition.optionFlags = formula.definition.optionFlags;
  // Only these two flag sets come back from the editor's copy of the definition. Other changes
  // made to that copy, such as its data type, do not reach the field.
  record.options.definition.validationFlags = formula.definition.validationFlags;
  (mode == kAutoEnterMode ? record.autoEnterCalcEdited : record.validationCalcEdited) = true;
  return true;
}

// Common ground of the three pages. One data exchange serves both directions: saving calls the
// page's Store, and filling the controls calls its Load.
class COptionsPage : public CQVPropertyPage {
 public:
  COptionsPage(UINT dialog, int index) : CQVPropertyPage(dialog), m_index(index) {}
  BOOL OnSetActive() override {
    // Written on every page change and not only on OK, so even a cancelled sheet reopens on the
    // page last shown. The index has to match the order in which RunOptionsSheet adds the pages.
    gRememberedPage = m_index;
    return CQVPropertyPage::OnSetActive();
  }

 protected:
  // The cast is unchecked: a page works only in a sheet whose model is a SheetModel.
  FieldEditRecord& Record() const { return static_cast<SheetModel*>(GetModel())->record; }
  FieldOptionsRecord& Options() const { return Record().options; }
  uint8_t DataType() const { return Options().definition.dataType; }
  void DoDataExchange(CDataExchange* pDX) override {
    CQVPropertyPage::DoDataExchange(pDX);  // the focused edit validates itself first
    if (pDX->m_bSaveAndValidate) Store(pDX);
    else Load();
  }
  virtual void Load() = 0;
  virtual void Store(CDataExchange* pDX) = 0;
  // Selects the whole text and moves the focus there, so that typing replaces what the edit holds.
  void Select(int item) {
    ::SendDlgItemMessageA(m_hWnd, item, EM_SETSEL, 0, -1);
    ::SetFocus(::GetDlgItem(m_hWnd, item));
  }
  // A pop-up hears of its own notification before the page: it puts a
  // greyed choice back and keeps its list's dropping and closing to itself.
  static bool PopupTookIt(LPARAM control) { return control != 0 && ReflectLastMsg(reinterpret_cast<HWND>(control)); }

 private:
  int m_index;
};

// Most boxes live only in the controls until Store, but the formula and the lookup are edited in
// the record at once by their own dialogs, and their boxes are then set from the outcome.
class CAutoEnterOptionsPage : public COptionsPage {
 public:
  CAutoEnterOptionsPage() : COptionsPage(5001, 0) {}

 protected:
  // Reads the boxes as they stand, greyed or not. Update and Store both rely on this snapshot, so
  // what is enabled and what is stored follow from the same state.
  AutoEnterChecks Checks() const {
    AutoEnterChecks checks;
    checks.stamp = IsItemChecked(m_hWnd, kStampBox);
    checks.serial = IsItemChecked(m_hWnd, kSerialBox);
    checks.lastRecord = IsItemChecked(m_hWnd, kLastRecordBox);
    checks.data = IsItemChecked(m_hWnd, kDataBox);
    checks.calculation = IsItemChecked(m_hWnd, kAutoCalcBox);
    checks.lookup = IsItemChecked(m_hWnd, kLookupBox);
    checks.prohibit = IsItemChecked(m_hWnd, kProhibitBox);
    return checks;
  }
  void Update() {
    AutoEnterEnabling on = AutoEnterEnablingOf(DataType(), Checks());
    SetItemEnabled(m_hWnd, kStampBox, on.stamp);
    SetItemEnabled(m_hWnd, kStampPopup, on.stamp);
    SetItemEnabled(m_hWnd, kDataBox, on.data);
    SetItemEnabled(m_hWnd, kSerialBox, on.serial);
    SetItemEnabled(m_hWnd, kDataEdit, on.dataEdit);
    for (int item : {kSerialNextEdit, kIncrementEdit, kSerialNextLabel, kIncrementLabel}) SetItemEnabled(m_hWnd, item, on.serialEdits);
    SetItemEnabled(m_hWnd, kProhibitBox, on.prohibit);
    // Checks also reads greyed boxes, so a check left here would still be stored.
    if (!on.prohibit) SetItemChecked(m_hWnd, kProhibitBox, false);
  }
  // The stamp kind is corrected in the record before the list is filled, because the list greys
  // the kinds that do not suit the data type. The increment is clamped for display to 1..32767: a
  // stored 0 shows as 1.
  void Load() override {
    FieldOptionsRecord& options = Options();
    options.entry.stampKind = CorrectedStampKind(DataType(), options.entry.stampKind);
    // The list counts differently from the record: the stored kind is passed plus one, so kind 2
    // asks for item 3.
    m_stamps.Fill(this, kStampPopup, kStampNames, 6, [this](int item) { return StampItemEnabled(item, DataType()); },
                  options.entry.stampKind + 1);
    ::SendDlgItemMessageA(m_hWnd, kSerialNextEdit, EM_LIMITTEXT, 255, 0);
    ::SendDlgItemMessageA(m_hWnd, kDataEdit, EM_LIMITTEXT, 255, 0);
    ::SetDlgItemInt(m_hWnd, kIncrementEdit, std::clamp<UINT>(options.entry.number16, 1, 32767), FALSE);
    ::SetDlgItemTextA(m_hWnd, kSerialNextEdit, options.nextSerial.c_str());
    ::SetDlgItemTextA(m_hWnd, kDataEdit, options.autoEnterData.c_str());
    AutoEnterChecks checks = AutoEnterChecksOf(options.definition.optionFlags);
    SetItemChecked(m_hWnd, kStampBox, checks.stamp);
    SetItemChecked(m_hWnd, kSerialBox, checks.serial);
    SetItemChecked(m_hWnd, kDataBox, checks.data);
    SetItemChecked(m_hWnd, kLastRecordBox, checks.lastRecord);
    SetItemChecked(m_hWnd, kAutoCalcBox, checks.calculation);
    SetItemChecked(m_hWnd, kLookupBox, checks.lookup);
    SetItemChecked(m_hWnd, kProhibitBox, checks.prohibit);
    // Has to follow the lines that set the boxes, since it reads them back from the controls to
    // decide what is enabled.
    Update();
    // With both boxes checked the serial number takes the focus before the data.
    if (checks.serial) Select(kSerialNextEdit);
    else if (checks.data) Select(kDataEdit);
    FieldEditorTrace("auto-enter shown next " + ItemText(m_hWnd, kSerialNextEdit) + " by " +
                     ItemText(m_hWnd, kIncrementEdit) + (checks.serial ? " serial" : "") + " stamps" +
                     m_stamps.Shown());
  }
  void Store(CDataExchange* pDX) override {
    BOOL numeric = FALSE;
    UINT increment = ::GetDlgItemInt(m_hWnd, kIncrementEdit, &numeric, FALSE);
    // The increment matters only for a serial number, so a bad one is refused only while that box
    // is checked. With the box off, unreadable text passes on as 0, which is what GetDlgItemInt
    // returns on failure.
    if (IsItemChecked(m_hWnd, kSerialBox) && (!numeric || increment < 1 || increment > 32767)) {
      pDX->PrepareEditCtrl(kIncrementEdit);
      // In MFC's data exchange Fail leaves by an exception, so nothing below runs and the record
      // keeps its old auto-enter values.
      pDX->Fail();
    }
    int stampItem = m_stamps.Chosen();
    StoreAutoEnter(Options(), Checks(), stampItem, ItemText(m_hWnd, kDataEdit), ItemText(m_hWnd, kSerialNextEdit),
                   int(increment));
    FieldEditorTrace("auto-enter stored flags " + std::to_string(Options().definition.optionFlags) + " next " +
                     Options().nextSerial + " by " + std::to_string(Options().entry.number16));
  }
  // Runs the lookup dialog and sets the box from the settings it leaves, not from its result.
  // Cancelling restores the earlier settings, so a field that already had a lookup keeps its check
  // and a field without one loses it.
  void Lookup() {
    CLookupDlg lookup(Record());
    lookup.DoModal();
    BackToFront(::GetParent(m_hWnd));
    const LookupSettings& settings = Options().lookup;
    // The first byte of a key is its length, and 0 means that none is set. A lookup needs both a
    // relationship and a source field.
    bool looksUp = settings.relationKey[0] > 0 && settings.sourceField[0] > 0;
    SetItemChecked(m_hWnd, kLookupBox, looksUp);
    // What the box shows, read back from it.
    FieldEditorTrace(std::string("auto-enter looked-up value ") + (IsItemChecked(m_hWnd, kLookupBox) ? "on" : "off"));
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    int item = LOWORD(wParam), code = HIWORD(wParam);
    switch (item) {
      case kStampBox: Update(); ::SetFocus(::GetDlgItem(m_hWnd, kStampPopup)); return TRUE;
      case kStampPopup:
        if (PopupTookIt(lParam)) return TRUE;
        if (code == CBN_SELCHANGE) {
          // Picking a kind of stamp implies wanting one, so the box is checked first and Update
          // then sees it checked.
          SetItemChecked(m_hWnd, kStampBox, true);
          Update();
        }
        return TRUE;
      case kSerialBox: Update(); Select(kSerialNextEdit); return TRUE;
      case kLastRecordBox: Update(); return TRUE;
      case kDataBox: Update(); Select(kDataEdit); return TRUE;
      // The button always means "edit", so it checks the box and then takes the box's own path.
      // That opens the editor even when the box was checked already.
      case kAutoCalcButton: SetItemChecked(m_hWnd, kAutoCalcBox, true); [[fallthrough]];
      case kAutoCalcBox:
        // Unchecking the box opens no editor and leaves the formula's code in the record; only the
        // box changes here.
        if (IsItemChecked(m_hWnd, kAutoCalcBox) && !EditFieldFormula(Record(), kAutoEnterMode))
          SetItemChecked(m_hWnd, kAutoCalcBox, false);
        BackToFront(::GetParent(m_hWnd));
        Update();
        return TRUE;
      case kLookupButton: SetItemChecked(m_hWnd, kLookupBox, true); [[fallthrough]];
      case kLookupBox:
        // The dialog opens only on checking. Unchecking leaves the relationship and source field
        // in the record, so checking again finds them there.
        if (IsItemChecked(m_hWnd, kLookupBox)) Lookup();
        Update();
        return TRUE;
      case kProhibitBox: return TRUE;
      default: break;
    }
    return COptionsPage::OnCommand(wParam, lParam);
  }

 private:
  ListPopup m_stamps;  // the kinds of stamps
};

// The checks, message and range wait for Store, while the chosen value list and the validation
// formula go into the record as soon as they are picked.
class CValidationOptionsPage : public COptionsPage {
 public:
  CValidationOptionsPage() : COptionsPage(5002, 1) {}

 protected:
  void TraceValueList() {
    const uint8_t* key = Options().entry.valueListKey;
    const std::string name = key[0] != 0 ? valuelists::ValueListName(Record().document, key) : std::string();
    FieldEditorTrace("validation value list " + (name.empty() ? std::string("-") : name) + " of " +
                     std::to_string(::SendDlgItemMessageA(m_hWnd, kValueListPopup, CB_GETCOUNT, 0, 0)) + " items" +
                     (IsItemChecked(m_hWnd, kMemberBox) ? " member" : ""));
  }
  valuelists::ValueListPopup m_valueLists{FieldEditorValueListDefining()};
  ListPopup m_strictTypes;  // the types a strict entry may require
  // The nine boxes have consecutive ids from kStrictBox on, in the order of the box array, so an
  // id minus kStrictBox is its index. Load uses the same mapping; renumbering one control would
  // shift the meaning of the flags.
  ValidationChecks Checks() const {
    ValidationChecks checks;
    for (int i = 0; i < 9; ++i) checks.box[i] = IsItemChecked(m_hWnd, kStrictBox + i);
    return checks;
  }
  // The argument is the id of the control just clicked, or 0 from Load. It serves only to move the
  // focus to the message when its box has just been checked, so that other clicks do not pull the
  // focus there.
  void Update(int clicked) {
    ValidationEnabling on = ValidationEnablingOf(DataType(), Checks());
    for (int item : {kStrictBox, kUniqueBox, kExistingBox, kMemberBox, kRangeBox, kStrictPopup, kValueListPopup})
      SetItemEnabled(m_hWnd, item, on.typeOptions);
    for (int item : {kRangeFromEdit, kRangeToEdit, kRangeLabel}) SetItemEnabled(m_hWnd, item, on.rangeEdits);
    SetItemEnabled(m_hWnd, kStrictOnlyBox, on.afterValidation);
    SetItemEnabled(m_hWnd, kMessageBox, on.afterValidation);
    // When the rules no longer allow these two options their boxes are also cleared, because
    // Checks would otherwise read them as set. The message edit is decided afterwards, since it
    // depends on its box.
    if (!on.afterValidation) {
      SetItemChecked(m_hWnd, kStrictOnlyBox, false);
      SetItemChecked(m_hWnd, kMessageBox, false);
    }
    SetItemEnabled(m_hWnd, kMessageEdit, on.afterValidation && IsItemChecked(m_hWnd, kMessageBox));
    if (clicked == kMessageBox && IsItemChecked(m_hWnd, kMessageBox)) Select(kMessageEdit);
  }
  void Load() override {
    FieldOptionsRecord& options = Options();
    options.entry.requiredType = CorrectedStrictType(DataType(), options.entry.requiredType);
    // The stored type is passed minus one, the opposite shift from the stamps: type 2 asks for
    // item 1.
    m_strictTypes.Fill(this, kStrictPopup, kStrictNames, 3,
                       [this](int item) { return StrictItemEnabled(item, DataType()); }, options.entry.requiredType - 1);
    m_valueLists.Build(this, kValueListPopup, Record().document, options.entry.valueListKey);
    TraceValueList();
    ::SendDlgItemMessageA(m_hWnd, kMessageEdit, EM_LIMITTEXT, 255, 0);
    ::SendDlgItemMessageA(m_hWnd, kRangeFromEdit, EM_LIMITTEXT, 63, 0);
    ::SendDlgItemMessageA(m_hWnd, kRangeToEdit, EM_LIMITTEXT, 63, 0);
    ValidationChecks checks = ValidationChecksOf(options.definition.validationFlags);
    for (int i = 0; i < 9; ++i) SetItemChecked(m_hWnd, kStrictBox + i, checks.box[i]);
    ::SetDlgItemTextA(m_hWnd, kMessageEdit, options.validationMessage.c_str());
    // The range texts are shown only for a field that has the range check; otherwise both edits
    // stay empty even if the record still holds texts.
    if (checks.box[kRangeBox - kStrictBox]) {
      ::SetDlgItemTextA(m_hWnd, kRangeFromEdit, options.rangeFrom.c_str());
      ::SetDlgItemTextA(m_hWnd, kRangeToEdit, options.rangeTo.c_str());
    }
    Update(0);
    if (checks.box[kRangeBox - kStrictBox]) Select(kRangeFromEdit);
    else if (checks.box[kMessageBox - kStrictBox]) Select(kMessageEdit);
    FieldEditorTrace("validation shown range " + ItemText(m_hWnd, kRangeFromEdit) + ".." +
                     ItemText(m_hWnd, kRangeToEdit) + " message " + ItemText(m_hWnd, kMessageEdit) + " types" +
                     m_strictTypes.Shown());
  }
  void Store(CDataExchange*) override {
    int strictItem = m_strictTypes.Chosen();
    StoreValidation(Options(), Checks(), strictItem, ItemText(m_hWnd, kMessageEdit), ItemText(m_hWnd, kRangeFromEdit),
                    ItemText(m_hWnd, kRangeToEdit));
    FieldEditorTrace("validation stored flags " + std::to_string(Options().definition.validationFlags) + " range " +
                     Options().rangeFrom + ".." + Options().rangeTo);
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    int item = LOWORD(wParam), code = HIWORD(wParam);
    switch (item) {
      case kStrictBox: Update(item); ::SetFocus(::GetDlgItem(m_hWnd, kStrictPopup)); return TRUE;
      case kStrictPopup:
        if (PopupTookIt(lParam)) return TRUE;
        if (code == CBN_SELCHANGE) {
          SetItemChecked(m_hWnd, kStrictBox, true);
          Update(item);
        }
        return TRUE;
      case kUniqueBox:
      case kExistingBox:
        // Set from both boxes, since either validation needs the index.
        gNeedsIndex = IsItemChecked(m_hWnd, kUniqueBox) || IsItemChecked(m_hWnd, kExistingBox);
        // The question is asked only on checking a box, and only when the index options in the
        // record stand in the way. The storage page may hold newer choices not stored yet, which
        // is why its Store asks again.
        if (IsItemChecked(m_hWnd, item) && IndexRefusedWhenNeeded(Options().definition.indexOptions) &&
            !IndexMayBeBuilt(m_hWnd, Options().name)) {
          SetItemChecked(m_hWnd, item, false);
          // Worked out anew, because the other box may still need the index: with the existing
          // check on and the unique check refused, the flag stays true.
          gNeedsIndex = IsItemChecked(m_hWnd, kUniqueBox) || IsItemChecked(m_hWnd, kExistingBox);
        }
        Update(item);
        return TRUE;
      case kMemberBox:
        Update(item);
        TraceValueList();
        ::SetFocus(::GetDlgItem(m_hWnd, kValueListPopup));
        return TRUE;
      case kValueListPopup:
        if (code == CBN_SELCHANGE) {
          // A list chosen checks the box; none (the define command left
          // nothing chosen) unchecks it.
          uint8_t chosen[16] = {};
          // The key goes into the record here because Store does not pass it on. The old key is
          // zeroed first, so that a shorter new one leaves no old bytes behind; length plus one
          // bytes are copied, as the first byte holds the length.
          const bool listed = m_valueLists.TakeChoice(chosen);
          uint8_t* stored = Options().entry.valueListKey;
          std::memset(stored, 0, sizeof Options().entry.valueListKey);
          if (listed) std::memcpy(stored, chosen, size_t(chosen[0]) + 1);
          SetItemChecked(m_hWnd, kMemberBox, listed);
          TraceValueList();
          Update(item);
        }
        return TRUE;
      case kRangeBox:
        Update(item);
        if (IsItemChecked(m_hWnd, kRangeBox)) Select(kRangeFromEdit);
        return TRUE;
      // Same path as the auto-enter formula: the button checks the box and opens the editor, and a
      // cancel without an earlier formula unchecks it.
      case kValidCalcButton: SetItemChecked(m_hWnd, kValidCalcBox, true); [[fallthrough]];
      case kValidCalcBox:
        if (IsItemChecked(m_hWnd, kValidCalcBox) && !EditFieldFormula(Record(), kValidationMode))
          SetItemChecked(m_hWnd, kValidCalcBox, false);
        BackToFront(::GetParent(m_hWnd));
        Update(item);
        return TRUE;
      case kNotEmptyBox:
      case kStrictOnlyBox:
      case kMessageBox: Update(item); return TRUE;
      default: break;
    }
    return COptionsPage::OnCommand(wParam, lParam);
  }
};

// Indexing, its language and repetitions. The controls hold the choices until Store, which is also
// the last point where an index needed by a validation can be asked for.
class CStorageOptionsPage : public COptionsPage {
 public:
  CStorageOptionsPage() : COptionsPage(8422, 2) {}

 protected:
  enum : int { kLanguagePopup = 105, kLanguageLabel = 106 };
  void Update() {
    // A container field gets none of the index controls. For the other types the loop enables them
    // all, and the lines after it narrow that: the language is for text only, and automatic
    // indexing can be chosen only while "not indexed" is selected.
    bool container = DataType() == kContainerType;
    for (int item : std::initializer_list<int>{kLanguagePopup, kAutoIndexBox, kIndexedRadio, kNotIndexedRadio,
                                               kLanguageLabel, 107, 108, 112})
      SetItemEnabled(m_hWnd, item, !container);
    if (container) return;
    SetItemEnabled(m_hWnd, kLanguagePopup, DataType() == kTextType);
    SetItemEnabled(m_hWnd, kLanguageLabel, DataType() == kTextType);
    SetItemEnabled(m_hWnd, kAutoIndexBox, IsItemChecked(m_hWnd, kNotIndexedRadio));
  }
  // The repetition count shows at least 2, so a field with one repetition offers 2 as soon as the
  // repeating box is checked. The automatic index box is the reverse of its flag: the flag set
  // means unchecked.
  void Load() override {
    const TFieldDefinition& definition = Options().definition;
    bool repeating = (definition.optionFlags & kRepeatingOption) != 0;
    ::SetDlgItemInt(m_hWnd, kRepetitionsEdit, std::max<UINT>(2, definition.repetitions), FALSE);
    SetItemChecked(m_hWnd, kRepeatingBox, repeating);
    SetItemEnabled(m_hWnd, kRepetitionsEdit, repeating);
    ::CheckRadioButton(m_hWnd, kIndexedRadio, kNotIndexedRadio,
                       (definition.indexOptions & kIndexedFlag) ? kIndexedRadio : kNotIndexedRadio);
    // The one language offered is the field's own.
    ::SendDlgItemMessageA(m_hWnd, kLanguagePopup, CB_RESETCONTENT, 0, 0);
    ::SendDlgItemMessageA(m_hWnd, kLanguagePopup, CB_ADDSTRING, 0,
                          LPARAM(("Language " + std::to_string(definition.indexLanguage)).c_str()));
    ::SendDlgItemMessageA(m_hWnd, kLanguagePopup, CB_SETCURSEL, 0, 0);
    SetItemChecked(m_hWnd, kAutoIndexBox, !(definition.indexOptions & kNoAutoIndexFlag));
    Update();
    if (repeating) Select(kRepetitionsEdit);
  }
  void Store(CDataExchange* pDX) override {
    TFieldDefinition& definition = Options().definition;
    // Kept before StoreStorage receives the record, so that the index options can be put back if
    // the user refuses.
    uint8_t oldIndex = definition.indexOptions;
    // The options the controls ask for, in the record's form. "Not indexed" with automatic
    // indexing unchecked gives kNoAutoIndexFlag alone; "indexed" with it checked gives
    // kIndexedFlag alone.
    uint8_t newIndex = uint8_t((IsItemChecked(m_hWnd, kIndexedRadio) ? kIndexedFlag : 0) |
                               (IsItemChecked(m_hWnd, kAutoIndexBox) ? 0 : kNoAutoIndexFlag));
    BOOL numeric = FALSE;
    int repetitions = int(::GetDlgItemInt(m_hWnd, kRepetitionsEdit, &numeric, FALSE));
    StoreStorage(Options(), IsItemChecked(m_hWnd, kIndexedRadio), IsItemChecked(m_hWnd, kAutoIndexBox),
                 IsItemChecked(m_hWnd, kRepeatingBox), repetitions);
    // A validation that needs an index cannot go with options that rule one out unless the user
    // agrees. On refusal the old options return before Fail, since an exception would skip
    // anything placed after it.
    if (gNeedsIndex && IndexRefusedWhenNeeded(newIndex) && !IndexMayBeBuilt(m_hWnd, Options().name)) {
      definition.indexOptions = oldIndex;
      pDX->Fail();
    }
    FieldEditorTrace("storage stored index " + std::to_string(definition.indexOptions) + " repetitions " +
                     std::to_string(definition.repetitions));
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    int item = LOWORD(wParam);
    if (item == kRepeatingBox) {
      SetItemEnabled(m_hWnd, kRepetitionsEdit, IsItemChecked(m_hWnd, kRepeatingBox));
      if (IsItemChecked(m_hWnd, kRepeatingBox)) Select(kRepetitionsEdit);
      return TRUE;
    }
    if (item == kIndexedRadio || item == kNotIndexedRadio) {
      Update();
      return TRUE;
    }
    return COptionsPage::OnCommand(wParam, lParam);
  }
};

// The pages write into the caller's record as they go, and nothing is put back here. After a false
// result the record can already differ, for instance in its value list or a formula, so the caller
// must not take it as unchanged.
bool RunOptionsSheet(FieldEditRecord& record) {
  std::string title = ListText(kOptionTexts, kSheetTitleItem);
  // The search goes on behind the inserted name. A field named "a^0" would otherwise be found
  // inside its own replacement and the loop would never end.
  for (size_t at = title.find("^0"); at != std::string::npos; at = title.find("^0", at + record.options.name.size()))
    title.replace(at, 2, record.options.name);
  // A named variable, because Bytes gives the sheet a pointer into it and a temporary would be
  // gone after that statement.
  std::string counted = Counted(title);
  SheetModel model(record);
  // Taken from the stored flags because the sheet may open on the storage page, where the
  // validation boxes have not been clicked.
  gNeedsIndex = (record.options.definition.validationFlags & (kUniqueValidation | kExistingValidation)) != 0;
  CQVPropertySheet sheet(Bytes(counted), &model, nullptr, UINT(gRememberedPage));
  CAutoEnterOptionsPage autoEnter;
  CValidationOptionsPage validation;
  CStorageOptionsPage storage;
  sheet.AddPage(&autoEnter);
  sheet.AddPage(&validation);
  sheet.AddPage(&storage);
  SetOneParamText(autoEnter, 0, record.options.name);
  FieldEditorTrace("field options sheet opened page " + std::to_string(gRememberedPage));
  bool confirmed = sheet.DoModal() == IDOK;
  FieldEditorTrace(std::string("field options sheet ") + (confirmed ? "confirmed" : "cancelled"));
  return confirmed;
}

}  // namespace

int RememberedOptionsPage() { return gRememberedPage; }

// Returns true when the caller may go on with the record. `edit` counts only for standard fields,
// which pass without a dialog when it is false. `lastDataType` may be null; a global field sets it
// only on OK, a calculation whatever the outcome.
bool RunFieldOptions(FieldEditRecord& record, bool edit, uint8_t* lastDataType) {
  switch (record.kind()) {
    case kStandardField:
      return !edit || RunOptionsSheet(record);
    case kSummaryField: {
      // The summary dialog works on its own record, so the field's key and name are copied there
      // first.
      record.summary.key = record.options.key;
      record.summary.name = record.options.name;
      CSummaryOptionsDlg dialog(record.document, record.summary);
      return dialog.DoModal() == IDOK;
    }
    case kGlobalField: {
      CGlobalFieldOptionsDlg dialog(record.options, record.document);
      bool confirmed = dialog.DoModal() == IDOK;
      if (lastDataType != nullptr && confirmed) *lastDataType = record.options.definition.dataType;
      return confirmed;
    }
    case kStoredCalculation:
    case kUnstoredCalculation: {
      record.calc.document = record.document;
      record.calc.key = record.options.key;
      record.calc.name = record.options.name;
      record.calc.definition = record.options.definition;
      bool changed = RunSpecifyCalc(kCalcFieldMode, record.calc);
      // The editor worked on a copy of the definition, and the copy comes back after a cancel too.
      record.options.definition = record.calc.definition;
      if (lastDataType != nullptr) *lastDataType = record.calc.definition.dataType;
      return changed;
    }
    // Other kinds have no options to edit, so they count as done.
    default:
      return true;
  }
}

// The lookup options (5513).
enum : int { kRelationPopup = 100, kSourceList = 103, kFirstNoMatchRadio = 104, kDefaultRadio = 107,
             kDefaultEdit = 108, kSkipEmptyBox = 109, kMatchText = 110, kFromText = 111 };
// The first three bits exclude each other and stand for one radio button each; none of them set
// means the first button. kCopyEmpty is independent and may join any of them.
constexpr uint8_t kNextLower = 0x01, kNextHigher = 0x02, kUseDefault = 0x04, kCopyEmpty = 0x08;

// The settings are copied before the dialog touches them, because choosing a relationship changes
// the record at once. OnCancel restores this copy.
CLookupDlg::CLookupDlg(FieldEditRecord& record)
    : CQVDialog(5513, nullptr, nullptr, 1), m_record(record), m_saved(record.options.lookup) {}

BOOL CLookupDlg::OnInitDialog() {
  SetOneParamText(*this, 0, m_record.options.name);
  CQVDialog::OnInitDialog();
  HWND dialog = m_hWnd;
  const LookupSettings& lookup = m_record.options.lookup;
  m_relationPopup.Fill(dialog, kRelationPopup, m_record.document, lookup.relationKey, false);
  ::SendDlgItemMessageA(dialog, kDefaultEdit, EM_LIMITTEXT, 255, 0);
  // Turns the bits into an offset from the first button: kUseDefault gives 3, and 104 + 3 is 107,
  // the default button. Should several bits be set, the first one tested wins.
  int radio = (lookup.options & kNextLower) ? 1 : (lookup.options & kNextHigher) ? 2 : (lookup.options & kUseDefault) ? 3 : 0;
  ::CheckRadioButton(dialog, kFirstNoMatchRadio, kDefaultRadio, kFirstNoMatchRadio + radio);
  // The box says "skip" while the bit says "copy", hence the negation here and in OnOK.
  SetItemChecked(dialog, kSkipEmptyBox, !(lookup.options & kCopyEmpty));
  bool container = m_record.options.definition.dataType == kContainerType;
  ::SetDlgItemTextA(dialog, kDefaultEdit, container ? "" : m_record.options.lookupDefault.c_str());
  LoadFields();
  ShowMatch();
  // Comes after LoadFields, because OK is enabled by the selection which that call makes in the
  // source list.
  UpdateEnabling(true);
  FieldEditorTrace("lookup opened");
  // A dialog returns FALSE here when it has placed the focus itself; TRUE would let Windows move
  // it from the default text to the first control.
  return (lookup.options & kUseDefault) ? FALSE : TRUE;
}

// Fills the list and m_fieldKeys in step, so that a list row is also the index of its key; a
// sorting list box would break that. Both are emptied before the early return, so without a usable
// relationship no old field can be picked.
void CLookupDlg::LoadFields() {
  HWND dialog = m_hWnd;
  ::SendDlgItemMessageA(dialog, kSourceList, LB_RESETCONTENT, 0, 0);
  m_fieldKeys.clear();
  m_related = nullptr;
  const LookupSettings& lookup = m_record.options.lookup;
  if (!HasRelation() || !ResolveRelation(m_record.document, lookup.relationKey, true, &m_related) || !m_related) return;
  CFieldListDataSpec fields(m_related);
  for (int row = 0; row < fields.RowCount(); ++row) {
    FieldKey key = fields.RowKey(row);
    m_fieldKeys.push_back(key);
    ::SendDlgItemMessageA(dialog, kSourceList, LB_ADDSTRING, 0, LPARAM(FieldNameOf(m_related, key.data()).c_str()));
    // Compares the length byte together with the key: a key of length 2 compares 3 bytes, and keys
    // of different lengths differ at the first one. If no row matches, nothing is selected and OK
    // stays greyed.
    if (key[0] > 0 && std::memcmp(key.data(), lookup.sourceField, size_t(key[0]) + 1) == 0)
      ::SendDlgItemMessageA(dialog, kSourceList, LB_SETCURSEL, WPARAM(row), 0);
  }
}

void CLookupDlg::ShowMatch() {
  HWND dialog = m_hWnd;
  SetItemShown(dialog, kMatchText, HasRelation());
  SetItemShown(dialog, kFromText, HasRelation());
  if (!HasRelation()) return;
  uint8_t matchHere[6] = {}, matchRelated[6] = {}, relationName[256] = {};
  uint16_t options = 0;
  DocRecord* related = nullptr;
  // A relationship that cannot be looked up leaves its match fields empty,
  // and the text shows them empty: the dialog has nothing else to tell.
  static_cast<void>(LookupRelation(m_record.document, m_record.options.lookup.relationKey, &related, matchHere,
                                   matchRelated, &options));
  GetRelationName(m_record.document, m_record.options.lookup.relationKey, relationName);
  // The name comes as a counted string: the first byte is the length and the text starts behind
  // it.
  std::string relation(reinterpret_cast<char*>(relationName + 1), relationName[0]);
  std::string here = FieldNameOf(m_record.document, matchHere);
  std::string there = related != nullptr ? FieldNameOf(related, matchRelated) : std::string();
  ::SetDlgItemTextA(dialog, kMatchText, ("When \"" + here + "\" matches \"" + relation + "::" + there + "\"").c_str());
  ::SetDlgItemTextA(dialog, kFromText, ("copy from \"" + relation + "\":").c_str());
}

// `focus` is false when the source list changed, so that moving through the list with the keyboard
// does not throw the user into the default text.
void CLookupDlg::UpdateEnabling(bool focus) {
  HWND dialog = m_hWnd;
  bool relation = HasRelation();
  // The range 104 to 109 includes the default text's edit, which is enabled too widely here and
  // narrowed below.
  for (int item = kFirstNoMatchRadio; item <= kSkipEmptyBox; ++item) SetItemEnabled(dialog, item, relation);
  SetItemEnabled(dialog, kSourceList, relation);
  // LB_GETCURSEL gives -1 without a selection, so OK needs a chosen source field.
  SetItemEnabled(dialog, IDOK, ::SendDlgItemMessageA(dialog, kSourceList, LB_GETCURSEL, 0, 0) >= 0);
  if (m_record.options.definition.dataType == kContainerType && relation) {
    SetItemEnabled(dialog, kDefaultEdit, false);
    return;
  }
  bool edit = relation && IsItemChecked(dialog, kDefaultRadio);
  SetItemEnabled(dialog, kDefaultEdit, edit);
  if (edit && focus) {
    ::SendDlgItemMessageA(dialog, kDefaultEdit, EM_SETSEL, 0, -1);
    ::SetFocus(::GetDlgItem(dialog, kDefaultEdit));
  }
}

BOOL CLookupDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  int item = LOWORD(wParam), code = HIWORD(wParam);
  if (item == kRelationPopup && code == CBN_SELCHANGE) {
    LookupSettings& lookup = m_record.options.lookup;
    if (m_relationPopup.TakeChoice(lookup.relationKey)) {
      // The source field belongs to the relationship just left. With its key cleared LoadFields
      // selects nothing, and OK stays greyed until a field of the new one is picked.
      std::memset(lookup.sourceField, 0, sizeof lookup.sourceField);
      LoadFields();
      ShowMatch();
      UpdateEnabling(true);
    }
    return TRUE;
  }
  if (item >= kFirstNoMatchRadio && item <= kDefaultRadio) {
    UpdateEnabling(true);
    return TRUE;
  }
  if (item == kSourceList && code == LBN_SELCHANGE) {
    UpdateEnabling(false);
    return TRUE;
  }
  return CQVDialog::OnCommand(wParam, lParam);
}

// The source field is written first and the tests follow. A refusal returns with the dialog still
// open and the record already changed, which is harmless because the user can only choose again or
// cancel, and cancelling restores m_saved.
void CLookupDlg::OnOK() {
  HWND dialog = m_hWnd;
  LookupSettings& lookup = m_record.options.lookup;
  TFieldDefinition& definition = m_record.options.definition;
  const std::string& name = m_record.options.name;
  int row = int(::SendDlgItemMessageA(dialog, kSourceList, LB_GETCURSEL, 0, 0));
  if (row >= 0 && size_t(row) < m_fieldKeys.size()) {
    std::memcpy(lookup.sourceField, m_fieldKeys[size_t(row)].data(), sizeof lookup.sourceField);
    uint8_t matchHere[6] = {}, matchRelated[6] = {};
    DocRecord* related = nullptr;
    if (ResolveRelation(m_record.document, lookup.relationKey, true, &related) && related != nullptr &&
        GetRelationInfo(m_record.document, lookup.relationKey, matchHere, matchRelated)) {
      // A lookup through a relationship that matches on the field itself would follow itself.
      if (m_record.options.key[0] > 0 && std::memcmp(matchHere, m_record.options.key.data(), size_t(matchHere[0]) + 1) == 0) {
        FieldEditorAlert(dialog, name, kLookupLoopAlert);
        return;
      }
      // So would one whose match field comes back to this field through
      // other lookups or calculations.
      if (!CheckLookupCycle(m_record.document, m_record.options.key.data(), lookup.relationKey)) {
        FieldEditorTrace("lookup refused: a loop through " + FieldNameOf(m_record.document, matchHere));
        FieldEditorAlert(dialog, name, kLookupLoopAlert);
        return;
      }
      // A nonzero result is itself the number of the alert to show.
      if (int16_t error = MarkFieldStatusChanged(m_record.document)) {
        FieldEditorAlert(dialog, name, error);
        return;
      }
      FieldDocument relatedFields = FieldDocumentOf(related);
      uint8_t sourceKind = 0, sourceType = 0;
      GetFieldTypeAndKind(&relatedFields, lookup.sourceField, &sourceKind, &sourceType);
      // A count of 0 is treated as one repetition. A source field with 5 repetitions then exceeds
      // it and the user is asked; any answer but 0 returns to the dialog.
      if (definition.repetitions < 1) definition.repetitions = 1;
      if (definition.repetitions < GetFieldRepetitions(&relatedFields, lookup.sourceField) &&
          FieldEditorAlert(dialog, name, kFewerRepetitionsAlert) != 0)
        return;
      // True when exactly one of the two fields is a container. Container to container, or text to
      // number, raises no question.
      if ((definition.dataType == kContainerType) != (sourceType == kContainerType) &&
          FieldEditorAlert(dialog, name, kContainerLookupAlert) != 0)
        return;
    }
  }
  int radio = 0;
  for (int item = kFirstNoMatchRadio; item <= kDefaultRadio; ++item)
    if (IsItemChecked(dialog, item)) radio = item - kFirstNoMatchRadio;
  static const uint8_t kRadioFlags[4] = {0, kNextLower, kNextHigher, kUseDefault};
  // Replaces all the earlier bits, so a former choice cannot linger. The default button with the
  // skip box unchecked gives 0x04 | 0x08 = 0x0C.
  lookup.options = kRadioFlags[radio];
  // The default text is stored only when its button is chosen; otherwise the record keeps the
  // earlier text.
  if (radio == 3)
    m_record.options.lookupDefault = definition.dataType == kContainerType ? std::string() : ItemText(dialog, kDefaultEdit);
  if (!IsItemChecked(dialog, kSkipEmptyBox)) lookup.options |= kCopyEmpty;
  FieldEditorTrace("lookup stored options " + std::to_string(lookup.options) + " from " +
                   (m_related != nullptr ? FieldNameOf(m_related, lookup.sourceField) : std::string()));
  EndDialog(IDOK);
}

void CLookupDlg::OnCancel() {
  // Undoes the relationship, source field and options together. The default text needs no
  // restoring, since only the final steps of OnOK write it.
  m_record.options.lookup = m_saved;
  FieldEditorTrace("lookup cancelled");
  EndDialog(IDCANCEL);
}

}  // namespace tabulo::fields_dialog
