// The editing phase of a window's layout on a real file: who may open it
// (alerts 3400, 3418, 3401, 105 and the lock requests asked), what a commit
// writes (objects, parts, settings, the list entry's counter, name and
// hidden mark), that a view change of a user without the layout privilege
// never reaches the file, that keepSession stays in the phase and that
// committing twice keeps one set of parts; what the host's layout change
// notices do to a window (counts, the list, a reload of its own layout
// once it is not editing, never a key it cannot hold).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "key_schema.h"
#include "layout_change_notices.h"
#include "layout_editing.h"
#include "layout_keys.h"
#include "layout_object_store.h"
#include "layout_publishing.h"
#include "layout_selection.h"
#include "layout_store_writer.h"
#include "layout_view_flags.h"
#include "loaded_layouts.h"
#include "node_cursor.h"
#include "storage_fixture.h"

namespace tabulo::layout {
namespace {

using core::testing::StorageTest;

// Records what the editing code asked of the window.
class RecordingHost : public LayoutEditHost {
 public:
  LayoutEditRights Rights() override { return rights; }
  void ShowAlert(int16_t code) override { alerts.push_back(code); }
  bool Ask(int16_t code) override {
    alerts.push_back(code);
    return answerYes;
  }
  int16_t LockRequest(int16_t request, const uint8_t*) override {
    requests.push_back(request);
    return request == kLockLayoutRequest ? lockAnswer : 0;
  }
  void EndSelection(WindowLayout* layout) override {
    int16_t count = 0;
    LayoutObjectRecord* records = LookupLayoutEntry(layout->id, &count);
    DeselectAllObjects(ObjectArray{records, count});
    ++selectionsEnded;
  }
  bool RebuildFieldIndexes(WindowLayout*) override {
    ++indexesBuilt;
    return true;
  }
  LayoutEditRights rights;
  bool answerYes = true;
  int16_t lockAnswer = 0;
  std::vector<int16_t> alerts, requests;
  int selectionsEnded = 0, indexesBuilt = 0;
};

LayoutObjectRecord Box(LayoutRect bounds) {
  LayoutObjectRecord r;
  std::memset(&r, 0, sizeof r);
  r.objectType = kRectangle;
  r.bounds = bounds;
  r.portalIndex = -1;
  r.tail.graphic.pen = {2, 1, {0, 0, 0, 0}};
  r.tail.graphic.fill = {1, 0, {0, 0, 0, 0}};
  return r;
}

class LayoutEditingTest : public StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    slot_ = NewFile("editing.TQ5");
    ASSERT_TRUE(CreateLayoutStorage(slot_, "Form", key_));
    StoredLayoutWriter builder(slot_, key_);
    builder.AddObject(Box({10, 10, 30, 60}), nullptr, "");
    builder.AddObject(Box({50, 20, 70, 80}), nullptr, "");
    PartRecord header, body;
    InitPartRecord(&header, kHeader);
    header.height = 40;
    InitPartRecord(&body, kBody);
    body.height = 200;
    builder.AddPart(header);
    builder.AddPart(body);
    ASSERT_TRUE(builder.Finish());
    ASSERT_TRUE(OpenWindowLayout(&window_, slot_, key_));
  }
  void TearDown() override {
    UnloadWindowLayout(&window_);
    StorageTest::TearDown();
  }
  ObjectArray Objects() {
    ObjectArray objects;
    objects.records = LookupLayoutEntry(window_.id, &objects.count);
    return objects;
  }
  // The first object's bounds as a fresh window reads them from the file.
  LayoutRect StoredFirstBounds() {
    WindowLayout fresh;
    EXPECT_TRUE(OpenWindowLayout(&fresh, slot_, key_));
    int16_t count = 0;
    LayoutRect bounds = LookupLayoutEntry(fresh.id, &count)[0].bounds;
    UnloadWindowLayout(&fresh);
    return bounds;
  }
  // Selects the first object and moves it by (dh, dv).
  void MoveFirst(int16_t dh, int16_t dv) {
    ObjectArray objects = Objects();
    objects.records[0].stateFlags |= kStateSelected;
    EXPECT_EQ(MoveSelectedObjects(objects, dh, dv), 1);
  }
  int16_t slot_ = 0;
  uint8_t key_[6] = {};
  WindowLayout window_;
  RecordingHost host_;
};

