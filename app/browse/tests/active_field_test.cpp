// The active field's state machine over a recording value store: entry
// rules, typing, Enter committing, refused values staying unstored with the
// field still active, date normalisation and the exit gate.
#include "active_field.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace tabulo::browse {
namespace {

class RecordingStore : public FieldValueStore {
 public:
  bool Read(const layout::LayoutObjectRecord&, int repetition, std::string* text) override {
    *text = values[repetition + 100 * row];
    return true;
  }
  int16_t Store(const layout::LayoutObjectRecord&, int repetition, const std::string& text) override {
    ++stores;
    if (refuse && text == refused) return reverts ? kValueReverted : 503;
    values[repetition + 100 * row] = text;
    return 0;
  }
  std::string NormaliseDate(const std::string& typed) override { return typed == "3/4/99" ? "3/4/1999" : typed; }
  bool LeavesDatesAsTyped(const layout::LayoutObjectRecord&) override { return asTyped; }
  // Portal rows: the values of row n are kept apart as repetition 100 * n.
  bool UseRow(const layout::LayoutObjectRecord&, int32_t n) override {
    rowsUsed.push_back(n);
    row = n <= rows ? n : 0;
    return n <= rows;
  }

  std::map<int, std::string> values;
  std::vector<int32_t> rowsUsed;
  int32_t row = 0, rows = 0;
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

// Only a stored change is reported: not an unchanged value, a refused one,
// edits given up, or a field left without commit.
TEST(ActiveFieldTest, EachStoredChangeIsReportedWithItsCaret) {
  RecordingStore store;
  store.values[1] = "old";
  ActiveField field(store);
  std::vector<std::pair<std::string, size_t>> reported;
  field.SetCommitObserver([&](const std::string& text, size_t caret) { reported.emplace_back(text, caret); });
  ASSERT_TRUE(field.Enter(Field(1), 0, 1, PixelRect{}, true));
  EXPECT_TRUE(field.Exit(true));  // unchanged
  ASSERT_TRUE(field.Enter(Field(1), 0, 1, PixelRect{}, true));
  Type(field, "teh");
  EXPECT_TRUE(field.Exit(false));  // given up
  store.refuse = true;
  store.refused = "bad";
  ASSERT_TRUE(field.Enter(Field(1), 0, 1, PixelRect{}, true));
  Type(field, "bad");
  EXPECT_FALSE(field.Exit(true));  // refused: still active
  ASSERT_TRUE(reported.empty());
  field.Key(kKeyBackspace, 0);
  EXPECT_TRUE(field.Exit(true));
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0], std::make_pair(std::string("ba"), size_t(2)));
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
  layout::LayoutObjectRecord noAccess = Field(1), noEntry = Field(1);
  noAccess.stateFlags = layout::kStateNoAccess;
  noEntry.kind.field.fieldOptions = 0x04;
  for (const auto& object : {calculation, summary, container, noAccess, noEntry})
    EXPECT_FALSE(field.Enter(object, 0, 1, PixelRect{}, false));
  EXPECT_TRUE(field.Enter(Field(1, 5), 0, 1, PixelRect{}, false));  // globals may be entered
}

// An editor that records what reaches it.
class KeyLog : public PlainFieldEditor {
 public:
  explicit KeyLog(std::vector<uint32_t>* keys, bool* readOnly) : keys_(keys), readOnly_(readOnly) {}
  bool Key(uint32_t character, uint16_t modifiers) override {
    keys_->push_back(character);
    return character >= 28 && character <= 31 ? true : PlainFieldEditor::Key(character, modifiers);
  }
  void SetReadOnly(bool readOnly) override { *readOnly_ = readOnly; }

 private:
  std::vector<uint32_t>* keys_;
  bool* readOnly_;
};

// A field the password may only read is entered and shows its value; the
// arrows move in it; every key that would change it is refused with 201 and
// never reaches the editor; leaving stores nothing.
TEST(ActiveFieldTest, AReadOnlyFieldRefusesChangesWith201) {
  RecordingStore store;
  store.values[1] = "kept";
  ActiveField field(store);
  std::vector<uint32_t> reached;
  bool editorReadOnly = false;
  field.SetEditor(std::make_unique<KeyLog>(&reached, &editorReadOnly));
  layout::LayoutObjectRecord readOnly = Field(1);
  readOnly.stateFlags = layout::kStateReadOnly;
  ASSERT_TRUE(field.Enter(readOnly, 2, 1, PixelRect{}, false));
  EXPECT_TRUE(field.ReadOnly());
  EXPECT_TRUE(editorReadOnly);
  EXPECT_EQ(field.EditedText(), "kept");
  for (uint32_t arrow : {28u, 29u, 30u, 31u}) EXPECT_TRUE(field.Key(arrow, 0)) << arrow;
  for (uint32_t key : {uint32_t('x'), uint32_t(kKeyBackspace), 127u, uint32_t(kKeyReturn), 1u}) {
    EXPECT_FALSE(field.Key(key, 0)) << key;
    EXPECT_EQ(field.lastError(), kFieldReadOnly) << key;
  }
  EXPECT_EQ(reached, (std::vector<uint32_t>{28, 29, 30, 31}));
  EXPECT_EQ(field.EditedText(), "kept");
  EXPECT_TRUE(field.Key(kKeyEnter, 0));
  EXPECT_EQ(store.stores, 0);
  // The next field, one that may be changed, takes keys again.
  ASSERT_TRUE(field.Enter(Field(1), 3, 1, PixelRect{}, false));
  EXPECT_FALSE(field.ReadOnly());
  EXPECT_FALSE(editorReadOnly);
  Type(field, "z");
  EXPECT_EQ(reached.back(), uint32_t('z'));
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

TEST(ActiveFieldTest, APortalRowReadsAndStoresItsOwnRecord) {
  RecordingStore store;
  store.rows = 3;
  store.values[1] = "own";
  store.values[201] = "second";
  ActiveField field(store);
  layout::LayoutObjectRecord member = Field(1);
  member.portalIndex = 5;
  ASSERT_TRUE(field.Enter(member, 6, 1, PixelRect{}, true, 2));
  EXPECT_EQ(field.portalRow(), 2);
  EXPECT_EQ(field.EditedText(), "second");
  Type(field, "typed");
  // The same field in another row is another entry: the first row's value is committed first.
  ASSERT_TRUE(field.Enter(member, 6, 1, PixelRect{}, true, 3));
  EXPECT_EQ(store.values[201], "typed");
  EXPECT_EQ(field.portalRow(), 3);
  EXPECT_TRUE(field.Exit(true));
  EXPECT_EQ(field.portalRow(), 0);
  EXPECT_EQ(store.values[1], "own");
  // A row without a record cannot be entered, and the store goes back to the record itself.
  EXPECT_FALSE(field.Enter(member, 6, 1, PixelRect{}, true, 4));
  EXPECT_FALSE(field.IsActive());
  EXPECT_EQ(store.rowsUsed, (std::vector<int32_t>{2, 0, 3, 0, 4, 0}));
}

}  // namespace
}  // namespace tabulo::browse
