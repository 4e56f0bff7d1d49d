// No task of the core leaves a storage slot taken: after each of the main
// operations (a new record written and stored, an edit reverted, reads that
// fail, walks past the end, index lookups, a sort, deletes) the slot table
// holds exactly the slots it held before, whether the task went well, met an
// error of its own, or met a disk that failed under the engine (every read,
// write, flush or extension refused from some call on). On the failing disk
// the engine has no one to ask whether to try again (as in a program without
// a user), so after its few unattended attempts it answers the error to the
// core. A slot left taken would show as a slot that is not free any more, or
// as a higher mark. The record cursor cache keeps its slots between tasks by
// design; it is emptied before each count.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editing/record_editing.h"
#include "editing_fixture.h"
#include "failing_disk.h"
#include "indexes/field_index_build.h"
#include "indexes/index_lookups.h"
#include "indexes/index_work_records.h"
#include "operations/record_operations.h"
#include "records/related_record_set.h"
#include "sorting/found_set_sort.h"
#include "startup/engine_callbacks.h"
#include "values/record_cursors.h"

namespace tabulo::core {
namespace {

using engine::testing::DiskCall;
using engine::testing::FailingDisk;
using testing::Bytes;

// The slots in use, by number.
std::vector<int16_t> TakenSlots() {
  std::vector<int16_t> taken;
  for (int16_t slot = 1; slot <= kHighestSlot; ++slot)
    if (KindOfSlot(slot) != kSlotFree) taken.push_back(slot);
  return taken;
}

class SlotLeaks : public testing::EditingTest {
 protected:
  // A small cache, so that the tasks read and write the disk themselves
  // rather than only the cache.
  void ChooseServices(CoreServices*) override {
    registry_.values[std::string(kCacheSettingSection) + "/" + kCacheSettingName] = 16;
  }
  void SetUp() override {
    EditingTest::SetUp();
    ASSERT_TRUE(InitIndexWorkRecords());
  }
  void TearDown() override {
    DisposeIndexWorkRecords();
    EditingTest::TearDown();
  }

  // A fresh document with fields and records the tasks work on.
  void FreshDocument(int run) {
    const int16_t file = file_, scratch = scratch_;
    CloseDocument();
    StoreFreeCursor(file);
    StoreFreeCursor(scratch);
    OpenDocument(NewFile("records" + std::to_string(run) + ".TQ5"),
                 NewFile("scratch" + std::to_string(run) + ".TQ5"));
    name_ = MakeField("Name", kStandardField, kTextType);
    town_ = MakeField("Town", kStandardField, kTextType);
    RecordSet* set = OpenAll();
    for (int i = 0; i < 40; ++i) {
      ASSERT_EQ(RecordSetNewRecord(set, false, false), 0);
      ASSERT_EQ(Write(set, Ref(name_), "name " + std::to_string(i) + std::string(200, 'x')), 0);
      ASSERT_EQ(Write(set, Ref(town_), i % 2 ? "York" : "Leeds"), 0);
      ASSERT_EQ(RecordSetUnlockCurrent(set), 0);
    }
    CloseRecordSet(&set);
  }


 public:
  // What the tasks use.
  using EditingTest::doc_;
  using EditingTest::file_;
  using EditingTest::Read;
  using EditingTest::Ref;
  using EditingTest::scratch_;
  using EditingTest::Write;

  // Runs a task on an open set of all records and closes it again, as a
  // program does whatever the task answered.
  void OnAllRecords(const std::function<void(RecordSet*)>& task) {
    RecordSet* set = nullptr;
    if (!OpenRecordSetAt(&doc_, nullptr, kAllRecordsListKey, false, &set) || !set) return;
    task(set);
    // Tasks meet failures on purpose here: only the slots they give back are checked.
    if (set->flags & kSetHostLocked) static_cast<void>(RecordSetRevertCurrent(set));
    CloseRecordSet(&set);
  }

