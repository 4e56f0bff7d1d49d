// The layout setup sheet (layout_setup_sheet.h). The pages move values
// between their controls and the model of layout_setup_model.h, which
// checks them; a page whose margins leave too little to print on stays in
// front with the top margin's text selected.
#include "layout_setup_sheet.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "alert_wiring.h"
#include "browse_window.h"
#include "event_log.h"
#include "layout_commands.h"
#include "layout_mode.h"
#include "layout_popup.h"
#include "layout_setup_model.h"
#include "print_commands.h"
#include "qv_pages.h"
#include "table_view_dialog.h"
#include "xobserver.h"
#include "xresource.h"

namespace tabulo::app {
namespace {

constexpr UINT kGeneralTemplate = 5014, kViewsTemplate = 5015;
// In kSheetTexts, counted from 0, item 0 is the sheet's title, items 1 and 2 name the side margins
// without facing pages and items 3 and 4 those with them.
constexpr int16_t kSheetTexts = 1720, kUnitNames = 1019;
// The document's measurement unit: points until the document keeps one.
constexpr int kDocumentUnit = 2;

// The pages' shared state, living for one run of the sheet. The name and settings in `setup` are
// copies; LayoutSetupMenuCommand writes them to the layout only after OK.
class SheetModel : public XModel {
 public:
  layout::LayoutSetupModel setup;
  layout::SetupPage page;
  // The layout whose table settings the table view dialog writes, and the
  // unit of its row height for this run of the sheet.
  layout::WindowLayout* layout = nullptr;
  uint8_t rowHeightUnit = kDocumentUnit;
};

// Lets the model's checks put up alerts and questions without knowing the program's dialogs; the
// answer to a question goes back to the model.
class ProgramQuestions : public layout::SetupQuestions {
 public:
  void ShowAlert(int16_t code) override {
    LogEvent("layout setup alert %d", code);
    ShowErrorAlert(code);
  }
  bool Ask(int16_t code) override {
    LogEvent("layout setup question %d", code);
    return Alerts().AskErrorAlert(code);
  }
};

class CSetupPage : public CQVPropertyPage {
 public:
  explicit CSetupPage(UINT dialog) : CQVPropertyPage(dialog) {}

 protected:
  // The cast isn't checked: these pages may only be added to a sheet built over a SheetModel.
  SheetModel& Sheet() const { return *static_cast<SheetModel*>(GetModel()); }
  bool Checked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED; }
  void Check(int id, bool on) const { ::CheckDlgButton(m_hWnd, id, on ? BST_CHECKED : BST_UNCHECKED); }
  void Enable(int id, bool on) const { ::EnableWindow(::GetDlgItem(m_hWnd, id), on); }
  std::string Text(int id) const {
    char text[256] = {};
    ::GetDlgItemTextA(m_hWnd, id, text, sizeof text);
    return text;
  }
  void Focus(int id) const {
    HWND item = ::GetDlgItem(m_hWnd, id);
    ::SendMessageA(item, EM_SETSEL, 0, -1);
    ::SetFocus(item);
  }
};

std::string ListText(int16_t list, int32_t fromZero) {
  XString text;
  XGetIndString(text, list, fromZero, true);
  return std::string(reinterpret_cast<const char*>(text.Text()), size_t(text.Length()));
}

class CLayoutGeneralPage : public CSetupPage {
 public:
  CLayoutGeneralPage() : CSetupPage(kGeneralTemplate) {}

