// The attribute parser of connect strings and installer lists.
#include <gtest/gtest.h>

#include "base_error.h"
#include "base_value_parser.h"

// Exercises QeValueParser, which splits a string into key and value items at a separator, finds
// values by key without regard to case, and writes the items back as a string. The tests cover
// braces, counted lengths, error offsets and the zero-separated installer form. The last one feeds
// it random texts and compares the items before and after a rebuild.
TEST(ValueParser, KeysWithoutCaseValuesInBracesAndBlanks) {
  QeValueParser parser(';');
  ASSERT_EQ(parser.parse(" DSN = Sales ;Driver={Tabulo; Pro};pwd=a b;;", SQL_NTS), kQeSuccess);
  ASSERT_EQ(parser.count(), 3u);
  EXPECT_STREQ(parser.getAttributeValue("dsn"), "Sales");
  EXPECT_STREQ(parser.getAttributeValue("DRIVER"), "Tabulo; Pro");
  EXPECT_STREQ(parser.getAttributeValue("X", "PWD"), "a b");
  EXPECT_EQ(parser.getAttributeValue("missing"), nullptr);
}

TEST(ValueParser, CountedLengthStopsEarly) {
  QeValueParser parser(';');
  // Three characters cover just "A=1", so the separator and the second item are never seen.
  ASSERT_EQ(parser.parse("A=1;B=2", 3), kQeSuccess);
  EXPECT_EQ(parser.count(), 1u);
  EXPECT_STREQ(parser.getAttributeValue("A"), "1");
}

TEST(ValueParser, MalformedItemsFailWithTheirOffset) {
  struct Case {
    const char* text;
    const char* offset;
  } cases[] = {{"A=1;junk", "4"}, {"A={open", "2"}, {"=1", "0"}, {"A={x}y", "5"}};
  for (const Case& c : cases) {
    BaseErrorList list;
    QeErrorKeeper::setErrorList(&list);
    QeValueParser parser(';');
    EXPECT_EQ(parser.parse(c.text, SQL_NTS), kQeFailure) << c.text;
    ASSERT_EQ(list.count(), 1u) << c.text;
    EXPECT_EQ(list.at(0)->text(), std::string("Error parsing connect string at offset ") + c.offset + ".");
    QeErrorKeeper::giveUpErrorList();
  }
}

TEST(ValueParser, InstallerListEndsAtTheEmptyItem) {
  // Two zeros in a row make an empty item, which ends the list. The length passed below still
  // covers IGNORED, so a count of 2 shows that the empty item stopped the parse.
  const char list[] = "DSN=x\0FCS=10\0\0IGNORED=1\0";
  QeValueParser parser('\0');
  ASSERT_EQ(parser.parse(list, sizeof list - 1), kQeSuccess);
  EXPECT_EQ(parser.count(), 2u);
  EXPECT_STREQ(parser.getAttributeValue("FCS"), "10");
}

TEST(ValueParser, UnaskedItemsAndRebuiltString) {
  QeValueParser parser(';');
  // The bare "y" makes this parse fail. The indexes checked below show that the next parse on the
  // same object keeps none of its items.
  ASSERT_EQ(parser.parse("A=1;B=x;y;C= pad", SQL_NTS), kQeFailure);
  ASSERT_EQ(parser.parse("A=1;B={x;y};C=3", SQL_NTS), kQeSuccess);
  parser.getAttributeValue("B");
  // The search starts at the given index and skips items already asked for: from 1 it passes B and
  // finds C at 2.
  EXPECT_EQ(parser.getUnusedAttribute(0), 0);
  EXPECT_EQ(parser.getUnusedAttribute(1), 2);
  EXPECT_EQ(parser.getUnusedAttribute(3), -1);
  // Setting "a" replaces the value of A in place and keeps the key's spelling, while the unknown D
  // goes to the end. Its outer blanks force braces, or parsing would trim them.
  parser.setAttribute("a", "one");
  parser.setAttribute("D", " spaced ");
  parser.removeAttribute("C");
  EXPECT_EQ(parser.buildString(), "A=one;B={x;y};D={ spaced }");
  QeValueParser again(';');
  ASSERT_EQ(again.parse(parser.buildString().c_str(), SQL_NTS), kQeSuccess);
  EXPECT_STREQ(again.getAttributeValue("D"), " spaced ");
  EXPECT_STREQ(again.getAttributeValue("B"), "x;y");
}

TEST(ValueParser, ClosingBracesInsideBracesAreDoubled) {
  QeValueParser parser(';');
  ASSERT_EQ(parser.parse("PWD={a}}b;c}", SQL_NTS), kQeSuccess);
  EXPECT_STREQ(parser.getAttributeValue("PWD"), "a}b;c");
  EXPECT_EQ(parser.buildString(), "PWD={a}}b;c}");
}

// Whatever the text, parsing either fails cleanly or gives items that survive
// being written out and parsed again.
TEST(ValueParser, RandomTextsRoundTrip) {
  const char alphabet[] = "=;{} aBk\t";
  // A fixed seed gives the same texts on every run, so a failure can be repeated.
  uint32_t seed = 12345;
  auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  int parsed = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    size_t length = next() % 24;
    // The minus one keeps the terminating zero of the alphabet out of the texts.
    for (size_t i = 0; i < length; ++i) text += alphabet[next() % (sizeof alphabet - 1)];
    QeValueParser parser(';');
    if (parser.parse(text.c_str(), static_cast<long>(text.size())) != kQeSuccess) continue;
    ++parsed;
    QeValueParser again(';');
    ASSERT_EQ(again.parse(parser.buildString().c_str(), SQL_NTS), kQeSuccess) << text;
    ASSERT_EQ(again.count(), parser.count()) << text;
    for (size_t i = 0; i < parser.count(); ++i) {
      EXPECT_EQ(again.key(i), parser.key(i)) << text;
      EXPECT_EQ(again.value(i), parser.value(i)) << text;
    }
  }
  // Guards against an empty pass: if nearly all the texts were refused, the comparisons above
  // would hardly run.
  EXPECT_GT(parsed, 300);
}
