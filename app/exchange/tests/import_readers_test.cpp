// The readers of text sources: each case's source bytes read whole into
// (record, field, repetition, value) lines and the counts, against the
// values the case's text means (line ends of three kinds, control-Z, quotes
// doubled and around separators and returns, repetitions, merge names, DIF
// strings across line ends, SYLK escapes, formats and semicolons), and a
// value over 64,000 bytes cut and counted once.
#include <gtest/gtest.h>

#include "import_reader.h"

namespace tabulo::exchange {
namespace {

// Runs one source through the order a real pass needs: open, count, names, skip to the first
// record, then values until NextValue returns false. Each value becomes
// "record.field.repetition=value|", so one string comparison checks numbering, order and content
// together. The counts, names and cut arguments are filled only when the caller passes them.
std::string ReadAll(FileTypeCode type, const std::string& bytes, ImportCounts* counts = nullptr,
                    std::vector<std::string>* names = nullptr, uint8_t characterSet = kImportWindows,
                    uint32_t* cut = nullptr) {
  ImportReaderSettings settings;
  settings.characterSet = characterSet;
  auto reader = CreateImportReader(type, settings);
  EXPECT_TRUE(reader);
  reader->Open(std::make_unique<MemoryByteSource>(bytes));
  ImportCounts counted;
  // A source refused here is reported by this text instead of values, which RefusedSources
  // compares with; counts, names and cut keep what the caller had in them.
  if (!reader->Count(&counted)) return "count failed";
  if (counts) *counts = counted;
  if (names) *names = reader->ReadFieldNames();
  // Count and the name reading have already moved through the source, so the position is set to
  // the first record before any value is taken. For merge text this also passes the line of names,
  // and "Ann" comes out as record 1.
  reader->SkipToFirstRecord();
  std::string out;
  HostTransferRecord value;
  while (reader->NextValue(&value)) {
    std::string shown;
    // A line break inside a value arrives as a return whatever the source used; it is spelled out
    // so that expected strings stay readable.
    for (char c : value.value) shown += c == '\r' ? std::string("<CR>") : std::string(1, c);
    out += std::to_string(value.recordNumber) + "." + std::to_string(value.fieldNumber) + "." +
           std::to_string(value.repetition) + "=" + shown + "|";
  }
  // Taken after the loop because values are cut as they are read.
  if (cut) *cut = reader->valuesCut();
  return out;
}

// The fields and records are what Count reports, not what the values add up to. Quoted text with a
// return inside gives two records of values but a count of 3 lines, and a"b,c gives two values but
// a field count of 1.
struct ReaderCase {
  const char* name;
  FileTypeCode type;
  std::string bytes;
  std::string expected;
  int32_t fields, records;
};

TEST(ImportReaders, ValuesAndCounts) {
  // Character 29 separates the repetitions of a field. It is joined in as a string because a hex
  // escape written before a letter such as b or c would take that letter as another hex digit.
  const std::string gs(1, char(29));
  // In SYLK cells the row and column carry over from earlier lines, and a P number picks a format
  // from the P lines, counted from 0. In the first case P1 is a date format, so 35000 in row 4
  // becomes 10/28/1995, and P2 is a time format, so 0.75 of a day becomes 18:00:00. Cells come out
  // in file order, which is why 3.2.1 stands before 3.1.1. In the swapped DIF case VECTORS 3 and
  // TUPLES 10 are counted as 10 fields and 3 records.
  const ReaderCase cases[] = {
      {"tabs CR LF", kTabsType, "a\tb\r\nc\td\r\n", "1.1.1=a|1.2.1=b|2.1.1=c|2.2.1=d|", 2, 2},
      {"tabs LF", kTabsType, "a\tb\nc\td\n", "1.1.1=a|1.2.1=b|2.1.1=c|2.2.1=d|", 2, 2},
      {"tabs CR no end", kTabsType, "a\tb\rc\td", "1.1.1=a|1.2.1=b|2.1.1=c|2.2.1=d|", 2, 2},
      {"tabs control-Z", kTabsType, "a\tb\r\n\x1a\tjunk\r\n", "1.1.1=a|1.2.1=b|", 2, 1},
      {"tabs empty and line break", kTabsType, "\tx\x0by\t\r", "1.1.1=|1.2.1=x<CR>y|1.3.1=|", 3, 1},
      {"tabs repetitions", kTabsType, "a" + gs + "b" + gs + "c\td\r", "1.1.1=a|1.1.2=b|1.1.3=c|1.2.1=d|", 2, 1},
      {"comma quotes", kComsType, "\"a,b\",\"say \"\"hi\"\"\",  \"sp\"\r\n",
       "1.1.1=a,b|1.2.1=say \"hi\"|1.3.1=sp|", 3, 1},
      {"comma return inside quotes", kComsType, "\"one\r\ntwo\",3\r\nx,\r\n", "1.1.1=one<CR>two|1.2.1=3|2.1.1=x|2.2.1=|",
       2, 3},
      {"comma quote in value", kComsType, "a\"b,c\r", "1.1.1=a\"b|1.2.1=c|", 1, 1},
      {"basic", kBasicType, "\"x\",1\r\"y\",2\r", "1.1.1=x|1.2.1=1|2.1.1=y|2.2.1=2|", 2, 2},
      {"merge", kMergeType, "Name,Age\r\"Ann\",30\rBob,\r", "1.1.1=Ann|1.2.1=30|2.1.1=Bob|2.2.1=|", 2, 2},
      {"dif", kDifType,
       "TABLE\r\n0,1\r\n\"t\"\r\nVECTORS\r\n0,2\r\n\"\"\r\nTUPLES\r\n0,2\r\n\"\"\r\nDATA\r\n0,0\r\n\"\"\r\n"
       "-1,0\r\nBOT\r\n1,0\r\n\"say \"\"hi\"\"\"\r\n0,12.5\r\nV\r\n-1,0\r\nBOT\r\n1,0\r\n\"two\r\nlines\"\r\n1,0\r\n\"\"\r\n"
       "-1,0\r\nEOD\r\n",
       "1.1.1=say \"hi\"|1.2.1=12.5|2.1.1=two<CR>lines|2.2.1=|", 2, 2},
      {"dif repetitions", kDifType,
       "TABLE\n0,1\n\"\"\nVECTORS\n0,1\n\"\"\nTUPLES\n0,1\n\"\"\nDATA\n0,0\n\"\"\n-1,0\nBOT\n1,0\n\"a" + gs + "b\"\n-1,0\nEOD\n",
       "1.1.1=a|1.1.2=b|", 1, 1},
      {"dif ledger swapped", kDifType,
       "TABLE\n0,1\n\"LEDGER\"\nVECTORS\n0,3\n\"\"\nTUPLES\n0,10\n\"\"\nDATA\n0,0\n\"\"\n-1,0\nBOT\n-1,0\nBOT\n-1,0\nBOT\n-1,0\nEOD\n",
       "", 10, 3},
      {"sylk", kSylkType,
       "ID;PTEST\r\nP;PGeneral\r\nP;Pdd/mm/yy\r\nP;Phh:mm\r\nC;Y3;X2;K\"text;;semi\"\r\nC;X1;K12.5;EXPR\r\n"
       "F;P1;FG0G;X1\r\nC;Y4;K35000;EDATE(1995,10,28)\r\nF;P2;X2\r\nC;K0.75\r\nC;X3;K\"a\x1b :b\x1bNAzq\"\r\nE\r\n",
       "3.2.1=text;semi|3.1.1=12.5|4.1.1=10/28/1995|4.2.1=18:00:00|4.3.1=a<CR>b?q|", 3, 4},
      {"sylk formats written before the cells", kSylkType,
       "ID;PGnumeric;N;E\r\nP;PGeneral\r\nP;Pmm/dd/yy\r\nF;P0;SM2;Y1;X1\r\nF;P1;SM2;X2\r\nF;P0;SM2;Y2;X1\r\n"
       "F;P1;SM2;X2\r\nB;Y2;X2;D0 0 1 1\r\nC;Y1;X1;K\"Ann\"\r\nC;X2;K35000\r\nC;Y2;X1;K\"Bob\"\r\nC;X2;K36526\r\nE\r\n",
       "1.1.1=Ann|1.2.1=10/28/1995|2.1.1=Bob|2.2.1=1/1/2000|", 2, 2},
      {"sylk line break inside a quoted value", kSylkType,
       "ID;P\nC;Y1;X1;K\"line1\nline2\"\nC;X2;K\"say \"hi\" \"\nC;Y2;X1;K\"a\";EX\nE\n",
       "1.1.1=line1<CR>line2|1.2.1=say \"hi\" |2.1.1=a|", 2, 2},
      {"sylk serial date and exponent", kSylkType,
       "ID;P\nP;Pd-mmm-yy\nF;P0;X1;Y1\nC;K35000\nC;X2;Y1;K1.5E3\n", "1.1.1=10/28/1995|1.2.1=1500|", 2, 1},
  };
  for (const ReaderCase& c : cases) {
    ImportCounts counts;
    EXPECT_EQ(ReadAll(c.type, c.bytes, &counts), c.expected) << c.name;
    EXPECT_EQ(counts.fields, c.fields) << c.name;
    EXPECT_EQ(counts.records, c.records) << c.name;
  }
}

TEST(ImportReaders, RefusedSources) {
  // The second case starts with VECTORS where a DIF header has to start with TABLE.
  const std::pair<FileTypeCode, std::string> cases[] = {
      {kDifType, "TABLE\n0,2\n\"\"\nVECTORS\n0,1\n\"\"\nTUPLES\n0,1\n\"\"\nDATA\n0,0\n\"\"\n"},  // version 2
      {kDifType, "VECTORS\n0,1\n\"\"\n"},
      {kSylkType, "C;X1;Y1;K1\n"},  // no ID
  };
  for (const auto& c : cases) EXPECT_EQ(ReadAll(c.first, c.second), "count failed") << c.second;
}

// 501 lines are counted; past them the record count is unknown (0).
TEST(ImportReaders, CountsStopAt501Lines) {
  std::string lines501, lines600;
  for (int i = 0; i < 501; ++i) lines501 += "x\ty\r\n";
  for (int i = 0; i < 600; ++i) lines600 += "x\r\n";
  ImportCounts counts;
  ReadAll(kTabsType, lines501, &counts);
  EXPECT_EQ(counts.records, 501);
  ReadAll(kTabsType, lines600, &counts);
  EXPECT_EQ(counts.records, 0);
  // The shorter second line does not lower the field count set by the first.
  ReadAll(kComsType, std::string("a,b\r\n") + "c\r\n", &counts);
  EXPECT_EQ(counts.fields, 2);
  EXPECT_EQ(counts.records, 2);
}

// Merge names come back with their quotes, while DIF labels lose theirs. The second call also
// shows that the names of an earlier source are replaced, not added to.
TEST(ImportReaders, MergeNamesKeepQuotes) {
  std::vector<std::string> names;
  ReadAll(kMergeType, "\"First Name\",Age,x\r1,2,3\r", nullptr, &names);
  EXPECT_EQ(names, (std::vector<std::string>{"\"First Name\"", "Age", "x"}));
  ReadAll(kDifType,
          "TABLE\n0,1\n\"\"\nVECTORS\n0,2\n\"\"\nTUPLES\n0,1\n\"\"\nLABEL\n1,0\n\"Name\"\nLABEL\n2,0\n\"Age\"\n"
          "DATA\n0,0\n\"\"\n",
          nullptr, &names);
  EXPECT_EQ(names, (std::vector<std::string>{"Name", "Age"}));
}

// One text (e acute, u umlaut) in four character sets is stored alike.
TEST(ImportReaders, CharacterSetsStoreAlike) {
  const std::string stored = "\x8e\x9f\r";  // Macintosh Roman
  EXPECT_EQ(ReadAll(kTabsType, "\xe9\xfc\r", nullptr, nullptr, kImportWindows), "1.1.1=" + stored.substr(0, 2) + "|");
  EXPECT_EQ(ReadAll(kTabsType, "\x82\x81\r", nullptr, nullptr, kImportDos), "1.1.1=" + stored.substr(0, 2) + "|");
  EXPECT_EQ(ReadAll(kTabsType, stored, nullptr, nullptr, kImportMacintosh), "1.1.1=" + stored.substr(0, 2) + "|");
  // These two letters have the same bytes in both DOS sets, so this line cannot tell kImportWhole
  // from kImportDos; the differing totals 70 and 46 in the next test do.
  EXPECT_EQ(ReadAll(kTabsType, "\x82\x81\r", nullptr, nullptr, kImportWhole), "1.1.1=" + stored.substr(0, 2) + "|");
}

// Every byte above 127 as a value of its own: the characters replaced are
// the bytes whose character Macintosh Roman lacks (or that the set leaves
// undefined), as Python counts them: bytes(range(128, 256)) decoded in
// cp1252, cp850 and cp437 one by one, each failing to decode or to encode
// in mac_roman counted.
TEST(ImportReaders, CharactersTheStoredSetLacksAreCounted) {
  std::string source;
  // The return after each byte makes 128 records of one value. No byte is a tab, comma or quote,
  // so the same source suits both text types.
  for (int byte = 128; byte < 256; ++byte) source += char(byte), source += '\r';
  const struct {
    uint8_t characterSet;
    uint32_t replaced;
  } cases[] = {{kImportWindows, 25}, {kImportDos, 46}, {kImportWhole, 70}, {kImportMacintosh, 0}};
  for (const auto& c : cases)
    for (FileTypeCode type : {kTabsType, kComsType}) {
      ImportReaderSettings settings;
      settings.characterSet = c.characterSet;
      auto reader = CreateImportReader(type, settings);
      reader->Open(std::make_unique<MemoryByteSource>(source));
      ImportCounts counts;
      ASSERT_TRUE(reader->Count(&counts));
      reader->SkipToFirstRecord();
      HostTransferRecord value;
      int32_t values = 0;
      while (reader->NextValue(&value)) ++values;
      EXPECT_EQ(values, 128);
      // The total belongs to the value loop alone: Count went over the same bytes before it and
      // must add nothing. The set is cast to int because a uint8_t would print as a character.
      EXPECT_EQ(reader->charactersReplaced(), c.replaced) << int(c.characterSet);
      reader->ClearCounts();
      EXPECT_EQ(reader->charactersReplaced(), 0u);
    }
  // A SYLK accent the accent table has no letter for is a "?" too.
  ImportReaderSettings settings;
  // One entry: accent A, letter a, stored byte 0x88. The literal is split because "\x41a" would be
  // read as a single escape.
  settings.accentTable = "\x41" "a\x88";  // grave a
  auto sylk = CreateImportReader(kSylkType, settings);
  sylk->Open(std::make_unique<MemoryByteSource>("ID;PTEST\r\nC;Y1;X1;K\"\x1bNAa\x1bNAz\x1bNBa\"\r\nE\r\n"));
  ImportCounts counts;
  ASSERT_TRUE(sylk->Count(&counts));
  sylk->SkipToFirstRecord();
  HostTransferRecord value;
  ASSERT_TRUE(sylk->NextValue(&value));
  // Accent A on a is in the table and gives 0x88; accent A on z and accent B on a are not, so each
  // gives one "?" and adds one to the count.
  EXPECT_EQ(value.value, "\x88??");
  EXPECT_EQ(sylk->charactersReplaced(), 2u);
}

// Both the quoted and the unquoted path are cut at kImportValueLimit. The rest of a long value is
// skipped up to its separator, so b still arrives as field 2 and the next record keeps its number.
TEST(ImportReaders, LongValueCutAndCountedOnce) {
  const std::string longText(70000, 'v');
  uint32_t cut = 0;
  const std::string out = ReadAll(kComsType, "\"" + longText + "\",b\r" + longText + "\r", nullptr, nullptr,
                                  kImportWindows, &cut);
  // Two long values give 2: neither the bytes dropped nor the earlier Count adds to it.
  EXPECT_EQ(cut, 2u);
  EXPECT_EQ(out, "1.1.1=" + std::string(kImportValueLimit, 'v') + "|1.2.1=b|2.1.1=" +
                     std::string(kImportValueLimit, 'v') + "|");
}

}  // namespace
}  // namespace tabulo::exchange
