// Requests 30 and 31 for layouts between two guests and their host over the
// transport's TCP stand-in: Ann's new layout is made on the host's file
// under Ann's lock (Bob is refused the layout until Ann lets it go) and
// reaches Bob as notice 8 with its key; deleting it reaches Bob as notice
// 10; the host's own user's layouts go through the same requests and reach
// both guests; the file's only layout is refused (3410's case); a 6-byte key in 30
// or 31 and a key outside the layouts are refused and change nothing. A
// guest reads a layout's change counter under the host's lock of its list
// entry: not while another guest holds it to change it, and the lock is
// given back after the read. The editing phase's lock: a guest holding a
// layout refuses the host's own window (3401, nothing written); once let
// go, the host's move reaches the file with the counter raised and both
// guests are told, and a window told so loads the layout again. Requests 37
// and 38 answered by the host as its file answers them, long keys and
// requests shorter than the key they state refused. Guests' windows reading
// copies of the layouts: Ann's move reaches the host's file (counter raised)
// and Bob's window, told by notice 9, shows it; while Bob holds the layout
// Ann is refused with 3401 and nothing changes. A field deleted on the
// host reaches its layouts under the same lock, told to both guests. A
// guest's layout list is read from copies of the host's names and order
// taken under the host's lock of the names, refused while another guest
// holds them; the guest's own layout copies keep their change counters.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "field_change_layouts.h"
#include "hosted_layouts.h"
#include "layout_change_notices.h"
#include "layout_editing.h"
#include "layout_selection.h"
#include "layout_keys.h"
#include "layout_list_items.h"
#include "layout_publishing.h"
#include "layout_requests.h"
#include "layout_storage_copies.h"
#include "layout_store_writer.h"
#include "sharing/change_notices.h"
#include "sharing/guest_locks.h"
#include "sharing/host_dispatch.h"
#include "sharing/network_session.h"
#include "sharing/request_buffer.h"
#include "loaded_layouts.h"
#include "node_cursor.h"
#include "object_array_fixture.h"
#include "storage_facade.h"
#include "window_layout.h"
#include "two_guests_fixture.h"

