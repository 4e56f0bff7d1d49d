// The dependency lists as the file keeps them: after the file is closed
// and opened again, every list read back from [14] (each field's, the
// creation, modification, current-date and calculation lists, the
// repetition-independent marks, the lists of related fields with their
// storage kinds and the summaries with their dependents) equals the
// lists built in memory from the same fields, entry by entry in order.
// Stored calculations that read a related, global or summary field, or
// follow one that does, become unstored when the lists are rebuilt; a
// later rebuild keeps them unstored and leaves the other calculations as
// they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "calc/calc_dependency_lists.h"
#include "rules/dependency_store.h"
#include "rules/lookups.h"
#include "related_calc_fixture.h"

namespace tabulo::core::testing {
namespace {

// The related-calculation fixture's fields (unstored calculations over the
// file's relationship to itself, and a summary), with stored calculations
// beside them.
class DependencyStore : public RelatedCalcTest {
 protected:
  void SetUp() override {
    RelatedCalcTest::SetUp();
    rate_ = MakeField("Rate", kGlobalField, kNumberType);
    fields_["Line"] = line_;
    fields_["StoredLine"] = Calculation("StoredLine", "Price * Qty", kStoredCalculation);
    fields_["Twice"] = Calculation("Twice", "StoredLine * 2 + Count(Qty)", kStoredCalculation);
    fields_["Related"] = Calculation("Related", "Same::Price + 1", kStoredCalculation);
    fields_["AfterRelated"] = Calculation("AfterRelated", "Related * 2", kStoredCalculation);
    fields_["WithRate"] = Calculation("WithRate", "Rate * Price", kStoredCalculation);
    fields_["Constant"] = Calculation("Constant", "5 * 2", kStoredCalculation);
    fields_["Dated"] = Calculation("Dated", "Today - 1", kStoredCalculation);
    fields_["Checked"] = Calculation("Checked", "IsEmpty(Qty)", kStoredCalculation);
  }

  uint8_t StorageKind(const std::string& name) { return Definition(fields_.at(name)).storageKind; }

  void Reopen() {
    UnloadRelationTable(&doc_);
    CloseDocument();
    OpenDocument(OpenFile("records.TQ5", false), OpenFile("scratch.TQ5", false));
    doc_.formats = &format_;
    RefreshRelations(&doc_, true);
  }

  // A list as text: "kind:key bytes" per entry.
  static std::string Listed(const std::vector<CalcDependencyLists::Entry>& entries) {
    std::string out;
    for (const CalcDependencyLists::Entry& entry : entries) out += std::to_string(entry.kind) + ":" + entry.dependent + " ";
    return out;
  }
  static std::string Listed(const std::vector<StoredDependent>& entries) {
    std::string out;
    for (const StoredDependent& entry : entries) out += std::to_string(entry.kind) + ":" + entry.key + " ";
    return out;
  }

