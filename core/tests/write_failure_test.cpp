// Every write failure reaches the caller, and a failed operation leaves the
// file as it was or as the operation would have left it, never half-changed.
// For each core operation (a stored record's field changed, a record
// committed with an index entry, a new
// serial number, a field definition changed, a large value, a list of
// records kept as a node, a named catalog entry, a guest's put served by the
// host, a guest's large value pushed to the host, a related list gathered
// through an index, the cache resized over unwritten blocks, a file rebuilt
// into a new one) the disk refuses the Nth
// write, for every write the operation and the flush after it make, and in
// turn the Nth extension of a file and the Nth read: the operation or the
// flush answers the engine's error;
// the file, reopened on a working disk, passes the tree check tqdb check
// runs; and its whole content equals the content before the operation or the
// content after a run on a working disk. An operation that makes a new file
// (the rebuild) leaves the case file as it was, and the new file either
// absent or sound and equal to the working run's.
//
// The guest is a session of this process over the TCP stand-in of the
// transport, as a copy that hosts and is a guest at once has: its put is
// served by the host's engine, which keeps the value in its cache and writes
// it at the host's flush, so the refused writes meet the host's flush.
//
// Also: values of 800, 801, 988, 989 and 5,000 bytes stored through the
// core are either stored and read back equal or refused with an error.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "catalog/catalog_names.h"
#include "catalog/item_list.h"
#include "editing/record_editing.h"
#include "editing_fixture.h"
#include "engine_fixture.h"
#include "failing_disk.h"
#include "fields/field_area.h"
#include "hosted_big_values.h"
#include "indexes/field_index_build.h"
#include "indexes/index_lookups.h"
#include "indexes/index_work_records.h"
#include "key_schema.h"
#include "node_cursor.h"
#include "operations/record_lists.h"
#include "records/record_set_codes.h"
#include "sharing/host_state.h"
#include "sharing/network_session.h"
#ifndef _WIN32
#include "sharing/loopback_transport.h"  // the TCP stand-in of the transport runs natively only
#endif
#include "cache/block_cache.h"
#include "rebuild/rebuild.h"
#include "startup/engine_callbacks.h"
#include "storage_engine.h"
#include "value_text_cases.h"
#include "values/record_cursors.h"

namespace tabulo::core {
namespace {

using engine::testing::DiskCall;
using engine::testing::FailingDisk;
using engine::testing::NestedWalkText;
using testing::Bytes;

// The whole content of a closed database file as text, and whether its tree
// is sound; an unsound file gives no content.
struct FileState {
  bool sound = false;
  std::string content;
  std::string problem;  // what the check found
};

// Reopened as the program reopens it (for writing, which settles what a
// failed flush left), closed, then checked and read as tqdb check reads it.
FileState ReadBack(QVFS spec) {
  FileState state;
  NetFileBlock file = {};
  int16_t owner = 0;
  LocalGetNewId(&owner);
  if (LocalOpen(owner, &spec, &file, false) == kEngineNoErr) {
    EXPECT_EQ(LocalClose(owner), kEngineNoErr);
  }
  file = {};
  if (LocalOpen(owner, &spec, &file, true) == kEngineNoErr) {
    state.problem = engine::CheckTree(&file);
    state.sound = state.problem.empty();
    if (state.sound) state.content = NestedWalkText(owner);
    EXPECT_EQ(LocalClose(owner), kEngineNoErr);
  }
  LocalFreeId(owner);
  return state;
}

class WriteFailures : public testing::EditingTest {
 protected:
  using T = WriteFailures;
  struct Operation {
    const char* name;
    std::function<int16_t(T*)> run;  // the first error it met, 0 when none
    // The file the operation makes from the case file, leaving that one as it was.
    const char* made = nullptr;
    // A rebuild takes an unreadable block for a damaged one and goes on
    // without it, and a match reads a field it cannot read as holding nothing
    // (a search's reads do not answer their failures): only their writes
    // and extensions are refused.
    bool readsRefused = true;
  };

