// The assistant's report pages (report_assistant_pages.h). Lists are list
// boxes and pop-ups drop-down lists; the sort page's value lists are the
// field editors' value-list pop-up.
#include "report_assistant_pages.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include <commctrl.h>

#include "alert_wiring.h"
#include "assistant_samples.h"
#include "container_commands.h"
#include "field_editor_host.h"
#include "field_kind_dlgs.h"
#include "group_sample.h"
#include "qv_dialog.h"
#include "value_list_catalog.h"
#include "value_list_menu.h"
#include "value_list_popup.h"

namespace tabulo::app {
namespace {

using assistant::KeyBytes;
using assistant::ReportChoices;

constexpr int16_t kReportTexts = 1964, kReportAlertTexts = 1963;
// These are positions in the text list 1964, except the last, which belongs to list 1963. They are
// packed together: seven item texts at 0 to 6, three position texts at 7 to 9, then the single
// texts from 10 on. kItemChoices and kPositions must match those runs.
constexpr int32_t kItemTexts = 0, kPositionTexts = 7, kDefineText = 10, kAscendingText = 11, kDescendingText = 12,
                  kGroupText = 13, kCustomText = 14, kScriptNameText = 2;
constexpr int kItemChoices = 7, kPositions = 3;

// 0 means the model accepted the change, so callers pass the model's answer straight in without
// testing it.
void ShowPageAlert(int16_t code) {
  if (code == 0) return;
  LogEvent("assistant alert %d", int(code));
  ShowErrorAlert(code);
}

// The report pages' base: lists filled and read, the model's report choices.
class CReportPage : public CQVLayoutPage {
 public:
  CReportPage(UINT dialog, int titleID) : CQVLayoutPage(dialog, titleID) {}

 protected:
  // Returns a reference into the assistant's model and not a copy, so a change made on one page is
  // what the next page reads.
  ReportChoices& Report() const { return Choices().report(); }

  // Emptying the list also drops its selection. Without a selected row none is set again, and the
  // pages rely on this to get back to a state where nothing is chosen.
  void Refill(int id, const std::vector<std::string>& rows, int selected = -1) const {
    HWND list = ::GetDlgItem(m_hWnd, id);
    ::SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (const std::string& row : rows) AddRow(id, row);
    if (selected >= 0) ::SendMessageA(list, LB_SETCURSEL, WPARAM(selected), 0);
  }
  // Setting a selection by message raises no CBN_SELCHANGE, so filling a pop-up does not run the
  // page's own OnCommand handling.
  void FillCombo(int id, const std::vector<std::string>& items, int selected) const {
    HWND combo = ::GetDlgItem(m_hWnd, id);
    ::SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (const std::string& item : items) ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    ::SendMessageA(combo, CB_SETCURSEL, WPARAM(selected), 0);
  }
  int ComboChoice(int id) const { return int(::SendDlgItemMessageA(m_hWnd, id, CB_GETCURSEL, 0, 0)); }
  // Gives -1 when no row is selected, as ComboChoice does for a pop-up, so test for that before
  // using the result as an index.
  int SingleRow(int id) const { return int(::SendDlgItemMessageA(m_hWnd, id, LB_GETCURSEL, 0, 0)); }
  bool Checked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED; }
  void Check(int id, bool on) const { ::CheckDlgButton(m_hWnd, id, on ? BST_CHECKED : BST_UNCHECKED); }
  void Enable(int id, bool on) const { ::EnableWindow(::GetDlgItem(m_hWnd, id), on ? TRUE : FALSE); }

  // The name the field page shows for a chosen field value key.
  std::string ChosenName(const KeyBytes& valueKey) const {
    for (const assistant::ChosenField& field : Choices().chosenFields())
      if (field.valueKey == valueKey) return field.name;
    return std::string();
  }
  // The names keep the order of chosenFields, so a row number in a list filled from them is also
  // the index into that vector. The group and sort pages depend on this.
  std::vector<std::string> ChosenNames() const {
    std::vector<std::string> names;
    for (const assistant::ChosenField& field : Choices().chosenFields()) names.push_back(field.name);
    return names;
  }
  std::vector<std::string> GroupNames() const {
    std::vector<std::string> names;
    for (const KeyBytes& group : Report().groups()) names.push_back(ChosenName(group));
    return names;
  }
  static std::string Joined(const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& name : names) joined += (joined.empty() ? "" : "|") + name;
    return joined;
  }
};

// Columnar (100, fitted 105) or grouped (101, sub-totals 106, grand totals 107).
class CReportLayoutPage : public CReportPage {
 public:
  CReportLayoutPage() : CReportPage(kReportLayoutTemplate, 104) {}

