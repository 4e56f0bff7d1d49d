// The layout assistant's sheet (layout_assistant_sheet.h). Every page the
// sheet can show is in it from the start; the model says which page comes
// next or back (the page's template is the answer to the sheet's Next and
// Back) and which wizard buttons each page offers. The model keeps the
// choices until Finish; only then does the file change.
#include "layout_assistant_sheet.h"
#include "layout_assistant_page.h"
#include "password_check_wiring.h"
#include "label_setup_page.h"
#include "report_assistant_pages.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "alert_wiring.h"
#include "assistant_samples.h"
#include "assistant_finish.h"
#include "assistant_finish_view.h"
#include "container_commands.h"
#include "doc_fonts.h"
#include "browse_window.h"
#include "definition_file_list.h"
#include "doc_window_drawing.h"
#include "document_theme.h"
#include "event_log.h"
#include "label_measures.h"
#include "number_edit_ctls.h"
#include "layout_commands.h"
#include "layout_popup.h"
#include "relations/relationships.h"
#include "values/field_ref.h"
#include "layout_whole_commands.h"
#include "port_canvas.h"
#include "print_commands.h"
#include "qv_pages.h"
#include "shell_state.h"
#include "subsystem_seams.h"
#include "text_format.h"
#include "themes_file.h"
#include "windows_fonts.h"
#include "xresource.h"

namespace tabulo::app {

using assistant::AssistantPage;
using assistant::LayoutAssistantModel;

// The item number counts from zero. The text is copied into the returned string, so nothing points
// into the XString after the return.
std::string ListText(int16_t list, int32_t fromZero) {
  XString text;
  XGetIndString(text, list, fromZero, true);
  return std::string(reinterpret_cast<const char*>(text.Text()), size_t(text.Length()));
}

// Builds a folder path beside the program from an item of the definition folder list. With the
// program at "C:\App\tool.exe" the erase keeps "C:\App\", and an item reading "Extras" gives
// "C:\App\Extras\". The result ends in a backslash, so a file name can be appended directly.
std::string DefinitionFolder(int32_t item) {
  char path[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path, length);
  folder.erase(folder.find_last_of("\\/") + 1);
  return folder + ListText(assistant::kDefinitionFolderList, item) + "\\";
}


// These numbers are both the dialog resources the pages are built from and the values TemplateOf
// answers with, so a page's constructor and TemplateOf must use the same constant.
constexpr UINT kFirstTemplate = 5100, kFieldsTemplate = 5114, kStyleTemplate = 5109, kTableFinishTemplate = 5118,
               kContentTemplate = 5102, kMergeFinishTemplate = 5119;
// Both lists are read with the same item numbers: kRowTextItems picks a row's title from the first
// and its description from the second, so their items must stay in the same order.
constexpr int16_t kKindTexts = 1961, kKindDescriptions = 1962;
// The sheet title is an item of the kind texts. The two theme items are in the definition folder
// list, next to the folder names.
constexpr int32_t kSheetTitleItem = 6, kNoThemeItem = 4, kStandardThemeItem = 5;
// The first page's rows show these items of the kind texts, top to bottom.
constexpr int32_t kRowTextItems[assistant::kFirstPageRows] = {0, 1, 2, 4, 5, 3};
// Windows identifies a subclass by its procedure and this number together, so the same value has
// to be given when the subclass is removed.
constexpr UINT_PTR kListKeysSubclass = 51161;

// Fills the model's source fields for the relationship picked on a page. The key is a length byte
// followed by that many bytes; null or a zero length means the file's own fields. A relationship
// that can't be resolved is still set in the model, with an empty field list, so the page doesn't
// go on showing the fields of the previous choice.
void ListRelatedFields(AssistantSheetModel& sheet, const uint8_t* key) {
  if (key == nullptr || key[0] == 0) {
    sheet.choices.SetSourceFields(assistant::ListSourceFields(&sheet.fields, assistant::kCreationOrder));
    LogEvent("assistant relationship [] fields %d", int(sheet.choices.sourceFields().size()));
    return;
  }
  core::DocRecord* related = nullptr;
  // A counted string, its length in the first byte. It starts zeroed, so without a document the
  // relation name below comes out empty.
  uint8_t name[256] = {};
  std::vector<assistant::SourceField> listed;
  if (sheet.document != nullptr && core::GetRelationName(sheet.document, key, name) &&
      core::ResolveRelation(sheet.document, key, true, &related) && related != nullptr) {
    core::FieldDocument fields = core::FieldDocumentOf(related);
    listed = assistant::ListSourceFields(&fields, assistant::kCreationOrder);
  }
  const std::string relationName(reinterpret_cast<const char*>(name + 1), name[0]);
  // The key is copied with its length byte: a key whose first byte is 2 gives a vector of 3 bytes.
  sheet.choices.SetRelatedSourceFields(std::vector<uint8_t>(key, key + key[0] + 1), relationName, std::move(listed));
  LogEvent("assistant relationship [%s] fields %d", relationName.c_str(), int(sheet.choices.sourceFields().size()));
}

// Turns the model's active page into the dialog number of the page to show. Pages not named in the
// switch belong to the report and are answered by ReportPageTemplate.
UINT TemplateOf(const LayoutAssistantModel& choices) {
  const AssistantPage page = choices.activePage();
  const int32_t kind = choices.layoutKind();
  switch (page) {
    case AssistantPage::kFirst: return kFirstTemplate;
    case AssistantPage::kFieldOrder: return kFieldsTemplate;
    case AssistantPage::kStyle: return kStyleTemplate;
    case AssistantPage::kLayoutContent: return kContentTemplate;
    case AssistantPage::kLabelSetup: return kLabelSetupTemplate;
    case AssistantPage::kLabelContent: return kLabelContentTemplate;
    // The finish step has three dialogs, chosen by layout kind. The table view and the two merge
    // kinds are tested first; of the rest, a kind without a generation kind (a negative answer)
    // has no finish dialog and gives 0.
    case AssistantPage::kFinish:
      if (kind == assistant::kKindTableView) return kTableFinishTemplate;
      if (kind == assistant::kKindEnvelope || kind == assistant::kKindLabels) return kMergeFinishTemplate;
      return assistant::GenerationKindOf(kind) >= 0 ? kReportFinishTemplate : 0;
    default: return ReportPageTemplate(choices);
  }
}

// Names are string literals, so the pointer stays valid and needs no freeing. A page added to the
// enumeration without a case here reads "other".
const char* PageName(AssistantPage page) {
  switch (page) {
    case AssistantPage::kFirst: return "first";
    case AssistantPage::kFieldOrder: return "fields";
    case AssistantPage::kStyle: return "style";
    case AssistantPage::kFinish: return "finish";
    case AssistantPage::kLayoutContent: return "content";
    case AssistantPage::kReportLayout: return "report-layout";
    case AssistantPage::kLabelSetup: return "label-setup";
    case AssistantPage::kLabelContent: return "label-content";
    case AssistantPage::kGroupRecords: return "group";
    case AssistantPage::kSortOrder: return "sort";
    case AssistantPage::kTotals: return "totals";
    case AssistantPage::kHeaderFooter: return "header-footer";
    case AssistantPage::kScript: return "script";
    default: return "other";
  }
}

namespace {

// The name, the menu check box and the kind list.
class CLayNewMainPage : public CQVLayoutPage {
 public:
  CLayNewMainPage() : CQVLayoutPage(kFirstTemplate, 121) {}