  void ChooseServices(CoreServices* services) override {
    services->network = &sharing::SharingNetworkHooks();
    services->hostedRequests = sharing::SlotRequestProc;
  }
  void SetUp() override {
    EditingTest::SetUp();
    ASSERT_TRUE(InitIndexWorkRecords());
    // The base: the file's formats (which a search through an index reads),
    // two fields, one indexed, and a record.
    const TFileFormatRec format = tabulo::testing::UsFormat();
    StoreKey formatKey;
    KeyJoin2(formatKey, KeyOfByte(2), KeyOfByte(13));
    ASSERT_EQ(StorePut(file_, formatKey, reinterpret_cast<const uint8_t*>(&format)), kEngineNoErr);
    name_ = MakeField("Name", kStandardField, kTextType);
    town_ = MakeField("Town", kStandardField, kTextType);
    ASSERT_EQ(BuildFieldIndex(file_, town_.data(), nullptr), kIndexBuildDone);
    RecordSet* set = OpenAll();
    ASSERT_EQ(RecordSetNewRecord(set, false, false), 0);
    ASSERT_EQ(Write(set, Ref(name_), "Ann"), 0);
    ASSERT_EQ(Write(set, Ref(town_), "Leeds"), 0);
    ASSERT_EQ(RecordSetUnlockCurrent(set), 0);
    CloseRecordSet(&set);
    ASSERT_EQ(StoreFlushAll(), kEngineNoErr);
    CloseAndFree();
  }
  void TearDown() override {
    DisposeIndexWorkRecords();
    EditingTest::TearDown();
  }

  // A close on the failing disk may answer what it could not write; the
  // case's own answer is the operation's and its flush's.
  void CloseAndFree(bool diskMayFail = false) {
    const int16_t file = file_, scratch = scratch_;
    const int16_t closed = CloseDocumentFiles();
    if (!diskMayFail) {
      EXPECT_EQ(closed, 0) << "closing on a working disk";
    }
    StoreFreeCursor(file);
    StoreFreeCursor(scratch);
  }

  // Runs the operation on a copy of the base with the disk refusing writes
  // from call `failAt` on (0: never); answers its error and the writes made.
  int16_t RunCase(FailingDisk& disk, const Operation& operation, int64_t failAt, int64_t* writes,
                  DiskCall refused = DiskCall::Write) {
    ++run_;
    if (operation.made) std::filesystem::remove(folder_.PathOf(operation.made));
    std::filesystem::remove(folder_.PathOf("case.TQ5"));
    std::filesystem::copy_file(folder_.PathOf("records.TQ5"), folder_.PathOf("case.TQ5"));
    OpenDocument(OpenFile("case.TQ5", false), NewFile("scratch" + std::to_string(run_) + ".TQ5"));
    disk.ResetCounts();
    disk.FailFrom(refused, failAt);
    // No user to ask whether to try again: the engine answers the error.
    ::OSInitSupport(nullptr, nullptr);
    int16_t error = operation.run(this);
    int16_t flushed = StoreFlushAll();
    if (error == kEngineNoErr) error = flushed;
    if (writes) *writes = disk.Calls(refused);
    CloseAndFree(true);  // with the disk still failing: what was not written is lost
    disk.Heal();
    ::OSInitSupport(ShowEngineError, nullptr);
    return error;
  }

  FileState CaseFile() { return ReadBack(folder_.Spec("case.TQ5")); }
  // The file an operation made; absent reads as unsound with no problem named.
  FileState MadeFile(const char* made) {
    if (!std::filesystem::exists(folder_.PathOf(made))) return FileState{};
    FileState state = ReadBack(folder_.Spec(made));
    if (!state.sound && state.problem.empty()) state.problem = "made but unreadable";
    return state;
  }

  // A list node of record ids in the file, as relationships and found sets keep them.
  static int16_t PutList(T* t) {
    StoreKey listKey;
    KeyJoin2(listKey, KeyOfByte(254), KeyOfByte(9));
    NodeCursor node(t->file_, listKey, NodeCursor::Missing::kCreate);
    if (!node.open()) return kErrDiskFull;
    for (uint8_t i = 1; i <= 60; ++i) {
      const uint8_t id[3] = {2, 1, i};
      if (int16_t error = StorePutKey(node.slot(), id)) return error;
    }
    return kEngineNoErr;
  }

