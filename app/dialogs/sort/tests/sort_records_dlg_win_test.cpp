// The Sort Records dialog on the display, driven by a script inside the
// test's own modal runs, over a database file opened through the core:
// summary fields dimmed until they are included, moves (a normal field lands
// above the summary entry), a second summary field and a summary-only Sort
// refused with their alerts, Sort saving the order in list order, a
// cancelled run's edits shown again, Clear All, and the shown records
// sorted by RunSortRecords's dialog.
#include <gtest/gtest.h>
#include <windows.h>

#include "dialog_script.h"
#undef pascal  // the fixture's field names are Pascal strings of that name
#include "editing_fixture.h"
#include "indexes/index_work_records.h"
#include "records/sorted_list.h"
#include "shown_records_order.h"
#include "sort_order_store.h"
#include "sort_records_dlg.h"
#include "test_support.h"
#include "xapp.h"
#include "xresource.h"

namespace tabulo::sort_dialog {
namespace {

using namespace dialog_script;
using namespace tabulo::core;
using testing::Bytes;

// Tests the dialog from the inside of its own modal loop. A test builds a Script of lambdas first,
// because Run and RunSortRecords do not return until the dialog has ended; each step looks the
// window up with SortDialog, works its controls and keeps what it sees in locals. The checks on
// those locals, on the alerts gathered in alerts_ and on the result byte follow once the loop is
// over. Saved orders are read back from the document's store with Stored and compared as hex with
// Expected. The test of scripts without dialogs needs no Script, since it sets a script state that
// makes DoModal answer at once.
HWND SortDialog() { return FindDialog("Sort Records", kFieldList); }

// Fixture with a fresh set of five fields and its own alert list for each test. The alerts arrive
// as codes through a callback, so a refusal never opens a message box that would block a script.
class SortRecordsDialog : public testing::EditingTest {
 protected:
  static void SetUpTestSuite() {
    XFrameworkLibraryAttach(::GetModuleHandleA(nullptr));
    // The dialog's templates and button texts come from resources, so the suite stops here if the
    // resource library does not load.
    ASSERT_NE(XLoadResourceLibrary(), nullptr);
  }
  void SetUp() override {
    EditingTest::SetUp();
    ASSERT_TRUE(InitIndexWorkRecords());
    // Puts the modal host's seams back to their defaults, so that nothing set on them earlier
    // changes these runs.
    DialogModalHostSeams() = DialogModalHost{};
    // The order of creation matters: the field list shows Name, Amount, Photo, Total and Count as
    // rows 0 to 4, and the scripts choose fields by those row numbers.
    name_ = MakeField("Name", kStandardField, kTextType);
    amount_ = MakeField("Amount", kStandardField, kNumberType);
    photo_ = MakeField("Photo", kStandardField, kContainerType);
    total_ = MakeField("Total", kSummaryField, kNumberType);
    count_ = MakeField("Count", kSummaryField, kNumberType);
  }
  void TearDown() override {
    DisposeIndexWorkRecords();
    EditingTest::TearDown();
  }
  // Opens the dialog on the browse sort order in the local slot, the same place Stored reads from.
  // Each call makes a new dialog object, so anything that carries over from one run to the next
  // has come from the document and not from the dialog's members.
  int Run(uint8_t flags, uint8_t* result) {
    CSortRecordsDlg dialog(&doc_, doc_.localSlot, kBrowseSortOrderKey, flags, result,
                           [this](int16_t code) { alerts_.push_back(code); });
    return int(dialog.DoModal());
  }
  // Gives the saved row with this number as hex, or "missing" when the store has no such entry.
  // Rows are numbered from 1, so a check that the number after the last row is missing also proves
  // that nothing follows it.
  std::string Stored(uint16_t number) {
    StoreKey key, entry;
    KeyJoin2(key, kBrowseSortOrderKey, KeyFromNumber(entry, number));
    uint8_t bytes[kMaxStoreData];
    uint16_t length = 0;
    return StoreGetData(doc_.localSlot, key, bytes, &length) ? testing::Hex(bytes, length) : "missing";
  }
  // Builds the 15 bytes of a saved row that has no relationship, value list or language: a zero,
  // the options, then the field key from byte 2, with the rest left zero. The key must fit in the
  // 13 bytes after the options.
  std::string Expected(uint8_t options, const Bytes& field) {
    uint8_t bytes[15] = {0, options};
    std::memcpy(bytes + 2, field.data(), field.size());
    return testing::Hex(bytes, 15);
  }
  Bytes name_, amount_, photo_, total_, count_;
  std::vector<int16_t> alerts_;
};

TEST_F(SortRecordsDialog, AScriptWithoutDialogsAnswersFromItsStep) {
  // Step 27 stands for a step that is neither Sort nor Unsort: DoModal then returns IDCANCEL and
  // the result byte keeps what the constructor put there.
  const struct {
    bool withoutDialogs;
    int16_t step;
    int answer;
    uint8_t result;
  } cases[] = {
      {true, kSortRecordsStep, kDoneButton, kResultSort},
      {true, kUnsortStep, kDoneButton, kResultUnsort},
      {true, 27, IDCANCEL, kResultNothing},
  };
  for (const auto& c : cases) {
    SetSortScriptState([&c] { return ScriptDialogState{c.withoutDialogs, c.step, false, 0, {}}; });
    uint8_t result = 0xEE;
    EXPECT_EQ(Run(kBrowseSortFlags, &result), c.answer) << c.step;
    EXPECT_EQ(result, c.result) << c.step;  // the constructor clears it, the step sets it
    EXPECT_EQ(FindWindowA(nullptr, "Sort Records"), nullptr) << "no dialog was shown";
  }
  // A step that restores its script's settings sorts by the order kept
  // with the script, which replaces the document's.
  const uint8_t scriptId[] = {2, 1, 4};
  StoreKey kept;
  // The kept order goes under a key made from the script's id in the main slot, while the
  // document's own order is in the local slot. The two rows differ in both field and direction, so
  // the check on row 1 tells which of them won.
  KeptSortOrderKey(scriptId, kept);
  SortRow keptRow;
  keptRow.number = 1;
  keptRow.spec.options = kDescending;
  std::memcpy(keptRow.spec.fieldKey, amount_.data(), amount_.size());
  ASSERT_EQ(PutSortRow(doc_.mainSlot, kept, keptRow), 0);
  SortRow own;
  own.number = 1;
  own.spec.options = kAscending;
  std::memcpy(own.spec.fieldKey, name_.data(), name_.size());
  ASSERT_EQ(PutSortRow(doc_.localSlot, kBrowseSortOrderKey, own), 0);
  // The state has to be set before Run, as the dialog's constructor is what restores the kept
  // order. That happens on the path without a dialog too, which is why the stored row changes
  // although no window opens.
  SetSortScriptState([&] {
    return ScriptDialogState{true, kSortRecordsStep, true, doc_.mainSlot,
                             std::vector<uint8_t>(scriptId, scriptId + sizeof scriptId)};
  });
  uint8_t result = 0xEE;
  EXPECT_EQ(Run(kBrowseSortFlags, &result), kDoneButton);
  EXPECT_EQ(result, kResultSort);
  EXPECT_EQ(Stored(1), Expected(kDescending, amount_));
  EXPECT_EQ(Stored(2), "missing");
  // The source is a static that outlives this test and the lambda refers to the test's locals, so
  // it is taken out before they go.
  SetSortScriptState({});
  EXPECT_TRUE(alerts_.empty());
}

TEST_F(SortRecordsDialog, SummaryFieldsMoveLastAndSortSavesTheOrder) {
  std::vector<std::string> fields, order;
  bool summaryTakenWhileDimmed = true, sortWithoutOrder = true, unsortOffered = true, cancelShown = true;
  uint8_t result = 9;
  int ended = 0;
  {
    // A step returns false when the dialog is not yet in the state it needs, such as an order list
    // without the row that the step before asked for.
    Script script{
        [&] {  // Total is dimmed: choosing it selects nothing
          HWND dialog = SortDialog();
          if (!dialog) return false;
          // These are read before anything is touched, so they show how OnInitDialog leaves the
          // controls for the browse flags.
          fields = Rows(dialog, kFieldList);
          sortWithoutOrder = Enabled(dialog, kSortButton);
          unsortOffered = Enabled(dialog, kUnsortButton);
          cancelShown = Shown(dialog, IDCANCEL);
          Choose(dialog, kFieldList, 3);
          summaryTakenWhileDimmed = SelectedRow(dialog, kFieldList) >= 0;
          ::CheckDlgButton(dialog, kSummaryBox, BST_CHECKED);
          // Setting the check mark with CheckDlgButton sends no notification, so the command is
          // posted as well; its handler reads the box to learn whether summaries are in.
          Post(dialog, kSummaryBox);
          return true;
        },
        [&] {
          HWND dialog = SortDialog();
          Choose(dialog, kFieldList, 3);
          Post(dialog, kMoveButton);  // Total
          return true;
        },
        [&] {
          HWND dialog = SortDialog();
          if (Rows(dialog, kOrderList).size() != 1) return false;
          Choose(dialog, kFieldList, 4);
          Post(dialog, kMoveButton);  // Count: a second summary field
          return true;
        },
        [&] {
          HWND dialog = SortDialog();
          // The refused Count adds no row, so the alert is the only sign that the move was
          // handled.
          if (alerts_.empty()) return false;
          Choose(dialog, kFieldList, 0);
          Toggle(dialog, kDescendingRadio);
          Post(dialog, kMoveButton);  // Name, descending, lands above Total
          return true;
        },
        [&] {
          HWND dialog = SortDialog();
          // Two rows mean Name and Total; Count would have made a third.
          if (Rows(dialog, kOrderList).size() != 2) return false;
          order = Rows(dialog, kOrderList);
          Post(dialog, kSortButton);
          return true;
        },
    };
    ended = Run(kBrowseSortFlags, &result);
  }
  EXPECT_EQ(fields, (std::vector<std::string>{"Name", "Amount", "Photo", "Total", "Count"}));
  EXPECT_FALSE(summaryTakenWhileDimmed);
  EXPECT_FALSE(sortWithoutOrder);
  EXPECT_FALSE(unsortOffered) << "the records are not sorted";
  EXPECT_FALSE(cancelShown) << "the browse Sort command's dialog has no Cancel";
  EXPECT_EQ(alerts_, (std::vector<int16_t>{kSecondSummaryAlert}));
  EXPECT_EQ(order, (std::vector<std::string>{"Name (descending)", "Total (summary)"}));
  EXPECT_EQ(ended, kSortDialogDone);
  EXPECT_EQ(result, kResultSort);
  EXPECT_EQ(Stored(1), Expected(kDescending, name_));
  // Total was moved while Ascending was still checked, so choosing Descending for Name afterwards
  // leaves its options alone.
  EXPECT_EQ(Stored(2), Expected(kAscending | kSummaryEntry, total_));
  EXPECT_EQ(Stored(3), "missing");
}

// Flags of 0 give the large template with its Cancel button. The first run is cancelled with
// Amount in the order; the second, a new dialog object, must list it again from the working copy
// in the scratch slot, while the saved order is still missing.
TEST_F(SortRecordsDialog, ACancelledRunIsShownAgainAndSummaryOnlyIsRefused) {
  uint8_t result = 9;
  std::vector<std::string> reopened;
  int first = 0, second = 0;
  {
    Script script{
        [&] {
          HWND dialog = SortDialog();
          if (!dialog) return false;
          Choose(dialog, kFieldList, 1);
          Post(dialog, kMoveButton);  // Amount
          return true;
        },
        [&] {
          HWND dialog = SortDialog();
          if (Rows(dialog, kOrderList).size() != 1) return false;
          Post(dialog, IDCANCEL);
          return true;
        },
    };
    first = Run(0, &result);
  }
  EXPECT_EQ(first, IDCANCEL);
  EXPECT_EQ(result, kResultNothing);
  EXPECT_EQ(Stored(1), "missing") << "a cancel saves nothing";
  {
    Script script{
        [&] {
          HWND dialog = SortDialog();
          if (!dialog) return false;
          reopened = Rows(dialog, kOrderList);
          // Clearing the order first leaves Total as the only entry in the next step.
          Post(dialog, kClearAllButton);
          return true;
        },
        [&] {  // Total alone: Sort shows 4053 and the dialog stays
          HWND dialog = SortDialog();
          if (!Rows(dialog, kOrderList).empty()) return false;
          ::CheckDlgButton(dialog, kSummaryBox, BST_CHECKED);
          Post(dialog, kSummaryBox);
          Choose(dialog, kFieldList, 3);
          Post(dialog, kMoveButton);
          return true;
        },
        [&] {
          HWND dialog = SortDialog();
          // The Sort command is sent and not posted, so it has been handled completely when the
          // call returns, and the SortDialog lookup after it shows that the refusal kept the
          // window open.
          if (Rows(dialog, kOrderList).size() != 1) return false;
          ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kSortButton, BN_CLICKED), 0);
          if (!SortDialog()) return false;
          Choose(dialog, kOrderList, 0);  // the entry: Move becomes Clear
          Post(dialog, kMoveButton);
          return true;
        },
        [&] {
          HWND dialog = SortDialog();
          if (!Rows(dialog, kOrderList).empty()) return false;
          // Ends the second run through Unsort, which gives its own result byte and leaves the
          // saved order missing.
          Post(dialog, kUnsortButton);
          return true;
        },
    };
    second = Run(0, &result);
  }
  EXPECT_EQ(reopened, (std::vector<std::string>{"Amount (ascending)"}));
  EXPECT_EQ(alerts_, (std::vector<int16_t>{kOnlySummariesAlert}));
  EXPECT_EQ(second, kSortDialogDone);
  EXPECT_EQ(result, kResultUnsort);
  EXPECT_EQ(Stored(1), "missing");
}