  // Every list the file holds against the lists built now in memory.
  void ExpectStoredListsEqualBuilt() {
    std::vector<CalcDependencyField> described;
    std::vector<CalcDependencyRelationship> relationships;
    DescribeDependencies(&doc_, &described, &relationships);
    ASSERT_FALSE(described.empty());
    ASSERT_EQ(relationships.size(), 1u);
    CalcDependencyLists lists;
    ASSERT_TRUE(lists.Rebuild(described, relationships));
    int nonEmpty = 0;
    for (const CalcDependencyField& field : described) {
      const uint8_t* key = reinterpret_cast<const uint8_t*>(field.key.data());
      EXPECT_EQ(Listed(ReadDependents(&doc_, key)), Listed(lists.ListOf(field.key))) << "list of field " << field.key;
      if (!lists.ListOf(field.key).empty()) ++nonEmpty;
      StoreKey marker;
      KeyJoin3(marker, KeyOfByte(14), KeyOfByte(kRepetitionIndependentList), key);
      EXPECT_EQ(StoreKeyExists(doc_.localSlot, marker), lists.IsRepetitionIndependent(field.key)) << field.key;
    }
    EXPECT_GE(nonEmpty, 4);
    for (uint8_t code : {uint8_t(0), uint8_t(252), uint8_t(253), uint8_t(255)}) {
      const std::string special = CalcDependencyLists::SpecialKey(code);
      EXPECT_EQ(Listed(ReadDependents(&doc_, KeyOfByte(code))), Listed(lists.ListOf(special))) << "list " << int(code);
    }
    EXPECT_FALSE(lists.ListOf(CalcDependencyLists::SpecialKey(255)).empty());
    EXPECT_FALSE(lists.ListOf(CalcDependencyLists::SpecialKey(253)).empty());
    ASSERT_FALSE(lists.RelatedFields().empty());
    for (const auto& [relationship, reads] : lists.RelatedFields()) {
      ASSERT_EQ(reads.count(CalcDependencyLists::EveryRelatedFieldKey()), 1u);
      for (const auto& [read, fields] : reads) {
        std::string stored;
        for (const RelatedDependent& entry :
             ReadRelatedDependents(&doc_, reinterpret_cast<const uint8_t*>(relationship.data()),
                                   reinterpret_cast<const uint8_t*>(read.data())))
          stored += std::to_string(entry.storageKind) + ":" + entry.key + " ";
        std::string built;
        for (const auto& [field, kind] : fields) built += std::to_string(kind) + ":" + field + " ";
        EXPECT_FALSE(built.empty());
        EXPECT_EQ(stored, built);
      }
    }
    std::string summaries;
    for (const std::string& key : lists.SummaryDependents()) summaries += key + " ";
    std::string storedSummaries;
    for (const std::string& key : ReadSummaryDependents(&doc_)) storedSummaries += key + " ";
    EXPECT_EQ(storedSummaries, summaries);
  }

