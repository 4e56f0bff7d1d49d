// The conversion dialog, its host and the content progress window in the
// program (convert_wiring.h).
#include "convert_wiring.h"

#include <afxwin.h>

#include <cstring>

#include "alert_wiring.h"
#include "document_windows.h"
#include "locale_formats.h"
#include "calc_compiler.h"
#include "calc_formula_document.h"
#include "content_passes.h"
#include "convert_file_dialog.h"
#include "copy_recover_wiring.h"
#include "doc_preferences_wiring.h"
#include "documents_wiring.h"
#include "error_alerts.h"
#include "event_log.h"
#include "file_specs.h"
#include "hosts_dialog.h"
#include "native_dialogs.h"
#include "qv_dialog.h"
#include "subsystem_seams.h"
#include "values/field_ref.h"

namespace tabulo::app {
namespace {

namespace convert = documents::convert;

// Joins the conversion rules to the running program: a host object lends them the dialog, the save
// dialog, the alerts and the error numbers, while a context carries texts, locale settings and a
// formula compiler to the content passes. Control starts in ConvertOldFileInProgram, which leaves
// the spec naming the converted file. Once that file is open, ConvertOldContentInProgram rewrites
// its content. Both choose their way by version class, and only the release before last gets the
// progress window.
constexpr int16_t kFormulaNamesList = 2024, kConversionTextsList = 26897, kProgramTextsList = 1018;
constexpr int16_t kVersionTextItem = 1;
constexpr int16_t kUserTextsList = 1011, kStartupScriptItem = 24;
constexpr int16_t kValueListTextsList = 1950, kValueListPrefixItem = 5, kValueListSuffixItem = 6;
constexpr int kFormulaNameCount = 7;
constexpr int kConvertingItem = 15;
constexpr int16_t kProgressDialog = 14100, kProgressBarItem = 2, kStageItem = 3;
constexpr uint16_t kProgressDialogFlags = kDialogBusy;

using Pascal = std::basic_string<unsigned char>;

// The first byte of the result is the count, so the text is cut at 255 bytes, the most one byte
// can count: "abc" becomes 3, a, b, c, and an empty text a single zero byte.
Pascal ToPascal(const std::string& text) {
  std::string cut = text.substr(0, 255);
  Pascal out(1, static_cast<unsigned char>(cut.size()));
  out.append(cut.begin(), cut.end());
  return out;
}

// Template 2511: check box 103 decides whether the old file is renamed
// first, to the name in edit 104; OK runs the rules (and the save dialog
// within them), which keep the dialog up after an alert.
class CConvertFileDlg : public CQVDialog {
 public:
  // The rules object is held by reference and belongs to the caller, so it has to outlive the
  // dialog. RunDialog meets this by running the dialog modally.
  explicit CConvertFileDlg(convert::ConvertFileDialog& rules)
      : CQVDialog(convert::kConvertDialogId, nullptr, nullptr, 1), m_rules(rules) {}

  // Fills the controls from the rules, then decides who sets the focus. The base class goes first,
  // so its own setup is finished before the controls are touched.
  BOOL OnInitDialog() override {
    BOOL answer = CQVDialog::OnInitDialog();
    // Load has to come before the lines below, which read the rename choice, its permission and
    // the proposed name out of the rules.
    m_rules.Load();
    ::CheckDlgButton(m_hWnd, convert::kRenameCheckBox, m_rules.rename() ? BST_CHECKED : BST_UNCHECKED);
    ::EnableWindow(::GetDlgItem(m_hWnd, convert::kRenameCheckBox), m_rules.renameAllowed());
    ::SetDlgItemTextA(m_hWnd, convert::kRenameEdit, m_rules.proposedOldName().c_str());
    UpdateEdit();
    // Selecting from 0 to -1 marks the whole proposed name, so that typing replaces it.
    HWND edit = ::GetDlgItem(m_hWnd, convert::kRenameEdit);
    ::SendMessageA(edit, EM_SETSEL, 0, -1);
    if (m_rules.rename()) ::SetFocus(edit);
    LogEvent("convert-dialog %d rename %d allowed %d proposed %s", int(convert::kConvertDialogId),
             m_rules.rename() ? 1 : 0, m_rules.renameAllowed() ? 1 : 0, m_rules.proposedOldName().c_str());
    // FALSE tells Windows that the focus was set here. TRUE would let the dialog manager move it
    // away from the edit to the default control.
    return m_rules.rename() ? FALSE : answer;
  }

  // Only a click on the rename box is treated specially; every other message goes straight to the
  // base class. The box is read after the base has handled the click, and the rules must have the
  // new state before UpdateEdit asks them for it.
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    if (message == WM_COMMAND && LOWORD(wParam) == convert::kRenameCheckBox && HIWORD(wParam) == BN_CLICKED) {
      BOOL handled = CQVDialog::OnWndMsg(message, wParam, lParam, pResult);
      m_rules.SetRename(::IsDlgButtonChecked(m_hWnd, convert::kRenameCheckBox) == BST_CHECKED);
      UpdateEdit();
      LogEvent("convert-dialog rename %d", m_rules.rename() ? 1 : 0);
      return handled;
    }
    return CQVDialog::OnWndMsg(message, wParam, lParam, pResult);
  }