  // A guest of this process connects to the host sharing the case file, does
  // its work through its own slot on it, and goes.
#ifndef _WIN32
  static int16_t AsGuest(T* t, const std::function<int16_t(T*, int16_t)>& work) {
    using namespace sharing;
    if (!StartNetworkSession(&LoopbackTransport(), "Hostess")) return kErrBadParameter;
    int16_t error = kErrBadParameter;
    uint8_t address[kNodeAddressBytes] = {};
    uint16_t port = LoopbackListen(0);
    uint16_t session = 0;
    static const uint8_t kName[] = "\x08" "case.TQ5";
    if (port != 0 && AddSharedFile(t->file_, kName, true)) {
      LoopbackNodeAddress(port, address);
      if (HostConnect(address, "Guest", &session) == 0) {
        QVFS spec = t->folder_.Spec("case.TQ5");
        NetFileBlock block = {};
        int16_t slot = 0;
        StoreNewCursor(&slot);
        if (StoreOpenFile(slot, &spec, &block, session, 0)) {
          error = work(t, slot);
          // The host flushes at a guest's close and answers what it could not write.
          error = FirstFailure(error, StoreCloseFile(slot));
        }
        StoreFreeCursor(slot);
      }
    }
    StopNetworkSession();
    return error;
  }
  // A value and a key.
  static int16_t GuestPut(T* t) {
    return AsGuest(t, [](T*, int16_t slot) {
      const std::string value(700, 'g');
      const uint8_t key[3] = {2, 1, 88};
      const uint8_t bare[3] = {2, 1, 89};
      int16_t error = StorePutData(slot, key, value.data(), int32_t(value.size()));
      return error ? error : StorePutKey(slot, bare);
    });
  }
  // A large value, staged in the document's scratch file and pushed whole.
  static int16_t GuestBigPut(T* t) {
    return AsGuest(t, [](T* t, int16_t slot) {
      XHandle handle = _XNewHandle(5000);
      for (int i = 0; i < 5000; ++i) (*handle)[i] = char('a' + i % 23);
      const uint8_t key[3] = {2, 1, 87};
      int16_t error = StoreBigPutThrough(slot, t->scratch_, key, handle, 5000);
      XDisposeHandle(handle);
      return error;
    });
  }
#endif