 protected:
  BOOL OnInitDialog() override {
    const BOOL result = CReportPage::OnInitDialog();
    // The sample is given the address of shown_, so Show only has to change the value and redraw.
    AttachReportKindSample(::GetDlgItem(m_hWnd, 102), &shown_);
    return result;
  }
  // Show runs on each entry, so the controls follow the model and not what they held when the page
  // was left.
  BOOL OnSetActive() override {
    const BOOL active = CReportPage::OnSetActive();
    Show();
    return active;
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED && (id == 100 || id == 101 || (id >= 105 && id <= 107))) {
      Save();
      Show();
      return TRUE;
    }
    return CReportPage::OnCommand(wParam, lParam);
  }

 private:
  // Folds two radios and three boxes into one kind. The grouped radio overrides the fitted box:
  // grouped with only 107 checked gives the grand totals kind, with 106 and 107 the kind for both.
  // Boxes of the other side are ignored, and Show, which writes the kind back, then unticks them.
  void Save() {
    int32_t kind = Checked(105) ? assistant::kKindFittedColumns : assistant::kKindColumns;
    if (Checked(101)) {
      const bool sub = Checked(106), grand = Checked(107);
      kind = sub && grand ? assistant::kKindGroupedBothTotals
             : grand      ? assistant::kKindGroupedGrandTotals
             : sub        ? assistant::kKindGroupedSubTotals
                          : assistant::kKindGrouped;
    }
    Choices().SetLayoutKind(kind);
    // Must follow SetLayoutKind, so that the buttons are judged by the new kind.
    UpdateWizardButtons();
  }
  void Show() {
    const int32_t kind = Choices().layoutKind();
    const bool columnar = kind == assistant::kKindFittedColumns || kind == assistant::kKindColumns;
    ::CheckRadioButton(m_hWnd, 100, 101, columnar ? 100 : 101);
    Check(105, kind == assistant::kKindFittedColumns);
    Check(106, kind == assistant::kKindGroupedSubTotals || kind == assistant::kKindGroupedBothTotals);
    Check(107, kind == assistant::kKindGroupedGrandTotals || kind == assistant::kKindGroupedBothTotals);
    Enable(105, columnar);
    Enable(106, !columnar);
    Enable(107, !columnar);
    LogEvent("assistant report kind %d", int(kind));
    // Set before the redraw, because the sample reads the kind through the pointer it got in
    // OnInitDialog.
    shown_ = kind;
    RedrawSample(::GetDlgItem(m_hWnd, 102));
  }

  int32_t shown_ = 0;  // the kind the sample shows
};

// The layout's fields (102) grouped (103) by Move or Clear (100) and Clear
// All (101); the sample (104) draws the outline of the groups.
class CReportGroupRecPage : public CReportPage {
 public:
  CReportGroupRecPage() : CReportPage(kGroupTemplate, 105) {}

