// Container values written through edits hold uses of the catalog objects
// they name: a write adds one, a value replaced or cleared gives its use back
// when the edit is committed (or at once when it was written in the same
// edit), so that an object lives exactly as long as some value names it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/item_list.h"
#include "container_uses_fixture.h"
#include "editing/container_value_uses.h"

namespace tabulo::core {
namespace {

using testing::Bytes;
using testing::ContainerEditUses;

// The steps run in order on one record, each starting from the value the previous one committed,
// so moving or removing a step changes the counts expected after it.
TEST_F(ContainerEditUses, WritesAndCommitsKeepOneUsePerValue) {
  RecordSet* set = OpenAll();
  // The second argument asks for a copy of the current record. The third commits the new record at
  // once; with false it stays open for writes until RecordSetUnlockCurrent.
  ASSERT_EQ(RecordSetNewRecord(set, false, true), 0);
  struct Step {
    const char* what;
    std::vector<std::string> writes;  // in one edit
    int usesOfA, usesOfB;
  };
  // The third step starts from a committed B with one use. Writing A, B, A gives back the first A
  // and the second B as each is replaced within the edit; the commit then gives back the original
  // B, leaving A with 1 and B with 0.
  const Step steps[] = {
      {"the first value", {Id(a_)}, 1, 0},
      {"replaced", {Id(b_)}, 0, 1},
      {"written twice in one edit", {Id(a_), Id(b_), Id(a_)}, 1, 0},
      {"the same value again", {Id(a_)}, 1, 0},
      {"cleared", {""}, 0, 0},
      {"set and cleared in one edit", {Id(b_), ""}, 0, 0},
  };
  for (const Step& step : steps) {
    ASSERT_EQ(RecordSetLockCurrent(set, false), 0) << step.what;
    for (const std::string& id : step.writes) ASSERT_EQ(Write(set, Ref(picture_), id), 0) << step.what;
    // The counts are read only after this commit, because until then the value that was committed
    // before keeps its use.
    ASSERT_EQ(RecordSetUnlockCurrent(set), 0) << step.what;
    EXPECT_EQ(Uses(a_), step.usesOfA) << step.what;
    EXPECT_EQ(Uses(b_), step.usesOfB) << step.what;
  }
  // A write outside an edit is an edit of its own.
  ASSERT_EQ(Write(set, Ref(picture_), Id(b_)), 0);
  // This commits by itself too, so B loses its use without any unlock.
  ASSERT_EQ(Write(set, Ref(picture_), Id(a_)), 0);
  EXPECT_EQ(Uses(a_), 1);
  EXPECT_EQ(Uses(b_), 0);
}


// Each step begins and ends with A committed, so unlike the steps of the test above these do not
// depend on their order.
TEST_F(ContainerEditUses, ARevertGivesBackTheUsesOfTheValuesItUndoes) {
  RecordSet* set = OpenAll();
  ASSERT_EQ(RecordSetNewRecord(set, false, false), 0);
  ASSERT_EQ(Write(set, Ref(picture_), Id(a_)), 0);
  ASSERT_EQ(RecordSetUnlockCurrent(set), 0);
  struct Step {
    const char* what;
    std::vector<std::string> writes;  // in one edit, then reverted
  };
  const Step steps[] = {
      {"replaced", {Id(b_)}},
      {"replaced twice", {Id(b_), Id(a_), Id(b_)}},
      {"cleared", {""}},
      {"the same value again", {Id(a_)}},
  };
  for (const Step& step : steps) {
    ASSERT_EQ(RecordSetLockCurrent(set, false), 0) << step.what;
    for (const std::string& id : step.writes) ASSERT_EQ(Write(set, Ref(picture_), id), 0) << step.what;
    // The revert comes while the record is still locked. It drops the uses taken by the edit's
    // writes, and the unlock after it must then leave the counts alone.
    ASSERT_EQ(RecordSetRevertCurrent(set), 0) << step.what;
    ASSERT_EQ(RecordSetUnlockCurrent(set), 0) << step.what;
    EXPECT_EQ(Read(set, Ref(picture_)), Id(a_)) << step.what;
    // A count of 2 would mean a reverted write kept its use, and 0 that the restored value names
    // an object it no longer holds.
    EXPECT_EQ(Uses(a_), 1) << step.what;
    EXPECT_EQ(Uses(b_), 0) << step.what;
  }
}


// Uses are counted per value, not per record: A is named by the picture field and by repetition 3,
// so one record holds two uses of it.
TEST_F(ContainerEditUses, ADuplicateHoldsAUseOfEveryObjectItsCopyNames) {
  Bytes pictures = MakeField("Pictures", kStandardField, kContainerType, 3);
  RecordSet* set = OpenAll();
  ASSERT_EQ(RecordSetNewRecord(set, false, false), 0);
  ASSERT_EQ(Write(set, Ref(picture_), Id(a_)), 0);
  ASSERT_EQ(Write(set, Ref(pictures, 2), Id(b_)), 0);
  ASSERT_EQ(Write(set, Ref(pictures, 3), Id(a_)), 0);
  ASSERT_EQ(RecordSetUnlockCurrent(set), 0);
  ASSERT_EQ(Uses(a_), 2);
  ASSERT_EQ(Uses(b_), 1);
  ASSERT_EQ(RecordSetNewRecord(set, true, true), 0);
  EXPECT_EQ(Read(set, Ref(pictures, 2)), Id(b_));
  // Two records now name A twice and B once each, hence 4 and 2.
  EXPECT_EQ(Uses(a_), 4);
  EXPECT_EQ(Uses(b_), 2);
  // Clearing the copy's values leaves the original's uses.
  for (int16_t repetition : {2, 3}) ASSERT_EQ(Write(set, Ref(pictures, repetition), ""), 0);
  // The copy was committed when it was made, so each of these clearing writes is an edit of its
  // own and takes effect on the counts at once.
  ASSERT_EQ(Write(set, Ref(picture_), ""), 0);
  EXPECT_EQ(Uses(a_), 2);
  EXPECT_EQ(Uses(b_), 1);
  // A value of the copy replaced before its first commit gives its use back too.
  ASSERT_EQ(RecordSetGoToIndex(set, 1), true);
  ASSERT_EQ(RecordSetNewRecord(set, true, false), 0);
  ASSERT_EQ(Write(set, Ref(picture_), Id(b_)), 0);
  ASSERT_EQ(RecordSetUnlockCurrent(set), 0);
  // The new copy raises A from 2 to 4 and B from 1 to 2; replacing its picture A with B then gives
  // 3 and 3.
  EXPECT_EQ(Uses(a_), 3);
  EXPECT_EQ(Uses(b_), 3);
}


TEST_F(ContainerEditUses, AnObjectOfAnotherDocumentIsCopiedIntoTheFieldsDocument) {
  DocRecord other{};
  // One file serves four of the slots and scratch has its own, so only two files are closed at the
  // end.
  other.mainSlot = other.localSlot = other.cacheSlot = other.stateSlot = NewFile("other.TQ5");
  other.scratchSlot = NewFile("other scratch.TQ5");
  OpenDocRecordState(&other);
  StoreKey theirs;
  KeyClear(theirs);
  {
    ItemList list;
    ItemListClear(&list);
    XHandle data = _XNewHandle(5);
    std::memcpy(*data, "third", 5);
    ItemListAdd(&list, FourCharCode("PICT"), data, false);
    ASSERT_TRUE(CatalogPutItems(&other, kCatalogContainerData, theirs, &list, CatalogStore::kShare,
                                ContentIndex::kKeep));
    ItemListDispose(&list);
  }
  RecordSet* set = OpenAll();
  ASSERT_EQ(RecordSetNewRecord(set, false, false), 0);
  ASSERT_EQ(Write(set, Ref(picture_), Id(a_)), 0);
  ASSERT_EQ(RecordSetUnlockCurrent(set), 0);
  auto WriteFrom = [&](DocRecord* source, const std::string& id) {
    FieldRef reference = Ref(picture_);
    uint8_t buffer[kShortValueBytes];
    FieldValue value;
    FieldValueInit(&value, buffer, nullptr, 0);
    FieldValueSetBytes(&value, reinterpret_cast<const uint8_t*>(id.data()), int32_t(id.size()));
    // An id names an object only within one document's catalog, so the value has to say which
    // document it comes from.
    value.document = source;
    return SetFieldValueFromBuffer(set, &reference, &value, false, nullptr);
  };
  EXPECT_EQ(WriteFrom(&other, "\x7F"), kErrContainerUnloadable) << "no such object there";
  // A failed write must leave the old value in place.
  EXPECT_EQ(Read(set, Ref(picture_)), Id(a_));
  ASSERT_EQ(WriteFrom(&other, Id(theirs)), 0);
  // The id is read back instead of reusing theirs, since the copy is an entry of this document's
  // catalog with a key of its own.
  std::string copied = Read(set, Ref(picture_));
  ASSERT_FALSE(copied.empty());
  StoreKey copiedId;
  // A StoreKey has its length in byte 0 and its bytes after that, while Read returns the bytes
  // alone.
  copiedId[0] = uint8_t(copied.size());
  std::memcpy(copiedId + 1, copied.data(), copied.size());
  ItemList entry;
  ASSERT_TRUE(CatalogLoadItems(&doc_, kCatalogContainerData, copiedId, &entry)) << "the copy is in this document";
  uint32_t size = 0;
  const uint8_t* bytes = ItemDataLock(&entry, 0, &size);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), size), "third");
  ItemDataRelease(&entry, 0);
  // Copying must not leave an extra use behind, or the object would outlive the value that names
  // it.
  EXPECT_EQ(entry.useCount, 1u) << "the value's use only";
  ItemListDispose(&entry);
  EXPECT_EQ(Uses(a_), 0) << "the replaced value gave its use back";
  // The document's state is closed while its files are still open, and the files after it.
  CloseDocRecordState(&other);
  EXPECT_EQ(StoreCloseFile(other.mainSlot), 0);
  EXPECT_EQ(StoreCloseFile(other.scratchSlot), 0);
}

}  // namespace
}  // namespace tabulo::core