 protected:
  // The rows are added in kRowTextItems order, which makes a list row's number an index into that
  // array; ShowRow depends on it.
  BOOL OnInitDialog() override {
    const BOOL result = CQVLayoutPage::OnInitDialog();
    for (int32_t item : kRowTextItems) AddRow(114, ListText(kKindTexts, item));
    ::SendDlgItemMessageA(m_hWnd, 101, EM_LIMITTEXT, assistant::kAssistantNameLimit, 0);
    ::SetDlgItemTextA(m_hWnd, 101, Choices().layoutName().c_str());
    ::CheckDlgButton(m_hWnd, 102, Choices().inMenu() ? BST_CHECKED : BST_UNCHECKED);
    // The sample is given the address of kind_, not its value. ShowRow can then change the member
    // and ask for a redraw, and the page must outlive the sample's use of it.
    AttachKindSample(::GetDlgItem(m_hWnd, 115), &kind_);
    // A kind that has no row on this page gives a negative row, which is raised to 0, so the list
    // opens with its first row chosen. This comes last because it needs the list filled and the
    // sample attached.
    ShowRow(std::max(assistant::FirstPageRow(Choices().layoutKind()), 0));
    return result;
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    // A double click runs ShowRow as a single click does, so the model has the row's kind before
    // any button is pressed.
    if (id == 114 && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
      const int32_t row = Selected(114);
      // A negative row means that nothing is selected; it must not reach ShowRow, which uses the
      // row as an array index.
      if (row >= 0) ShowRow(row);
      if (row >= 0 && code == LBN_DBLCLK) {
        // Posted after the buttons the row gives, so that the button is there to press.
        const bool finish = assistant::FirstPageKind(row) == assistant::kKindBlank;
        LogEvent("assistant double click row %d %s", int(row), finish ? "finish" : "next");
        ::PostMessageA(::GetParent(m_hWnd), PSM_PRESSBUTTON, finish ? PSBTN_FINISH : PSBTN_NEXT, 0);
      }
      return TRUE;
    }
    return CQVLayoutPage::OnCommand(wParam, lParam);
  }
  BOOL OnSetActive() override {
    const BOOL active = CQVLayoutPage::OnSetActive();
    // Where the kind list's rows are on the screen, for the tests' clicks.
    RECT list{};
    ::GetWindowRect(::GetDlgItem(m_hWnd, 114), &list);
    // With the list's rectangle, the row height lets a test aim at a row: at a height of 16, row 2
    // begins about 32 below the top of an unscrolled list.
    const LRESULT row = ::SendDlgItemMessageA(m_hWnd, 114, LB_GETITEMHEIGHT, 0, 0);
    LogEvent("assistant kind list at %ld %ld %ld %ld row %d", list.left, list.top, list.right, list.bottom, int(row));
    RECT name{};
    ::GetWindowRect(::GetDlgItem(m_hWnd, 101), &name);
    LogEvent("assistant name edit at %ld %ld %ld %ld", name.left, name.top, name.right, name.bottom);
    // The name starts selected, so that typing replaces the one proposed;
    // posted, to come after the sheet has placed its own focus.
    ::PostMessageA(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(::GetDlgItem(m_hWnd, 101)), TRUE);
    return active;
  }
  void DoDataExchange(CDataExchange* pDX) override {
    CQVLayoutPage::DoDataExchange(pDX);
    // Data goes one way here, from the controls to the model. The other direction is done once, in
    // OnInitDialog.
    if (!pDX->m_bSaveAndValidate) return;
    Choices().SetLayoutName(Text(101));
    Choices().SetInMenu(::IsDlgButtonChecked(m_hWnd, 102) == BST_CHECKED);
    // Traced from the model after the set, so the log shows what the model kept, not what was
    // typed.
    LogEvent("assistant name [%s] menu %d", Choices().layoutName().c_str(), Choices().inMenu() ? 1 : 0);
  }

