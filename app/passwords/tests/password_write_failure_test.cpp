// Every change of the password list and of the groups answers a write the
// disk refuses, and leaves a list every later opening accepts. For each
// change (a password created, changed, deleted; a group created; a field's
// code under a group saved) the disk refuses the Nth write, for every write
// the change and the flush after it make: the change or the flush answers
// an error; the file, reopened for writing on a working disk, passes the
// list's integrity check; and its passwords and groups equal those before
// the change or those after a run on a working disk, never a mix.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "access_fixture.h"
#include "failing_disk.h"
#include "startup/engine_callbacks.h"

namespace tabulo::passwords::testing {
namespace {

using engine::testing::DiskCall;
using engine::testing::FailingDisk;

// The list as text: each password's key and stored entry, each group's key
// and name, and the access codes below the groups of field 1.
std::string ListText(int16_t slot) {
  std::string text;
  auto bytes = [&text](const uint8_t* key, size_t length) { text.append(reinterpret_cast<const char*>(key), length); };
  for (const OwnedKey& key : PasswordKeys(slot)) {
    PasswordEntry entry;
    bytes(key.get(), size_t(key.get()[0]) + 1);
    if (ReadPasswordEntry(slot, key.get(), &entry)) bytes(entry.bytes, size_t(entry.bytes[0]) + 1);
    text += '|';
  }
  for (const GroupName& group : ListGroups(slot)) {
    bytes(group.key.get(), size_t(group.key.get()[0]) + 1);
    text += group.name + '=' + std::to_string(ObjectGroupCode(slot, FieldPath(core::KeyOfByte(1)).get(), group.key.get())) + '|';
  }
  return text;
}

class PasswordWriteFailures : public AccessTest {
 protected:
  struct Change {
    const char* name;
    std::function<int16_t(PasswordDocument*)> run;  // the change's error, 0 when none
  };

  void SetUp() override {
    AccessTest::SetUp();
    AddField(1);
    AddLayout(1);
    Create("Admin", kFullAccessWord);
    clerk_ = Create("clerk", 0x0005);
    ASSERT_EQ(CreateGroup(&document_, "Sales", sales_.get()), 0);
    ASSERT_EQ(core::StoreFlushAll(), 0);
    ASSERT_EQ(core::StoreCloseFile(document_.fileSlot), 0);
    core::StoreFreeCursor(document_.fileSlot);
  }

  // The case file opened for writing (which settles what a refused flush left).
  int16_t OpenCase() { return OpenFile("case.TQ5", false); }

  // Runs the change on a copy of the base with the disk refusing writes from
  // call `failAt` on (0: never); answers its error and the writes made.
  int16_t RunCase(FailingDisk& disk, const Change& change, int64_t failAt, int64_t* writes) {
    std::filesystem::remove(folder_.PathOf("case.TQ5"));
    std::filesystem::copy_file(folder_.PathOf("access.TQ5"), folder_.PathOf("case.TQ5"));
    PasswordDocument document;
    document.fileSlot = OpenCase();
    disk.ResetCounts();
    disk.FailFrom(DiskCall::Write, failAt);
    // No user to ask whether to try again: the engine answers the error.
    ::OSInitSupport(nullptr, nullptr);
    int16_t error = change.run(&document);
    int16_t flushed = core::StoreFlushAll();
    if (error == 0) error = flushed;
    if (writes) *writes = disk.Calls(DiskCall::Write);
    // With the disk still failing the close may answer what it could not
    // write; the case's answer is the change's and its flush's.
    static_cast<void>(core::StoreCloseFile(document.fileSlot));
    core::StoreFreeCursor(document.fileSlot);
    disk.Heal();
    ::OSInitSupport(core::ShowEngineError, nullptr);
    return error;
  }

  // Whether the reopened case file's list passes the check, and its text.
  std::string CaseList(bool* sound) {
    int16_t slot = OpenCase();
    *sound = VerifyPasswordList(slot);
    std::string text = ListText(slot);
    EXPECT_EQ(core::StoreCloseFile(slot), 0);
    core::StoreFreeCursor(slot);
    return text;
  }

  std::vector<Change> Changes() {
    return {
        {"password created",
         [](PasswordDocument* d) { return CreatePassword(d, "temp", kOpenPrivilege, nullptr); }},
        {"password changed",
         [this](PasswordDocument* d) {
           const std::string renamed = "counter";
           return ChangePassword(d, clerk_.get(), &renamed, 0x0007);
         }},
        {"password deleted", [this](PasswordDocument* d) { return DeletePassword(d, clerk_.get()); }},
        {"group created", [](PasswordDocument* d) { return CreateGroup(d, "North", nullptr); }},
        {"field code under a group saved",
         [this](PasswordDocument* d) {
           return SaveObjectGroupCode(d->fileSlot, FieldPath(core::KeyOfByte(1)).get(), sales_.get(), kReadOnlyAccess);
         }},
    };
  }

  OwnedKey clerk_, sales_;
};

TEST_F(PasswordWriteFailures, EveryRefusedWriteIsAnsweredAndLeavesAListThatOpens) {
  FailingDisk disk;
  bool sound = false;
  std::filesystem::copy_file(folder_.PathOf("access.TQ5"), folder_.PathOf("case.TQ5"));
  const std::string before = CaseList(&sound);
  ASSERT_TRUE(sound);
  for (const Change& change : Changes()) {
    int64_t writes = 0;
    ASSERT_EQ(RunCase(disk, change, 0, &writes), 0) << change.name;
    const std::string after = CaseList(&sound);
    ASSERT_TRUE(sound) << change.name;
    ASSERT_NE(after, before) << change.name << " changed nothing";
    ASSERT_GT(writes, 0) << change.name;
    for (int64_t failAt = 1; failAt <= writes; ++failAt) {
      const std::string where = std::string(change.name) + ", write " + std::to_string(failAt) + " of " +
                                std::to_string(writes) + " refused";
      EXPECT_NE(RunCase(disk, change, failAt, nullptr), 0) << where;
      const std::string state = CaseList(&sound);
      EXPECT_TRUE(sound) << where;
      EXPECT_TRUE(state == before || state == after) << where << ": a mix";
    }
  }
}

}  // namespace
}  // namespace tabulo::passwords::testing
