// The label set-up page (label_setup_page.h).
#include "label_setup_page.h"

#include <cstdio>
#include <string>

#include "alert_wiring.h"
#include "definition_file_list.h"
#include "label_choice.h"
#include "label_definitions_model.h"

namespace tabulo::app {
namespace {

// The sheet names as the combo box's rows (the menu's commands from 0xA800 are its rows).
class ComboLabelMenu : public assistant::LabelMenu {
 public:
  explicit ComboLabelMenu(HWND combo) : combo_(combo) {}
  int32_t GetIndexedCmdCount(uint32_t) const override {
    return int32_t(::SendMessageA(combo_, CB_GETCOUNT, 0, 0));
  }
  bool InsertIndexedCmdItem(uint32_t, int32_t, const std::string& text) override {
    return ::SendMessageA(combo_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())) >= 0;
  }

 private:
  HWND combo_;
};

class CLabelSetupPage : public CQVLayoutPage {
 public:
  CLabelSetupPage()
      : CQVLayoutPage(kLabelSetupTemplate, 107),
        definitions_(DefinitionFolder(assistant::kLabelsFolderItem), ListText(assistant::kDefinitionFolderList, assistant::kLabelPatternItem)) {}

 protected:
  BOOL OnInitDialog() override {
    const BOOL result = CQVLayoutPage::OnInitDialog();
    ComboLabelMenu menu(::GetDlgItem(m_hWnd, 101));
    const bool sheets = definitions_.FillLabelMenu(&menu);
    ::SendDlgItemMessageA(m_hWnd, 101, CB_SETCURSEL, 0, 0);
    ::CheckRadioButton(m_hWnd, 100, 102, sheets ? 100 : 102);
    ::EnableWindow(::GetDlgItem(m_hWnd, 100), sheets ? TRUE : FALSE);
    // The typed measures start as 3 labels across the printable width, 1 inch high.
    assistant::LabelSetupRules rules(Sheet().labelSheet, assistant::kLabelInches, '.');
    layout::LayoutSettings settings{};
    assistant::MeasuredLabels shown;
    rules.Initialise(&settings, &shown);
    ::SetDlgItemTextA(m_hWnd, 103, std::to_string(shown.columns).c_str());
    ::SetDlgItemTextA(m_hWnd, 104, Length(shown.width).c_str());
    ::SetDlgItemTextA(m_hWnd, 105, Length(shown.height).c_str());
    std::string width, height;
    rules.PaperSizeTexts("in", &width, &height);
    ::SetDlgItemTextA(m_hWnd, 106, (width + " x " + height).c_str());
    LogEvent("assistant label sheets %d paper %s by %s", int(definitions_.GetLabelCount()), width.c_str(),
             height.c_str());
    return result;
  }
  LRESULT OnWizardNext() override {
    assistant::LabelValidation answer;
    if (::IsDlgButtonChecked(m_hWnd, 100) == BST_CHECKED) {
      const int position = int(::SendDlgItemMessageA(m_hWnd, 101, CB_GETCURSEL, 0, 0));
      answer = assistant::ChooseLabelSheet(&Choices(), Sheet().labelSheet, &definitions_, position);
    } else {
      assistant::MeasuredLabels measured;
      measured.columns = int32_t(assistant::LabelTextToNumber(Text(103), '.'));
      measured.width = assistant::LabelTextToNumber(Text(104), '.');
      measured.height = assistant::LabelTextToNumber(Text(105), '.');
      answer = assistant::ChooseMeasuredLabels(&Choices(), Sheet().labelSheet, assistant::kLabelInches, measured,
                                               false);
    }
    const assistant::LabelSetupRecord& record = Choices().labelSetup();
    LogEvent("assistant labels %s alert %d pitch %d %d columns %d", answer.accepted ? "accepted" : "refused",
             int(answer.alert), int(record.verticalPitch), int(record.horizontalPitch),
             int(Choices().labelSettings().columnCount));
    if (!answer.accepted) {
      if (answer.alert != 0) ShowErrorAlert(answer.alert);
      return -1;
    }
    return CQVLayoutPage::OnWizardNext();
  }

 private:
  static std::string Length(double value) {
    char text[32] = {};
    std::snprintf(text, sizeof text, "%.3f", value);
    std::string shown = text;
    assistant::TrimDecimalZeros(&shown, '.');
    return shown;
  }

  assistant::LabelDefinitionsModel definitions_;
};

}  // namespace

std::unique_ptr<CPropertyPage> MakeLabelSetupPage() { return std::make_unique<CLabelSetupPage>(); }

}  // namespace tabulo::app
