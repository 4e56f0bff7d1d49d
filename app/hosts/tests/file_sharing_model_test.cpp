// The file sharing dialog's rules: the mode and status shown, the radio
// buttons, the periodic guest count, what OK changes, and the plug-in rows
// with their set-up button and marks.
#include "file_sharing_model.h"

#include <gtest/gtest.h>

namespace tabulo::hosts {
namespace {

// The starting point each case adjusts: a named file on a running network. Fields not set here
// keep the defaults of SharingFacts.
SharingFacts Facts() {
  SharingFacts facts;
  facts.fileName = "Sample.TQ5";
  facts.protocolName = "TCP/IP";
  facts.networkRunning = true;
  return facts;
}

// Runs InitialSharingView over a table of facts. Each row changes a fresh copy of Facts(), so no
// row depends on the one before it.
TEST(FileSharingModel, InitialValuesFollowTheDocumentAndTheNetwork) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*adjust)(SharingFacts&);
    bool justStarted;
    int16_t checked;
    bool single, multi, send;
    int16_t text;
    const char* param2;
    const char* param3;
  };
  // Buttons are 101 single user, 102 multi-user and 103 hidden. The status text is 3 for single
  // user, 4 for multi-user not yet shared, 5 for shared, 6 for a failure and 8 for a guest.
  // Sending is enabled only in the row that is shared and has guests: the paused script has one
  // guest, yet its send button stays off. The guest's 70-letter host name is expected back
  // shortened.
  const Case cases[] = {
      {"single user, network running", [](SharingFacts& f) { f.singleUser = true; }, false, 101, true, true, false, 3,
       "", ""},
      {"shared with two guests", [](SharingFacts& f) { f.offered = true, f.guestCount = 2; }, false, 102, true, true,
       true, 5, "2", ""},
      {"shared without guests", [](SharingFacts& f) { f.offered = true; }, false, 102, true, true, false, 5, "0", ""},
      {"hidden", [](SharingFacts& f) { f.hidden = f.offered = true; }, false, 103, true, true, false, 5, "0", ""},
      {"announcement failed",
       [](SharingFacts& f) { f.announceFailed = true, f.announceError = -3, f.failureText = "not announced"; }, false,
       102, true, true, false, 6, "not announced", "-3"},
      {"network started by the dialog, single user", [](SharingFacts& f) { f.singleUser = true; }, true, 101, true,
       true, false, 3, "", ""},
      {"network started by the dialog, multi-user", [](SharingFacts&) {}, true, 102, true, true, false, 4, "", ""},
      {"network failed to start",
       [](SharingFacts& f) { f.networkRunning = false, f.networkFailed = true, f.failureText = "no module"; }, true,
       102, true, false, false, 6, "no module", ""},
      {"a paused script keeps the multi-user buttons", [](SharingFacts& f) { f.scriptPaused = true, f.guestCount = 1; },
       false, 102, true, false, false, 4, "", ""},
      {"a guest", [](SharingFacts& f) { f.guest = true, f.hostName = std::string(70, 'h'); }, false, 102, false, false,
       false, 8, "hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh", ""},
  };
  for (const Case& c : cases) {
    SharingFacts facts = Facts();
    c.adjust(facts);
    const SharingView view = InitialSharingView(facts, c.justStarted);
    EXPECT_EQ(view.checked, c.checked) << c.name;
    EXPECT_EQ(view.singleEnabled, c.single) << c.name;
    EXPECT_EQ(view.multiEnabled, c.multi) << c.name;
    EXPECT_EQ(view.sendEnabled, c.send) << c.name;
    EXPECT_EQ(view.status.text, c.text) << c.name;
    // The first two parameters are the file and protocol names in every row, even for a guest or a
    // failed network, so they are not columns of the table.
    EXPECT_EQ(view.status.params[0], "Sample.TQ5") << c.name;
    EXPECT_EQ(view.status.params[1], "TCP/IP") << c.name;
    EXPECT_EQ(view.status.params[2], c.param2) << c.name;
    EXPECT_EQ(view.status.params[3], c.param3) << c.name;
  }
}

// A 40-letter name must come back as its first 31 letters, while the short TCP/IP of the other
// tests passes whole.
TEST(FileSharingModel, TheProtocolNameIsCutTo31Characters) {
  SharingFacts facts = Facts();
  facts.protocolName = std::string(40, 'p');
  EXPECT_EQ(OwnFileStatus(facts).params[1], std::string(31, 'p'));
}

