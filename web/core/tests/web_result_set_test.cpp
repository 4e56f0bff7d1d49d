// The result set over a database of doubles: layouts and noted fields, the
// paging rules over 60 records, field values (repetitions, related rows,
// globals, containers), value lists, the getters out of range, and the
// connection check that drops a request with everything released.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_web_host.h"
#include "web_errors.h"
#include "web_result_set.h"

namespace tabulo::web {
namespace {

using testing::FakeField;
using testing::FakeRecord;
using testing::FakeWebHost;

// Drives one result set against a fake host and compares what its getters return with what was put
// into the host's document. The fixture fills the document before it builds the result. Each test
// then adjusts the document or the request, loads a layout, a page of records or both, and reads
// values back by index or field name. The host counts open record sets, cursors and value buffers,
// and the tests use those counts to prove that everything borrowed is given back, also when a load
// ends in an exception.
const uint8_t kLayoutKey[] = {2, 1, 1};

// 60 records with IDs 1 to 60 (found set: all), fields Name, Phone
// (3 repetitions), Lines::Item (related), Stamp (global), Photo (container),
// Color (with a value list, off the layout's objects but shown), and Hidden
// (not on the layout).
void FillSixty(FakeWebHost& host) {
  FakeField name("Name");
  // Name alone gets this flag, so IsEmptyAllowed(0) is false once the full layout is loaded with
  // Name at index 0.
  name.validationFlags = kValidateNotEmpty;
  FakeField phone("Phone");
  phone.repetitions = 3;
  // Fewer repetitions are shown than are stored, so a test can tell GetRepetitionsShown (2) from
  // GetMaxRepetitions (3).
  phone.repetitionsShown = 2;
  FakeField item("Lines::Item");
  item.relationship = "Lines";
  FakeField stamp("Stamp");
  stamp.storageKind = kStorageGlobal;
  FakeField photo("Photo");
  photo.dataType = kTypeContainer;
  FakeField color("Color");
  color.valueList = "Colours";
  color.valueListItems = {"Red", "Green", "Blue"};
  color.controlStyle = 3;
  FakeField hidden("Hidden");
  hidden.onLayout = false;
  hidden.repetitions = 4;
  hidden.valueList = "Colours";  // a field off the layout shows no value list
  // The order here fixes the field indexes the tests use after a full load: Name 0, Phone 1,
  // Lines::Item 2, Stamp 3, Photo 4, Color 5, Hidden 6. Add new fields at the end, as
  // DroppedClientReleasesWhatIsHeld does.
  host.document.fields = {name, phone, item, stamp, photo, color, hidden};
  host.document.globals["Stamp"] = "global value";
  for (int i = 1; i <= 60; ++i) {
    FakeRecord record;
    record.segment = {uint8_t(i)};
    // Runs from -1 to 5. Records 7, 14 and so on up to 56 get -1, while record 60 gets 60 % 7 - 1
    // = 3.
    record.modCount = i % 7 - 1;
    record.values["Name"] = {"Person " + std::to_string(i)};
    // The blank middle repetition must come back in its place; dropping it would move "333" from
    // index 2 to index 1.
    record.values["Phone"] = {"111", "", "333"};
    record.values["Lines::Item"] = {"a", "b", "c", "d"};
    // The length is given because the zero byte would otherwise end the string after two bytes.
    record.values["Photo"] = {std::string("\x03\xC0\x00\x01", 4)};  // a picture key without its length byte
    // The return character separates two values held in one field, so a search for "blue" has to
    // match the second of them.
    record.values["Color"] = {"Red\rBlue"};
    host.document.records.push_back(record);
    // The found set holds zero-based positions in records, so the record with ID 1 is entry 0.
    host.document.foundSet.push_back(i - 1);
  }
}

// The host is declared before the result because the result works on it by reference and gives its
// buffer back when destroyed. Members are destroyed in reverse order, so the host is still there
// at that moment.
struct ResultFixture : ::testing::Test {
  FakeWebHost host;
  WebRequestParms request;
  std::unique_ptr<WebResultSet> result;
  void SetUp() override {
    FillSixty(host);
    result = std::make_unique<WebResultSet>(host);
  }
  // Checks the answer code itself and returns the texts for the caller to compare. Tests that
  // expect an error compare with an empty list, so a refused call must also leave no values
  // behind.
  std::vector<std::string> Values(int record, const char* name, int16_t expected = kWebNoError) {
    TextList values;
    EXPECT_EQ(result->GetFieldValues(record, CharBuffer(name, 0), values), expected) << name;
    std::vector<std::string> texts;
    for (const CharBuffer& value : values) texts.push_back(value.CStr());
    return texts;
  }
};

TEST_F(ResultFixture, PagingOverSixtyRecords) {
  // The last two numbers are the record IDs expected at the ends of the page. A skip of 50 with a
  // maximum of 25 is cut to 51 to 60, ten records. A skip past the end, 75 or kAllRecords, falls
  // back to the last record, and a maximum of 0 still gives one record.
  struct Case {
    int32_t skip, maximum;
    int first, last;
  } cases[] = {
      {0, 25, 1, 25}, {50, 25, 51, 60}, {75, 25, 60, 60}, {0, 0, 1, 1}, {10, kAllRecords, 11, 60},
      {kAllRecords, kAllRecords, 60, 60}, {59, 1, 60, 60},
  };
  for (const Case& c : cases) {
    result->Clear();
    request.skip = c.skip;
    request.maximum = c.maximum;
    ASSERT_EQ(result->LoadRecords(request, host.Doc()), kWebNoError);
    ASSERT_EQ(result->RecordCount(), c.last - c.first + 1) << c.skip << "/" << c.maximum;
    EXPECT_EQ(std::string(result->GetRecordId(0).CStr()), std::to_string(c.first));
    EXPECT_EQ(std::string(result->GetRecordId(result->RecordCount() - 1).CStr()), std::to_string(c.last));
    // The result reports the skip it used, not the one requested: for a request of 75 it is 59.
    EXPECT_EQ(result->skip, c.first - 1);
    EXPECT_EQ(result->foundCount, 60);
    EXPECT_EQ(result->totalCount, 60);
    EXPECT_EQ(host.openSets, 0);
  }
  // Modification counts are the host's plus one, so an unknown -1 shows as 0.
  EXPECT_EQ(result->GetModId(0), 60 % 7 - 1 + 1);
  // The last case left a single record on the page, so index 5 is out of range. The answer -1
  // differs from the 0 that stands for an unknown count.
  EXPECT_EQ(result->GetModId(5), -1);
  EXPECT_EQ(result->GetRecordId(-1).Length(), 0);

  // Negative numbers are refused, unlike a skip that is too large, which is pulled back. The skip
  // is set to 0 again before the second call so that only the maximum can cause its error.
  // kAllRecords must therefore never be -1.
  request.skip = -1;
  EXPECT_EQ(result->LoadRecords(request, host.Doc()), kWebBadSkipOrMaximum);
  request.skip = 0;
  request.maximum = -1;
  EXPECT_EQ(result->LoadRecords(request, host.Doc()), kWebBadSkipOrMaximum);
}

TEST_F(ResultFixture, EmptyFoundSet) {
  // Only the found set is emptied; the 60 records stay. Find-all goes by the records and fills a
  // page of 25, the request's default maximum, whereas a plain find goes by the found set and
  // reports that nothing was found.
  host.document.foundSet.clear();
  request.action = kActionFindAll;
  ASSERT_EQ(result->LoadRecords(request, host.Doc()), kWebNoError);
  EXPECT_EQ(result->foundCount, 60);
  EXPECT_EQ(result->RecordCount(), 25);
  result->Clear();
  request.action = kActionFind;
  EXPECT_EQ(result->LoadRecords(request, host.Doc()), kWebNoRecordsFound);
  EXPECT_EQ(host.openSets, 0);
}

TEST_F(ResultFixture, SingleRecord) {
  HostRecordSet* set = nullptr;
  ASSERT_TRUE(host.OpenRecordSetAtIndex(host.Doc(), 42, kFoundSetListKey, false, &set));
  result->AddRecord(host.Doc(), set, true);
  // The set is closed before the checks, so the answers below have to come from what AddRecord
  // stored. Position 42 counts from one, which makes the skip 41.
  host.CloseRecordSet(&set);
  EXPECT_EQ(std::string(result->GetRecordId(0).CStr()), "42");
  EXPECT_EQ(result->foundCount, 1);
  EXPECT_EQ(result->skip, 41);
  EXPECT_EQ(result->totalCount, 60);
  EXPECT_EQ(result->document, host.Doc());
}

TEST_F(ResultFixture, FieldValues) {
  ASSERT_EQ(result->LoadLayout(host.Doc(), kLayoutKey, true), kWebNoError);
  EXPECT_EQ(result->FieldCount(), 7);
  // A global field works on an empty page.
  EXPECT_EQ(Values(0, "Stamp"), (std::vector<std::string>{"global value"}));
  EXPECT_EQ(Values(0, "Name"), std::vector<std::string>{});  // no page yet: no values, no error
  // Record 0 is let through on an empty page, but record 1 is already out of range.
  EXPECT_EQ(Values(1, "Name", kWebFieldOutOfRange), std::vector<std::string>{});
  // With the default maximum of 25 this page holds records 5 to 29 at indexes 0 to 24. Entry 6 of
  // the document is therefore record 7, at page index 2.
  request.skip = 4;
  host.document.records[6].values["Lines::Item"].clear();  // the page's third record has no related rows
  ASSERT_EQ(result->LoadRecords(request, host.Doc()), kWebNoError);
  EXPECT_EQ(Values(0, "name"), (std::vector<std::string>{"Person 5"}));
  EXPECT_EQ(Values(2, "Phone"), (std::vector<std::string>{"111", "", "333"}));
  // A repetition suffix on the name does not narrow the answer: all three repetitions come back.
  EXPECT_EQ(Values(2, "Phone.2"), (std::vector<std::string>{"111", "", "333"}));
  EXPECT_EQ(Values(1, "Lines::Item"), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(Values(2, "Lines::Item"), std::vector<std::string>{});
  EXPECT_EQ(Values(1, "Photo"), (std::vector<std::string>{"12582913"}));  // the picture key 0xC00001 as a record ID
  EXPECT_EQ(Values(24, "Stamp"), (std::vector<std::string>{"global value"}));
  EXPECT_EQ(Values(0, "Missing", kWebFieldOutOfRange), std::vector<std::string>{});
  EXPECT_EQ(Values(-1, "Name", kWebFieldOutOfRange), std::vector<std::string>{});
  EXPECT_EQ(Values(0, "Hidden"), std::vector<std::string>{});  // values that cannot be fetched are left out

  // The last argument is a zero-based repetition: 2 is the third value, "333", and 3 lies past the
  // end.
  EXPECT_TRUE(result->FieldValueEquals(CharBuffer("Phone", 0), CharBuffer("333", 0), 3, 2));
  EXPECT_FALSE(result->FieldValueEquals(CharBuffer("Phone", 0), CharBuffer("333", 0), 3, 3));
  EXPECT_TRUE(result->FieldValueContains(CharBuffer("Color", 0), CharBuffer("blue", 0), 0, 0));
  EXPECT_FALSE(result->FieldValueContains(CharBuffer("Color", 0), CharBuffer("Gre", 0), 0, 0));
  // The second repetition of Phone is itself empty, yet an empty text does not count as contained
  // in it.
  EXPECT_FALSE(result->FieldValueContains(CharBuffer("Phone", 0), CharBuffer("", 0), 0, 1));
  EXPECT_EQ(result->CountPortalRows(0, CharBuffer("LINES", 0)), 4);
  EXPECT_EQ(result->CountPortalRows(0, CharBuffer("Orders", 0)), 0);
  EXPECT_EQ(result->CountPortalRows(2, CharBuffer("Lines", 0)), 0);

  // One buffer serves all the calls below. The test owns it and must dispose of it.
  HostValueBuffer* buffer = host.NewValueBuffer();
  FieldRef phone = *result->GetFieldDef(1);
  EXPECT_EQ(result->GetStyledFieldText(0, phone, false, 0, 2, buffer), 0);
  std::string bytes;
  host.ReadValueBytes(buffer, &bytes);
  EXPECT_EQ(bytes, "333");
  FieldRef item = *result->GetFieldDef(2);
  // Related rows count from one while repetitions count from zero, so row 3 of a, b, c, d is "c".
  EXPECT_EQ(result->GetStyledFieldText(0, item, true, 3, 0, buffer), 0);
  host.ReadValueBytes(buffer, &bytes);
  EXPECT_EQ(bytes, "c");
  EXPECT_EQ(result->GetStyledFieldText(25, item, true, 3, 0, buffer), kWebFieldOutOfRange);
  EXPECT_EQ(result->GetStyledFieldText(2, item, true, 1, 0, buffer), 101);  // no related row, no set left open
  host.DisposeValueBuffer(buffer);
  EXPECT_EQ(host.openSets, 1);  // the result's own record set, kept until cleared
  result->Clear();
  EXPECT_EQ(host.openSets, 0);
  EXPECT_EQ(result->FieldCount(), 0);
  EXPECT_EQ(result->document, nullptr);
}

TEST_F(ResultFixture, LayoutFieldsAndTheirGetters) {
  host.failLayoutList = true;
  EXPECT_EQ(result->LoadLayout(host.Doc(), kLayoutKey, true), kWebLayoutFieldsUnavailable);
  host.failLayoutList = false;
  // Names are noted in another case and in another order than the layout's. Loading with false
  // keeps just the noted fields, in layout order: Phone becomes 0 and Color 1. The empty name adds
  // nothing.
  NoteFieldName(result->notedFieldNames, CharBuffer("COLOR", 0));
  NoteFieldName(result->notedFieldNames, CharBuffer("phone", 0));
  NoteFieldName(result->notedFieldNames, CharBuffer());
  ASSERT_EQ(result->LoadLayout(host.Doc(), kLayoutKey, false), kWebNoError);
  ASSERT_EQ(result->FieldCount(), 2);
  EXPECT_EQ(host.openCursors, 0);
  CharBuffer text(0, 16);
  EXPECT_EQ(result->GetFieldName(1, text), kWebNoError);
  EXPECT_EQ(std::string(text.CStr()), "Color");
  EXPECT_EQ(result->GetValueListNameAt(1, text), kWebNoError);
  EXPECT_EQ(std::string(text.CStr()), "Colours list");
  EXPECT_EQ(result->CountValueListItems(CharBuffer("color", 0)), 3);
  EXPECT_EQ(result->GetValueListItem(CharBuffer("Color", 0), 2, text), kWebNoError);
  EXPECT_EQ(std::string(text.CStr()), "Blue");
  EXPECT_EQ(result->GetValueListItemAt(1, 3, text), kWebFieldOutOfRange);
  // The reference starts with a length byte, so 256 bytes hold the longest possible text of 255.
  // It carries the list's own name, "Colours", not the "Colours list" that GetValueListNameAt
  // returns.
  unsigned char listRef[256];
  EXPECT_EQ(result->GetValueListRef(CharBuffer("Color", 0), listRef), kWebNoError);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(listRef + 1), listRef[0]), "Colours");
  // A field without a value list counts 0 items, which is not an error; an index outside the
  // fields gives kWebFieldOutOfRange instead.
  EXPECT_EQ(result->CountValueListItemsAt(0), 0);
  EXPECT_EQ(result->GetControlStyle(1), 3);
  EXPECT_EQ(result->GetRepetitionsShown(0), 2);  // the magnitude of what the object shows
  EXPECT_EQ(result->GetMaxRepetitions(0), 3);
  EXPECT_TRUE(result->IsRepeatingField(0));
  EXPECT_EQ(result->GetFieldType(0), kTypeText);
  EXPECT_EQ(result->GetStorageKind(0), kStorageStandard);
  EXPECT_TRUE(result->IsEmptyAllowed(0));

