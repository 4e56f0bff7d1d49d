// The active field's state machine over a recording value store: entry
// rules, typing, Enter committing, refused values staying unstored with the
// field still active, date normalisation and the exit gate.
#include "active_field.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace tabulo::browse {
namespace {

class RecordingStore : public FieldValueStore {
 public:
  bool Read(const layout::LayoutObjectRecord&, int repetition, std::string* text) override {
    *text = values[repetition];
    return true;
  }
  int16_t Store(const layout::LayoutObjectRecord&, int repetition, const std::string& text) override {
    ++stores;
    if (refuse && text == refused) return reverts ? kValueReverted : 503;
    values[repetition] = text;
    return 0;
  }
  std::string NormaliseDate(const std::string& typed) override { return typed == "3/4/99" ? "3/4/1999" : typed; }
  bool LeavesDatesAsTyped(const layout::LayoutObjectRecord&) override { return asTyped; }

  std::map<int, std::string> values;
  int stores = 0;
  bool refuse = false, asTyped = false, reverts = false;
  std::string refused;
};

layout::LayoutObjectRecord Field(uint8_t dataType, uint8_t storageKind = 1) {
  layout::LayoutObjectRecord r;
  std::memset(&r, 0, sizeof r);
  r.objectType = layout::kFieldObject;
  r.kind.field.dataType = dataType;
  r.kind.field.storageKind = storageKind;
  r.kind.field.repetitions = 1;
  return r;
}

void Type(ActiveField& field, const std::string& text) {
  for (char c : text) field.Key(static_cast<unsigned char>(c), 0);
}

TEST(ActiveFieldTest, EnterCommitsTheTypedValue) {
  RecordingStore store;
  store.values[1] = "old";
  ActiveField field(store);
  ASSERT_TRUE(field.Enter(Field(1), 3, 1, PixelRect{0, 0, 20, 100}, true));
  EXPECT_EQ(field.objectIndex(), 3);
  Type(field, "\xC5ngstr\xF6m 42");
  EXPECT_TRUE(field.Key(kKeyEnter, 0));
  EXPECT_FALSE(field.IsActive());
  EXPECT_EQ(store.values[1], "\xC5ngstr\xF6m 42");
}

TEST(ActiveFieldTest, RefusedValueStaysUnstoredAndTheFieldActive) {
  RecordingStore store;
  store.values[1] = "5";
  store.refuse = true;
  store.refused = "abc";
  ActiveField field(store);
  ASSERT_TRUE(field.Enter(Field(2), 0, 1, PixelRect{}, true));
  Type(field, "abc");
  EXPECT_FALSE(field.Key(kKeyEnter, 0));
  EXPECT_TRUE(field.IsActive());
  EXPECT_EQ(field.lastError(), 503);
  EXPECT_EQ(store.values[1], "5");
  EXPECT_FALSE(field.Exit(true));  // the gate refuses every move while the value is refused
  EXPECT_TRUE(field.Exit(false));  // dropping the edits lets it go
  EXPECT_EQ(store.values[1], "5");
}

TEST(ActiveFieldTest, RevertedEditsLeaveTheStoredValueAndLetTheFieldGo) {
  RecordingStore store;
  store.values[1] = "5";
  store.refuse = store.reverts = true;
  store.refused = "9999";
  ActiveField field(store);
  ASSERT_TRUE(field.Enter(Field(2), 0, 1, PixelRect{}, true));
  Type(field, "9999");
  EXPECT_EQ(field.Commit(), 0);  // the user gave the edits up: nothing refused
  EXPECT_TRUE(field.IsActive());
  EXPECT_EQ(field.EditedText(), "5");
  EXPECT_EQ(store.values[1], "5");
  EXPECT_TRUE(field.Key(kKeyEnter, 0));  // nothing changed now: the field is left
  EXPECT_FALSE(field.IsActive());
  EXPECT_EQ(store.stores, 1);
}

TEST(ActiveFieldTest, UnchangedValueIsNotStoredAgain) {
  RecordingStore store;
  store.values[1] = "same";
  ActiveField field(store);
  ASSERT_TRUE(field.Enter(Field(1), 0, 1, PixelRect{}, false));
  EXPECT_TRUE(field.Exit(true));
  EXPECT_EQ(store.stores, 0);
}

TEST(ActiveFieldTest, DatesAreNormalisedUnlessTheFieldKeepsThemAsTyped) {
  for (bool asTyped : {false, true}) {
    RecordingStore store;
    store.asTyped = asTyped;
    ActiveField field(store);
    ASSERT_TRUE(field.Enter(Field(3), 0, 1, PixelRect{}, true));
    Type(field, "3/4/99");
    EXPECT_TRUE(field.Key(kKeyEnter, 0));
    EXPECT_EQ(store.values[1], asTyped ? "3/4/99" : "3/4/1999");
  }
}

TEST(ActiveFieldTest, FieldsThatCannotBeEnteredAreRefused) {
  RecordingStore store;
  ActiveField field(store);
  layout::LayoutObjectRecord calculation = Field(2, 2), summary = Field(2, 3), container = Field(5);
  layout::LayoutObjectRecord readOnly = Field(1), noEntry = Field(1);
  readOnly.stateFlags = layout::kStateReadOnly;
  noEntry.kind.field.fieldOptions = 0x04;
  for (const auto& object : {calculation, summary, container, readOnly, noEntry})
    EXPECT_FALSE(field.Enter(object, 0, 1, PixelRect{}, false));
  EXPECT_TRUE(field.Enter(Field(1, 5), 0, 1, PixelRect{}, false));  // globals may be entered
}

TEST(ActiveFieldTest, EnteringAnotherFieldCommitsTheFirst) {
  RecordingStore store;
  ActiveField field(store);
  ASSERT_TRUE(field.Enter(Field(1), 1, 1, PixelRect{}, true));
  Type(field, "x");
  ASSERT_TRUE(field.Enter(Field(1), 2, 2, PixelRect{}, true));
  EXPECT_EQ(store.values[1], "x");
  EXPECT_EQ(field.objectIndex(), 2);
  Type(field, "y");
  store.refuse = true;
  store.refused = "y";
  EXPECT_FALSE(field.Enter(Field(1), 4, 1, PixelRect{}, true));
  EXPECT_EQ(field.objectIndex(), 2);
}

}  // namespace
}  // namespace tabulo::browse