TEST_F(LayoutEditingTest, EditingCommandLocksAndCommitPublishes) {
  EXPECT_EQ(GetLayoutChangeCounter(slot_, key_), 0x3FFF);
  ASSERT_TRUE(MayEditLayout(&window_, host_, true));
  EXPECT_TRUE(window_.changed);
  EXPECT_TRUE(window_.lockHeld);
  // A second call returns at once.
  ASSERT_TRUE(MayEditLayout(&window_, host_, true));
  EXPECT_EQ(host_.requests, std::vector<int16_t>{kLockLayoutRequest});
  MoveFirst(30, 12);
  ASSERT_EQ(CommitLayoutChanges(&window_, host_, false), 0);
  EXPECT_FALSE(window_.changed);
  EXPECT_FALSE(window_.lockHeld);
  EXPECT_EQ(host_.requests, (std::vector<int16_t>{kLockLayoutRequest, kPublishLockRequest, kUnlockLayoutRequest}));
  EXPECT_EQ(host_.indexesBuilt, 1);
  EXPECT_EQ(GetLayoutChangeCounter(slot_, key_), 0x4000);
  const LayoutRect stored = StoredFirstBounds();
  EXPECT_EQ(stored.top, 22);
  EXPECT_EQ(stored.left, 40);
  EXPECT_EQ(stored.bottom, 42);
  EXPECT_EQ(stored.right, 90);
  // Nothing changed: a commit writes nothing and the counter stays.
  ASSERT_EQ(CommitLayoutChanges(&window_, host_, false), 0);
  EXPECT_EQ(GetLayoutChangeCounter(slot_, key_), 0x4000);
  EXPECT_TRUE(host_.alerts.empty());
}