// ChooseSharing gets the current view and the pressed button, returns the next view and updates
// the hidden flag through its pointer.
TEST(FileSharingModel, RadioButtonsChangeTheStatusAndTheHiddenFlag) {
  struct Case {
    const char* name;
    bool offered, startHidden;
    int16_t from, button;
    int16_t checked, text;
    bool hidden;
  };
  const Case cases[] = {
      {"single user", true, false, 102, 101, 101, 3, false},
      {"multi-user for a file not shared before", false, false, 101, 102, 102, 4, false},
      {"multi-user for a shared file shows its guests", true, false, 101, 102, 102, 5, false},
      {"multi-user clears the hidden flag", true, true, 103, 102, 102, 5, false},
      {"hidden for a file not shared before", false, false, 101, 103, 103, 11, true},
      {"hidden for a shared file", true, false, 102, 103, 103, 5, true},
      {"hidden again does nothing", false, true, 103, 103, 103, 1, true},
  };
  for (const Case& c : cases) {
    SharingFacts facts = Facts();
    facts.offered = c.offered;
    SharingView now = InitialSharingView(facts, false);
    // Overrides the button the facts would give, so a row can start from any button, such as
    // single user for a file that is already offered.
    now.checked = c.from;
    // No row that changes the choice expects text 1, so finding it afterwards proves the view came
    // back untouched. Only the last row, pressing hidden when it is already checked, expects that.
    now.status.text = 1;  // marks "unchanged"
    bool hidden = c.startHidden;
    const SharingView next = ChooseSharing(now, c.button, facts, &hidden);
    EXPECT_EQ(next.checked, c.checked) << c.name;
    EXPECT_EQ(next.status.text, c.text) << c.name;
    EXPECT_EQ(hidden, c.hidden) << c.name;
  }
}

TEST(FileSharingModel, WithoutNetworkOnlySingleUserCanBeChosen) {
  SharingFacts facts = Facts();
  facts.networkRunning = false, facts.networkFailed = true, facts.failureText = "no module";
  // With a failed network the dialog starts on multi-user, although that button is disabled.
  const SharingView now = InitialSharingView(facts, true);
  bool hidden = false;
  // Pressing hidden must not move the check to 103 either: both buttons leave it on multi-user,
  // and the hidden flag, checked at the end, stays false.
  for (int16_t button : {kMultiUserButton, kHiddenMultiUserButton})
    EXPECT_EQ(ChooseSharing(now, button, facts, &hidden).checked, kMultiUserButton);
  const SharingView single = ChooseSharing(now, kSingleUserButton, facts, &hidden);
  EXPECT_EQ(single.checked, kSingleUserButton);
  EXPECT_EQ(single.status.text, kNetworkFailedStatus);  // the failure stays shown
  EXPECT_FALSE(hidden);
}

TEST(FileSharingModel, ThePeriodicCountShowsANewGuestCount) {
  SharingFacts facts = Facts();
  facts.offered = true;
  const SharingView now = InitialSharingView(facts, false);
  // Read only after a call has returned true; the first call finds the same count of 0 and reports
  // no change.
  SharingView next;
  EXPECT_FALSE(GuestCountChanged(now, facts, 0, &next));
  facts.guestCount = 3;
  ASSERT_TRUE(GuestCountChanged(now, facts, 0, &next));
  EXPECT_EQ(next.status.text, kSharedStatus);
  EXPECT_EQ(next.status.params[2], "3");
  EXPECT_TRUE(next.sendEnabled);
  // The old view still shows 0 guests against 3 in the facts, so the count alone would report a
  // change; the false result comes from single user mode.
  facts.singleUser = true;
  EXPECT_FALSE(GuestCountChanged(now, facts, 0, &next));
}

// SharingChangeOnOK only returns what should be done, so each call can be checked by its flags
// without a document or a network.
TEST(FileSharingModel, OkChangesTheModeOfTheOwnFileOnly) {
  SharingFacts facts = Facts();
  SharingChange single = SharingChangeOnOK(facts, kSingleUserButton, true, false, true);
  EXPECT_TRUE(single.makeSingle);
  EXPECT_FALSE(single.makeMulti);
  EXPECT_FALSE(single.hidden);
  SharingChange hidden = SharingChangeOnOK(facts, kHiddenMultiUserButton, true, true, true);
  EXPECT_TRUE(hidden.makeMulti);
  EXPECT_TRUE(hidden.hidden);
  EXPECT_TRUE(hidden.clearInSharing);
  EXPECT_TRUE(hidden.putBackIntoSharing);
  SharingChange wasSingle = SharingChangeOnOK(facts, kMultiUserButton, false, false, false);
  EXPECT_TRUE(wasSingle.makeMulti);
  EXPECT_FALSE(wasSingle.putBackIntoSharing);
  // Set last because the calls above need the facts of an own file. A guest pressing single user
  // gets no mode change, and nothing is put back into sharing even though the last argument is
  // true.
  facts.guest = true;
  SharingChange guest = SharingChangeOnOK(facts, kSingleUserButton, false, false, true);
  EXPECT_FALSE(guest.makeSingle || guest.makeMulti || guest.putBackIntoSharing);
}

