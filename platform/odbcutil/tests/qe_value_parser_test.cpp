// Attribute lists: parsing, lookups without case, unused attributes, faults
// with their offsets and writing the list back.
#include <gtest/gtest.h>

#include <string>

#include "qe_value_parser.h"

// Parses connect strings and looks attributes up by name, which also marks them as used. Later
// tests check lists divided by zero bytes, the offsets reported for faults, and that a built
// string parses back to the same values. A length of -1 stands for zero-terminated text.
TEST(QeValueParser, ReadsConnectStrings) {
  QeValueParser parser;
  const char text[] = " DSN = Sales ;uid=ann;PWD={a;b}c};Extra=1;dsn=Other;;";
  ASSERT_EQ(parser.parse(text, -1), kQeSuccess);
  // DSN, uid, PWD and Extra; the repeated dsn and the empty items add nothing.
  EXPECT_EQ(parser.count(), 4u);
  EXPECT_STREQ(parser.getAttributeValue("dsn"), "Sales");  // the first occurrence counts
  // The second name is tried as an alternative to the first.
  EXPECT_STREQ(parser.getAttributeValue("UserID", "UID"), "ann");
  EXPECT_STREQ(parser.getAttributeValue("pwd"), "a;b");
  EXPECT_EQ(parser.getAttributeValue("Missing"), nullptr);
  EXPECT_STREQ(parser.getUnusedAttribute(), "Extra=1");
  EXPECT_EQ(parser.getUnusedAttribute(), nullptr);
}

TEST(QeValueParser, ZeroDividedListsNeedTheirLength) {
  const char list[] = "DSN=One\0Description=Two words\0\0";
  QeValueParser parser;
  // Subtracting one drops only the terminator the compiler adds; the zero bytes written in the
  // literal stay in.
  ASSERT_EQ(parser.parse(list, sizeof list - 1), kQeSuccess);
  EXPECT_STREQ(parser.getAttributeValue("Description"), "Two words");
  QeValueParser firstOnly;
  ASSERT_EQ(firstOnly.parse(list, -1), kQeSuccess);  // stops at the first zero byte
  EXPECT_EQ(firstOnly.count(), 1u);
}

TEST(QeValueParser, FaultsTellWhereTheItemStarts) {
  struct Case { const char* text; size_t offset; };
  // In the first case "DSN=a;" takes six characters, so the faulty item starts at 6.
  const Case cases[] = {{"DSN=a;oops;UID=b", 6}, {"=x", 0}, {"DSN=a;PWD={open", 6}, {"DSN", 0}};
  for (const Case& c : cases) {
    QeValueParser parser;
    EXPECT_EQ(parser.parse(c.text, -1), kQeFailure) << c.text;
    EXPECT_EQ(parser.errorOffset(), c.offset) << c.text;
  }
}

TEST(QeValueParser, BuildsTheListBack) {
  QeValueParser parser;
  ASSERT_EQ(parser.parse("DSN=Sales;PWD={x;y}", -1), kQeSuccess);
  parser.addAttribute("uid", "bob");
  // Replaces the value in place: the item keeps its position and its first spelling, PWD.
  parser.addAttribute("Pwd", "plain");
  parser.addAttribute("Empty", "");
  EXPECT_EQ(parser.buildString(), "DSN=Sales;PWD=plain;uid=bob;Empty=;");
  // The leading space and the semicolon would be lost or misread without braces, so the list is
  // written with them.
  parser.addAttribute("PWD", " spaced;");
  parser.removeAttribute("uid");
  EXPECT_EQ(parser.buildString(), "DSN=Sales;PWD={ spaced;};Empty=;");
  QeValueParser again;
  ASSERT_EQ(again.parse(parser.buildString().c_str(), -1), kQeSuccess);
  EXPECT_STREQ(again.getAttributeValue("PWD"), " spaced;");
}