  std::vector<Operation> Operations() {
    return {
        {"stored record's field changed",
         [](T* t) -> int16_t {
           RecordSet* set = t->OpenAll();
           int16_t error = RecordSetMoveBy(set, 1) ? int16_t(0) : int16_t(kRecordNoCurrent);
           if (!error) error = t->Write(set, t->Ref(t->town_), "Hull");
           int16_t commit = RecordSetUnlockCurrent(set);
           CloseRecordSet(&set);
           return error ? error : commit;
         }},
        {"record committed with an index entry",
         [](T* t) -> int16_t {
           RecordSet* set = t->OpenAll();
           int16_t error = RecordSetNewRecord(set, false, false);
           if (!error) error = t->Write(set, t->Ref(t->name_), "Bob " + std::string(300, 'b'));
           if (!error) error = t->Write(set, t->Ref(t->town_), "York");
           int16_t commit = RecordSetUnlockCurrent(set);
           CloseRecordSet(&set);
           return error ? error : commit;
         }},
        {"new record committed at once",
         [](T* t) -> int16_t {
           RecordSet* set = t->OpenAll();
           int16_t error = RecordSetNewRecord(set, false, true);
           CloseRecordSet(&set);
           return error;
         }},
        {"new serial number",
         [](T* t) -> int16_t {
           NodeCursor node(t->file_, KeyOfByte(5), NodeCursor::Missing::kCreate);
           StoreKey serial;
           return node.open() ? StoreNextSerial(serial, node.slot()) : int16_t(kErrDiskFull);
         }},
        {"field definition changed",
         [](T* t) -> int16_t {
           FieldDocument fields = FieldDocumentOf(&t->doc_);
           TFieldDefinition definition;
           GetFieldDef(&fields, t->name_.data(), &definition);
           definition.dataType = kNumberType;
           return PutFieldDef(&fields, t->name_.data(), definition);
         }},
        {"large value",
         [](T* t) -> int16_t {
           std::string text(5000, 'L');
           for (size_t i = 0; i < text.size(); ++i) text[i] = char('A' + i % 26);
           XHandle handle = _XNewHandle(int32_t(text.size()));
           std::memcpy(*handle, text.data(), text.size());
           const uint8_t key[3] = {2, 1, 99};
           int16_t error = StoreBigPut(t->file_, key, handle, int32_t(text.size()));
           XDisposeHandle(handle);
           return error;
         }},
        {"list of records", PutList},
        {"catalog entry",
         [](T* t) -> int16_t {
           if (!CatalogCheckKinds(&t->doc_)) return kErrWriteFailed;
           ItemList list;
           ItemListClear(&list);
           const std::string text(400, 'v');
           XHandle handle = _XNewHandle(int32_t(text.size()));
           std::memcpy(*handle, text.data(), text.size());
           ItemListAdd(&list, FourCharCode("TEXT"), handle, false);
           const uint8_t name[] = {6, 'S', 't', 'a', 't', 'u', 's'};
           StoreKey id;
           // The catalog answers true or false; false stands for the refused write.
           bool added = CatalogAddNamedObject(&t->doc_, kCatalogValueLists, name, &list, id);
           ItemListDispose(&list);
           return added ? int16_t(kEngineNoErr) : int16_t(kErrWriteFailed);
         }},
#ifndef _WIN32
        {"guest's put through the host", GuestPut},
        {"guest's large value through the host", GuestBigPut},
#endif
        {"related list gathered through an index",
         [](T* t) -> int16_t {
           // Kept in the file itself, so that what it wrote is read back.
           StoreKey listKey;
           KeyJoin2(listKey, KeyOfByte(254), KeyOfByte(11));
           const uint8_t leeds[] = {5, 'L', 'e', 'e', 'd', 's'};
           return StoreMatchRelated(t->file_, leeds, t->town_.data(), t->file_, listKey);
         },
         nullptr, false},
        {"cache resized over unwritten blocks",
         [](T* t) -> int16_t {
           const uint8_t key[3] = {2, 1, 65};
           const std::string value(600, 'r');
           if (int16_t error = StorePutData(t->file_, key, value.data(), int32_t(value.size()))) return error;
           // The resize answers true or false; false stands for the flush it could not make.
           return InitCachePart2(CacheBuffersForSetting(kDefaultCacheKilobytes)) ? int16_t(kEngineNoErr)
                                                                                 : int16_t(kErrWriteFailed);
         }},
        {"file rebuilt into a new one",
         [](T* t) -> int16_t {
           QVFS damaged = t->folder_.Spec("case.TQ5"), rebuilt = t->folder_.Spec("rebuilt.TQ5");
           RecoverInfo info = {};
           return RebuildFileReporting(nullptr, &damaged, &rebuilt, &info, nullptr);
         },
         "rebuilt.TQ5", false},
    };
  }

