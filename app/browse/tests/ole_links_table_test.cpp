// The Links dialog's table: the walk gives only the values whose stored
// 'OLER' item says linked, in order and each once; the open object's value
// reuses it; entries are made once per object; the changed flags decide what
// the dialog's end saves, and the open object is never released.
#include "ole_links_table.h"

#include <gtest/gtest.h>

#include "ole_stored_form.h"

namespace tabulo::browse {
namespace {

LinkKey Key(uint8_t n) {
  const uint8_t bytes[] = {2, 0x10, n};
  return LinkKeyOf(bytes);
}
std::vector<uint8_t> Item(uint8_t linked, uint8_t automatic = 1) {
  OleRecord record;
  record.linked = linked;
  record.autoUpdate = automatic;
  return OleRecordItem(record);
}

TEST(OleLinksTable, WalkGivesLinkedValuesInOrder) {
  const struct {
    const char* name;
    std::vector<LinkCandidate> candidates;
    std::vector<size_t> walked;
  } cases[] = {
      {"none", {}, {}},
      {"embedded only", {{Key(1), Item(0)}, {Key(2), Item(0)}}, {}},
      {"mixed", {{Key(1), Item(1)}, {Key(2), Item(0)}, {Key(3), Item(1, 0)}, {Key(4), {}}}, {0, 2}},
      // An empty value, an item of another length and a cut one are passed over.
      {"damaged", {{LinkKey{}, Item(1)}, {Key(2), {0, 8, 0, 0, 0, 1, 1}}, {Key(3), {0, 9, 0, 0, 0, 1, 1, 1, 0}}, {Key(4), Item(1)}},
       {3}},
  };
  for (const auto& c : cases) {
    LinksTable table(LinkWalk::kContainerFields, c.candidates, 0, LinkKey{});
    std::vector<size_t> walked;
    size_t at = 0;
    while (table.NextLinked(&at)) walked.push_back(at);
    EXPECT_EQ(walked, c.walked) << c.name;
    EXPECT_FALSE(table.NextLinked(&at)) << c.name;  // the walk stays ended
  }
}

TEST(OleLinksTable, OpenObjectIsReusedAndNeverReleased) {
  LinksTable table(LinkWalk::kContainerFields, {{Key(1), Item(1)}, {Key(2), Item(1)}, {Key(3), Item(1)}}, 0x500, Key(2));
  EXPECT_EQ(table.OpenObjectFor(0), 0u);
  EXPECT_EQ(table.OpenObjectFor(1), 0x500u);
  EXPECT_EQ(table.OpenObjectFor(7), 0u);
  table.Add(0x100, 0);
  table.Add(0x500, 1);
  table.Add(0x300, 2);
  table.Add(0x300, 2);  // once per object
  table.Add(0, 1);      // no object, no entry
  ASSERT_EQ(table.entries().size(), 3u);
  EXPECT_TRUE(table.entries()[1].key == Key(2));
  EXPECT_EQ(table.ToRelease(), (std::vector<uintptr_t>{0x100, 0x300}));
  // Without an open object the value with an empty key matches nothing.
  LinksTable closed(LinkWalk::kContainerFields, {{Key(1), Item(1)}}, 0, Key(1));
  EXPECT_EQ(closed.OpenObjectFor(0), 0u);
}

TEST(OleLinksTable, ChangedFlagsDecideWhatIsSaved) {
  LinksTable table(LinkWalk::kContainerFields, {{Key(1), Item(1)}, {Key(2), Item(1)}, {Key(3), Item(1)}}, 0, LinkKey{});
  table.Add(0x100, 0);
  table.Add(0x200, 1);
  table.Add(0x300, 2);
  EXPECT_TRUE(table.Changed().empty());
  EXPECT_TRUE(table.MarkChanged(0x300));
  EXPECT_TRUE(table.MarkChanged(0x100));
  EXPECT_FALSE(table.MarkChanged(0x999));  // not a link of the table
  EXPECT_TRUE(table.MarkChanged(0x200));
  EXPECT_TRUE(table.ClearChanged(0x200));  // refreshed and stored already
  const std::vector<LinkEntry> changed = table.Changed();
  ASSERT_EQ(changed.size(), 2u);
  EXPECT_EQ(changed[0].object, 0x100u);  // in the order added
  EXPECT_EQ(changed[0].candidate, 0u);
  EXPECT_EQ(changed[1].object, 0x300u);
  EXPECT_TRUE(changed[1].key == Key(3));
  EXPECT_EQ(table.Find(0x200)->changed, false);
  EXPECT_EQ(table.Find(0x999), nullptr);
}

TEST(OleLinksTable, RefreshesRedrawEachDocumentsRecordsOnce) {
  OleRefreshQueue queue;
  EXPECT_TRUE(queue.Redraws().empty());
  const OleRefresh entries[] = {{0xA, false, Key(1)}, {0xB, true, Key(2)}, {0xA, false, Key(3)},
                                {0xB, true, Key(4)},  {0xC, false, Key(5)}, {0xB, false, Key(6)}};
  for (const OleRefresh& entry : entries) queue.Add(entry);
  std::vector<std::pair<uintptr_t, uint8_t>> work;  // document, key's last byte
  for (const OleRefresh& entry : queue.Redraws()) work.push_back({entry.document, entry.key.bytes[2]});
  // Picture objects each time; a document's record display once.
  EXPECT_EQ(work, (std::vector<std::pair<uintptr_t, uint8_t>>{{0xA, 1}, {0xB, 2}, {0xB, 4}, {0xC, 5}, {0xB, 6}}));
  EXPECT_EQ(queue.size(), 6u);
  queue.Clear();
  EXPECT_TRUE(queue.Redraws().empty());
}

TEST(OleLinksTable, KeysKeepAtMostFiveBytes) {
  const uint8_t longKey[] = {9, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  const LinkKey key = LinkKeyOf(longKey);
  EXPECT_EQ(key.bytes[0], 5);
  EXPECT_EQ(key.bytes[5], 5);
  EXPECT_EQ(LinkKeyOf(nullptr).bytes[0], 0);
  const uint8_t a[] = {2, 1, 2, 9}, b[] = {2, 1, 2, 7};
  EXPECT_TRUE(LinkKeyOf(a) == LinkKeyOf(b));  // bytes past the length do not count
}

}  // namespace
}  // namespace tabulo::browse
