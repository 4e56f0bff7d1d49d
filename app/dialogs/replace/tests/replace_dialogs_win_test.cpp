// The replace dialog and the small dialogs beside it on the display, driven
// by a script inside the test's own modal runs over a database file opened
// through the core: Return hits Cancel in the replace command and OK in its
// step options; serial numbers typed and chosen leave the options record;
// the cut current contents; go to clamps 40 to 12; omit refuses 5 with 3
// left, shows 3 and then takes it; a step's number block; the text entry
// dialog's step text and field text (Shift appends) with their line ends;
// the field choice's qualified key (5,000 typed gives 1,000) and the
// cleared flag on Cancel; the step source options' labels.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>

#include "dialog_script.h"
#include "list_control_script.h"
#undef pascal  // the fixture's field names are Pascal strings of that name
#include "editing_fixture.h"
#include "fields/field_area.h"
#include "rules/field_value_text.h"
#include "define_fields_dlg.h"
#include "relations/relationships.h"
#include "replace_dialogs.h"
#include "step_option_rules.h"
#include "test_support.h"
#include "xapp.h"
#include "xresource.h"

namespace tabulo::replace {
namespace {

using namespace dialog_script;
using namespace tabulo::core;
using core::testing::Bytes;

// Presses a key with the dialog in front, as typing would.
void Key(HWND dialog, WORD key) {
  ::SetForegroundWindow(dialog);
  PressKeys({key});
}

// The tests share one document with two fields made in a fixed order, the text field Invoice and
// then the number field Amount. The field choice tests rely on that order: row 0 of the list is
// Invoice and row 1 is Amount.
class ReplaceDialogs : public core::testing::EditingTest {
 protected:
  // Runs once for the whole suite, before a dialog is made. The dialogs and the expected type name
  // need the resource library, so failing to load it is a fatal failure here.
  static void SetUpTestSuite() {
    XFrameworkLibraryAttach(::GetModuleHandleA(nullptr));
    ASSERT_NE(XLoadResourceLibrary(), nullptr);
  }
  void SetUp() override {
    EditingTest::SetUp();
    // Puts the modal host's hooks back to their defaults, so that nothing an earlier test set
    // there carries over into this one.
    DialogModalHostSeams() = DialogModalHost{};
    invoice_ = MakeField("Invoice", kStandardField, kTextType);
    amount_ = MakeField("Amount", kStandardField, kNumberType);
  }
  // The setup keeps the pointer to the field and not a copy, so the caller's FieldRef has to live
  // until the dialog has ended. The contents are longer than the 23 characters the dialog shows,
  // which makes the cut visible.
  ReplaceDialogSetup Setup(const FieldRef* field, bool stepOptions) {
    ReplaceDialogSetup setup;
    setup.document = &doc_;
    setup.field = field;
    setup.currentContents = "A current value of thirty characters";
    setup.recordCount = 3;
    setup.stepOptions = stepOptions;
    return setup;
  }
  Bytes invoice_, amount_;
};

// Gives null while the dialog is not up. The script steps answer false in that case, so that they
// can be tried again later in the modal run.
HWND ReplaceDialog() { return FindDialog("Replace", kEntryOptionsPopup); }

TEST_F(ReplaceDialogs, ReturnCancelsTheCommandAndSerialNumbersAreChosen) {
  FieldRef field = Ref(invoice_);
  FormulaReplaceCalculation calculation;
  XHandle options = nullptr;
  std::string fieldText, contentsText;
  // The flags start as the opposite of what is expected, so a script step that never ran fails the
  // checks below instead of passing them by chance.
  bool popupShown = true, groupBefore = true, groupAfter = false;
  INT_PTR first = 0, second = 0;
  {
    // The script is made before the dialog because DoModal does not return until the dialog
    // closes: the steps have to be in place when its message loop starts.
    Script script{
        [&] {
          HWND dialog = ReplaceDialog();
          if (dialog == nullptr) return false;
          fieldText = ItemText(dialog, kReplaceFieldText);
          contentsText = ItemText(dialog, kCurrentContentsRadio);
          popupShown = Shown(dialog, kEntryOptionsPopup);
          // The start value edit stands for the whole serial group here, since items 104, 105, 106
          // and 109 are enabled by one flag.
          groupBefore = Enabled(dialog, kStartValueEdit);
          Key(dialog, VK_RETURN);
          return true;
        },
    };
    CReplaceContentsDlg dialog(Setup(&field, false), &options, calculation);
    first = dialog.DoModal();
  }
  EXPECT_EQ(first, IDCANCEL) << "Return hit OK";
  // Cancel must not make a handle. The second run below depends on this too, as it passes the same
  // null handle and OK has to make it.
  EXPECT_EQ(options, nullptr);
  EXPECT_NE(fieldText.find("\"Invoice\""), std::string::npos) << fieldText;
  EXPECT_NE(fieldText.find("3 records"), std::string::npos) << fieldText;
  // The cut text is 23 characters with the ellipsis counted: the 20 of "A current value of t" and
  // three periods.
  EXPECT_NE(contentsText.find("\"A current value of t...\""), std::string::npos) << contentsText;
  EXPECT_FALSE(popupShown);
  EXPECT_FALSE(groupBefore);
  {
    Script script{
        [&] {
          HWND dialog = ReplaceDialog();
          if (dialog == nullptr) return false;
          // The serial radio comes first, because the group with the start value and increment is
          // off until serial numbers are chosen.
          Toggle(dialog, kSerialNumbersRadio);
          groupAfter = Enabled(dialog, kStartValueEdit);
          Type(dialog, kStartValueEdit, "INV-0098");
          Type(dialog, kIncrementEdit, "2");
          Post(dialog, IDOK);
          return true;
        },
    };
    CReplaceContentsDlg dialog(Setup(&field, false), &options, calculation);
    second = dialog.DoModal();
  }
  EXPECT_EQ(second, IDOK);
  EXPECT_TRUE(groupAfter);
  ReplaceOptions chosen;
  // Reads the handle back through the function the program uses, which checks the record's layout
  // as well as the choices. It stops the test on false, since the values checked next would then
  // be mere defaults.
  ASSERT_TRUE(GetReplaceOptions(options, &chosen));
  EXPECT_EQ(chosen.choice, kSerialNumbers);
  EXPECT_EQ(PascalText(chosen.startValue), "INV-0098");
  EXPECT_EQ(chosen.increment, 2);
  EXPECT_EQ(chosen.updateEntryOptions, 0) << "the field has no serial entry options";
  XDisposeHandle(options);
}

// With step options the default button is OK, so the same Return that cancels the command ends
// this dialog with IDOK. It is opened with no field and no stored options, which is how a new step
// without a field would look.
TEST_F(ReplaceDialogs, ReturnTakesTheStepOptions) {
  FormulaReplaceCalculation calculation;
  XHandle options = nullptr;
  std::string okTitle;
  int popupCount = 0;
  INT_PTR answer = 0;
  {
    Script script{
        [&] {
          HWND dialog = ReplaceDialog();
          if (dialog == nullptr) return false;
          okTitle = ItemText(dialog, IDOK);
          popupCount = int(::SendDlgItemMessageA(dialog, kEntryOptionsPopup, CB_GETCOUNT, 0, 0));
          Key(dialog, VK_RETURN);
          return true;
        },
    };
    CReplaceContentsDlg dialog(Setup(nullptr, true), &options, calculation);
    answer = dialog.DoModal();
  }
  EXPECT_EQ(answer, IDOK);
  EXPECT_EQ(okTitle, "OK");
  // The pop-up's two entries are the field's entry options and the typed values.
  EXPECT_EQ(popupCount, 2);
  ASSERT_NE(options, nullptr);
  // Nothing was calculated, so the handle holds just the fixed part of 268 bytes.
  EXPECT_EQ(XGetHandleSize(options), kReplaceOptionsBytes);
  ReplaceOptions chosen;
  ASSERT_TRUE(GetReplaceOptions(options, &chosen));
  // The script picks nothing in the pop-up, so this 1 is what the dialog starts from when a step
  // has no options yet.
  EXPECT_EQ(chosen.useEntryOptions, 1);
  XDisposeHandle(options);
}

// The replace dialog on the options: Specify pressed, `inCalculation`
// working the Specify Calculation dialog, then the replace's OK.
INT_PTR SpecifyThroughReplace(const ReplaceDialogSetup& setup, XHandle* options, ReplaceCalculation& calculation,
                              const std::function<void(HWND)>& inCalculation, bool* calculationRadioOn) {
  // Item 103 is the formula edit of the calculation dialog, the same item the callers type into
  // and read.
  auto calcDialog = [] { return FindDialog("Specify Calculation", 103); };
  Script script{
      [&] {
        HWND dialog = ReplaceDialog();
        if (dialog == nullptr) return false;
        Post(dialog, kSpecifyCalculationButton);
        return true;
      },
      [&] {
        HWND calc = calcDialog();
        if (calc == nullptr) return false;
        inCalculation(calc);
        return true;
      },
      [&] {
        HWND dialog = ReplaceDialog();
        // The replace dialog can still be found while the calculation dialog is open over it, so
        // finding it is not enough. Without the second condition this step could read the radio
        // and press OK before the formula had been taken.
        if (dialog == nullptr || calcDialog() != nullptr) return false;
        *calculationRadioOn = ::IsDlgButtonChecked(dialog, kCalculatedResultRadio) == BST_CHECKED;
        Post(dialog, IDOK);
        return true;
      },
  };
  CReplaceContentsDlg dialog(setup, options, calculation);
  return dialog.DoModal();
}

// The calculated result is given in the Specify Calculation dialog, whose
// result is the field's data type; the options keep the calculation record
// of the formula compiled for the file, and the dialog opens on it again.
TEST_F(ReplaceDialogs, TheCalculationIsGivenInSpecifyCalculation) {
  FieldRef field = Ref(amount_);
  // One calculation object and one options handle serve both runs, so the second run opens on what
  // the first one left.
  SpecifiedCalculation calculation;
  XHandle options = nullptr;
  std::string resultText, reopened;
  bool radioOn = false;
  EXPECT_EQ(SpecifyThroughReplace(Setup(&field, false), &options, calculation,
                                  [&](HWND calc) {
                                    resultText = ItemText(calc, 110);
                                    // The edit control breaks lines with a carriage return and
                                    // line feed, while the formula is compiled with a carriage
                                    // return alone. The typed line break therefore tests that
                                    // conversion as well.
                                    Type(calc, 103, "Amount * 3 +\r\n1");
                                    Post(calc, IDOK);
                                  },
                                  &radioOn),
            IDOK);
  unsigned char typeName[256] = {};
  // The expected text is read from the resource list by the field's type number, so the check does
  // not depend on the wording of the type name. The string is length-prefixed: its characters
  // start at index 1 and byte 0 counts them.
  XGetIndString(typeName, 1002, kNumberType);
  EXPECT_EQ(resultText, std::string(reinterpret_cast<char*>(typeName + 1), typeName[0]) + ".");
  EXPECT_TRUE(radioOn);
  ReplaceOptions chosen;
  ASSERT_TRUE(GetReplaceOptions(options, &chosen));
  EXPECT_EQ(chosen.choice, kCalculatedResult);
  std::vector<uint8_t> expected;
  // The record carries the field's data type as its result type.
  ASSERT_TRUE(FormulaReplaceCalculation::Compile(&doc_, "Amount * 3 +\r1", &expected, core::kNumberType));
  // Comparing whole records rather than formula text also covers the result type and whatever else
  // the compiled record holds.
  EXPECT_EQ(chosen.calculation, expected);
  EXPECT_EQ(XGetHandleSize(options), kReplaceOptionsBytes + XSize(expected.size()));

  // Opened again on the options it shows the formula; its Cancel keeps it.
  EXPECT_EQ(SpecifyThroughReplace(Setup(&field, false), &options, calculation,
                                  [&](HWND calc) {
                                    reopened = ItemText(calc, 103);
                                    Post(calc, IDCANCEL);
                                  },
                                  &radioOn),
            IDOK);
  // The stored carriage return comes back as a carriage return and line feed, so the edit control
  // shows two lines again.
  EXPECT_EQ(reopened, "Amount * 3 +\r\n1");
  ASSERT_TRUE(GetReplaceOptions(options, &chosen));
  // The second run ended with the replace dialog's OK, which leaves the options anew. The same
  // bytes show that Cancel in the inner dialog neither cleared nor recompiled the calculation.
  EXPECT_EQ(chosen.calculation, expected);
  XDisposeHandle(options);
}

HWND NumberDialog(const char* title) { return FindDialog(title, 100); }

TEST_F(ReplaceDialogs, GoToOmitAndAStepsNumber) {
  int32_t number = 3;
  INT_PTR answer = 0;
  {
    Script script{[&] {
      HWND dialog = NumberDialog("Go to");
      if (dialog == nullptr) return false;
      Type(dialog, 100, "40");
      ::SetFocus(::GetDlgItem(dialog, 100));
      Post(dialog, IDOK);
      return true;
    }};
    // The last argument is the highest record number allowed. The typed 40 comes back as 12
    // through the same variable that gave the opening value of 3.
    CGoToRecordDlg dialog(1, true, &number, 12);
    answer = dialog.DoModal();
  }
  EXPECT_EQ(answer, IDOK);
  EXPECT_EQ(number, 12);

  // Omit 5 with 3 left: alert with 3, the field shows 3, OK again takes 3.
  std::vector<int32_t> alerts;
  std::string shownAfterAlert;
  int32_t count = 1;
  {
    Script script{
        [&] {
          HWND dialog = NumberDialog("Omit");
          if (dialog == nullptr) return false;
          Type(dialog, 100, "5");
          Post(dialog, IDOK);
          return true;
        },
        [&] {
          HWND dialog = NumberDialog("Omit");
          // The omit dialog stays open after a refusal, so only the recorded alert tells that the
          // first OK has been handled. Reading the edit earlier could still find the typed 5.
          if (dialog == nullptr || alerts.empty()) return false;
          shownAfterAlert = ItemText(dialog, 100);
          Post(dialog, IDOK);
          return true;
        },
    };
    // The records left come from a callback that answers 3, and the alert is replaced by one that
    // notes the number it is given instead of stopping the run with a window.
    CGoToRecordDlg dialog(&count, [] { return 3; }, [&](int32_t left) {
      alerts.push_back(left);
      return false;
    });
    answer = dialog.DoModal();
  }
  EXPECT_EQ(answer, IDOK);
  // Exactly one alert: 5 is above 3 and is refused, then 3 against 3 passes, because a count equal
  // to the records left is allowed.
  EXPECT_EQ(alerts, std::vector<int32_t>{3});
  EXPECT_EQ(shownAfterAlert, "3");
  EXPECT_EQ(count, 3);

  // A step's number: nothing stored opens with 1; 7 stores 05, the kept byte, 00 00 00 07.
  uint8_t block[6] = {0, 0x5A, 0, 0, 0, 0};
  // Two bits are set so that the Cancel case further down can show that one is cleared and the
  // other is kept.
  uint32_t flags = 0x22;
  std::string opened;
  {
    Script script{[&] {
      HWND dialog = NumberDialog("Go to");
      if (dialog == nullptr) return false;
      opened = ItemText(dialog, 100);
      Type(dialog, 100, "7");
      Post(dialog, IDOK);
      return true;
    }};
    CGoToRecordDlg dialog(1499, block, &flags, 26);
    answer = dialog.DoModal();
  }
  EXPECT_EQ(opened, "1");
  EXPECT_EQ(core::testing::Hex(block, 6), "055A00000007");
  // Cancel on a go-to step with nothing stored clears its number flag.
  uint8_t empty[6] = {0, 0x11, 0, 0, 0, 0};
  {
    Script script{[&] {
      HWND dialog = NumberDialog("Go to");
      if (dialog == nullptr) return false;
      Post(dialog, IDCANCEL);
      return true;
    }};
    CGoToRecordDlg dialog(1499, empty, &flags, 26);
    dialog.DoModal();
  }
  // 0x22 loses the bit 0x02 and keeps 0x20, so Cancel touches no other flag.
  EXPECT_EQ(flags, 0x20u);
  EXPECT_EQ(empty[1], 0x11);
}

// Plays the field behind the text dialog. It offers a text with one carriage return and notes each
// insertion with its append flag, so a test can check both the text written and the way it was
// added.
class RecordedField : public FieldTextHost {
 public:
  std::string FieldText() override { return "first\rsecond"; }
  bool SelectsAll() override { return true; }
  void InsertText(const std::string& text, bool append) override { inserted.emplace_back(text, append); }
  std::vector<std::pair<std::string, bool>> inserted;
};

// One handle goes through three runs: made empty from null, filled with typed text, then shown
// again and cancelled. The last part works on a field instead of a handle.
TEST_F(ReplaceDialogs, TextEntryKeepsLineEndsAndShiftAppends) {
  XHandle text = nullptr;
  std::string title;
  {
    Script script{[&] {
      HWND dialog = FindDialog("", 100);
      if (dialog == nullptr) return false;
      title = Text(dialog);
      Post(dialog, IDOK);
      return true;
    }};
    CEditFieldTextDlg dialog(&text);
    EXPECT_EQ(dialog.DoModal(), IDOK);
  }
  EXPECT_EQ(title, "Specify Text");
  ASSERT_NE(text, nullptr) << "an empty handle is made";
  EXPECT_EQ(XGetHandleSize(text), 0);
  {
    Script script{[&] {
      HWND dialog = FindDialog("Specify Text", 100);
      if (dialog == nullptr) return false;
      Type(dialog, 100, "line one\r\nline two\r\n\r\nend");
      Post(dialog, IDOK);
      return true;
    }};
    CEditFieldTextDlg dialog(&text);
    dialog.DoModal();
  }
  // The text's length is the handle's size; no terminator is relied on. The 25 typed characters
  // become 22 bytes, since each of the three line ends loses its line feed, and the empty line
  // stays as two carriage returns in a row.
  EXPECT_EQ(std::string(*text, size_t(XGetHandleSize(text))), "line one\rline two\r\rend");
  std::string shown;
  {
    Script script{[&] {
      HWND dialog = FindDialog("Specify Text", 100);
      if (dialog == nullptr) return false;
      shown = ItemText(dialog, 100);
      Post(dialog, IDCANCEL);
      return true;
    }};
    CEditFieldTextDlg dialog(&text);
    dialog.DoModal();
  }
  // The way back puts the line feeds in again, so opening a stored text and confirming it would
  // not change its lines.
  EXPECT_EQ(shown, "line one\r\nline two\r\n\r\nend");
  XDisposeHandle(text);

  RecordedField field;
  std::string fieldShown;
  {
    Script script{
        [&] {
          HWND dialog = FindDialog("Edit Text", 100);
          if (dialog == nullptr) return false;
          fieldShown = ItemText(dialog, 100);
          Type(dialog, 100, "added");
          BYTE keys[256] = {};
          ::GetKeyboardState(keys);
          // The high bit marks a key as held down. The other keys keep the state just read, so OK
          // arrives with Shift as the only change.
          keys[VK_SHIFT] = 0x80;
          ::SetKeyboardState(keys);
          Post(dialog, IDOK);
          return true;
        },
    };
    CEditFieldTextDlg dialog(&field);
    dialog.DoModal();
  }
  // Shift is let go again, because the keyboard state belongs to the thread and would otherwise
  // stay held for the tests that follow.
  BYTE keys[256] = {};
  ::GetKeyboardState(keys);
  keys[VK_SHIFT] = 0;
  ::SetKeyboardState(keys);
  EXPECT_EQ(fieldShown, "first\r\nsecond");
  ASSERT_EQ(field.inserted.size(), 1u);
  EXPECT_EQ(field.inserted[0], std::make_pair(std::string("added"), true));
}

TEST_F(ReplaceDialogs, FieldChoiceStoresTheQualifiedKey) {
  // The second callback is what the Define Fields button runs. It does nothing here, as this test
  // never presses it.
  DocumentFieldChoice source(&doc_, [] { return true; }, [] {});
  uint8_t reference[256] = {};
  uint32_t flags = 0x1;
  bool okBefore = true;
  int16_t option = 0;
  {
    Script script{
        [&] {
          HWND dialog = FindDialog("Specify Field", 100);
          if (dialog == nullptr || ControlList(dialog, 100) == nullptr) return false;
          // Read before a row is clicked, because OK is to be offered only once a field is chosen.
          okBefore = Enabled(dialog, IDOK);
          ClickListRow(dialog, 100, 1);
          return true;
        },
        [&] {
          HWND dialog = FindDialog("Specify Field", 100);
          // The click has to have taken effect before OK is pressed, so this step waits for both
          // the selection and the enabled button.
          if (dialog == nullptr || ListSelection(dialog, 100) != 1 || !Enabled(dialog, IDOK)) return false;
          Type(dialog, 102, "5000");
          Toggle(dialog, 105);
          Post(dialog, IDOK);
          return true;
        },
    };
    CSpecifyFieldDlg dialog(&source, &option, &flags, reference);
    EXPECT_EQ(dialog.DoModal(), IDOK);
  }
  EXPECT_FALSE(okBefore) << "OK offered without a field";
  uint8_t relation[256] = {}, field[256] = {};
  uint16_t repetition = 0;
  // The key packs relationship, field and repetition into one string, so it is split again before
  // the parts are compared.
  ASSERT_TRUE(SplitFieldValueKey(reference, relation, field, &repetition));
  // The typed 5000 is brought down to the largest repetition a field choice may name.
  EXPECT_EQ(repetition, 1000);
  EXPECT_EQ(std::vector<uint8_t>(field, field + field[0] + 1), amount_);
  // An empty relationship part means the field belongs to the document's own file.
  EXPECT_EQ(relation[0], 0);
  EXPECT_EQ(option, 1);
  EXPECT_EQ(flags, 0x1u);

  // Cancel keeps a stored reference; an empty one loses the flag.
  uint8_t none[256] = {};
  // The order matters. The stored reference goes first and must leave the flag at 0x1, so that the
  // empty one after it has a flag to lose.
  for (uint8_t* stored : {reference, none}) {
    Script script{[&] {
      HWND dialog = FindDialog("Specify Field", 100);
      if (dialog == nullptr) return false;
      Post(dialog, IDCANCEL);
      return true;
    }};
    CSpecifyFieldDlg dialog(&source, &flags, stored, false);
    dialog.DoModal();
    EXPECT_EQ(flags, stored == reference ? 0x1u : 0x0u);
  }
}

// Define Fields from the field choice: the field created there is listed
// when it ends, and the field chosen before stays chosen; a related file's
// fields are offered without Define Fields.
TEST_F(ReplaceDialogs, FieldChoiceRunsDefineFields) {
  uint8_t relation[6] = {};
  RelationRecord self;
  // Both sides match on Invoice and no other file is named, so the relationship leads back to this
  // document. That gives the test a related file without opening a second one.
  std::memcpy(self.matchHere, invoice_.data(), invoice_.size());
  std::memcpy(self.matchRelated, invoice_.data(), invoice_.size());
  ASSERT_TRUE(DefineRelationship(&doc_, "Same Invoice", self, "", {}, relation));
  int defined = 0;
  fields_dialog::DefineFieldsHost host;
  // No alert is expected while the field is defined, so one that appears is reported as a failure.
  host.alert = [](const std::string& field, int16_t* code, const std::string&) {
    ADD_FAILURE() << "alert " << *code << " for " << field;
  };
  host.confirmPending = [](const std::string&) { return 3; };
  DocumentFieldChoice source(&doc_, [] { return true; }, [&] {
    // Counted before the nested dialog runs, so the count alone does not tell that Define Fields
    // has ended.
    ++defined;
    fields_dialog::RunDefineFields(&doc_, "Replace.TQ5", host);
  });
  uint8_t reference[256] = {};
  uint32_t flags = 0x1;
  std::vector<std::string> before, after, related;
  std::string selectedAfter, popupText;
  int32_t relatedSelection = 0;
  bool defineOn = false, defineOnRelated = true;
  {
    Script script{
        [&] {
          HWND dialog = FindDialog("Specify Field", 100);
          if (dialog == nullptr || ControlList(dialog, 100) == nullptr) return false;
          before = ListRows(dialog, 100);
          ClickListRow(dialog, 100, 0);
          return true;
        },
        [&] {
          HWND dialog = FindDialog("Specify Field", 100);
          if (dialog == nullptr || ListSelection(dialog, 100) != 0) return false;
          defineOn = Enabled(dialog, 106);
          Post(dialog, 106);
          return true;
        },
        [&] {
          HWND dialog = FindDialog("Define Fields for", 109);
          if (dialog == nullptr) return false;
          Type(dialog, 109, "Zebra");
          Post(dialog, 101);
          return true;
        },
        [&] {
          HWND dialog = FindDialog("Define Fields for", 109);
          if (dialog == nullptr) return false;
          // Three rows mean that Zebra has joined Invoice and Amount. Pressing OK sooner could
          // close the dialog before the field was created.
          if (::SendDlgItemMessageA(dialog, 107, LVM_GETITEMCOUNT, 0, 0) < 3) return false;
          Post(dialog, IDOK);
          return true;
        },
        [&] {
          HWND dialog = FindDialog("Specify Field", 100);
          // The count shows that Define Fields was started and the failed search that it has
          // closed; only then is the list read.
          if (dialog == nullptr || defined == 0 || FindDialog("Define Fields for", 109) != nullptr) return false;
          after = ListRows(dialog, 100);
          const int row = ListSelection(dialog, 100);
          // With no row selected the answer is -1, so the row is checked before it is used as an
          // index.
          if (row >= 0 && size_t(row) < after.size()) selectedAfter = after[size_t(row)];
          ::SendDlgItemMessageA(dialog, 103, CB_SETCURSEL, 1, 0);
          ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(103, CBN_SELCHANGE), LPARAM(::GetDlgItem(dialog, 103)));
          // CB_SETCURSEL sends no notification of its own, so the selection change was sent by
          // hand above. Without it the pop-up would name the relationship while the list still
          // held the file's own fields.
          popupText = ItemText(dialog, 103);
          related = ListRows(dialog, 100);
          relatedSelection = ListSelection(dialog, 100);
          defineOnRelated = Enabled(dialog, 106);
          // A double click on a row chooses it and presses OK.
          ClickListRow(dialog, 100, 1, 2);
          return true;
        },
    };
    CSpecifyFieldDlg dialog(&source, &flags, reference, true);
    EXPECT_EQ(dialog.DoModal(), IDOK);
  }
  EXPECT_EQ(before, (std::vector<std::string>{"Invoice", "Amount"}));
  EXPECT_TRUE(defineOn);
  EXPECT_EQ(defined, 1);
  EXPECT_EQ(after, (std::vector<std::string>{"Invoice", "Amount", "Zebra"}));
  EXPECT_EQ(selectedAfter, "Invoice") << "the field chosen before Define Fields";
  EXPECT_EQ(popupText, "Same Invoice");
  // The relationship reaches this same file: its fields after "::".
  EXPECT_EQ(related, (std::vector<std::string>{"::Invoice", "::Amount", "::Zebra"}));
  EXPECT_EQ(relatedSelection, -1) << "a new file's list starts without a choice";
  EXPECT_FALSE(defineOnRelated) << "Define Fields offered for a related file";
  uint8_t relationPart[256] = {}, field[256] = {};
  uint16_t repetition = 0;
  ASSERT_TRUE(SplitFieldValueKey(reference, relationPart, field, &repetition));
  // The key holds the relationship's own key as DefineRelationship filled it in, not the name
  // shown in the pop-up.
  EXPECT_EQ(std::vector<uint8_t>(relationPart, relationPart + relationPart[0] + 1),
            std::vector<uint8_t>(relation, relation + relation[0] + 1));
  // Row 1 was double-clicked, which is "::Amount" in the related list. The stored name has no
  // "::", which belongs to the display alone.
  EXPECT_EQ(std::vector<uint8_t>(field, field + field[0] + 1), amount_);
  EXPECT_EQ(repetition, 1);
  UnloadRelationTable(&doc_);
}

TEST_F(ReplaceDialogs, StepSourcesShowCutNamesInQuotes) {
  StepSources sources;
  sources.source[0] = 1;
  int chosen = 0;
  std::string label, fileLabel;
  bool fileButtonOn = false;
  {
    Script script{[&] {
      HWND dialog = FindDialog("Specify Sources", 100);
      if (dialog == nullptr) return false;
      Toggle(dialog, 100);  // the field radio opens the field choice
      label = ItemText(dialog, 103);
      Toggle(dialog, 107);
      fileButtonOn = Enabled(dialog, 111);
      fileLabel = ItemText(dialog, 112);
      Post(dialog, IDOK);
      return true;
    }};
    // The callbacks replace the field choice, the file choice and the lookup of a field's name.
    // The first writes a one-byte key, and the last gives a name long enough to be cut whatever
    // key it receives.
    CStepSourceDlg dialog(
        &sources,
        [&](uint8_t* key) {
          ++chosen;
          key[0] = 1;
          key[1] = 7;
        },
        [](std::string* name) {
          *name = "Short.TQ5";
          return true;
        },
        [](const uint8_t*) { return std::string("A Very Long Field Name"); });
    dialog.DoModal();
  }
  EXPECT_EQ(chosen, 1);
  EXPECT_EQ(sources.source[0], 0);
  EXPECT_EQ(sources.source[1], 1);
  // The limit of 15 includes the ellipsis: 14 characters of the name and the single byte 0x85,
  // with the quotes added outside. The literal is split after \x93 because the A that follows
  // would be read as another hexadecimal digit.
  EXPECT_EQ(label, "\x93" "A Very Long Fi\x85\x94");
  // Nine characters are within the limit, so the file name is quoted whole.
  EXPECT_EQ(fileLabel, "\x93Short.TQ5\x94");
  EXPECT_TRUE(fileButtonOn);
}

}  // namespace
}  // namespace tabulo::replace
