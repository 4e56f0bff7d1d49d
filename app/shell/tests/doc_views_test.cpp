// The views' state a document record holds:
//  - each view's object is made once, at its first asking, value-initialised,
//    and found again by its type only;
//  - dropping one destroys it alone, and its destructor no longer finds it;
//  - freeing the record's window-table slot destroys every view's object,
//    and the slot's next document starts with none;
//  - a copy of a record has no views (the original keeps its own), a move
//    takes them; views go newest first;
//  - the window table visits the records holding a view of one type, in
//    slot order, and no other.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "doc_record.h"

namespace tabulo::shell {
namespace {

// A view's state that writes its life into a shared journal.
struct Journal {
  std::string entries;
};
Journal* gJournal = nullptr;
template <char Name>
struct View {
  View() { gJournal->entries += std::string("+") + Name; }
  ~View() {
    gJournal->entries += std::string("-") + Name;
    if (owner != nullptr && owner->views.Find<View<Name>>() != nullptr) gJournal->entries += "!";
  }
  const DocRecord* owner = nullptr;
  int value = 0;
};
using ViewA = View<'a'>;
using ViewB = View<'b'>;

class DocViewsTest : public ::testing::Test {
 protected:
  void SetUp() override { gJournal = &journal; }
  void TearDown() override { gJournal = nullptr; }
  Journal journal;
};

TEST_F(DocViewsTest, AViewsObjectIsMadeOnceAndFoundByItsTypeOnly) {
  DocRecord record;
  EXPECT_EQ(record.views.Find<ViewA>(), nullptr);
  EXPECT_TRUE(record.views.Empty());
  auto [made, wasMade] = record.views.GetOrMake<ViewA>();
  ASSERT_TRUE(wasMade);
  EXPECT_EQ(made->value, 0);
  made->value = 42;
  EXPECT_FALSE(record.views.GetOrMake<ViewA>().second);
  EXPECT_EQ(&record.views.Get<ViewA>(), made);
  EXPECT_EQ(record.views.Find<ViewB>(), nullptr);
  record.views.Get<ViewB>().value = 7;
  EXPECT_EQ(record.views.Find<ViewA>()->value, 42);
  EXPECT_EQ(record.views.Find<ViewB>()->value, 7);
  EXPECT_EQ(journal.entries, "+a+b");
}

TEST_F(DocViewsTest, ADroppedViewGoesAloneAndItsDestructorNoLongerFindsIt) {
  DocRecord record;
  record.views.Get<ViewA>().owner = &record;
  record.views.Get<ViewB>().value = 3;
  record.views.Drop<ViewA>();
  EXPECT_EQ(journal.entries, "+a+b-a");
  EXPECT_EQ(record.views.Find<ViewA>(), nullptr);
  ASSERT_NE(record.views.Find<ViewB>(), nullptr);
  EXPECT_EQ(record.views.Find<ViewB>()->value, 3);
  record.views.Drop<ViewA>();  // nothing left to drop
  EXPECT_EQ(journal.entries, "+a+b-a");
}

TEST_F(DocViewsTest, AFreedSlotsViewsGoAndItsNextDocumentStartsWithout) {
  auto table = std::make_unique<WindowTable>();
  const int16_t slot = table->FindFreeSlot();
  table->Slot(slot).fileSlot = 3;
  table->Slot(slot).views.Get<ViewA>().owner = &table->Slot(slot);
  table->Slot(slot).views.Get<ViewB>();
  table->FreeSlot(slot);
  EXPECT_EQ(journal.entries, "+a+b-b-a");
  ASSERT_EQ(table->FindFreeSlot(), slot);
  EXPECT_TRUE(table->Slot(slot).views.Empty());
}

TEST_F(DocViewsTest, ACopyHasNoViewsAndAMoveTakesThem) {
  DocRecord record;
  record.views.Get<ViewA>().value = 9;
  DocRecord copy = record;
  EXPECT_EQ(copy.views.Find<ViewA>(), nullptr);
  copy.views.Get<ViewB>();
  copy = record;  // the copy's own views go; the original's stay its own
  EXPECT_EQ(copy.views.Find<ViewB>(), nullptr);
  ASSERT_NE(record.views.Find<ViewA>(), nullptr);
  DocRecord moved = std::move(record);
  ASSERT_NE(moved.views.Find<ViewA>(), nullptr);
  EXPECT_EQ(moved.views.Find<ViewA>()->value, 9);
  EXPECT_EQ(journal.entries, "+a+b-b");
}

TEST_F(DocViewsTest, TheTableVisitsTheRecordsHoldingAViewInSlotOrder) {
  auto table = std::make_unique<WindowTable>();
  for (int slot : {7, 2, 40}) table->Slot(slot).views.Get<ViewA>().value = slot;
  table->Slot(5).views.Get<ViewB>();
  std::vector<int> visited;
  table->ForEachWithView<ViewA>([&](DocRecord& record, ViewA& view) {
    EXPECT_EQ(table->IndexOf(&record), view.value);
    visited.push_back(view.value);
  });
  EXPECT_EQ(visited, (std::vector<int>{2, 7, 40}));
}

}  // namespace
}  // namespace tabulo::shell