 private:
  // Makes a row the current choice in the list, the model, the sample and the description. The row
  // must be between 0 and kFirstPageRows - 1, since it indexes kRowTextItems unchecked.
  void ShowRow(int32_t row) {
    ::SendDlgItemMessageA(m_hWnd, 114, LB_SETCURSEL, WPARAM(row), 0);
    Choices().SetLayoutKind(assistant::FirstPageKind(row));
    // Read back from the model, so the sample shows the kind the model holds. It must be set
    // before the redraw below, because the sample reads it through the pointer given in
    // OnInitDialog.
    kind_ = Choices().layoutKind();
    RedrawSample(::GetDlgItem(m_hWnd, 115));
    ::SetDlgItemTextA(m_hWnd, 116, ListText(kKindDescriptions, kRowTextItems[row]).c_str());
    // The wizard buttons are shared by the whole sheet, so a page that isn't on the screen, as
    // while it is being set up, leaves them alone.
    if (m_hWnd != nullptr && ::IsWindowVisible(m_hWnd)) UpdateWizardButtons();
  }

  int32_t kind_ = assistant::kKindStandardForm;  // the kind the sample shows
};

// The file's fields (101) and the layout's (102).
class CFieldOrderPage : public CQVLayoutPage {
 public:
  CFieldOrderPage() : CQVLayoutPage(kFieldsTemplate, 106) {}

 protected:
  BOOL OnInitDialog() override {
    const BOOL result = CQVLayoutPage::OnInitDialog();
    ListFileFields();
    // Both lists are subclassed because a list box handles key presses itself and the dialog would
    // not see them. The page's address travels as the subclass data, so the subclass has to be
    // gone before the page is.
    for (int id : {101, 102}) ::SetWindowSubclass(::GetDlgItem(m_hWnd, id), &ListKeys, kListKeysSubclass, DWORD_PTR(this));
    // Loads the layout's list from the model, with nothing selected, and sets the buttons to
    // match.
    ShowChosen({});
    return result;
  }
  void OnDestroy() {
    for (int id : {101, 102}) ::RemoveWindowSubclass(::GetDlgItem(m_hWnd, id), &ListKeys, kListKeysSubclass);
  }
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    // A window gets WM_DESTROY while its child windows still exist, so both lists can still be
    // found by number and released here.
    if (message == WM_DESTROY) OnDestroy();
    return CQVLayoutPage::OnWndMsg(message, wParam, lParam, pResult);
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    // RelationshipChosen reports whether the choice was taken up; the layout's fields themselves
    // stay, only their selection is dropped.
    if (id == 100 && code == CBN_SELCHANGE) {
      // Nothing chosen stays selected while the fields listed change.
      if (RelationshipChosen()) ::SendDlgItemMessageA(m_hWnd, 102, LB_SETSEL, FALSE, -1);
      EnableButtons();
      return TRUE;
    }
    // Clearing the other list by message sends no LBN_SELCHANGE, so this does not call itself. A
    // list that has just lost its last selected row leaves the other list's selection as it is.
    if ((id == 101 || id == 102) && code == LBN_SELCHANGE) {
      // One list's selection at a time: Move for the fields, Clear for the layout's.
      if (!Rows(id).empty()) ::SendDlgItemMessageA(m_hWnd, id == 101 ? 102 : 101, LB_SETSEL, FALSE, -1);
      EnableButtons();
      return TRUE;
    }
    if ((id == 101 || id == 102) && code == LBN_DBLCLK) {
      MoveOrClear(id);
      return TRUE;
    }
    if (code == BN_CLICKED && id == 103) {
      // One button serves both directions. A selection in the layout's list wins, which has to
      // agree with EnableButtons, where the same test chooses the caption.
      MoveOrClear(Rows(102).empty() ? 101 : 102);
      return TRUE;
    }
    if (code == BN_CLICKED && id == 104) {
      // The list is rebuilt from the model whatever the alert code, so it shows what the model
      // holds after the call, moved or not.
      Alert(Choices().MoveAllFields());
      ShowChosen({});
      return TRUE;
    }
    if (code == BN_CLICKED && id == 105) {
      // Rebuilding the empty list disables this very button. The focus is moved to the fields
      // afterwards, since a disabled control holding the focus would leave the keyboard without
      // effect.
      Choices().ClearAllFields();
      ShowChosen({});
      ::SetFocus(::GetDlgItem(m_hWnd, 101));
      return TRUE;
    }
    return CQVLayoutPage::OnCommand(wParam, lParam);
  }

 private:
  static LRESULT CALLBACK ListKeys(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    auto* page = reinterpret_cast<CFieldOrderPage*>(data);
    // A key the page has used is answered with 0 and does not reach the list box, which would
    // otherwise act on it too, as when an arrow moves the selection. Other messages pass through
    // unchanged.
    if (message == WM_KEYDOWN && page->Key(::GetDlgCtrlID(list), UINT(wParam))) return 0;
    return ::DefSubclassProc(list, message, wParam, lParam);
  }

