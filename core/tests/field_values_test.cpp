// Field references and reading field values: repetition suffixes, access
// levels, short values, value copies, translation between document formats,
// the record cursor cache and a guest's record cache.
#include <gtest/gtest.h>

#include <string>

#include "editing_fixture.h"
#include "key_schema.h"
#include "value_text_cases.h"
#include "values/stored_values.h"
#include "values/value_translation.h"

namespace tabulo::core {
namespace {

using testing::Bytes;
using testing::KeyOf;

// Each test starts from five fields and one unlocked record whose Name is "first", with set_
// positioned on that record. Amount has 200 repetitions, the bound that the suffix cases test
// against. Total and Formula get no stored value, so reading them goes through their own rules.
class FieldValues : public testing::EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    name_ = MakeField("Name", kStandardField, kTextType);
    amount_ = MakeField("Amount", kStandardField, kNumberType, 200);
    when_ = MakeField("When", kStandardField, kDateType);
    total_ = MakeField("Total", kSummaryField, kNumberType);
    formula_ = MakeField("Formula", kUnstoredCalculation, kNumberType);
    set_ = OpenAll();
    ASSERT_EQ(RecordSetNewRecord(set_, false, false), 0);
    ASSERT_EQ(Write(set_, Ref(name_), "first"), 0);
    ASSERT_EQ(RecordSetUnlockCurrent(set_), 0);
  }
  // The formats test passes SetAppFormatRec the address of a local, and the calculation test
  // installs an evaluator. Both are cleared here so that neither outlasts its test, even when a
  // failed ASSERT returns early from the body.
  void TearDown() override {
    SetAppFormatRec(nullptr);
    SetUnstoredCalculation(nullptr);
    EditingTest::TearDown();
  }

  Bytes name_, amount_, when_, total_, formula_;
  RecordSet* set_ = nullptr;
};

TEST_F(FieldValues, RepetitionSuffixesInsideTheFieldKeyAreSplitOff) {
  struct Case {
    Bytes suffix;
    bool valid;
    int16_t repetition;
  };
  // Repetitions 1 to 127 take one suffix byte, and no suffix means 1. From 128 on there are two
  // bytes, read as 128 + (first - 0x80) * 256 + second: 0x80 0x48 gives 128 + 0 + 72 = 200, the
  // last one Amount has, and 0x81 0x00 gives 128 + 256 = 384.
  const Case cases[] = {
      {{}, true, 1}, {{2}, true, 2}, {{127}, true, 127}, {{0x80, 0x00}, true, 128}, {{0x80, 0x48}, true, 200},
      {{0x80, 0x49}, false, 201}, {{0x81, 0x00}, false, 384},
  };
  for (const Case& c : cases) {
    Bytes key = amount_;
    key.insert(key.end(), c.suffix.begin(), c.suffix.end());
    // The suffix lies inside the key's single component, so both length bytes must grow with it.
    // The outer one counts everything after itself, the inner one a byte less: a three-byte key
    // with a two-byte suffix becomes five bytes long and starts with 4, 3.
    key[0] = uint8_t(key.size() - 1);
    key[1] = uint8_t(key.size() - 2);
    FieldRef reference;
    EXPECT_EQ(FieldRefMake(&doc_, nullptr, key.data(), &reference), c.valid) << c.repetition;
    // The repetition is checked for the refused cases too: 201 and 384 are still decoded and
    // reported, although FieldRefMake returns false.
    EXPECT_EQ(reference.repetition, c.repetition);
    if (c.valid) {
      EXPECT_EQ(KeyOf(reference.fieldKey), amount_);
    }
  }
  // A value key with the repetition inside resolves the same way.
  StoreKey valueKey;
  ASSERT_TRUE(MakeFieldValueKey(nullptr, amount_.data(), 150, valueKey));
  FieldRef fromKey;
  ASSERT_TRUE(FieldRefFromKey(&doc_, valueKey, &fromKey));
  EXPECT_EQ(fromKey.repetition, 150);
  EXPECT_EQ(fromKey.definition.repetitions, 200);
  // An unknown field and a relationship that cannot be resolved are invalid.
  const uint8_t unknown[] = {2, 1, 0x55};
  FieldRef missing;
  EXPECT_FALSE(FieldRefMake(&doc_, nullptr, unknown, &missing));
  EXPECT_FALSE(FieldRefIsValid(&missing));
  const uint8_t relation[] = {2, 1, 3};
  // Name exists, so only the relationship can make this call fail. The same reference is used
  // again to show that a failed resolution leaves it with no access.
  EXPECT_FALSE(FieldRefMake(&doc_, relation, name_.data(), &missing));
  EXPECT_EQ(missing.definition.access, kNoAccess);
}

