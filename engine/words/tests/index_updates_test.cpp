// Index entries in a file: adding a record's values, merging repetitions,
// re-indexing changed fields from the before-image, and removing them all;
// an entry the tree refuses is answered.
#include <gtest/gtest.h>

#include <string>

#include "startup/engine_callbacks.h"
#include "tests/engine_fixture.h"
#include "tests/failing_disk.h"
#include "sort/sort_keys.h"
#include "tests/value_text_cases.h"
#include "words/index_entries.h"
#include "words/index_words.h"

namespace tabulo::engine::testing {
namespace {

// Each test stores values under 05/record/field, runs LocalInvert, LocalUnInvert or LocalReInvert
// on a record, and compares the whole index of a field with a one-line text built by IndexOf.
// SetUp supplies what these calls read from the file: the format record and two field definitions,
// one indexed and one not. One work record serves the calls of a test, so the language table and
// format it keeps carry over from call to call. The sort-key test reads the same definitions but
// passes its values through the work record instead of storing them.
class IndexUpdates : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    file_ = CreateFile("updates.tq", &fileBlock_);
    TFileFormatRec format = tabulo::testing::UsFormat();
    std::string formatPath = PathOf({"\x02", "\x0D"});
    // The sort-key test deletes this record again to show that without it a text value gets the
    // same key as an empty one.
    EXPECT_EQ(LocalPut(file_, Bytes(formatPath), reinterpret_cast<const uint8_t*>(&format), nullptr), kEngineNoErr);
    Define("\x01", kFieldText, 1);
    Define("\x02", kFieldText, 0);  // not indexed
    InitNetUserBlock(&block_);
  }

  void Define(const std::string& serial, uint8_t dataType, uint8_t indexOptions) {
    TFieldDefinition definition{};
    definition.storageKind = 1;
    definition.dataType = dataType;
    definition.indexOptions = indexOptions;
    // The key is the bare serial, with no parent level; a repetition such as 01 05 has no
    // definition of its own and is read through that of field 01.
    std::string key = PathOf({serial});
    EXPECT_EQ(kEngineNoErr, FD_PutFieldDefinition(file_, Bytes(key), &definition));
  }

  // Every entry below the field's index: "word=code" with "-" for none.
  std::string IndexOf(const std::string& serial) {
    // Two ids walk two levels: `values` steps through the words of the field and `records` through
    // the records below the current word. The result reads "new@1=W": word, record, code.
    std::string out;
    int16_t values = 0, records = 0;
    LocalGetNewId(&values);
    LocalGetNewId(&records);
    std::string path = PathOf({"\x01", serial});
    if (LocalGetPtr(file_, Bytes(path), values)) {
      uint8_t key[300], value[1000];
      int32_t length = 0;
      while (LocalNext(values, key, value, &length)) {
        // key[0] is the length of the whole key and key[1] that of the word inside it, so the text
        // starts at key + 2.
        std::string word(reinterpret_cast<char*>(key + 2), key[1]);
        // Copied with its length byte before the loop below turns separators into "+", because the
        // lookups need the word's real bytes.
        std::string wordPath(reinterpret_cast<char*>(key), size_t(key[0]) + 1);
        LocalGetPtr(values, Bytes(wordPath), records);
        uint8_t record[300], code[1000];
        int32_t codeLength = 0;
        while (LocalNext(records, record, code, &codeLength)) {
          for (char& c : word)
            if (c == '\x02') c = '+';
          // record[2] is the first byte of the record's number, after two length bytes, so this
          // shows one-byte record numbers only. An entry without data prints "-".
          out += (out.empty() ? "" : " ") + word + "@" + std::to_string(record[2]) + "=" +
                 (codeLength ? std::string(1, char(code[0])) : "-");
        }
        LocalGet(values, Bytes(wordPath), value, nullptr);
      }
    }
    LocalFreeId(records);
    LocalFreeId(values);
    return out;
  }