namespace tabulo::layout {
namespace {

using namespace tabulo::core;

using sharing::testing::KeyBytes;
using sharing::testing::RecordedNotice;
using sharing::testing::RecordedNotices;

// What the host's layout service was asked, by request.
int& Counter37() {
  static int count = 0;
  return count;
}
int& Counter38() {
  static int count = 0;
  return count;
}

class HostedLayouts : public sharing::testing::TwoGuests {
 protected:
  void SetUp() override {
    TwoGuests::SetUp();
    MakeDocument(&bobDocument_, bobSlot_, "Bob");
    MakeDocument(&annDocument_, annSlot_, "Ann");
    sharing::testing::RecordNotices();
    sharing::SetHostWorkService(ServeLayoutRequest);
    uint8_t key[8];
    ASSERT_TRUE(CreateLayoutStorage(hostSlot_, "Host's", key));
  }
  void TearDown() override {
    sharing::SetHostWorkService(nullptr);
    sharing::SetOtherNoticeProc(nullptr);
    TwoGuests::TearDown();
  }
  // A raw request with a key at byte 6 and, for 30, a name after it.
  sharing::RequestBuffer Raw(uint8_t code, const uint8_t* key, bool withName) {
    sharing::RequestBuffer buffer;
    sharing::BeginRequest(&buffer, 0, code);
    sharing::AppendByte(&buffer, 1);
    sharing::AppendByte(&buffer, 0);
    sharing::AppendCounted(&buffer, key);
    static const uint8_t kName[] = "\x04" "Evil";
    if (withName) sharing::AppendCounted(&buffer, kName);
    sharing::SendRequest(annSlot_, &buffer);
    return buffer;
  }
  int NoticesOf(uint8_t type, const uint8_t* key, const DocRecord* to = nullptr) {
    if (to == nullptr) to = &bobDocument_;
    int count = 0;
    for (const RecordedNotice& notice : RecordedNotices()) count += notice.document == to && notice.type == type &&
                                                   notice.data == KeyBytes(key);
    return count;
  }
};

TEST_F(HostedLayouts, AGuestsNewLayoutIsLockedToItAndToldToTheOthers) {
  uint8_t key[8] = {};
  ASSERT_EQ(RequestNewLayout(annSlot_, "Ann's", key), 0);
  EXPECT_EQ(CountLayouts(hostSlot_), 2);
  EXPECT_TRUE(IsStoredLayout(hostSlot_, key));
  sharing::PollNetwork(0);
  EXPECT_EQ(NoticesOf(sharing::kNoticeObjectAdded, key), 1) << "Bob is told of the new layout";

  StoreKey dataKey;
  ASSERT_TRUE(LayoutDataKey(key, dataKey));
  EXPECT_FALSE(sharing::HostLockObject(bobSlot_, dataKey, 1)) << "the creator holds the new layout";
  EXPECT_EQ(KeyBytes(sharing::LockHolderName()), KeyBytes(reinterpret_cast<const uint8_t*>("\x03" "Ann")));
  sharing::HostUnlockObject(annSlot_, dataKey);
  EXPECT_TRUE(sharing::HostLockObject(bobSlot_, dataKey, 1));
  sharing::HostUnlockObject(bobSlot_, dataKey);

  EXPECT_EQ(RequestDeleteLayout(annSlot_, key), LayoutDeletion::kDeleted);
  EXPECT_EQ(CountLayouts(hostSlot_), 1);
  sharing::PollNetwork(0);
  EXPECT_EQ(NoticesOf(sharing::kNoticeLayoutDeleted, key), 1);

  uint8_t only[8] = {};
  int16_t number = 1;
  GetLayoutKeyByNumber(hostSlot_, &number, only);
  EXPECT_EQ(RequestDeleteLayout(annSlot_, only), LayoutDeletion::kLastLayout);
  EXPECT_EQ(CountLayouts(hostSlot_), 1);
}

TEST_F(HostedLayouts, TheHostsOwnNewLayoutAndDeleteAreToldToTheGuests) {
  uint8_t key[8] = {};
  ASSERT_EQ(RequestNewLayout(hostSlot_, "Host's second", key), 0) << "served here, with its lock and notice";
  EXPECT_EQ(CountLayouts(hostSlot_), 2);
  sharing::PollNetwork(0);
  EXPECT_EQ(NoticesOf(sharing::kNoticeObjectAdded, key, &annDocument_), 1);
  EXPECT_EQ(NoticesOf(sharing::kNoticeObjectAdded, key, &bobDocument_), 1);
  StoreKey dataKey;
  ASSERT_TRUE(LayoutDataKey(key, dataKey));
  EXPECT_FALSE(sharing::HostLockObject(annSlot_, dataKey, 1)) << "the host's user holds its new layout";
  sharing::HostUnlockObject(hostSlot_, dataKey);
  EXPECT_EQ(RequestDeleteLayout(hostSlot_, key), LayoutDeletion::kDeleted);
  sharing::PollNetwork(0);
  EXPECT_EQ(NoticesOf(sharing::kNoticeLayoutDeleted, key, &annDocument_), 1);
  EXPECT_EQ(CountLayouts(hostSlot_), 1);
}

TEST_F(HostedLayouts, AGuestReadsTheChangeCounterUnderTheHostsLock) {
  uint8_t key[8] = {};
  int16_t number = 1;
  GetLayoutKeyByNumber(hostSlot_, &number, key);
  StoreKey entryKey;
  ASSERT_TRUE(LayoutListEntryKey(key, entryKey));
  {
    NodeCursor entry(hostSlot_, entryKey, NodeCursor::Missing::kCreate);
    const uint8_t counter[2] = {0x40, 0x07};
    ASSERT_EQ(StorePutData(entry.slot(), KeyOfByte(kChangeCounterItem), counter, 2), kEngineNoErr);
  }
  // Bob holds the entry to change it: Ann's read waits and gives up.
  ASSERT_TRUE(sharing::HostLockKey(bobSlot_, entryKey, 2));
  sharing::SetLockWaitLimits({nullptr, 200});
  uint16_t counter = 0;
  EXPECT_FALSE(GetLayoutChangeCounterLocked(annSlot_, key, &counter));
  sharing::HostUnlockKey(bobSlot_, entryKey);
  EXPECT_TRUE(GetLayoutChangeCounterLocked(annSlot_, key, &counter));
  EXPECT_EQ(counter, 0x4007);
  // Ann gave her lock back: Bob may hold the entry again.
  EXPECT_TRUE(sharing::HostLockKey(bobSlot_, entryKey, 2));
  sharing::HostUnlockKey(bobSlot_, entryKey);
  sharing::SetLockWaitLimits({nullptr, 3600});
  // The host's own file is read without a lock.
  EXPECT_TRUE(GetLayoutChangeCounterLocked(hostSlot_, key, &counter));
  EXPECT_EQ(counter, 0x4007);
}

TEST_F(HostedLayouts, LongKeysAndKeysOutsideTheLayoutsAreRefused) {
  static const uint8_t kSixBytes[] = {6, 1, 4, 1, 5, 1, 1};
  static const uint8_t kLayouts[] = {2, 1, 4};
  static const uint8_t kNotALayout[] = {2, 1, 99};
  static const uint8_t kRecords[] = {2, 1, 5};
  uint8_t second[8];
  ASSERT_TRUE(CreateLayoutStorage(hostSlot_, "Second", second));
  struct Case {
    const char* what;
    uint8_t code;
    const uint8_t* key;
  };
  const Case cases[] = {
      {"30 with a 6-byte parent", sharing::kNewObject, kSixBytes},
      {"30 below the records", sharing::kNewObject, kRecords},
      {"31 with a 6-byte key", sharing::kDeleteLayout, kSixBytes},
      {"31 outside the layouts", sharing::kDeleteLayout, kNotALayout},
      {"31 of the layouts' parent", sharing::kDeleteLayout, kLayouts},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sharing::RequestBuffer reply = Raw(c.code, c.key, c.code == sharing::kNewObject);
    ASSERT_EQ(reply.length, 1);
    EXPECT_EQ(reply.bytes[0], 0);
    EXPECT_EQ(CountLayouts(hostSlot_), 2);
  }
  // The guest session is kept: a proper request is still served.
  sharing::RequestBuffer made = Raw(sharing::kNewObject, kLayouts, true);
  ASSERT_GT(made.length, 1);
  EXPECT_EQ(CountLayouts(hostSlot_), 3);
}

// The host's own window, as the program wires it: its locks go to the
// holder of the file (here its own lock table), its alerts are kept.
class SharedFileEditHost : public LayoutEditHost {
 public:
  explicit SharedFileEditHost(int16_t fileSlot) : fileSlot_(fileSlot) {}
  LayoutEditRights Rights() override { return {}; }
  void ShowAlert(int16_t code) override { alerts.push_back(code); }
  bool Ask(int16_t) override { return true; }
  int16_t LockRequest(int16_t request, const uint8_t* layoutKey) override {
    return RequestLayoutLock(fileSlot_, request, layoutKey);
  }
  void EndSelection(WindowLayout* layout) override {
    int16_t count = 0;
    LayoutObjectRecord* records = LookupLayoutEntry(layout->id, &count);
    DeselectAllObjects(ObjectArray{records, count});
  }
  bool RebuildFieldIndexes(WindowLayout*) override { return true; }
  std::vector<int16_t> alerts;