TEST_F(FieldValues, AccessFollowsTheDocumentTheSetAndTheField) {
  RecordSet* requests = nullptr;
  ASSERT_TRUE(OpenRecordSetAt(&doc_, nullptr, kFindRequestListKey, true, &requests));
  Bytes picture = MakeField("Picture", kStandardField, kContainerType);
  Bytes stored = MakeField("Stored", kStoredCalculation, kTextType);
  Bytes storedPicture = MakeField("Stored picture", kStoredCalculation, kContainerType);
  Bytes global = MakeField("Global picture", kGlobalField, kContainerType);
  struct Case {
    const char* what;
    RecordSet* set;
    Bytes field;
    bool readOnlyDocument;
    uint8_t expected;
  };
  // Stored calculations turn from read-only to writable in a find request, where criteria are
  // entered, but container calculations and summaries do not. A read-only document lowers even
  // standard and global fields to read-only.
  const Case cases[] = {
      {"standard field of a record", set_, name_, false, kFullAccess},
      {"standard field of a read-only document", set_, name_, true, kReadOnlyAccess},
      {"stored calculation of a record", set_, stored, false, kReadOnlyAccess},
      {"stored calculation in a find request", requests, stored, false, kFullAccess},
      {"stored container calculation in a find request", requests, storedPicture, false, kReadOnlyAccess},
      {"summary in a find request", requests, total_, false, kReadOnlyAccess},
      {"standard container in a find request", requests, picture, false, kFullAccess},
      {"global container of a read-only document", set_, global, true, kReadOnlyAccess},
      {"global container", set_, global, false, kFullAccess},
  };
  for (const Case& c : cases) {
    doc_.readOnly = c.readOnlyDocument;
    // FieldRefCheckAccess writes its answer into the reference, so each case builds a new one;
    // otherwise the result of one case would be the input of the next.
    FieldRef reference = Ref(c.field);
    FieldRefCheckAccess(c.set, &reference, false);
    EXPECT_EQ(reference.definition.access, c.expected) << c.what;
  }
  doc_.readOnly = false;
  // This would come out as full access for a writable document, so the forced kNoAccess must be
  // what decides the result.
  FieldRef none = Ref(name_);
  none.definition.access = kNoAccess;
  FieldRefCheckAccess(set_, &none, true);
  EXPECT_EQ(none.definition.access, kNoAccess) << "no access stays no access";
  CloseRecordSet(&requests);
}

