// The formats built from a locale: separators, date order, day-time texts,
// the long date's elements, the stored name records, the comparison and the
// choice between a document's formats and the system's.
#include "locale_formats.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "storage_fixture.h"

namespace tabulo::shell {
namespace {

// Checks the path from a locale's text items to the formats a document works with. UnitedStates
// gives a full set of items, a test changes the few it cares about, and LookupOf turns the map
// into the callback that the builders read from. The results are checked as a format head, as a
// long date split into elements, and as name records with fixed offsets, which the NameRecords
// tests also store in and read from database files. The last tests compare heads and run the
// choice between two of them, with ChoiceRecorder giving the user's answers.
std::map<uint32_t, std::string> UnitedStates() {
  std::map<uint32_t, std::string> items = {
      {kLocaleList, ","},          {kLocaleThousand, ","},         {kLocaleDecimal, "."},
      {kLocaleDateOrder, "0"},     {kLocaleDateSeparator, "/"},    {kLocaleTimeSeparator, ":"},
      {kLocaleMorning, "AM"},      {kLocaleEvening, "PM"},         {kLocaleHour24Text, "13"},
      {kLocaleMonthLeadingZero, "0"}, {kLocaleDayLeadingZero, "0"}, {kLocaleCentury, "1"},
      {kLocaleHourLeadingZero, "0"}, {kLocaleTime, "0"},           {kLocaleCurrency, "$"},
      {kLocaleLeadingZero, "1"},   {kLocaleNegativeCurrency, "0"}, {kLocaleMeasure, "1"},
      {kLocaleLongDate, "dddd, MMMM dd, yyyy"},
  };
  // The locale's day items start at Monday, while the records built from them start at Sunday, so
  // the builders have to move Sunday from last to first.
  const char* days[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
  const char* months[] = {"January", "February", "March",     "April",   "May",      "June",
                          "July",    "August",   "September", "October", "November", "December"};
  // The item numbers of the names must be consecutive for this, as they are reached by adding the
  // index to the first one. The abbreviation is the first three letters: "Monday" gives "Mon".
  for (int i = 0; i < 7; ++i) {
    items[kLocaleDayName1 + i] = days[i];
    items[kLocaleAbbrevDayName1 + i] = std::string(days[i], 3);
  }
  for (int i = 0; i < 12; ++i) {
    items[kLocaleMonthName1 + i] = months[i];
    items[kLocaleAbbrevMonthName1 + i] = std::string(months[i], 3);
  }
  return items;
}

LocaleLookup LookupOf(const std::map<uint32_t, std::string>& items) {
  // The map is captured by value, so the lookup stays valid when it was made from a temporary, as
  // in LookupOf(UnitedStates()). A missing item gives nullopt, which a builder can tell from an
  // item that is present but has no text.
  return [items](uint32_t item, bool) -> std::optional<std::string> {
    auto found = items.find(item);
    if (found == items.end()) return std::nullopt;
    return found->second;
  };
}

// The first byte is the length and the characters follow, so no terminating zero is needed and
// whatever lies behind the text is not compared.
std::string Counted(const uint8_t* text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }

// For tests that need only the head: the number formats are dropped, and apart from the language
// the extra texts keep their defaults, so two heads differ only by their items and language.
FormatHead Build(const std::map<uint32_t, std::string>& items, uint8_t language = 0) {
  FormatHead head;
  SystemNumberFormats numbers;
  FormatTexts texts;
  texts.language = language;
  BuildFormatHead(LookupOf(items), texts, &head, &numbers);
  return head;
}

TEST(LocaleFormats, UnitedStatesHead) {
  FormatHead head;
  SystemNumberFormats numbers;
  FormatTexts texts;
  texts.codeSet = 0;
  texts.text4 = "Tx4";
  // The two texts land in the head in the other order, text4 in text1 and text3 in text2. Only
  // five characters fit there, so this one arrives as "Longe".
  texts.text3 = "Longer than five";
  BuildFormatHead(LookupOf(UnitedStates()), texts, &head, &numbers);
  EXPECT_EQ(head.version, '1');
  EXPECT_EQ(head.listSeparator, ',');
  EXPECT_EQ(head.thousandsSeparator, ',');
  EXPECT_EQ(head.decimalSeparator, '.');
  EXPECT_EQ(head.dateOrder, 0);
  EXPECT_EQ(head.dateSeparator, '/');
  EXPECT_EQ(head.timeSeparator, ':');
  // The builder puts a space before the day-time text, so that it can be set straight behind the
  // time.
  EXPECT_EQ(Counted(head.morning), " AM");
  EXPECT_EQ(Counted(head.evening), " PM");
  // The sample text is "13" alone; nothing follows the number, so there is no suffix.
  EXPECT_EQ(Counted(head.hour24Suffix), "");
  EXPECT_EQ(head.fourDigitYear, 1);
  EXPECT_EQ(head.monthLeadingZero, 0);
  // The locale's clock item is "0" for twelve hours, the reverse of this field, which is 1 then.
  EXPECT_EQ(head.twelveHourClock, 1);
  EXPECT_EQ(Counted(head.text1), "Tx4");
  EXPECT_EQ(Counted(head.text2), "Longe");
  EXPECT_EQ(Counted(numbers.currency), "$");
  EXPECT_EQ(numbers.currencyFlags, 0x80 | 0x10);
  EXPECT_TRUE(numbers.usUnits);
}

TEST(LocaleFormats, LocalesOfOtherKinds) {
  auto items = UnitedStates();
  items[kLocaleDateOrder] = "2";
  // A locale that gives the same text for morning and evening does not tell them apart. Both
  // fields then stay empty and the text becomes the suffix of the 24-hour clock.
  items[kLocaleMorning] = items[kLocaleEvening] = "h";
  items[kLocaleThousand] = "\xA0";  // a non-breaking space becomes a plain one
  items[kLocaleList] = ";";
  items[kLocaleHour24Text] = "13 Uhr";
  items[kLocaleNegativeCurrency] = "8";
  FormatHead head;
  SystemNumberFormats numbers;
  FormatTexts texts;
  BuildFormatHead(LookupOf(items), texts, &head, &numbers);
  EXPECT_EQ(head.dateOrder, 2);
  EXPECT_EQ(Counted(head.morning), "");
  EXPECT_EQ(Counted(head.evening), "");
  // The shared day-time text wins over the suffix of the sample "13 Uhr", which would have given "
  // Uhr".
  EXPECT_EQ(Counted(head.hour24Suffix), " h");
  EXPECT_EQ(head.thousandsSeparator, ' ');
  EXPECT_EQ(head.listSeparator, ';');
  // The negative currency item went from "0" to "8", and 0x10 gave way to 0x20; 0x80 is set in
  // both tests.
  EXPECT_EQ(numbers.currencyFlags, 0x80 | 0x20);
  // Language 14 always lists with a comma.
  EXPECT_EQ(Build(items, 14).listSeparator, ',');
  // The 24-hour suffix, and none when it repeats a day-time text.
  items = UnitedStates();
  // The suffix is what follows the 13, with its space: "13 Uhr" gives " Uhr".
  items[kLocaleHour24Text] = "13 Uhr";
  EXPECT_EQ(Counted(Build(items).hour24Suffix), " Uhr");
  // What remains of "13 PM" is " PM", the same as the evening text set on the next line, so it is
  // dropped as a repetition.
  items[kLocaleHour24Text] = "13 PM";
  items[kLocaleEvening] = " PM";
  EXPECT_EQ(Counted(Build(items).hour24Suffix), "");
  // Text before the number does not count: nothing follows the 13 here, so the suffix is empty
  // although the sample has an "h".
  items[kLocaleHour24Text] = "h13";
  EXPECT_EQ(Counted(Build(items).hour24Suffix), "");
  // An item that cannot be read leaves its field at zero.
  items.erase(kLocaleDecimal);
  EXPECT_EQ(Build(items).decimalSeparator, 0);
}

TEST(LocaleFormats, LongDateElements) {
  struct Case {
    const char* format;
    // One code for each of the first four elements, 0 where there is none. A run of letters that
    // matches no element, such as "ddddd" or "yyy", also gives 0 but still takes its place, so the
    // texts around it stay in step.
    uint8_t codes[4];
    // Text 0 stands before the first element and text k behind element k, without the quotes of
    // the format. A text keeps at most seven characters: ", long text here " becomes ", long ". In
    // "d.M.y.d.M" the fifth element is dropped, but the dot before it stays as the last text.
    const char* texts[5];
  } cases[] = {
      {"dddd, MMMM dd, yyyy", {3, 6, 1, 8}, {"", ", ", " ", ", ", ""}},
      {"d MMM yyyy", {1, 6, 8, 0}, {"", " ", " ", "", ""}},
      {"yyyy'年'M'月'd'日'", {8, 4, 1, 0}, {"", "年", "月", "日", ""}},
      {"'Le 'ddddd M yyy", {0, 4, 0, 0}, {"Le ", " ", " ", "", ""}},
      {"d.M.y.d.M", {1, 4, 8, 1}, {"", ".", ".", ".", "."}},
      {"dddd, long text here d", {3, 1, 0, 0}, {"", ", long ", "", "", ""}},
  };
  for (const Case& c : cases) {
    LongDateFormat parsed = ParseLongDate(c.format);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(parsed.codes[k], c.codes[k]) << c.format << " element " << k + 1;
    for (int k = 0; k < 5; ++k) EXPECT_EQ(parsed.texts[k], c.texts[k]) << c.format << " text " << k;
  }
}

TEST(LocaleFormats, StoredNameRecords) {
  FormatTexts texts;
  // Names that differ by their number show at once if a name lands in the wrong place of the
  // record.
  for (int n = 0; n < 8; ++n) texts.dateNames[n] = "Name" + std::to_string(n + 1);
  uint8_t record[kDateNameRecordSize];
  BuildDateNameRecord(LookupOf(UnitedStates()), texts, record);
  uint16_t mondayLength;
  std::memcpy(&mondayLength, record, 2);
  // This is the length of the abbreviated Monday, 3 for "Mon", and not of the full name, which has
  // 6 letters. The German names further down give 2 for "Mo".
  EXPECT_EQ(mondayLength, 3);
  // After the two length bytes come seven day names of 16 bytes each, Sunday first. The months
  // therefore start at 2 + 7 * 16 = 114, and the eight names of 32 bytes at 114 + 12 * 16 = 306.
  EXPECT_EQ(Counted(record + 2), "Sunday");
  EXPECT_EQ(Counted(record + 2 + 16), "Monday");
  EXPECT_EQ(Counted(record + 2 + 6 * 16), "Saturday");
  EXPECT_EQ(Counted(record + 114), "January");
  EXPECT_EQ(Counted(record + 114 + 11 * 16), "December");
  EXPECT_EQ(Counted(record + 306), "Name1");
  EXPECT_EQ(Counted(record + 306 + 7 * 32), "Name8");
  // The comparison starts one byte before the codes. The names end at 306 + 8 * 32 = 562, so byte
  // 561 is the unused last byte of the eighth name, which must be zero; the four codes are at 562
  // to 565.
  const uint8_t codes[5] = {0, 3, 6, 1, 8};
  EXPECT_EQ(std::memcmp(record + 561, codes, 5), 0);
  // The long date's texts are 8 bytes apart, a length byte and up to seven characters, which is
  // why the parser cuts them there.
  EXPECT_EQ(Counted(record + 566), "");
  EXPECT_EQ(Counted(record + 574), ", ");
  EXPECT_EQ(Counted(record + 582), " ");
  EXPECT_EQ(Counted(record + 590), ", ");
  EXPECT_EQ(record[604], 0);
  EXPECT_EQ(record[605], 0);
  uint8_t stored[kDateNameRecordSize];
  std::memcpy(stored, record, sizeof stored);
  // Only the first two bytes are a number wider than a byte, so only they change; the names, codes
  // and texts are the same in both orders.
  SwapDateNameRecord(stored);
  EXPECT_EQ((stored[0] << 8) | stored[1], 3);  // big-endian in the file
  EXPECT_EQ(std::memcmp(stored + 2, record + 2, kDateNameRecordSize - 2), 0);

  uint8_t abbreviated[kAbbrevNameRecordSize];
  BuildAbbrevNameRecord(LookupOf(UnitedStates()), abbreviated);
  // This record has no length field in front: the days start at 0, Sunday first, and the months at
  // 7 * 16 = 112.
  EXPECT_EQ(Counted(abbreviated), "Sun");
  EXPECT_EQ(Counted(abbreviated + 16), "Mon");
  EXPECT_EQ(Counted(abbreviated + 112), "Jan");
  EXPECT_EQ(Counted(abbreviated + 112 + 11 * 16), "Dec");
}

// The name records a document reads from its file, and the system's that a
// document without them gets, over real database files.
class NameRecords : public core::testing::StorageTest {
 protected:
  // The two keys differ only in their last byte.
  static constexpr uint8_t kDateKey[] = {4, 1, 2, 1, 16};
  static constexpr uint8_t kAbbrevKey[] = {4, 1, 2, 1, 250};

  // The system's records, in the machine's order.
  void SetUp() override {
    // The override hides the base fixture's SetUp, so it must be called here for the storage
    // tests' own preparation to happen.
    StorageTest::SetUp();
    FormatTexts texts;
    for (int n = 0; n < 8; ++n) texts.dateNames[n] = "Name" + std::to_string(n + 1);
    BuildDateNameRecord(LookupOf(UnitedStates()), texts, system_);
    BuildAbbrevNameRecord(LookupOf(UnitedStates()), abbrevSystem_);
  }
  // Gives the value's bytes as they are in the file, without swapping, or an empty vector when the
  // key is not there. The tests use the empty vector to say that nothing was written.
  std::vector<uint8_t> Stored(int16_t slot, const uint8_t* key) {
    uint8_t value[1024];
    uint16_t length = 0;
    if (!core::StoreGetData(slot, key, value, &length)) return {};
    return std::vector<uint8_t>(value, value + length);
  }
  static std::vector<uint8_t> Bytes(const uint8_t* record, size_t size) {
    return std::vector<uint8_t>(record, record + size);
  }

  uint8_t system_[kDateNameRecordSize];
  uint8_t abbrevSystem_[kAbbrevNameRecordSize];
};

TEST_F(NameRecords, AFileWithoutThemGetsTheSystems) {
  // The file as it stores the system's date names: the first field big-endian.
  uint8_t storedSystem[kDateNameRecordSize];
  std::memcpy(storedSystem, system_, sizeof storedSystem);
  SwapDateNameRecord(storedSystem);
  ASSERT_EQ(storedSystem[0] << 8 | storedSystem[1], 3);
  const std::vector<uint8_t> none;
  const std::vector<uint8_t> date = Bytes(storedSystem, kDateNameRecordSize);
  const std::vector<uint8_t> abbrev = Bytes(abbrevSystem_, kAbbrevNameRecordSize);
  // In the local rows both slots are the same file, so the own and file columns must agree. A
  // read-only file gets nothing, yet a guest's scratch file still gets its copy. Another language
  // keeps back only the abbreviations; the date names are stored all the same.
  const struct Case {
    const char* name;
    bool guest;       // the document's own slot is a scratch file, not its file
    bool readOnly;
    uint8_t language;  // of the document; the system's is 0
    std::vector<uint8_t> ownDate, fileDate, ownAbbrev, fileAbbrev;
  } kCases[] = {
      {"local", false, false, 0, date, date, abbrev, abbrev},
      {"local read-only", false, true, 0, none, none, none, none},
      {"local of another language", false, false, 3, date, date, none, none},
      {"guest", true, false, 0, date, date, abbrev, abbrev},
      {"guest read-only", true, true, 0, date, none, abbrev, none},
  };
  int n = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    DocRecord record;
    record.fileSlot = NewFile("File" + std::to_string(n) + ".TQ5");
    record.ownSlot = record.writeSlot = c.guest ? NewFile("Scratch" + std::to_string(n) + ".TQ5") : record.fileSlot;
    record.openState.readOnly = c.readOnly;
    ++n;
    uint8_t out[kDateNameRecordSize];
    // The fill is a pattern that the records do not consist of, so a buffer left alone cannot pass
    // for one that was written.
    std::memset(out, 0xA5, sizeof out);
    ReadDocIntlFormats(record, system_, out);
    // The caller gets the system's names in every row, also where nothing could be stored.
    EXPECT_EQ(Bytes(out, sizeof out), Bytes(system_, sizeof system_));  // the machine's order
    EXPECT_EQ(Stored(record.ownSlot, kDateKey), c.ownDate);
    EXPECT_EQ(Stored(record.fileSlot, kDateKey), c.fileDate);

    uint8_t extra[kAbbrevNameRecordSize];
    std::memset(extra, 0xA5, sizeof extra);
    const bool given = ReadDocIntlFormatsExtra(record, c.language, 0, abbrevSystem_, extra);
    // These files have no abbreviations of their own, so the system's are given only when the
    // document's language is the system's, 0.
    EXPECT_EQ(given, c.language == 0);
    if (given) {
      EXPECT_EQ(Bytes(extra, sizeof extra), abbrev);
    }
    else EXPECT_EQ(Bytes(extra, sizeof extra), std::vector<uint8_t>(sizeof extra, 0xA5));  // left as it was
    EXPECT_EQ(Stored(record.ownSlot, kAbbrevKey), c.ownAbbrev);
    EXPECT_EQ(Stored(record.fileSlot, kAbbrevKey), c.fileAbbrev);
  }
}

TEST_F(NameRecords, AFileKeepsItsOwnNames) {
  // A file made elsewhere, with German names and a long date of its own.
  auto items = UnitedStates();
  const char* days[] = {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"};
  for (int i = 0; i < 7; ++i) {
    items[kLocaleDayName1 + i] = days[i];
    // Two letters, as German abbreviates its days, so the length field becomes 2 and cannot be
    // mistaken for the system's 3.
    items[kLocaleAbbrevDayName1 + i] = std::string(days[i], 2);
  }
  items[kLocaleMonthName1 + 2] = "M\xE4rz";
  items[kLocaleLongDate] = "dddd, d. MMMM yyyy";
  uint8_t german[kDateNameRecordSize], germanAbbrev[kAbbrevNameRecordSize];
  BuildDateNameRecord(LookupOf(items), FormatTexts{}, german);
  BuildAbbrevNameRecord(LookupOf(items), germanAbbrev);
  uint8_t stored[kDateNameRecordSize];
  std::memcpy(stored, german, sizeof stored);
  // The record is built in the machine's order but must go into the file with its first field
  // big-endian. Without this swap, the reader's own swap would turn the 2 into 0x0200.
  SwapDateNameRecord(stored);

  DocRecord record;
  record.fileSlot = record.ownSlot = record.writeSlot = NewFile("German.TQ5");
  EXPECT_EQ(core::StorePutData(record.fileSlot, kDateKey, stored, sizeof stored), 0);
  EXPECT_EQ(core::StorePutData(record.fileSlot, kAbbrevKey, germanAbbrev, sizeof germanAbbrev), 0);
  uint8_t out[kDateNameRecordSize], extra[kAbbrevNameRecordSize];
  ReadDocIntlFormats(record, system_, out);
  // Of another language, the file's own abbreviations are still read.
  EXPECT_TRUE(ReadDocIntlFormatsExtra(record, 3, 0, abbrevSystem_, extra));
  uint16_t mondayLength;
  std::memcpy(&mondayLength, out, 2);
  EXPECT_EQ(mondayLength, 2);
  EXPECT_EQ(Counted(out + 2), "Sonntag");
  EXPECT_EQ(Counted(out + 2 + 3 * 16), "Mittwoch");
  EXPECT_EQ(Counted(out + 114 + 2 * 16), Counted(german + 114 + 2 * 16));
  // The German long date has the day number before the month, so the second code is 1 where the
  // system's record has 6.
  EXPECT_EQ(out[562], 3);
  EXPECT_EQ(out[563], 1);
  EXPECT_EQ(Counted(out + 574), ", ");
  EXPECT_EQ(Counted(out + 582), ". ");
  // The whole record must match, so no field may have been filled in from the system's.
  EXPECT_EQ(Bytes(out, sizeof out), Bytes(german, sizeof german));
  EXPECT_EQ(Counted(extra + 16), "Mo");
  // Nothing of the system's was written over them.
  EXPECT_EQ(Stored(record.fileSlot, kDateKey), Bytes(stored, sizeof stored));
  EXPECT_EQ(Stored(record.fileSlot, kAbbrevKey), Bytes(germanAbbrev, sizeof germanAbbrev));
}

TEST_F(NameRecords, ARecordOfAnotherLengthIsReplaced) {
  DocRecord record;
  record.fileSlot = record.ownSlot = record.writeSlot = NewFile("Short.TQ5");
  // The start looks like a good record, with length 3 and "Sunday" behind it. Only the total of
  // 300 bytes shows that it is not one.
  const uint8_t shortValue[300] = {0, 3, 6, 'S', 'u', 'n', 'd', 'a', 'y'};
  EXPECT_EQ(core::StorePutData(record.fileSlot, kDateKey, shortValue, sizeof shortValue), 0);
  uint8_t out[kDateNameRecordSize];
  ReadDocIntlFormats(record, system_, out);
  EXPECT_EQ(Bytes(out, sizeof out), Bytes(system_, sizeof system_));
  // The file's short value was overwritten as well, so the next read finds a full record.
  EXPECT_EQ(Stored(record.fileSlot, kDateKey).size(), kDateNameRecordSize);
}

TEST(LocaleFormats, OnlyTheComparedFieldsMakeADifference) {
  FormatHead system = Build(UnitedStates());
  auto items = UnitedStates();
  // All three changes are made at once and the heads still compare as equal: the date separator,
  // the month's leading zero and the 12- or 24-hour clock are not compared.
  items[kLocaleDateSeparator] = "-";
  items[kLocaleMonthLeadingZero] = "1";
  items[kLocaleTime] = "1";
  EXPECT_TRUE(CompareFormats(system, Build(items)));
  const std::pair<uint32_t, const char*> differences[] = {
      {kLocaleList, ";"},  {kLocaleThousand, "."},   {kLocaleDecimal, ","},  {kLocaleDateOrder, "1"},
      {kLocaleTimeSeparator, "."}, {kLocaleMorning, "am"}, {kLocaleEvening, "pm"}, {kLocaleHour24Text, "13h"},
  };
  for (const auto& [item, value] : differences) {
    // A fresh set of items for each round, so that exactly one field differs and a field left out
    // of the comparison cannot hide behind another.
    auto changed = UnitedStates();
    changed[item] = value;
    EXPECT_FALSE(CompareFormats(system, Build(changed))) << std::hex << item;
  }
}

TEST(LocaleFormats, TheDocumentsRecordAndTheHeadHoldTheSameFields) {
  auto items = UnitedStates();
  items[kLocaleDecimal] = ",";
  items[kLocaleThousand] = ".";
  items[kLocaleDateOrder] = "1";
  FormatHead head = Build(items, 3);
  TFileFormatRec record = FormatRecordOfHead(head);
  EXPECT_EQ(record.recordLength, kFileFormatRecordLength);  // the head's version '1' is the record's length
  EXPECT_EQ(record.indexLanguage, 3);
  EXPECT_EQ(record.decimalSeparator, ',');
  EXPECT_EQ(record.thousandsSeparator, '.');
  EXPECT_EQ(record.dateOrder, kDateOrderDayMonthYear);
  EXPECT_EQ(record.twelveHourClock, 1);
  EXPECT_EQ(record.showCentury, 1);
  EXPECT_EQ(Counted(record.eveningSuffix), " PM");
  EXPECT_EQ(record.reserved, 0);
  const FormatHead back = FormatHeadOfRecord(record);
  // All bytes must survive the way to the record and back, including those behind the counted
  // texts, so the conversion may not leave any of them unset.
  EXPECT_EQ(std::memcmp(&head, &back, sizeof head), 0);
  // A stored record read back as a head compares as the formats it holds.
  TFileFormatRec plain = PlainFileFormat();
  // The count 4 and its letters make five bytes; the literal's terminating zero is not copied.
  // These letters come out as the head's text1.
  std::memcpy(plain.trueLetters, "\4YyTt", 5);
  FormatHead plainHead = FormatHeadOfRecord(plain);
  EXPECT_EQ(Counted(plainHead.text1), "YyTt");
  const TFileFormatRec plainBack = FormatRecordOfHead(plainHead);
  EXPECT_EQ(std::memcmp(&plain, &plainBack, sizeof plain), 0);
  EXPECT_FALSE(CompareFormats(Build(UnitedStates()), plainHead));  // no day-time texts
}

class ChoiceRecorder : public FormatChoiceHost {
 public:
  void AddFormatsMenuItem() override { ++menuItems; }
  int AskAboutFormats(const DocRecord&) override { ++asked; return answer; }
  // Force overrides a hidden window, and so a test can reach the question either way.
  bool MayAsk(const DocRecord&, bool force) override { return force || shown; }
  void InvalidateContent(DocRecord&) override { ++invalidated; }
  int menuItems = 0, asked = 0, invalidated = 0, answer = 1;
  bool shown = true;
};

TEST(LocaleFormats, TheChoiceBetweenTheDocumentsAndTheSystemsFormats) {
  FormatHead system = Build(UnitedStates());
  auto items = UnitedStates();
  items[kLocaleDecimal] = ",";
  FormatHead foreign = Build(items);
  ChoiceRecorder host;
  // One state serves all the documents of this test; through it the menu item is added only for
  // the first foreign one.
  FormatChoiceState state;
  DocRecord first, second, same;
  first.docFlags = second.docFlags = kDocAskAboutFormats;
  // Answer 1 takes the system's formats, and the result is true for them. The asking bit is
  // cleared by the answer.
  EXPECT_TRUE(CheckDocFormats(first, system, foreign, false, state, host));
  EXPECT_EQ(first.docFlags, kDocFormatsDiffer | kDocUseSystemFormats);
  host.answer = 2;
  // Answer 2 keeps the document's formats: they are still marked as different, but the bit for the
  // system's is not set.
  EXPECT_FALSE(CheckDocFormats(second, system, foreign, false, state, host));
  EXPECT_EQ(second.docFlags, kDocFormatsDiffer);
  EXPECT_EQ(host.menuItems, 1);  // two foreign documents, one menu item
  EXPECT_EQ(host.asked, 2);
  // Asked once only: the bit that asks is gone, the choice stays.
  EXPECT_TRUE(CheckDocFormats(first, system, foreign, true, state, host));
  EXPECT_EQ(host.asked, 2);
  // A hidden window is not asked unless forced.
  DocRecord hidden;
  hidden.docFlags = kDocAskAboutFormats;
  host.shown = false;
  EXPECT_FALSE(CheckDocFormats(hidden, system, foreign, false, state, host));
  // The asking bit stays, so the question can still be put later; until then the document's own
  // formats are used.
  EXPECT_EQ(hidden.docFlags, kDocFormatsDiffer | kDocAskAboutFormats);
  // Equal formats clear both bits.
  same.docFlags = kDocFormatsDiffer | kDocUseSystemFormats | kDocExclusive;
  EXPECT_FALSE(CheckDocFormats(same, system, system, false, state, host));
  EXPECT_EQ(same.docFlags, kDocExclusive);
  // The menu command toggles.
  EXPECT_FALSE(SetUseSystemFormats(first, true, false, host));
  EXPECT_EQ(first.docFlags & kDocUseSystemFormats, 0u);
  EXPECT_TRUE(SetUseSystemFormats(first, true, false, host));
}

}  // namespace
}  // namespace tabulo::shell