 protected:
  // The sample control is subclassed with this page as its data, so the subclass must not outlive
  // the page; OnWndMsg takes it off at WM_DESTROY.
  BOOL OnInitDialog() override {
    const BOOL result = CReportPage::OnInitDialog();
    ::SetWindowSubclass(::GetDlgItem(m_hWnd, 104), &PaintSample, kSampleSubclass, DWORD_PTR(this));
    return result;
  }
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    // A window gets WM_DESTROY while its child windows still exist, so the control can still be
    // found here.
    if (message == WM_DESTROY) ::RemoveWindowSubclass(::GetDlgItem(m_hWnd, 104), &PaintSample, kSampleSubclass);
    return CReportPage::OnWndMsg(message, wParam, lParam, pResult);
  }
  BOOL OnSetActive() override {
    const BOOL active = CReportPage::OnSetActive();
    // The fields are listed anew on each entry, because the choice of fields may have changed
    // since the page was last shown.
    Refill(102, ChosenNames());
    ShowGroups();
    return active;
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    // The button does two things: with a group's row selected it removes that group, otherwise it
    // adds the selected fields. A double click on a field adds even while a group's row is
    // selected.
    if ((id == 100 && code == BN_CLICKED) || (id == 102 && code == LBN_DBLCLK)) {
      const int group = SingleRow(103);
      if (id == 100 && group >= 0) {
        Report().RemoveGroup(size_t(group));
      } else {
        std::vector<KeyBytes> keys;
        // The field list allows several rows, and their keys go to the model in one call. The
        // bound guards against a row that has no chosen field behind it.
        for (size_t row : Rows(102))
          if (row < Choices().chosenFields().size()) keys.push_back(Choices().chosenFields()[row].valueKey);
        ShowPageAlert(Report().AddGroups(&Sheet().fields, keys));
        ::SendDlgItemMessageA(m_hWnd, 102, LB_SETSEL, FALSE, -1);
      }
      // Refilling the group list drops its selection, so the next press of the button adds again
      // instead of removing.
      ShowGroups();
      return TRUE;
    }
    if (id == 101 && code == BN_CLICKED) {
      Report().ClearGroups();
      ShowGroups();
      return TRUE;
    }
    // Rows count from 0 and levels from 1, so the first group's row shows level 1.
    if (id == 103 && code == LBN_SELCHANGE && SingleRow(103) >= 0) {
      // A group's row highlights its level.
      ShowSample(SingleRow(103) + 1);
      return TRUE;
    }
    return CReportPage::OnCommand(wParam, lParam);
  }

 private:
  static constexpr UINT_PTR kSampleSubclass = 5105;

  // With no row picked the last group's level is highlighted: three groups select level 3, and no
  // groups give 0.
  void ShowGroups() {
    Refill(103, GroupNames());
    LogEvent("assistant groups [%s]", Joined(GroupNames()).c_str());
    ShowSample(int32_t(Report().groups().size()));
  }
  // The levels are set before the control is invalidated, and UpdateWindow then paints at once, so
  // the sample is already current when the log line is written.
  void ShowSample(int32_t selected) {
    sample_.SetLevels(int32_t(Report().groups().size()), selected);
    HWND control = ::GetDlgItem(m_hWnd, 104);
    ::InvalidateRect(control, nullptr, TRUE);
    ::UpdateWindow(control);
    RECT at{};
    ::GetWindowRect(control, &at);
    LogEvent("assistant group sample levels %d selected %d at %ld %ld %ld %ld", int(sample_.levels()),
             int(sample_.selected()), at.left, at.top, at.right, at.bottom);
  }

  // Each drawn cell a bar 10 wide and 2 high, 13 and 6 apart, the pattern
  // (75 by 92) centred on a white ground.
  static LRESULT CALLBACK PaintSample(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                      DWORD_PTR data) {
    // Painting is taken over completely and the control's own drawing does not run; other messages
    // go on to it.
    if (message != WM_PAINT) return ::DefSubclassProc(control, message, wParam, lParam);
    const assistant::GroupSample& sample = reinterpret_cast<CReportGroupRecPage*>(data)->sample_;
    PAINTSTRUCT paint;
    // BeginPaint also marks the area as painted. Without it and its EndPaint, Windows would keep
    // sending WM_PAINT.
    HDC dc = ::BeginPaint(control, &paint);
    RECT client{};
    ::GetClientRect(control, &client);
    HBRUSH white = ::CreateSolidBrush(RGB(255, 255, 255)), grey = ::CreateSolidBrush(RGB(0xC0, 0xC0, 0xC0)),
           blue = ::CreateSolidBrush(RGB(0, 0, 255));
    ::FillRect(dc, &client, white);
    // Half of the space left over goes on each side: a client area 135 wide leaves 60, so the
    // pattern starts 30 in.
    const int x0 = client.left + (client.right - 75 - client.left) / 2;
    const int y0 = client.top + (client.bottom - 92 - client.top) / 2;
    // Rows and cells count from 1, and the two constants are the first numbers past the end.
    for (int row = 1; row < assistant::kSampleRows; ++row)
      for (int cell = 1; cell < assistant::kSampleCells; ++cell) {
        // The cell in row 3, column 2 starts 13 to the right and 12 below the pattern's corner.
        // The size of 75 by 92 follows from the same steps: six cells take 5 * 13 + 10 and sixteen
        // rows take 15 * 6 + 2. Change the steps and the centring numbers together.
        const RECT bar{x0 + 13 * (cell - 1), y0 + 6 * (row - 1), x0 + 13 * (cell - 1) + 10, y0 + 6 * (row - 1) + 2};
        // A value that is neither blue nor grey is painted white and so vanishes into the ground.
        const uint8_t value = sample.Cell(row, cell);
        ::FillRect(dc, &bar, value == assistant::kSampleBlue ? blue : value == assistant::kSampleGrey ? grey : white);
      }
    // The brushes are made anew for each paint, so leaving out the deletion would lose three GDI
    // objects every time.
    for (HBRUSH brush : {white, grey, blue}) ::DeleteObject(brush);
    ::EndPaint(control, &paint);
    return 0;
  }

  assistant::GroupSample sample_;
};

