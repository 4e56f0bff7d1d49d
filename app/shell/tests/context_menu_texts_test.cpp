// Verb numbers, verb and type-name texts, and the open-link item's text.
#include <gtest/gtest.h>

#include "context_menu_texts.h"

namespace tabulo::shell {
namespace {

// Checks how menu items for embedded objects and links get their command numbers, texts and
// enabled state. The verb's number is added to 0x8200 and held at 0x82FF, so large numbers share
// the last command.
TEST(ContextMenuTexts, VerbNumbersStopAtTheLastOne) {
  EXPECT_EQ(ObjectVerbCommand(0), 0x8200);
  EXPECT_EQ(ObjectVerbCommand(1), 0x8201);
  EXPECT_EQ(ObjectVerbCommand(254), 0x82FE);
  for (int verb = 255; verb < 300; ++verb) EXPECT_EQ(ObjectVerbCommand(verb), 0x82FF) << verb;
}

TEST(ContextMenuTexts, TypeNamesAndVerbTexts) {
  struct Case {
    const char* in;
    const char* out;
  } names[] = {{"Pa&int", "Paint"}, {"Sound && Music", "Sound && Music"}, {"&&&x&", "&&x"}, {"", ""}};
  // A single ampersand is dropped and a pair is kept. In "&&&x&" the first two stay, while the
  // third and the last go.
  for (const Case& c : names) EXPECT_EQ(MenuTypeName(c.in), c.out) << c.in;

  EXPECT_EQ(ObjectVerbText("^0 ^1 &Object", "Edit", "Paint"), "Edit Paint &Object");
  // The verb is put in first, so a "^1" inside the verb's name is replaced.
  EXPECT_EQ(ObjectVerbText("^0 ^1", "Play ^1", "Clip"), "Play Clip ^1");
  // The finished text is cut to 255 characters.
  std::string longVerb(300, 'v');
  EXPECT_EQ(ObjectVerbText("^0 ^1", longVerb, "Clip").size(), 255u);
}

TEST(ContextMenuTexts, VerbEnabling) {
  struct Case {
    bool paused, verb, editable, enabled;
  } cases[] = {{false, true, false, true},  {false, false, true, true}, {false, false, false, false},
               {true, true, true, false}};
  // Pausing overrides the rest; otherwise either flag alone enables the item.
  for (const Case& c : cases)
    EXPECT_EQ(ObjectVerbEnabled(c.paused, c.verb, c.editable), c.enabled) << c.paused << c.verb << c.editable;
}

TEST(ContextMenuTexts, LinkItems) {
  EXPECT_EQ(LinkItemText("Open ", std::string("a&b.html"), "Link"), "Open a&&b.html");
  EXPECT_EQ(LinkItemText("Open ", std::nullopt, "Link"), "Open Link");
  EXPECT_EQ(LinkItemText("Open ", std::string(244, 'x'), "Link"), "Open " + std::string(244, 'x'));
  // A name of 244 characters still fits; one more and the fallback text replaces it whole rather
  // than cutting it.
  EXPECT_EQ(LinkItemText("Open ", std::string(245, 'x'), "Link"), "Open Link");
}

}  // namespace
}  // namespace tabulo::shell
