// The typed services a plug-in calls by slot, over a database tqdb built
// from services_data.txt (European number, date and time formats, value
// lists on a layout): conversions against what conversions_oracle.py
// computed with Python's datetime and decimal, the sort order entries with
// the found set sorted by them, value list names and their items as one
// text, the catalog's value list lookups, an index walker over a field, and
// a new record refused by a file whose record ids are used up, the
// field lists of a layout and of the whole file, the document holding a
// field by key and by name, font names and a layout's change counter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "catalog/item_list.h"
#include "fields/field_area.h"
#include "fields/field_options.h"
#include "relations/relationships.h"
#include "indexes/index_walker.h"
#include "indexes/index_work_records.h"
#include "key_schema.h"
#include "layout_keys.h"
#include "node_cursor.h"
#include "operations/record_lists.h"
#include "group_access.h"
#include "password_check.h"
#include "password_list.h"
#include "plugin_services.h"
#include "typed_services_fixture.h"
#include "plugin_sort_services.h"
#include "plugin_field_services.h"
#include "plugin_layout_services.h"
#include "plugin_password_services.h"
#include "plugin_window_services.h"
#include "sorting/found_set_sort.h"
#include "storage_facade.h"
#include "store_key.h"
#include "value_text.h"
#include "values/field_ref.h"
#include "values/field_value.h"

