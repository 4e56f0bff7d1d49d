// The label set-up page (label_setup_page.h).
#include "label_setup_page.h"

#include <string>
#include <utility>

#include "alert_wiring.h"
#include "definition_file_list.h"
#include "label_choice.h"
#include "label_definitions_model.h"
#include "label_page_texts.h"

namespace tabulo::app {
namespace {

// The sheet names as the combo box's rows (the menu's commands from 0xA800 are its rows).
class ComboLabelMenu : public assistant::LabelMenu {
 public:
  explicit ComboLabelMenu(HWND combo) : combo_(combo) {}
  // The command argument is not used, since the combo box holds just this one list.
  int32_t GetIndexedCmdCount(uint32_t) const override {
    return int32_t(::SendMessageA(combo_, CB_GETCOUNT, 0, 0));
  }
  // The row number is not used, as CB_ADDSTRING places the text itself. The order of the rows
  // matters: Next hands the chosen row on as the sheet's position. Both failures, CB_ERR (-1) and
  // CB_ERRSPACE (-2), are negative and give false.
  bool InsertIndexedCmdItem(uint32_t, int32_t, const std::string& text) override {
    return ::SendMessageA(combo_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())) >= 0;
  }

 private:
  HWND combo_;
};

// Controls of template 5101 beyond the sheet choice.
constexpr int kSheetRadio = 100, kSheetCombo = 101, kMeasuredRadio = 102, kAcrossEdit = 103, kWidthEdit = 104,
              kHeightEdit = 105, kPaperText = 106, kMarginsBox = 110, kTopEdit = 111, kBottomEdit = 112,
              kLeftEdit = 113, kRightEdit = 114;
constexpr int kUnitTexts[] = {108, 109, 115, 116, 117, 118};

// The two radio buttons choose between a sheet and typed measures, and OnWizardNext reads just the
// side that is chosen. What is typed stays in the controls until then.
class CLabelSetupPage : public CQVLayoutPage {
 public:
  CLabelSetupPage()
      : CQVLayoutPage(kLabelSetupTemplate, 107),
        definitions_(DefinitionFolder(assistant::kLabelsFolderItem), ListText(assistant::kDefinitionFolderList, assistant::kLabelPatternItem)) {}