  // Insert moves the fields' selection; Delete, Backspace and Clear clear
  // the layout's; Ctrl with Up or Down moves the layout's selected field.
  bool Key(int id, UINT key) {
    if (id == 101 && key == VK_INSERT) {
      MoveOrClear(101);
      return true;
    }
    if (id == 102 && (key == VK_DELETE || key == VK_BACK || key == VK_CLEAR)) {
      MoveOrClear(102);
      return true;
    }
    // The high bit of GetKeyState's result tells that the key is down; the low bit is only its
    // toggle state.
    const bool control = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
    if (id == 102 && control && (key == VK_UP || key == VK_DOWN)) {
      const std::vector<size_t> rows = Rows(102);
      // With no row or several selected there is no single field to move, but the key still counts
      // as used, so the list box does not scroll or change its selection.
      if (rows.size() != 1) return true;
      const size_t from = rows[0];
      // Up from row 2 asks for row 1, and Up from row 0 asks for row 0 again. Down from the last
      // row asks for one row past the end; the model judges that, and the list is rebuilt only
      // when it reports a move.
      const size_t to = key == VK_UP ? (from == 0 ? 0 : from - 1) : from + 1;
      // The moved field is selected at its new row, so that the key can be pressed again to carry
      // it further.
      if (Choices().MoveChosenField(from, to)) ShowChosen({to});
      return true;
    }
    return false;
  }

  // The id names the list whose selection is acted on: 102 clears from the layout, 101 moves into
  // it. The rows are read first, because rebuilding the list drops its selection.
  void MoveOrClear(int id) {
    const std::vector<size_t> rows = Rows(id);
    if (id == 102) {
      Choices().ClearFields(rows);
      ShowChosen({});
      return;
    }
    // The count before the move marks where new fields begin, as they are added at the end. With 3
    // fields chosen and 2 moved, rows 3 and 4 are selected afterwards, so the shared button then
    // offers Clear for just those two.
    const size_t before = Choices().chosenFields().size();
    Alert(Choices().MoveFields(rows));
    ::SendDlgItemMessageA(m_hWnd, 101, LB_SETSEL, FALSE, -1);
    std::vector<size_t> added;
    for (size_t row = before; row < Choices().chosenFields().size(); ++row) added.push_back(row);
    ShowChosen(added);
  }

  void Alert(int16_t code) {
    // The model's moves answer 0 when there is nothing to tell the user.
    if (code == 0) return;
    LogEvent("assistant alert %d", int(code));
    ShowErrorAlert(code);
  }

  // Rebuilds the layout's list from the model and selects the given rows. Rows and model fields
  // stay in the same order, which is what lets row numbers be handed to the model as field
  // indices. Resetting the list loses its selection, so callers pass the rows they want kept.
  // Drawing is off meanwhile to avoid flicker.
  void ShowChosen(const std::vector<size_t>& selected) {
    HWND list = ::GetDlgItem(m_hWnd, 102);
    ::SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    ::SendMessageA(list, LB_RESETCONTENT, 0, 0);
    std::string names;
    for (const assistant::ChosenField& field : Choices().chosenFields()) {
      AddRow(102, field.name);
      names += (names.empty() ? "" : "|") + field.name;
    }
    // The rows must exist before they can be selected, hence after the loop that adds them.
    for (size_t row : selected) ::SendMessageA(list, LB_SETSEL, TRUE, LPARAM(row));
    ::SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(list, nullptr, TRUE);
    EnableButtons();
    LogEvent("assistant fields [%s]", names.c_str());
  }

  // Sets the three buttons from the two selections and the model. It has to run after any change
  // to either, as selections changed by message send no notice. The "&" before the caption makes
  // its first letter the access key.
  void EnableButtons() {
    const bool chosen = !Rows(102).empty(), source = !Rows(101).empty();
    ::EnableWindow(::GetDlgItem(m_hWnd, 103), chosen || source);
    ::SetDlgItemTextA(m_hWnd, 103, ("&" + ListText(kPickerTexts, chosen ? 1 : 0)).c_str());
    ::EnableWindow(::GetDlgItem(m_hWnd, 104), !Choices().sourceFields().empty());
    ::EnableWindow(::GetDlgItem(m_hWnd, 105), !Choices().chosenFields().empty());
  }

  static constexpr int16_t kPickerTexts = 24008;  // 0 Move, 1 Clear
};

// None, standard and the themes found.
class CLayoutStylePage : public CQVLayoutPage {
 public:
  CLayoutStylePage() : CQVLayoutPage(kStyleTemplate, 101) {}

 protected:
  // Row 0 is no theme, row 1 the standard one, and the themes found begin at row 2. The model's
  // themeSummaries are in the same order, so one row number serves both.
  BOOL OnInitDialog() override {
    const BOOL result = CQVLayoutPage::OnInitDialog();
    AddRow(100, ListText(assistant::kDefinitionFolderList, kNoThemeItem));
    AddRow(100, ListText(assistant::kDefinitionFolderList, kStandardThemeItem));
    for (const std::string& name : Sheet().themeNames) AddRow(100, name);
    const int32_t row = assistant::InitialThemeRow(Sheet().themeNames.size());
    ::SendDlgItemMessageA(m_hWnd, 100, LB_SETCURSEL, WPARAM(row), 0);
    // The sample keeps pointers to the two members, which ShowTheme overwrites in place before
    // each redraw.
    AttachStyleSample(::GetDlgItem(m_hWnd, 102), &summary_, &row_);
    // Also sets the model's choice, so the row shown at the start counts even if the user clicks
    // nothing.
    ShowTheme(row);
    LogEvent("assistant themes %d chosen %d", int(2 + Sheet().themeNames.size()), int(row));
    return result;
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (LOWORD(wParam) == 100 && HIWORD(wParam) == LBN_SELCHANGE) {
      if (Selected(100) >= 0) ShowTheme(Selected(100));
      return TRUE;
    }
    return CQVLayoutPage::OnCommand(wParam, lParam);
  }
  void DoDataExchange(CDataExchange* pDX) override {
    CQVLayoutPage::DoDataExchange(pDX);
    // Without a selected row the model keeps the choice it has.
    if (pDX->m_bSaveAndValidate && Selected(100) >= 0) Choices().SetThemeChoice(Selected(100));
  }

