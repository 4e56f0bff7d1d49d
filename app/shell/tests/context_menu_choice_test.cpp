// Which context menu each request opens, the record and preview menus'
// items, and the help numbers of places and of menu commands.
#include "context_menu_choice.h"

#include <gtest/gtest.h>

#include "doc_record.h"

namespace tabulo::shell {
namespace {

using K = ContextMenuKind;

TEST(ContextMenuChoiceTest, EachRequestOpensItsModesMenu) {
  struct Case {
    uint8_t mode;
    bool keyboard, inContent, inPlace, popup, input;
    K expected;
  } cases[] = {
      {kBrowseMode, true, true, false, false, false, K::kRecord},
      {kBrowseMode, true, true, false, false, true, K::kField},
      {kFindMode, true, true, false, false, false, K::kRecord},
      {kFindMode, true, true, false, false, true, K::kField},
      {kBrowseMode, true, false, false, false, true, K::kField},  // the key has no point to be outside
      {kBrowseMode, false, true, false, false, true, K::kByClick},  // right clicks go to the click handling
      {kFindMode, false, true, false, false, false, K::kByClick},
      {kBrowseMode, false, false, false, false, false, K::kNone},  // a point outside the content
      {kPreviewMode, false, true, false, false, false, K::kPreview},
      {kPreviewMode, true, true, false, false, false, K::kPreview},
      {kPreviewMode, false, false, false, false, false, K::kNone},
      {kLayoutMode, false, true, false, false, false, K::kLayout},
      {kLayoutMode, true, false, false, false, false, K::kLayout},
      {kBrowseMode, true, true, true, false, true, K::kNone},  // an object active in place
      {kPreviewMode, false, true, true, false, false, K::kNone},
      {kLayoutMode, false, true, false, true, false, K::kNone},  // a pop-up already up
      {kFindMode, true, true, false, true, true, K::kNone},
  };
  for (const Case& c : cases) {
    ContextMenuRequest request;
    request.mode = c.mode;
    request.keyboard = c.keyboard;
    request.inContent = c.inContent;
    request.objectInPlace = c.inPlace;
    request.popupUp = c.popup;
    request.activeInput = c.input;
    EXPECT_EQ(ChooseContextMenu(request), c.expected)
        << int(c.mode) << " keyboard " << c.keyboard << " content " << c.inContent << " in place " << c.inPlace
        << " popup " << c.popup << " input " << c.input;
  }
}

TEST(ContextMenuChoiceTest, ARightClickInTheRecordsShowsTheRecordMenuUnlessAFieldTookItOrTheDocumentRestricts) {
  EXPECT_TRUE(RecordMenuFollowsClick(false, false));
  EXPECT_FALSE(RecordMenuFollowsClick(false, true));
  EXPECT_FALSE(RecordMenuFollowsClick(true, false));
  EXPECT_FALSE(RecordMenuFollowsClick(true, true));
}

TEST(ContextMenuChoiceTest, RecordAndPreviewMenusHoldTheirCommandsInOrder) {
  struct Case {
    std::vector<ContextMenuItem> items;
    std::vector<std::pair<uint16_t, int16_t>> expected;
  } cases[] = {
      {RecordContextMenuItems(kBrowseMode),
       {{57634, 15}, {0, -1}, {50157, -1}, {50161, -1}, {50158, -1}, {0, -1}, {50196, -1}}},
      {RecordContextMenuItems(kFindMode),
       {{57634, 17}, {0, -1}, {50209, -1}, {50210, -1}, {50211, -1}, {0, -1}, {50196, -1}}},
      {PreviewContextMenuItems(), {{57634, 16}, {0, -1}, {0xE106, -1}, {0xE107, -1}}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.items.size(), c.expected.size());
    for (size_t i = 0; i < c.items.size(); ++i) {
      EXPECT_EQ(c.items[i].command, c.expected[i].first) << i;
      EXPECT_EQ(c.items[i].text, c.expected[i].second) << i;
    }
  }
}

TEST(ContextMenuChoiceTest, APlacesHelpNumberIsItsBasePlusItsItemOrTheModesBase) {
  struct Case {
    uint8_t mode;
    bool inContent;
    MenuPlace content, status;
    uint32_t expected;
  } cases[] = {
      {kFindMode, true, {}, {}, 0xAC00},  // the empty content of a find window
      {kBrowseMode, true, {}, {0xAA00, 2}, 0xAA00},  // a status item does not count inside
      {kPreviewMode, true, {}, {}, 0xAD00},
      {kLayoutMode, true, {0xAE00, 0}, {}, 0xAE00},  // a part label
      {kLayoutMode, true, {}, {}, 0xAB00},
      {kBrowseMode, false, {}, {0xAA00, 2}, 0xAA02},  // the zoom percentage
      {kFindMode, false, {}, {0xAC00, 1}, 0xAC01},
      {kFindMode, false, {0xAE00, 3}, {0xAA00, 4}, 0xAA04},  // zoom controls are browse's in every mode
      {kPreviewMode, false, {}, {}, 0xAD00},  // outside, on nothing
      {kLayoutMode, false, {}, {0xAB00, 1}, 0xAB01},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ContextMenuFor(c.mode, c.inContent, c.content, c.status), c.expected)
        << int(c.mode) << " content " << c.inContent;
  for (uint32_t base : {0xAA00u, 0xAB00u, 0xAC00u, 0xAD00u, 0xAE00u}) EXPECT_TRUE(IsMenuBaseAlone(base)) << base;
  for (uint32_t other : {0u, 0xAA02u, 0xAF00u, 0x1AA00u, 0xA900u}) EXPECT_FALSE(IsMenuBaseAlone(other)) << other;
}

TEST(ContextMenuChoiceTest, AMenuCommandsHelpNumberReducesRunTimeItemsToTheirMenusFirstNumber) {
  struct Case {
    uint16_t command;
    uint32_t expected;
  } cases[] = {
      {0xE140, 0x1E140},  // About
      {50157, 0x10000 + 50157},
      {0xC000, 0x1C000},
      {0x8000, 0x18000},  // the first script
      {0x8005, 0x18000},
      {0x81FF, 0x18100},  // a plug-in item
      {0x8203, 0x18200},  // an object verb
      {0xBFFF, 0x1BF00},
      {0x7FFF, 0x17FFF},  // below the built menus
      {0xFF02, 0x1FF02},  // a window-list item
  };
  for (const Case& c : cases) EXPECT_EQ(MenuCommandHelpContext(c.command), c.expected) << std::hex << c.command;
}

}  // namespace
}  // namespace tabulo::shell
