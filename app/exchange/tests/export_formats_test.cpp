// The bytes each text format writes, run through the driver over a small
// table: separators, quotes, returns, repetitions, the 8-digit counts of SYLK
// and DIF and their rewrite.
#include <gtest/gtest.h>

#include "export_test_support.h"

namespace tabulo::exchange {
namespace {

using namespace testing;

constexpr uint8_t kText = 1;
constexpr uint8_t kNumber = 2;

struct FormatCase {
  const char* name;
  FileTypeCode format;
  std::string expected;
  ExportLosses lost;  // repetitions and characters the format cannot hold
};

ExportLosses Lost(uint32_t repetitions, uint32_t characters) {
  ExportLosses losses;
  for (uint32_t i = 0; i < repetitions; ++i) losses.RepetitionDropped();
  losses.CharactersReplaced(characters);
  return losses;
}

// Two records: a text with a return, a tab, a quote and ";"; a number; a
// repeating field filled in repetitions 1 and 3 (then 1 and 2).
TableSource TwoRecords() {
  TableSource source;
  source.fields = {Field(kText, "Name one"), Field(kNumber, "Amount"), Field(kText, "Tags", 3)};
  source.records = {
      {{{"a\rb\tc\"d;e"}, {"12.50"}, {"x", "", "z"}}, {}},
      {{{""}, {"-3"}, {"p", "q"}}, {}},
  };
  return source;
}

TEST(ExportFormats, EachFormatWritesItsBytes) {
  const std::string gs = "\x1d";
  const FormatCase cases[] = {
      {"TABS", kTabsType, "a\vb c\"d;e\t12.50\tx" + gs + gs + "z\r\n\t-3\tp" + gs + "q\r\n", Lost(0, 1)},
      {"EDTN", kEditionType, "a\vb c\"d;e\t12.50\tx" + gs + gs + "z\r\n\t-3\tp" + gs + "q\r\n", Lost(0, 1)},
      {"COMS", kComsType,
       "\"a\vb\tc\"\"d;e\",\"12.5\",\"x" + gs + gs + "z\"\r\n\"\",\"-3\",\"p" + gs + "q\"\r\n", Lost(0, 0)},
      {"MRGE", kMergeType,
       "Name_one,Amount,Tags\r\n\"a\vb\tc\"\"d;e\",\"12.50\",\"x" + gs + gs + "z\"\r\n\"\",\"-3\",\"p" + gs +
           "q\"\r\n", Lost(0, 0)},
      {"BASC", kBasicType,
       "\"a b\tc'd;e\",12.5,\"x\"" + gs + gs + "\"z\"\r\n,-3,\"p\"" + gs + "\"q\"\r\n", Lost(0, 2)},
      {"SYLK", kSylkType,
       "ID;PTabulo Pro\r\nB;Y00000002;X3\r\nC;Y1;X1;K\"a\x1b :b\tc\"d;;e\"\r\nC;X2;K12.5\r\nC;X3;K\"x\"\r\n"
       "C;Y2;X2;K-3\r\nC;X3;K\"p\"\r\nE\r\n", Lost(2, 0)},
      {"DIF", kDifType,
       "TABLE\r\n0,1\r\n\"People.TQ5\"\r\nVECTORS\r\n0,3\r\n\"\"\r\nTUPLES\r\n0,00000002\r\n\"\"\r\n"
       "LABEL\r\n1,0\r\n\"Name one\"\r\nLABEL\r\n2,0\r\n\"Amount\"\r\nLABEL\r\n3,0\r\n\"Tags\"\r\n"
       "DATA\r\n0,0\r\n\"\"\r\n"
       "-1,0\r\nBOT\r\n1,0\r\n\"a\vb\tc'd;e\"\r\n0,12.5\r\nV\r\n1,0\r\n\"x" + gs + gs + "z\"\r\n"
       "-1,0\r\nBOT\r\n1,0\r\n\"\"\r\n0,-3\r\nV\r\n1,0\r\n\"p" + gs + "q\"\r\n"
       "-1,0\r\nEOD\r\n", Lost(0, 2)},
  };
  for (const FormatCase& c : cases) {
    TableSource source = TwoRecords();
    AlertRecorder alerts;
    ExportOutcome outcome;
    EXPECT_EQ(c.expected, Export(source, c.format, &alerts, &outcome)) << c.name;
    EXPECT_TRUE(outcome.kept) << c.name;
    EXPECT_EQ(2u, outcome.rows) << c.name;
    // Only SYLK meets the repeating field and says so; every format that
    // lost something ends with the loss alert.
    std::vector<int16_t> expectedAlerts;
    if (c.format == kSylkType) expectedAlerts.push_back(3901);
    if (c.lost.Any()) expectedAlerts.push_back(kExportLossAlert);
    std::vector<int16_t> shown;
    for (const auto& alert : alerts.shown) shown.push_back(alert.first);
    EXPECT_EQ(expectedAlerts, shown) << c.name;
    EXPECT_EQ(c.lost.repetitionsDropped(), outcome.losses.repetitionsDropped()) << c.name;
    EXPECT_EQ(c.lost.charactersReplaced(), outcome.losses.charactersReplaced()) << c.name;
    EXPECT_EQ(0u, outcome.losses.ValuesCut() + outcome.losses.valuesBlank() + outcome.losses.recordsLeftOut())
        << c.name;
  }
}

TEST(ExportFormats, LineBreaksStayInsideTheirValue) {
  // A return, a line feed and the two together are each one line break:
  // no row ends inside a value. A line feed reads back as a return, so it
  // is counted as replaced; so is a return the format cannot mark.
  const std::string value = "a\rb\nc\r\nd";
  struct Case {
    FileTypeCode format;
    std::string cell;
    uint32_t replaced;
  } cases[] = {
      {kTabsType, "a\vb\vc\vd\r\n", 2},
      {kComsType, "\"a\vb\vc\vd\"\r\n", 2},
      {kMergeType, "F\r\n\"a\vb\vc\vd\"\r\n", 2},
      {kBasicType, "\"a b c d\"\r\n", 3},
      {kSylkType, "ID;PTabulo Pro\r\nB;Y00000001;X1\r\nC;Y1;X1;K\"a\x1b :b\x1b :c\x1b :d\"\r\nE\r\n", 2},
      {kHtmlType, "a<BR>b<BR>c<BR>d", 0},
  };
  for (const Case& c : cases) {
    TableSource source;
    source.fields = {Field(kText, "F")};
    source.records = {{{{value}}, {}}};
    AlertRecorder alerts;
    ExportOutcome outcome;
    const std::string written = Export(source, c.format, &alerts, &outcome);
    if (c.format == kHtmlType) EXPECT_NE(std::string::npos, written.find(c.cell)) << written;
    else EXPECT_EQ(c.cell, written) << FileTypeText(c.format);
    EXPECT_EQ(c.replaced, outcome.losses.charactersReplaced()) << FileTypeText(c.format);
  }
  // SYLK's escape is written whole or not at all at the value's limit.
  TableSource source;
  source.fields = {Field(kText, "F")};
  source.records = {{{{std::string(251, 'x') + "\ry"}}, {}}};
  AlertRecorder alerts;
  ExportOutcome outcome;
  EXPECT_EQ("ID;PTabulo Pro\r\nB;Y00000001;X1\r\nC;Y1;X1;K\"" + std::string(251, 'x') + "\"\r\nE\r\n",
            Export(source, kSylkType, &alerts, &outcome));
  EXPECT_EQ(1u, outcome.losses.ValuesCut());
}

TEST(ExportFormats, SylkNumbersAndLongTexts) {
  struct Case {
    uint8_t type;
    std::string value;
    std::string cell;
  } cases[] = {
      // Numbers as calculations read them, in full.
      {kNumber, "12.50", "12.5"},
      {kNumber, "7", "7"},
      {kNumber, "1,234.56", "1234.56"},
      {kNumber, "(5)", "-5"},
      {kNumber, "12345678901234567890123", "12345678901234567890123"},
      {kNumber, "0.000000000000000000001", "0.000000000000000000001"},
      {kNumber, "abc", "\"abc\""},
      {kNumber, "inf", "\"inf\""},
      {kText, "12", "\"12\""},
      {kText, std::string(300, 'x'), "\"" + std::string(253, 'x') + "\""},
      {kText, std::string(254, 'x') + ";", "\"" + std::string(253, 'x') + "\""},
  };
  for (const Case& c : cases) {
    TableSource source;
    source.fields = {Field(c.type, "F")};
    source.records = {{{{c.value}}, {}}};
    AlertRecorder alerts;
    EXPECT_EQ("ID;PTabulo Pro\r\nB;Y00000001;X1\r\nC;Y1;X1;K" + c.cell + "\r\nE\r\n", Export(source, kSylkType, &alerts))
        << c.value;
  }
}

TEST(ExportFormats, RelatedRowsRewriteTheCountsInPlace) {
  // One record with two related records: two rows, and SYLK's and DIF's
  // headers say 2 where the found set had 1.
  TableSource source;
  source.fields = {Field(kText, "Name"), Field(kText, "Item", 1, 0)};
  source.relations = 1;
  source.records = {{{{"Ann"}, {}}, {{{"", "pen"}, {"", "ink"}}}}};
  AlertRecorder alerts;
  EXPECT_EQ("Ann\tpen\r\n\tink\r\n", Export(source, kTabsType, &alerts));
  EXPECT_EQ("ID;PTabulo Pro\r\nB;Y00000002;X2\r\nC;Y1;X1;K\"Ann\"\r\nC;X2;K\"pen\"\r\nC;Y2;X2;K\"ink\"\r\nE\r\n",
            Export(source, kSylkType, &alerts));
  const std::string dif = Export(source, kDifType, &alerts, nullptr, "T");
  EXPECT_EQ(0u, dif.find("TABLE\r\n0,1\r\n\"T\"\r\nVECTORS\r\n0,2\r\n\"\"\r\nTUPLES\r\n0,00000002\r\n\"\"\r\n"));
  EXPECT_TRUE(alerts.shown.empty());
}

TEST(ExportFormats, GroupByWritesOneRowPerGroupAndRewritesTheCount) {
  // Sorted by Region (level 1): records that do not start a group write no
  // row; the summary by Region gives its group's value; the count drops
  // from 5 to 2 in the header.
  TableSource source;
  source.fields = {Field(kText, "Region"), Field(kNumber, "Total")};
  source.fields[0].sortLevel = 1;
  source.fields[1].storageKind = kSummaryStorageKind;
  source.fields[1].breakLevel = 1;
  source.groupByLevel = 1;
  auto record = [](const char* region, int16_t level, const char* total) {
    TableRecord r{{{region}, {""}}, {}};
    r.groupLevel = level;
    r.summaries[1] = total;
    return r;
  };
  source.records = {record("East", 1, "30"), record("East", 2, "30"), record("East", 2, "30"),
                    record("West", 1, "7"), record("West", 2, "7")};
  AlertRecorder alerts;
  ExportOutcome outcome;
  const std::string dif = Export(source, kDifType, &alerts, &outcome, "S");
  EXPECT_EQ(2u, outcome.rows);
  EXPECT_EQ(5u, outcome.records);
  EXPECT_NE(std::string::npos, dif.find("TUPLES\r\n0,00000002\r\n"));
  EXPECT_NE(std::string::npos, dif.find("1,0\r\n\"East\"\r\n0,30\r\nV\r\n"));
  EXPECT_NE(std::string::npos, dif.find("1,0\r\n\"West\"\r\n0,7\r\nV\r\n"));
  EXPECT_EQ("ID;PTabulo Pro\r\nB;Y00000002;X2\r\nC;Y1;X1;K\"East\"\r\nC;X2;K30\r\nC;Y2;X1;K\"West\"\r\nC;X2;K7\r\nE\r\n",
            Export(source, kSylkType, &alerts));
}

TEST(ExportFormats, OutputCharacterSets) {
  // Stored text is Macintosh Roman: 0x8E e acute, 0x9A o diaeresis.
  struct Case {
    uint8_t characterSet;
    std::string expected;
  } cases[] = {
      {kExportWindows, "\xE9\xF6\r\n"},
      {kExportDos850, "\x82\x94\r\n"},
      {kExportAsStored, "\x8E\x9A\r\n"},
      {kExportDos437, "\x82\x94\r\n"},
  };
  for (const Case& c : cases) {
    TableSource source;
    source.fields = {Field(kText, "F")};
    source.records = {{{{"\x8E\x9A"}}, {}}};
    const std::string folder = ScratchFolder();
    ExportJob job;
    job.path = folder + "/out";
    job.format = kTabsType;
    job.setting.characterSet = c.characterSet;
    AlertRecorder alerts;
    ExportRecords(job, source, nullptr, alerts);
    EXPECT_EQ(c.expected, ReadFile(job.path)) << int(c.characterSet);
    std::remove(job.path.c_str());
    RemoveFolder(folder);
  }
}

TEST(ExportFormats, MergeNamesAndDifLabelsInTheOutputCharacters) {
  // A field named "Caf\x8E" (e acute in the stored characters), code page 850.
  for (FileTypeCode format : {kMergeType, kDifType}) {
    TableSource source;
    source.fields = {Field(kText, "Caf\x8E")};
    source.records = {{{{"x"}}, {}}};
    const std::string folder = ScratchFolder();
    ExportJob job;
    job.path = folder + "/out";
    job.format = format;
    job.setting.characterSet = kExportDos850;
    AlertRecorder alerts;
    ExportRecords(job, source, nullptr, alerts);
    const std::string bytes = ReadFile(job.path);
    if (format == kMergeType) EXPECT_EQ("Caf\x82\r\n\"x\"\r\n", bytes);
    else EXPECT_NE(std::string::npos, bytes.find("LABEL\r\n1,0\r\n\"Caf\x82\"\r\n"));
    RemoveFolder(folder);
  }
}

}  // namespace
}  // namespace tabulo::exchange
