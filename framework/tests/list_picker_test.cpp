// List pickers on a dialog whose controls are a table: notifications as the
// dialog view broadcasts them (list clicks, double clicks and focus as
// notification headers, selection changes as user notifications, edit
// changes, button clicks) and what the picker then does to the buttons,
// lists and focus, recorded and compared.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "xlistdata.h"
#include "xlistpicker.h"

namespace {

// The ids are distinct two-digit numbers, which lets a test search the log for "21" or "22"
// without matching another control.
enum : int { kSource = 10, kDestination = 11, kMoveClear = 20, kMoveAll = 21, kClearAll = 22 };

// The length is kept apart from the text: edits use only the length, buttons only the text, which
// holds the digit of the chosen label.
struct FakeControl {
  bool enabled = true;
  int textLength = 0;
  std::string text;
};

class PickerDialog : public XWndViewBase, public XPickerControls {
 public:
  // Decides which controls exist. Most accessors use at(), so a picker that touches an id not
  // listed here makes the test throw.
  std::map<int, FakeControl> controls;
  // Changed directly by a test, this tells the picker nothing; SelectRows is the way to change it
  // with a notification.
  std::map<int, std::set<long>> selected;
  std::map<int, long> rows;
  std::map<int, int> hilite;
  int focus = 0;
  std::map<int, XListDataSpec*> attached;
  std::vector<std::string> log;

  explicit PickerDialog(const std::vector<int>& ids) {
    for (int id : ids) controls[id];
  }
  bool HasCtl(int id) const override { return controls.count(id) != 0; }
  bool IsCtlEnabled(int id) const override { return HasCtl(id) && controls.at(id).enabled; }
  // Logs every call, even when the state stays the same, so the log shows what the picker did and
  // not only what changed.
  void SetCtlEnable(int id, bool enable) override {
    controls.at(id).enabled = enable;
    log.push_back((enable ? "enable " : "disable ") + std::to_string(id));
  }
  int GetCtlTextLen(int id) const override { return controls.at(id).textLength; }
  int GetCtlCheck(int) const override { return 0; }
  void SetCtlCheckQuietly(int, int) override {}
  int GetCtlFocus() const override { return focus; }
  // Only records the focus; no focus notification follows, so a picker moving the focus does not
  // make another list active here.
  void SetCtlFocus(int id) override {
    focus = id;
    log.push_back("focus " + std::to_string(id));
  }
  void SelectCtlText(int) override {}

  long RowCount(int id) override { return rows[id]; }
  bool HasSelectedRow(int id) override { return !selected[id].empty(); }
  // Sends no selection notification, so the picker must bring its buttons up to date itself after
  // calling it.
  void SelectNone(int id) override {
    selected[id].clear();
    log.push_back("select none " + std::to_string(id));
  }
  void HiliteSelection(int id, int on) override { hilite[id] = on; }
  void FocusLastRow(int id) override { log.push_back("focus last row " + std::to_string(id)); }
  // Stores the label index as text: in these tests 0 appears with source rows selected, 1 with
  // destination rows selected and 2 when there is nothing to act on.
  void SetButtonText(int id, int index) override { controls.at(id).text = std::to_string(index); }
  void EditCaretToEnd(int id) override { log.push_back("caret to end " + std::to_string(id)); }
  void AttachData(int id, XListDataSpec* data) override {
    attached[id] = data;
    log.push_back("attach " + std::to_string(id));
  }
  // Keeps just the length of the text and sends no edit-changed notification, unlike Type.
  void SetEditText(int id, const char* text) override {
    controls.at(id).textLength = static_cast<int>(std::string(text).size());
    log.push_back("edit text " + std::to_string(id) + " '" + text + "'");
  }