TEST_F(FieldValues, SummariesReadEmptyAndUnstoredCalculationsNeedTheEvaluator) {
  int16_t code = 0;
  EXPECT_EQ(Read(set_, Ref(total_), &code), "");
  EXPECT_EQ(code, 0);
  // No evaluator is installed yet at this point, which is reported as kErrNoFormula and not as an
  // empty value.
  Read(set_, Ref(formula_), &code);
  EXPECT_EQ(code, kErrNoFormula);
  // The evaluator fills in the value and returns the status. This one answers 42 whatever the
  // field or repetition, so an empty result further down can't come from the calculation itself.
  SetUnstoredCalculation([](RecordSet*, const FieldRef*, FieldValue* value, bool) -> int16_t {
    const uint8_t answer[] = {'4', '2'};
    FieldValueSetBytes(value, answer, 2);
    return 0;
  });
  EXPECT_EQ(Read(set_, Ref(formula_), &code), "42");
  EXPECT_EQ(code, 0);
  // A repeating calculation listed as giving one value reads empty beyond repetition 1.
  Bytes repeating = MakeField("Repeating formula", kUnstoredCalculation, kNumberType, 3);
  EXPECT_EQ(Read(set_, Ref(repeating, 2)), "42");
  StoreKey listed;
  // The presence of this key marks the field as giving one value; StorePutKey takes no value to go
  // with it. Before it is stored, repetition 2 reads 42, and afterwards only repetition 1 does.
  KeyJoin3(listed, KeyOfByte(14), KeyOfByte(254), repeating.data());
  EXPECT_EQ(StorePutKey(doc_.localSlot, listed), 0);
  EXPECT_EQ(Read(set_, Ref(repeating, 1)), "42");
  EXPECT_EQ(Read(set_, Ref(repeating, 2), &code), "");
  EXPECT_EQ(code, 0);
  // Too little stack left: the calculation is not evaluated.
  SetStackSpaceProbe([]() -> uint32_t { return kCalculationStackBytes - 1; });
  EXPECT_EQ(Read(set_, Ref(formula_), &code), "");
  EXPECT_EQ(code, kErrLowOnStack);
  SetStackSpaceProbe([]() -> uint32_t { return kCalculationStackBytes; });
  EXPECT_EQ(Read(set_, Ref(formula_), &code), "42");
  // TearDown does not reset this probe, so the test must. Only EXPECTs stand between installing it
  // and this line, and those do not leave the test when they fail.
  SetStackSpaceProbe(nullptr);
}

TEST_F(FieldValues, ShortValuesAreOneToFiveBytes) {
  struct Case {
    std::string stored;
    int16_t code;
  };
  // Lengths 0 and 6 lie just outside the accepted range, 1 and 5 on its edges. The bytes are
  // control characters because the length alone should decide.
  for (const Case& c : {Case{"", kErrUnsuitableShortValue}, Case{"\x01", 0}, Case{"\x01\x02\x03\x04\x05", 0},
                        Case{"\x01\x02\x03\x04\x05\x06", kErrUnsuitableShortValue}}) {
    ASSERT_EQ(Write(set_, Ref(name_), c.stored), 0);
    uint8_t buffer[kShortValueBytes];
    DocRecord* holder = nullptr;
    FieldRef reference = Ref(name_);
    EXPECT_EQ(GetFieldValueShort(set_, &reference, &holder, buffer), c.code) << c.stored.size();
    if (c.code == 0) {
      // On success the holder is the document the value was found in, and the buffer has its
      // length in byte 0 with the text after it. Neither is looked at after a failure.
      EXPECT_EQ(holder, &doc_);
      EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer + 1), buffer[0]), c.stored);
    }
  }
}

TEST_F(FieldValues, CopiesCutToTheBufferOrGrowTheHandle) {
  // A text of 300 bytes is more than the length byte of a short buffer can express, so the copy to
  // the buffer must stop at 255 while the copy to a handle keeps all of it.
  std::string text(300, 'q');
  XHandle source = nullptr;
  ASSERT_TRUE(_XPtrToHand(text.data(), &source, XSize(text.size())));
  FieldValue from;
  FieldValueInit(&from, nullptr, source, int32_t(text.size()));
  const uint8_t runs[] = {1, 2, 3};
  ASSERT_TRUE(_XPtrToHand(runs, &from.styleRuns, 3));
  from.styleInfo = 1;
  uint8_t buffer[kShortValueBytes];
  FieldValue toBuffer;
  FieldValueInit(&toBuffer, buffer, nullptr, 0);
  FieldValueCopy(&from, &toBuffer);
  EXPECT_EQ(toBuffer.length, 255);
  EXPECT_EQ(buffer[0], 255);
  ASSERT_NE(toBuffer.styleRuns, nullptr);
  EXPECT_NE(toBuffer.styleRuns, from.styleRuns) << "the copy owns its own styles";
  FieldValue toHandle;
  // The target starts with no room at all, so the copy has to resize it to 300 bytes. The text is
  // then read through toHandle.handle, the handle the value holds after the copy.
  XHandle target = _XNewHandle(0);
  FieldValueInit(&toHandle, nullptr, target, 0);
  FieldValueCopy(&from, &toHandle);
  EXPECT_EQ(toHandle.length, 300);
  EXPECT_EQ(std::string(*toHandle.handle, size_t(toHandle.length)), text);
  // Disposing of a value releases its style runs and clears the pointer. The text handles remain
  // the caller's, which is why both are disposed of separately below, after the values.
  FieldValueDispose(&from);
  FieldValueDispose(&toBuffer);
  FieldValueDispose(&toHandle);
  EXPECT_EQ(from.styleRuns, nullptr);
  XDisposeHandle(source);
  XDisposeHandle(toHandle.handle);
}

