// The container items of a field's menu and the pruned copy of a bar menu.
#include "field_menu_items.h"

#include <gtest/gtest.h>

#include "container_pictures.h"

namespace tabulo::browse {
namespace {

TEST(FieldMenuItemsTest, OnlyEnabledCommandsStayWithSeparatorsBetweenThem) {
  const MenuEntry S{0, false};
  const MenuEntry on{1, true}, off{2, false};
  struct Case {
    std::vector<MenuEntry> entries;
    std::vector<int> kept;
  } cases[] = {
      {{}, {}},
      {{off, S, off}, {}},                           // nothing enabled: nothing, not even a separator
      {{S, on, S}, {1}},                             // none first or last
      {{on, S, S, on}, {0, 2, 3}},                   // one of two in a row
      {{on, S, off, S, on}, {0, 3, 4}},              // a group emptied leaves one separator
      {{on, off, S, off, off, S, on, on}, {0, 5, 6, 7}},
      {{on, S, off, off}, {0}},                      // a group emptied at the end
      {{off, S, on, off, S}, {2}},
  };
  for (const Case& c : cases) EXPECT_EQ(KeptMenuEntries(c.entries), c.kept);
}

std::vector<uint16_t> Commands(const ContainerMenu& menu) {
  std::vector<uint16_t> commands;
  for (const ContainerMenuItem& item : menu.items) commands.push_back(item.objectVerbs ? 1 : item.command);
  return commands;
}

TEST(FieldMenuItemsTest, AnEmptyContainerOffersTheInsertsWithRecordSoundAsDefault) {
  ContainerMenu menu = ContainerContextItems(nullptr, true, true);
  EXPECT_EQ(Commands(menu), (std::vector<uint16_t>{0xE200, 50257, 50168, 49252}));
  EXPECT_EQ(menu.defaultItem, 3);
  EXPECT_EQ(menu.items[0].textIndex, 31);
  EXPECT_EQ(menu.items[3].textIndex, 34);
  // Recording not possible now: no default.
  EXPECT_EQ(ContainerContextItems(nullptr, true, false).defaultItem, -1);
}

TEST(FieldMenuItemsTest, EachKindOfItemAddsItsCommandBeforeTheInserts) {
  std::vector<uint32_t> picture{Tag("PICT"), Tag("GIFf")};
  ContainerMenu menu = ContainerContextItems(&picture, true, true);
  EXPECT_EQ(Commands(menu), (std::vector<uint16_t>{0xE200, 50257, 50168, 49252}));  // nothing of its own, no separator
  EXPECT_EQ(menu.defaultItem, -1);  // a value that was read never defaults to recording

  std::vector<uint32_t> sound{Tag("PICT"), Tag("snd ")};
  menu = ContainerContextItems(&sound, true, true);
  EXPECT_EQ(Commands(menu), (std::vector<uint16_t>{49251, 0, 0xE200, 50257, 50168, 49252}));
  EXPECT_EQ(menu.defaultItem, 0);
  EXPECT_EQ(menu.items[0].textIndex, 1);

  std::vector<uint32_t> movie{Tag("PATH")};
  menu = ContainerContextItems(&movie, false, true);
  EXPECT_EQ(Commands(menu), (std::vector<uint16_t>{49253, 0, 0xE200, 50257, 50168, 49252}));
  EXPECT_FALSE(menu.items[0].enabled);  // no movie service
  EXPECT_TRUE(ContainerContextItems(&movie, true, true).items[0].enabled);
  EXPECT_EQ(menu.items[0].textIndex, 2);

  std::vector<uint32_t> object{Tag("EMBO"), Tag("META")};
  menu = ContainerContextItems(&object, true, true);
  EXPECT_EQ(Commands(menu), (std::vector<uint16_t>{1, 0, 0xE200, 50257, 50168, 49252}));
  EXPECT_EQ(menu.defaultItem, -1);  // the verbs choose their own
}

}  // namespace
}  // namespace tabulo::browse