 protected:
  // Runs once, when the page's window is made, so coming back to the page with Back keeps what was
  // typed instead of setting the starting measures again.
  BOOL OnInitDialog() override {
    const BOOL result = CQVLayoutPage::OnInitDialog();
    ComboLabelMenu menu(::GetDlgItem(m_hWnd, kSheetCombo));
    // When no sheet was found, custom measurements are checked and the sheet button is disabled,
    // leaving one way through the page.
    const bool sheets = definitions_.FillLabelMenu(&menu);
    ::SendDlgItemMessageA(m_hWnd, kSheetCombo, CB_SETCURSEL, 0, 0);
    ::CheckRadioButton(m_hWnd, kSheetRadio, kMeasuredRadio, sheets ? kSheetRadio : kMeasuredRadio);
    ::EnableWindow(::GetDlgItem(m_hWnd, kSheetRadio), sheets ? TRUE : FALSE);
    // The typed measures start as 3 labels across the printable width, 1
    // inch high, the printer's margins, in the document's unit.
    const assistant::LabelUnit unit = Sheet().labelUnit;
    const char separator = Sheet().decimalSeparator;
    assistant::LabelSetupRules rules(Sheet().labelSheet, unit, separator);
    // Initialise needs settings to fill, but these are local and dropped; the page takes just the
    // measures to show from it.
    layout::LayoutSettings settings{};
    assistant::MeasuredLabels shown;
    rules.Initialise(&settings, &shown);
    const assistant::LabelPageTexts texts = assistant::ShownLabelMeasures(shown, separator);
    // Pairs each edit with its text. OnWizardNext holds the same pairs for reading, so a control
    // added or moved must be changed in both.
    const std::pair<int, const std::string*> edits[] = {{kAcrossEdit, &texts.columns}, {kWidthEdit, &texts.width},
                                                        {kHeightEdit, &texts.height}, {kTopEdit, &texts.top},
                                                        {kBottomEdit, &texts.bottom}, {kLeftEdit, &texts.left},
                                                        {kRightEdit, &texts.right}};
    for (const auto& [id, text] : edits) ::SetDlgItemTextA(m_hWnd, id, text->c_str());
    // The unit's name item counts from 1 and ListText from 0, hence the minus one: item 2 is asked
    // for as 1.
    const std::string unitName = ListText(assistant::kLabelUnitNames, assistant::LabelUnitNameItem(unit) - 1);
    for (int id : kUnitTexts) ::SetDlgItemTextA(m_hWnd, id, unitName.c_str());
    std::string width, height;
    rules.PaperSizeTexts(unitName, &width, &height);
    ::SetDlgItemTextA(m_hWnd, kPaperText, (width + " x " + height).c_str());
    // Called directly because CheckRadioButton sends no click notification, and after the radio
    // buttons are set because it reads them.
    UpdateEnabling();
    LogEvent("assistant label sheets %d paper %s by %s", int(definitions_.GetLabelCount()), width.c_str(),
             height.c_str());
    LogEvent("assistant label measures %s|%s|%s|%s|%s|%s|%s", texts.columns.c_str(), texts.width.c_str(),
             texts.height.c_str(), texts.top.c_str(), texts.bottom.c_str(), texts.left.c_str(), texts.right.c_str());
    return result;
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED && (id == kSheetRadio || id == kMeasuredRadio || id == kMarginsBox)) {
      UpdateEnabling();
      // A fresh tick puts the focus in the top margin with its text selected, so typing replaces
      // it. This has to follow UpdateEnabling, since a disabled edit cannot take the focus.
      if (id == kMarginsBox && Checked(kMarginsBox)) {
        ::SendDlgItemMessageA(m_hWnd, kTopEdit, EM_SETSEL, 0, -1);
        ::SetFocus(::GetDlgItem(m_hWnd, kTopEdit));
      }
      return TRUE;
    }
    return CQVLayoutPage::OnCommand(wParam, lParam);
  }
  // Hands the choice to the set-up rules and moves on when they accept it. The trace is written
  // for a refusal as well, before the page decides whether to stay.
  LRESULT OnWizardNext() override {
    assistant::LabelValidation answer;
    if (Checked(kSheetRadio)) {
      // CB_GETCURSEL gives -1 when no row is chosen, and that value is passed on as it is.
      const int position = int(::SendDlgItemMessageA(m_hWnd, kSheetCombo, CB_GETCURSEL, 0, 0));
      answer = assistant::ChooseLabelSheet(&Choices(), Sheet().labelSheet, &definitions_, position);
    } else {
      assistant::LabelPageTexts texts;
      const std::pair<int, std::string*> edits[] = {{kAcrossEdit, &texts.columns}, {kWidthEdit, &texts.width},
                                                    {kHeightEdit, &texts.height}, {kTopEdit, &texts.top},
                                                    {kBottomEdit, &texts.bottom}, {kLeftEdit, &texts.left},
                                                    {kRightEdit, &texts.right}};
      // Text reads into a 256-byte buffer, so an entry is cut after 255 characters. The margins
      // are read even when their edits are disabled.
      for (const auto& [id, text] : edits) *text = Text(id);
      // The separator is the one the measures were shown with, and the last argument says whether
      // the margins box is ticked.
      answer = assistant::ChooseMeasuredLabels(&Choices(), Sheet().labelSheet, Sheet().labelUnit,
                                               assistant::ReadLabelMeasures(texts, Sheet().decimalSeparator),
                                               Checked(kMarginsBox));
    }
    const assistant::LabelSetupRecord& record = Choices().labelSetup();
    const layout::LayoutSettings& settings = Choices().labelSettings();
    LogEvent("assistant labels %s alert %d pitch %d %d columns %d", answer.accepted ? "accepted" : "refused",
             int(answer.alert), int(record.verticalPitch), int(record.horizontalPitch), int(settings.columnCount));
    LogEvent("assistant label margins flags 0x%04X page %d %d %d %d offset %d", unsigned(settings.viewFlags),
             int(settings.margins[0]), int(settings.margins[1]), int(settings.margins[2]), int(settings.margins[3]),
             int(record.leftOffset));
    // Returning -1 keeps the sheet on this page. An alert number of 0 means a refusal without a
    // message.
    if (!answer.accepted) {
      if (answer.alert != 0) ShowErrorAlert(answer.alert);
      return -1;
    }
    // The base moves the model to its next page and returns that page's template. Calling it after
    // a refusal would leave the model ahead of the page on show.
    return CQVLayoutPage::OnWizardNext();
  }

 private:
  bool Checked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED; }
  // The measures only with custom measurements; the margins only with the box checked too.
  void UpdateEnabling() {
    // With no sheets, custom measurements are the checked choice, so the combo box stays disabled
    // too.
    const bool measured = Checked(kMeasuredRadio);
    ::EnableWindow(::GetDlgItem(m_hWnd, kSheetCombo), measured ? FALSE : TRUE);
    for (int id : {kAcrossEdit, kWidthEdit, kHeightEdit, kMarginsBox})
      ::EnableWindow(::GetDlgItem(m_hWnd, id), measured ? TRUE : FALSE);
    // Choosing a sheet disables the margins but leaves the box ticked, so returning to custom
    // measurements enables them again with their texts kept.
    const bool margins = measured && Checked(kMarginsBox);
    for (int id : {kTopEdit, kBottomEdit, kLeftEdit, kRightEdit})
      ::EnableWindow(::GetDlgItem(m_hWnd, id), margins ? TRUE : FALSE);
  }

  // Kept as long as the page, because the row chosen at Next is looked up in the same definitions
  // that filled the combo box.
  assistant::LabelDefinitionsModel definitions_;
};

}  // namespace

// The caller owns the page and has to keep it for as long as the sheet shows it.
std::unique_ptr<CPropertyPage> MakeLabelSetupPage() { return std::make_unique<CLabelSetupPage>(); }

}  // namespace tabulo::app
