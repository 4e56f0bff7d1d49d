// The define passwords dialog's boxes and both dialogs' buttons.
#include <gtest/gtest.h>

#include "access_dialog_rules.h"
#include "password_document.h"
#include "password_list.h"

namespace tabulo::access_dialogs {
namespace {

TEST(AccessDialogRules, WordsAndBoxesGoBothWays) {
  // The words written as numbers all carry bit 0x0001, because the way back always sets the open
  // bit. None has both menu bits, since the popup could bring back just one of them.
  const uint16_t words[] = {passwords::kFullAccessWord, 0x0001, 0x0005, 0x0023 | 0x0800, 0x07EF & ~0x0010, 0x1001};
  for (uint16_t word : words) EXPECT_EQ(PrivilegesFromBoxes(BoxesFromPrivileges(word)), word) << std::hex << word;
  PrivilegeBoxes boxes = BoxesFromPrivileges(0x0001);
  boxes[kPrintBox] = true;
  // Checking the print box adds 0x0004 to the open bit 0x0001.
  EXPECT_EQ(PrivilegesFromBoxes(boxes), 0x0005);
}

TEST(AccessDialogRules, BoxClicksFollowTheirRules) {
  PrivilegeBoxes boxes = BoxesFromPrivileges(0x0001);
  // ApplyBoxClick expects the box to be toggled already, so the test sets each box itself before
  // the call, as the system would.
  boxes[kCreateRecordsBox] = true;
  ApplyBoxClick(&boxes, kCreateRecordsBox);
  EXPECT_TRUE(boxes[kEditBox]);  // creating records implies editing them
  boxes[kEntireFileBox] = true;
  // The popup starts at 3 to show that checking the entire-file box puts it back to 1.
  boxes.popupItem = 3;
  ApplyBoxClick(&boxes, kEntireFileBox);
  EXPECT_EQ(PrivilegesFromBoxes(boxes), passwords::kFullAccessWord);
  EXPECT_EQ(boxes.popupItem, 1);
  for (int item = kPrintBox; item <= kLastBox; ++item) EXPECT_TRUE(boxes[item]) << item;
  // Unchecking one box must also take the entire-file check away.
  boxes[kScriptsBox] = false;
  ApplyBoxClick(&boxes, kScriptsBox);
  EXPECT_FALSE(boxes[kEntireFileBox]);
  // The open box cannot stay unchecked; the click puts it back.
  boxes[kOpenBox] = false;
  ApplyBoxClick(&boxes, kOpenBox);
  EXPECT_TRUE(boxes[kOpenBox]);
  PrivilegeBoxes full = BoxesFromPrivileges(passwords::kFullAccessWord);
  full.popupItem = 2;
  ApplyBoxClick(&full, kMenuPopup);
  // The popup change drops the entire-file box but leaves the nine single boxes checked. Together
  // with the open bit they make 0x07EF, and popup item 2 adds 0x0800.
  EXPECT_EQ(PrivilegesFromBoxes(full), 0x07EF | 0x0800);
}

// The facts are given in the order row selected, text empty, owner of the text, boxes differ,
// groups exist. The two remove rows differ in the last fact alone, which moves the default from
// the groups button to the overview button.
TEST(AccessDialogRules, PasswordButtonsTable) {
  struct Case {
    PasswordButtonFacts facts;
    bool create, change, remove;
    int defaultItem;
  } cases[] = {
      {{false, false, TextOwner::kNone, false, false}, true, false, false, kCreateButton},
      {{false, false, TextOwner::kOther, false, false}, false, false, false, kCancelItem},
      {{false, true, TextOwner::kNone, false, false}, true, false, false, kCreateButton},  // a blank password
      {{true, true, TextOwner::kNone, false, false}, false, false, true, kGroupsButton},
      {{true, true, TextOwner::kNone, false, true}, false, false, true, kOverviewButton},
      {{true, true, TextOwner::kNone, true, false}, false, true, false, kChangeButton},  // privileges only
      {{true, false, TextOwner::kNone, false, false}, true, true, false, kCreateButton},
      {{true, false, TextOwner::kSelectedOnly, false, false}, false, true, true, kChangeButton},  // a case variant
      {{true, false, TextOwner::kOther, false, false}, false, false, false, kCancelItem},
  };
  for (const Case& c : cases) {
    Buttons b = DefinePasswordButtons(c.facts);
    EXPECT_EQ(b.create, c.create);
    EXPECT_EQ(b.change, c.change);
    EXPECT_EQ(b.remove, c.remove);
    EXPECT_EQ(b.defaultItem, c.defaultItem);
  }
}

// The facts are given in the order row selected, name empty, same as selected, taken by another,
// taken by the selected group. In the two rows with a name taken by another group no button is
// offered, yet Create is expected as the default.
TEST(AccessDialogRules, GroupButtonsTable) {
  struct Case {
    GroupButtonFacts facts;
    bool create, change, remove;
    int defaultItem;
  } cases[] = {
      {{false, true, false, false, false}, false, false, false, kCancelItem},
      {{false, false, false, false, false}, true, false, false, kCreateButton},
      {{false, false, false, true, false}, false, false, false, kCreateButton},
      {{true, false, true, false, true}, false, false, true, kOverviewButton},
      {{true, false, false, false, true}, false, true, false, kChangeButton},  // renamed in case only
      {{true, false, false, true, false}, false, false, false, kCreateButton},
  };
  for (const Case& c : cases) {
    Buttons b = DefineGroupButtons(c.facts);
    EXPECT_EQ(b.create, c.create);
    EXPECT_EQ(b.change, c.change);
    EXPECT_EQ(b.remove, c.remove);
    EXPECT_EQ(b.defaultItem, c.defaultItem);
  }
  // The false says that the entry is not a blank password, so the row's text is just the number.
  EXPECT_EQ(passwords::PasswordRowText(2, false), "Password 2");
}

}  // namespace
}  // namespace tabulo::access_dialogs