namespace tabulo::hosts {
namespace {

// The expectations file drives this test: a line holds a kind, an input and an output word, and
// the kind picks the services to run. Days and seconds are written as text and read back, so
// writer and reader are held against each other as well as against the file. Numbers go the other
// way, from text to value, and then through the number record and back to text.
TEST_F(TypedServicesTest, ConversionsAgreeWithPythonsDatetimeAndDecimal) {
  // The slot hands out the document's own format record, not a copy, which is why the address is
  // compared. The later conversions take that record, except the one at 588, which takes the
  // document.
  auto formatOf = Service<const TFileFormatRec* QV_SERVICE_CALL(core::DocRecord*)>(632);
  const TFileFormatRec* format = formatOf(&doc_);
  ASSERT_EQ(format, &formats_);
  EXPECT_EQ(formatOf(nullptr), nullptr);
  ASSERT_EQ(format->decimalSeparator, ',');

  auto daysToDate = Service<void QV_SERVICE_CALL(int32_t, DateRec*)>(560);
  auto dateToText = Service<void QV_SERVICE_CALL(const DateRec*, uint8_t*, const TFileFormatRec*)>(556);
  auto textToDate = Service<void QV_SERVICE_CALL(const uint8_t*, DateRec*, const TFileFormatRec*, uint8_t)>(552);
  auto dateToDays = Service<int32_t QV_SERVICE_CALL(const DateRec*)>(564);
  auto secondsToTime = Service<void QV_SERVICE_CALL(int32_t, TimeRec*)>(576);
  auto timeToText = Service<void QV_SERVICE_CALL(const TimeRec*, uint8_t*, const TFileFormatRec*)>(572);
  auto textToTime = Service<void QV_SERVICE_CALL(const uint8_t*, TimeRec*, const TFileFormatRec*)>(568);
  auto timeToSeconds = Service<int32_t QV_SERVICE_CALL(const TimeRec*)>(580);
  auto textToNumber = Service<void QV_SERVICE_CALL(const uint8_t*, NumRec*, const TFileFormatRec*)>(544);
  auto numberToText = Service<void QV_SERVICE_CALL(const NumRec*, uint8_t*, const TFileFormatRec*)>(548);
  auto textToDouble = Service<bool QV_SERVICE_CALL(const uint8_t*, double*, const TFileFormatRec*)>(584);
  auto doubleToText = Service<void QV_SERVICE_CALL(core::DocRecord*, double, uint8_t*)>(588);

  // An expectations file that cannot be opened gives no lines and raises no error here; the count
  // after the loop is what turns that into a failure.
  std::ifstream expected(TABULO_CONVERSIONS_EXPECTED);
  int cases = 0;
  for (std::string line; std::getline(expected, line); ++cases) {
    SCOPED_TRACE(line);
    std::istringstream words(line);
    std::string kind, input, output;
    words >> kind >> input >> output;
    // The words are split at blanks, so an input that holds a blank is written with an underscore
    // in the file, as in 1_234 for "1 234". The output word gets no such treatment and is compared
    // as it stands.
    std::replace(input.begin(), input.end(), '_', ' ');
    uint8_t text[256] = {0}, back[256] = {0};
    if (kind == "days") {
      DateRec date{};
      daysToDate(std::stoi(input), &date);
      dateToText(&date, text, format);
      EXPECT_EQ(Text(text), output);
      // A fresh record, so the status and day number compared below can come only from reading the
      // text back, not from the record that was written.
      DateRec read{};
      textToDate(text, &read, format, 0);
      // A question mark as output stands for a day number with no date to show. Reading that text
      // must give an invalid date, and the day number is not compared because there is none to get
      // back.
      if (output == "?") {
        EXPECT_EQ(read.status, kDateInvalid);
        continue;
      }
      EXPECT_EQ(read.status, kDateValid);
      EXPECT_EQ(dateToDays(&read), std::stoi(input));
    } else if (kind == "seconds") {
      TimeRec time{};
      secondsToTime(std::stoi(input), &time);
      time.precision = kTimeSeconds;  // every element shown, as a writer of neutral times asks
      timeToText(&time, text, format);
      EXPECT_EQ(Text(text), output);
      TimeRec read{};
      textToTime(text, &read, format);
      // Closes the circle: the text written from the input seconds, read by the same format
      // record, must give the same number of seconds.
      EXPECT_EQ(timeToSeconds(&read), std::stoi(input));
    } else if (kind == "number") {
      // Here the text is the starting point, already in the file's own format with its decimal
      // comma; the output word is read by std::stod and so is written with a decimal point.
      Pascal(input, text);
      double value = -1;
      EXPECT_TRUE(textToDouble(text, &value, format));
      // EXPECT_DOUBLE_EQ allows a few units in the last place, so a parser that rounds slightly
      // differently from std::stod still passes, while a wrong digit does not.
      EXPECT_DOUBLE_EQ(value, std::stod(output));
      // The number record keeps the value: written back in the file's
      // format, the text reads as the same number.
      NumRec number{};
      textToNumber(text, &number, format);
      numberToText(&number, back, format);
      double again = -1;
      // The record's text need not equal the original text, for instance in trailing zeros or
      // separators, so it is parsed again and the values are compared. The text is added to the
      // message to show which step went wrong.
      EXPECT_TRUE(textToDouble(back, &again, format)) << Text(back);
      EXPECT_DOUBLE_EQ(again, std::stod(output)) << Text(back);
    } else if (kind == "write") {
      // The input is a plain number with a decimal point; the service finds the output format
      // through the document, so the expected text carries the file's separators.
      doubleToText(&doc_, std::stod(input), text);
      EXPECT_EQ(Text(text), output);
    } else {
      // A kind this chain does not know fails the test instead of being passed over, so a line
      // added to the expectations file cannot go untested.
      ADD_FAILURE() << "unknown case";
    }
  }
  // A lower bound rather than an exact count: lines may be added freely, but a missing or badly
  // shortened file fails here.
  EXPECT_GE(cases, 20);
  uint8_t none[256];
  Pascal("no digits", none);
  // Starts at 5 so that the 0.0 compared below proves that the service writes a zero when it finds
  // no number, besides answering false.
  double value = 5;
  EXPECT_FALSE(textToDouble(none, &value, format));
  EXPECT_EQ(value, 0.0);
}

// The service rewrites the value text in place and answers with a flag. What it does depends on
// the data type and on the byte after it: in the rows below the text is regrouped and rounded when
// these are 2 and 1, and left as stored otherwise.
TEST_F(TypedServicesTest, ValuesFormattedForDisplayByTypeInTheFilesFormats) {
  auto format = Service<bool QV_SERVICE_CALL(core::DocRecord*, core::DocRecord*, uint8_t*, const uint8_t*, uint8_t,
                                             uint8_t, intptr_t)>(804);
  // A style whose number format groups thousands and shows two decimals
  // (number format at 18: flags word, the places word at 18 of it).
  uint8_t style[198] = {};
  const uint16_t flags = 0x0002 | 0x0008;
  const uint16_t places = 2;
  // The style is a plain byte array, so the words are copied in with memcpy, which needs no
  // alignment and keeps the machine's byte order. The flags land in bytes 18 and 19, the places in
  // bytes 36 and 37.
  std::memcpy(style + 18, &flags, sizeof flags);
  std::memcpy(style + 18 + 18, &places, sizeof places);
  // The file writes numbers with a decimal comma and '.' thousands; what
  // Python's format(Decimal(x), ",.2f") gives with the two swapped.
  struct Case {
    // The first row gains grouping and a padded decimal, 1234567,5 to 1.234.567,50; the second is
    // rounded from three places to two, -1234,567 to -1.234,57. Text that is no number comes out
    // empty. The flag is expected false in all five rows, the one with the minus sign included.
    uint8_t dataType;
    uint8_t formatted;
    const char* stored;
    const char* shown;
    bool negative;
  } cases[] = {
      {2, 1, "1234567,5", "1.234.567,50", false}, {2, 1, "-1234,567", "-1.234,57", false},
      {2, 0, "1234567,5", "1234567,5", false},    {1, 1, "1234567,5", "1234567,5", false},
      {2, 1, "no number", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // Filled again for each row because the service overwrites it; the constant text of the case
    // stays as it was for the next run.
    uint8_t value[256];
    Pascal(c.stored, value);
    EXPECT_EQ(format(nullptr, &doc_, value, style, c.dataType, c.formatted, 0), c.negative);
    EXPECT_EQ(Text(value), c.shown);
  }
  // Without a document there are no formats to write with: the type and flag here would otherwise
  // format the text, yet it must stay "12".
  uint8_t untouched[256];
  Pascal("12", untouched);
  EXPECT_FALSE(format(nullptr, nullptr, untouched, style, 2, 1, 0));
  EXPECT_EQ(Text(untouched), "12");
}

// Entry numbers are lasting labels, not positions. Amount gets 1 and Name 2; Amount put again
// loses 1 and gets 3; Name is removed and comes back as 4. The order then holds 3 and 4, Amount
// descending before Name, and the found set is sorted by just these two.
TEST_F(TypedServicesTest, SortOrderEntriesAppendRemoveAndSortTheFoundSet) {
  auto count = Service<int32_t QV_SERVICE_CALL(core::DocRecord*)>(684);
  auto clear = Service<void QV_SERVICE_CALL(core::DocRecord*)>(688);
  auto get = Service<bool QV_SERVICE_CALL(core::DocRecord*, int32_t, core::FieldRef*, SortOrderEntry*)>(692);
  auto put = Service<bool QV_SERVICE_CALL(core::DocRecord*, int32_t*, const core::FieldRef*,
                                          const SortOrderEntry*)>(696);
  auto usable = Service<bool QV_SERVICE_CALL(core::DocRecord*)>(680);
  const core::FieldRef name = Field("Name"), amount = Field("Amount"), motto = Field("Motto");

  EXPECT_EQ(count(&doc_), 0);
  // An order without entries counts as unusable, so a caller must put an entry before sorting.
  EXPECT_FALSE(usable(&doc_));
  SortOrderEntry descending{};
  descending.order = kSortEntryDescending;
  SortOrderEntry ascending{};
  // The number goes both ways: -1 asks for a new last entry, and the service writes back the
  // number it gave. It must be set to -1 again before the next append, or the call would name an
  // existing entry.
  int32_t number = -1;
  ASSERT_TRUE(put(&doc_, &number, &amount, &ascending));  // -1 on an empty order: entry 1
  EXPECT_EQ(number, 1);
  number = -1;
  ASSERT_TRUE(put(&doc_, &number, &name, &ascending));
  EXPECT_EQ(number, 2);
  // Putting a field again first removes its entry; -1 then appends after the last.
  number = -1;
  ASSERT_TRUE(put(&doc_, &number, &amount, &descending));
  EXPECT_EQ(number, 3);
  // Two, not three: the repeated field replaced its own entry, so a field stands in the order at
  // most once here.
  EXPECT_EQ(count(&doc_), 2);
  SortOrderEntry read{};
  core::FieldRef field{};
  // The removed number leaves a gap; the entries behind it are not moved up. A loop from 1 to the
  // count would therefore miss entry 3 at this point.
  EXPECT_FALSE(get(&doc_, 1, &field, &read));
  ASSERT_TRUE(get(&doc_, 3, &field, &read));
  EXPECT_EQ(read.order, kSortEntryDescending);
  EXPECT_EQ(Text(field.fieldKey), Text(amount.fieldKey));
  // Number 0 removes the field and tells whether it was there.
  number = 0;
  // A null entry goes with number 0, as there is nothing to store. The second, identical call
  // finds the field gone and answers false, and the count then confirms that just one entry went.
  EXPECT_TRUE(put(&doc_, &number, &name, nullptr));
  EXPECT_FALSE(put(&doc_, &number, &name, nullptr));
  EXPECT_EQ(count(&doc_), 1);
  number = -1;
  ASSERT_TRUE(put(&doc_, &number, &name, &ascending));
  // The new entry follows the highest number in use, 3, and does not take up the freed 2. Name
  // therefore sorts after Amount, which the expected order below depends on.
  EXPECT_EQ(number, 4);
  ASSERT_TRUE(usable(&doc_));

  // The found set (every record) sorted by the entries: amount down, then name.
  ASSERT_TRUE(core::StoreCopyTree(doc_.mainSlot, core::kAllRecordsListKey, doc_.localSlot, core::kFoundSetListKey,
                                  false));
  // The list was copied into place directly, without a find, so the document's count of found
  // records has to be brought in line by hand before the sort.
  doc_.foundCount = doc_.totalCount;
  ASSERT_EQ(core::SortFoundSet(&doc_, core::kDocumentSortOrderKey, core::kFoundSetListKey), core::kSortDone);
  // The expected order is worked out from the description alone by the same rule as the entries:
  // larger amount first, then name. A stable sort leaves persons equal in both in the order they
  // were described.
  std::vector<Person> people = DescribedPeople();
  std::stable_sort(people.begin(), people.end(), [](const Person& a, const Person& b) {
    return a.amount != b.amount ? a.amount > b.amount : a.name < b.name;
  });
  core::RecordSet* set = nullptr;
  ASSERT_TRUE(core::OpenRecordSetAtIndex(&doc_, 1, core::kFoundSetListKey, false, &set));
  doc_.mainRecordSet = set;  // the window's set shows the sorted order
  std::vector<std::string> sorted, shown;
  for (const Person& person : people) sorted.push_back(person.name);
  // Positions in a record set count from 1, hence the loop from 1 up to and including the number
  // of persons.
  for (int32_t index = 1; index <= int32_t(people.size()); ++index) {
    ASSERT_TRUE(core::RecordSetGoToIndex(set, index));
    shown.push_back(Read(set, name));
  }
  // The document lets go of the set before it is closed, so that it does not keep a pointer to a
  // set that no longer exists.
  doc_.mainRecordSet = nullptr;
  core::CloseRecordSet(&set);
  EXPECT_EQ(shown, sorted);

  // A value list travels by name; a global field makes the order unusable.
  SortOrderEntry byList{};
  byList.order = kSortEntryByValueList;
  byList.languageGiven = 1;
  byList.language = 7;
  // Given in lower case on purpose: the entry read back must say "Sizes", the name as the file
  // holds it.
  Pascal("sizes", byList.valueListName);
  // A number above 0 places the entry there: 1 has been free since Amount was put a second time,
  // and the get below finds the new entry under it.
  number = 1;
  ASSERT_TRUE(put(&doc_, &number, &amount, &byList));
  ASSERT_TRUE(get(&doc_, 1, &field, &read));
  EXPECT_EQ(read.order, kSortEntryByValueList);
  EXPECT_EQ(read.language, 7);
  EXPECT_EQ(Text(read.valueListName), "Sizes");
  number = -1;
  // Motto is the global field. Once it is in the order the whole order becomes unusable, although
  // the other entries in it could sort.
  ASSERT_TRUE(put(&doc_, &number, &motto, &ascending));
  EXPECT_FALSE(usable(&doc_));
  // Clearing removes what is left in one call, whatever the gaps in the numbers.
  clear(&doc_);
  EXPECT_EQ(count(&doc_), 0);
}

// The names of the window's shown set, position by position.
std::vector<std::string> ShownNames(core::RecordSet* shown, uint32_t count,
                                    const std::function<std::string(core::RecordSet*)>& read) {
  // A position the set cannot go to adds no name, so a set with too few records gives a shorter
  // list and the comparison at the caller fails. The walk leaves the set standing on the last
  // position reached.
  std::vector<std::string> names;
  for (int32_t index = 1; index <= int32_t(count); ++index)
    if (core::RecordSetGoToIndex(shown, index)) names.push_back(read(shown));
  return names;
}

// Takes the window sort through four outcomes in turn: no entries, an edit that cannot be left, a
// sort, and the return to the stored order. The test application logs the window calls and keeps
// the shown set, so both the call made and the resulting order can be compared.
TEST_F(TypedServicesTest, WindowSortRefusedUnusableSortedAndUnsorted) {
  auto put = Service<bool QV_SERVICE_CALL(core::DocRecord*, int32_t*, const core::FieldRef*,
                                          const SortOrderEntry*)>(696);
  auto sortWindow = Service<bool QV_SERVICE_CALL(core::DocRecord*, bool, bool)>(676);
  const core::FieldRef name = Field("Name"), amount = Field("Amount");
  ASSERT_TRUE(core::StoreCopyTree(doc_.mainSlot, core::kAllRecordsListKey, doc_.localSlot, core::kFoundSetListKey,
                                  false));
  doc_.foundCount = doc_.totalCount;
  const std::vector<Person> described = DescribedPeople();
  std::vector<std::string> stored, sorted;
  // Two expected orders are kept: the one in which the persons were described, which is also the
  // unsorted one, and the one by amount and name.
  for (const Person& person : described) stored.push_back(person.name);
  std::vector<Person> people = described;
  std::stable_sort(people.begin(), people.end(), [](const Person& a, const Person& b) {
    return a.amount != b.amount ? a.amount > b.amount : a.name < b.name;
  });
  for (const Person& person : people) sorted.push_back(person.name);
  // Reads the set through the application at the time of the call, not a pointer taken now, so it
  // follows whatever set the window shows after the latest sort.
  auto names = [&] {
    return ShownNames(application_.shown, uint32_t(described.size()),
                      [&](core::RecordSet* set) { return Read(set, name); });
  };

  // No entries: not usable; the window still goes to its first record.
  EXPECT_FALSE(sortWindow(&doc_, false, true));
  EXPECT_EQ(application_.windowCalls, std::vector<std::string>{"reordered, first record"});
  EXPECT_EQ(names(), stored);

  // The two entries are Amount descending and then Name ascending, the same rule as in the
  // comparison that built the sorted list above.
  SortOrderEntry descending{};
  descending.order = kSortEntryDescending;
  SortOrderEntry ascending{};
  int32_t number = -1;
  ASSERT_TRUE(put(&doc_, &number, &amount, &descending));
  number = -1;
  ASSERT_TRUE(put(&doc_, &number, &name, &ascending));
  // A field edit that cannot be left: nothing is reordered.
  application_.windowCalls.clear();
  // Makes the window refuse to leave the edit. The order is usable by now, so the false answer and
  // the logged refusal can come from nothing but this.
  application_.refuseEdit = true;
  EXPECT_FALSE(sortWindow(&doc_, false, true));
  EXPECT_EQ(application_.windowCalls, std::vector<std::string>{"reorder refused"});
  application_.refuseEdit = false;

  application_.windowCalls.clear();
  EXPECT_TRUE(sortWindow(&doc_, false, true));
  EXPECT_EQ(application_.windowCalls, std::vector<std::string>{"reordered, first record"});  // sort code 0: no alert
  EXPECT_EQ(names(), sorted);
  // With the second argument true the records go back to their stored order, though the sort
  // entries are still in place; the answer is true as for a sort.
  EXPECT_TRUE(sortWindow(&doc_, true, true));
  EXPECT_EQ(names(), stored);
  // The shown set is closed by the test. The document's pointer is cleared first so that it does
  // not outlive the set it may point to.
  doc_.mainRecordSet = nullptr;
  core::CloseRecordSet(&application_.shown);
}

// First a single record becomes the found set, then the slots that only pass a request on to the
// window are run, and last opening, closing and ending an edit. The log of window calls is cleared
// between the parts, so each comparison covers just its own calls.
TEST_F(TypedServicesTest, ARecordShownAsTheFoundSetAndTheWindowsOwnOperations) {
  auto showRecord = Service<int16_t QV_SERVICE_CALL(core::DocRecord*, const uint8_t*)>(756);
  const int16_t slot = core::GetListSlot(&doc_, core::kFoundSetListKey);
  // Starts without a found set. IgnoreMissing turns the code for a key that is not there into
  // success, so this passes whether or not the fixture left such a list.
  EXPECT_EQ(IgnoreMissing(core::StoreDelete(slot, core::kFoundSetListKey)), kEngineNoErr);
  core::RecordSet* set = nullptr;
  // Opened just to borrow the key of a real record, the third one. The key is copied into the
  // local buffer, so the set can be closed before the key is used.
  ASSERT_TRUE(core::OpenRecordSetAtIndex(&doc_, 3, core::kAllRecordsListKey, false, &set));
  uint8_t key[16] = {};
  core::RecordSetGetCurrentKey(set, key);
  core::CloseRecordSet(&set);
  ASSERT_GT(key[0], 0);

  application_.windowCode = 0;
  EXPECT_EQ(showRecord(&doc_, key), 0);
  // A record id here holds the length byte as well as the bytes after it: for a key of length 2
  // the range runs over 3 bytes.
  const std::vector<core::RecordId> expected{core::RecordId(key, key + key[0] + 1)};
  EXPECT_EQ(core::ReadRecordList(slot, core::kFoundSetListKey), expected);
  // No key: the list is only made to exist, then shown.
  EXPECT_EQ(showRecord(&doc_, nullptr), 0);
  EXPECT_EQ(core::ReadRecordList(slot, core::kFoundSetListKey), expected);
  EXPECT_EQ(IgnoreMissing(core::StoreDelete(slot, core::kFoundSetListKey)), kEngineNoErr);
  // Now there is no list to keep, so the call has to create one. It exists as a key and reads as
  // empty, which are two separate facts and are tested separately.
  EXPECT_EQ(showRecord(&doc_, nullptr), 0);
  EXPECT_TRUE(core::StoreKeyExists(slot, core::kFoundSetListKey));
  EXPECT_TRUE(core::ReadRecordList(slot, core::kFoundSetListKey).empty());
  EXPECT_EQ(application_.windowCalls, (std::vector<std::string>{"show found", "show found", "show found"}));

  // The window's own operations give back the window's code; no window, no call.
  struct Case {
    int offset;
    const char* call;
  };
  const Case cases[] = {{448, "find"}, {452, "show all"}, {464, "reset requests"}, {468, "show found"},
                        {472, "found set all"}};
  // A code other than 0 shows that the services return what the window gave rather than a fixed
  // success. The table runs them all through one signature, since they take just the document.
  application_.windowCode = 17;
  for (const Case& c : cases) {
    application_.windowCalls.clear();
    auto operation = Service<int16_t QV_SERVICE_CALL(core::DocRecord*)>(c.offset);
    EXPECT_EQ(operation(&doc_), 17) << c.offset;
    // The call without a document is made before the log is compared, so the single logged entry
    // also proves that this second call did not reach the window.
    EXPECT_EQ(operation(nullptr), HostApplication::kNoWindow) << c.offset;
    EXPECT_EQ(application_.windowCalls, std::vector<std::string>{c.call}) << c.offset;
  }
  // Opening by path and closing: the document comes back; none without a path.
  application_.windowCalls.clear();
  auto open = Service<int16_t QV_SERVICE_CALL(core::DocRecord**, const char*, intptr_t)>(84);
  auto close = Service<void QV_SERVICE_CALL(core::DocRecord*)>(88);
  // Set to a real document beforehand, so that the null expected after the failed open shows that
  // the service clears the caller's pointer and does not just leave it.
  core::DocRecord* opened = &doc_;
  application_.opened = &doc_;
  application_.windowCode = 0;
  EXPECT_EQ(open(&opened, "", 0), HostApplication::kNoWindow);
  EXPECT_EQ(opened, nullptr);
  EXPECT_EQ(open(&opened, "C:\\data\\Other.TQ5", 0), 0);
  EXPECT_EQ(opened, &doc_);
  // Closing no document is allowed and does nothing: the log below has one "close", from the call
  // with the document.
  close(nullptr);
  close(&doc_);
  EXPECT_EQ(application_.windowCalls, (std::vector<std::string>{"open C:\\data\\Other.TQ5", "close"}));
  application_.windowCalls.clear();
  EXPECT_EQ(showRecord(nullptr, key), HostApplication::kNoWindow);
  // The argument decides whether the user is asked, which shows in the two log texts. The answer
  // tells whether the edit ended, so a refusal gives false.
  auto endEdit = Service<bool QV_SERVICE_CALL(bool)>(116);
  EXPECT_TRUE(endEdit(true));
  application_.refuseEdit = true;
  EXPECT_FALSE(endEdit(false));
  EXPECT_EQ(application_.windowCalls, (std::vector<std::string>{"end edit asking", "end edit"}));
  EXPECT_TRUE(application_.services.empty());  // none of them forwarded untyped
}

// Two passwords are made, one with full access and one limited, and the access is switched between
// them by text and by save area. Passwords are compared without regard to letter case throughout,
// so "CLERK", "Clerk" and "clerk" all mean the same one.
TEST_F(TypedServicesTest, PasswordsAreTestedAndSwitchedButNeverReadBack) {
  auto isCurrent = Service<bool QV_SERVICE_CALL(core::DocRecord*, const uint8_t*)>(720);
  auto switchTo = Service<bool QV_SERVICE_CALL(core::DocRecord*, const uint8_t*, uint8_t*)>(724);
  auto currentText = Service<void QV_SERVICE_CALL(core::DocRecord*, uint8_t*)>(108);
  passwords::PasswordDocument access;
  access.fileSlot = doc_.mainSlot;
  // The services reach the password state through the application, so the test lends it a local
  // one. The pointer is taken back near the end to test a document that has none.
  application_.passwordDocument = &access;
  uint8_t text[256];
  // A file without passwords is open under the empty text.
  ASSERT_TRUE(passwords::CheckPasswordWithPrompt(&access, nullptr));
  Pascal("", text);
  EXPECT_TRUE(isCurrent(&doc_, text));
  Pascal("Admin", text);
  EXPECT_FALSE(isCurrent(&doc_, text));

  uint8_t key[16];
  // The key buffer is used for both passwords and keeps just the second key; neither is needed
  // later, as the services work by text.
  ASSERT_EQ(passwords::CreatePassword(&access, "Admin", passwords::kFullAccessWord, key), 0);
  ASSERT_EQ(passwords::CreatePassword(&access, "clerk", 0x0005, key), 0);
  uint8_t save[kPasswordSaveAreaSize];
  Pascal("CLERK", text);
  // A successful switch does two things: it makes the password current and fills the save area
  // with the access held before, for a later return.
  ASSERT_TRUE(switchTo(&doc_, text, save));
  EXPECT_EQ(access.current.privileges, 0x0005);
  Pascal("Clerk", text);
  EXPECT_TRUE(isCurrent(&doc_, text));  // letter case ignored
  Pascal("admin", text);
  EXPECT_FALSE(isCurrent(&doc_, text));
  Pascal("", text);
  EXPECT_FALSE(isCurrent(&doc_, text));

  // A wrong password leaves the access as it was.
  const passwords::CurrentPassword clerk = access.current;
  Pascal("nope", text);
  EXPECT_FALSE(switchTo(&doc_, text, save));
  EXPECT_EQ(access.current.privileges, 0x0005);
  EXPECT_EQ(std::memcmp(access.current.saltAndHash, clerk.saltAndHash, sizeof clerk.saltAndHash), 0);
  // Switched to Admin, then back through the save area.
  uint8_t clerkSave[kPasswordSaveAreaSize];
  Pascal("admin", text);
  ASSERT_TRUE(switchTo(&doc_, text, clerkSave));
  EXPECT_EQ(access.current.privileges, passwords::kFullAccessWord);
  EXPECT_TRUE(isCurrent(&doc_, text));
  // A null text means going back: the access comes from the save area and no password is needed.
  // The area must have been filled by an earlier successful switch.
  EXPECT_TRUE(switchTo(&doc_, nullptr, clerkSave));
  EXPECT_EQ(access.current.privileges, 0x0005);
  Pascal("clerk", text);
  EXPECT_TRUE(isCurrent(&doc_, text));

  // Layout access: a group that may only read the layout limits clerk, not Admin.
  auto layoutAccess = Service<uint8_t QV_SERVICE_CALL(core::DocRecord*, const uint8_t*)>(616);
  int16_t number = 1;
  uint8_t layoutKey[16] = {};
  // Slot 132 turns a layout number into its key; number 1 is the first layout, and its key is what
  // the access slot and the group code below both need.
  Service<void QV_SERVICE_CALL(core::DocRecord*, int16_t*, uint8_t*)>(132)(&doc_, &number, layoutKey);
  ASSERT_GT(layoutKey[0], 0);
  EXPECT_EQ(layoutAccess(&doc_, layoutKey), passwords::kFullAccess);  // no groups yet
  Pascal("admin", text);
  ASSERT_TRUE(switchTo(&doc_, text, save));
  uint8_t groupKey[16] = {};
  ASSERT_EQ(passwords::CreateGroup(&access, "Sales", groupKey), 0);
  // The limit is stored in the file against the layout and the group, not with a password. Admin
  // still gets full access right after it, clerk read-only, so the answer depends on who is
  // current.
  ASSERT_EQ(passwords::SaveObjectGroupCode(doc_.mainSlot, passwords::LayoutPath(layoutKey).get(), groupKey,
                                 passwords::kReadOnlyAccess), 0);
  EXPECT_EQ(layoutAccess(&doc_, layoutKey), passwords::kFullAccess);
  Pascal("clerk", text);
  ASSERT_TRUE(switchTo(&doc_, text, save));
  EXPECT_EQ(layoutAccess(&doc_, layoutKey), passwords::kReadOnlyAccess);
  // No document at all means no access, while the last line of this test shows that a document
  // without a password state means full access. The two cases must not be folded into one.
  EXPECT_EQ(layoutAccess(nullptr, layoutKey), passwords::kNoAccess);

  // Never read back; nothing for a document without a password state.
  std::memset(text, 'x', sizeof text);
  currentText(&doc_, text);
  EXPECT_EQ(text[0], 0);
  application_.passwordDocument = nullptr;
  Pascal("clerk", text);
  EXPECT_FALSE(isCurrent(&doc_, text));
  EXPECT_FALSE(switchTo(&doc_, text, save));
  EXPECT_EQ(layoutAccess(&doc_, layoutKey), passwords::kFullAccess);  // opened without a check
}

// The definitions are changed through the core functions and read back through the service slots,
// so a slot that reads the wrong place in the file shows up. The second half resolves field names
// and relationships, ending with a relationship from the file to itself.
TEST_F(TypedServicesTest, FieldDefinitionReadersAndNamesResolvedAsTheFileStoresThem) {
  auto typeAndKind = Service<void QV_SERVICE_CALL(core::DocRecord*, const uint8_t*, uint8_t*, uint8_t*)>(168);
  auto repetitions = Service<uint16_t QV_SERVICE_CALL(core::DocRecord*, const uint8_t*)>(172);
  auto autoEnter = Service<void QV_SERVICE_CALL(core::DocRecord*, const uint8_t*, uint8_t*)>(176);
  auto serialNext = Service<void QV_SERVICE_CALL(core::DocRecord*, const uint8_t*, uint8_t*)>(180);
  auto lookupDefault = Service<void QV_SERVICE_CALL(core::DocRecord*, const uint8_t*, uint8_t*)>(188);
  auto storedWords = Service<void QV_SERVICE_CALL(core::DocRecord*, const uint8_t*, int16_t*, int16_t*, int16_t*)>(200);
  auto definitionOf = Service<bool QV_SERVICE_CALL(core::DocRecord*, const uint8_t*, TFieldDefinition*)>(208);
  auto resolve = Service<bool QV_SERVICE_CALL(core::DocRecord*, const uint8_t*, core::DocRecord**, uint8_t*,
                                              uint8_t*)>(212);
  const core::FieldRef name = Field("Name"), amount = Field("Amount"), motto = Field("Motto"), photo = Field("Photo");
  // The core writers take this field document while the services take the document record; both
  // stand for the same file, so what one writes the other must read.
  core::FieldDocument fields = core::FieldDocumentOf(&doc_);

  // Type and kind as the description made them.
  struct Kinds {
    const core::FieldRef* field;
    uint8_t type, kind;
  } kinds[] = {{&name, core::kTextType, core::kStandardField},
               {&amount, core::kNumberType, core::kStandardField},
               {&motto, core::kTextType, core::kGlobalField},
               {&photo, core::kContainerType, core::kStandardField}};
  for (const Kinds& k : kinds) {
    uint8_t type = 0, kind = 0;
    typeAndKind(&doc_, k.field->fieldKey, &type, &kind);
    EXPECT_EQ(type, k.type) << int(k.type);
    EXPECT_EQ(kind, k.kind) << int(k.type);
  }
  TFieldDefinition definition{};
  ASSERT_TRUE(definitionOf(&doc_, amount.fieldKey, &definition));
  EXPECT_EQ(definition.dataType, core::kNumberType);
  // A key of one byte, 0x7E, that belongs to no field in the described file. It is used again
  // below for the counters of a field without a record.
  const uint8_t missing[] = {1, 0x7E};
  EXPECT_FALSE(definitionOf(&doc_, missing, &definition));

  // A field made repeating.
  EXPECT_EQ(repetitions(&doc_, name.fieldKey), 1);
  // The definition is read, changed in two places and written back whole, which keeps the rest of
  // the field as it was. The repeating flag is set together with the count of 4.
  ASSERT_TRUE(definitionOf(&doc_, name.fieldKey, &definition));
  definition.optionFlags |= core::kRepeatingOption;
  definition.repetitions = 4;
  ASSERT_EQ(core::PutFieldDef(&fields, name.fieldKey, definition), 0);
  EXPECT_EQ(repetitions(&doc_, name.fieldKey), 4);

  // Option texts as stored, empty when none; the serial number's default.
  uint8_t text[256];
  autoEnter(&doc_, name.fieldKey, text);
  EXPECT_EQ(Text(text), "");
  uint8_t stored[256];
  Pascal("Hello", stored);
  ASSERT_EQ(core::PutFieldOptionText(&fields, name.fieldKey, core::kAutoEnterConstantKey, stored), 0);
  Pascal("none found", stored);
  // The lookup text is stored for Amount while the constant went to Name, so reading the lookup
  // text of Name below must still give an empty text.
  ASSERT_EQ(core::PutFieldOptionText(&fields, amount.fieldKey, core::kLookupDefaultKey, stored), 0);
  autoEnter(&doc_, name.fieldKey, text);
  EXPECT_EQ(Text(text), "Hello");
  lookupDefault(&doc_, amount.fieldKey, text);
  EXPECT_EQ(Text(text), "none found");
  lookupDefault(&doc_, name.fieldKey, text);
  EXPECT_EQ(Text(text), "");
  serialNext(&doc_, amount.fieldKey, text);
  EXPECT_EQ(Text(text), "1");
  Pascal("A0042", stored);
  // The next serial value is a text, not a number: the letter and the leading zeros of A0042 have
  // to come back as stored.
  ASSERT_EQ(core::PutFieldSerialNext(&fields, amount.fieldKey, stored), 0);
  serialNext(&doc_, amount.fieldKey, text);
  EXPECT_EQ(Text(text), "A0042");

  // Change counters: 0, -1, 0 without a record; a data change counts one.
  int16_t words[3] = {7, 7, 7};
  storedWords(&doc_, missing, &words[0], &words[1], &words[2]);
  EXPECT_EQ(std::vector<int16_t>(words, words + 3), (std::vector<int16_t>{0, -1, 0}));
  storedWords(&doc_, photo.fieldKey, &words[0], &words[1], &words[2]);
  // Compared with the value before instead of a fixed number, since making the file may already
  // have counted some changes.
  const int16_t before = words[0];
  ASSERT_EQ(core::BumpFieldChangeCounters(&fields, photo.fieldKey, true), 0);
  storedWords(&doc_, photo.fieldKey, &words[0], &words[1], &words[2]);
  EXPECT_EQ(words[0], before + 1);

  // Names: letter case and blanks folded; a relationship name before "::".
  struct Named {
    const char* text;
    const core::FieldRef* field;  // null: not found
  } names[] = {{"amount", &amount}, {"  MOTTO ", &motto}, {"", nullptr}, {"Nope", nullptr},
               {"nowhere::Name", nullptr}, {"Name::", nullptr}};
  for (const Named& n : names) {
    // Both outputs start with values that would be wrong: a relation length of 9 and, below, a
    // holder that is the document. A name that is not found must therefore clear the holder and
    // set the relation length to 0.
    uint8_t pascal[256], relation[16] = {9}, key[16] = {};
    Pascal(n.text, pascal);
    core::DocRecord* holder = &doc_;
    EXPECT_EQ(resolve(&doc_, pascal, &holder, relation, key), n.field != nullptr) << n.text;
    EXPECT_EQ(relation[0], 0) << n.text;
    if (n.field) {
      EXPECT_EQ(holder, &doc_) << n.text;
      EXPECT_EQ(Text(key), Text(n.field->fieldKey)) << n.text;
    } else {
      EXPECT_EQ(holder, nullptr) << n.text;
    }
  }
  uint8_t tooLong[256];
  Pascal(std::string(61, 'x'), tooLong);
  uint8_t relation[16], key[16];
  core::DocRecord* holder = nullptr;
  EXPECT_FALSE(resolve(&doc_, tooLong, &holder, relation, key));
  // A relationship of the file to itself.
  core::RelationRecord record;
  // Both sides match on Name and the related file is the file itself, so the test needs no second
  // document to follow a relationship.
  core::KeyCopy(record.matchHere, name.fieldKey);
  core::KeyCopy(record.matchRelated, name.fieldKey);
  uint8_t relationKey[16] = {};
  ASSERT_TRUE(core::DefineRelationship(&doc_, "Same Name", record, "", {}, relationKey));
  uint8_t qualified[256];
  Pascal("same name::Amount", qualified);
  // A qualified name gives three answers: the document on the far side, here the same one, the key
  // of the relationship, and the key of the field there. The relationship's name was typed in
  // lower case and is still found.
  ASSERT_TRUE(resolve(&doc_, qualified, &holder, relation, key));
  EXPECT_EQ(holder, &doc_);
  EXPECT_EQ(Text(relation), Text(relationKey));
  EXPECT_EQ(Text(key), Text(amount.fieldKey));

  // The relationship by its key; an empty key is the document itself.
  auto resolveRelation = Service<bool QV_SERVICE_CALL(core::DocRecord*, const uint8_t*, bool, core::DocRecord**)>(700);
  auto lookupRelation = Service<int16_t QV_SERVICE_CALL(core::DocRecord*, const uint8_t*, core::DocRecord**, uint8_t*,
                                                        uint8_t*, uint16_t*)>(704);
  core::DocRecord* related = nullptr;
  ASSERT_TRUE(resolveRelation(&doc_, relationKey, true, &related));
  EXPECT_EQ(related, &doc_);
  const uint8_t none[] = {0};
  // Set back to null so that the answer left by the previous call cannot satisfy the next
  // comparison.
  related = nullptr;
  EXPECT_TRUE(resolveRelation(&doc_, none, false, &related));
  EXPECT_EQ(related, &doc_);
  uint8_t here[16] = {}, there[16] = {};
  uint16_t options = 0;
  related = nullptr;
  // The lookup returns a code where the resolver above returns a yes or no, and it also gives the
  // match field on either side; here both are Name.
  EXPECT_EQ(lookupRelation(&doc_, relationKey, &related, here, there, &options), 0);
  EXPECT_EQ(related, &doc_);
  EXPECT_EQ(Text(here), Text(name.fieldKey));
  EXPECT_EQ(Text(there), Text(name.fieldKey));
  const uint8_t unknown[] = {2, 1, 0x7D};
  // A key that names no relationship gives 103 and not just a nonzero code, so callers may compare
  // with it.
  EXPECT_EQ(lookupRelation(&doc_, unknown, &related, here, there, &options), 103);
  core::UnloadRelationTable(&doc_);  // the fixture's document closes without the program's closing steps
}

// The second argument chooses toggling; the third is the state to set when not toggling. On record
// 3 the pair true, false is passed twice and the mark goes on and then off, which shows that the
// false does not count while toggling.
TEST_F(TypedServicesTest, ARecordsMarkIsSetToggledAndCleared) {
  auto hasMark = Service<bool QV_SERVICE_CALL(core::RecordSet*)>(352);
  auto setMark = Service<void QV_SERVICE_CALL(core::RecordSet*, bool, bool)>(356);
  core::RecordSet* set = nullptr;
  ASSERT_TRUE(core::OpenRecordSetAtIndex(&doc_, 2, core::kAllRecordsListKey, false, &set));
  EXPECT_FALSE(hasMark(set));
  setMark(set, false, true);
  EXPECT_TRUE(hasMark(set));
  ASSERT_TRUE(core::RecordSetGoToIndex(set, 3));
  EXPECT_FALSE(hasMark(set));  // the mark is the record's own
  setMark(set, true, false);
  EXPECT_TRUE(hasMark(set));
  setMark(set, true, false);
  EXPECT_FALSE(hasMark(set));
  // Back on record 2 the mark set at the start is still there, so the two toggles on record 3 did
  // not touch it.
  ASSERT_TRUE(core::RecordSetGoToIndex(set, 2));
  EXPECT_TRUE(hasMark(set));
  setMark(set, false, false);
  EXPECT_FALSE(hasMark(set));
  core::CloseRecordSet(&set);
}

// Two keys are taken before either is used, to show that a key counts as taken once it is handed
// out and not just when a list is stored under it.
TEST_F(TypedServicesTest, TemporaryListKeysAreFreshAndDeletedWithTheirLists) {
  auto newKey = Service<bool QV_SERVICE_CALL(core::DocRecord*, uint8_t*)>(808);
  auto deleteKey = Service<void QV_SERVICE_CALL(core::DocRecord*, const uint8_t*)>(812);
  uint8_t first[16] = {}, second[16] = {};
  ASSERT_TRUE(newKey(&doc_, first));
  ASSERT_TRUE(newKey(&doc_, second));
  EXPECT_NE(Text(first), Text(second));
  EXPECT_EQ(first[1], 1);  // [19][n]
  EXPECT_EQ(first[2], 19);
  const uint8_t id[] = {2, 1, 42};
  // Gives the first key a list with one entry, so the deletion has something to remove. Temporary
  // lists live in the scratch slot, not in the file's own.
  ASSERT_EQ(core::PutInList(doc_.scratchSlot, first, id), 0);
  EXPECT_TRUE(core::ListHas(doc_.scratchSlot, first, id));
  deleteKey(&doc_, first);
  EXPECT_FALSE(core::StoreKeyExists(doc_.scratchSlot, first));
  // Deletion is limited to the key passed: the neighbour with the same leading part stays until it
  // is deleted itself.
  EXPECT_TRUE(core::StoreKeyExists(doc_.scratchSlot, second));
  deleteKey(&doc_, second);
}

// A first commit shows that new records work in this file. Then the id counter is set to its last
// value, and the same call must give 200 and leave counts and notices alone.
TEST_F(TypedServicesTest, CommitGives200WhenTheFileTakesNoNewRecords) {
  auto open = Service<bool QV_SERVICE_CALL(core::DocRecord*, const uint8_t*, const uint8_t*, bool,
                                           core::RecordSet**)>(216);
  auto commit = Service<int16_t QV_SERVICE_CALL(core::RecordSet*, bool, bool)>(312);
  auto count = Service<uint32_t QV_SERVICE_CALL(core::RecordSet*)>(252);
  auto close = Service<void QV_SERVICE_CALL(core::RecordSet**)>(228);
  core::RecordSet* set = nullptr;
  ASSERT_TRUE(open(&doc_, nullptr, core::kAllRecordsListKey, false, &set));
  const uint32_t before = count(set);
  ASSERT_EQ(before, DescribedPeople().size());
  ASSERT_EQ(commit(set, false, true), 0);  // a new record, its edit ended at once
  EXPECT_EQ(count(set), before + 1);
  // Taken after the successful commit, so it serves as the base for the comparison at the end: the
  // two refused commits must add nothing to it.
  const size_t notices = notices_.notices.size();
  EXPECT_GE(notices, 1u);  // its edit's end
  // The record id counter at the last id a record key holds: the next id
  // would need a longer key than a record may have.
  uint8_t firstOfLonger = 0;
  while (core::SerialLengthFor(firstOfLonger) < 7) ++firstOfLonger;
  // The loop found the lowest lead byte that calls for a serial of 7 bytes or more. One less,
  // followed by five 0xFF, is the largest serial of 6 bytes. The leading 7 and 6 count the bytes
  // that follow each of them.
  const uint8_t lastId[] = {7, 6, uint8_t(firstOfLonger - 1), 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  core::StoreKey counterKey;
  core::KeyJoin2(counterKey, core::KeyOfByte(5), core::KeyOfByte(0));
  // Written straight into the file, because reaching the last id by creating records would take
  // far too long.
  ASSERT_EQ(core::StorePut(doc_.mainSlot, counterKey, lastId), 0);
  EXPECT_EQ(commit(set, false, true), 200);
  // The same refusal with the second argument true, so both ways of committing are covered once
  // the ids are used up.
  EXPECT_EQ(commit(set, true, true), 200);
  EXPECT_EQ(count(set), before + 1);
  EXPECT_EQ(doc_.totalCount, before + 1);
  EXPECT_EQ(notices_.notices.size(), notices);  // no record, no event
  // Takes the address of the pointer and sets it to null, so the caller is not left with a closed
  // set.
  close(&set);
  EXPECT_EQ(set, nullptr);
}

// Declared without a body because the test holds just a pointer and hands it back to the slots.
// What a cursor contains stays with the services.
struct FieldCursor;

// The same slots list the fields of a layout or of the whole file, depending on one flag. The text
// built per field joins its name, on or off, and its repetitions, so order and content are
// compared in one go.
TEST_F(TypedServicesTest, FieldListsOfTheLayoutAndOfTheWholeFile) {
  auto open = Service<bool QV_SERVICE_CALL(core::DocRecord*, const uint8_t*, bool, bool, FieldCursor**)>(148);
  auto next = Service<bool QV_SERVICE_CALL(FieldCursor*, uint8_t*, uint8_t*, int16_t*)>(152);
  auto close = Service<void QV_SERVICE_CALL(FieldCursor**)>(156);
  auto name = Service<bool QV_SERVICE_CALL(core::DocRecord*, const uint8_t*, uint8_t*)>(164);
  // Opens, walks to the end and closes the cursor again, and gives the fields as texts. A refused
  // open gives an empty list, which matches neither expectation below.
  auto walk = [&](bool allFields) {
    FieldCursor* cursor = nullptr;
    std::vector<std::string> seen;
    if (!open(&doc_, nullptr, false, allFields, &cursor)) return seen;
    uint8_t key[6], record[250], text[256];
    int16_t repetitions = 0;
    while (next(cursor, key, record, &repetitions)) {
      int16_t object = 0;
      // The record starts with a signed word that is negative when the list entry has no object on
      // the layout. It is copied out because a byte buffer need not be aligned for a word.
      std::memcpy(&object, record, sizeof object);
      EXPECT_TRUE(name(&doc_, key, text));
      seen.push_back(Text(text) + (object < 0 ? " off" : " on") + " " + std::to_string(repetitions));
    }
    close(&cursor);
    EXPECT_EQ(cursor, nullptr);
    return seen;
  };
  // The order the description creates the fields in, and the fields its layout shows.
  EXPECT_EQ(walk(true), (std::vector<std::string>{"Name off 1", "Amount off 1", "Motto off 1", "Photo off 1"}));
  // Photo is missing because the layout does not show it. In the list of the whole file above,
  // even the fields the layout shows read as off, so the word depends on the list asked for.
  EXPECT_EQ(walk(false), (std::vector<std::string>{"Name on 1", "Amount on 1", "Motto on 1"}));
  FieldCursor* cursor = nullptr;
  EXPECT_FALSE(open(nullptr, nullptr, false, true, &cursor));
  EXPECT_EQ(cursor, nullptr);
}

// Moves from counting to keys, names and visibility of the one described layout, and finally hides
// it. Numbers run from 1, so 0 and 2 are the nearest wrong ones and are both tried.
TEST_F(TypedServicesTest, LayoutsCountedFoundByNumberAndTheFirstShownOne) {
  auto count = Service<int32_t QV_SERVICE_CALL(core::DocRecord*)>(124);
  auto keyOf = Service<void QV_SERVICE_CALL(core::DocRecord*, int16_t*, uint8_t*)>(132);
  auto open = Service<bool QV_SERVICE_CALL(core::DocRecord*, const uint8_t*, int32_t, FieldCursor**)>(620);
  // The cursor opened by slot 620 is walked and closed by the same slots, 152 and 156, as the one
  // from slot 148 in the field list test.
  auto next = Service<bool QV_SERVICE_CALL(FieldCursor*, uint8_t*, uint8_t*, int16_t*)>(152);
  auto close = Service<void QV_SERVICE_CALL(FieldCursor**)>(156);
  auto name = Service<bool QV_SERVICE_CALL(core::DocRecord*, const uint8_t*, uint8_t*)>(164);
  EXPECT_EQ(count(&doc_), 1);  // the description's one layout
  EXPECT_EQ(count(nullptr), 0);
  int16_t number = 1;
  uint8_t key[16] = {};
  keyOf(&doc_, &number, key);
  EXPECT_EQ(number, 1);
  ASSERT_GT(key[0], 0);
  // Five key bytes and the length byte fit the 6-byte buffers used for layout keys, such as the
  // one for the first shown layout below.
  ASSERT_LE(key[0], 5);
  // The key names the layout: its field list is the layout's.
  FieldCursor* cursor = nullptr;
  ASSERT_TRUE(open(&doc_, key, 1, &cursor));
  std::vector<std::string> fields;
  uint8_t fieldKey[6], record[250], text[256];
  int16_t repetitions = 0;
  while (next(cursor, fieldKey, record, &repetitions))
    if (name(&doc_, fieldKey, text)) fields.push_back(Text(text));
  close(&cursor);
  EXPECT_EQ(fields, (std::vector<std::string>{"Name", "Amount", "Motto"}));
  // Past the last layout: the position reached is a layout's.
  number = 5;
  uint8_t past[16] = {};
  keyOf(&doc_, &number, past);
  EXPECT_GE(number, 0);
  EXPECT_LE(number, 1);

  // Its name by key or by number, whether the menu shows it.
  auto nameInList = Service<void QV_SERVICE_CALL(core::DocRecord*, const uint8_t*, int32_t, uint8_t*)>(140);
  auto shown = Service<bool QV_SERVICE_CALL(core::DocRecord*, int32_t)>(136);
  // When a key is given it decides, and the 0 passed as number does no harm; with a null key the
  // number is used instead.
  nameInList(&doc_, key, 0, text);
  EXPECT_EQ(Text(text), "Entry");
  nameInList(&doc_, nullptr, 1, text);
  EXPECT_EQ(Text(text), "Entry");
  nameInList(&doc_, nullptr, 2, text);
  EXPECT_EQ(Text(text), "");
  const uint8_t gone[] = {2, 1, 0x7C};
  // The text still holds "" from the call before, and an unknown key must leave it reading as
  // empty as well.
  nameInList(&doc_, gone, 0, text);
  EXPECT_EQ(Text(text), "");
  EXPECT_TRUE(shown(&doc_, 1));
  EXPECT_FALSE(shown(&doc_, 0));
  EXPECT_FALSE(shown(&doc_, 2));

  // The first layout the menu shows, none once it is hidden.
  uint8_t first[6] = {};
  ASSERT_TRUE(FirstShownLayout(&doc_, first));
  EXPECT_EQ(Text(first), Text(key));
  core::StoreKey entryKey;
  ASSERT_TRUE(layout::LayoutListEntryKey(key, entryKey));
  core::NodeCursor entry(doc_.mainSlot, entryKey);
  ASSERT_TRUE(entry.open());
  // A layout is hidden by the mere presence of key 2 below its list entry, without a value. With
  // its single layout hidden the file has no first shown layout, and the question by number
  // answers false too.
  ASSERT_EQ(core::StorePutKey(entry.slot(), core::KeyOfByte(2)), 0);
  EXPECT_FALSE(FirstShownLayout(&doc_, first));
  EXPECT_FALSE(shown(&doc_, 1));
}

// As with the field cursor, bare declarations: two separate types, so the cursor over names cannot
// be passed where the cursor over items is wanted.
struct NameCursor;
struct ItemCursor;

// Walks the value lists by name and runs the other slots on each one found: the catalog's search
// by name, the item list by key, and the items as one text. The outer cursor stays open while an
// item cursor is opened and closed inside the loop.
TEST_F(TypedServicesTest, ValueListNamesTheirItemsAsOneTextAndTheCatalog) {
  auto open = Service<bool QV_SERVICE_CALL(core::DocRecord*, NameCursor**)>(760);
  auto next = Service<bool QV_SERVICE_CALL(NameCursor*, uint8_t*, uint8_t*)>(764);
  auto close = Service<void QV_SERVICE_CALL(NameCursor**)>(768);
  auto find = Service<bool QV_SERVICE_CALL(core::DocRecord*, const uint8_t*, uint8_t*)>(784);
  auto openItems = Service<bool QV_SERVICE_CALL(core::DocRecord*, const uint8_t*, ItemCursor**)>(592);
  auto closeItems = Service<void QV_SERVICE_CALL(ItemCursor**)>(596);
  auto itemsText = Service<XHandle QV_SERVICE_CALL(intptr_t, ItemCursor*, int32_t*)>(608);
  auto getItems = Service<bool QV_SERVICE_CALL(core::DocRecord*, int16_t, const uint8_t*, core::ItemList*)>(492);

  NameCursor* names = nullptr;
  ASSERT_TRUE(open(&doc_, &names));
  std::vector<std::string> seen;
  // One row per value list, in the order the walk gives them, because the loop picks the row by
  // the number of names seen. A list added to the described data needs a row here at the same
  // place.
  const std::vector<std::string> items[] = {{"Red", "Green", "Blue"}, {"S", "M", "L", "XL"}, {"Calm", "Keen"}};
  uint8_t name[256], key[6];
  while (next(names, name, key)) {
    seen.push_back(Text(name));
    SCOPED_TRACE(seen.back());
    // The catalog finds the same key by the name, letter case and blanks aside.
    uint8_t folded[256], found[256];
    std::string loose = Text(name);
    // Turns "Colours" into "colours" and, with the two blanks added below, into a text that
    // matches only if case and trailing blanks are ignored.
    std::transform(loose.begin(), loose.end(), loose.begin(), ::tolower);
    Pascal(loose + "  ", folded);
    ASSERT_TRUE(find(&doc_, folded, found));
    EXPECT_EQ(Text(found), Text(key));
    core::ItemList list{};
    EXPECT_TRUE(getItems(&doc_, 5, key, &list));
    EXPECT_GT(list.itemCount, 0);
    // Every item as one text, the items apart by returns.
    ItemCursor* cursor = nullptr;
    ASSERT_TRUE(openItems(&doc_, key, &cursor));
    // Starts at -1, so the comparison with the number of items also proves that the service
    // reported a count.
    int32_t taken = -1;
    XHandle text = itemsText(0, cursor, &taken);
    ASSERT_NE(text, nullptr);
    std::string joined;
    const std::vector<std::string>& expected = items[seen.size() - 1];
    // A return goes before each item but the first, when nothing has been joined yet: Red, Green
    // and Blue give two returns and none at the end.
    for (const std::string& item : expected) joined += (joined.empty() ? "" : "\r") + item;
    // The length comes from the size of the handle: the text carries neither a length byte nor a
    // closing zero, and an extra byte would fail the comparison.
    EXPECT_EQ(std::string(*text, XGetHandleSize(text)), joined);
    EXPECT_EQ(taken, int32_t(expected.size()));
    // The handle belongs to the caller, so it is released here for each list, apart from the
    // cursor that produced it.
    XDisposeHandle(text);
    closeItems(&cursor);
  }
  close(&names);
  EXPECT_EQ(names, nullptr);
  EXPECT_EQ(seen, (std::vector<std::string>{"Colours", "Sizes", "Moods"}));
  uint8_t missing[256], found[256];
  Pascal("Shapes", missing);
  EXPECT_FALSE(find(&doc_, missing, found));
  // Without a cursor there is no text, and the null count pointer must not be written through.
  EXPECT_EQ(itemsText(0, nullptr, nullptr), nullptr);
}

// Known to the test by pointer alone; opening fills the pointer and closing sets it back to null.
struct Walker;

// The values of one field's index are read from the first to the last and then back, and both runs
// are compared with the described names in sorted order.
TEST_F(TypedServicesTest, IndexWalkerStepsThroughAFieldsValuesBothWays) {
  auto open = Service<int16_t QV_SERVICE_CALL(const core::FieldRef*, Walker**)>(520);
  auto close = Service<void QV_SERVICE_CALL(Walker**)>(524);
  auto toStart = Service<void QV_SERVICE_CALL(Walker*)>(528);
  auto toEnd = Service<bool QV_SERVICE_CALL(Walker*)>(532);
  auto next = Service<bool QV_SERVICE_CALL(Walker*, int16_t, uint8_t*, uint8_t*)>(536);
  auto previous = Service<bool QV_SERVICE_CALL(Walker*, int16_t, uint8_t*, uint8_t*)>(540);
  const core::FieldRef name = Field("Name");
  Walker* walker = nullptr;
  ASSERT_EQ(open(&name, &walker), 0);
  ASSERT_NE(walker, nullptr);
  std::vector<std::string> forward, backward, expected;
  // One value is expected per person, put in upper case before sorting, since sorting in mixed
  // case would place lower-case letters after the upper-case ones.
  for (const Person& person : DescribedPeople()) {
    std::string upper = person.name;
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    expected.push_back(upper);
  }
  std::sort(expected.begin(), expected.end());
  uint8_t value[256];
  core::StoreKey record;
  // Puts the walker ahead of the first value, so the first step forward already delivers that
  // value instead of skipping it.
  toStart(walker);
  while (next(walker, 0, value, record)) forward.push_back(Text(value));
  // The mirror image: the first step back delivers the last value. Each value goes in at the front
  // of the list, so the backward run ends up in ascending order and can be compared with the same
  // expectation.
  ASSERT_TRUE(toEnd(walker));
  while (previous(walker, 0, value, record)) backward.insert(backward.begin(), Text(value));
  close(&walker);
  EXPECT_EQ(walker, nullptr);
  // Index values are the words' index forms: compared without letter case.
  auto upper = [](std::vector<std::string> texts) {
    for (std::string& text : texts) std::transform(text.begin(), text.end(), text.begin(), ::toupper);
    return texts;
  };
  EXPECT_EQ(upper(forward), expected);
  EXPECT_EQ(upper(backward), expected);
}

// Both slots have the same signature and differ in what the third argument holds, a field key or a
// name. That allows one table with the service as a column.
TEST_F(TypedServicesTest, TheDocumentHoldingAFieldByKeyAndByName) {
  using ByKey = void QV_SERVICE_CALL(core::DocRecord*, const uint8_t*, const uint8_t*, core::DocRecord**);
  auto byKey = Service<ByKey>(192);
  auto byName = Service<ByKey>(196);
  const core::FieldRef amount = Field("Amount");
  // A relationship key of length 0 means the document itself, and the second row shows that a null
  // pointer means the same.
  const uint8_t noRelation[1] = {0};
  const uint8_t unknownRelation[3] = {2, 1, 0x77};
  const uint8_t missingField[2] = {1, 0x7E};
  uint8_t name[32], unknownName[32], emptyName[1] = {0};
  Pascal("aMoUnT", name);
  Pascal("Amount2", unknownName);
  core::DocRecord* holder = nullptr;
  struct Case {
    const char* what;
    ByKey* service;
    const uint8_t* relation;
    const uint8_t* field;
    core::DocRecord* expected;
  } cases[] = {
      {"own field by key", byKey, noRelation, amount.fieldKey, &doc_},
      {"own field by key, no relation given", byKey, nullptr, amount.fieldKey, &doc_},
      {"missing field key", byKey, noRelation, missingField, nullptr},
      {"unknown relationship", byKey, unknownRelation, amount.fieldKey, nullptr},
      {"name in another letter case", byName, noRelation, name, &doc_},
      {"unknown name", byName, noRelation, unknownName, nullptr},
      {"empty name", byName, noRelation, emptyName, nullptr},
      {"name through an unknown relationship", byName, unknownRelation, name, nullptr},
  };
  for (const Case& c : cases) {
    // The pointer is set to its own address, a value that is neither null nor the document. A
    // service that writes nothing would fail in every row, those that expect null included; the
    // address is compared and never followed.
    holder = reinterpret_cast<core::DocRecord*>(&holder);  // overwritten either way
    c.service(&doc_, c.relation, c.field, &holder);
    EXPECT_EQ(holder, c.expected) << c.what;
  }
  byKey(nullptr, noRelation, amount.fieldKey, &holder);
  EXPECT_EQ(holder, nullptr);
  // Some rows ask for relationships, so the relation table is let go here too, as in the test of
  // names and relationships.
  core::UnloadRelationTable(&doc_);
}

// The same index 3 is asked twice, without and with a document, and gives two names: the document
// decides whose font list the index refers to.
TEST_F(TypedServicesTest, FontNamesOfSystemFontsAndOfADocumentsStoredFonts) {
  auto fontName = Service<void QV_SERVICE_CALL(core::DocRecord*, int16_t, uint8_t*)>(104);
  uint8_t name[256];
  fontName(nullptr, 3, name);
  EXPECT_EQ(Text(name), "Face 3");
  fontName(&doc_, 3, name);
  EXPECT_EQ(Text(name), "Doc face 3");
  // A name longer than the buffer holds is cut at 255 characters.
  application_.longFontIndex = 9;
  fontName(&doc_, 9, name);
  // 255 is the most a length byte can state, and with that byte the name fills the 256-byte buffer
  // to its end. One character more would be written past it.
  EXPECT_EQ(name[0], 255);
  EXPECT_EQ(Text(name), std::string(255, 'F'));
}

// The counter is read in four states: as the file was made, with a stored value, with that value
// deleted, and for a layout or document that is not there. Without a stored value the answer is
// 0x3FFF.
TEST_F(TypedServicesTest, ALayoutsChangeCounterAsStoredOr3FFF) {
  auto counter = Service<uint16_t QV_SERVICE_CALL(core::DocRecord*, const uint8_t*)>(160);
  int16_t number = 1;
  uint8_t key[16] = {};
  Service<void QV_SERVICE_CALL(core::DocRecord*, int16_t*, uint8_t*)>(132)(&doc_, &number, key);
  ASSERT_GT(key[0], 0);
  // tqdb makes a layout as a new one is made: counter 0x3FFF.
  EXPECT_EQ(counter(&doc_, key), 0x3FFF);
  core::StoreKey entryKey;
  ASSERT_TRUE(layout::LayoutListEntryKey(key, entryKey));
  {
    // The block ends the cursor's life before the service reads the same entry, so the two do not
    // hold it at the same time.
    core::NodeCursor entry(doc_.mainSlot, entryKey);
    ASSERT_TRUE(entry.open());
    // The high byte comes first, so these two bytes must read as 0x4002; taken in the other order
    // they would give 0x0240.
    const uint8_t published[2] = {0x40, 0x02};  // stored big-endian
    ASSERT_EQ(core::StorePutData(entry.slot(), core::KeyOfByte(0), published, 2), 0);
  }
  EXPECT_EQ(counter(&doc_, key), 0x4002);
  {
    core::NodeCursor entry(doc_.mainSlot, entryKey);
    ASSERT_TRUE(entry.open());
    // Removes the counter but leaves the layout's entry, so the answer below comes from the
    // missing value and not from a missing layout.
    EXPECT_EQ(IgnoreMissing(core::StoreDelete(entry.slot(), core::KeyOfByte(0))), kEngineNoErr);
  }
  EXPECT_EQ(counter(&doc_, key), 0x3FFF);
  // A well-formed key that belongs to no layout. It gets the same 0x3FFF as a layout without a
  // counter, so the answer cannot tell a caller whether the layout exists.
  const uint8_t unknown[4] = {3, 2, 0x7E, 0x7E};
  EXPECT_EQ(counter(&doc_, unknown), 0x3FFF);
  EXPECT_EQ(counter(nullptr, key), 0x3FFF);
}

}  // namespace
}  // namespace tabulo::hosts