 private:
  // The row's theme becomes the model's choice and the sample's summary.
  void ShowTheme(int32_t row) {
    Choices().SetThemeChoice(row);
    row_ = row;
    const std::vector<assistant::ThemeSummary>& summaries = Sheet().themeSummaries;
    // The cast turns a negative row into a huge number, so one comparison covers both ends. With 5
    // summaries, rows 0 to 4 find theirs and any other row shows an empty summary.
    summary_ = size_t(row) < summaries.size() ? summaries[size_t(row)] : assistant::ThemeSummary();
    RedrawSample(::GetDlgItem(m_hWnd, 102));
  }

  assistant::ThemeSummary summary_;
  int32_t row_ = 1;
};

// An envelope's text (102): typed, with the merge fields of the fields
// chosen in list 101 put in at the caret by Move (103) or a double click.
// A label's text (5140) as an envelope's, its lines no more than a label holds.
class CLayoutContentPage : public CQVLayoutPage {
 public:
  // The envelope and label pages share this class and the same control numbers; only the dialog
  // differs.
  explicit CLayoutContentPage(UINT dialog) : CQVLayoutPage(dialog, 106) {}

 protected:
  BOOL OnInitDialog() override {
    const BOOL result = CQVLayoutPage::OnInitDialog();
    ListFileFields();
    ::SetDlgItemTextA(m_hWnd, 102, EditText(Choices().layoutContentText()).c_str());
    EnableMove();
    return result;
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == 100 && code == CBN_SELCHANGE) {
      // The answer isn't needed here: the text already typed stays, and a new list of fields
      // affects only the Move button.
      RelationshipChosen();
      EnableMove();
      return TRUE;
    }
    if (id == 101 && code == LBN_SELCHANGE) {
      EnableMove();
      return TRUE;
    }
    if ((id == 101 && code == LBN_DBLCLK) || (id == 103 && code == BN_CLICKED)) {
      InsertMergeFields();
      return TRUE;
    }
    return CQVLayoutPage::OnCommand(wParam, lParam);
  }
  void DoDataExchange(CDataExchange* pDX) override {
    CQVLayoutPage::DoDataExchange(pDX);
    if (pDX->m_bSaveAndValidate) SaveText();
  }
  LRESULT OnWizardNext() override {
    // NextRefusal judges the model's text, so what is in the edit control has to be stored first.
    SaveText();
    const int16_t refusal = Choices().NextRefusal();
    // This is the one refusal handled here, since its remedy is to shorten the text; others are
    // left to the base class.
    if (refusal == assistant::kAlertTooManyLines) {
      // The text keeps the lines one label holds; the page stays.
      Alerts().SetAlertParamTexts(std::to_string(Choices().LabelLineLimit()));
      LogEvent("assistant alert %d lines %d", int(refusal), int(Choices().LabelLineLimit()));
      ShowErrorAlert(refusal);
      // The cut is made in the model, and the edit control is then filled from it, so both hold
      // the same text when the page stays. The -1 keeps the sheet from moving on.
      Choices().CutContentToLabelLines();
      ::SetDlgItemTextA(m_hWnd, 102, EditText(Choices().layoutContentText()).c_str());
      return -1;
    }
    return CQVLayoutPage::OnWizardNext();
  }

 private:
  // Takes the typed text into the model, holding it to the general line limit. The stricter limit
  // of a label is checked apart from this, in OnWizardNext.
  void SaveText() {
    HWND edit = ::GetDlgItem(m_hWnd, 102);
    // One character more than the text is set aside for the closing null, which the resize then
    // removes. For "Hello" the buffer is 6 and the string ends up 5 long.
    std::string typed(size_t(std::max(::GetWindowTextLengthA(edit), 0)) + 1, '\0');
    typed.resize(size_t(std::max(::GetWindowTextA(edit, typed.data(), int(typed.size())), 0)));
    std::string text = StoredText(typed);
    // When the text has too many lines, the edit control is refilled from what is left of it, so
    // the page shows the same text the model receives.
    if (!assistant::CutToLineLimit(&text, assistant::kContentLineLimit, true)) {
      Alerts().SetAlertParamTexts(std::to_string(assistant::kContentLineLimit));
      ShowErrorAlert(assistant::kAlertTooManyLines);
      ::SetWindowTextA(edit, EditText(text).c_str());
    }
    Choices().SetLayoutContentText(text);
    std::string traced = text;  // one trace line: its line ends shown as "|"
    std::replace(traced.begin(), traced.end(), '\r', '|');
    LogEvent("assistant content [%s]", traced.c_str());
  }