  NetFileBlock fileBlock_{};
  int16_t file_ = 0;
  // The sort-key test points `value` at a buffer that lives for one call, so it sets the pointer
  // and length anew each time.
  NetUserBlock block_{};
};

TEST_F(IndexUpdates, RecordsAreIndexedAndRemoved) {
  Put(file_, {"\x05", "\x01", "\x01"}, "New York");
  Put(file_, {"\x05", "\x01", "\x02"}, "Hidden words");
  Put(file_, {"\x05", "\x02", "\x01"}, "Paris\rNew");
  ASSERT_EQ(LocalInvert(file_, Bytes(std::string("\x01\x01", 2)), nullptr, &block_), kEngineNoErr);
  ASSERT_EQ(LocalInvert(file_, Bytes(std::string("\x01\x02", 2)), nullptr, &block_), kEngineNoErr);
  // "New York" gives both words W and the line V; "Paris" and "New" stand alone on their lines and
  // carry no code.
  EXPECT_EQ(IndexOf("\x01"), "new@1=W new@2=- new+york@1=V paris@2=- york@1=W");
  EXPECT_EQ(IndexOf("\x02"), "");
  ASSERT_EQ(LocalUnInvert(file_, Bytes(std::string("\x01\x01", 2)), &block_), kEngineNoErr);
  // The word "new" was shared, and only record 1's entry below it goes.
  EXPECT_EQ(IndexOf("\x01"), "new@2=- paris@2=-");
  ASSERT_EQ(LocalUnInvert(file_, Bytes(std::string("\x01\x02", 2)), &block_), kEngineNoErr);
  EXPECT_EQ(IndexOf("\x01"), "");
  ExpectSound(&fileBlock_);
}

// An entry the tree cannot make is answered, not dropped: with the disk
// refusing to make the file longer, indexing a value whose entries need new
// blocks answers the engine's error (the record's commit then fails with it).
TEST_F(IndexUpdates, AnEntryTheTreeRefusesIsAnswered) {
  std::string text;
  // The step of 7 keeps all 90 words distinct, from w100000 to w100623, so none of them can share
  // an entry.
  for (int i = 0; i < 90; ++i) text += "w" + std::to_string(100000 + i * 7) + " ";
  Put(file_, {"\x05", "\x01", "\x01"}, text);
  // Written out first, so that the refusals below come from the indexing and not from storing the
  // value.
  ASSERT_EQ(LocalFlushBuffers(), kEngineNoErr);
  EngineErr answered = kEngineNoErr;
  {
    FailingDisk disk;
    ::OSInitSupport(nullptr, nullptr);  // no one to ask for another try
    disk.FailFrom(DiskCall::Extend, 1);
    answered = LocalInvert(file_, Bytes(std::string("\x01\x01", 2)), nullptr, &block_);
    // Without this check the test could not tell a refused extension from an unrelated error.
    EXPECT_GT(disk.Refused(), 0) << "the entries needed room";
    // The disk works again before the fixture takes the file down.
    disk.Heal();
  }
  EXPECT_NE(answered, kEngineNoErr);
}

TEST_F(IndexUpdates, RepetitionsMergeTheirEntries) {
  Put(file_, {"\x05", "\x01", "\x01"}, "New York");
  // The field key is serial 1 followed by repetition number 2; all three values go into the index
  // of field 1.
  Put(file_, {"\x05", "\x01", std::string("\x01\x02", 2)}, "New");
  Put(file_, {"\x05", "\x01", std::string("\x01\x03", 2)}, "York");
  std::string fieldKey = PathOf({"\x01"});
  // Passing the field's key instead of null indexes this one field with its repetitions.
  ASSERT_EQ(LocalInvert(file_, Bytes(std::string("\x01\x01", 2)), Bytes(fieldKey), &block_), kEngineNoErr);
  // The later repetitions are whole lines of their own: the entries lose their codes.
  EXPECT_EQ(IndexOf("\x01"), "new@1=- new+york@1=V york@1=-");
}

