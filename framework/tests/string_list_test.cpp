// String lists, map resources and resource references, read from the test
// resources: index bases, counts, damaged lists and cut-off strings.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "test_support.h"
#include "xresource.h"

namespace {

// The tests read fixed resources by id through the different ways in: functions that fill a
// length-prefixed buffer or an XString, list objects, map resources, plain resource references,
// the string table and an iterator. The expected values mirror the contents of those resources, so
// both must change together, and id 29999 has to stay unused because it stands for a missing
// resource. Text and Pascal turn results into std::string by their stored length, so that a NUL
// inside would not cut the comparison short. The fixture makes the resources available before a
// test runs.
std::string Text(const XString& text) { return std::string(reinterpret_cast<const char*>(text.Text()), text.Length()); }
std::string Pascal(const unsigned char* text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }

class StringLists : public ::testing::Test {
 protected:
  void SetUp() override { UseTestResources(); }
};

TEST_F(StringLists, CountIsTheNumberOfTerminators) {
  EXPECT_EQ(XCountIndString(30001), 2);
  EXPECT_EQ(XCountIndString(30002), 0);  // text without a NUL
  EXPECT_EQ(XCountIndString(29999), 0);  // no such list
}

TEST_F(StringLists, RawBufferCountsFromOneStringObjectFromZero) {
  unsigned char raw[256];
  XGetIndString(raw, 30001, 1);
  EXPECT_EQ(Pascal(raw), "A");
  XString text;
  // The same index 1 gives "BC" here, as this overload counts from 0. Changing the type of the
  // first argument thus shifts the result by one and still compiles.
  XGetIndString(text, 30001, 1, false);
  EXPECT_EQ(Text(text), "BC");
  XStringListResource list(30001);
  list.Get(0, text, false);
  EXPECT_EQ(Text(text), "A");
  XIndString indString(30001, 1, false);
  EXPECT_EQ(Text(indString.Get()), "BC");
  indString.Reload(30001, 0);
  EXPECT_EQ(Text(indString.Get()), "A");
}

TEST_F(StringLists, IndexOutsideTheListYieldsTheEmptyString) {
  // The length byte starts at 9, so a 0 found later was written by the call.
  unsigned char raw[256] = {9, 'x'};
  struct Case { int16_t list; int32_t index; };
  for (Case c : {Case{30001, 2}, Case{30001, -1}, Case{30002, 0}, Case{29999, 0}}) {
    XString text("stale");
    XGetIndString(text, c.list, c.index, true);
    EXPECT_EQ(text.Length(), 0) << c.list << " " << c.index;
  }
  // The list has two strings: counting from one, 3 is the first index past its end and 0 lies
  // before its start.
  XGetIndString(raw, 30001, 3);
  EXPECT_EQ(raw[0], 0);
  XGetIndString(raw, 30001, 0);
  EXPECT_EQ(raw[0], 0);
}

TEST_F(StringLists, LongStringsAreCutTo255AndTheNextStillFound) {
  XString text;
  XGetIndString(text, 30006, 0, false);
  // The loop builds 27 copies, 270 characters, of which 255 are expected: the most that a one-byte
  // length can state.
  std::string expected;
  while (expected.size() < 270) expected += "abcdefghij";
  EXPECT_EQ(Text(text), expected.substr(0, 255));
  // Finding "after" shows that the scan steps over the whole long string, not just over the 255
  // characters that were kept.
  XGetIndString(text, 30006, 1, false);
  EXPECT_EQ(Text(text), "after");
}

TEST_F(StringLists, FindGivesTheFirstEqualString) {
  XStringListResource list(30001);
  EXPECT_EQ(list.Find(XString("BC")), 1);
  EXPECT_EQ(list.Find(XString("A")), 0);
  // "B" is only the beginning of "BC"; a match needs the whole string.
  EXPECT_EQ(list.Find(XString("B")), -1);
  EXPECT_EQ(XStringListResource(29999).Find(XString("A")), -1);
}

TEST_F(StringLists, UnmappedTextKeepsTheWindowsBytes) {
  XString text;
  XGetIndString(text, 30007, 0, false);
  EXPECT_EQ(Text(text), "caf\xE9");
}

TEST_F(StringLists, MappedTextIsInTheStoredCharacterSet) {
  // Expected bytes come from Python's mac_roman codec.
  const std::vector<unsigned char> expected = {TABULO_EXPECT_MAPPED_CAFE};
  XString text;
  XGetIndString(text, 30007, 0, true);
  EXPECT_EQ(std::vector<unsigned char>(text.Text(), text.Text() + text.Length()), expected);
}

TEST_F(StringLists, AnsiListsCountFromZeroAndEndAtTheCount) {
  XAnsiStringListResource list(30003);
  EXPECT_EQ(list.Count(), 2);
  ASSERT_NE(list.Get(0), nullptr);
  // Four bytes are compared so that the NUL after "abc" is checked too.
  EXPECT_EQ(std::string(list.Get(0), 4), std::string("abc\0", 4));
  EXPECT_STREQ(list.Get(1), "x");
  EXPECT_EQ(list.Get(2), nullptr);
  EXPECT_EQ(list.Get(-1), nullptr);
  EXPECT_EQ(list.Find("abc"), 0);
  XAnsiStringListResource missing(29999);
  EXPECT_EQ(missing.Count(), 0);
  EXPECT_EQ(missing.Get(0), nullptr);
}

TEST_F(StringLists, DamagedAnsiListReadsOnlyItsWholeEntries) {
  XAnsiStringListResource list(30004);
  EXPECT_EQ(list.Count(), 3);  // as stored
  EXPECT_STREQ(list.Get(0), "ok");
  EXPECT_EQ(list.Get(1), nullptr);  // its length runs past the resource
  // Where an entry starts depends on the lengths before it, so nothing after the damaged entry can
  // be located.
  EXPECT_EQ(list.Get(2), nullptr);
}

TEST_F(StringLists, MapResourceIsCutTo255Bytes) {
  unsigned char map[256];
  XGetMapResource(map, 30005);
  std::string expected;
  while (expected.size() < 300) expected += "0123456789";
  EXPECT_EQ(map[0], 255);
  EXPECT_EQ(Pascal(map), expected.substr(0, 255));
  // The missing map must replace the 255 left in the buffer by the call before.
  XGetMapResource(map, 29999);
  EXPECT_EQ(map[0], 0);
}

TEST_F(StringLists, ResourceReferenceReportsSizeAndErrors) {
  XResource list(kXStringListType, 30001);
  // The 5 bytes are "A", a NUL, "BC" and a NUL.
  EXPECT_EQ(list.GetSize(), 5u);
  EXPECT_NE(list.Lock(), nullptr);
  EXPECT_EQ(list.GetErr(), XResource::kNoErr);
  XResource missing(kXStringListType, 29999);
  // A missing resource gives the largest 32-bit value as its size, which keeps it apart from an
  // empty one; GetErr gives the reason.
  EXPECT_EQ(missing.GetSize(), 0xFFFFFFFFu);
  EXPECT_EQ(missing.GetErr(), XResource::kNotFound);
  // The third argument narrows the search: with 5 the list is not found, and there is no falling
  // back to the one found without it.
  XResource otherCountry(kXStringListType, 30001, 5);
  EXPECT_EQ(otherCountry.Lock(), nullptr);
  EXPECT_EQ(otherCountry.GetErr(), XResource::kNotFound);
  EXPECT_TRUE(XResource::ResourceExists(kXMapResourceType, 30005));
  // An id counts only together with its type: 30001 is a string list, not a map.
  EXPECT_FALSE(XResource::ResourceExists(kXMapResourceType, 30001));
}

TEST_F(StringLists, LoadsStringsOfTheStringTable) {
  XCString text;
  EXPECT_TRUE(XLoadString(text, 30100));
  EXPECT_STREQ(text, "Test string");
  EXPECT_TRUE(XLoadString(text, 30101));
  EXPECT_STREQ(text, "Second\nprompt");
  EXPECT_FALSE(XLoadString(text, 30102));
  // The failed load emptied the text, which still held the second string.
  EXPECT_TRUE(text.IsEmpty());
}

class CollectingIterator : public XResourceIterator {
 public:
  CollectingIterator(uint32_t type, size_t stopAfter) : XResourceIterator(type), fStopAfter(stopAfter) {}
  bool DoResource(XResource& resource) override {
    ids.push_back(resource.GetID());
    // The id is stored before the limit is tested, so a limit of 1 collects one id and then ends
    // the iteration by returning false.
    return ids.size() < fStopAfter;
  }
  std::vector<int16_t> ids;

 private:
  size_t fStopAfter;
};

TEST_F(StringLists, IteratorVisitsEveryResourceOfTheTypeUntilToldToStop) {
  CollectingIterator all(kXAnsiStringListType, 100);
  all.Iterate();
  // Sorting keeps the test independent of the order in which resources are visited.
  std::sort(all.ids.begin(), all.ids.end());
  EXPECT_EQ(all.ids, (std::vector<int16_t>{30003, 30004}));
  CollectingIterator first(kXStringListType, 1);
  first.Iterate();
  EXPECT_EQ(first.ids.size(), 1u);
}

}  // namespace