  Bytes name_, town_;
  int run_ = 0;
};

TEST_F(WriteFailures, EveryRefusedWriteIsAnsweredAndLeavesBeforeOrAfter) {
  FailingDisk disk;
  const FileState before = ReadBack(folder_.Spec("records.TQ5"));
  ASSERT_TRUE(before.sound);
  for (const Operation& operation : Operations()) {
    int64_t writes = 0;
    ASSERT_EQ(RunCase(disk, operation, 0, &writes), kEngineNoErr) << operation.name;
    const FileState after = operation.made ? MadeFile(operation.made) : CaseFile();
    ASSERT_TRUE(after.sound) << operation.name << ": " << after.problem;
    if (operation.made) {
      // The rebuild of a sound file holds all of it.
      ASSERT_EQ(after.content, before.content) << operation.name;
      ASSERT_EQ(CaseFile().content, before.content) << operation.name << " changed the file it read";
    } else {
      ASSERT_NE(after.content, before.content) << operation.name << " changed nothing";
    }
    ASSERT_GT(writes, 0) << operation.name;
    static const char* const kCallNames[] = {"read ", "write ", "flush ", "extension "};
    for (DiskCall kind : {DiskCall::Write, DiskCall::Extend, DiskCall::Read}) {
      if (kind == DiskCall::Read && !operation.readsRefused) continue;
      int64_t calls = writes;
      if (kind != DiskCall::Write) {
        ASSERT_EQ(RunCase(disk, operation, 0, &calls, kind), kEngineNoErr) << operation.name;
      }
      for (int64_t failAt = 1; failAt <= calls; ++failAt) {
        const std::string where = std::string(operation.name) + ", " + kCallNames[int(kind)] +
                                  std::to_string(failAt) + " of " + std::to_string(calls) + " refused";
        const int16_t answer = RunCase(disk, operation, failAt, nullptr, kind);
        EXPECT_NE(answer, kMatchNotFound) << where << ": a failure answered as no match";
        const FileState state = CaseFile();
        EXPECT_TRUE(state.sound) << where << ": " << state.problem;
        if (operation.made) {
          EXPECT_EQ(state.content, before.content) << where << ": the file read was changed";
          const FileState made = MadeFile(operation.made);
          EXPECT_TRUE(made.problem.empty()) << where << ": " << made.problem;
          EXPECT_TRUE(!made.sound || made.content == after.content)
              << where << ": a rebuilt file not the working run's";
          // The rebuild's last writes are its scratch store's of pieces, all
          // read by then and deleted after: refused, they lose nothing, and
          // only then is the answer 0, with the new file whole.
          if (answer == kEngineNoErr) {
            EXPECT_TRUE(made.sound) << where << ": answered as rebuilt, but no file was made";
          }
        } else {
          EXPECT_NE(answer, kEngineNoErr) << where;
          EXPECT_TRUE(state.content == before.content || state.content == after.content) << where << ": a mix";
        }
      }
    }
  }
}

// A close writes what the cache still holds of the file: a close whose
// writes the disk refuses answers the engine's error (it was taken for a
// close that went well), and the file reopened holds the value as before
// the unwritten put, its tree sound.
TEST_F(WriteFailures, ACloseThatCannotWriteAnswersTheError) {
  const FileState before = ReadBack(folder_.Spec("records.TQ5"));
  ASSERT_TRUE(before.sound);
  const int16_t file = OpenFile("records.TQ5", false);
  const uint8_t key[3] = {2, 1, 66};
  const std::string value(300, 'c');
  ASSERT_EQ(StorePutData(file, key, value.data(), int32_t(value.size())), kEngineNoErr);
  FailingDisk disk;
  disk.FailFrom(DiskCall::Write, 1);
  ::OSInitSupport(nullptr, nullptr);
  EXPECT_NE(StoreCloseFile(file), kEngineNoErr);
  disk.Heal();
  ::OSInitSupport(ShowEngineError, nullptr);
  StoreFreeCursor(file);
  const FileState after = ReadBack(folder_.Spec("records.TQ5"));
  EXPECT_TRUE(after.sound) << after.problem;
  EXPECT_EQ(after.content, before.content) << "the unwritten put left nothing behind";
}

// Values near and over the limit of a value kept in one entry: stored and
// read back equal, or refused with an error; none vanishes.
TEST_F(WriteFailures, ValuesAroundTheLimitAreStoredOrRefused) {
  OpenDocument(OpenFile("records.TQ5", false), NewFile("scratch-limits.TQ5"));
  for (int32_t size : {800, 801, 988, 989, 5000}) {
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7 + 3);
    const uint8_t key[3] = {2, 1, 77};
    EXPECT_EQ(IgnoreMissing(StoreDelete(file_, key)), kEngineNoErr);
    int16_t error = StorePutData(file_, key, bytes.data(), size);
    uint8_t back[1100] = {};
    uint16_t length = 0;
    bool found = StoreGetData(file_, key, back, &length);
    if (error == kEngineNoErr) {
      ASSERT_TRUE(found) << size << " reported stored";
      EXPECT_EQ(std::vector<uint8_t>(back, back + length), bytes) << size;
    } else {
      EXPECT_EQ(error, kErrBadParameter) << size;
      EXPECT_FALSE(found) << size << " refused but something is stored";
    }
    EXPECT_EQ(error == kEngineNoErr, size <= kMaxStoreData) << size;
    // Over the limit, the large-value way stores it whole.
    XHandle handle = _XNewHandle(size);
    std::memcpy(*handle, bytes.data(), bytes.size());
    ASSERT_EQ(StoreBigPut(file_, key, handle, size), kEngineNoErr) << size;
    XDisposeHandle(handle);
    XHandle read = _XNewHandle(0);
    int32_t readLength = 0;
    ASSERT_EQ(StoreBigGet(file_, key, &read, &readLength), kEngineNoErr) << size;
    EXPECT_EQ(std::vector<uint8_t>(*read, *read + readLength), bytes) << size;
    XDisposeHandle(read);
  }
  CloseAndFree();
}

}  // namespace
}  // namespace tabulo::core