// Takes the whole path of the browse command: the dialog saves an order by Name, then
// RunSortRecords applies it to the open set. Three records are made out of alphabetical order, and
// the document must end up marked as sorted, with this set as its main one and three entries in
// the sorted list.
TEST_F(SortRecordsDialog, TheBrowseSortCommandSortsTheShownRecords) {
  RecordSet* set = OpenAll();
  ASSERT_NE(set, nullptr);
  for (const char* name : {"pear", "apple", "fig"}) {
    ASSERT_EQ(RecordSetNewRecord(set, false, false), 0);
    ASSERT_EQ(Write(set, Ref(name_), name), 0);
    // Each new record is unlocked before the next is made, so none is still being edited when the
    // sort starts.
    ASSERT_EQ(RecordSetUnlockCurrent(set), 0);
  }
  bool reordered = false;
  {
    Script script{
        [&] {
          HWND dialog = SortDialog();
          if (!dialog) return false;
          Choose(dialog, kFieldList, 0);
          Post(dialog, kMoveButton);
          return true;
        },
        [&] {
          HWND dialog = SortDialog();
          if (Rows(dialog, kOrderList).size() != 1) return false;
          Post(dialog, kSortButton);
          return true;
        },
    };
    reordered = RunSortRecords(&doc_, set, [this](int16_t code) { alerts_.push_back(code); });
  }
  EXPECT_TRUE(reordered);
  EXPECT_EQ(doc_.sortState, kSorted);
  EXPECT_EQ(doc_.mainRecordSet, set);
  EXPECT_EQ(SortedListCount(kSortedFoundSetKey, doc_.stateSlot), 3u);
  EXPECT_TRUE(alerts_.empty());
  CloseRecordSet(&set);
}

}  // namespace
}  // namespace tabulo::sort_dialog
