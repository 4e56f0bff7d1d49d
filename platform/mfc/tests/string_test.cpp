// CString operations and sub-string extraction.
#include <afx.h>
#include <gtest/gtest.h>

namespace {

// Checks string buffers, slicing, searching, formatting and field extraction, including arguments
// outside the text.
TEST(CStringTest, BufferAccessAndRelease) {
  CString text("abc");
  char* buffer = text.GetBuffer(10);
  // This overwrites the terminator of "abc", so a new one must follow before ReleaseBuffer
  // measures the text.
  buffer[3] = 'd';
  buffer[4] = '\0';
  text.ReleaseBuffer();
  EXPECT_STREQ(text, "abcd");
  text.GetBuffer(2);
  text.ReleaseBuffer(2);
  EXPECT_STREQ(text, "ab");
}

TEST(CStringTest, PartsAndSearches) {
  CString text("Tabulo Pro");
  EXPECT_STREQ(text.Left(3), "Tab");
  EXPECT_STREQ(text.Right(3), "Pro");
  EXPECT_STREQ(text.Mid(7), "Pro");
  EXPECT_STREQ(text.Mid(20), "");
  EXPECT_STREQ(text.Left(-1), "");
  EXPECT_EQ(text.Find('o'), 5);
  EXPECT_EQ(text.ReverseFind('o'), 9);
  EXPECT_EQ(text.Find("Pro"), 7);
  EXPECT_EQ(text.Find('z'), -1);
  EXPECT_EQ(text.CompareNoCase("TABULO PRO"), 0);
  EXPECT_LT(text.Compare("Tabulo Zed"), 0);
}

TEST(CStringTest, FormatsAnyLength) {
  CString text;
  // A variable argument list applies no conversion to a character pointer, hence the explicit
  // operator call. The length is 300 + 1 + 2 = 303.
  text.Format("%s-%d", CString('x', 300).operator LPCTSTR(), 42);
  EXPECT_EQ(text.GetLength(), 303);
  EXPECT_STREQ(text.Right(3), "-42");
}

TEST(CStringTest, ExtractsSubStrings) {
  CString part;
  EXPECT_TRUE(AfxExtractSubString(part, "Title\nPrompt\nTip", 1));
  EXPECT_STREQ(part, "Prompt");
  EXPECT_TRUE(AfxExtractSubString(part, "Title", 0));
  EXPECT_STREQ(part, "Title");
  // A missing field must also clear the "Title" left in the output.
  EXPECT_FALSE(AfxExtractSubString(part, "Title", 1));
  EXPECT_STREQ(part, "");
}

}  // namespace
