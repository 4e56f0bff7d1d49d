// The formats built from a locale: separators, date order, day-time texts,
// the long date's elements, the stored name records, the comparison and the
// choice between a document's formats and the system's.
#include "locale_formats.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace tabulo::shell {
namespace {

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
  const char* days[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
  const char* months[] = {"January", "February", "March",     "April",   "May",      "June",
                          "July",    "August",   "September", "October", "November", "December"};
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
  return [items](uint32_t item, bool) -> std::optional<std::string> {
    auto found = items.find(item);
    if (found == items.end()) return std::nullopt;
    return found->second;
  };
}

std::string Counted(const uint8_t* text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }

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
  texts.text3 = "Longer than five";
  BuildFormatHead(LookupOf(UnitedStates()), texts, &head, &numbers);
  EXPECT_EQ(head.version, '1');
  EXPECT_EQ(head.listSeparator, ',');
  EXPECT_EQ(head.thousandsSeparator, ',');
  EXPECT_EQ(head.decimalSeparator, '.');
  EXPECT_EQ(head.dateOrder, 0);
  EXPECT_EQ(head.dateSeparator, '/');
  EXPECT_EQ(head.timeSeparator, ':');
  EXPECT_EQ(Counted(head.morning), " AM");
  EXPECT_EQ(Counted(head.evening), " PM");
  EXPECT_EQ(Counted(head.hour24Suffix), "");
  EXPECT_EQ(head.fourDigitYear, 1);
  EXPECT_EQ(head.monthLeadingZero, 0);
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
  EXPECT_EQ(Counted(head.hour24Suffix), " h");
  EXPECT_EQ(head.thousandsSeparator, ' ');
  EXPECT_EQ(head.listSeparator, ';');
  EXPECT_EQ(numbers.currencyFlags, 0x80 | 0x20);
  // Language 14 always lists with a comma.
  EXPECT_EQ(Build(items, 14).listSeparator, ',');
  // The 24-hour suffix, and none when it repeats a day-time text.
  items = UnitedStates();
  items[kLocaleHour24Text] = "13 Uhr";
  EXPECT_EQ(Counted(Build(items).hour24Suffix), " Uhr");
  items[kLocaleHour24Text] = "13 PM";
  items[kLocaleEvening] = " PM";
  EXPECT_EQ(Counted(Build(items).hour24Suffix), "");
  items[kLocaleHour24Text] = "h13";
  EXPECT_EQ(Counted(Build(items).hour24Suffix), "");
  // An item that cannot be read leaves its field at zero.
  items.erase(kLocaleDecimal);
  EXPECT_EQ(Build(items).decimalSeparator, 0);
}

TEST(LocaleFormats, LongDateElements) {
  struct Case {
    const char* format;
    uint8_t codes[4];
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
  for (int n = 0; n < 8; ++n) texts.dateNames[n] = "Name" + std::to_string(n + 1);
  uint8_t record[kDateNameRecordSize];
  BuildDateNameRecord(LookupOf(UnitedStates()), texts, record);
  uint16_t mondayLength;
  std::memcpy(&mondayLength, record, 2);
  EXPECT_EQ(mondayLength, 3);
  EXPECT_EQ(Counted(record + 2), "Sunday");
  EXPECT_EQ(Counted(record + 2 + 16), "Monday");
  EXPECT_EQ(Counted(record + 2 + 6 * 16), "Saturday");
  EXPECT_EQ(Counted(record + 114), "January");
  EXPECT_EQ(Counted(record + 114 + 11 * 16), "December");
  EXPECT_EQ(Counted(record + 306), "Name1");
  EXPECT_EQ(Counted(record + 306 + 7 * 32), "Name8");
  const uint8_t codes[5] = {0, 3, 6, 1, 8};
  EXPECT_EQ(std::memcmp(record + 561, codes, 5), 0);
  EXPECT_EQ(Counted(record + 566), "");
  EXPECT_EQ(Counted(record + 574), ", ");
  EXPECT_EQ(Counted(record + 582), " ");
  EXPECT_EQ(Counted(record + 590), ", ");
  EXPECT_EQ(record[604], 0);
  EXPECT_EQ(record[605], 0);
  uint8_t stored[kDateNameRecordSize];
  std::memcpy(stored, record, sizeof stored);
  SwapDateNameRecord(stored);
  EXPECT_EQ((stored[0] << 8) | stored[1], 3);  // big-endian in the file
  EXPECT_EQ(std::memcmp(stored + 2, record + 2, kDateNameRecordSize - 2), 0);

  uint8_t abbreviated[kAbbrevNameRecordSize];
  BuildAbbrevNameRecord(LookupOf(UnitedStates()), abbreviated);
  EXPECT_EQ(Counted(abbreviated), "Sun");
  EXPECT_EQ(Counted(abbreviated + 16), "Mon");
  EXPECT_EQ(Counted(abbreviated + 112), "Jan");
  EXPECT_EQ(Counted(abbreviated + 112 + 11 * 16), "Dec");
}

TEST(LocaleFormats, OnlyTheComparedFieldsMakeADifference) {
  FormatHead system = Build(UnitedStates());
  auto items = UnitedStates();
  items[kLocaleDateSeparator] = "-";
  items[kLocaleMonthLeadingZero] = "1";
  items[kLocaleTime] = "1";
  EXPECT_TRUE(CompareFormats(system, Build(items)));
  const std::pair<uint32_t, const char*> differences[] = {
      {kLocaleList, ";"},  {kLocaleThousand, "."},   {kLocaleDecimal, ","},  {kLocaleDateOrder, "1"},
      {kLocaleTimeSeparator, "."}, {kLocaleMorning, "am"}, {kLocaleEvening, "pm"}, {kLocaleHour24Text, "13h"},
  };
  for (const auto& [item, value] : differences) {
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
  EXPECT_EQ(std::memcmp(&head, &back, sizeof head), 0);
  // A stored record read back as a head compares as the formats it holds.
  TFileFormatRec plain = PlainFileFormat();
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
  FormatChoiceState state;
  DocRecord first, second, same;
  first.docFlags = second.docFlags = kDocAskAboutFormats;
  EXPECT_TRUE(CheckDocFormats(first, system, foreign, false, state, host));
  EXPECT_EQ(first.docFlags, kDocFormatsDiffer | kDocUseSystemFormats);
  host.answer = 2;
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