TEST_F(FieldValues, NumbersAndDatesAreRewrittenIntoTheDestinationsFormats) {
  TFileFormatRec us = tabulo::testing::UsFormat();
  TFileFormatRec european = us;
  european.dateOrder = kDateOrderDayMonthYear;
  european.dateSeparator = '.';
  european.decimalSeparator = ',';
  european.thousandsSeparator = '.';
  SetAppFormatRec(&us);
  // The copy differs from doc_ in its formats pointer alone, so any difference between the cases
  // comes from the formats.
  DocRecord own = doc_;
  own.formats = &european;
  struct Case {
    uint8_t type;
    DocRecord* source;
    DocRecord* destination;
    std::string text;
    std::string expected;
  };
  // The date order decides which number moves: 3/4/2020 is month 3, day 4, and becomes 4.3.2020
  // with the day first. Between equal formats a date still loses its leading zeros, 03/04 becoming
  // 3/4, while a number keeps its text. Text and container values pass through unchanged.
  const Case cases[] = {
      {kNumberType, &doc_, &own, "1,234.5", "1.234,5"},
      {kNumberType, &doc_, &doc_, "1,234.5", "1,234.5"},       // the same formats: numbers stay
      {kDateType, &doc_, &doc_, "03/04/2020", "3/4/2020"},     // dates are always rewritten
      {kDateType, &doc_, &own, "3/4/2020", "4.3.2020"},
      {kDateType, &own, &doc_, "31.12.1999", "12/31/1999"},
      {kTextType, &doc_, &own, "1,234.5", "1,234.5"},
      {kContainerType, &doc_, &own, "\x01", "\x01"},
  };
  for (const Case& c : cases) {
    uint8_t buffer[kShortValueBytes];
    FieldValue value;
    FieldValueInit(&value, buffer, nullptr, 0);
    FieldValueSetBytes(&value, reinterpret_cast<const uint8_t*>(c.text.data()), int32_t(c.text.size()));
    // The value's document says which formats its text is written in. Translation reads it as the
    // source and then sets it to the destination, so it has to be set before the call.
    value.document = c.source;
    TranslateFieldValue(c.destination, c.type, false, &value);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer + 1), buffer[0]), c.expected) << c.text;
    if (c.type != kContainerType) {
      EXPECT_EQ(value.document, c.destination);
    }
  }
  // Texts longer than the short form are kept whole, whatever their type.
  const std::string notes = std::string(250, 'n') + " 3/4/2020 and the rest of a long note";
  for (DocRecord* destination : {&doc_, &own}) {
    for (uint8_t type : {kNumberType, kDateType, kTimeType}) {
      FieldValue value;
      // With neither a buffer nor a handle given, the bytes end up in a handle of the value's own,
      // which the loop frees once it has compared the text.
      FieldValueInit(&value, nullptr, nullptr, 0);
      FieldValueSetBytes(&value, reinterpret_cast<const uint8_t*>(notes.data()), int32_t(notes.size()));
      value.document = &doc_;
      TranslateFieldValue(destination, type, false, &value);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(FieldValueBytes(&value)), size_t(value.length)), notes)
          << int(type);
      EXPECT_EQ(value.document, destination);
      XDisposeHandle(value.handle);
    }
  }
  ASSERT_EQ(Write(set_, Ref(when_), notes), 0);
  EXPECT_EQ(Read(set_, Ref(when_)), notes) << "a long text written into a date field";
  // A find request rewrites date criteria only.
  uint8_t text[kShortValueBytes] = {7, '1', ',', '2', '3', '4', '.', '5'};
  TranslateValueText(&doc_, &own, kNumberType, true, text);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "1,234.5");
}

