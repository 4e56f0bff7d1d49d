// The bytes of the DBF and HTML table exports, run through the driver over a
// small table: header and descriptors, measured widths and decimals, column
// names, the record length limit, the count rewrite; the page, cells, nested
// tables of repetitions and the escaping; the worksheet's header block, cells,
// row limit and rewrite.
#include <gtest/gtest.h>

#include <cstring>

#include "export_test_support.h"

namespace tabulo::exchange {
namespace {

using namespace testing;
using namespace std::string_literals;

// Type codes as Field takes them. The worksheet test also passes a bare 5, the container type,
// which has no constant here.
constexpr uint8_t kText = 1;
constexpr uint8_t kNumber = 2;
constexpr uint8_t kDate = 3;
constexpr uint8_t kTime = 4;

// Writes the low byte first, as both binary formats store their integers: Little(513, 2) gives 01
// 02. At most four bytes may be asked for, since a larger shift of a 32-bit value is undefined.
std::string Little(uint32_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += char(uint8_t(value >> (8 * i)));
  return out;
}

// Builds one 32-byte column descriptor: 11 bytes of name, the type, 4 zeros, width, decimals and
// 14 zeros. The name may have at most 11 characters; a longer one would make the unsigned padding
// count wrap around.
std::string Descriptor(const std::string& name, char type, int width, int decimals) {
  std::string out = name + std::string(11 - name.size(), '\0');
  out += type;
  out += std::string(4, '\0');
  out += char(width);
  out += char(decimals);
  return out + std::string(14, '\0');
}

// The fixed part is 32 bytes and each descriptor adds 32 more; the closing carriage return makes
// the header length 32n + 33, so two columns give 97. The date is three raw bytes, not digits,
// with the year counted within its century: 1999 is 0x63 and 2026 is 0x1a.
std::string DbfHeader(std::string yymmdd, uint32_t records, const std::vector<std::string>& descriptors,
                      int recordLength) {
  std::string out = "\x03" + yymmdd + Little(records, 4) + Little(uint32_t(32 * descriptors.size() + 33), 2) +
                    Little(uint32_t(recordLength), 2) + std::string(17, '\0') + "\x02" + std::string(2, '\0');
  for (const std::string& descriptor : descriptors) out += descriptor;
  return out + "\r";
}

// A fixed export date keeps the header bytes the same on every run; without it no byte-exact
// comparison would be possible.
const ExportDate kMarch5th1999{1999, 3, 5};

TEST(DbfExport, NamesAndDatesTableIsByteExact) {
  TableSource source;
  source.fields = {Field(kText, "Name"), Field(kDate, "Born")};
  source.records = {{{{"Ada Lovelace"}, {"3/5/1999"}}}, {{{"Bo"}, {"12/31/2000"}}}, {{{"Cy\tD"}, {"soon or later"}}}};
  AlertRecorder alerts;
  const std::string bytes = Export(source, kDbfType, &alerts, nullptr, "People.TQ5", kMarch5th1999);
  // The record length 21 is one leading blank plus 12 for the longest name and 8 for a date. Dates
  // are turned into year, month, day order, the tab becomes a space, and the unreadable date
  // leaves its eight positions blank so that the row keeps its length.
  const std::string expected =
      DbfHeader("\x63\x03\x05", 3, {Descriptor("NAME", 'C', 12, 0), Descriptor("BORN", 'D', 8, 0)}, 21) +
      " Ada Lovelace19990305" + " Bo          20001231" + " Cy D                ";
  EXPECT_EQ(bytes, expected);
  // The tab and the date no reader could read are reported.
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(alerts.shown[0].first, kExportLossAlert);
  EXPECT_NE(alerts.shown[0].second.find(" 1 character"), std::string::npos) << alerts.shown[0].second;
}

TEST(DbfExport, NumbersTakeMeasuredWidthsAndDecimals) {
  TableSource source;
  source.fields = {Field(kNumber, "Price"), Field(kNumber, "Count"), Field(kDate, "Day")};
  source.records = {{{{"12.25"}, {"42"}, {""}}}, {{{"3.5"}, {"7"}, {"1/2/2003"}}}, {{{""}, {""}, {""}}}};
  AlertRecorder alerts;
  // The record of three empty values is still written and counted: it comes out as 16 blanks, the
  // full record length, and not as zeros.
  const std::string bytes = Export(source, kDbfType, &alerts, nullptr, "People.TQ5", ExportDate{2026, 12, 15});
  const std::string expected =
      DbfHeader("\x1a\x0c\x0f", 3,
                {Descriptor("PRICE", 'N', 5, 3), Descriptor("COUNT", 'N', 2, 0), Descriptor("DAY", 'D', 8, 0)}, 16) +
      " 12.2542        " + " 3.5007 20030102" + "                ";
  EXPECT_EQ(bytes, expected);
}

TEST(DbfExport, NumbersAsCalculationsReadThemAndLossesReported) {
  // One reading for every number; a text in a number field and a number
  // longer than a column may be are written blank, a long text is cut: each
  // counted. Byte 29 names code page 850.
  TableSource source;
  source.fields = {Field(kNumber, "N"), Field(kText, "T")};
  source.records = {{{{"1,234.56"}, {std::string(300, 'x')}}}, {{{"(5)"}, {"y"}}}, {{{"abc"}, {""}}},
                    {{{std::string(20, '9')}, {""}}}, {{{"0x1F"}, {""}}}};
  AlertRecorder alerts;
  ExportOutcome outcome;
  const std::string bytes = Export(source, kDbfType, &alerts, &outcome, "People.TQ5", kMarch5th1999);
  EXPECT_EQ(bytes[29], '\x02');
  // The column is 7 wide because of 1234.56. The twenty nines do not widen it, as a number too
  // long for a column is left blank. The text column stops at 254 even though a value has 300
  // characters.
  EXPECT_EQ(bytes.substr(32, 32 * 2), Descriptor("N", 'N', 7, 2) + Descriptor("T", 'C', 254, 0));
  const size_t rows = 32 + 32 * 2 + 1;
  auto row = [](const std::string& number, const std::string& text) {
    return " " + number + text + std::string(254 - text.size(), ' ');
  };
  // The thousands comma is dropped, parentheses make the number negative, and 0x1F reads as 1, not
  // as hexadecimal 31. Numbers are set to the right with the column's two decimals.
  EXPECT_EQ(bytes.substr(rows), row("1234.56", std::string(254, 'x')) + row("  -5.00", "y") + row("       ", "") +
                                    row("       ", "") + row("   1.00", ""));
  EXPECT_EQ(outcome.losses.CutInField(1), 1u);
  EXPECT_EQ(outcome.losses.ValuesCut(), 1u);
  // Only "abc" and the twenty nines count as blank; the empty texts lost nothing and are not
  // counted.
  EXPECT_EQ(outcome.losses.valuesBlank(), 2u);
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(alerts.shown[0].first, kExportLossAlert);
}

// Losses are counted per value, so BeginValue must come before the cuts of each new value: without
// the second call the cut in field 0 would belong to the same value as those in field 1. A
// placeholder with no count, such as ^5, stays in the text as it is.
TEST(ExportLosses, AlertTextTakesTheCounts) {
  ExportLosses losses;
  losses.SetFieldCount(2);
  losses.BeginValue();
  losses.Cut(1);
  losses.Cut(1);  // the same value cut twice counts once
  losses.BeginValue();
  losses.Cut(0);
  losses.RepetitionDropped();
  losses.CharactersReplaced(4);
  losses.RecordsLeftOut(8);
  losses.WrittenBlank();
  EXPECT_EQ(LossReportText("^0 cut, ^1 reps, ^2 chars, ^3 records, ^4 blank, ^5", losses),
            "2 cut, 1 reps, 4 chars, 8 records, 1 blank, ^5");
  EXPECT_TRUE(losses.Any());
  EXPECT_FALSE(ExportLosses().Any());
}

// Names are put in capitals, other characters become underscores, and a name that does not start
// with a letter gets an X in front. The limit is ten characters: the second ORDERS__TO has no room
// left, so its last character gives way to the 1, while the second NAME simply grows to NAME1.
TEST(DbfExport, ColumnNamesAreCutCleanedAndKeptApart) {
  const std::vector<std::string> names =
      DbfExportFormat::ColumnNames({"2nd total", "Orders::Total", "Orders::Total2", "Name", "name", "\xe9t\xe9"});
  const std::vector<std::string> expected = {"X2ND_TOTAL", "ORDERS__TO", "ORDERS__T1", "NAME", "NAME1", "X_T_"};
  EXPECT_EQ(names, expected);
}

TEST(DbfExport, FieldsPastTheRecordLimitAreDroppedWithAnAlert) {
  TableSource source;
  std::vector<std::vector<std::string>> values;
  for (int field = 0; field < 17; ++field) {
    source.fields.push_back(Field(kText, "F" + std::to_string(field)));
    values.push_back({std::string(300, char('a' + field))});
  }
  source.records = {TableRecord(values)};
  AlertRecorder alerts;
  const std::string bytes = Export(source, kDbfType, &alerts, nullptr, "People.TQ5", kMarch5th1999);
  // The columns left out, then the 300-character values cut to 254.
  ASSERT_EQ(alerts.shown.size(), 2u);
  // One alert covers both columns left out. It is shown before the loss report, which can only
  // come once the values have been written.
  EXPECT_EQ(alerts.shown[0].first, 3904);
  EXPECT_EQ(alerts.shown[1].first, kExportLossAlert);
  // 1 + 15 x 254 = 3,811 fits; the 16th column would reach 4,065.
  ASSERT_EQ(bytes.size(), size_t(32 + 32 * 15 + 1 + 3811));
  EXPECT_EQ(bytes.substr(8, 4), Little(32 * 15 + 33, 2) + Little(3811, 2));
  // Every column is filled with its own letter, so a value in the wrong column, or one cut at the
  // wrong length, would show up in the row. The exact size above also means that nothing follows
  // the last record.
  EXPECT_EQ(bytes.substr(32 + 32 * 15 + 1), " " + [] {
    std::string row;
    for (int field = 0; field < 15; ++field) row += std::string(254, char('a' + field));
    return row;
  }());
}

// Measuring reads all the records before the first row is written, so a stop during writing leaves
// fewer rows than were measured. The header must then say 1 and not 3, or a reader would look for
// rows that are not there.
TEST(DbfExport, StoppedWalkRewritesTheRecordCount) {
  TableSource source;
  source.fields = {Field(kText, "Name")};
  source.records = {{{{"a"}}}, {{{"b"}}}, {{{"c"}}}};
  source.abortAfter = 4;  // the three measured records, then one written
  AlertRecorder alerts;
  ExportOutcome outcome;
  const std::string bytes = Export(source, kDbfType, &alerts, &outcome, "People.TQ5", kMarch5th1999);
  EXPECT_EQ(outcome.rows, 1u);
  EXPECT_EQ(bytes, DbfHeader("\x63\x03\x05", 1, {Descriptor("NAME", 'C', 1, 0)}, 2) + " a");
}

// A repeating field gives a nested table with a cell for each of its three declared repetitions,
// even when the record holds fewer, and an empty value becomes <BR> so that its cell is not empty.
// The field without a name gets no heading cell, but its data cells are written and escaped like
// the others.
TEST(HtmlExport, PageCellsRepetitionsAndEscapes) {
  TableSource source;
  source.fields = {Field(kText, "A&B"), Field(kText, "Tags", 3), Field(kNumber, "")};
  source.records = {
      {{{"one\rtwo"}, {"x"}, {"<\"&>"}}},
      {{{"Caf\x8e\xca"}, {"", "q"}, {""}}},
  };
  AlertRecorder alerts;
  const std::string bytes = Export(source, kHtmlType, &alerts);
  const std::string expected =
      "<HTML>\r\n<HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html\"></HEAD>\r\n"
      "<BODY><TABLE BORDER=1>\r\n<TR>\r\n<TH>A&amp;B</TH>\r\n<TH>Tags</TH>\r\n</TR>\r\n"
      "<TR>\r\n<TD>one<BR>two</TD>\r\n<TD><TABLE BORDER=1><TR><TD>x</TD><TD><BR></TD><TD><BR></TD></TR></TABLE></TD>\r\n"
      "<TD>&lt;&quot;&amp;&gt;</TD>\r\n</TR>\r\n"
      "<TR>\r\n<TD>Caf&#233;&nbsp;</TD>\r\n<TD><TABLE BORDER=1><TR><TD><BR></TD><TD>q</TD><TD><BR></TD></TR></TABLE></TD>\r\n"
      "<TD><BR></TD>\r\n</TR>\r\n</TABLE></BODY></HTML>\r\n";
  EXPECT_EQ(bytes, expected);
}

TEST(HtmlExport, CodePointsControlCharactersAndSpaces) {
  // Stored "\xad" is U+2260 (no Windows-1252 byte) and "\xd2" U+201C; NUL,
  // GS and VT are dropped and counted; runs of spaces and spaces at the ends
  // stay spaces.
  TableSource source;
  source.fields = {Field(kText, "T")};
  source.records = {{{{" a\xad\xd2  b\x1d\x0b"s + '\0' + " "}}}};
  AlertRecorder alerts;
  ExportOutcome outcome;
  const std::string bytes = Export(source, kHtmlType, &alerts, &outcome);
  // Of the two inner spaces the first stays plain and the second becomes &nbsp;, since browsers
  // fold runs of plain spaces into one. The character references are decimal: U+2260 is 8800 and
  // U+201C is 8220. Neither character counts as replaced, only the three dropped ones do.
  EXPECT_NE(bytes.find("<TD>&nbsp;a&#8800;&#8220; &nbsp;b&nbsp;</TD>"), std::string::npos) << bytes;
  EXPECT_EQ(outcome.losses.charactersReplaced(), 3u);
  ASSERT_EQ(alerts.shown.size(), 1u);
}

TEST(HtmlExport, EmptyFoundSetLeavesNoFile) {
  TableSource source;
  source.fields = {Field(kText, "A")};
  AlertRecorder alerts;
  ExportOutcome outcome;
  EXPECT_EQ(Export(source, kHtmlType, &alerts, &outcome), "");
  // Empty bytes alone could also mean an empty file; the outcome shows that the export was not
  // kept.
  EXPECT_FALSE(outcome.kept);
}

// Gives the eight bytes of the double, low half first, because Little takes only 32 bits. The bits
// are copied with memcpy, as reading a double through an integer pointer is undefined.
std::string Double(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return Little(uint32_t(bits), 4) + Little(uint32_t(bits >> 32), 4);
}

// Every worksheet record starts with a two-byte opcode and the two-byte length of its data, so the
// end record with no data is still four bytes long.
std::string WksRecord(int opcode, const std::string& data) {
  return Little(uint32_t(opcode), 2) + Little(uint32_t(data.size()), 2) + data;
}

// Column and row count from 0. The five bytes in front of the data count towards the record
// length, so a label 'v with its NUL takes 4 + 5 + 3 = 12 bytes.
std::string WksCell(int opcode, int format, int column, int row, const std::string& data) {
  return WksRecord(opcode, char(format) + Little(uint32_t(column), 2) + Little(uint32_t(row), 2) + data);
}

TEST(WksExport, HeaderCellsAndEndRecord) {
  TableSource source;
  source.fields = {Field(kText, "Name", 2), Field(kDate, "Born"), Field(kTime, "At"), Field(kNumber, "Amount"),
                   Field(5, "Photo")};
  source.records = {{{{"Ada", "Bo"}, {"2/29/2000"}, {"9:30:15"}, {"12.5"}, {"pic"}}},
                    {{{"a\r\nb"}, {"1/1/1900"}, {"not a time"}, {""}, {""}}},
                    {{{""}, {"13/45/2000"}, {""}, {""}, {""}}}};
  AlertRecorder alerts;
  const std::string bytes = Export(source, kWksType, &alerts);
  // The header grows by six bytes for each field, because one of its records holds an entry of
  // three 16-bit numbers per field. The cells can be found only by adding this to the fixed 1378.
  const size_t header = 1378 + 6 * 5;
  ASSERT_GT(bytes.size(), header);
  std::string widths;
  for (int field = 1; field <= 5; ++field) widths += Little(uint32_t(field), 2) + Little(0, 2) + Little(3, 2);
  // The two ranges count differently: record 6 holds the last column and row counted from 0, here
  // 4 and 2, while the entries in record 0x96 number the fields from 1 and give the row count, 3.
  EXPECT_EQ(bytes.substr(0, 6 + 12 + 4 + 30), WksRecord(0, "\x06\x04") +
                                                  WksRecord(6, Little(0, 4) + Little(4, 2) + Little(2, 2)) +
                                                  WksRecord(0x96, widths));
  EXPECT_EQ(bytes.substr(52, 5), WksRecord(0x2f, "\x01"));
  EXPECT_EQ(bytes.substr(header - 8, 8), std::string("\0\0\0\0\x71\x71\x01\0", 8));
  // The first two bytes give the length of what follows, here 11. The date's parts are 100, 2 and
  // 29, with the year counted from 1900, which is why the first day below has 0 as its year.
  const std::string dateFormula = "\x0b\x00\x05\x64\x00\x05\x02\x00\x05\x1d\x00\x36\x03"s;
  const std::string firstDay = "\x0b\x00\x05\x00\x00\x05\x01\x00\x05\x01\x00\x36\x03"s;
  const std::string timeFormula = "\x0b\x00\x05\x09\x00\x05\x1e\x00\x05\x0f\x00\x40\x03"s;
  // Dates and times that can be read become a number with its formula; unreadable ones stay as
  // labels. 9:30:15 is 34215 seconds, stored as a fraction of a day. Empty values, the second
  // repetition and the container leave no cell, and the line break inside a text becomes two
  // spaces.
  const std::string cells = WksCell(0x0f, 0xff, 0, 0, "'Ada"s + '\0') +
                            WksCell(0x10, 0xf2, 1, 0, Double(36585) + dateFormula) +
                            WksCell(0x10, 0xf7, 2, 0, Double(34215 / 86400.0) + timeFormula) +
                            WksCell(0x0f, 0xff, 3, 0, "'12.5"s + '\0') +
                            WksCell(0x0f, 0xff, 0, 1, "'a  b"s + '\0') + WksCell(0x10, 0xf2, 1, 1, Double(1) + firstDay) +
                            WksCell(0x0f, 0xff, 2, 1, "'not a time"s + '\0') +
                            WksCell(0x0f, 0xff, 1, 2, "'13/45/2000"s + '\0') + WksRecord(1, "");
  EXPECT_EQ(bytes.substr(header), cells);
}

TEST(WksExport, DaySerials) {
  EXPECT_EQ(WksExportFormat::DaySerial(1900, 1, 1), 1);
  // Worksheets count a 29 February 1900 that never existed, so 1 March is 31 + 29 + 1 = 61. Dates
  // from then on are one higher than the true count of days.
  EXPECT_EQ(WksExportFormat::DaySerial(1900, 3, 1), 61);
  EXPECT_EQ(WksExportFormat::DaySerial(2000, 1, 1), 36526);
  EXPECT_EQ(WksExportFormat::DaySerial(2000, 2, 29), 36585);
}

TEST(WksExport, RowAfterTheLastStopsTheExportAndRewritesTheRanges) {
  TableSource source;
  source.fields = {Field(kText, "N")};
  // One record more than the 8192 rows a sheet may have; the last row that fits has the index
  // 8191.
  for (int record = 0; record < 8193; ++record) source.records.push_back(TableRecord({{"v"}}));
  AlertRecorder alerts;
  ExportOutcome outcome;
  const std::string bytes = Export(source, kWksType, &alerts, &outcome);
  EXPECT_EQ(outcome.rows, 8192u);
  // Reaching the row limit ends the export but keeps the file, so both ranges in the header must
  // be rewritten to the rows really there: the last row is 8191 in one and the row count 8192 in
  // the other.
  EXPECT_TRUE(outcome.kept);
  ASSERT_EQ(bytes.size(), size_t(1378 + 6 + 8192 * 12 + 4));
  EXPECT_EQ(bytes.substr(16, 2), Little(8191, 2));
  EXPECT_EQ(bytes.substr(22, 6), Little(1, 2) + Little(0, 2) + Little(8192, 2));
  EXPECT_EQ(bytes.substr(bytes.size() - 16), WksCell(0x0f, 0xff, 0, 8191, "'v"s + '\0') + WksRecord(1, ""));
  // The record left out is reported.
  EXPECT_EQ(outcome.losses.recordsLeftOut(), 1u);
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(alerts.shown[0].first, kExportLossAlert);
}

TEST(WksExport, NegativeTimesKeepTheirSignAndTextsAreDos437) {
  // -1:30:00 is minus the time function of its parts and -1.5/24 of a day;
  // "caf\x8e" (e acute stored) is 0x82 in DOS 437, whatever the setting.
  TableSource source;
  source.fields = {Field(kTime, "At"), Field(kText, "Name")};
  source.records = {{{{"-1:30:00"}, {"caf\x8e"}}}};
  AlertRecorder alerts;
  const std::string bytes = Export(source, kWksType, &alerts);
  // The parts are those of the positive time, 1, 30 and 0; the sign is a separate byte after the
  // time function, so the length is 12 instead of 11. The stored value is negative as well: -5400
  // seconds.
  const std::string minusFormula = "\x0c\x00\x05\x01\x00\x05\x1e\x00\x05\x00\x00\x40\x08\x03"s;
  EXPECT_EQ(bytes.substr(1378 + 6 * 2), WksCell(0x10, 0xf7, 0, 0, Double(-5400 / 86400.0) + minusFormula) +
                                            WksCell(0x0f, 0xff, 1, 0, "'caf\x82"s + '\0') + WksRecord(1, ""));
  EXPECT_TRUE(alerts.shown.empty());
}

// The decimals fill the low four bits, held between 0 and 15, so 20 gives 0x8f and -3 gives 0x80.
// They count only when bit 0x0008 is set: with one decimal, 0x0014 gives 0xb0 but 0x001C gives
// 0xb1. Bit 0x2000 turns 0x0008 into the plain 0x71 unless 0x0020 is set too.
TEST(WksExport, NumberFormatBytes) {
  struct Case {
    uint16_t flags;
    int16_t decimals;
    uint8_t byte;
  } cases[] = {{0x0008, 2, 0x82},  {0x0008, 20, 0x8f}, {0x0008, -3, 0x80}, {0x000C, 2, 0x82},
               {0x0014, 1, 0xb0},  {0x001C, 1, 0xb1},  {0x080C, 0, 0xa0},  {0x0004, 2, 0x80},
               {0x0000, 2, 0x71},  {0x0002, 0, 0xc0},  {0x000A, 3, 0x83},  {0x0042, 0, 0x71},
               {0x0082, 0, 0x71},  {0x2008, 2, 0x71},  {0x2028, 2, 0x82}};
  for (const Case& c : cases)
    EXPECT_EQ(WksExportFormat::NumberFormatByte(c.flags, c.decimals), c.byte) << std::hex << c.flags;
}

TEST(WksExport, NumbersFollowTheLayoutsNumberFormats) {
  TableSource source;
  source.fields = {Field(kNumber, "Fixed"), Field(kNumber, "Plain"), Field(kNumber, "Flag"),
                   Field(kNumber, "Typed"), Field(kNumber, "Blank"), Field(kTime, "At")};
  // Styles are keyed by field position. Position 1 has none, so its number stays a label even in
  // formatted output.
  source.styles = {{0, LayoutStyle(0x0008, 2)}, {2, LayoutStyle(0x0020, 0)}, {3, LayoutStyle(0x0001, 0)},
                   {4, LayoutStyle(0x2008, 1)}, {5, LayoutStyle(0x0001, 0, 0x03)}};
  source.records = {{{{"1234"}, {"7"}, {"0"}, {"5"}, {"0"}, {"9:30"}}},
                    {{{"40000"}, {""}, {"3"}, {""}, {"2.5"}, {""}}},
                    {{{"12.5"}, {""}, {""}, {""}, {""}, {""}}},
                    {{{"-7"}, {""}, {""}, {""}, {""}, {""}}},
                    {{{"?"}, {""}, {""}, {""}, {""}, {""}}}};
  AlertRecorder alerts;
  const std::string bytes = Export(source, kWksType, &alerts, nullptr, "People.TQ5", {}, true);
  const size_t header = 1378 + 6 * 6;
  ASSERT_GT(bytes.size(), header);
  const std::string nineThirty = "\x0b\x00\x05\x09\x00\x05\x1e\x00\x05\x00\x00\x40\x03"s;
  // A whole number that fits 16 signed bits, such as 1234 or -7, is an integer cell; 40000 and
  // 12.5 need a double. In the Flag column any number but 0 is stored as 1, so 3 becomes 1. A zero
  // under the Blank style leaves an empty label, while 2.5 is written as a number.
  const std::string cells =
      WksCell(0x0d, 0x82, 0, 0, Little(1234, 2)) + WksCell(0x0f, 0xff, 1, 0, "'7"s + '\0') +
      WksCell(0x10, 0xff, 2, 0, Double(0) + "\x02\x00\x33\x03"s) + WksCell(0x0f, 0xff, 3, 0, "'5"s + '\0') +
      WksCell(0x0f, 0xff, 4, 0, "'"s + '\0') + WksCell(0x10, 0xf8, 5, 0, Double(34200 / 86400.0) + nineThirty) +
      WksCell(0x0e, 0x82, 0, 1, Double(40000)) + WksCell(0x10, 0xff, 2, 1, Double(1) + "\x02\x00\x34\x03"s) +
      WksCell(0x0e, 0x71, 4, 1, Double(2.5)) + WksCell(0x0e, 0x82, 0, 2, Double(12.5)) +
      WksCell(0x0d, 0x82, 0, 3, Little(uint16_t(-7), 2)) + WksCell(0x0f, 0xff, 0, 4, "'?"s + '\0') +
      WksRecord(1, "");
  EXPECT_EQ(bytes.substr(header), cells);
  // Unformatted, the same styles change nothing: numbers stay labels.
  const std::string plain = Export(source, kWksType, &alerts);
  EXPECT_EQ(plain.substr(1378 + 6 * 6, 15), WksCell(0x0f, 0xff, 0, 0, "'1234"s + '\0'));
}

TEST(ExportDriver, FormattedOutputFormatsOnlyFieldsWithALayoutStyle) {
  TableSource source;
  source.fields = {Field(kNumber, "A"), Field(kNumber, "B")};
  source.styles = {{0, LayoutStyle(0x0008, 2)}};
  source.records = {{{{"1"}, {"2"}}}};
  AlertRecorder alerts;
  // The angle brackets show which values went through the layout's formatting: only A has a style,
  // so B stays bare even though formatting is on.
  EXPECT_EQ(Export(source, kTabsType, &alerts, nullptr, "People.TQ5", {}, true), "<1>\t2\r\n");
  EXPECT_EQ(Export(source, kTabsType, &alerts), "1\t2\r\n");
  // DBF, DIF and SYLK are never formatted.
  EXPECT_EQ(Export(source, kSylkType, &alerts, nullptr, "People.TQ5", {}, true).find('<'), std::string::npos);
}

TEST(DbfExport, MeasuringWalkShowsItsOwnProgressMessage) {
  TableSource source;
  source.fields = {Field(kText, "A")};
  source.records = {TableRecord({{"x"}}), TableRecord({{"y"}})};
  AlertRecorder alerts;
  Export(source, kDbfType, &alerts, nullptr, "People.TQ5", kMarch5th1999);
  // The pairs are the message and the number of records already done. DBF walks the records twice,
  // first to measure under 2410 and then to write under 2400; the text format has nothing to
  // measure and walks them once.
  const std::vector<std::pair<int16_t, uint32_t>> expected = {{2410, 0}, {2410, 1}, {2400, 0}, {2400, 1}};
  EXPECT_EQ(source.progress, expected);
  source.progress.clear();
  Export(source, kTabsType, &alerts);
  EXPECT_EQ(source.progress, (std::vector<std::pair<int16_t, uint32_t>>{{2400, 0}, {2400, 1}}));
}

}  // namespace
}  // namespace tabulo::exchange
