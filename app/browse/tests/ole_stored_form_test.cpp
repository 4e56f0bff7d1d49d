// The stored form of OLE objects: the 'OLER' item against Python's struct,
// the site record, the registry sub-keys the OLE library reads (written
// once, removed again on failure), the deferral of posted messages and the
// library's verb lists (blocks packed by Python's struct).
#include "ole_stored_form.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "ole_record_cases.h"

namespace tabulo::browse {
namespace {

// Each row is checked both ways: the fields are packed and compared with the row's bytes, then the
// same item is read back. A mistake made alike in writing and reading would still show against the
// bytes.
TEST(OleStoredForm, RecordItemIsBigEndianAsPythonPacksIt) {
  for (const OleRecordCase& c : kOleRecordCases) {
    OleRecord record;
    record.aspect = c.aspect;
    record.linked = c.linked;
    record.autoUpdate = c.autoUpdate;
    const std::vector<uint8_t> item = OleRecordItem(record);
    EXPECT_EQ(item, std::vector<uint8_t>(c.stored, c.stored + 8)) << c.aspect;
    OleRecord back;
    ASSERT_TRUE(ReadOleRecordItem(item, &back));
    EXPECT_EQ(back.aspect, c.aspect);
    EXPECT_EQ(back.linked, c.linked);
    EXPECT_EQ(back.autoUpdate, c.autoUpdate);
  }
}

TEST(OleStoredForm, RecordItemOfAnotherSizeIsRefused) {
  OleRecord record;
  std::vector<uint8_t> item = OleRecordItem(record);
  item.push_back(0);
  EXPECT_FALSE(ReadOleRecordItem(item, &record));
  std::vector<uint8_t> wrongLength = OleRecordItem(record);
  // The vector keeps its right size here; the changed byte belongs to the length stored in the
  // item, which the reader has to compare too.
  wrongLength[1] = 9;
  EXPECT_FALSE(ReadOleRecordItem(wrongLength, &record));
  EXPECT_FALSE(ReadOleRecordItem({}, &record));
}

TEST(OleStoredForm, SiteRecordKeepsItsFieldsWhereTheyLie) {
  SiteRecord site;
  const uint8_t key[6] = {3, 1, 7, 9, 0, 0};
  std::copy(key, key + 6, site.key);
  site.kind = kSiteLayoutObject;
  site.document = 0x11223344;
  site.window[0] = 10, site.window[3] = -5, site.layout[1] = 300;
  uint8_t bytes[kSiteRecordSize] = {};
  WriteSiteRecord(site, bytes);
  EXPECT_EQ(bytes[0], 3);
  EXPECT_EQ(bytes[6], kSiteLayoutObject);
  // The key takes bytes 0 to 5 and the kind byte 6; window[0] begins at byte 11, low byte first,
  // which leaves 7 to 10 in between.
  EXPECT_EQ(bytes[11], 10);
  const SiteRecord back = ReadSiteRecord(bytes);
  EXPECT_EQ(back.document, 0x11223344u);
  EXPECT_EQ(back.window[3], -5);
  EXPECT_EQ(back.layout[1], 300);
  bytes[0] = 9;  // a key length beyond the record's key is cut to 5
  EXPECT_EQ(ReadSiteRecord(bytes).key[0], 5);
}

// A description reads name=first,count. Spaces are dropped wherever they stand, even between
// digits, so the second row gives Verbs, 14020 and 2. The first number may be negative, the count
// may not.
TEST(OleStoredForm, SubKeyDescriptions) {
  struct Case {
    const char* text;
    bool ok;
    const char* name;
    int32_t first, count;
  } cases[] = {
      {"Formats=14010,4", true, "Formats", 14010, 4},
      {" Verb s = 1 4 0 2 0 , 2 ", true, "Verbs", 14020, 2},
      {"Back=-12,3", true, "Back", -12, 3},
      {"Minus=1-2,3", false, "", 0, 0},  // a '-' after a digit
      {"NoCount=14010", false, "", 0, 0},
      {"=14010,2", false, "", 0, 0},
      {"Formats 14010,2", false, "", 0, 0},
      {"Letters=14x,2", false, "", 0, 0},
      {"Negative=1,-2", false, "", 0, 0},
  };
  for (const Case& c : cases) {
    OleSubKey subKey;
    ASSERT_EQ(ParseOleSubKey(c.text, &subKey), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(subKey.name, c.name) << c.text;
    EXPECT_EQ(subKey.first, c.first) << c.text;
    EXPECT_EQ(subKey.count, c.count) << c.text;
  }
}

// A registry in memory whose n-th write fails (0: none).
class MemoryRegistry : public OleRegistryWriter {
 public:
  std::map<std::string, std::map<std::string, std::string>> keys;
  std::set<std::string> deleted;
  int failAt = 0, writes = 0;
  bool Exists(const std::string& subKey) override { return keys.count(subKey) != 0; }
  bool SetCount(const std::string& subKey, uint32_t count) override { return Write(subKey, "Count", std::to_string(count)); }
  bool SetText(const std::string& subKey, const std::string& name, const std::string& text) override {
    return Write(subKey, name, text);
  }
  void Delete(const std::string& subKey) override {
    keys.erase(subKey);
    deleted.insert(subKey);
  }

 private:
  bool Write(const std::string& subKey, const std::string& name, const std::string& value) {
    // The write is counted before the comparison, so the first one has number 1 and a failAt of 0
    // is never met. A failed write leaves no entry behind.
    if (++writes == failAt) return false;
    keys[subKey][name] = value;
    return true;
  }
};

std::string Text(int32_t number) { return "text " + std::to_string(number); }

TEST(OleStoredForm, SubKeysAreWrittenWhenNeitherExists) {
  MemoryRegistry registry;
  // Formats=100,2 takes three writes: the count 2, text 100 as Formats1 and text 101 as Formats2.
  // The value names count from 1, the texts from the description's first number.
  ASSERT_TRUE(EnsureOleSubKeys(registry, "Formats=100,2", "Verbs=200,1", Text));
  using Values = std::map<std::string, std::string>;
  EXPECT_EQ(registry.keys["Formats"], (Values{{"Count", "2"}, {"Formats1", "text 100"}, {"Formats2", "text 101"}}));
  EXPECT_EQ(registry.keys["Verbs"], (Values{{"Count", "1"}, {"Verbs1", "text 200"}}));
  // Once there, they are not written again, even when one is missing.
  registry.writes = 0;
  // Formats alone remains, and that is enough for both descriptions to be skipped. The check below
  // uses count() because operator[] would itself create the missing entry.
  registry.keys.erase("Verbs");
  ASSERT_TRUE(EnsureOleSubKeys(registry, "Formats=100,2", "Verbs=200,1", Text));
  EXPECT_EQ(registry.writes, 0);
  EXPECT_EQ(registry.keys.count("Verbs"), 0u);
}

TEST(OleStoredForm, SubKeysWrittenInPartAreRemoved) {
  // The failing write: 2 inside the first sub-key, 5 inside the second.
  struct Case {
    // Writes 1 to 3 belong to Formats, 4 and 5 to Verbs. When write 4 fails, Formats is already
    // complete and is removed all the same; when 1 or 2 fails, Verbs is not touched.
    int failAt;
    std::set<std::string> deleted;
  } cases[] = {{1, {"Formats"}}, {2, {"Formats"}}, {4, {"Formats", "Verbs"}}, {5, {"Formats", "Verbs"}}};
  for (const Case& c : cases) {
    MemoryRegistry registry;
    registry.failAt = c.failAt;
    EXPECT_FALSE(EnsureOleSubKeys(registry, "Formats=100,2", "Verbs=200,1", Text)) << c.failAt;
    EXPECT_TRUE(registry.keys.empty()) << c.failAt;
    EXPECT_EQ(registry.deleted, c.deleted) << c.failAt;
  }
  MemoryRegistry registry;
  // The second description has no '=', and zero writes shows that both are parsed before the first
  // sub-key is begun.
  EXPECT_FALSE(EnsureOleSubKeys(registry, "Formats=100,2", "Verbs 200,1", Text));
  EXPECT_EQ(registry.writes, 0);
}

TEST(OleStoredForm, DeferringKeepsOtherObjectsInOrder) {
  const uintptr_t a = 0x1000, b = 0x2000, c = 0x3000;
  const std::vector<QueuedMessage> taken = {{1030, 0, a}, {1030, 0, b}, {1030, 0, c}, {1030, 1, b}};
  // An older message counts as the same when number and object match, whatever its middle value:
  // both {1030, 0, b} and {1030, 1, b} go, and one new entry is put at the end.
  EXPECT_EQ(DeferredPosts(taken, {1030, 0, b}), (std::vector<QueuedMessage>{{1030, 0, a}, {1030, 0, c}, {1030, 0, b}}));
  EXPECT_EQ(DeferredPosts({}, {1029, 0, a}), (std::vector<QueuedMessage>{{1029, 0, a}}));
  // Another message number for the same object stays.
  EXPECT_EQ(DeferredPosts({{1031, 0, a}}, {1029, 0, a}), (std::vector<QueuedMessage>{{1031, 0, a}, {1029, 0, a}}));
}

TEST(OleStoredForm, ReleaseWorksOffTheObjectsDeferredMessages) {
  const uintptr_t a = 0x1000, b = 0x2000;
  const std::vector<QueuedMessage> taken = {{1030, 0, a}, {1029, 0, b}, {1031, 0, a}, {1714, 0, a}, {1029, 0, a}};
  std::vector<QueuedMessage> now, again;
  SplitForRelease(taken, a, {1030, 1029, 1031}, &now, &again);
  // The order is that of the queue, not of the number list: 1031 comes before 1029. A message goes
  // to `again` when its object is another one or, like 1714, its number is not listed.
  EXPECT_EQ(now, (std::vector<QueuedMessage>{{1030, 0, a}, {1031, 0, a}, {1029, 0, a}}));
  EXPECT_EQ(again, (std::vector<QueuedMessage>{{1029, 0, b}, {1714, 0, a}}));
}

TEST(OleStoredForm, VerbListsAreReadWithinTheirBlock) {
  for (const OleVerbListCase& c : kOleVerbListCases) {
    // The vector ends exactly where the row's block does, so its size is the bound the reader has
    // to respect.
    const std::vector<uint8_t> block(c.block, c.block + c.size);
    std::vector<OleVerbEntry> expected;
    for (int i = 0; i < c.verbCount; ++i) expected.push_back({c.verbs[i].enabled, c.verbs[i].name});
    EXPECT_EQ(ReadOleVerbList(block), expected) << c.what;
  }
}

}  // namespace
}  // namespace tabulo::browse