  // The base OnOK is not called, so a refusal by the rules leaves the dialog up with the user's
  // text still in it. The buffer takes at most 255 characters and the closing zero.
  void OnOK() override {
    char text[256] = {};
    ::GetDlgItemTextA(m_hWnd, convert::kRenameEdit, text, sizeof text);
    if (!m_rules.Ok(text)) {
      LogEvent("convert-dialog stays");
      return;
    }
    // Ok can also succeed with an outcome other than kGoOn. The dialog then closes as cancelled,
    // and RunDialog answers false.
    EndDialog(m_rules.outcome() == convert::ConvertFileDialog::Outcome::kGoOn ? IDOK : IDCANCEL);
  }

 private:
  // The edit is usable only while renaming is both chosen and allowed, so this has to run after
  // each change of the choice.
  void UpdateEdit() {
    ::EnableWindow(::GetDlgItem(m_hWnd, convert::kRenameEdit), m_rules.rename() && m_rules.renameAllowed());
  }
  convert::ConvertFileDialog& m_rules;
};

// Answers the questions of the conversion rules with the program's own dialogs and alerts. It
// keeps no state, so one made for a single conversion is enough.
class ProgramConvertHost : public convert::ConvertHost {
 public:
  bool RunDialog(convert::ConvertFileDialog& rules) override {
    CConvertFileDlg dialog(rules);
    // The name has to live until DoModal returns, because the dialog is handed a pointer into it.
    Pascal name = ToPascal(convert::FileUnderConversionName());
    dialog.SetParamTexts(name.c_str(), nullptr, nullptr, nullptr);
    dialog.SetSubstitution(1);
    INT_PTR answer = dialog.DoModal();
    LogEvent("convert-dialog closed %d", int(answer));
    return answer == IDOK;
  }
  // The proposal is made on a full path, and the spec serves only to take the file name back out
  // of it. If no spec can be made, the given name comes back unchanged.
  std::string MakeUniqueFileName(const std::string& folder, const std::string& name, int suffixIndex) override {
    QVFS proposed{};
    return documents::FileSpecFromPath(ProposeFileName(folder + name, suffixIndex), &proposed)
               ? documents::FileSpecName(proposed)
               : name;
  }
  // The path goes in as the proposal and comes back as the user's choice. False means either a
  // cancelled dialog or a path that gives no spec; on cancel the chosen spec is left untouched.
  bool AskWhereToSave(const std::string& defaultName, const std::string& folder, QVFS* chosen) override {
    std::string path = folder + defaultName;
    LogEvent("convert-save-dialog %s", defaultName.c_str());
    if (!AskSaveFileName(ListItem(convert::kNameStringList, convert::kSavePromptIndex), &path)) {
      LogEvent("convert-save-dialog cancelled");
      return false;
    }
    LogEvent("convert-save-dialog chose %s", path.c_str());
    return documents::FileSpecFromPath(path, chosen);
  }
  void Alert(int16_t alertId) override {
    LogEvent("convert-alert %d", int(alertId));
    ShowErrorAlert(alertId);
  }
  void SetAlertTexts(const std::string& first, const std::string& second) override {
    Alerts().SetAlertParamTexts(first, second);
  }
  int16_t MessageOfOSError(int16_t osError) override { return shell::OSErrorToMessage(osError); }
};

// Dialog 14100 over the release before last's passes: the bar advances by
// one per entry visited, item 3 names the stage.
class ContentProgress {
 public:
  ContentProgress(const std::string& fileName, int32_t total) {
    Pascal name = ToPascal(fileName), converting = ToPascal(ListItem(kConversionTextsList, kConvertingItem));
    SetNativeDialogParamTexts(name.c_str(), converting.c_str(), nullptr, nullptr);
    m_dialog = OpenNativeDialog(kProgressDialog, kProgressDialogFlags);
    // A window that cannot be opened does not stop the conversion: the other methods test for
    // null, and the entries are still counted.
    if (m_dialog == nullptr) return;
    // The style and the bar are set while the window is still hidden, so it appears complete.
    // UpdateWindow then paints it at once, without waiting for the message loop.
    DialogFontRecord bold{0, 0x0100, 9};
    SetDialogTextStyle(kStageItem, bold, 0);
    AddDialogProgressBar(m_dialog, kProgressBarItem, 0, total);
    ShowNativeDialog(m_dialog);
    ::UpdateWindow(m_dialog);
    LogEvent("convert-progress %d total %d", int(kProgressDialog), int(total));
  }
  ~ContentProgress() {
    if (m_dialog != nullptr) CloseNativeDialog(&m_dialog);
  }
  // The count is kept apart from the bar, so the log has the right number even without a window.
  void Advance() {
    ++m_done;
    if (m_dialog != nullptr) AdvanceDialogProgress(m_dialog, kProgressBarItem, 1);
  }
  // The stage number is itself the item number of its text in the list, so stage 3 shows item 3.
  // The redraw is immediate because the passes go on working after this returns.
  void Stage(int stage) {
    LogEvent("convert-stage %d after %d", stage, int(m_done));
    if (m_dialog == nullptr) return;
    Pascal text = ToPascal(ListItem(kConversionTextsList, int16_t(stage)));
    SetNativeDialogItemText(kStageItem, text.c_str());
    ::RedrawWindow(m_dialog, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  }
  int32_t done() const { return m_done; }

 private:
  HWND m_dialog = nullptr;
  int32_t m_done = 0;
};

}  // namespace

int16_t ConvertOldFileInProgram(QVFS* spec, documents::VersionClass versionClass) {
  ProgramConvertHost host;
  // The path is taken before the conversion, which may change the spec to name another file; the
  // log line needs both.
  const std::string before = documents::GetFileSpecPath(*spec);
  // Only the release before last goes through the block conversion; any other class is converted
  // by copying.
  int16_t result = versionClass == documents::kVersionPreviousButOne
                       ? convert::ConvertOldFileBlocks(host, spec, convert::kClassSmallBlocks)
                       : convert::ConvertOldFileByCopy(host, spec, convert::kClassCopy);
  LogEvent("convert-file %d %s %s", int(result), before.c_str(),
           result == 0 ? documents::GetFileSpecPath(*spec).c_str() : "-");
  return result;
}

// Gathers all that the passes need into one context, then runs them with or without the progress
// window.
int16_t ConvertOldContentInProgram(core::DocRecord* document, int16_t slot, const std::string& fileName,
                                   documents::VersionClass versionClass, bool shared) {
  const TFileFormatRec& formats = *shell::FileFormatsOf(nullptr);
  convert::ContentContext context;
  context.slot = slot;
  context.shared = shared;
  context.language = formats.indexLanguage;
  context.codeSet = formats.codeSet;
  // A format record without a list separator holds zero here, and a comma is used instead.
  context.listSeparator = formats.listSeparator != 0 ? char(formats.listSeparator) : ',';
  context.versionText = ListItem(kProgramTextsList, kVersionTextItem);
  context.document = document;
  context.oldFileName = convert::FileUnderConversionName();
  context.ownZone = OwnNetworkZone();
  context.startupScriptName = ListItem(kUserTextsList, kStartupScriptItem);
  context.valueListPrefix = ListItem(kValueListTextsList, kValueListPrefixItem);
  context.valueListSuffix = ListItem(kValueListTextsList, kValueListSuffixItem);
  std::string names[kFormulaNameCount];
  // List items count from 1, so index 0 reads item 1 and index 6 reads item 7.
  for (int i = 0; i < kFormulaNameCount; ++i) names[i] = ListItem(kFormulaNamesList, int16_t(i + 1));
  context.names = {names[0], names[1], names[2], names[3], names[4], names[5], names[6]};
  // Each call builds a new field document, so a formula is compiled against the fields as they are
  // at that moment. The code is assigned even when compiling fails, so callers have to go by the
  // returned flag.
  context.compile = [document, &formats](const std::string& text, std::string* code) {
    core::FieldDocument fields = core::FieldDocumentOf(document);
    core::FieldAreaFormulaDocument formulas(&fields, formats);
    core::CalcCompileOutcome outcome = core::CompileFormulaText(formulas, text, nullptr);
    code->assign(outcome.code.begin(), outcome.code.end());
    return outcome.compiled;
  };
  int16_t result = 0;
  if (versionClass == documents::kVersionPreviousButOne) {
    // The callbacks below hold this window by reference, so the passes must run inside this block.
    // Leaving it closes the window.
    ContentProgress progress(fileName, convert::CountVersion2Entries(slot));
    context.advance = [&progress] { progress.Advance(); };
    context.stage = [&progress](int stage) { progress.Stage(stage); };
    result = convert::ConvertOldFileContent(context, versionClass);
    LogEvent("convert-content %d visited %d", int(result), int(progress.done()));
    // The open read the settings record in its old form: the window takes
    // the converted one's flags.
    if (shell::DocRecord* window = WindowOfDocument(document); window != nullptr && result == 0) {
      ReadDocSettingsAtOpening(window, slot, false);
      LogEvent("convert-settings flags %04X", unsigned(window->settingsFlags));
    }
  } else {
    result = convert::ConvertOldFileContent(context, versionClass);
    LogEvent("convert-content %d", int(result));
  }
  return result;
}

}  // namespace tabulo::app
