// Counted texts: owned and borrowed, stretches of them, and rewritten copies.
#include <gtest/gtest.h>

#include "qe_string.h"

// Checks who holds the characters of a text, how stretches of it are limited, and how a rewritten
// copy is assembled from pieces.
TEST(QeString, OwnedBorrowedAndCompared) {
  QeString owned;
  ASSERT_TRUE(owned.setText("select * from t", 15));
  EXPECT_TRUE(owned.ownsText());
  EXPECT_STREQ(owned.text(), "select * from t");
  char caller[] = "select";
  QeString borrowed;
  borrowed.attach(caller, 6);
  EXPECT_FALSE(borrowed.ownsText());
  // The same pointer, not just the same characters: attaching makes no copy.
  EXPECT_EQ(borrowed.text(), caller);
  EXPECT_EQ(borrowed.compare(owned), -1);  // a prefix sorts first
  EXPECT_EQ(owned.compare(borrowed), 1);
  QeString same;
  same.attach("select", 6);
  EXPECT_EQ(borrowed.compare(same), 0);
  borrowed.detach();
  EXPECT_EQ(borrowed.length(), 0u);
  EXPECT_STREQ(borrowed.text(), "");
}

TEST(QeString, SubStringsClampToTheirText) {
  QeString text;
  text.attach("UPDATE t SET a=1", 16);
  QeSubString verb(text, 0, 6);
  EXPECT_EQ(verb.copy(), "UPDATE");
  QeSubString tail(text, 13, 100);
  EXPECT_EQ(tail.copy(), "a=1");
  // An offset past the end moves back to the text's length, 16, and leaves nothing to show.
  QeSubString beyond(text, 40, 2);
  EXPECT_EQ(beyond.length(), 0u);
  EXPECT_EQ(beyond.offset(), 16u);
}

TEST(QeString, ReplaceStringRewrites) {
  QeString source;
  source.attach("a = ? AND b = ?", 15);
  QeReplaceString builder;
  // The builder keeps a position in the source: it copies 0 to 4, replaces the mark at 4, copies 5
  // to 14 and replaces the mark at 14. Nothing is left for finish to copy.
  builder.copyUpTo(source, 4);
  builder.addText("'x'");
  builder.skipTo(5);
  builder.copyUpTo(source, 14);
  builder.addBytes("42", 2);
  builder.skipTo(15);
  builder.finish(source);
  EXPECT_EQ(builder.result(), "a = 'x' AND b = 42");
}