  // Every getter out of range.
  for (int n : {-1, 2}) {
    // Filled beforehand to show that a refused getter leaves the caller's text as it was. With two
    // fields loaded, -1 and 2 are the nearest indexes on either side.
    CharBuffer untouched("keep", 0);
    EXPECT_EQ(result->GetFieldName(n, untouched), kWebFieldOutOfRange);
    EXPECT_EQ(std::string(untouched.CStr()), "keep");
    EXPECT_EQ(result->GetFieldDef(n), nullptr);
    EXPECT_EQ(result->GetFieldLayoutObject(n), nullptr);
    EXPECT_EQ(result->GetFieldType(n), 0);
    EXPECT_EQ(result->GetStorageKind(n), 0);
    EXPECT_FALSE(result->IsRepeatingField(n));
    EXPECT_EQ(result->GetMaxRepetitions(n), 0);
    EXPECT_EQ(result->GetRepetitionsShown(n), 0);
    EXPECT_EQ(result->GetControlStyle(n), 0);
    EXPECT_TRUE(result->IsEmptyAllowed(n));
    EXPECT_EQ(result->CountValueListItemsAt(n), kWebFieldOutOfRange);
    EXPECT_EQ(result->GetValueListNameAt(n, untouched), kWebFieldOutOfRange);
  }
  EXPECT_EQ(result->GetModId(0), -1);

