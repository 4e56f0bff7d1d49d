// The database actions over a database of doubles: the find requests built
// from operators joined by AND and OR (as the requests the host would run),
// whole finds with sorting and paging, a record by its ID, new records with
// repetitions and required fields, edits (a stale modification count
// stores nothing, repetitions cleared or changed one by one, fields that
// may not be changed, repeating related fields, values the host refuses),
// values past a field's limit cut as import cuts them, duplicates, deletes shown before they happen, scripts, and the name
// lists. Every record set and buffer is released after each action.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "database_actions.h"
#include "fake_web_host.h"
#include "string_lists.h"
#include "web_errors.h"

namespace tabulo::web {
namespace {

using testing::FakeField;
using testing::FakeFindRequest;
using testing::FakeRecord;
using testing::FakeWebHost;
using testing::InstalledSeams;

std::string Text(const CharBuffer& buffer) { return std::string(buffer.CStr(), size_t(buffer.Length())); }

struct Access : RequestAccess {
  std::string unsearchable, unchangeable, exact;
  bool CanViewField(const CharBuffer&, const CharBuffer&) const override { return true; }
  bool CanSearchField(const CharBuffer&, const CharBuffer& field) const override { return unsearchable != field.CStr(); }
  bool CanEditField(const CharBuffer&, const CharBuffer& field) const override { return unchangeable != field.CStr(); }
  bool CanDoAction(const CharBuffer&, int) const override { return true; }
  bool MustSearchExactly(const CharBuffer&, const CharBuffer& field) const override { return exact == field.CStr(); }
};

struct Item {
  const char* name;
  const char* value;
  uint32_t op = kOpBeginsWith;
};

struct ActionsTest : ::testing::Test {
  FakeWebHost host;
  Access access;
  DatabaseActions actions{host, access};
  WebRequestParms request;

  // Names and cities of six records with IDs 1 to 6; Phone repeats three
  // times; Total is a calculation, Stamp a global, Lines::Item related.
  void SetUp() override {
    host.openDocumentNames = {"Sales.tq5"};
    FakeField name("Name");
    name.validationFlags = kValidateNotEmpty;
    name.refusedValue = "refused";
    FakeField phone("Phone");
    phone.repetitions = 3;
    FakeField total("Total");
    total.storageKind = kStorageStoredCalculation;
    FakeField stamp("Stamp");
    stamp.storageKind = kStorageGlobal;
    FakeField code("Code");
    code.flags = kFieldNotModifiable;
    FakeField item("Lines::Item");
    item.relationship = "Lines";
    FakeField rep("Lines::Rep");
    rep.relationship = "Lines";
    rep.repetitions = 2;
    host.document.fields = {name, FakeField("City"), phone, total, stamp, code, item, rep};
    const char* names[] = {"Smith", "Smithson", "Jones", "Brown", "Smythe", "Adams"};
    const char* cities[] = {"Rome", "Paris", "Rome", "Oslo", "Rome", "Rome"};
    for (int i = 0; i < 6; ++i) {
      FakeRecord record;
      record.segment = {uint8_t(i + 1)};
      record.modCount = 2;
      record.values["Name"] = {names[i]};
      record.values["City"] = {cities[i]};
      record.values["Phone"] = {"1", "2", "3"};
      record.values["Code"] = {"C"};
      record.values["Lines::Item"] = {"a", "b"};
      host.document.records.push_back(record);
    }
    request.databaseName = "sales.tq5";
  }
  void TearDown() override {
    EXPECT_EQ(0, host.openSets);
    EXPECT_EQ(0, host.openCursors);
  }