// The layout's fields (109) sorted (110) ascending (102), descending (103)
// or in the order of a value list (104, the list in pop-up 105).
class CSortOrderPage : public CReportPage {
 public:
  CSortOrderPage() : CReportPage(kSortTemplate, 112) {}

 protected:
  // The pop-up is built on the first entry that has a document. Later entries keep it and the list
  // chosen, while the fields, the sort rows and the direction are shown afresh with ascending
  // checked.
  BOOL OnSetActive() override {
    const BOOL active = CReportPage::OnSetActive();
    Refill(109, ChosenNames());
    if (!built_ && Sheet().document != nullptr) {
      // The file's first value list is current until one is chosen.
      const std::vector<valuelists::ValueListId> lists = valuelists::StoredValueListOrder(Sheet().document);
      // A key starts with its length byte, which is copied too: a length of 4 makes list_ 5 bytes
      // long.
      if (!lists.empty()) list_.assign(lists.front().key, lists.front().key + lists.front().key[0] + 1);
      BuildPopup();
      built_ = true;
    }
    ::CheckRadioButton(m_hWnd, 102, 104, 102);
    ShowControls(false);
    ShowSort(-1);
    return active;
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    // Works like the group page's button: a selected sort row is removed, otherwise the selected
    // field is added. A double click on a field adds in either case.
    if ((id == 100 && code == BN_CLICKED) || (id == 109 && code == LBN_DBLCLK)) {
      const int sorted = SingleRow(110);
      if (id == 100 && sorted >= 0) {
        // A group's row stays.
        Report().RemoveSort(size_t(sorted));
      } else if (SingleRow(109) >= 0 && size_t(SingleRow(109)) < Choices().chosenFields().size()) {
        // The current list goes along whatever the direction is; the direction says whether the
        // row is sorted by it.
        ShowPageAlert(Report().AddSort(&Sheet().fields, Choices().chosenFields()[size_t(SingleRow(109))].valueKey,
                                       Direction(), list_));
      }
      ShowControls(false);
      ShowSort(-1);
      return TRUE;
    }
    if (id == 101 && code == BN_CLICKED) {
      Report().ClearAddedSorts();
      ShowControls(false);
      ShowSort(-1);
      return TRUE;
    }
    if (id >= 102 && id <= 104 && code == BN_CLICKED) {
      ApplyDirection();
      return TRUE;
    }
    if (id == 105 && code == CBN_SELCHANGE) {
      // The define command runs Define Value Lists and comes back with the
      // list current when it closed.
      uint8_t chosen[6] = {};
      // When TakeChoice answers false no list was chosen and list_ stays. When it answers true the
      // custom radio is checked first, because ApplyDirection reads the direction from the radios.
      if (popup_.TakeChoice(chosen)) {
        list_.assign(chosen, chosen + chosen[0] + 1);
        ::CheckRadioButton(m_hWnd, 102, 104, 104);
      }
      ApplyDirection();
      return TRUE;
    }
    // Only one of the two lists has a selection at a time, which is how the button knows whether
    // to remove or to add. Clearing the other list by message raises no LBN_SELCHANGE, so the two
    // handlers do not set each other off.
    if (id == 110 && code == LBN_SELCHANGE && SingleRow(110) >= 0) {
      ::SendDlgItemMessageA(m_hWnd, 109, LB_SETCURSEL, WPARAM(-1), 0);
      const assistant::SortRow& row = Report().sortRows()[size_t(SingleRow(110))];
      // Bit 0x04 marks custom order and is tested before 0x02, descending; with neither the row
      // ascends. The radio is found as 102 + direction, so the three direction values must keep
      // the order of the radios.
      const uint8_t direction = (row.flags & 0x04)   ? assistant::kSortCustom
                                : (row.flags & 0x02) ? assistant::kSortDescendingRow
                                                     : assistant::kSortAscending;
      ::CheckRadioButton(m_hWnd, 102, 104, 102 + direction);
      if (direction == assistant::kSortCustom) {
        // The row's own list becomes the current one, and the pop-up is rebuilt to show it.
        list_ = row.valueList;
        BuildPopup();
      }
      // Bit 0x08 stands for a summary field here, matching what IsSummarySortField answers for a
      // field not yet sorted.
      ShowControls((row.flags & 0x08) != 0);
      return TRUE;
    }
    if (id == 109 && code == LBN_SELCHANGE) {
      const int field = SingleRow(109);
      ::SendDlgItemMessageA(m_hWnd, 110, LB_SETCURSEL, WPARAM(-1), 0);
      const bool chosen = field >= 0 && size_t(field) < Choices().chosenFields().size();
      ShowControls(chosen && assistant::IsSummarySortField(&Sheet().fields,
                                                           Choices().chosenFields()[size_t(field)].valueKey));
      return TRUE;
    }
    return CReportPage::OnCommand(wParam, lParam);
  }

