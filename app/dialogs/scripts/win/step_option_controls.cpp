// The option panel's controls (step_option_controls.h).
#include "step_option_controls.h"

#include <algorithm>
#include <cstring>

#include "replace_dialogs.h"
#include "replace_options.h"
#include "values/field_ref.h"
#include "script_dialogs.h"
#include "step_file_ref.h"
#include "step_option_dialogs.h"
#include "xresource.h"

namespace tabulo::scripts_dialog {
namespace {

constexpr int kOptionControls[] = {kChoiceCheck, kOptionCheck, kRestoreCheck, kExtraCheck, kPopupLabel,
                                   kChoicePopup, kRadioOn,     kRadioOff,     kSpecifyButton, kHiddenStepText};

void ShowCheck(HWND dialog, int control, const PanelCheck& check) {
  ::ShowWindow(::GetDlgItem(dialog, control), check.shown ? SW_SHOW : SW_HIDE);
  ::SetDlgItemTextA(dialog, control, WindowsLine(check.label).c_str());
  ::CheckDlgButton(dialog, control, check.checked ? BST_CHECKED : BST_UNCHECKED);
}

// The file type a step that keeps one holds in its option block (a
// length byte 4 and the type's four bytes, high first); 0 for none.
constexpr size_t kTypeBlockAt = 6;
uint32_t KeptFileType(const ScriptStep& step) {
  const uint8_t* block = step.record.data() + kTypeBlockAt;
  if (block[0] != 4) return 0;
  return uint32_t(block[1]) << 24 | uint32_t(block[2]) << 16 | uint32_t(block[3]) << 8 | block[4];
}
void KeepFileType(ScriptStep* step, uint32_t type) {
  uint8_t* block = step->record.data() + kTypeBlockAt;
  block[0] = 4;
  for (int n = 0; n < 4; ++n) block[1 + n] = uint8_t(type >> (24 - 8 * n));
}

// The step's other file chosen in its code's dialog: stored as its
// reference (flag 0x08), for Save a Copy the kind of copy in byte 7, for
// a step that keeps its file's type the type found in its option block,
// and for the picture step the dialog's store-reference choice (flag
// 0x800). A step that named no file yet offers the document's own, as a
// copy of the kind the command starts with.
bool ChooseFileOfStep(core::DocRecord* document, ScriptStep* step, const StepDialogServices& services) {
  constexpr size_t kCopyKindAt = 7;
  if (!services.chooseStepFile) return false;
  StepFileRequest request;
  request.choice = StepFileChoiceFor(step->code());
  request.current = StepFilePath(document, *step);
  const bool copy = request.choice.dialog == StepFileDialog::kSaveACopy;
  if (copy && !request.current.empty()) request.copyKind = step->record[kCopyKindAt];
  // The import steps detect their file's type, the export step's dialog
  // chooses its format: either is kept in the option block.
  const bool keepsType = request.choice.detectsType || request.choice.dialog == StepFileDialog::kExport;
  if (keepsType) request.keptType = KeptFileType(*step);
  StepFileAnswer answer;
  if (!services.chooseStepFile(request, &answer) || answer.path.empty()) return false;
  if (!StoreStepFile(document, step, answer.path)) {
    if (services.trace) services.trace("script editor could not store the step's file");
    return false;
  }
  if (copy) step->record[kCopyKindAt] = answer.copyKind;
  if (keepsType && answer.fileType != 0) KeepFileType(step, answer.fileType);
  if (request.choice.dialog == StepFileDialog::kInsertPicture)
    step->SetFlags(answer.storeReference ? step->flags() | kStepStoresReference
                                         : step->flags() & ~kStepStoresReference);
  SetStepRecordLength(step);
  if (services.trace)
    services.trace("script editor chose file of step " + std::to_string(step->code()) + " " + answer.path +
                   (copy ? " kind " + std::to_string(answer.copyKind) : std::string()));
  return true;
}

// A Replace step's options in the replace dialog, made for a step: on the
// field the step names (flag 0x01), else on none; the options it keeps
// (stored order) are what the dialog opens on and what it keeps on OK.
bool SpecifyReplaceOptions(core::DocRecord* document, ScriptStep* step, CWnd* parent) {
  (void)parent;
  core::FieldRef field{};
  const bool named = (step->flags() & 0x1) && core::FieldRefFromKey(document, step->record.data() + 6, &field) &&
                     field.document != nullptr;
  XHandle options = nullptr;
  if (!step->attached.empty()) {
    options = _XNewHandle(XSize(step->attached.size()));
    if (options == nullptr) return false;
    std::memcpy(*options, step->attached.data(), step->attached.size());
    replace::SwapReplaceOptions(options);
  }
  replace::ReplaceDialogSetup setup;
  setup.document = document;
  setup.field = named ? &field : nullptr;
  setup.stepOptions = true;
  replace::SpecifiedCalculation calculation;
  replace::CReplaceContentsDlg replaceDialog(setup, &options, calculation);
  const bool confirmed = replaceDialog.DoModal() == IDOK && options != nullptr;
  if (confirmed) {
    replace::SwapReplaceOptions(options);
    step->attached.assign(reinterpret_cast<const char*>(*options), size_t(XGetHandleSize(options)));
  }
  XDisposeHandle(options);
  return confirmed;
}

}  // namespace

void HideStepOptionControls(HWND dialog) {
  for (int control : kOptionControls) ::ShowWindow(::GetDlgItem(dialog, control), SW_HIDE);
}

void ShowStepOptionControls(HWND dialog, const StepOptionView& view) {
  ::ShowWindow(::GetDlgItem(dialog, kHiddenStepText), view.hiddenStep ? SW_SHOW : SW_HIDE);
  ShowCheck(dialog, kChoiceCheck, view.choice);
  ShowCheck(dialog, kOptionCheck, view.option);
  ShowCheck(dialog, kRestoreCheck, view.restore);
  ShowCheck(dialog, kExtraCheck, view.extra);
  HWND popup = ::GetDlgItem(dialog, kChoicePopup);
  ::SendMessageA(popup, CB_RESETCONTENT, 0, 0);
  for (const std::string& text : view.popup.items)
    ::SendMessageA(popup, CB_ADDSTRING, 0, LPARAM(WindowsLine(text).c_str()));
  ::SendMessageA(popup, CB_SETCURSEL, WPARAM(view.popup.value - 1), 0);
  ::ShowWindow(popup, view.popup.shown ? SW_SHOW : SW_HIDE);
  ::ShowWindow(::GetDlgItem(dialog, kRadioOn), view.radiosShown ? SW_SHOW : SW_HIDE);
  ::ShowWindow(::GetDlgItem(dialog, kRadioOff), view.radiosShown ? SW_SHOW : SW_HIDE);
  ::CheckRadioButton(dialog, kRadioOn, kRadioOff, view.radioOn ? kRadioOn : kRadioOff);
  ::ShowWindow(::GetDlgItem(dialog, kSpecifyButton), view.specifyShown ? SW_SHOW : SW_HIDE);
}

bool OptionControlCommand(HWND dialog, int item, int code, const std::function<void(int control, int value)>& changed) {
  switch (item) {
    case kChoiceCheck:
    case kOptionCheck:
    case kRestoreCheck:
    case kExtraCheck:
      if (code == BN_CLICKED) changed(item, ::IsDlgButtonChecked(dialog, item) == BST_CHECKED ? 1 : 0);
      return true;
    case kRadioOn:
    case kRadioOff:
    case kSpecifyButton:
      if (code == BN_CLICKED) changed(item, 0);
      return true;
    case kChoicePopup:
      if (code == CBN_SELCHANGE) changed(item, int(::SendDlgItemMessageA(dialog, kChoicePopup, CB_GETCURSEL, 0, 0)) + 1);
      return true;
    default: return false;
  }
}

bool RunStepPanelAction(core::DocRecord* document, PanelAction action, ScriptStep* step, CWnd* parent,
                        const StepDialogServices& services) {
  if (action == PanelAction::kChooseField) {
    // The field's reference is the block at 6, which holds 15 bytes at most.
    std::string reference(reinterpret_cast<const char*>(step->record.data() + 6),
                          size_t(std::min<uint8_t>(step->record[6], 15)) + 1);
    if (step->record[6] == 0) reference.clear();
    if (!ChooseStepFieldRef(document, &reference, parent, nullptr, &services.defineFields)) return false;
    std::memcpy(step->record.data() + 6, reference.data(), reference.size());
    step->SetFlags(step->flags() | 0x1);
    SetStepRecordLength(step);
    return true;
  }
  if (action == PanelAction::kChooseFile) return ChooseFileOfStep(document, step, services);
  // Modal: the editor's popup cannot open it a second time while it is open.
  if (action == PanelAction::kChooseOtherFileScript) return RunExternalScriptDialog(document, step, services, parent);
  if (action != PanelAction::kSpecify) return false;
  const SpecifyChoice choice = SpecifyChoiceFor(step->code());
  const SpecifyDialog dialog = choice.dialog;
  bool confirmed = false;
  if (dialog == SpecifyDialog::kReplace) {
    confirmed = SpecifyReplaceOptions(document, step, parent);
  } else if (dialog == SpecifyDialog::kText) {
    XHandle text = _XNewHandle(XSize(step->attached.size()));
    if (text == nullptr) return false;
    if (!step->attached.empty()) std::memcpy(*text, step->attached.data(), step->attached.size());
    replace::CEditFieldTextDlg editor(&text, parent);
    confirmed = editor.DoModal() == IDOK;
    if (confirmed) step->attached.assign(*text, size_t(XGetHandleSize(text)));
    XDisposeHandle(text);
  } else {
    std::string file = StepFilePath(document, *step);
    confirmed = RunStepItemDialog(document, dialog, &step->attached, &file, services, parent);
    if (confirmed && choice.storesReference && !StoreStepFile(document, step, file) && services.trace)
      services.trace("script editor could not store the step's file");
  }
  if (confirmed) step->SetFlags(step->flags() | kStepTextAttached);
  if (services.trace) services.trace("script editor specified row step " + std::to_string(step->code()) + 
                                   (confirmed ? " stored item " + std::to_string(step->attached.size()) : std::string(" cancelled")));
  return confirmed;
}

}  // namespace tabulo::scripts_dialog