  void Ask(int action, std::vector<Item> items, uint32_t logical = kLogicalAnd) {
    request.action = action;
    request.logicalOperator = logical;
    for (const Item& item : items) {
      request.findItems.emplace_back(item.name, item.value);
      request.findItems.back().SetCode(item.op);
    }
  }
  std::vector<std::string> Ids(const WebResultSet& result) {
    std::vector<std::string> ids;
    for (const CharBuffer& id : result.recordIds) ids.push_back(Text(id));
    return ids;
  }
  std::string Value(int record, const char* field, int repetition = 0) {
    return host.document.records.at(size_t(record)).values[field].at(size_t(repetition));
  }
};

// The find requests each request gives: criteria by field, "!" marking omit requests.
TEST_F(ActionsTest, FindRequestsByOperatorsAndLogic) {
  const struct {
    std::vector<Item> items;
    uint32_t logical;
    std::vector<std::string> expected;  // one text per request: "!" for omit, then field=criterion;...
  } cases[] = {
      {{{"Name", "smith"}}, kLogicalAnd, {"Name=smith;"}},
      {{{"Name", "smith"}, {"City", "rome"}}, kLogicalAnd, {"City=rome;Name=smith;"}},
      {{{"Name", "smith"}, {"City", "rome"}}, kLogicalOr, {"Name=smith;", "City=rome;"}},
      {{{"Name", "mit", kOpContains}}, kLogicalAnd, {"Name=*mit*;"}},
      {{{"Name", "son", kOpEndsWith}}, kLogicalAnd, {"Name=*son;"}},
      {{{"Name", "30", kOpGreaterOrEqual}}, kLogicalAnd, {"Name=>=30;"}},
      {{{"Name", "x", kOpNotEqual}}, kLogicalAnd, {"!Name=x;"}},
      {{{"Name", "x", kOpNotEqual}, {"City", "y", kOpNotEqual}, {"Name", "s"}}, kLogicalOr,
       {"!City=y;Name=x;", "Name=s;"}},
      {{{"Name", "john paul"}}, kLogicalOr, {"Name=john ;", "Name=paul;"}},
      {{{"Name", "\"john paul\" x"}}, kLogicalOr, {"Name=\"john paul\";", "Name=x;"}},
      {{{"Name", "a"}, {"Name", "b", kOpEquals}}, kLogicalAnd, {"Name=a =b;"}},
      {{{"Name", "smith", kOpWholeField}}, kLogicalOr, {"Name===smith;"}},
  };
  for (const auto& c : cases) {
    request.findItems.clear();
    Ask(kActionFind, c.items, c.logical);
    ASSERT_EQ(kWebNoError, actions.BuildFindRequests(host.Doc(), request));
    std::vector<std::string> got;
    for (const FakeFindRequest& stored : host.document.findRequests) {
      std::string text = stored.omit ? "!" : "";
      for (const auto& [field, criterion] : stored.criteria) text += field + "=" + criterion + ";";
      got.push_back(text);
    }
    EXPECT_EQ(c.expected, got) << c.items[0].value;
  }
}

TEST_F(ActionsTest, FindItemsThatCannotBeSearched) {
  for (const std::vector<Item>& items : std::vector<std::vector<Item>>{
           {{"Name", ""}}, {{"Stamp", "x"}}, {{"Nope", "x"}}, {{"Secret", "x"}}}) {
    request.findItems.clear();
    Ask(kActionFind, items);
    access.unsearchable = "Secret";
    EXPECT_EQ(kWebNoRecordsFound, actions.BuildFindRequests(host.Doc(), request)) << items[0].name;
  }
  // A field restricted to exact searches searches its whole value.
  request.findItems.clear();
  access.exact = "Name";
  Ask(kActionFind, {{"Name", "smith", kOpContains}});
  ASSERT_EQ(kWebNoError, actions.BuildFindRequests(host.Doc(), request));
  EXPECT_EQ("==smith", host.document.findRequests.at(0).criteria["Name"]);
}

TEST_F(ActionsTest, FindsSortsAndPages) {
  {
    WebResultSet result(host);
    Ask(kActionFind, {{"Name", "smith"}});
    EXPECT_EQ(kWebNoError, actions.ExecuteFind(request, result));
    EXPECT_EQ((std::vector<std::string>{"1", "2"}), Ids(result));
    EXPECT_EQ(6, result.totalCount);
  }
  {
    WebResultSet result(host);
    request.findItems.clear();
    Ask(kActionFind, {{"Name", "smith"}, {"City", "rome", kOpNotEqual}});
    EXPECT_EQ(kWebNoError, actions.ExecuteFind(request, result));
    EXPECT_EQ((std::vector<std::string>{"2"}), Ids(result));
  }
  {
    WebResultSet result(host);
    request.findItems.clear();
    Ask(kActionFind, {{"Name", "zzz"}});
    EXPECT_EQ(kWebNoRecordsFound, actions.ExecuteFind(request, result));
  }
  {
    WebResultSet result(host);
    request.findItems.clear();
    Ask(kActionFindAll, {});
    request.sortItems.emplace_back("Name", "");
    request.sortItems.back().SetCode(kSortDescending);
    request.sortItems.back().SetNumber(3);
    request.skip = 1;
    request.maximum = 3;
    EXPECT_EQ(kWebNoError, actions.ExecuteFind(request, result));
    // Descending: Smythe, Smithson, Smith, Jones, Brown, Adams; skipping one.
    EXPECT_EQ((std::vector<std::string>{"2", "1", "3"}), Ids(result));
    EXPECT_EQ(3, host.document.sortOrder.at(0).language);
    EXPECT_EQ(6, result.foundCount);
  }
}

TEST_F(ActionsTest, FindByRecordIdAndMissingPieces) {
  WebResultSet result(host);
  Ask(kActionFind, {});
  request.recordId = "4";
  EXPECT_EQ(kWebNoError, actions.ExecuteFind(request, result));
  EXPECT_EQ((std::vector<std::string>{"4"}), Ids(result));
  for (const char* id : {"9", "300", "abc"}) {
    WebResultSet missing(host);
    request.recordId = id;
    EXPECT_EQ(kWebBadRecordId, actions.ExecuteFind(request, missing)) << id;
  }
  WebResultSet any(host);
  request.recordId = "findany";
  EXPECT_EQ(kWebNoError, actions.ExecuteFind(request, any));
  EXPECT_EQ(1, any.RecordCount());
  WebResultSet noLayout(host);
  request.layoutName = "Nope";
  EXPECT_EQ(kWebLayoutMissing, actions.ExecuteFind(request, noLayout));
  request.layoutName = "LIST";
  WebResultSet layout(host);
  EXPECT_EQ(kWebNoError, actions.ExecuteFind(request, layout));
  request.databaseName = "closed.tq5";
  WebResultSet closed(host);
  EXPECT_EQ(kActionDatabaseClosed, actions.ExecuteFind(request, closed));
}

TEST_F(ActionsTest, NewRecords) {
  {
    WebResultSet result(host);
    Ask(kActionNew, {{"Name", "Zed"}, {"Phone", "7"}, {"Phone", "8"}, {"Total", "99"}});
    EXPECT_EQ(kWebNoError, actions.ExecuteNew(request, result));
    ASSERT_EQ(7u, host.document.records.size());
    EXPECT_EQ("Zed", Value(6, "Name"));
    EXPECT_EQ((std::vector<std::string>{"7", "8", ""}), host.document.records[6].values["Phone"]);
    EXPECT_EQ(0u, host.document.records[6].values.count("Total"));
    EXPECT_EQ(1, result.RecordCount());
    EXPECT_EQ(Text(result.GetRecordId(0)), std::to_string(0x8000 + 106));
  }
  const struct {
    std::vector<Item> items;
    int16_t expected;
  } refused[] = {
      {{{"Name", ""}, {"City", "x"}}, kActionRequiredEmpty},
      // Name, which may not be empty, left out of the request altogether.
      {{{"City", "x"}, {"Phone", "1"}}, kActionRequiredEmpty},
      {{{"City", "x"}, {"Name", "refused"}}, 500},
      {{{"Name", "n"}, {"Code", "x"}}, kActionNotModifiable},
      {{{"Name", "n"}, {"Lines::Rep", "x"}}, kActionRelatedRepetition},
      {{{"Name", "n"}, {"Nope", "x"}}, kWebFieldOutOfRange},
      // Listed, but the host cannot reference it: refused, not dropped.
      {{{"Name", "n"}, {"Unplaced", "x"}}, kActionNoReference},
  };
  FakeField unplaced("Unplaced");
  unplaced.unreferenced = true;
  host.document.fields.push_back(unplaced);
  for (const auto& c : refused) {
    request.findItems.clear();
    WebResultSet result(host);
    Ask(kActionNew, c.items);
    EXPECT_EQ(c.expected, actions.ExecuteNew(request, result)) << c.items[1].name;
    size_t live = 0;
    for (const FakeRecord& record : host.document.records) live += record.deleted ? 0 : 1;
    EXPECT_EQ(7u, live) << "the refused new record is deleted again";
  }
}

// Values for a related field without a row number go into one new related
// row per relationship, which takes the master's match value (City here);
// a relationship that allows no new rows, or one the host cannot look up,
// refuses the request and a refused new record is gone again.
TEST_F(ActionsTest, NewRelatedRows) {
  const struct {
    int action;
    std::vector<Item> items;
    uint16_t options;
    int16_t lookupError;
    int16_t expected;
    std::vector<std::string> item, qty, key;  // the new record's related rows, else record 3's
  } cases[] = {
      {kActionNew, {{"Name", "Zed"}, {"City", "Oslo"}, {"Lines::Item", "x"}}, kRelationAllowsCreation, 0,
       kWebNoError, {"x"}, {""}, {"Oslo"}},
      {kActionNew, {{"Name", "Zed"}, {"City", "Oslo"}, {"Lines::Item", "x"}, {"Lines::Qty", "3"}},
       kRelationAllowsCreation, 0, kWebNoError, {"x"}, {"3"}, {"Oslo"}},
      {kActionNew, {{"Name", "Zed"}, {"City", "Oslo"}, {"Lines::Item", ""}, {"Lines::Qty", "4"}},
       kRelationAllowsCreation, 0, kWebNoError, {""}, {"4"}, {"Oslo"}},
      {kActionNew, {{"Name", "Zed"}, {"Lines::Item", ""}}, kRelationAllowsCreation, 0, kWebNoError, {}, {}, {}},
      {kActionEdit, {{"Lines::Item", "z"}, {"Lines::Qty", "9"}}, kRelationAllowsCreation, 0, kWebNoError,
       {"a", "b", "z"}, {"", "", "9"}, {"", "", "Rome"}},
      {kActionEdit, {{"Lines::Item.2", "y"}, {"Lines::Item", "z"}}, kRelationAllowsCreation, 0, kWebNoError,
       {"a", "y", "z"}, {"", "", ""}, {"", "", "Rome"}},
      {kActionNew, {{"Name", "Zed"}, {"Lines::Item", "x"}}, 0, 0, kActionNotModifiable, {"a", "b"}, {}, {}},
      {kActionEdit, {{"Name", "Jo"}, {"Lines::Item", "z"}}, 0, 0, kActionNotModifiable, {"a", "b"}, {}, {}},
      {kActionNew, {{"Name", "Zed"}, {"Lines::Item", "x"}}, kRelationAllowsCreation, 1, 1, {"a", "b"}, {}, {}},
  };
  for (const auto& c : cases) {
    host.document.records.clear();
    SetUp();
    FakeField key("Lines::Key"), qty("Lines::Qty");
    key.relationship = qty.relationship = "Lines";
    host.document.fields.push_back(key);
    host.document.fields.push_back(qty);
    host.document.relations["Lines"] = {"City", "Lines::Key", c.options, c.lookupError};
    request.findItems.clear();
    WebResultSet result(host);
    Ask(c.action, c.items);
    request.recordId = "3";
    const int16_t status = c.action == kActionNew ? actions.ExecuteNew(request, result)
                                                  : actions.ExecuteEdit(request, result);
    const std::string label = std::string(c.items.back().name) + "=" + c.items.back().value + " " + std::to_string(c.options);
    EXPECT_EQ(c.expected, status) << label;
    size_t live = 0;
    for (const FakeRecord& record : host.document.records) live += record.deleted ? 0 : 1;
    const bool made = c.action == kActionNew && c.expected == kWebNoError;
    EXPECT_EQ(made ? 7u : 6u, live) << label;
    FakeRecord& stored = host.document.records[made ? 6 : 2];
    EXPECT_EQ(c.item, stored.values["Lines::Item"]) << label;
    EXPECT_EQ(c.qty, stored.values["Lines::Qty"]) << label;
    EXPECT_EQ(c.key, stored.values["Lines::Key"]) << label;
  }
}

TEST_F(ActionsTest, EditsStoreOrStoreNothing) {
  const struct {
    std::vector<Item> items;
    int16_t modid;
    int16_t expected;
    std::vector<std::string> phone;
    std::string name;
  } cases[] = {
      {{{"Phone", "9"}}, 3, kWebNoError, {"9", "", ""}, "Jones"},
      {{{"Phone", "9"}}, 4, kActionStaleModification, {"1", "2", "3"}, "Jones"},
      {{{"Phone.3", "x"}}, -1, kWebNoError, {"1", "2", "x"}, "Jones"},
      {{{"Name", ""}}, -1, kWebNoError, {"1", "2", "3"}, "Jones"},  // a required field left as it was
      {{{"Name", "Jo"}, {"Code", "x"}}, -1, kActionNotModifiable, {"1", "2", "3"}, "Jones"},
      {{{"Name", "Jo"}, {"Lines::Rep", "x"}}, -1, kActionRelatedRepetition, {"1", "2", "3"}, "Jones"},
      {{{"Phone", "5"}, {"Name", "refused"}}, -1, 500, {"1", "2", "3"}, "Jones"},
      {{{"Name", "Jo"}, {"Lines::Item.2", "z"}}, -1, kWebNoError, {"1", "2", "3"}, "Jo"},
  };
  for (const auto& c : cases) {
    host.document.records.clear();
    SetUp();
    request.findItems.clear();
    WebResultSet result(host);
    Ask(kActionEdit, c.items);
    request.recordId = "3";
    request.modificationCountGiven = c.modid >= 0;
    request.modificationCount = c.modid;
    EXPECT_EQ(c.expected, actions.ExecuteEdit(request, result)) << c.items[0].name << c.modid;
    EXPECT_EQ(c.phone, host.document.records[2].values["Phone"]) << c.items[0].name;
    EXPECT_EQ(c.name, Value(2, "Name"));
    if (c.expected != kWebNoError && c.expected != kActionStaleModification) {
      EXPECT_NE("", Text(result.errorFieldName));
    }
  }
  EXPECT_EQ("z", Value(2, "Lines::Item", 1));
}

// A value sent for a field the client may not edit (a crafted form: the page offered no control for it)
// is left out of an edit and of a new record, while the other values are stored.
// An edit of record 3 and a new record, each sending Name and City: the
// names are stored, City keeps its value (Rome; none for the new record).
void ExpectCityKept(ActionsTest& t) {
  WebResultSet edited(t.host);
  t.Ask(kActionEdit, {{"Name", "Jo"}, {"City", "Oslo"}});
  t.request.recordId = "3";
  EXPECT_EQ(kWebNoError, t.actions.ExecuteEdit(t.request, edited));
  EXPECT_EQ("Jo", t.Value(2, "Name"));
  EXPECT_EQ("Rome", t.Value(2, "City"));
  t.request.findItems.clear();
  WebResultSet added(t.host);
  t.Ask(kActionNew, {{"Name", "Fresh"}, {"City", "Oslo"}});
  EXPECT_EQ(kWebNoError, t.actions.ExecuteNew(t.request, added));
  ASSERT_EQ(7u, t.host.document.records.size());
  EXPECT_EQ("Fresh", t.Value(6, "Name"));
  EXPECT_TRUE(t.host.document.records[6].values["City"].empty() || t.Value(6, "City").empty());
}

TEST_F(ActionsTest, FieldsTheClientMayNotEditKeepTheirValues) {
  access.unchangeable = "city";
  ExpectCityKept(*this);
}

// A field whose layout object is marked "no entry" gets no control on the
// pages; a change crafted with a value for it leaves it as it was.
TEST_F(ActionsTest, FieldsMarkedNoEntryOnTheLayoutKeepTheirValues) {
  host.document.fields[1].entryFlags = 0x0004;  // City
  ExpectCityKept(*this);
  // Without the mark the same edit changes the city.
  host.document.fields[1].entryFlags = 0;
  request.findItems.clear();
  WebResultSet again(host);
  Ask(kActionEdit, {{"City", "Oslo"}});
  request.recordId = "3";
  EXPECT_EQ(kWebNoError, actions.ExecuteEdit(request, again));
  EXPECT_EQ("Oslo", Value(2, "City"));
}

// A value past what a field holds is cut where import cuts it, in an edit
// and in a new record alike; one that fits is stored whole.
TEST_F(ActionsTest, ValuesPastTheFieldLimitAreCutAsImportCutsThem) {
  for (const size_t length : {size_t(64000), size_t(64001), size_t(1000000)}) {
    std::string sent(length, 'x');
    for (size_t i = 0; i < length; i += 997) sent[i] = char('a' + i % 26);
    const std::string kept = sent.substr(0, std::min(length, size_t(64000)));
    request.findItems.clear();
    WebResultSet edited(host);
    Ask(kActionEdit, {{"Name", sent.c_str()}});
    request.recordId = "3";
    EXPECT_EQ(kWebNoError, actions.ExecuteEdit(request, edited)) << length;
    EXPECT_EQ(kept, Value(2, "Name")) << length;
    request.findItems.clear();
    WebResultSet added(host);
    Ask(kActionNew, {{"Name", sent.c_str()}});
    EXPECT_EQ(kWebNoError, actions.ExecuteNew(request, added)) << length;
    EXPECT_EQ(kept, Value(int(host.document.records.size()) - 1, "Name")) << length;
  }
}

TEST_F(ActionsTest, DuplicatesDeletesAndScripts) {
  InstalledSeams seams;
  WebResultSet duplicate(host);
  Ask(kActionDuplicate, {{"Name", "ignored"}});
  request.recordId = "2";
  request.scriptsBeforeFind = {CharBuffer("tidy", 0), CharBuffer("Missing", 0)};
  EXPECT_EQ(kWebNoError, actions.ExecuteDuplicate(request, duplicate));
  ASSERT_EQ(7u, host.document.records.size());
  EXPECT_EQ("Smithson", Value(6, "Name"));
  EXPECT_EQ((std::vector<std::string>{"Tidy"}), host.document.scriptsRun);
  EXPECT_EQ((std::vector<std::vector<int>>{{kErrorTextList, 21, 0}}), seams.seams.logged);

  WebResultSet shown(host);
  HostRecordSet* kept = nullptr;
  request.recordId = "5";
  request.scriptsBeforeFind.clear();
  EXPECT_EQ(kWebNoError, actions.ExecuteDelete(request, shown, &kept));
  ASSERT_NE(nullptr, kept);
  EXPECT_FALSE(host.document.records[4].deleted) << "the reply still shows the record";
  TextList names;
  EXPECT_EQ(kWebNoError, shown.GetFieldValues(0, CharBuffer("Name", 0), names));
  EXPECT_EQ("Smythe", Text(names.at(0)));
  EXPECT_EQ(kWebNoError, actions.FinishDelete(&kept));
  EXPECT_TRUE(host.document.records[4].deleted);
  shown.Clear();

  WebResultSet refused(host);
  host.document.passwords[""] = 0x1;
  request.recordId = "6";
  EXPECT_EQ(kWebNoError, actions.ExecuteDelete(request, refused, &kept));
  EXPECT_EQ(200, actions.FinishDelete(&kept));
  EXPECT_FALSE(host.document.records[5].deleted);
  refused.Clear();

  WebResultSet gone(host);
  request.recordId = "5";
  EXPECT_EQ(kWebBadRecordId, actions.ExecuteDelete(request, gone, &kept));
  EXPECT_EQ(nullptr, kept);
}

TEST_F(ActionsTest, NameListsAndClosing) {
  TextList databases, layouts, scripts, none;
  actions.ListWebDatabases(databases);
  actions.ListLayoutNames(CharBuffer("sales.tq5", 0), layouts);
  actions.ListScriptNames(CharBuffer("sales.tq5", 0), scripts);
  actions.ListLayoutNames(CharBuffer("closed.tq5", 0), none);
  ASSERT_EQ(1u, databases.size());
  EXPECT_EQ("Sales.tq5", Text(databases[0]));
  ASSERT_EQ(2u, layouts.size());
  EXPECT_EQ("List", Text(layouts[1]));
  EXPECT_EQ(2u, scripts.size());
  EXPECT_TRUE(none.empty());
  host.document.sharedWithWeb = false;
  TextList hidden;
  actions.ListWebDatabases(hidden);
  EXPECT_TRUE(hidden.empty());
  EXPECT_EQ(kWebNoError, actions.ExecuteCloseDatabase(request));
  EXPECT_EQ(kActionDatabaseClosed, actions.ExecuteCloseDatabase(request));
}

// -dbopen opens database files only: a name ending in ".tq5" as it is, any
// other with ".tq5" added, always through the Web folder's path; a file that
// is not there, or a name without a path, gives -43.
TEST_F(ActionsTest, OpensOnlyDatabaseFilesOfTheWebFolder) {
  host.openablePaths = {"W:\\Web\\Sales.tq5", "W:\\Web\\Old.TQ5", "W:\\Web\\notes.htm"};
  const auto webPath = [](const std::string& name) {
    return name.find('*') == std::string::npos ? "W:\\Web\\" + name : std::string();
  };
  const struct {
    const char* name;
    int16_t status;
    const char* opened;  // the path asked for, or "" for none
  } cases[] = {
      {"Sales", kWebNoError, "W:\\Web\\Sales.tq5"},
      {"Sales.tq5", kWebNoError, "W:\\Web\\Sales.tq5"},
      {"Old.TQ5", kWebNoError, "W:\\Web\\Old.TQ5"},
      {"notes.htm", kActionNoSuchFile, "W:\\Web\\notes.htm.tq5"},
      {"Missing", kActionNoSuchFile, "W:\\Web\\Missing.tq5"},
      {"no*path", kActionNoSuchFile, ""},
      {"", kActionNoSuchFile, ""},
  };
  for (const auto& c : cases) {
    host.openedPaths.clear();
    request.databaseName = c.name;
    EXPECT_EQ(c.status, actions.ExecuteOpenDatabase(request, webPath)) << c.name;
    EXPECT_EQ(*c.opened ? std::vector<std::string>{c.opened} : std::vector<std::string>{}, host.openedPaths)
        << c.name;
  }
  request.databaseName = "Sales";
  EXPECT_EQ(kActionNoSuchFile, actions.ExecuteOpenDatabase(request, nullptr));
}

}  // namespace
}  // namespace tabulo::web