 private:
  // With neither 103 nor 104 checked the direction counts as ascending.
  uint8_t Direction() const {
    return Checked(104) ? assistant::kSortCustom : Checked(103) ? assistant::kSortDescendingRow
                                                                : assistant::kSortAscending;
  }
  void BuildPopup() {
    uint8_t selected[6] = {};
    // The buffer takes the length byte and up to 5 more. The test looks at the length byte but the
    // copy uses the vector's size, so list_ must keep its size at that byte plus 1. An empty or
    // longer key leaves the buffer zero.
    if (!list_.empty() && list_[0] < sizeof selected) std::memcpy(selected, list_.data(), list_.size());
    if (Sheet().document != nullptr) popup_.Build(this, 105, Sheet().document, selected);
  }
  // Custom order only for a field that is no summary field, its list only while it is checked.
  void ShowControls(bool summary) {
    // The model may answer with another direction than the one checked, for instance when custom
    // order is not open to the field, and the radio is set to its answer. Callers that need the
    // direction should therefore read it after this call.
    const assistant::SortDirectionControls on = assistant::DirectionControlsFor(summary, Direction());
    ::CheckRadioButton(m_hWnd, 102, 104, 102 + on.direction);
    Enable(102, on.upDown);
    Enable(103, on.upDown);
    Enable(104, on.custom);
    Enable(105, on.popup);
    // Remembered so that ApplyDirection can settle the controls again without looking up the
    // field.
    summary_ = summary;
    LogEvent("assistant sort controls %d %d %d direction %d", on.upDown ? 1 : 0, on.custom ? 1 : 0,
             on.popup ? 1 : 0, int(on.direction));
  }
  // The checked direction for the selected sort row.
  void ApplyDirection() {
    // The row is read first, since ShowSort refills the list. ShowControls then settles the
    // radios, and only after that is the direction read for the model. With no sort row selected
    // the direction simply waits for the next field added.
    const int row = SingleRow(110);
    ShowControls(summary_);
    if (row < 0) return;
    Report().SetSortDirection(size_t(row), Direction(), list_);
    ShowSort(row);
  }
  // A row is the field's name followed by brackets holding the direction, the value list's name
  // for custom order and a note for a group's row. With D and G for the two texts, a grouped field
  // City reads "City (D, G)". The rows keep the order of sortRows, so a row number serves as the
  // index in the handlers.
  void ShowSort(int selected) {
    std::vector<std::string> rows;
    for (size_t i = 0; i < Report().sortRows().size(); ++i) {
      const assistant::SortRow& row = Report().sortRows()[i];
      const int32_t direction = (row.flags & 0x04)   ? kCustomText
                                : (row.flags & 0x02) ? kDescendingText
                                                     : kAscendingText;
      std::string text = ChosenName(row.field) + " (" + ListText(kReportTexts, direction);
      if (row.flags & 0x04) text += " " + ValueListName(row.valueList);
      if (Report().IsGroupRow(i)) text += ", " + ListText(kReportTexts, kGroupText);
      rows.push_back(text + ")");
    }
    Refill(110, rows, selected);
    LogEvent("assistant sort [%s]", Joined(rows).c_str());
  }
  // Walks the file's value lists until the key matches. The answer is empty without a document,
  // for an empty key or when no list has the key. The comparison runs over the key's size, so a
  // key may not be longer than the 8 bytes of listed.
  std::string ValueListName(const KeyBytes& key) const {
    if (Sheet().document == nullptr) return std::string();
    std::unique_ptr<valuelists::ValueListNames> names = valuelists::ValueListNames::Open(Sheet().document);
    std::string name;
    uint8_t listed[8] = {};
    while (names != nullptr && names->Next(&name, listed))
      if (!key.empty() && std::memcmp(listed, key.data(), key.size()) == 0) return name;
    return std::string();
  }

  valuelists::ValueListPopup popup_{fields_dialog::FieldEditorValueListDefining()};
  // The current value list's key with its length byte in front; empty as long as the file has
  // given none.
  KeyBytes list_;
  bool built_ = false, summary_ = false;
};

