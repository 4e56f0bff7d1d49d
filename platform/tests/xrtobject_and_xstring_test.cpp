// Tests of the run-time object cells and the core library's string classes.
#include "core/xrtobject.h"
#include "core/xstring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Checks who owns the object in an XRTObject cell, and how the string classes cut, compare and
// convert text. CountedData raises and lowers this count as it is built and destroyed, which shows
// an object made twice, deleted or left over. The count must be back at 0 when a cell test ends,
// since the next one relies on it. FakeLoader supplies the text for LoadStringA once
// XSetStringLoader has installed it.
int gLiveObjects = 0;

class CountedData : public XRTData {
 public:
  CountedData() { ++gLiveObjects; }
  // Overrides a virtual destructor, so the count also falls when the object is deleted through an
  // XRTData pointer.
  ~CountedData() override { --gLiveObjects; }
  int value = 7;
};

XRTData* MakeCounted() { return new CountedData; }
XRTData* MakeNothing() { return nullptr; }

TEST(XRTObject, MadeOnFirstUseAndKept) {
  {
    XRTObject cell;
    EXPECT_EQ(nullptr, cell.GetDataNA());
    XRTData* first = cell.GetData(MakeCounted);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(1, gLiveObjects);
    EXPECT_EQ(first, cell.GetData(MakeCounted));
    EXPECT_EQ(first, cell.GetDataNA());
    EXPECT_EQ(1, gLiveObjects);
    EXPECT_EQ(7, static_cast<CountedData*>(first)->value);
  }
  EXPECT_EQ(0, gLiveObjects);  // the cell deletes what it still holds
}

TEST(XRTObject, SetDataHandsBackTheOldObject) {
  XRTObject cell;
  EXPECT_EQ(nullptr, cell.GetData(MakeNothing));
  auto* mine = new CountedData;
  EXPECT_EQ(nullptr, cell.SetData(mine));
  EXPECT_EQ(mine, cell.GetData(MakeCounted));
  // The old object now belongs to the caller, who must delete it; the emptied cell will not.
  XRTData* old = cell.SetData(nullptr);
  EXPECT_EQ(mine, old);
  EXPECT_EQ(nullptr, cell.GetDataNA());
  delete old;
  EXPECT_EQ(0, gLiveObjects);
}

TEST(XString, CopyAndAppendAreCutToTheMaximum) {
  XString s;
  s.DoStrCopy("hello", 5);
  EXPECT_EQ(5, s.Length());
  // The maximum limits the whole string, not the added part: 5 + 6 = 11 is cut to 8, which takes
  // only " wo".
  s.DoStrAppend(" world", 6, 8);
  EXPECT_EQ("hello wo", std::string(reinterpret_cast<const char*>(s.Text()), 8));
  EXPECT_EQ(8, s.Length());
  std::string longText(400, 'z');
  s.DoStrCopy(longText.data(), 400);
  EXPECT_EQ(255, s.Length());
  s.DoStrAppend("more", 4);
  EXPECT_EQ(255, s.Length());
  s.DoStrCopy("abc", 3, 2);
  EXPECT_EQ(2, s.Length());
}

TEST(XString, CompareExactlyOrIgnoringCase) {
  XString s("Times");
  EXPECT_EQ(0, s.DoCompare("Times", 5, 1));
  EXPECT_NE(0, s.DoCompare("TIMES", 5, 1));
  EXPECT_EQ(0, s.DoCompare("TIMES", 5, 0));
  // EXPECT_GT(0, x) passes for a negative x, so "Times" sorts before the longer "Timesx".
  EXPECT_GT(0, s.DoCompare("Timesx", 6, 1));
  EXPECT_LT(0, s.DoCompare("Time", 4, 0));
  EXPECT_GT(0, s.DoCompare("u", 1, 0));
}

int32_t FakeLoader(void*, uint32_t id, char* buffer, int32_t size) {
  if (id != 42) return 0;
  std::strncpy(buffer, "Forty-two", static_cast<size_t>(size));
  return 9;
}

TEST(XCString, BuildsLoadsAndCuts) {
  XCString s("abc");
  s += XCString("def");
  s += 'g';
  EXPECT_STREQ("abcdefg", s);
  EXPECT_STREQ("abc", s.Left(3));
  EXPECT_STREQ("abcdefg", s.Left(99));
  EXPECT_EQ(0, s.Compare("abcdefg"));
  EXPECT_GT(0, s.Compare("b"));
  char* buffer = s.GetBuffer(20);
  std::strcpy(buffer, "written");
  // Finds the new length from the terminator that strcpy wrote.
  s.ReleaseBuffer();
  EXPECT_EQ(7, s.GetLength());
  s.Empty();
  EXPECT_TRUE(s.IsEmpty());

  XSetStringLoader(FakeLoader);
  EXPECT_TRUE(s.LoadStringA(nullptr, 42));
  EXPECT_STREQ("Forty-two", s);
  // A failed load empties the string instead of leaving the earlier text.
  EXPECT_FALSE(s.LoadStringA(nullptr, 43));
  EXPECT_TRUE(s.IsEmpty());

  unsigned char pascal[256];
  // The size counts the length byte too, so 6 leaves room for 5 characters.
  XCStringToPStr("Forty-two", pascal, 6);
  EXPECT_EQ(5, pascal[0]);
  EXPECT_EQ(0, std::memcmp(pascal + 1, "Forty", 5));
  std::string longText(300, 'q');
  XCStringToPStr(longText.c_str(), pascal, 1000);
  EXPECT_EQ(255, pascal[0]);
}

TEST(XCString, JoinsIndexesAndFindsFromTheEnd) {
  XCString path("C:\\Programs\\Tool.exe");
  // Each doubled backslash is one character, which puts the last one at 11 and the T at 12.
  EXPECT_EQ(11, path.ReverseFind('\\'));
  EXPECT_EQ(-1, path.ReverseFind('/'));
  EXPECT_EQ('T', path[12]);
  EXPECT_STREQ("C:\\Programs\\", path.Left(path.ReverseFind('\\') + 1));
  XCString root("Software\\");
  EXPECT_STREQ("Software\\Key", root + "Key");
  EXPECT_STREQ("Software\\", root);  // the left side is not changed
}

TEST(XString, ClearsAndMapsInPlace) {
  XString s("abc");
  s.Text()[1] = 'X';
  EXPECT_EQ(0, s.DoCompare("aXc", 3, 1));
  s.Clear();
  EXPECT_EQ(0, s.Length());
  EXPECT_EQ(0, XString(static_cast<const char*>(nullptr)).Length());
}

}  // namespace