TEST_F(FieldValues, AGuestReadsARecordOnceIntoItsCache) {
  // A document whose cache slot is a file of its own, as a guest's is.
  doc_.cacheSlot = NewFile("cache.TQ5");
  ASSERT_TRUE(RecordSetGoToIndex(set_, 1));
  EXPECT_EQ(Read(set_, Ref(name_)), "first");
  EXPECT_EQ(doc_.cachedRecords, 1u);
  StoreKey dataKey;
  RecordDataKey(set_->currentKey, dataKey);
  EXPECT_TRUE(StoreKeyExists(doc_.cacheSlot, dataKey));
  // This value was never written. It reads empty from the record already cached, without a second
  // fetch, so the count stays at 1.
  EXPECT_EQ(Read(set_, Ref(amount_, 2)), "");
  EXPECT_EQ(doc_.cachedRecords, 1u) << "read from the cache the second time";
  EXPECT_EQ(StoreCloseFile(doc_.cacheSlot), 0);
  // The cache slot must point at the fixture's own file again before the base TearDown runs,
  // because the file it named has just been closed.
  doc_.cacheSlot = file_;
}

TEST_F(FieldValues, CachedCursorsFollowTheCurrentRecord) {
  for (const char* name : {"second", "third", "fourth"}) {
    ASSERT_EQ(RecordSetNewRecord(set_, false, false), 0);
    ASSERT_EQ(Write(set_, Ref(name_), name), 0);
    ASSERT_EQ(RecordSetUnlockCurrent(set_), 0);
  }
  // Several sets read in turn: each read must come from its own current record.
  RecordSet* sets[4] = {};
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(OpenRecordSetAtIndex(&doc_, i + 1, kAllRecordsListKey, false, &sets[i]));
  const char* names[] = {"first", "second", "third", "fourth"};
  // The first round reads each set once; the later ones come back to a set after three others have
  // been read, when a cursor kept for the wrong set would return a neighbour's name.
  for (int round = 0; round < 3; ++round)
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Read(sets[i], Ref(name_)), names[i]) << i;
  for (int i = 0; i < 4; ++i) {
    // Every set now moves to another record, set 0 from 1 to 4 and set 1 from 2 to 3, so a cursor
    // still standing on the old record would give the earlier name.
    ASSERT_TRUE(RecordSetGoToIndex(sets[i], 4 - i));
    EXPECT_EQ(Read(sets[i], Ref(name_)), names[3 - i]) << i;
  }
  for (RecordSet*& set : sets) CloseRecordSet(&set);
}

TEST(RecordCacheLimits, FollowTheFreeMegabytesOfTheDrive) {
  struct Case {
    int64_t freeBytes;
    uint32_t records;
    uint32_t lists;
  };
  const int64_t mb = 1048576;
  // Whole megabytes count, in steps of 25: each step adds 250 records to 150 and 2 lists to 300.
  // One byte short of 512 MB is 511, so 20 steps, giving 5150 and 340. Below 25 MB, and for a
  // negative size, the base values hold; from 512 MB on the limits are fixed.
  const Case cases[] = {{-1, 150, 300},          {0, 150, 300},         {24 * mb, 150, 300},
                        {25 * mb, 400, 302},     {511 * mb + mb - 1, 20 * 250 + 150, 340},
                        {512 * mb, 0x80000000u, 500}, {100000 * mb, 0x80000000u, 500}};
  for (const Case& c : cases) {
    RecordCacheLimits limits = RecordCacheLimitsFor(c.freeBytes);
    EXPECT_EQ(limits.records, c.records) << c.freeBytes;
    EXPECT_EQ(limits.relatedLists, c.lists) << c.freeBytes;
  }
}

}  // namespace
}  // namespace tabulo::core

