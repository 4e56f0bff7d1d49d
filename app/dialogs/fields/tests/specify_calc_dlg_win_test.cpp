// The Specify Calculation dialog on the display, driven by a script inside
// the test's own modal runs, over a database file opened through the core:
// OK disabled while the formula is empty, a function inserted by
// double-click with its arguments selected for typing over, an operator
// inserted between blanks and a field by its name, the formula compiled on
// OK; a faulty auto-entered formula leaving the one before it in place and
// the alert raised; nothing inserted past the longest formula.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "dialog_script.h"
#undef pascal  // the fixture's field names are Pascal strings of that name
#include "editing_fixture.h"
#include "field_editor_host.h"
#include "field_edit_record.h"
#include "specify_calc_dlg.h"
#include "xapp.h"
#include "xresource.h"

namespace tabulo::fields_dialog {
namespace {

using namespace dialog_script;
using namespace tabulo::core;

constexpr int kFields = 100, kOperators = 101, kFunctions = 102, kFormula = 103;

HWND CalcDialog() { return FindDialog("Specify Calculation", kFormula); }

// A double-click on the list's row with the text.
bool DoubleClick(HWND dialog, int list, const std::string& text) {
  std::vector<std::string> rows = Rows(dialog, list);
  for (size_t row = 0; row < rows.size(); ++row) {
    if (rows[row] != text) continue;
    ::SendDlgItemMessageA(dialog, list, LB_SETCURSEL, WPARAM(row), 0);
    ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(list, LBN_DBLCLK), LPARAM(::GetDlgItem(dialog, list)));
    return true;
  }
  ADD_FAILURE() << "no row " << text << " in list " << list;
  return false;
}

std::pair<DWORD, DWORD> Selection(HWND dialog) {
  DWORD from = 0, to = 0;
  ::SendDlgItemMessageA(dialog, kFormula, EM_GETSEL, WPARAM(&from), LPARAM(&to));
  return {from, to};
}

class SpecifyCalcDialog : public testing::EditingTest {
 protected:
  static void SetUpTestSuite() {
    XFrameworkLibraryAttach(::GetModuleHandleA(nullptr));
    ASSERT_NE(XLoadResourceLibrary(), nullptr);
  }
  void SetUp() override {
    EditingTest::SetUp();
    DialogModalHostSeams() = DialogModalHost{};
    qty_ = MakeField("Qty", kStandardField, kNumberType);
    FieldEditorHost host;
    host.alert = [this](const std::string&, int16_t* code, const std::string&) { alerts_.push_back(*code); };
    SetFieldEditorHost(host);
  }
  void TearDown() override {
    SetFieldEditorHost(FieldEditorHost{});
    EditingTest::TearDown();
  }
  CalcFormulaRecord NewCalc() {
    FieldEditRecord fresh = NewFieldEdit(&doc_, "Total", kStoredCalculation, kNumberType);
    CalcFormulaRecord record = fresh.calc;
    record.document = &doc_;
    return record;
  }
  testing::Bytes qty_;
  std::vector<int16_t> alerts_;
};

TEST_F(SpecifyCalcDialog, InsertsFromTheListsAndCompilesOnOK) {
  CalcFormulaRecord record = NewCalc();
  HWND dialog = nullptr;
  Script script{
      [&] {
        dialog = CalcDialog();
        if (dialog == nullptr) return false;
        EXPECT_FALSE(Enabled(dialog, IDOK));  // an empty formula
        EXPECT_TRUE(DoubleClick(dialog, kFunctions, "Abs (number)"));
        EXPECT_EQ(ItemText(dialog, kFormula), "Abs (number)");
        EXPECT_EQ(Selection(dialog), std::make_pair(DWORD(5), DWORD(11)));  // "number", typed over next
        ::SendDlgItemMessageA(dialog, kFormula, EM_REPLACESEL, TRUE, LPARAM("Qty"));
        ::SendDlgItemMessageA(dialog, kFormula, EM_SETSEL, 9, 9);
        EXPECT_TRUE(DoubleClick(dialog, kOperators, "+"));
        EXPECT_TRUE(DoubleClick(dialog, kFields, "Qty"));
        EXPECT_EQ(ItemText(dialog, kFormula), "Abs (Qty) + Qty");
        EXPECT_TRUE(Enabled(dialog, IDOK));
        Post(dialog, IDOK);
        return true;
      },
  };
  EXPECT_TRUE(RunSpecifyCalc(kCalcFieldMode, record));
  EXPECT_EQ(record.text, "Abs (Qty) + Qty");
  EXPECT_FALSE(record.code.empty());
  EXPECT_TRUE(alerts_.empty());
}

TEST_F(SpecifyCalcDialog, FunctionViewsWithHeadersThatCannotBeChosen) {
  CalcFormulaRecord record = NewCalc();
  constexpr int kViewPopup = 124;
  auto view = [](HWND dialog, int item) {
    ::SendDlgItemMessageA(dialog, kViewPopup, CB_SETCURSEL, WPARAM(item), 0);
    ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kViewPopup, CBN_SELCHANGE), LPARAM(::GetDlgItem(dialog, kViewPopup)));
  };
  Script script{
      [&] {
        HWND dialog = CalcDialog();
        if (dialog == nullptr) return false;
        EXPECT_EQ(::SendDlgItemMessageA(dialog, kViewPopup, CB_GETCOUNT, 0, 0), 16);
        view(dialog, 1);  // by type: a header first, which cannot stay chosen
        std::vector<std::string> rows = Rows(dialog, kFunctions);
        EXPECT_FALSE(rows.empty());
        EXPECT_EQ(rows.empty() ? std::string() : rows[0], "Text functions");
        Choose(dialog, kFunctions, 0);
        EXPECT_EQ(SelectedRow(dialog, kFunctions), -1);
        view(dialog, 13);  // the status selectors
        EXPECT_TRUE(DoubleClick(dialog, kFunctions, "Status ( FoundCount )"));
        EXPECT_EQ(ItemText(dialog, kFormula), "Status ( FoundCount )");
        Post(dialog, IDOK);
        return true;
      },
  };
  EXPECT_TRUE(RunSpecifyCalc(kCalcFieldMode, record));
  EXPECT_EQ(record.text, "Status ( FoundCount )");
  EXPECT_TRUE(alerts_.empty());
}