  // The text keeps its lines ending in carriage returns; the edit control
  // wants them with line feeds.
  static std::string EditText(const std::string& text) {
    std::string shown;
    for (char c : text) shown += c == '\r' ? std::string("\r\n") : std::string(1, c);
    return shown;
  }
  // Undoes EditText. "A\r\nB\nC" becomes "A\rB\rC": at a pair the index steps onto the line feed,
  // which is written as a carriage return, and a lone line feed is treated alike.
  static std::string StoredText(const std::string& typed) {
    std::string text;
    for (size_t i = 0; i < typed.size(); ++i) {
      if (typed[i] == '\r' && i + 1 < typed.size() && typed[i + 1] == '\n') ++i;
      text += typed[i] == '\n' ? '\r' : typed[i];
    }
    return text;
  }
  void InsertMergeFields() {
    // Each insertion leaves the caret behind the new text, so several chosen fields follow one
    // another in list order with nothing between them. Text selected in the edit control is
    // replaced by the first.
    for (size_t row : Rows(101)) {
      // Rows are indices into the model's source fields; one beyond their end has no name to
      // insert and is passed over.
      if (row >= Choices().sourceFields().size()) continue;
      const std::string merge = assistant::MergeFieldText(Choices().QualifiedSourceName(row));
      ::SendDlgItemMessageA(m_hWnd, 102, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(merge.c_str()));
      LogEvent("assistant merge field %s", merge.c_str());
    }
    ::SetFocus(::GetDlgItem(m_hWnd, 102));
  }
  void EnableMove() { ::EnableWindow(::GetDlgItem(m_hWnd, 103), !Rows(101).empty()); }
};

// The last choice: the layout shown in browse mode (a table view, 5118) or
// preview (an envelope, 5119), by 100, or left in layout mode (101).
class CReportFinishPage : public CQVLayoutPage {
 public:
  explicit CReportFinishPage(UINT dialog) : CQVLayoutPage(dialog, 102) {}

 protected:
  BOOL OnInitDialog() override {
    const BOOL result = CQVLayoutPage::OnInitDialog();
    ::CheckRadioButton(m_hWnd, 100, 101, Choices().finishChoice() == 1 ? 101 : 100);
    return result;
  }
  void DoDataExchange(CDataExchange* pDX) override {
    CQVLayoutPage::DoDataExchange(pDX);
    // The three finish pages write the same model value: 1 for staying in layout mode, 0 for the
    // other button. Neither button checked also gives 0.
    if (pDX->m_bSaveAndValidate) Choices().SetFinishChoice(::IsDlgButtonChecked(m_hWnd, 101) == BST_CHECKED ? 1 : 0);
  }
};

// The themes of the themes folder beside the program.
std::string ThemesFolder() { return DefinitionFolder(assistant::kThemesFolderItem); }

// Texts measured in the document window's own port, as labels are.
struct WindowTextMeasure {
  explicit WindowTextMeasure(shell::DocRecord* doc)
      : port(PortStack()), focused((FocusDocWindow(doc, kFocusContent), true)), measure(canvas, app::DocFontMap(doc)) {}
  // Members are built in this order, and the order matters: the port is saved, then the window is
  // focused, then the canvas and the measure are made. Destruction runs backwards, so the saved
  // port is put back last.
  shell::PortSaver port;
  // Holds true in any case. It is a member so that the focus call runs between saving the port and
  // making the canvas.
  bool focused;
  browse::PortCanvas canvas;
  assistant::CanvasTextMeasure measure;
};

// What a theme needs of the running program: its fonts, the document's
// font table and the window's text measure.
struct ProgramThemeDocument {
  // The formats and the measure are handed over as pointers, so callers declare them before this
  // object and they outlive it. The measure may be null when no text is to be measured.
  ProgramThemeDocument(shell::DocRecord* doc, assistant::TextMeasure* measure, const layout::DefaultFormats* formats) {
    assistant::ThemeDocumentParts parts;
    parts.fonts = Shell() != nullptr ? Shell()->fonts.get() : nullptr;
    parts.rootSlot = doc->core.mainSlot;
    parts.fontTable = &doc->fonts;
    parts.measure = measure;
    parts.currentFormats = formats;
    parts.menuSizes = shell::CurrentTextFormat().standardSizes;
    source = std::make_unique<assistant::DocumentThemeSource>(parts);
  }
  std::unique_ptr<assistant::DocumentThemeSource> source;
};