TEST_F(LayoutEditingTest, RefusalsShowTheirAlerts) {
  struct Case {
    const char* what;
    LayoutEditRights rights;
    uint16_t viewFlags;
    int16_t lockAnswer;
    bool deleteData;
    int16_t alert;
    std::vector<int16_t> requests;
  };
  const std::vector<Case> cases = {
      {"no layout privilege", {false, false, false, false}, 0, 0, false, kLayoutChangeNotAllowed, {}},
      {"no layout store", {true, true, false, false}, 0, 0, false, kLayoutChangeNotAllowed, {}},
      {"layout not viewable", {true, false, true, false}, 0, 0, false, kLayoutChangeNotAllowed, {}},
      {"layout read only", {true, false, false, true}, 0, 0, false, kLayoutChangeNotAllowed, {}},
      {"closed to changes", {}, kViewClosedToChanges, 0, false, kLayoutClosedToChanges, {}},
      {"another user's lock", {}, 0, 301, false, kLayoutBeingChanged, {kLockLayoutRequest}},
      {"deleted meanwhile", {}, 0, 0, true, kLayoutDeleted, {kLockLayoutRequest, kUnlockLayoutRequest}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingHost host;
    host.rights = c.rights;
    host.lockAnswer = c.lockAnswer;
    window_.settings.viewFlags = c.viewFlags;
    window_.fileSlot = slot_;
    if (c.deleteData) {
      // The layout as another file without it would show: its data gone.
      int16_t other = NewFile("other.TQ5");
      window_.fileSlot = other;
    }
    EXPECT_FALSE(MayEditLayout(&window_, host, true));
    EXPECT_FALSE(window_.changed);
    EXPECT_FALSE(window_.lockHeld);
    EXPECT_EQ(host.alerts, std::vector<int16_t>{c.alert});
    EXPECT_EQ(host.requests, c.requests);
  }
  window_.fileSlot = slot_;
  // A layout closed to changes refuses a view change too.
  RecordingHost host;
  window_.settings.viewFlags = kViewClosedToChanges;
  EXPECT_FALSE(MayEditLayout(&window_, host, false));
  EXPECT_EQ(host.alerts, std::vector<int16_t>{kLayoutClosedToChanges});
}

TEST_F(LayoutEditingTest, ViewChangeWithoutPrivilegeStaysInTheWindow) {
  host_.rights.mayEditLayouts = false;
  ASSERT_TRUE(MayEditLayout(&window_, host_, false));
  EXPECT_TRUE(window_.changed);
  EXPECT_FALSE(window_.lockHeld);
  MoveFirst(100, 100);
  window_.settings.viewFlags |= kViewListBit;
  ASSERT_EQ(CommitLayoutChanges(&window_, host_, false), 0);
  EXPECT_FALSE(window_.changed);
  EXPECT_TRUE(host_.requests.empty());
  EXPECT_EQ(host_.indexesBuilt, 0);
  EXPECT_EQ(StoredFirstBounds().left, 10);
  LayoutSettings stored;
  ASSERT_TRUE(ReadLayoutSettings(slot_, key_, &stored));
  EXPECT_EQ(stored.viewFlags & kViewListBit, 0);
  EXPECT_EQ(GetLayoutChangeCounter(slot_, key_), 0x3FFF);
}

TEST_F(LayoutEditingTest, ViewChangeOfAnEditorIsWrittenButNotPublished) {
  ASSERT_TRUE(MayEditLayout(&window_, host_, false));
  EXPECT_FALSE(window_.lockHeld);
  window_.settings.viewFlags |= kViewListBit;
  ASSERT_EQ(CommitLayoutChanges(&window_, host_, false), 0);
  EXPECT_TRUE(host_.requests.empty());
  LayoutSettings stored;
  ASSERT_TRUE(ReadLayoutSettings(slot_, key_, &stored));
  EXPECT_EQ(stored.viewFlags & kViewListBit, kViewListBit);
  EXPECT_EQ(GetLayoutChangeCounter(slot_, key_), 0x3FFF);
}

TEST_F(LayoutEditingTest, KeepSessionWritesAndStaysEditing) {
  ASSERT_TRUE(MayEditLayout(&window_, host_, true));
  MoveFirst(0, 100);  // into the body: its object list takes it
  ASSERT_EQ(CommitLayoutChanges(&window_, host_, true), 0);
  EXPECT_TRUE(window_.changed);
  EXPECT_TRUE(window_.lockHeld);
  EXPECT_EQ(StoredFirstBounds().top, 110);
  EXPECT_EQ(GetLayoutChangeCounter(slot_, key_), 0x3FFF);
  ASSERT_EQ(CommitLayoutChanges(&window_, host_, false), 0);
  EXPECT_EQ(GetLayoutChangeCounter(slot_, key_), 0x4000);
  WindowLayout fresh;
  ASSERT_TRUE(OpenWindowLayout(&fresh, slot_, key_));
  ASSERT_EQ(fresh.parts.size(), 2u);  // written twice, still two parts
  int16_t count = 0;
  LookupLayoutEntry(fresh.id, &count);
  EXPECT_TRUE(PartObjects(fresh.parts[0], count).empty());
  EXPECT_EQ(PartObjects(fresh.parts[1], count), (std::vector<int16_t>{0, 1}));
  UnloadWindowLayout(&fresh);
}

TEST_F(LayoutEditingTest, PublishFollowsNameAndHiddenMark) {
  ASSERT_TRUE(MayEditLayout(&window_, host_, true));
  window_.settings.viewFlags |= kViewHidden;
  core::StoreKey dataKey, listKey;
  ASSERT_TRUE(LayoutDataKey(key_, dataKey));
  ASSERT_TRUE(LayoutListEntryKey(key_, listKey));
  {
    core::NodeCursor data(slot_, dataKey);
    const uint8_t name[] = {7, 'R', 'e', 'n', 'a', 'm', 'e', 'd'};
    ASSERT_EQ(core::StorePut(data.slot(), core::KeyOfByte(kNameItem), name), 0);
  }
  ASSERT_EQ(CommitLayoutChanges(&window_, host_, false), 0);
  core::NodeCursor entry(slot_, listKey);
  uint8_t name[256] = {};
  ASSERT_TRUE(core::StoreGet(entry.slot(), core::KeyOfByte(kNameItem), name));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Renamed");
  EXPECT_TRUE(core::StoreKeyExists(entry.slot(), core::KeyOfByte(kHiddenMarkItem)));
  // An entry without a counter is published as the first counter.
  EXPECT_EQ(IgnoreMissing(core::StoreDelete(entry.slot(), core::KeyOfByte(kChangeCounterItem))), kEngineNoErr);
  window_.settings.viewFlags &= uint16_t(~kViewHidden);
  ASSERT_TRUE(MayEditLayout(&window_, host_, true));
  ASSERT_EQ(CommitLayoutChanges(&window_, host_, false), 0);
  EXPECT_EQ(GetLayoutChangeCounter(slot_, key_), 0x3FFF);
  core::NodeCursor again(slot_, listKey);
  EXPECT_FALSE(core::StoreKeyExists(again.slot(), core::KeyOfByte(kHiddenMarkItem)));
}

TEST_F(LayoutEditingTest, ChangeNoticesCountMarkAndReload) {
  static const uint8_t kOther[] = {1, 9};
  static const uint8_t kSixBytes[] = {6, 1, 4, 1, 5, 1, 1};
  window_.layoutCount = 3;
  window_.number = 3;
  struct Case {
    const char* what;
    uint8_t code;
    const uint8_t* key;
    bool layoutMode;
    int16_t count, number;
    bool listStale, redraw, pending;
  };
  const Case cases[] = {
      {"added", kLayoutAddedNotice, kOther, true, 4, 3, true, true, false},
      {"another deleted", kLayoutDeletedNotice, kOther, false, 3, 3, true, false, false},
      {"another deleted, the last shown", kLayoutDeletedNotice, kOther, true, 2, 2, true, true, false},
      {"another changed", 9, kOther, true, 2, 2, false, true, false},
      {"another changed, browse", 9, kOther, false, 2, 2, false, false, false},
      {"a key no layout has", 9, kSixBytes, true, 2, 2, false, false, false},
      {"no key", 9, nullptr, true, 2, 2, false, false, false},
      {"this one changed", 9, key_, true, 2, 2, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window_.reloadPending = false;
    const LayoutNoticeEffect effect = HandleLayoutChangeNotice(&window_, c.code, c.key, c.layoutMode);
    EXPECT_EQ(window_.layoutCount, c.count);
    EXPECT_EQ(window_.number, c.number);
    EXPECT_EQ(effect.listStale, c.listStale);
    EXPECT_EQ(effect.redrawContent, c.redraw);
    EXPECT_EQ(window_.reloadPending, c.pending);
  }
  // Another copy of the layout moves the first object in the file.
  const auto moveInFile = [this] {
    WindowLayout writer;
    ASSERT_TRUE(OpenWindowLayout(&writer, slot_, key_));
    int16_t count = 0;
    LookupLayoutEntry(writer.id, &count)[0].bounds.left = 44;
    ASSERT_TRUE(SaveLayoutObjects(writer.id));
    UnloadWindowLayout(&writer);
  };
  moveInFile();
  // While this window edits, its own copy stands; after its commit it loads.
  ASSERT_TRUE(MayEditLayout(&window_, host_, true));
  EXPECT_FALSE(ReloadNoticedLayout(&window_));
  EXPECT_EQ(Objects().records[0].bounds.left, 10);
  ASSERT_EQ(CommitLayoutChanges(&window_, host_, false), 0);
  // (The commit wrote the window's copy back; the other copy's move is
  // written again, as a later notice would bring it.)
  moveInFile();
  ASSERT_TRUE(ReloadNoticedLayout(&window_));
  EXPECT_FALSE(window_.reloadPending);
  EXPECT_EQ(Objects().records[0].bounds.left, 44);
}

// The view flags a command changes (form, list, table view; the view bits
// 9 and 14 clear each other), outside layout mode committed at once where
// the user may store them (a fresh window reads them from the file), kept
// in the window alone where not (no privilege, a read-only layout, also
// when a script runs without alerts); in layout mode refused with 3418 on
// a layout closed to changes, else kept for the commit.
TEST_F(LayoutEditingTest, ViewFlagsGoWhereTheUsersRightsAllow) {
  auto storedFlags = [&] {
    WindowLayout fresh;
    EXPECT_TRUE(OpenWindowLayout(&fresh, slot_, key_));
    const uint16_t flags = fresh.settings.viewFlags;
    UnloadWindowLayout(&fresh);
    return flags;
  };
  struct Case {
    const char* what;
    int bit;
    bool toggle, value, quiet, mayEdit, readOnly;
    uint16_t window, stored;
  } cases[] = {
      {"list view", 9, false, true, false, true, false, 0x0200, 0x0200},
      {"table view", 14, false, true, false, true, false, 0x4200, 0x4200},
      {"list view again", 9, false, true, false, true, false, 0x0200, 0x0200},
      {"form view", 9, false, false, false, true, false, 0x0000, 0x0000},
      {"table toggled on", 14, true, false, false, true, false, 0x4200, 0x4200},
      {"table toggled off", 14, true, false, false, true, false, 0x0000, 0x0000},
      {"without privilege", 9, false, true, false, false, false, 0x0200, 0x0000},
      {"back, without privilege", 9, false, false, false, false, false, 0x0000, 0x0000},
      {"read-only layout", 14, false, true, false, true, true, 0x4200, 0x0000},
      {"quiet, without privilege", 9, false, true, true, false, false, 0x0200, 0x0000},
      {"quiet, may store", 14, false, true, true, true, false, 0x4200, 0x4200},
  };
  for (const Case& c : cases) {
    host_.rights.mayEditLayouts = c.mayEdit;
    host_.rights.readOnly = c.readOnly;
    ViewFlagRequest request;
    request.bit = c.bit;
    request.toggle = c.toggle;
    request.value = c.value;
    request.quiet = c.quiet;
    bool applied = false;
    ASSERT_EQ(SetLayoutViewFlag(&window_, host_, request, &applied), 0) << c.what;
    EXPECT_TRUE(applied) << c.what;
    EXPECT_EQ(window_.settings.viewFlags, c.window) << c.what;
    EXPECT_FALSE(window_.changed) << c.what << ": the phase ended with the change";
    EXPECT_EQ(storedFlags(), c.stored) << c.what;
    // Each case starts from the file's flags, as a window opened afresh.
    window_.settings.viewFlags = storedFlags();
  }
  EXPECT_EQ(GetLayoutChangeCounter(slot_, key_), 0x3FFF) << "a window alone with its file publishes nothing";
}

TEST_F(LayoutEditingTest, ViewFlagsInLayoutModeWaitForTheCommit) {
  ViewFlagRequest request;
  request.bit = 9;
  request.value = true;
  request.layoutMode = true;
  bool applied = false;
  window_.settings.viewFlags = kViewClosedToChanges;
  ASSERT_EQ(SetLayoutViewFlag(&window_, host_, request, &applied), 0);
  EXPECT_FALSE(applied);
  EXPECT_EQ(window_.settings.viewFlags, kViewClosedToChanges);
  EXPECT_EQ(host_.alerts, std::vector<int16_t>{kLayoutClosedToChanges});
  window_.settings.viewFlags = 0;
  ASSERT_EQ(SetLayoutViewFlag(&window_, host_, request, &applied), 0);
  EXPECT_TRUE(applied);
  EXPECT_TRUE(window_.changed);
  EXPECT_EQ(window_.settings.viewFlags, kViewListBit);
  WindowLayout fresh;
  ASSERT_TRUE(OpenWindowLayout(&fresh, slot_, key_));
  EXPECT_EQ(fresh.settings.viewFlags, 0) << "not before the commit";
  UnloadWindowLayout(&fresh);
  ASSERT_EQ(CommitLayoutChanges(&window_, host_, false), 0);
  ASSERT_TRUE(OpenWindowLayout(&fresh, slot_, key_));
  EXPECT_EQ(fresh.settings.viewFlags, kViewListBit);
  UnloadWindowLayout(&fresh);
}

}  // namespace
}  // namespace tabulo::layout