TEST_F(SpecifyCalcDialog, AFaultyAutoEnteredFormulaKeepsTheOneBefore) {
  CalcFormulaRecord record = NewCalc();
  record.text = "Qty";
  ASSERT_EQ(CompileCalc(record, kAutoEnterMode).error, 0);
  const std::vector<uint8_t> before = record.code;
  HWND dialog = nullptr;
  Script script{
      [&] {
        dialog = CalcDialog();
        if (dialog == nullptr) return false;
        EXPECT_EQ(ItemText(dialog, kFormula), "Qty");
        Type(dialog, kFormula, "Qty +\r\nNothing");
        Post(dialog, IDOK);
        return true;
      },
      [&] {
        if (alerts_.empty()) return false;
        // The faulty name is selected, counted as the edit control counts.
        EXPECT_EQ(Selection(dialog), std::make_pair(DWORD(7), DWORD(14)));
        Post(dialog, IDCANCEL);
        return true;
      },
  };
  EXPECT_FALSE(RunSpecifyCalc(kAutoEnterMode, record));
  EXPECT_EQ(record.code, before);
  ASSERT_EQ(alerts_.size(), 1u);
}

TEST_F(SpecifyCalcDialog, NothingInsertedPastTheLongestFormula) {
  CalcFormulaRecord record = NewCalc();
  // The longest formula, in lines that the edit control wraps quickly.
  while (record.text.size() < kMaxFormulaLength)
    record.text += record.text.size() % 128 == 127 ? '\r' : '1';
  Script script{
      [&] {
        HWND dialog = CalcDialog();
        if (dialog == nullptr) return false;
        ::SendDlgItemMessageA(dialog, kFormula, EM_SETSEL, 0, 0);
        EXPECT_TRUE(DoubleClick(dialog, kOperators, "+"));
        EXPECT_EQ(TextOfEdit(ItemText(dialog, kFormula)), record.text);
        Post(dialog, IDCANCEL);
        return true;
      },
  };
  EXPECT_FALSE(RunSpecifyCalc(kCalcFieldMode, record));
}

}  // namespace
}  // namespace tabulo::fields_dialog
