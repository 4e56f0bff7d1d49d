// The dependency lists of a set of interdependent fields: each field's list
// holds exactly the fields that depend on it, directly or through others,
// with their kinds; a change to one field recomputes exactly its stored
// dependents, in the order the calculations were analysed; circles are
// refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc_dependency_lists.h"
#include "calc_test_source.h"

namespace tabulo::core {
namespace {

using testing::AssembleCalc;
using testing::MakeRecordField;
using testing::TestFieldSource;

class CalcDependencies : public ::testing::Test {
 protected:
  // name, storage kind, formula in postfix words ("" for none)
  void Field(const std::string& name, uint8_t storageKind, const std::string& formula = "") {
    fields.Add(MakeRecordField(name, 2, storageKind, 1));
    pending.push_back({name, storageKind, formula});
  }
  // Assembles every formula once all names are known.
  bool Rebuild() {
    definitions.clear();
    for (const Pending& field : pending) {
      CalcDependencyField definition;
      definition.key = Key(field.name);
      definition.storageKind = field.storageKind;
      if (!field.formula.empty()) definition.code = AssembleCalc(field.formula, fields);
      definitions.push_back(definition);
    }
    return lists.Rebuild(definitions, {});
  }
  std::string Key(const std::string& name) const {
    std::vector<uint8_t> key = fields.KeyOf(name);
    return std::string(key.begin(), key.end());
  }
  std::string NameOf(const std::string& key) const {
    for (const Pending& field : pending) {
      if (Key(field.name) == key) return field.name;
    }
    return "?";
  }
  // The list as "Name:kind" words.
  std::string List(const std::string& key) const {
    std::string out;
    for (const CalcDependencyLists::Entry& entry : lists.ListOf(key)) {
      out += (out.empty() ? "" : " ") + NameOf(entry.dependent) + ":" + std::to_string(entry.kind);
    }
    return out;
  }
  std::string Recalc(const std::vector<std::string>& changed, bool includeIndependent = false) const {
    std::vector<std::string> keys;
    for (const std::string& name : changed) keys.push_back(Key(name));
    std::string out;
    for (const std::string& key : lists.RecalcList(keys, includeIndependent)) out += (out.empty() ? "" : " ") + NameOf(key);
    return out;
  }