// A summary field (102, after the define entry) by a group (103) in a
// position (104), added (108) or removed (109) from the list (110).
class CReportTotalPage : public CReportPage {
 public:
  // One class serves both totals pages. The template decides sub_, which then selects the model's
  // list of totals and whether a group is asked for.
  explicit CReportTotalPage(UINT dialog) : CReportPage(dialog, 100), sub_(dialog == kSubTotalsTemplate) {}

 protected:
  BOOL OnSetActive() override {
    const BOOL active = CReportPage::OnSetActive();
    // The define entry is item 0, so the summary field at index i stands at item i + 1; the Add
    // button takes the 1 off again.
    std::vector<std::string> summaries{ListText(kReportTexts, kDefineText)};
    for (const assistant::SourceField& field : Sheet().summaryFields) summaries.push_back(field.name);
    // The first real field is preselected, and the define entry only when there is no summary
    // field.
    FillCombo(102, summaries, summaries.size() > 1 ? 1 : 0);
    if (sub_) FillCombo(103, GroupNames(), 0);
    std::vector<std::string> positions;
    for (int i = 0; i < kPositions; ++i) positions.push_back(ListText(kReportTexts, kPositionTexts + i));
    FillCombo(104, positions, 0);
    ShowTotals();
    return active;
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == 108 && code == BN_CLICKED) {
      // Item 1 gives summaryFields[0], and the upper bound includes the size because of that
      // shift. The define entry or no selection leaves the key empty for AddTotal to judge.
      const int summary = ComboChoice(102);
      const KeyBytes key = summary >= 1 && size_t(summary) <= Sheet().summaryFields.size()
                               ? Sheet().summaryFields[size_t(summary - 1)].fieldKey
                               : KeyBytes{};
      // Grand totals pass -1 for no group. On the sub-totals page a missing choice passes the
      // number of groups, an index one past the last and so naming none.
      const int group = sub_ ? (ComboChoice(103) >= 0 ? ComboChoice(103) : int(Report().groups().size())) : -1;
      ShowPageAlert(Report().AddTotal(key, group, uint8_t(std::max(ComboChoice(104), 0))));
      ShowTotals();
      return TRUE;
    }
    if ((id == 109 && code == BN_CLICKED) || (id == 110 && code == LBN_DBLCLK)) {
      // The rows were listed from the same totals(sub_), so the row number is the index to remove.
      if (SingleRow(110) >= 0) Report().RemoveTotal(sub_, size_t(SingleRow(110)));
      ShowTotals();
      return TRUE;
    }
    // The define entry is a command and not a field: picking it opens the summary options dialog.
    if (id == 102 && code == CBN_SELCHANGE && ComboChoice(102) == 0) {
      DefineSummaryField();
      return TRUE;
    }
    return CReportPage::OnCommand(wParam, lParam);
  }

 private:
  // Builds each row from the summary field, on the sub-totals page the group's field, and the
  // position, joined by dashes. A total whose field is not among the summary fields gets an empty
  // name.
  void ShowTotals() {
    std::vector<std::string> rows;
    for (const assistant::ReportTotal& total : Report().totals(sub_)) {
      std::string name;
      for (const assistant::SourceField& field : Sheet().summaryFields)
        if (field.fieldKey == total.summary) name = field.name;
      std::string text = name;
      if (sub_) text += " - " + ChosenName(total.group);
      rows.push_back(text + " - " + ListText(kReportTexts, kPositionTexts + total.position));
    }
    Refill(110, rows);
    Enable(109, !rows.empty());
    LogEvent("assistant %s [%s]", sub_ ? "subtotals" : "grandtotals", Joined(rows).c_str());
  }

  // The define entry: a new summary field through the summary options
  // dialog (8111), kept in the model until Finish makes it, then chosen.
  void DefineSummaryField() {
    if (!Sheet().mayDefineFields || Sheet().document == nullptr) {
      // Defining a field needs access to the entire file.
      ShowPageAlert(assistant::kNoScriptPrivilegeAlert);
      return;
    }
    fields_dialog::SummaryOptionsRecord record;
    std::string name = "Summary";
    fields_dialog::CSummaryOptionsDlg dialog(Sheet().document, record, &name);
    // The model has not been touched at this point, so cancelling has nothing to undo.
    if (dialog.DoModal() != IDOK) {
      LogEvent("assistant define summary cancelled");
      return;
    }
    KeyBytes key;
    // The model hands back the new field's key. An empty key means that it refused, and then the
    // page's list must not get the field either.
    ShowPageAlert(Report().DefineSummaryField(&Sheet().fields, true, name, record.bytes.data(), &key));
    LogEvent("assistant defined summary [%s] %d", name.c_str(), key.empty() ? 0 : 1);
    if (key.empty()) return;
    // The list belongs to the sheet, so the other totals page offers the new field as well when it
    // is next entered.
    Sheet().summaryFields.push_back({key, name});
    std::vector<std::string> summaries{ListText(kReportTexts, kDefineText)};
    for (const assistant::SourceField& field : Sheet().summaryFields) summaries.push_back(field.name);
    // The new field was appended, so the last item is the one to select.
    FillCombo(102, summaries, int(summaries.size()) - 1);
  }

  bool sub_;
};