 protected:
  // The limits set here hold for typing only: 63 characters for the name, 2 for the number of
  // columns. Text that Load sets isn't cut by them.
  BOOL OnInitDialog() override {
    BOOL result = CSetupPage::OnInitDialog();
    ::SendDlgItemMessageA(m_hWnd, 100, EM_LIMITTEXT, 63, 0);
    ::SendDlgItemMessageA(m_hWnd, 105, EM_LIMITTEXT, 2, 0);
    return result;
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (code == BN_CLICKED && (id == 104 || id == 107 || id == 120)) {
      // Follow comes first because a disabled edit box can't take the focus, and the box just
      // checked is what enables it.
      Follow();
      if (id == 104 && Checked(104)) Focus(105);
      if (id == 107 && Checked(107)) Focus(112);
    }
    return CSetupPage::OnCommand(wParam, lParam);
  }
  void DoDataExchange(CDataExchange* pDX) override {
    CSetupPage::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate) return Load();
    layout::GeneralPageValues values;
    values.name = Text(100);
    values.listed = Checked(101);
    values.downFirst = Checked(103);
    values.printInColumns = Checked(104);
    // Text that is no number reads as 0 here and in the margins below; judging the values is left
    // to SaveGeneralPage.
    values.columns = std::atoi(Text(105).c_str());
    values.fixedMargins = Checked(107);
    values.facing = Checked(120);
    values.unit = kDocumentUnit;
    for (int side = 0; side < 4; ++side) values.margins[side] = std::atof(Text(kMarginEdits[side]).c_str());
    ProgramQuestions questions;
    // The model reports through `questions`, so a nonzero result needs no message here. Fail
    // throws, which ends the exchange and keeps the page in front; PrepareEditCtrl before it names
    // the control that gets the focus.
    if (layout::SaveGeneralPage(&Sheet().setup, values, Sheet().page, questions) != 0) {
      pDX->PrepareEditCtrl(112);
      pDX->Fail();
    }
  }

 private:
  // Top, left, bottom, right.
  static constexpr int kMarginEdits[4] = {112, 114, 113, 115};

  void Load() {
    const layout::GeneralPageValues values = layout::FillGeneralPage(Sheet().setup, Sheet().page, kDocumentUnit);
    Check(101, values.listed);
    Check(104, values.printInColumns);
    Check(107, values.fixedMargins);
    Check(120, values.facing);
    ::CheckRadioButton(m_hWnd, 102, 103, values.downFirst ? 103 : 102);
    ::SetDlgItemInt(m_hWnd, 105, UINT(values.columns), FALSE);
    ::SetDlgItemTextA(m_hWnd, 100, values.name.c_str());
    for (int side = 0; side < 4; ++side) {
      char text[32];
      // Margins show in points with two decimals, 36.5 as 36.50. Saving reads this text back, so a
      // finer value comes out rounded.
      std::snprintf(text, sizeof text, "%.2f", values.margins[side]);
      ::SetDlgItemTextA(m_hWnd, kMarginEdits[side], text);
    }
    // The list is counted from 0 and its unit names start at index 2, so unit code 2 gives index
    // 4, points.
    const std::string unit = ListText(kUnitNames, kDocumentUnit + 2);
    for (int id = 116; id <= 119; ++id) ::SetDlgItemTextA(m_hWnd, id, unit.c_str());
    Follow();
    Focus(100);
  }

  // What the check boxes enable, and the side margins' names.
  void Follow() {
    const bool columns = Checked(104), margins = Checked(107);
    for (int id : {102, 103, 105, 106}) Enable(id, columns);
    // The range takes in 120, so facing pages can be chosen only together with fixed margins.
    for (int id = 108; id <= 120; ++id) Enable(id, margins);
    const int32_t first = Checked(120) ? 3 : 1;
    ::SetDlgItemTextA(m_hWnd, 110, ListText(kSheetTexts, first).c_str());
    ::SetDlgItemTextA(m_hWnd, 111, ListText(kSheetTexts, first + 1).c_str());
  }
};