  struct Pending {
    std::string name;
    uint8_t storageKind;
    std::string formula;
  };
  TestFieldSource fields;
  std::vector<Pending> pending;
  std::vector<CalcDependencyField> definitions;
  CalcDependencyLists lists;
};

TEST_F(CalcDependencies, ListsHoldEveryDependentWithItsKind) {
  Field("A", 1);
  Field("B", 1);
  Field("C", 2, "f:A f:B +");      // A + B
  Field("D", 2, "f:C 2 *");        // C * 2
  Field("E", 2, "[ key:B fn:SumValues");  // Sum(B)
  Field("F", 2, "3 4 +");          // constants only
  Field("G", 4, "f:D 1 +");        // unstored
  Field("H", 5);                   // global
  Field("I", 2, "f:H 1 +");
  ASSERT_TRUE(Rebuild());

  EXPECT_EQ(List(Key("A")), "C:0 D:0 G:0");
  EXPECT_EQ(List(Key("B")), "C:0 E:1 D:0 G:0");
  EXPECT_EQ(List(Key("C")), "D:0 G:0");
  EXPECT_EQ(List(Key("D")), "G:0");
  EXPECT_EQ(List(Key("G")), "");
  EXPECT_EQ(List(Key("H")), "I:0");
  // Created records compute the formula of constants; it and the sum over
  // the whole field do not depend on the repetition.
  EXPECT_EQ(List(CalcDependencyLists::SpecialKey(0)), "F:1");
  // Every calculation, a dependent moved after what it reads when the list
  // was closed: the order of recomputation.
  EXPECT_EQ(List(CalcDependencyLists::SpecialKey(255)), "C:2 E:1 F:1 I:2 D:2 G:2");
  EXPECT_TRUE(lists.IsRepetitionIndependent(Key("F")));
  EXPECT_TRUE(lists.IsRepetitionIndependent(Key("E")));
  EXPECT_FALSE(lists.IsRepetitionIndependent(Key("C")));
  // A calculation reading a global cannot be stored.
  EXPECT_EQ(lists.MustBeUnstored().count(Key("I")), 1u);
  EXPECT_EQ(lists.MustBeUnstored().size(), 1u);
}

TEST_F(CalcDependencies, AChangeRecomputesExactlyItsStoredDependents) {
  Field("A", 1);
  Field("B", 1);
  Field("C", 2, "f:A f:B +");
  Field("D", 2, "f:C 2 *");
  Field("E", 2, "[ key:B fn:SumValues");
  Field("F", 2, "3 4 +");
  Field("G", 4, "f:D 1 +");
  Field("H", 1);
  Field("I", 2, "f:H 1 +");
  ASSERT_TRUE(Rebuild());
  EXPECT_EQ(Recalc({"A"}), "C D");
  EXPECT_EQ(Recalc({"B"}), "C E D");
  EXPECT_EQ(Recalc({"C"}), "C D");
  EXPECT_EQ(Recalc({"H"}), "I");
  EXPECT_EQ(Recalc({"G"}), "");
  EXPECT_EQ(Recalc({"A", "H"}), "C I D");
  EXPECT_EQ(Recalc({"A"}, true), "C E F D");
}

TEST_F(CalcDependencies, TwoCalculationsReadingEachOtherAreRefused) {
  Field("A", 1);
  Field("C", 2, "f:D 1 +");
  Field("D", 2, "f:C 2 *");
  EXPECT_FALSE(Rebuild());
}

TEST_F(CalcDependencies, ACalculationReadingItselfIsRefused) {
  Field("Self", 2, "f:Self 1 +");
  EXPECT_FALSE(Rebuild());
}

TEST_F(CalcDependencies, ACircleFurtherDownTheChainIsRefused) {
  Field("A", 1);
  Field("P", 2, "f:A 1 +");
  Field("Q", 2, "f:P f:R +");
  Field("R", 2, "f:Q 1 +");
  EXPECT_FALSE(Rebuild());
}

TEST_F(CalcDependencies, ALongChainIsClosed) {
  Field("Start", 1);
  std::string previous = "Start";
  for (int i = 0; i < 40; ++i) {
    const std::string name = "Step" + std::to_string(i);
    Field(name, 2, "f:" + previous + " 1 +");
    previous = name;
  }
  ASSERT_TRUE(Rebuild());
  EXPECT_EQ(lists.ListOf(Key("Start")).size(), 40u);
}

// Merging and path kinds, from their rules: 4 wins; 1 only with 1; then 2;
// along a path a whole-field read stays whole, a read by value keeps what
// came before when that was 0 or 1.
TEST(CalcDependencyKinds, MergeAndPath) {
  const uint8_t merge[5][5] = {
      {0, 2, 2, 0, 4}, {2, 1, 2, 2, 4}, {2, 2, 2, 2, 4}, {0, 2, 2, 0, 4}, {4, 4, 4, 4, 4},
  };
  const uint8_t path[5][5] = {
      {0, 1, 2, 2, 4}, {1, 1, 2, 2, 4}, {2, 1, 2, 2, 4}, {2, 1, 2, 2, 4}, {4, 4, 4, 4, 4},
  };
  for (uint8_t a = 0; a < 5; ++a) {
    for (uint8_t b = 0; b < 5; ++b) {
      EXPECT_EQ(MergeDependencyKinds(a, b), merge[a][b]) << int(a) << "," << int(b);
      EXPECT_EQ(PathDependencyKind(a, b), path[a][b]) << int(a) << "," << int(b);
    }
  }
}

}  // namespace
}  // namespace tabulo::core