  result->Clear();
  ASSERT_EQ(result->LoadLayout(host.Doc(), kLayoutKey, true), kWebNoError);
  EXPECT_FALSE(result->IsEmptyAllowed(0));
  EXPECT_EQ(result->GetFieldLayoutObject(6), nullptr);   // Hidden is not on the layout
  EXPECT_EQ(result->GetRepetitionsShown(6), 4);         // so its own repetitions count
  EXPECT_EQ(result->CountValueListItemsAt(6), 0);       // and it shows no value list
  int index = -1;
  EXPECT_EQ(result->FindField(CharBuffer("Lines::Item", 0), index), kWebNoError);
  EXPECT_EQ(index, 2);
  // A colon suffix is accepted as well as the dot in "Phone.2", while the double colon of
  // "Lines::Item" stays part of the name.
  EXPECT_EQ(result->FindField(CharBuffer("Phone:2", 0), index), kWebNoError);
  EXPECT_EQ(index, 1);
}

TEST_F(ResultFixture, DroppedClientReleasesWhatIsHeld) {
  // Together with the seven fields already there this makes 127, enough to pass the checks at 50
  // and at 100.
  for (int i = 0; i < 120; ++i) host.document.fields.push_back(FakeField("Extra" + std::to_string(i)));
  testing::InstalledSeams installed;
  // One check succeeds and the next one drops the client, so each load gets through two checks'
  // worth of work.
  installed.seams.checksBeforeDrop = 1;
  EXPECT_THROW(result->LoadLayout(host.Doc(), kLayoutKey, true), session_dropped);
  EXPECT_EQ(installed.seams.checks, 2);  // after 50 and after 100 fields
  EXPECT_EQ(result->FieldCount(), 100);
  EXPECT_EQ(host.openCursors, 0);

  // Counting starts afresh, so the records load also survives one check and stops at the second.
  installed.seams.checks = 0;
  request.maximum = kAllRecords;
  EXPECT_THROW(result->LoadRecords(request, host.Doc()), session_dropped);
  EXPECT_EQ(result->RecordCount(), 20);  // after 10 and after 20 records
  EXPECT_EQ(host.openSets, 0);
  // The 20 records taken before the drop are still held and have to go before the same result
  // loads the whole set.
  result->Clear();
  EXPECT_EQ(result->RecordCount(), 0);

  installed.seams.checksBeforeDrop = -1;  // connected: the whole set loads
  ASSERT_EQ(result->LoadRecords(request, host.Doc()), kWebNoError);
  EXPECT_EQ(result->RecordCount(), 60);
}

// Clearing forgets the picture of an -img action; the value buffer is given
// back when the result goes.
TEST(WebResultSet, ReleasesItsBufferAndImage) {
  FakeWebHost host;
  {
    WebResultSet result(host);
    // The buffer is taken by the constructor, before anything is loaded.
    EXPECT_EQ(host.openBuffers, 1);
    result.hasImage = true;
    result.imageBytes = "GIF89a";
    result.imageIsJpeg = 1;
    result.Clear();
    EXPECT_FALSE(result.hasImage);
    EXPECT_TRUE(result.imageBytes.empty());
    EXPECT_EQ(result.imageIsJpeg, 0);
  }
  // Checked after the inner block, when the result is gone but the host can still be asked.
  EXPECT_EQ(host.openBuffers, 0);
}

}  // namespace
}  // namespace tabulo::web