  // What the user does, as the dialog view broadcasts it.
  void ListEvent(int id, int32_t code) {
    XPickerNotifyHeader header{nullptr, static_cast<uintptr_t>(id), static_cast<uint32_t>(code)};
    // The header lives on the stack, so listeners must be finished with it when this call returns.
    NotifyDependents(kXWndNotifyOther, id, &header);
  }
  void SelectRows(int id, std::set<long> rowsSelected) {
    // The selection is stored before the broadcast because the picker reads it back through
    // HasSelectedRow while handling the notification.
    selected[id] = std::move(rowsSelected);
    XPickerNotifyHeader header{nullptr, static_cast<uintptr_t>(id), 1};
    // A selection change travels as a user notification that wraps the header, where clicks and
    // focus send the header directly.
    XPickerUserNotify user{0, 0, &header};
    NotifyDependents(kXWndNotifyUser, id, &user);
  }
  void Click(int id) { NotifyDependents(kXWndNotifyButton, id, nullptr); }
  void Type(int id, int length) {
    // Set before the broadcast, since the picker asks for the length while it handles the change.
    controls.at(id).textLength = length;
    NotifyDependents(kXWndNotifyEditChanged, id, nullptr);
  }
  std::string ButtonState() const {
    const FakeControl& button = controls.at(kMoveClear);
    return (button.enabled ? "enabled " : "disabled ") + button.text;
  }
};

// A list's data; the fake controls keep the row counts.
class Rows : public XListDataSpec {
 public:
  // Gives an empty text for each cell; the tests care only about which data object is attached
  // where.
  long GetItemText(long, long, char* buffer, long size) override {
    if (size > 0) buffer[0] = '\0';
    return 0;
  }
};

// The application's side: records which of its moves ran, then lets the picker tidy up.
template <class Picker>
class AppPicker : public Picker {
 public:
  using Picker::Picker;
  // Keeps the order of the calls, so button presses and double clicks can be compared as one
  // sequence.
  std::vector<std::string> moves;
  void OnMove() override {
    moves.push_back("move");
    // The base must still run: it does the tidying the tests check, such as moving the focus to
    // the destination.
    Picker::OnMove();
  }
  void OnMoveAll() override {
    moves.push_back("move all");
    Picker::OnMoveAll();
  }
  void OnClear() override {
    moves.push_back("clear");
    Picker::OnClear();
  }
  void OnClearAll() override {
    moves.push_back("clear all");
    Picker::OnClearAll();
  }
};

TEST(ListPicker, MoveClearButtonFollowsTheActiveListAndItsSelection) {
  PickerDialog dialog({kSource, kDestination, kMoveClear, kMoveAll, kClearAll});
  AppPicker<XStdListPicker> picker(kSource, kDestination, kMoveClear, kMoveAll, kClearAll);
  // The dialog is passed twice, once as the view that broadcasts and once as the access to its
  // controls.
  ASSERT_EQ(picker.Initialize(&dialog, &dialog), 1);
  // One broadcaster for each of the five ids given.
  EXPECT_EQ(picker.BroadcasterCount(), 5u);
  Rows sourceRows;
  Rows destinationRows;
  picker.OnInitDialog(&sourceRows, &destinationRows);
  EXPECT_EQ(dialog.attached[kSource], static_cast<XListDataSpec*>(&sourceRows));
  EXPECT_EQ(dialog.attached[kDestination], static_cast<XListDataSpec*>(&destinationRows));
  EXPECT_EQ(dialog.ButtonState(), "disabled 2");  // set at once
  dialog.rows = {{kSource, 4}, {kDestination, 0}};
  // Changing the row counts in the table notifies nobody, so the refresh is called by hand. Four
  // source rows enable Move All, and an empty destination disables Clear All.
  picker.EnableButtons();
  EXPECT_EQ(dialog.ButtonState(), "disabled 2");  // nothing active, nothing selected
  EXPECT_TRUE(dialog.IsCtlEnabled(kMoveAll));
  EXPECT_FALSE(dialog.IsCtlEnabled(kClearAll));

  dialog.selected[kDestination] = {0};  // left over in the destination
  dialog.ListEvent(kSource, kPickerCodeClick);
  EXPECT_EQ(dialog.ButtonState(), "disabled 2");
  EXPECT_TRUE(dialog.selected[kDestination].empty());  // handed over
  EXPECT_EQ(dialog.hilite[kSource], 1);
  // The click alone left the button disabled; it takes selected rows in the active list to make it
  // "enabled 0".
  dialog.SelectRows(kSource, {1, 2});
  EXPECT_EQ(dialog.ButtonState(), "enabled 0");
  dialog.Click(kMoveClear);
  EXPECT_EQ(picker.moves, std::vector<std::string>{"move"});
  EXPECT_EQ(dialog.focus, kDestination);
  // No rows are really moved here, so the source still has rows 1 and 2 selected and the button is
  // enabled again as the last action.
  EXPECT_EQ(dialog.log.back(), "enable " + std::to_string(kMoveClear));

  // The destination got rows; a click there clears the source's selection.
  dialog.rows[kDestination] = 2;
  // Set without a notification, so the click that follows must make the picker read it.
  dialog.selected[kDestination] = {1};
  dialog.ListEvent(kDestination, kPickerCodeClick);
  EXPECT_TRUE(dialog.selected[kSource].empty());
  EXPECT_EQ(dialog.ButtonState(), "enabled 1");
  EXPECT_TRUE(dialog.IsCtlEnabled(kClearAll));
  dialog.Click(kMoveClear);
  EXPECT_EQ(picker.moves.back(), "clear");
  // The application picker removes no rows, so the emptied selection is reported by hand.
  dialog.SelectRows(kDestination, {});
  EXPECT_EQ(dialog.ButtonState(), "disabled 2");

  // Double clicks run the application's moves; Move All and Clear All too.
  dialog.ListEvent(kSource, kPickerCodeDoubleClick);
  // Neither list has a selected row at this point, yet both double clicks run their moves.
  dialog.ListEvent(kDestination, kPickerCodeDoubleClick);
  dialog.Click(kMoveAll);
  dialog.Click(kClearAll);
  EXPECT_EQ(picker.moves, (std::vector<std::string>{"move", "clear", "move", "clear", "move all", "clear all"}));
  EXPECT_EQ(dialog.focus, kSource);  // after Clear All
  // Focus entering a list makes it active.
  dialog.ListEvent(kSource, kPickerCodeSetFocus);
  EXPECT_EQ(picker.ActiveList(), kSource);
}

TEST(ListPicker, WithoutMoveAllAndClearAllOnlyThreeBroadcastersAndNeverThoseButtons) {
  PickerDialog dialog({kSource, kDestination, kMoveClear});
  // An id of -1 means the dialog has no such button, and no broadcaster is counted for it.
  AppPicker<XStdListPicker> picker(kSource, kDestination, kMoveClear, -1, -1);
  picker.Initialize(&dialog, &dialog);
  picker.OnInitDialog(nullptr, nullptr);
  EXPECT_EQ(picker.BroadcasterCount(), 3u);
  // Both lists have rows, so the two missing buttons would be enabled if the picker tried to
  // handle them.
  dialog.rows = {{kSource, 3}, {kDestination, 3}};
  dialog.ListEvent(kSource, kPickerCodeClick);
  dialog.SelectRows(kSource, {0});
  dialog.Click(kMoveClear);
  // Checks the whole log from setup onwards, since any call on those buttons would leave their id
  // in an entry.
  for (const std::string& entry : dialog.log) {
    EXPECT_EQ(entry.find(std::to_string(kMoveAll)), std::string::npos) << entry;
    EXPECT_EQ(entry.find(std::to_string(kClearAll)), std::string::npos) << entry;
  }
}

TEST(ListPicker, EditPickerCollectsIntoItsEdit) {
  PickerDialog dialog({kSource, kDestination, kMoveClear, kMoveAll, kClearAll});
  AppPicker<XEditListPicker> picker(kSource, kDestination, kMoveClear, kMoveAll, kClearAll);
  picker.Initialize(&dialog, &dialog);
  Rows sourceRows;
  // Takes only the source data, because the destination is an edit and not a list.
  picker.OnInitDialog(&sourceRows);
  EXPECT_EQ(dialog.attached.count(kDestination), 0u);  // the edit shows no list data
  EXPECT_EQ(dialog.attached[kSource], static_cast<XListDataSpec*>(&sourceRows));
  dialog.rows = {{kSource, 2}};
  // The edit is still empty, so Clear All is off; here it follows the text length, not a row
  // count.
  picker.EnableButtons();
  EXPECT_FALSE(dialog.IsCtlEnabled(kClearAll));
  dialog.Type(kDestination, 3);
  EXPECT_TRUE(dialog.IsCtlEnabled(kClearAll));  // as soon as the text is not empty
  dialog.Type(kSource, 0);                      // not the destination: ignored
  EXPECT_TRUE(dialog.IsCtlEnabled(kClearAll));
  dialog.ListEvent(kSource, kPickerCodeClick);
  dialog.SelectRows(kSource, {1});
  EXPECT_EQ(dialog.ButtonState(), "enabled 0");
  dialog.Click(kMoveClear);
  EXPECT_EQ(picker.moves, std::vector<std::string>{"move"});
  // The move leaves the caret at the end of the edit, with 11 being kDestination. The entry is
  // searched for because other calls are logged after it.
  EXPECT_NE(std::find(dialog.log.begin(), dialog.log.end(), "caret to end 11"), dialog.log.end());
  EXPECT_EQ(dialog.focus, kDestination);
  // The edit getting the focus deselects the source; the button never reads Clear.
  dialog.NotifyDependents(kXWndNotifyEditFocus, kDestination, nullptr);
  EXPECT_TRUE(dialog.selected[kSource].empty());
  // The source lost its selection without a notification, so this shows that the picker refreshed
  // the button on its own.
  EXPECT_EQ(dialog.ButtonState(), "disabled 2");
  dialog.Click(kClearAll);
  EXPECT_EQ(picker.moves.back(), "clear all");
  EXPECT_EQ(dialog.controls[kDestination].textLength, 0);
  // Emptying the edit sends no change notification here, so Clear All goes off only because the
  // picker updates it after clearing.
  EXPECT_FALSE(dialog.IsCtlEnabled(kClearAll));
  EXPECT_EQ(dialog.focus, kSource);
}

TEST(ListPicker, DestroyedPickerLeavesTheView) {
  // Declared outside the inner scope so that the view outlives the picker.
  PickerDialog dialog({kSource, kDestination, kMoveClear, kMoveAll, kClearAll});
  {
    AppPicker<XStdListPicker> picker(kSource, kDestination, kMoveClear, kMoveAll, kClearAll);
    picker.Initialize(&dialog, &dialog);
    picker.OnInitDialog(nullptr, nullptr);
  }
  // Drops the entries from setup, so anything logged afterwards comes from a picker still
  // listening.
  dialog.log.clear();
  dialog.Click(kMoveAll);  // would reach a destroyed picker if it were still listening
  dialog.ListEvent(kSource, kPickerCodeClick);
  EXPECT_TRUE(dialog.log.empty());
}

}  // namespace