class CLayoutViewsPage : public CSetupPage {
 public:
  CLayoutViewsPage() : CSetupPage(kViewsTemplate) {}

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (code == BN_CLICKED && id == kTableProperties) {
      TableViewDialog();
      return TRUE;
    }
    // Table view checked: its dialog at once, the box staying checked on OK.
    if (code == BN_CLICKED && id == 123 && Checked(123)) {
      // A false result clears the box again, so table view isn't turned on when its dialog is
      // cancelled. A click that clears the box goes to the toggle below instead.
      Check(123, TableViewDialog());
      return TRUE;
    }
    if (code == BN_CLICKED && id >= 121 && id <= 123) {
      // The box has toggled already: the model says whether it may stay clear.
      layout::ViewsPageValues values{Checked(121), Checked(122), Checked(123)};
      // Flipping the clicked box back gives the state before the click, from which ToggleView
      // starts. When the list box is cleared, its control reads false, the value is flipped to
      // true here, and ToggleView then decides whether it becomes false.
      bool* boxes[3] = {&values.form, &values.list, &values.table};
      *boxes[id - 121] = !*boxes[id - 121];
      layout::ToggleView(&values, id - 121);
      // All three are written back, since the model's answer may differ from what the click did to
      // the control.
      Check(121, values.form);
      Check(122, values.list);
      Check(123, values.table);
    }
    return CSetupPage::OnCommand(wParam, lParam);
  }
  void DoDataExchange(CDataExchange* pDX) override {
    CSetupPage::DoDataExchange(pDX);
    if (pDX->m_bSaveAndValidate) {
      bool dropTable = false;
      layout::SaveViewsPage(&Sheet().setup, layout::ViewsPageValues{Checked(121), Checked(122), Checked(123)},
                            &dropTable);
      return;
    }
    const layout::ViewsPageValues values = layout::FillViewsPage(Sheet().setup);
    Check(121, values.form);
    Check(122, values.list);
    Check(123, values.table);
  }

 private:
  static constexpr int kTableProperties = 124;

  bool TableViewDialog() {
    // Without a layout the dialog isn't run and the result is false. The unit is passed by
    // address, so a change to it lasts until the sheet closes.
    return Sheet().layout != nullptr && RunTableViewDialog(Sheet().layout, &Sheet().rowHeightUnit);
  }
};

}  // namespace

int32_t LayoutSetupMenuCommand(shell::DocRecord* doc) {
  layout::WindowLayout* layout = browse::OpenedBrowseLayout(doc);
  layout::WindowLayoutList* list = browse::BrowseLayoutListOwner(doc);
  if (layout == nullptr || list == nullptr || !MayEditWindowLayout(doc, true)) return 0;
  SheetModel model;
  model.setup.name = layout::StoredLayoutName(layout->layoutSlot, layout->key);
  model.setup.settings = layout->settings;
  model.layout = layout;
  const browse::PrinterPage printer = browse::DocumentPrinterPage(doc);
  model.page.width = printer.width;
  model.page.height = printer.height;
  const int16_t unprintable[4] = {printer.marginTop, printer.marginLeft, printer.marginBottom, printer.marginRight};
  std::memcpy(model.page.unprintable, unprintable, sizeof unprintable);
  // The name and flags are kept from before the sheet, since the comparisons below decide whether
  // the name is stored and the list item refreshed.
  const std::string oldName = model.setup.name;
  const uint16_t oldFlags = layout->settings.viewFlags;
  XString title;
  XGetIndString(title, kSheetTexts, 0, true);
  // The sheet is given the addresses of the model and the pages, so all of them must live until
  // DoModal returns.
  CQVPropertySheet sheet(title.Pascal(), &model, nullptr, 0);
  CLayoutGeneralPage general;
  CLayoutViewsPage views;
  sheet.AddPage(&general);
  sheet.AddPage(&views);
  if (sheet.DoModal() != IDOK) {
    LogEvent("layout setup cancelled");
    return 0;
  }
  // The settings go with the layout when its editing phase ends.
  layout->settings = model.setup.settings;
  layout->changed = true;
  const bool renamed = model.setup.name != oldName;
  if (renamed) {
    if (int16_t error = layout::PutLayoutName(layout->layoutSlot, layout->key, model.setup.name)) {
      ShowErrorAlert(error);
      return 0;
    }
  }
  // Exclusive or leaves the flags that differ, so this holds when the name or the hidden flag
  // changed; a change to the other settings alone doesn't refresh the list.
  if (renamed || ((oldFlags ^ layout->settings.viewFlags) & layout::kViewHidden) != 0)
    layout::UpdateLayoutListItem(list, layout, layout->key, layout->number, false, browse::DefaultLayoutName());
  LogEvent("layout setup name %s flags %04X columns %d width %d margins %d %d %d %d", model.setup.name.c_str(),
           layout->settings.viewFlags, layout->settings.columnCount, layout->settings.columnWidth,
           layout->settings.margins[0], layout->settings.margins[1], layout->settings.margins[2],
           layout->settings.margins[3]);
  if (doc->window != nullptr) ::InvalidateRect(static_cast<HWND>(doc->window), nullptr, TRUE);
  return 1;
}

}  // namespace tabulo::app