// A place's custom text (101).
class CHdrFtrTextDlg : public CQVDialog {
 public:
  // The text goes in as a copy, and text() gives it back unchanged unless the dialog was closed
  // with OK.
  explicit CHdrFtrTextDlg(std::string text) : CQVDialog(5117, nullptr, nullptr, 1), text_(std::move(text)) {}
  const std::string& text() const { return text_; }

  BOOL OnInitDialog() override {
    CQVDialog::OnInitDialog();
    ::SendDlgItemMessageA(m_hWnd, 101, EM_LIMITTEXT, 255, 0);
    ::SetDlgItemTextA(m_hWnd, 101, text_.c_str());
    return TRUE;
  }
  void OnOK() override {
    // Room for the 255 characters the edit is limited to and the closing zero.
    char text[256] = {};
    ::GetDlgItemTextA(m_hWnd, 101, text, sizeof text);
    text_ = text;
    CQVDialog::OnOK();
  }

 private:
  std::string text_;
};

// The header's places (100-102) and the footer's (103-105).
class CReportHdrFtrPage : public CReportPage {
 public:
  CReportHdrFtrPage() : CReportPage(kHeaderFooterTemplate, 106) {}

 protected:
  BOOL OnInitDialog() override {
    const BOOL result = CReportPage::OnInitDialog();
    std::vector<std::string> choices;
    for (int i = 0; i < kItemChoices; ++i) choices.push_back(ListText(kReportTexts, kItemTexts + i));
    // Places and pop-ups run in step, place 0 being control 100, and an item's kind is also its
    // row in the pop-up. So the seven texts must stay in the order of the kinds.
    for (size_t slot = 0; slot < assistant::kReportItemSlots; ++slot)
      FillCombo(100 + int(slot), choices, Report().items()[slot].kind);
    return result;
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    const int id = LOWORD(wParam);
    // Control 104, for example, is place 4, the middle one of the footer.
    if (HIWORD(wParam) == CBN_SELCHANGE && id >= 100 && id < 100 + int(assistant::kReportItemSlots)) {
      Chosen(size_t(id - 100), uint8_t(std::max(ComboChoice(id), 0)));
      return TRUE;
    }
    return CReportPage::OnCommand(wParam, lParam);
  }

 private:
  // Text kinds ask for the text and a first picture asks for its file; other kinds are set
  // directly. At the end the pop-up is set from the model and not from the click, so a refused or
  // cancelled choice jumps back to what the place really holds.
  void Chosen(size_t slot, uint8_t kind) {
    const assistant::ReportItem was = Report().items()[slot];
    int16_t alert = 0;
    if (kind == assistant::kItemLargeText || kind == assistant::kItemText) {
      CHdrFtrTextDlg dialog(was.text);
      // On cancel a place that already had text keeps its item as it was. One without text is set
      // to none, whatever kind it had before.
      if (dialog.DoModal() == IDOK)
        alert = Report().SetItem(slot, kind, dialog.text());
      else if (was.text.empty())
        alert = Report().SetItem(slot, assistant::kItemNone, "");
    } else if (kind == assistant::kItemPicture && !Report().HasOtherPictureSlot(slot)) {
      // The band's picture: the file chosen in the picture dialog, none when cancelled.
      std::string path;
      bool storeReference = false;
      // 0 means that a file was chosen; any other answer empties the place.
      if (browse::RunInsertPictureDialog(&path, &storeReference) == 0)
        alert = Report().SetPicture(slot, {path, storeReference});
      else
        alert = Report().SetItem(slot, assistant::kItemNone, "");
      LogEvent("assistant picture %d [%s] reference %d", int(slot),
               Report().pictures()[assistant::BandOfSlot(slot)].path.c_str(), storeReference ? 1 : 0);
    } else {
      // A picture also comes this way when HasOtherPictureSlot finds another place with one, and
      // then no file is asked for.
      alert = Report().SetItem(slot, kind, "");
    }
    ShowPageAlert(alert);
    // Read only after the change, so it shows the model's decision.
    const assistant::ReportItem& now = Report().items()[slot];
    ::SendDlgItemMessageA(m_hWnd, 100 + int(slot), CB_SETCURSEL, now.kind, 0);
    LogEvent("assistant item %d kind %d [%s]", int(slot), int(now.kind), now.text.c_str());
  }
};