// After Finish: the layout made under the model's name with its view
// flags, generated on its own, then shown by the window.
int32_t MakeFinishedLayout(shell::DocRecord* doc, const AssistantSheetModel& model) {
  layout::WindowLayout* current = browse::OpenedBrowseLayout(doc);
  layout::WindowLayoutList* list = browse::BrowseLayoutListOwner(doc);
  if (current == nullptr || list == nullptr) return 0;
  const LayoutAssistantModel& choices = model.choices;
  const layout::LayoutCommandTexts texts = WholeLayoutCommandTexts();
  // Set by CreateNamedLayout; the settings, the generation and the final display all find the new
  // layout by it.
  uint8_t key[8] = {};
  int16_t error = layout::CreateNamedLayout(current, list, choices.layoutName(), key, texts);
  // Settings are applied only to a layout that was really created, and a failure of either step
  // ends in the same alert.
  if (error == 0) error = assistant::ApplyAssistantSettings(current->layoutSlot, key, choices);
  if (error != 0) {
    ShowErrorAlert(error);
    return 0;
  }
  if (!choices.inMenu()) list->stale = true;
  // These two outlive the block below, whose end releases the theme and puts the graphics port
  // back before the window shows the layout.
  bool generated = false;
  std::string themeName;  // " NAME" of the theme read
  {
    core::FieldDocument fields = core::FieldDocumentOf(&doc->core);
    layout::DefaultFormats formats;
    layout::FillBuiltInDefaultFormats(&formats);
    // Labels measure in the window's own port.
    WindowTextMeasure window(doc);
    assistant::CanvasTextMeasure& measure = window.measure;
    ProgramThemeDocument themeDocument(doc, &measure, &formats);
    assistant::ThemesFileList themes(themeDocument.source.get(), ThemesFolder(),
                                     ListText(assistant::kDefinitionFolderList, assistant::kThemePatternItem));
    std::unique_ptr<assistant::LayoutTheme> theme =
        assistant::MakeAssistantTheme(choices, themeDocument.source.get(), &themes);
    // The name is copied because the theme is gone when the trace is written. Its leading space
    // belongs to the trace format and is absent when there is no theme.
    if (theme != nullptr) themeName = " " + theme->name;
    layout::WindowLayout made;
    // If the new layout can't be opened, generated stays false and the refusal is reported further
    // down.
    if (layout::OpenWindowLayout(&made, current->fileSlot, key)) {
      assistant::GenerationWindow generation = assistant::GenerationWindowOf(
          &made, &fields, doc->core.mainSlot, shell::CurrentTextFormat().standardSizes, &measure, &formats);
      generation.theme = theme.get();
      generation.document = &doc->core;
      // The paper of the printer's page, from the printable area's corner.
      const browse::PrinterPage printer = browse::DocumentPrinterPage(doc);
      // The printable area starts at 0,0, so the paper begins at negative coordinates. With
      // margins of 18 all round and a printable area 756 high and 576 wide, this gives top -18,
      // left -18, bottom 774 and right 594.
      generation.paper = layout::LayoutRect{int16_t(-printer.marginTop), int16_t(-printer.marginLeft),
                                            int16_t(printer.height + printer.marginBottom),
                                            int16_t(printer.width + printer.marginRight)};
      LogEvent("assistant paper %d %d %d %d", int(generation.paper.top), int(generation.paper.left),
               int(generation.paper.bottom), int(generation.paper.right));
      // The printable height, without the margins that the paper rectangle includes.
      generation.drawHeight = int16_t(printer.height);
      // A header or footer picture imported as Insert Picture imports it.
      generation.readPicture = [doc](const assistant::ReportPicture& picture, uint8_t* pictureKey,
                                     layout::LayoutRect* bounds) {
        browse::PixelRect frame;
        // On failure the bounds are left as they were. On success only the frame's size is passed
        // on, moved to the origin: a frame from 40,100 to 120,160 gives a height of 60 and a width
        // of 80.
        if (!browse::StoreLayoutPictureFile(doc, picture.path, picture.asReference, pictureKey, &frame)) return false;
        *bounds = layout::LayoutRect{0, 0, int16_t(frame.bottom - frame.top), int16_t(frame.right - frame.left)};
        return true;
      };
      generated = assistant::GenerateAssistantLayout(choices, &generation);
      // Unloaded whether or not the generation succeeded, and before the window shows the layout
      // by its key.
      layout::UnloadWindowLayout(&made);
    }
  }
  ShowLayoutInWindow(doc, key);
  // The current number counts from one, so number 3 reads item 2. Zero or a number beyond the list
  // gives an empty name in the trace.
  const std::string shown = current->number > 0 && size_t(current->number) <= list->list.items.size()
                                ? list->list.items[size_t(current->number - 1)].name
                                : std::string();
  // Here 0 stands for success and 1 for failure, unlike this function's own result.
  LogEvent("layout new %d now %d of %d %s", generated ? 0 : 1, int(current->number), int(current->layoutCount),
           shown.c_str());
  LogEvent("assistant finished kind %d generation %d theme %d%s %s", int(choices.layoutKind()),
           int(choices.generationKind()), int(choices.themeChoice()), themeName.c_str(),
           generated ? "generated" : "refused");
  if (!generated) {
    ShowErrorAlert(kErrBadParameter);
    return 0;
  }
  // The script the report's script page asked for; the layout stands even when it is refused.
  const assistant::ReportScriptOutcome script = assistant::MakeAssistantScript(choices, &doc->core);
  if (choices.report().createsScript())
    LogEvent("assistant script [%s] alert %d %s", choices.report().scriptName().c_str(), int(script.alert),
             script.holder.c_str());
  if (script.alert != 0) {
    // Who holds the scripts is named.
    if (!script.holder.empty()) Alerts().SetAlertParamTexts(script.holder);
    ShowErrorAlert(script.alert);
  }
  ShowAssistantLayout(doc, choices);
  return 1;
}

}  // namespace

