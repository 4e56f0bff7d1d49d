// What the layout assistant's pages share: the sheet's model (the
// assistant's choices and what the file gives the pages), the pages' base
// that asks the model for the wizard buttons and the moves, and the page
// templates the model's pages are shown in.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "event_log.h"
#include "fields/field_area.h"
#include "label_setup.h"
#include "layout_theme.h"
#include "layout_assistant_model.h"
#include "qv_pages.h"
#include "relation_popup.h"
#include "xresource.h"

namespace tabulo::core {
struct DocRecord;
}

namespace tabulo::app {

using assistant::AssistantPage;
using assistant::LayoutAssistantModel;

// An item (from 0) of a string list of the program's texts.
std::string ListText(int16_t list, int32_t fromZero);
// The folder of an item of the definition folders list beside the program,
// ending in a separator.
std::string DefinitionFolder(int32_t item);
// The template the model's active page is shown in; 0 when the sheet has none.
UINT TemplateOf(const LayoutAssistantModel& choices);
const char* PageName(AssistantPage page);


// The model the pages share, with what the file gives them.
class AssistantSheetModel : public XModel {
 public:
  explicit AssistantSheetModel(std::string defaultName) : choices(std::move(defaultName)) {}
  LayoutAssistantModel choices;
  std::vector<std::string> themeNames;  // the themes found, after none and standard
  // The theme list's rows as the style page's sample shows them.
  std::vector<assistant::ThemeSummary> themeSummaries;
  // What the report pages ask of the file: its fields, its summary fields
  // (the totals pages' pop-up) and whether this user may make scripts.
  core::FieldDocument fields{};
  std::vector<assistant::SourceField> summaryFields;
  bool mayCreateScripts = true;
  bool mayDefineFields = true;
  core::DocRecord* document = nullptr;
  // The label pages' paper: the window's page set-up in points; the
  // unit their lengths are typed in and the system's decimal separator.
  assistant::LabelSheet labelSheet;
  assistant::LabelUnit labelUnit = assistant::kLabelInches;
  char decimalSeparator = '.';
};

// The source list of the model becomes the fields of the file the
// relationship `key` leads to (empty: the sheet's file); a relationship
// that cannot be followed lists none.
void ListRelatedFields(AssistantSheetModel& sheet, const uint8_t* key);

// The pages' base: the wizard buttons and the moves come from the model.
class CQVLayoutPage : public CQVWizardPage {
 public:
  CQVLayoutPage(UINT dialog, int titleID) : CQVWizardPage(dialog, 0, titleID) {}

 protected:
  AssistantSheetModel& Sheet() const { return *static_cast<AssistantSheetModel*>(GetModel()); }
  LayoutAssistantModel& Choices() const { return Sheet().choices; }

  void UpdateWizardButtons() {
    HWND sheet = ::GetParent(m_hWnd);
    const uint32_t buttons = Choices().Buttons();
    if (sheet != nullptr) ::PostMessageA(sheet, PSM_SETWIZBUTTONS, 0, LPARAM(SystemWizardButtons(buttons)));
    LogEvent("assistant page %s kind %d buttons %u", PageName(Choices().activePage()), int(Choices().layoutKind()),
             unsigned(buttons));
  }
  BOOL OnSetActive() override {
    const BOOL active = CQVWizardPage::OnSetActive();
    UpdateWizardButtons();
    return active;
  }
  LRESULT OnWizardNext() override { return Moved(Choices().Next()); }
  LRESULT OnWizardBack() override { return Moved(Choices().Back()); }
  BOOL OnWizardFinish() override { return Choices().CanFinish() && CQVWizardPage::OnWizardFinish(); }

  // The sheet goes to the model's page (-1: it stays).
  LRESULT Moved(bool moved) {
    const UINT page = TemplateOf(Choices());
    return moved && page != 0 ? LRESULT(page) : LRESULT(-1);
  }
  std::string Text(int id) const {
    char text[256] = {};
    ::GetDlgItemTextA(m_hWnd, id, text, sizeof text);
    return text;
  }
  int32_t Selected(int id) const { return int32_t(::SendDlgItemMessageA(m_hWnd, id, LB_GETCURSEL, 0, 0)); }
  void AddRow(int id, const std::string& text) const {
    ::SendDlgItemMessageA(m_hWnd, id, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  // The selected rows of a list that selects several.
  std::vector<size_t> Rows(int id) const {
    const LRESULT count = ::SendDlgItemMessageA(m_hWnd, id, LB_GETSELCOUNT, 0, 0);
    if (count <= 0) return {};
    std::vector<int> selected(static_cast<size_t>(count));
    ::SendDlgItemMessageA(m_hWnd, id, LB_GETSELITEMS, WPARAM(count), reinterpret_cast<LPARAM>(selected.data()));
    return std::vector<size_t>(selected.begin(), selected.end());
  }
  // The relationship pop-up (100): this file and the file's relationships,
  // the one the field list shows chosen; the listed fields in list 101.
  void ListFileFields() {
    relations_.Fill(m_hWnd, 100, Sheet().document, Choices().sourceRelation().data(), true);
    ListSourceRows();
  }
  // After a choice in the pop-up: the fields of the file it names listed;
  // false when the choice is the one listed already.
  bool RelationshipChosen() {
    uint8_t key[6] = {};
    const std::vector<uint8_t>& listed = Choices().sourceRelation();
    std::copy(listed.begin(), listed.begin() + std::ptrdiff_t(std::min(listed.size(), sizeof key)), key);
    if (!relations_.TakeChoice(key)) return false;
    ListRelatedFields(Sheet(), key);
    ListSourceRows();
    return true;
  }

 private:
  void ListSourceRows() const {
    ::SendDlgItemMessageA(m_hWnd, 101, LB_RESETCONTENT, 0, 0);
    for (size_t row = 0; row < Choices().sourceFields().size(); ++row) AddRow(101, Choices().SourceRowText(row));
  }

  fields_dialog::RelationPopup relations_;
};

}  // namespace tabulo::app