// The tests refer to these entries by index, so a new one belongs at the end, and the expected
// rows must then grow with it. The character is the plug-in's version; the flags after it are
// whether it is switched on and whether it is marked for the document. "Switched off" is marked on
// purpose, to show that its mark is not displayed.
std::vector<SharingPlugIn> PlugIns() {
  return {{"Old", '1', true, false},       {"Views", '2', true, true}, {"Web", '3', true, false},
          {"Switched off", '3', false, true}, {"Own setup", '4', true, false}};
}

TEST(FileSharingModel, PlugInsOfVersionTwoAndAboveAreListed) {
  const std::vector<SharingPlugInRow> rows = ListedPlugIns(PlugIns());
  // Stops the test here on a wrong count, since the loop below indexes arrays of four.
  ASSERT_EQ(rows.size(), 4u);
  // A row holds the index into the full plug-in list, not its own position: "Old" at index 0 is
  // left out, so row 0 refers to plug-in 1.
  const size_t plugIn[] = {1, 2, 3, 4};
  const bool dimmed[] = {false, false, true, false}, checked[] = {true, false, false, false};
  for (size_t row = 0; row < rows.size(); ++row) {
    EXPECT_EQ(rows[row].plugIn, plugIn[row]) << row;
    EXPECT_EQ(rows[row].dimmed, dimmed[row]) << row;
    EXPECT_EQ(rows[row].checked, checked[row]) << row;
  }
}

TEST(FileSharingModel, TheSetupButtonFollowsTheSelectedPlugIn) {
  const std::vector<SharingPlugIn> plugIns = PlugIns();
  const std::vector<SharingPlugInRow> rows = ListedPlugIns(plugIns);
  struct Case {
    int32_t row;
    bool unchanged, description, setup, pluginCaption;
  };
  // Row -1 means no selection. Row 0 is version 2, which has a description but no set-up; row 1 is
  // version 3 and enables the button; row 2 is dimmed, so the selection view reports itself
  // unchanged; row 3 is version 4, which also brings its own button caption.
  const Case cases[] = {{-1, false, false, false, false}, {0, false, true, false, false},
                        {1, false, true, true, false},    {2, true, false, false, false},
                        {3, false, true, true, true}};
  for (const Case& c : cases) {
    const PlugInSelectionView view = SelectPlugInRow(rows, plugIns, c.row);
    EXPECT_EQ(view.unchanged, c.unchanged) << c.row;
    EXPECT_EQ(view.pluginDescription, c.description) << c.row;
    EXPECT_EQ(view.setupEnabled, c.setup) << c.row;
    EXPECT_EQ(view.pluginCaption, c.pluginCaption) << c.row;
    EXPECT_FALSE(view.emptyDescription) << c.row;
  }
  // With no rows at all the empty description is asked for; in the loop above, row -1 with rows
  // present does not ask for it.
  EXPECT_TRUE(SelectPlugInRow({}, plugIns, -1).emptyDescription);
  EXPECT_TRUE(SetupRunsPlugInConfiguration('4'));
  EXPECT_FALSE(SetupRunsPlugInConfiguration('3'));
}

// The new checks are passed as one flag per listed row and compared with the marks the rows began
// with.
TEST(FileSharingModel, OkStoresAndDeletesOnlyChangedMarks) {
  const std::vector<SharingPlugIn> plugIns = PlugIns();
  const std::vector<SharingPlugInRow> rows = ListedPlugIns(plugIns);
  // Views unchecked (marked: deleted, event 0), Web checked (stored, event
  // -1), the switched-off row's check ignored, Own setup left unchecked.
  const std::vector<PlugInMarkChange> changes = PlugInMarkChanges(rows, plugIns, {false, true, true, false});
  ASSERT_EQ(changes.size(), 2u);
  // As in the rows, this is the index in the full plug-in list: the change in row 0 is reported
  // for plug-in 1.
  EXPECT_EQ(changes[0].plugIn, 1u);
  EXPECT_FALSE(changes[0].store);
  EXPECT_EQ(changes[0].eventExtra, 0);
  EXPECT_EQ(changes[1].plugIn, 2u);
  EXPECT_TRUE(changes[1].store);
  EXPECT_EQ(changes[1].eventExtra, -1);
  // Rows as they were: nothing stored, no event.
  EXPECT_TRUE(PlugInMarkChanges(rows, plugIns, {true, false, false, false}).empty());
}

// The room is 248 less the length of the node name, so 8 leaves 240. A name of 300 must give 0, as
// an unsigned 248 - 300 would wrap to a huge size.
TEST(FileSharingModel, TheMessageLeavesRoomForTheNodeName) {
  EXPECT_EQ(SharingMessageRoom(8), 240u);
  EXPECT_EQ(SharingMessageRoom(0), 248u);
  EXPECT_EQ(SharingMessageRoom(300), 0u);
}

}  // namespace
}  // namespace tabulo::hosts
