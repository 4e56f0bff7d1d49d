// Checks that the facts the enabling rules read are gathered from the
// features' sources in the order listed, starting from the defaults: a later
// source sees what an earlier one filled (as the paste text reads the active
// field and the clipboard), a source that is not built yet (null) is passed
// over, and the document given is the one every source reads.
#include "menu_fact_sources.h"

#include <gtest/gtest.h>

namespace tabulo::shell {
namespace {

void FieldSource(DocRecord* doc, MenuFacts& facts) {
  facts.editingKind = doc != nullptr ? 1 : 0;
  facts.clipboardBits = 0x10;
}
// Reads the earlier source's facts, as the paste text does.
void PasteSource(DocRecord*, MenuFacts& facts) {
  facts.pastedTypeText = facts.editingKind == 1 && facts.clipboardBits == 0x10 ? 7 : 1;
}
void CountingSource(DocRecord*, MenuFacts& facts) { ++facts.documentWindows; }

TEST(MenuFactSources, FilledInTurnFromTheDefaults) {
  DocRecord doc;
  static const MenuFactSource kInOrder[] = {FieldSource, nullptr, PasteSource, CountingSource, CountingSource};
  const MenuFacts facts = GatherMenuFacts(&doc, kInOrder);
  EXPECT_EQ(facts.editingKind, 1);
  EXPECT_EQ(facts.pastedTypeText, 7) << "the paste source runs after the field source";
  EXPECT_EQ(facts.documentWindows, 2) << "each source runs once, on the same facts";
  EXPECT_EQ(facts.layoutCount, MenuFacts().layoutCount) << "facts no source fills keep their defaults";

  static const MenuFactSource kReversed[] = {PasteSource, FieldSource};
  EXPECT_EQ(GatherMenuFacts(&doc, kReversed).pastedTypeText, 1) << "before the field source it sees the defaults";
  EXPECT_EQ(GatherMenuFacts(nullptr, kInOrder).pastedTypeText, 1) << "without a document no field is active";
}

}  // namespace
}  // namespace tabulo::shell