TEST_F(IndexUpdates, ChangedValuesAreReindexedFromTheBeforeImage) {
  Put(file_, {"\x05", "\x01", "\x01"}, "Old Town");
  ASSERT_EQ(LocalInvert(file_, Bytes(std::string("\x01\x01", 2)), nullptr, &block_), kEngineNoErr);
  EXPECT_EQ(IndexOf("\x01"), "old@1=W old+town@1=V town@1=W");
  // The host keeps the old value, stores the new one and commits.
  Put(file_, {"\x02", "\x03", "\x01", "\x01"}, "Old Town");
  // Field 2 has a before-image too, though it never had entries; it must neither add any nor stop
  // the call.
  Put(file_, {"\x02", "\x03", "\x01", "\x02"}, "not indexed");
  Put(file_, {"\x05", "\x01", "\x01"}, "New Town");
  // Field 1 already holds "New Town", so the old words can come only from the before-image. "old"
  // and "old+town" go, and "town", present in both, stays.
  ASSERT_EQ(LocalReInvert(file_, Bytes(std::string("\x01\x01", 2)), &block_), kEngineNoErr);
  EXPECT_EQ(IndexOf("\x01"), "new@1=W new+town@1=V town@1=W");
  EXPECT_EQ(Get(file_, {"\x02", "\x03", "\x01"}), "<missing>");
  ExpectSound(&fileBlock_);
}

TEST_F(IndexUpdates, BeforeImageGoesAlsoWithoutTheRecord) {
  // Record 7 has a before-image but no value under 05, and the before-image must still be removed.
  Put(file_, {"\x02", "\x03", "\x07", "\x01"}, "Gone");
  ASSERT_EQ(LocalReInvert(file_, Bytes(std::string("\x01\x07", 2)), &block_), kEngineNoErr);
  EXPECT_EQ(Get(file_, {"\x02", "\x03", "\x07"}), "<missing>");
}

TEST_F(IndexUpdates, SortKeysReadTheFieldDefinition) {
  Define("\x03", kFieldNumber, 1);
  auto keyOf = [&](const std::string& serialAndSuffix, const std::string& value) {
    std::string fieldKey = PathOf({serialAndSuffix});
    // The engine reads from value[1], so a filler byte goes in front and is left out of
    // valueLength.
    std::string buffer = std::string(1, '\0') + value;
    block_.value = reinterpret_cast<uint8_t*>(&buffer[0]);
    block_.valueLength = int32_t(value.size());
    uint8_t key[64];
    LocalSortKey(file_, Bytes(fieldKey), key, &block_);
    return std::string(reinterpret_cast<char*>(key + 1), key[0]);
  };
  EXPECT_EQ(keyOf("\x01", "\x83mile Zola"), "emile\x02zola");
  // The comma leaves no trace in the key. The literal is split because "e" would otherwise be read
  // as part of the hex escape.
  EXPECT_EQ(keyOf(std::string("\x01\x05", 2), "Zola, \x83mile"), "zola\x02" "emile");  // a repetition
  EXPECT_EQ(keyOf("\x03", "10"), "\x82\x21");
  EXPECT_EQ(keyOf("\x03", ""), std::string("\x00\x02", 2));
  EXPECT_EQ(keyOf("\x09", "text"), std::string("\x00\x02", 2));  // no definition
  std::string formatPath = PathOf({"\x02", "\x0D"});
  LocalDelete(file_, Bytes(formatPath));
  // Zero is the stamp of a fresh work record; the format kept from the earlier calls must not hide
  // the deletion.
  block_.formatStamp = 0;
  EXPECT_EQ(keyOf("\x01", "text"), std::string("\x00\x02", 2));  // no format record
}

}  // namespace
}  // namespace tabulo::engine::testing