namespace tabulo::core {
namespace {

// Zero free bytes selects the lowest limit, 150 records, which keeps the number of records the
// test must create small.
int64_t NoFreeSpace(const DocRecord*) { return 0; }

class GuestCache : public testing::EditingTest {
 protected:
  void TearDown() override {
    SetDiskFreeBytesProbe(nullptr);
    EditingTest::TearDown();
  }
  // Counts what the file really holds, independently of doc_.cachedRecords, by walking the entries
  // below byte key 5. Ids that are not serials are skipped, and a file without that branch gives
  // 0. The cursor is freed in either case.
  uint32_t CachedIn(int16_t slot) {
    int16_t node = 0;
    StoreNewCursor(&node);
    uint32_t count = 0;
    if (StoreDescend(slot, KeyOfByte(5), node)) {
      StoreKey id;
      StoreSeekFirst(node);
      while (StoreNextKey(node, id)) count += KeyIsSerial(id) ? 1 : 0;
    }
    StoreFreeCursor(node);
    return count;
  }
};

TEST_F(GuestCache, ReachingTheLimitEmptiesTheCacheAndAPurgeKeepsCurrentRecords) {
  Bytes name = MakeField("Name", kStandardField, kTextType);
  RecordSet* set = OpenAll();
  for (int i = 1; i <= 160; ++i) {
    ASSERT_EQ(RecordSetNewRecord(set, false, false), 0);
    ASSERT_EQ(Write(set, Ref(name), "record " + std::to_string(i)), 0);
    ASSERT_EQ(RecordSetUnlockCurrent(set), 0);
  }
  // The document now reads as a guest: its local file is cache and scratch.
  SetDiskFreeBytesProbe(NoFreeSpace);
  int16_t local = NewFile("guest.TQ5");
  // The records stay in the document's own file while cache and scratch both move to the new one,
  // so each first read of a record has to copy it there.
  doc_.cacheSlot = doc_.scratchSlot = local;
  // Reads 1 to 150 fill the cache. Read 151 finds the count at the limit, empties the cache and
  // then stores its own record, leaving exactly one.
  for (int i = 1; i <= 151; ++i) {
    ASSERT_TRUE(RecordSetGoToIndex(set, i));
    ASSERT_EQ(Read(set, Ref(name)), "record " + std::to_string(i));
  }
  EXPECT_EQ(CurrentRecordCacheLimits().records, 150u);
  EXPECT_EQ(doc_.cachedRecords, 1u) << "the 151st fetch found the cache full and emptied it";
  EXPECT_EQ(CachedIn(local), 1u);
  for (int i = 152; i <= 155; ++i) {
    ASSERT_TRUE(RecordSetGoToIndex(set, i));
    ASSERT_EQ(Read(set, Ref(name)), "record " + std::to_string(i));
  }
  EXPECT_EQ(CachedIn(local), 5u);
  // With a cursor in use the records are dropped one by one, keeping the sets' current records.
  RecordSet* other = nullptr;
  ASSERT_TRUE(OpenRecordSetAtIndex(&doc_, 153, kAllRecordsListKey, false, &other));
  int16_t busy = 0;
  // The open cursor is what makes the purge go record by record. Of the cached records 151 to 155,
  // set stands on 155 and other on 153, so three are dropped.
  ASSERT_TRUE(OpenRecordCursor(other, false, &busy));
  PurgeRecordCache(&doc_, 0);
  EXPECT_EQ(CachedIn(local), 2u) << "records 153 and 155 stay";
  // The counter restarts at 0 although two copies remain in the file, so after such a purge it no
  // longer equals the number of records held.
  EXPECT_EQ(doc_.cachedRecords, 0u);
  ReleaseRecordCursor(other, busy);
  EXPECT_EQ(Read(other, Ref(name)), "record 153");
  CloseRecordSet(&other);
  EXPECT_EQ(StoreCloseFile(local), 0);
  doc_.cacheSlot = file_;
  doc_.scratchSlot = scratch_;
}

}  // namespace
}  // namespace tabulo::core
