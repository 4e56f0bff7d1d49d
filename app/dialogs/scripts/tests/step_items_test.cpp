// The option dialogs' items read from stored bytes, which may come from a
// damaged or another file: an item too short for its layout opens as a new
// one; lengths that claim more than the item holds are cut at its end; an
// open-document text whose length does not match the item's size is
// dropped; what is read and written again keeps its values; the address
// book's names are joined while the text stays below 255 characters.
#include <gtest/gtest.h>

#include "step_items.h"

namespace tabulo::scripts_dialog {
namespace {

TEST(StepItems, ShortItemsOpenAsNewOnes) {
  const MailOptions mail = ReadMailItem(std::string(10, '\x01'));
  EXPECT_FALSE(mail.to.fromField);
  EXPECT_TRUE(mail.to.typed.empty());
  const DDEOptions dde = ReadDDEItem(std::string(100, '\0'));
  EXPECT_EQ(dde.serviceSource, 1);
  EXPECT_EQ(dde.topicSource, 2);
  EXPECT_EQ(ReadPauseItem(std::string(5, '\x02')).kind, 0);
  EXPECT_FALSE(ReadValueItem(std::string(200, '\x01')).fromField);
  EXPECT_FALSE(ReadOpenDocItem("aevtpdoc").print);
}

TEST(StepItems, LengthsAreReadWithinTheItem) {
  // DDE commands claiming 32767 bytes in an item of 290.
  std::string dde = WriteDDEItem(DDEOptions{});
  dde.resize(290, 'x');
  dde[266] = '\x7F';
  dde[267] = '\xFF';
  EXPECT_EQ(ReadDDEItem(dde).commands, std::string(290 - 268, '\0').replace(14, 8, 8, 'x'));
  // A mail message claiming more than is there.
  std::string mail = WriteMailItem(MailOptions{});
  mail[844] = '\x10';
  mail += "abc";
  EXPECT_EQ(ReadMailItem(mail).message, std::string(2, '\0') + "abc");
  // Texts whose length byte passes their slot stop at the slot.
  std::string url(kURLItemBytes, 'u');
  url[16] = char(255);
  url[272] = 0;
  EXPECT_EQ(ReadValueItem(url).typed.size(), 255u);
  std::string field = WritePauseItem(PauseOptions{1, std::string{char(0x7F), 1, 2}, 0, 0, 0});
  field[2] = char(0x7F);
  EXPECT_EQ(ReadPauseItem(field).fieldRef.size(), 16u);  // the length byte and 15 bytes
}

TEST(StepItems, OpenDocumentTextOfTheWrongSizeIsDropped) {
  OpenDocOptions typed;
  typed.target = OpenDocOptions::Target::kTyped;
  typed.text = "notepad";
  std::string item = WriteOpenDocItem(typed);
  EXPECT_EQ(ReadOpenDocItem(item).text, "notepad");
  item += "zz";
  EXPECT_EQ(ReadOpenDocItem(item).text, "");
}

TEST(StepItems, ReadAndWrittenAgain) {
  MailOptions mail;
  mail.to = {true, true, std::string{3, 2, 0, 5}, ""};
  mail.subject.typed = "Orders";
  mail.message = "Hello\rthere";
  mail.attachFile = true;
  const std::string item = WriteMailItem(mail);
  EXPECT_EQ(WriteMailItem(ReadMailItem(item)), item);
  DDEOptions dde;
  dde.topicSource = 0;
  dde.topicField = std::string{3, 2, 0, 9};
  dde.commands = "[open]";
  const std::string ddeItem = WriteDDEItem(dde);
  EXPECT_EQ(WriteDDEItem(ReadDDEItem(ddeItem)), ddeItem);
  PauseOptions pause{2, "", 1, 2, 3};
  EXPECT_EQ(WritePauseItem(ReadPauseItem(WritePauseItem(pause))), WritePauseItem(pause));
}

TEST(StepItems, AddressBookNamesStayBelowTheTypedLimit) {
  struct Case {
    std::vector<std::string> names;
    std::string joined;
  };
  const Case cases[] = {
      {{"Ada", "Grace"}, "Ada;Grace"},
      {{}, ""},
      {{"", "Ada", ""}, "Ada"},                                   // empty names add no separator
      {{std::string(254, 'x')}, std::string(254, 'x')},           // 254 fits
      {{std::string(255, 'x'), "Ada"}, "Ada"},                    // 255 does not, the next still may
      {{std::string(250, 'x'), "Adam", "Bo"}, std::string(250, 'x') + ";Bo"},  // 255 left out, 253 kept
  };
  for (const Case& c : cases) EXPECT_EQ(JoinAddressBookNames(c.names), c.joined) << c.names.size();
}

}  // namespace
}  // namespace tabulo::scripts_dialog