  Bytes name_, town_;
};

struct Task {
  const char* name;
  std::function<void(SlotLeaks*)> run;
};

TEST_F(SlotLeaks, EveryTaskGivesBackItsSlotsWhateverItMeets) {
  using T = SlotLeaks;
  const uint8_t kUnknownRelation[2] = {1, 77};
  const Task tasks[] = {
      {"new record written and stored",
       [](T* t) {
         t->OnAllRecords([t](RecordSet* set) {
           if (RecordSetNewRecord(set, false, false) != 0) return;
           t->Write(set, t->Ref(t->name_), std::string(600, 'n'));
           // On the failing disk the commit may be refused; only the slots count here.
           static_cast<void>(RecordSetUnlockCurrent(set));
         });
       }},
      {"edit reverted",
       [](T* t) {
         t->OnAllRecords([t](RecordSet* set) {
           if (!RecordSetGoToIndex(set, 3)) return;
           t->Write(set, t->Ref(t->town_), "Hull");
           t->Write(set, t->Ref(t->name_), "changed");
           static_cast<void>(RecordSetRevertCurrent(set));  // may meet the failure
         });
       }},
      {"read through an unknown relationship",
       [&kUnknownRelation](T* t) {
         t->OnAllRecords([&](RecordSet* set) {
           FieldRef reference = t->Ref(t->name_);
           KeyCopy(reference.relationKey, kUnknownRelation);
           t->Read(set, reference);
           RecordSet* related = nullptr;
           static_cast<void>(OpenRelatedRecordSet(set, kUnknownRelation, 1, &related));  // refused: unknown
           if (related) CloseRecordSet(&related);
         });
       }},
      {"walk past the end",
       [](T* t) {
         t->OnAllRecords([](RecordSet* set) {
           RecordSetGoToIndex(set, 500);
           RecordSetGoToIndex(set, 40);
           RecordSetGoToIndex(set, -1);
         });
       }},
      {"index built and looked up",
       [](T* t) {
         EXPECT_EQ(BuildFieldIndex(t->file_, t->town_.data(), nullptr), 0);
         const uint8_t york[] = {4, 'Y', 'o', 'r', 'k'}, missing[] = {4, 'W', 'a', 'r', 'e'};
         StoreKey id;
         // The answers may meet the failure; the slots they took are what is counted.
         static_cast<void>(StoreLookupMatch(t->file_, york, t->town_.data(), 0, t->scratch_, id));
         static_cast<void>(StoreLookupMatch(t->file_, missing, t->town_.data(), kLookupNearestHigher, t->scratch_, id));
         StoreKey list;
         KeyJoin2(list, KeyOfByte(254), KeyOfByte(9));
         static_cast<void>(StoreMatchRelated(t->file_, york, t->town_.data(), t->scratch_, list));
       }},
      {"records sorted",
       [](T* t) {
         SortSpec spec{};
         KeyCopy(spec.fieldKey, t->name_.data());
         StoreKey sorted;
         KeyJoin2(sorted, KeyOfByte(254), KeyOfByte(10));
         static_cast<void>(
             SortRecords(&t->doc_, {spec}, t->file_, kAllRecordsListKey, t->scratch_, sorted));  // may meet the failure
       }},
      {"current record deleted",
       [](T* t) {
         t->OnAllRecords([](RecordSet* set) {
           if (RecordSetGoToIndex(set, 2)) static_cast<void>(RecordSetDeleteCurrent(set));  // may meet the failure
         });
       }},
      {"all records deleted",
       [](T* t) {
         int32_t notDeleted = 0;
         static_cast<void>(DeleteListRecords(&t->doc_, kAllRecordsListKey, &notDeleted));  // may meet the failure
       }},
  };
  struct Condition {
    const char* name;
    bool failing;
    DiskCall kind;
    int64_t from;
  };
  std::vector<Condition> conditions = {{"healthy disk", false, DiskCall::Read, 0}};
  for (DiskCall kind : {DiskCall::Read, DiskCall::Write, DiskCall::Flush, DiskCall::Extend})
    for (int64_t from : {1, 3, 12}) conditions.push_back({"failing disk", true, kind, from});

  int run = 0;
  int64_t refusedInAll = 0;
  for (const Task& task : tasks) {
    for (const Condition& condition : conditions) {
      FreshDocument(++run);
      static const char* const kCallNames[] = {"reads", "writes", "flushes", "extensions"};
      const std::string what = std::string(task.name) + ", " + condition.name +
                               (condition.failing ? std::string(" (") + kCallNames[int(condition.kind)] +
                                                        " refused from call " + std::to_string(condition.from) + ")"
                                                  : "");
      FreeRecordCursorCache();
      const std::vector<int16_t> before = TakenSlots();
      const int16_t highWater = SlotHighWater();
      {
        FailingDisk disk;
        if (condition.failing) {
          disk.FailFrom(condition.kind, condition.from);
          ::OSInitSupport(nullptr, nullptr);
        }
        task.run(this);
        ::OSInitSupport(ShowEngineError, nullptr);
        refusedInAll += disk.Refused();
        FreeRecordCursorCache();
        EXPECT_EQ(TakenSlots(), before) << what;
        EXPECT_EQ(SlotHighWater(), highWater) << what;
      }
    }
  }
  // The failing disk did refuse calls inside the tasks: the error paths ran.
  EXPECT_GT(refusedInAll, 0);
}

}  // namespace
}  // namespace tabulo::core