 private:
  int16_t fileSlot_;
};

// Top, left, bottom, right of the window's first object.
std::vector<int> FirstBounds(const WindowLayout& window) {
  int16_t count = 0;
  const LayoutObjectRecord* records = LookupLayoutEntry(window.id, &count);
  if (count == 0) return {};
  const LayoutRect& b = records[0].bounds;
  return {b.top, b.left, b.bottom, b.right};
}

// The first object selected, moved by (30, 14) and committed.
void MoveFirstAndCommit(WindowLayout* window, LayoutEditHost& host) {
  int16_t count = 0;
  LayoutObjectRecord* records = LookupLayoutEntry(window->id, &count);
  ASSERT_GT(count, 0);
  records[0].stateFlags |= kStateSelected;
  ASSERT_EQ(MoveSelectedObjects(ObjectArray{records, count}, 30, 14), 1);
  ASSERT_EQ(CommitLayoutChanges(window, host, false), 0);
}

TEST_F(HostedLayouts, AGuestsLayoutLockRefusesTheHostsWindowAndItsCommitIsTold) {
  uint8_t key[8] = {};
  ASSERT_TRUE(CreateLayoutStorage(hostSlot_, "Form", key));
  {
    StoredLayoutWriter builder(hostSlot_, key);
    builder.AddObject(testing::Object(kRectangle, {10, 10, 30, 60}), nullptr, "");
    ASSERT_TRUE(builder.Finish());
  }
  WindowLayout window, other;
  ASSERT_TRUE(OpenWindowLayout(&window, hostSlot_, key));
  ASSERT_TRUE(OpenWindowLayout(&other, hostSlot_, key));
  SharedFileEditHost host(hostSlot_);

  // Ann holds the layout: Bob and the host's window are refused.
  ASSERT_EQ(RequestLayoutLock(annSlot_, kLockLayoutRequest, key), 0);
  EXPECT_EQ(RequestLayoutLock(bobSlot_, kLockLayoutRequest, key), kLayoutLockRefused);
  EXPECT_FALSE(MayEditLayout(&window, host, true));
  EXPECT_EQ(host.alerts, (std::vector<int16_t>{kLayoutBeingChanged}));
  EXPECT_FALSE(window.changed);
  EXPECT_EQ(CommitLayoutChanges(&window, host, false), 0);
  EXPECT_EQ(GetLayoutChangeCounter(hostSlot_, key), kFirstChangeCounter) << "nothing was written";
  ASSERT_EQ(RequestLayoutLock(annSlot_, kUnlockLayoutRequest, key), 0);
  sharing::PollNetwork(0);
  EXPECT_EQ(NoticesOf(sharing::kNoticeLayoutUnlocked, key, &bobDocument_), 0) << "nothing was published";

  // Now the host's window edits: the move reaches the file, published.
  sharing::testing::RecordNotices();
  ASSERT_TRUE(MayEditLayout(&window, host, true));
  EXPECT_EQ(RequestLayoutLock(annSlot_, kLockLayoutRequest, key), kLayoutLockRefused) << "the host's user holds it";
  MoveFirstAndCommit(&window, host);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(GetLayoutChangeCounter(hostSlot_, key), 0x4000);
  sharing::PollNetwork(0);
  EXPECT_EQ(NoticesOf(sharing::kNoticeLayoutUnlocked, key, &annDocument_), 1);
  EXPECT_EQ(NoticesOf(sharing::kNoticeLayoutUnlocked, key, &bobDocument_), 1);
  ASSERT_EQ(RequestLayoutLock(annSlot_, kLockLayoutRequest, key), 0) << "the commit let the layout go";
  ASSERT_EQ(RequestLayoutLock(annSlot_, kUnlockLayoutRequest, key), 0);

  // A window told of the change loads the layout again at its periodic work.
  EXPECT_EQ(FirstBounds(other), (std::vector<int>{10, 10, 30, 60}));
  HandleLayoutChangeNotice(&other, sharing::kNoticeLayoutUnlocked, key, false);
  EXPECT_TRUE(ReloadNoticedLayout(&other));
  EXPECT_EQ(FirstBounds(other), (std::vector<int>{24, 40, 44, 90}));
  EXPECT_FALSE(ReloadNoticedLayout(&other)) << "once";
  UnloadWindowLayout(&other);
  UnloadWindowLayout(&window);
}

// A key longer than a layout key is refused before anything is asked.
TEST_F(HostedLayouts, TheEditingLockRefusesLongKeys) {
  static const uint8_t kSixBytes[] = {6, 1, 4, 1, 5, 1, 1};
  EXPECT_EQ(RequestLayoutLock(annSlot_, kLockLayoutRequest, kSixBytes), kLayoutLockRefused);
  EXPECT_EQ(RequestLayoutLock(hostSlot_, kLockLayoutRequest, kSixBytes), kLayoutLockRefused);
}

TEST_F(HostedLayouts, TheHostAnswersPositionsAndKeysAsItsFileDoes) {
  uint8_t second[8], third[8];
  ASSERT_TRUE(CreateLayoutStorage(hostSlot_, "Second", second));
  ASSERT_TRUE(CreateLayoutStorage(hostSlot_, "Third", third));
  uint8_t gone[8];
  ASSERT_TRUE(CreateLayoutStorage(hostSlot_, "Gone", gone));
  ASSERT_TRUE(DeleteLayoutStorage(hostSlot_, gone));
  // Each key asked by Ann through request 37 and by the host of its own file.
  Counter37() = Counter38() = 0;
  sharing::SetHostWorkService([](sharing::ServedRequest& served, sharing::SharedFile& file) {
    ++*(served.code == sharing::kFindLayout ? &Counter37() : &Counter38());
    return ServeLayoutRequest(served, file);
  });
  for (const uint8_t* asked : {second, third, gone}) {
    SCOPED_TRACE(int(asked[asked[0]]));
    uint8_t byGuest[8] = {}, byHost[8] = {};
    std::memcpy(byGuest, asked, asked[0] + 1u);
    std::memcpy(byHost, asked, asked[0] + 1u);
    EXPECT_EQ(GetLayoutNumberByKey(annSlot_, byGuest), GetLayoutNumberByKey(hostSlot_, byHost));
    EXPECT_EQ(KeyBytes(byGuest), KeyBytes(byHost));
  }
  for (int16_t wanted : {1, 2, 3, 0, 9}) {
    SCOPED_TRACE(wanted);
    int16_t byGuest = wanted, byHost = wanted;
    uint8_t guestKey[8] = {}, hostKey[8] = {};
    std::memcpy(guestKey, second, second[0] + 1u);
    std::memcpy(hostKey, second, second[0] + 1u);
    GetLayoutKeyByNumber(annSlot_, &byGuest, guestKey);
    GetLayoutKeyByNumber(hostSlot_, &byHost, hostKey);
    EXPECT_EQ(byGuest, byHost);
    EXPECT_EQ(KeyBytes(guestKey), KeyBytes(hostKey));
  }
  EXPECT_EQ(Counter37(), 3) << "Ann asked the host";
  EXPECT_EQ(Counter38(), 5);

  // Refused: a 6-byte key, and requests shorter than the key they state
  // (a guest then walks the host's file itself).
  struct Case {
    const char* what;
    uint8_t code;
    std::vector<uint8_t> payload;
  };
  const std::vector<Case> cases = {
      {"37 with a 6-byte key", sharing::kFindLayout, {6, 1, 4, 1, 5, 1, 1}},
      {"37 stating 3 bytes, holding 1", sharing::kFindLayout, {3, 1}},
      {"38 without its position", sharing::kLayoutByPosition, {0, 0}},
      {"38 stating a 4-byte key, holding 2", sharing::kLayoutByPosition, {0, 0, 0, 1, 4, 1, 4}},
      {"38 with a 6-byte key", sharing::kLayoutByPosition, {0, 0, 0, 1, 6, 1, 4, 1, 5, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sharing::RequestBuffer buffer;
    sharing::BeginRequest(&buffer, 0, c.code);
    ASSERT_TRUE(sharing::AppendBytes(&buffer, c.payload.data(), int(c.payload.size())));
    sharing::SendRequest(annSlot_, &buffer);
    EXPECT_EQ(buffer.length, 0) << "the failure form: nothing answered";
  }
  // A proper request is still answered.
  uint8_t key[8] = {};
  std::memcpy(key, third, third[0] + 1u);
  EXPECT_EQ(GetLayoutNumberByKey(annSlot_, key), 3);
}

TEST_F(HostedLayouts, AGuestsMoveReachesTheHostAndTheOtherGuestsWindow) {
  uint8_t key[8] = {};
  ASSERT_TRUE(CreateLayoutStorage(hostSlot_, "Form", key));
  {
    StoredLayoutWriter builder(hostSlot_, key);
    builder.AddObject(testing::Object(kRectangle, {10, 10, 30, 60}), nullptr, "");
    builder.AddObject(testing::Object(kOval, {50, 10, 90, 60}), nullptr, "");
    ASSERT_TRUE(builder.Finish());
  }
  StoreKey dataKey;
  ASSERT_TRUE(LayoutDataKey(key, dataKey));
  const int16_t annCopies = NewFile("Ann's layouts.TQ5"), bobCopies = NewFile("Bob's layouts.TQ5");
  WindowLayout ann, bob;
  ASSERT_TRUE(OpenWindowLayoutCopy(&ann, annSlot_, annCopies, key));
  ASSERT_TRUE(OpenWindowLayoutCopy(&bob, bobSlot_, bobCopies, key));
  EXPECT_EQ(FirstBounds(ann), (std::vector<int>{10, 10, 30, 60})) << "the copy holds the host's objects";
  EXPECT_TRUE(StoreKeyExists(annCopies, dataKey));
  SharedFileEditHost annHost(annSlot_);

  // Bob holds the layout (as tqdb guest's lock: step does): Ann's click is refused.
  ASSERT_TRUE(sharing::HostLockObject(bobSlot_, dataKey, 2));
  EXPECT_FALSE(MayEditLayout(&ann, annHost, true));
  EXPECT_EQ(annHost.alerts, (std::vector<int16_t>{kLayoutBeingChanged}));
  EXPECT_FALSE(ann.changed);
  EXPECT_EQ(GetLayoutChangeCounter(hostSlot_, key), kFirstChangeCounter);
  sharing::HostUnlockObject(bobSlot_, dataKey);
  sharing::PollNetwork(0);
  sharing::testing::RecordNotices();

  // Ann moves the rectangle: the host's file has it, published. Her copy
  // is the last publish, so the selection made before the phase stays.
  {
    int16_t count = 0;
    LookupLayoutEntry(ann.id, &count)[0].stateFlags |= kStateSelected;
  }
  ASSERT_TRUE(MayEditLayout(&ann, annHost, true));
  {
    int16_t count = 0;
    LayoutObjectRecord* records = LookupLayoutEntry(ann.id, &count);
    EXPECT_EQ(CountSelectedObjects(ObjectArray{records, count}), 1) << "the selection survives the lock";
  }
  EXPECT_EQ(RequestLayoutLock(bobSlot_, kLockLayoutRequest, key), kLayoutLockRefused) << "Ann holds it";
  MoveFirstAndCommit(&ann, annHost);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(GetLayoutChangeCounter(hostSlot_, key), 0x4000);
  {
    WindowLayout atHost;
    ASSERT_TRUE(OpenWindowLayout(&atHost, hostSlot_, key));
    EXPECT_EQ(FirstBounds(atHost), (std::vector<int>{24, 40, 44, 90}));
    int16_t stored = 0;
    LookupLayoutEntry(atHost.id, &stored);
    EXPECT_EQ(stored, 2);
    UnloadWindowLayout(&atHost);
  }
  // Bob is told; his window shows the move at its periodic work.
  sharing::PollNetwork(0);
  EXPECT_EQ(NoticesOf(sharing::kNoticeLayoutUnlocked, key, &bobDocument_), 1);
  EXPECT_EQ(FirstBounds(bob), (std::vector<int>{10, 10, 30, 60}));
  HandleLayoutChangeNotice(&bob, sharing::kNoticeLayoutUnlocked, key, false);
  ASSERT_TRUE(ReloadNoticedLayout(&bob));
  EXPECT_EQ(FirstBounds(bob), (std::vector<int>{24, 40, 44, 90}));
  EXPECT_EQ(RequestLayoutLock(bobSlot_, kLockLayoutRequest, key), 0) << "Ann let it go";
  EXPECT_EQ(RequestLayoutLock(bobSlot_, kUnlockLayoutRequest, key), 0);
  UnloadWindowLayout(&ann);
  UnloadWindowLayout(&bob);
}

// A field deleted on the host: the layouts showing it are written under the
// write-back's lock and both guests are told of each (notice 9), the
// counter raised once; a layout that does not show it is neither written
// nor told; one Ann is changing is left as it is (3401, counted), and is
// brought up to date by a later run once she lets it go.
TEST_F(HostedLayouts, AFieldDeletedOnTheHostReachesItsLayoutsAndIsToldToTheGuests) {
  static const uint8_t kCity[] = {2, 1, 2};
  auto makeLayout = [&](const char* name, bool showsCity, uint8_t* key) {
    ASSERT_TRUE(CreateLayoutStorage(hostSlot_, name, key));
    StoredLayoutWriter builder(hostSlot_, key);
    uint8_t style[kStyleBufferSize] = {};
    builder.AddObject(testing::Object(kRectangle, {10, 10, 30, 60}), nullptr, "");
    if (showsCity) {
      builder.AddObject(testing::Object(kTextObject, {40, 10, 56, 90}), style, "City");
      LayoutObjectRecord field = testing::Object(kFieldObject, {40, 100, 56, 300});
      std::memcpy(field.tail.field.fieldKey, kCity, sizeof kCity);
      builder.AddObject(field, style, "");
    }
    ASSERT_TRUE(builder.Finish());
  };
  uint8_t form[8] = {}, other[8] = {}, held[8] = {};
  makeLayout("Form", true, form);
  makeLayout("Other", false, other);
  makeLayout("Held", true, held);
  ASSERT_FALSE(HasFatalFailure());
  FieldChange deleted;
  std::memcpy(deleted.fieldKey, kCity, sizeof kCity);
  deleted.name = "City";

  ASSERT_EQ(RequestLayoutLock(annSlot_, kLockLayoutRequest, held), 0);
  sharing::testing::RecordNotices();
  FieldChangeCounts counts;
  EXPECT_EQ(UpdateLayoutsForFieldChanges(hostSlot_, {deleted}, &counts), kLayoutBeingChanged);
  EXPECT_EQ(counts.layoutsChanged, 1);
  EXPECT_EQ(counts.layoutsLeft, 1);
  EXPECT_EQ(counts.fieldsRemoved, 1);
  EXPECT_EQ(counts.labelsRemoved, 1);
  auto objectsOf = [&](const uint8_t* key) {
    WindowLayout window;
    if (!OpenWindowLayout(&window, hostSlot_, key)) return -1;
    int16_t count = 0;
    LookupLayoutEntry(window.id, &count);
    UnloadWindowLayout(&window);
    return int(count);
  };
  EXPECT_EQ(objectsOf(form), 1) << "the rectangle is left";
  EXPECT_EQ(objectsOf(held), 3) << "Ann's layout is left as it is";
  EXPECT_EQ(GetLayoutChangeCounter(hostSlot_, form), 0x4000);
  EXPECT_EQ(GetLayoutChangeCounter(hostSlot_, other), kFirstChangeCounter);
  EXPECT_EQ(GetLayoutChangeCounter(hostSlot_, held), kFirstChangeCounter);
  sharing::PollNetwork(0);
  for (const DocRecord* guest : {&annDocument_, &bobDocument_}) {
    EXPECT_EQ(NoticesOf(sharing::kNoticeLayoutUnlocked, form, guest), 1);
    EXPECT_EQ(NoticesOf(sharing::kNoticeLayoutUnlocked, other, guest), 0);
    EXPECT_EQ(NoticesOf(sharing::kNoticeLayoutUnlocked, held, guest), 0);
  }

  ASSERT_EQ(RequestLayoutLock(annSlot_, kUnlockLayoutRequest, held), 0);
  counts = FieldChangeCounts{};
  EXPECT_EQ(UpdateLayoutsForFieldChanges(hostSlot_, {deleted}, &counts), 0);
  EXPECT_EQ(counts.layoutsChanged, 1) << "only the layout left before";
  EXPECT_EQ(objectsOf(held), 1);
  EXPECT_EQ(GetLayoutChangeCounter(hostSlot_, held), 0x4000);
  EXPECT_EQ(GetLayoutChangeCounter(hostSlot_, form), 0x4000) << "not written again";
}

// A guest's list: read from copies of the host's 4/1 and 4/3 taken under
// the host's lock of 4/1, which are gone afterwards while the window's own
// copy of its layout's list entry (and so whether that copy is current)
// stays as it was; while Ann holds 4/1 the list is left as it was and
// stays stale, a new layout's item stays "?"; once she lets go both are
// read, and the lock was given back.
TEST_F(HostedLayouts, AGuestsListIsReadFromCopiesTakenUnderTheHostsLock) {
  uint8_t form[8] = {}, third[8] = {};
  ASSERT_TRUE(CreateLayoutStorage(hostSlot_, "Form", form));
  const int16_t bobCopies = NewFile("Bob's layouts.TQ5");
  WindowLayout bob;
  ASSERT_TRUE(OpenWindowLayoutCopy(&bob, bobSlot_, bobCopies, form));
  ASSERT_TRUE(RefreshLayoutCopy(&bob, form, false, true));
  EXPECT_TRUE(LayoutCopyIsCurrent(bob));
  // The host's Form is published again: Bob's copy is behind.
  StoreKey formEntry, names, order;
  ASSERT_TRUE(LayoutListEntryKey(form, formEntry));
  {
    NodeCursor entry(hostSlot_, formEntry);
    ASSERT_TRUE(entry.open());
    const uint8_t counter[2] = {0x40, 0x07};
    ASSERT_EQ(StorePutData(entry.slot(), KeyOfByte(kChangeCounterItem), counter, 2), kEngineNoErr);
  }
  ASSERT_FALSE(LayoutCopyIsCurrent(bob));
  KeyJoin2(names, KeyOfByte(4), KeyOfByte(1));
  LayoutOrderKey(order);

  WindowLayoutList list;
  RebuildWindowLayoutList(&list, &bob, "Untitled");
  auto shown = [&] {
    std::vector<std::string> all;
    for (const LayoutListItem& item : list.list.items) all.push_back(item.name);
    return all;
  };
  EXPECT_EQ(shown(), (std::vector<std::string>{"Host's", "Form"}));
  EXPECT_EQ(bob.number, 2);
  EXPECT_EQ(bob.layoutCount, 2);
  EXPECT_FALSE(list.stale);
  EXPECT_FALSE(StoreKeyExists(bobCopies, order)) << "the order's copy is gone";
  uint8_t hosts[8] = {};
  int16_t first = 1;
  GetLayoutKeyByNumber(hostSlot_, &first, hosts);
  StoreKey hostsEntry;
  ASSERT_TRUE(LayoutListEntryKey(hosts, hostsEntry));
  EXPECT_FALSE(StoreKeyExists(bobCopies, hostsEntry)) << "the names' copy is gone";
  EXPECT_TRUE(StoreKeyExists(bobCopies, formEntry)) << "the window's own copy stays";
  EXPECT_FALSE(LayoutCopyIsCurrent(bob)) << "the file's newer entry did not take the copy's place";

  // Ann holds the names: Bob's list is not made, nor a new item named.
  ASSERT_TRUE(sharing::HostLockKey(annSlot_, names, 2));
  sharing::SetLockWaitLimits({nullptr, 200});
  ASSERT_TRUE(CreateLayoutStorage(hostSlot_, "Third", third));
  list.stale = true;
  RebuildWindowLayoutList(&list, &bob, "Untitled");
  EXPECT_EQ(shown(), (std::vector<std::string>{"Host's", "Form"}));
  EXPECT_TRUE(list.stale);
  EXPECT_TRUE(StoreKeyExists(bobCopies, formEntry));
  list.stale = false;
  ++bob.layoutCount;
  UpdateLayoutListItem(&list, &bob, third, 3, false, "Untitled");
  EXPECT_EQ(shown(), (std::vector<std::string>{"Host's", "Form", "?"}));
  sharing::HostUnlockKey(annSlot_, names);
  UpdateLayoutListItem(&list, &bob, third, 3, false, "Untitled");
  EXPECT_EQ(shown(), (std::vector<std::string>{"Host's", "Form", "Third"}));
  list.stale = true;
  RebuildWindowLayoutList(&list, &bob, "Untitled");
  EXPECT_EQ(shown(), (std::vector<std::string>{"Host's", "Form", "Third"}));
  EXPECT_FALSE(list.stale);
  // Bob gave the lock back.
  EXPECT_TRUE(sharing::HostLockKey(annSlot_, names, 2));
  sharing::HostUnlockKey(annSlot_, names);
  sharing::SetLockWaitLimits({nullptr, 3600});
  UnloadWindowLayout(&bob);
}

}  // namespace
}  // namespace tabulo::layout