// No script (100) or one made under the name typed (101, 102).
class CReportScriptPage : public CReportPage {
 public:
  CReportScriptPage() : CReportPage(kScriptTemplate, 103) {}

 protected:
  BOOL OnSetActive() override {
    const BOOL active = CReportPage::OnSetActive();
    ::CheckRadioButton(m_hWnd, 100, 101, Report().createsScript() ? 101 : 100);
    ::SendDlgItemMessageA(m_hWnd, 102, EM_LIMITTEXT, 63, 0);
    return active;
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if ((id == 100 || id == 101) && code == BN_CLICKED) {
      // The model may refuse a script when the user may not create any. The radios are set from
      // its state before the alert appears, so the page behind the alert already shows what holds.
      const int16_t alert = Report().ChooseScript(id == 101, Sheet().mayCreateScripts);
      ::CheckRadioButton(m_hWnd, 100, 101, Report().createsScript() ? 101 : 100);
      ShowPageAlert(alert);
      LogEvent("assistant script %d", Report().createsScript() ? 1 : 0);
      return TRUE;
    }
    if (id == 102 && code == EN_CHANGE) {
      Report().SetScriptName(Text(102));
      return TRUE;
    }
    return CReportPage::OnCommand(wParam, lParam);
  }
  LRESULT OnWizardNext() override {
    // The name is stored with each edit as well; storing it here makes sure that the check below
    // judges the text now in the box.
    Report().SetScriptName(Text(102));
    // 0 means no objection. On a refusal the alert's text must be set before the alert is shown,
    // and -1 keeps the wizard on this page.
    if (const int16_t refusal = Choices().NextRefusal()) {
      // The alert's text is the page's own.
      Alerts().SetAlertParamTexts(ListText(kReportAlertTexts, kScriptNameText));
      ShowPageAlert(refusal);
      return -1;
    }
    LogEvent("assistant script name [%s]", Report().scriptName().c_str());
    return CReportPage::OnWizardNext();
  }
};

}  // namespace

// The caller owns the pages. All seven are made whatever the report's kind; ReportPageTemplate
// says which template belongs to the step the assistant is on.
std::vector<std::unique_ptr<CPropertyPage>> MakeReportPages() {
  std::vector<std::unique_ptr<CPropertyPage>> pages;
  pages.push_back(std::make_unique<CReportLayoutPage>());
  pages.push_back(std::make_unique<CReportGroupRecPage>());
  pages.push_back(std::make_unique<CSortOrderPage>());
  pages.push_back(std::make_unique<CReportTotalPage>(kSubTotalsTemplate));
  pages.push_back(std::make_unique<CReportTotalPage>(kGrandTotalsTemplate));
  pages.push_back(std::make_unique<CReportHdrFtrPage>());
  pages.push_back(std::make_unique<CReportScriptPage>());
  return pages;
}

// Answers 0 when the active step is not one of the report pages.
UINT ReportPageTemplate(const LayoutAssistantModel& choices) {
  switch (choices.activePage()) {
    case AssistantPage::kReportLayout: return kReportLayoutTemplate;
    case AssistantPage::kGroupRecords: return kGroupTemplate;
    case AssistantPage::kSortOrder: return kSortTemplate;
    case AssistantPage::kHeaderFooter: return kHeaderFooterTemplate;
    case AssistantPage::kScript: return kScriptTemplate;
    case AssistantPage::kTotals: {
      // Kind 13 shows the sub-totals page, then the grand totals page.
      const int32_t kind = choices.layoutKind();
      if (kind == assistant::kKindGroupedGrandTotals) return kGrandTotalsTemplate;
      if (kind == assistant::kKindGroupedSubTotals) return kSubTotalsTemplate;
      const std::vector<AssistantPage>& pages = choices.pages();
      // When both totals are wanted the step stands twice in a row in the page list, and only the
      // place tells the two apart: if the step before is a totals step too, this is the second and
      // shows the grand totals. The test for a position above 0 keeps the index from going below
      // the start.
      const bool second = choices.activePosition() > 0 && pages[choices.activePosition() - 1] == AssistantPage::kTotals;
      return second ? kGrandTotalsTemplate : kSubTotalsTemplate;
    }
    default: return 0;
  }
}

}  // namespace tabulo::app