// Gathers in the model all that the pages will ask for, runs the sheet, and hands the choices on
// to MakeFinishedLayout. The result is 1 for a finished layout and 0 for a cancelled sheet, a
// failure or a document without an open layout.
int32_t LayoutAssistantMenuCommand(shell::DocRecord* doc) {
  layout::WindowLayout* current = browse::OpenedBrowseLayout(doc);
  if (current == nullptr) {
    LogEvent("layout command without a layout");
    return 0;
  }
  const layout::LayoutCommandTexts texts = WholeLayoutCommandTexts();
  AssistantSheetModel model(layout::DefaultLayoutName(texts.newLayoutPrefix, current->layoutCount));
  core::FieldDocument fields = core::FieldDocumentOf(&doc->core);
  model.choices.SetSourceFields(assistant::ListSourceFields(&fields, assistant::kCreationOrder));
  // Kept beside the source fields because ListRelatedFields lists from it again when the user goes
  // back from a relationship to the file's own fields.
  model.fields = fields;
  // The summary fields are picked out once, before the sheet opens, from the full list of the
  // file's own fields.
  for (const assistant::SourceField& field : model.choices.sourceFields()) {
    uint8_t kind = 0, type = 0;
    core::GetFieldTypeAndKind(&fields, field.fieldKey.data(), &kind, &type);
    if (kind == core::kSummaryField) model.summaryFields.push_back(field);
  }
  // No password record means no restriction, so both rights are granted; otherwise each depends on
  // its privilege bit.
  const passwords::PasswordDocument* access = DocumentPasswords(doc->core.mainSlot);
  model.mayCreateScripts = access == nullptr || (access->current.privileges & passwords::kScriptsPrivilege) != 0;
  model.mayDefineFields = access == nullptr || (access->current.privileges & passwords::kEntireFilePrivilege) != 0;
  model.document = &doc->core;
  // The label pages measure against the printer's page and the labels' text line.
  const browse::PrinterPage printer = browse::DocumentPrinterPage(doc);
  model.labelSheet.paperTop = -printer.marginTop;
  model.labelSheet.paperLeft = -printer.marginLeft;
  model.labelSheet.paperBottom = printer.height + printer.marginBottom;
  model.labelSheet.paperRight = printer.width + printer.marginRight;
  model.labelSheet.printableWidth = printer.width;
  model.labelSheet.printableHeight = printer.height;
  // Order: top, left, bottom, right, the same as the paper's edges above.
  const int16_t unprintable[4] = {printer.marginTop, printer.marginLeft, printer.marginBottom, printer.marginRight};
  std::copy(std::begin(unprintable), std::end(unprintable), model.labelSheet.unprintable);
  {
    // The label pages measure in the document's unit, points read by the
    // system's measurement system.
    char measure[4] = {};
    ::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, measure, sizeof measure);
    // Windows answers "0" for the metric system and "1" for the US one. The buffer starts zeroed,
    // so a failed call counts as not metric.
    model.labelUnit = assistant::LabelUnitOfDocument(doc->rulerUnit, measure[0] == '0');
    model.decimalSeparator = LocalDecimalSeparator();
  }
  {
    layout::DefaultFormats formats;
    layout::FillBuiltInDefaultFormats(&formats);
    WindowTextMeasure window(doc);
    // Fills in the line height read on the next line. The block ends right after, which puts the
    // graphics port back before the sheet opens.
    window.measure.Measure(&formats.text);
    model.choices.SetLabelLineHeight(formats.text.lineHeight);
    LogEvent("assistant label line %d", int(formats.text.lineHeight));
  }
  {
    // The theme names are read once, for the style page; names need no measure.
    layout::DefaultFormats formats;
    layout::FillBuiltInDefaultFormats(&formats);
    ProgramThemeDocument themeDocument(doc, nullptr, &formats);
    assistant::ThemesFileList themes(themeDocument.source.get(), ThemesFolder(),
                                     ListText(assistant::kDefinitionFolderList, assistant::kThemePatternItem));
    // If the names can't be collected, a partial list is dropped and the style page offers just
    // none and standard.
    if (!themes.CollectNames(&model.themeNames)) model.themeNames.clear();
    // The samples of the rows, none and standard before the themes found.
    assistant::ThemeSummary none(themeDocument.source.get()), standard(themeDocument.source.get());
    none.ResetNone();
    standard.SetStandard();
    // The order must match the style page's rows: the summary of themeNames[i] is at i + 2.
    model.themeSummaries = {none, standard};
    if (!model.themeNames.empty())
      model.themeSummaries.insert(model.themeSummaries.end(), themes.summaries().begin(), themes.summaries().end());
    // The summaries outlive the theme document they were read for.
    for (assistant::ThemeSummary& summary : model.themeSummaries) summary.document = nullptr;
  }
  XString title;
  XGetIndString(title, kKindTexts, kSheetTitleItem, true);
  XWizard sheet(title.Pascal(), &model, nullptr);
  // The pages are owned here, as locals or by the unique pointers below, and the sheet gets plain
  // pointers. They must live until the sheet has closed, as they do in this function's scope.
  CLayNewMainPage first;
  CFieldOrderPage fieldPage;
  CLayoutStylePage stylePage;
  CReportFinishPage finishPage(kTableFinishTemplate);
  CLayoutContentPage contentPage(kContentTemplate);
  CLayoutContentPage labelContentPage(kLabelContentTemplate);
  const std::unique_ptr<CPropertyPage> labelSetupPage = MakeLabelSetupPage();
  CReportFinishPage mergeFinishPage(kMergeFinishTemplate);
  CReportFinishPage reportFinishPage(kReportFinishTemplate);
  // Apart from the first page, the order here is not the order of the visit, which follows the
  // template numbers TemplateOf gives.
  for (CPropertyPage* page : std::initializer_list<CPropertyPage*>{&first, &fieldPage, &stylePage, &finishPage,
                                                                   &contentPage, &mergeFinishPage, &reportFinishPage,
                                                                   &labelContentPage, labelSetupPage.get()})
    sheet.AddPage(page);
  const std::vector<std::unique_ptr<CPropertyPage>> reportPages = MakeReportPages();
  for (const std::unique_ptr<CPropertyPage>& page : reportPages) sheet.AddPage(page.get());
  LogEvent("assistant opened name [%s] fields %d themes %d", model.choices.layoutName().c_str(),
           int(model.choices.sourceFields().size()), int(model.themeNames.size()));
  // Under the discipline of the program's other sheets: the size palette
  // disabled while the assistant is open, the graphics port kept.
  if (RunSheetUnderModalDiscipline(&sheet) != IDOK) {
    LogEvent("assistant cancelled");
    return 0;
  }
  return MakeFinishedLayout(doc, model);
}

}  // namespace tabulo::app
