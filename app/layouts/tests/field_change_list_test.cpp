// What a run of field definitions changed, over a real database file: the
// fields taken before (names, kinds, types, repetitions) against the
// fields after renaming, retyping, deleting and changing repetitions. A
// field renamed and made a container in one run gives both changes, in
// that order; a deleted field gives its deletion alone, with the name it
// had; fewer repetitions give a cut to the new count, more give nothing;
// a name changed only in case is a renaming (labels are compared exactly);
// a field made after the states were taken gives nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editing_fixture.h"
#include "field_change_list.h"
#include "fields/field_area.h"
#include "fields/field_options.h"
#include "values/field_ref.h"

namespace tabulo::layout {
namespace {

using namespace tabulo::core;

class FieldChangeList : public core::testing::EditingTest {
 protected:
  std::vector<uint8_t> Create(const std::string& name, uint8_t type, uint16_t repetitions = 1) {
    FieldDocument fields = FieldDocumentOf(&doc_);
    TFieldDefinition definition{};
    definition.storageKind = kStandardField;
    definition.dataType = type;
    definition.access = 1;
    definition.repetitions = repetitions;
    if (repetitions > 1) definition.optionFlags = kRepeatingOption;
    uint8_t pascal[256] = {uint8_t(name.size())};
    std::memcpy(pascal + 1, name.data(), name.size());
    uint8_t key[kStoreKeyBytes] = {};
    EXPECT_EQ(CreateField(&fields, pascal, definition, FieldEntryOptions{}, key), 0) << name;
    return std::vector<uint8_t>(key, key + key[0] + 1);
  }
  void Rename(const std::vector<uint8_t>& key, const std::string& name) {
    FieldDocument fields = FieldDocumentOf(&doc_);
    uint8_t pascal[256] = {uint8_t(name.size())};
    std::memcpy(pascal + 1, name.data(), name.size());
    ASSERT_EQ(SetFieldName(&fields, key.data(), pascal), 0);
  }
  void Redefine(const std::vector<uint8_t>& key, uint8_t type, uint16_t repetitions) {
    FieldDocument fields = FieldDocumentOf(&doc_);
    TFieldDefinition definition{};
    GetFieldDef(&fields, key.data(), &definition);
    definition.dataType = type;
    definition.repetitions = repetitions;
    definition.optionFlags = repetitions > 1 ? kRepeatingOption : 0;
    ASSERT_EQ(PutFieldDef(&fields, key.data(), definition), 0);
  }
};

TEST_F(FieldChangeList, EachChangeOfTheRunAgainstTheFieldsBefore) {
  const auto customer = Create("Customer", kTextType), city = Create("City", kTextType),
             tags = Create("Tags", kTextType, 5), scores = Create("Scores", kNumberType, 2),
             notes = Create("Notes", kTextType);
  const std::vector<FieldState> before = TakeFieldStates(&doc_);
  ASSERT_EQ(before.size(), 5u);
  EXPECT_EQ(before[2].name, "Tags");
  EXPECT_EQ(before[2].repetitions, 5);

  Rename(customer, "Client");
  Redefine(customer, kContainerType, 1);
  FieldDocument fields = FieldDocumentOf(&doc_);
  ASSERT_EQ(RemoveFieldFromArea(&fields, city.data()), 0);
  Redefine(tags, kTextType, 2);
  Redefine(scores, kNumberType, 4);
  Rename(notes, "NOTES");
  Create("Later", kTextType);

  struct Row {
    FieldChangeKind kind;
    std::vector<uint8_t> key;
    std::string name, oldName;
    uint8_t dataType;
    int16_t repetitions;
  } rows[] = {
      {FieldChangeKind::kRenamed, customer, "Client", "Customer", kContainerType, 1},
      {FieldChangeKind::kRetyped, customer, "Client", "", kContainerType, 1},
      {FieldChangeKind::kDeleted, city, "City", "", kTextType, 1},
      {FieldChangeKind::kRepetitions, tags, "Tags", "", kTextType, 2},
      {FieldChangeKind::kRenamed, notes, "NOTES", "Notes", kTextType, 1},
  };
  const std::vector<FieldChange> changes = FieldChangesSince(before, &doc_);
  ASSERT_EQ(changes.size(), std::size(rows));
  for (size_t n = 0; n < changes.size(); ++n) {
    const FieldChange& got = changes[n];
    const Row& row = rows[n];
    EXPECT_EQ(got.kind, row.kind) << n;
    EXPECT_EQ(std::vector<uint8_t>(got.fieldKey, got.fieldKey + got.fieldKey[0] + 1), row.key) << n;
    EXPECT_EQ(got.name, row.name) << n;
    EXPECT_EQ(got.oldName, row.oldName) << n;
    EXPECT_EQ(got.dataType, row.dataType) << n;
    EXPECT_EQ(got.repetitions, row.repetitions) << n;
  }
  EXPECT_TRUE(FieldChangesSince(TakeFieldStates(&doc_), &doc_).empty()) << "nothing changed since";
}

}  // namespace
}  // namespace tabulo::layout