  Bytes rate_;
  std::map<std::string, Bytes> fields_;
};

TEST_F(DependencyStore, ListsReadBackAfterReopeningEqualTheBuiltOnes) {
  ASSERT_TRUE(RebuildDependencyLists(&doc_));
  Reopen();
  ExpectStoredListsEqualBuilt();
  // A second rebuild of the reopened file writes the same lists.
  ASSERT_TRUE(RebuildDependencyLists(&doc_));
  Reopen();
  ExpectStoredListsEqualBuilt();
}

TEST_F(DependencyStore, CalculationsThatCannotBeStoredBecomeAndStayUnstored) {
  const std::map<std::string, uint8_t> expected = {
      {"StoredLine", kStoredCalculation},     {"Twice", kStoredCalculation},
      {"Constant", kStoredCalculation},       {"Dated", kStoredCalculation},
      {"Checked", kStoredCalculation},        {"Related", kUnstoredCalculation},
      {"AfterRelated", kUnstoredCalculation}, {"WithRate", kUnstoredCalculation},
      {"Line", kUnstoredCalculation},
  };
  for (int rebuild = 0; rebuild < 2; ++rebuild) {
    ASSERT_TRUE(RebuildDependencyLists(&doc_));
    Reopen();
    for (const auto& [name, kind] : expected) EXPECT_EQ(StorageKind(name), kind) << name << ", rebuild " << rebuild;
  }
}

// [14][0xFF01] holds, as keys only, every summary field and every field
// that depends on one, directly or through others; a field over the
// summarised field (not the summary) is not there.
TEST_F(DependencyStore, SummariesAndTheirDependentsAreKeptUnderTheirNumber) {
  Bytes overSums = Calculation("OverSums", "Sums * 2", kStoredCalculation);
  Bytes afterOverSums = Calculation("AfterOverSums", "OverSums + 1", kStoredCalculation);
  Bytes count = MakeField("Count", kSummaryField, kNumberType);
  ASSERT_TRUE(RebuildDependencyLists(&doc_));
  Reopen();
  std::vector<std::string> expected;
  for (const Bytes* key : {&sums_, &overSums, &afterOverSums, &count}) expected.emplace_back(key->begin(), key->end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(ReadSummaryDependents(&doc_), expected);
  StoreKey number, entry;
  KeyJoin3(entry, KeyOfByte(14), KeyFromNumber(number, 0xFF01), overSums.data());
  uint8_t value[8] = {9};
  ASSERT_TRUE(StoreGet(doc_.localSlot, entry, value));
  EXPECT_EQ(value[0], 0);
}

// The recalculation list a change writes to [14][250] holds what the lists
// in memory give for the same change, in the same order, for changes of
// one field, of several and with the repetition-independent calculations;
// clearing it leaves no list.
TEST_F(DependencyStore, RecalculationListsOfChangesEqualTheBuiltOnes) {
  ASSERT_TRUE(RebuildDependencyLists(&doc_));
  Reopen();
  std::vector<CalcDependencyField> described;
  std::vector<CalcDependencyRelationship> relationships;
  DescribeDependencies(&doc_, &described, &relationships);
  CalcDependencyLists lists;
  ASSERT_TRUE(lists.Rebuild(described, relationships));
  auto text = [](const Bytes& key) { return std::string(key.begin(), key.end()); };
  const std::vector<std::vector<std::string>> changes = {
      {text(price_)}, {text(qty_)}, {text(name_)}, {text(price_), text(qty_)}, {text(rate_)}, {}};
  int nonEmpty = 0;
  for (const std::vector<std::string>& changed : changes) {
    for (bool independent : {false, true}) {
      std::string built;
      for (const std::string& key : lists.RecalcList(changed, independent)) built += key + " ";
      const bool any = BuildRecalcList(&doc_, changed, independent);
      std::string stored;
      for (const StoredDependent& entry : ReadRecalcList(&doc_)) stored += entry.key + " ";
      EXPECT_EQ(stored, built) << changed.size() << " changed, independent " << independent;
      EXPECT_EQ(any, !built.empty());
      if (any) ++nonEmpty;
    }
  }
  EXPECT_GE(nonEmpty, 4);
  ClearRecalcList(&doc_);
  EXPECT_TRUE(ReadRecalcList(&doc_).empty());
}

// A lookup over the relationship follows its match field; so does a
// calculation over the lookup. A change of the match field reaches both
// through the lookup; a calculation over the match field alone, a change of
// another field, or another relationship is not reached through it.
TEST_F(DependencyStore, LookupsReachTheirFieldsAndTheCalculationsOverThem) {
  Bytes copied = RuleField("Copied", kNumberType, kLookupOption, 0);
  LookupSettings settings;
  std::memcpy(settings.sourceField, price_.data(), price_.size());
  std::memcpy(settings.relationKey, same_, size_t(same_[0]) + 1);
  uint8_t record[kLookupRecordBytes];
  LookupSettingsToRecord(settings, record);
  FieldDocument fields = FieldDocumentOf(&doc_);
  EXPECT_EQ(PutFieldLookupOptions(&fields, copied.data(), record, Pascal("").data()), 0);
  Bytes overCopied = Calculation("OverCopied", "Copied * 2", kStoredCalculation);
  Bytes overName = Calculation("OverName", "Name & \"!\"", kStoredCalculation);
  ASSERT_TRUE(RebuildDependencyLists(&doc_));
  const uint8_t otherRelation[3] = {2, 1, 99};
  struct Row {
    const char* what;
    const uint8_t* relation;
    const Bytes* changed;
    const Bytes* field;
    bool reached;
  } rows[] = {
      {"the lookup from its match field", same_, &name_, &copied, true},
      {"a calculation over the lookup", same_, &name_, &overCopied, true},
      {"a calculation over the match field only", same_, &name_, &overName, false},
      {"a field the lookup does not follow", same_, &price_, &copied, false},
      {"a calculation that is no lookup's", same_, &price_, &fields_["StoredLine"], false},
      {"another relationship", otherRelation, &name_, &copied, false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(LookupReachesField(&doc_, row.relation, row.changed->data(), row.field->data()), row.reached)
        << row.what;
  }
}

}  // namespace
}  // namespace tabulo::core::testing
