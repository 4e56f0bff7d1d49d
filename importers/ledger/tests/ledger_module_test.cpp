// The spreadsheet module driven through its call record as the host drives
// it, over a three-sheet workbook in a compound file: asking, the sheet list
// with the stored sheet preselected and the first-row question with the
// sheet's name; the counts; field definitions 302, 304 (names from the first
// row: a line break as a space, 60 characters at most, "f3" for an empty
// cell; column types by their cells' votes), 303, 350; every grid value with
// missing cells empty and rows counted from 1 below the names; a long text
// whole in the host's handle or cut to 255; 351 at the end; 260 back to the
// start; the profile written back. Silently: the stored name wins over the
// stored index, a missing name fails with detail 1 or 0 by flag 4, an index
// past the sheets fails. Refused: a protected workbook (3906, before any
// question), a missing file (its file error), a compound file without a
// workbook stream (700); a cancelled question is detail 1; an unknown
// selector leaves the record as it is.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "../../../engine/tests/engine_test_folder.h"
#include "compound_builder.h"
#include "ledger_module.h"

namespace tabulo::importers {
namespace {

using namespace testing;

class ScriptedDialogs : public LedgerDialogs {
 public:
  int ChooseSheet(const std::string& fileName, const std::vector<std::string>& names, int preselected) override {
    sheetQuestions.push_back(fileName + ":" + std::to_string(names.size()) + ":" + std::to_string(preselected));
    shownNames = names;
    return sheetAnswer;
  }
  int ChooseFirstRow(const std::string& sheetName, int stored) override {
    rowQuestions.push_back(sheetName + ":" + std::to_string(stored));
    return rowAnswer;
  }
  int sheetAnswer = 0;
  int rowAnswer = 2;
  std::vector<std::string> sheetQuestions, rowQuestions, shownNames;
};

std::string SharedStrings(const std::vector<std::string>& strings) {
  std::string data = U32(uint32_t(strings.size())) + U32(uint32_t(strings.size()));
  for (const std::string& text : strings) data += U16(uint16_t(text.size())) + U8(0) + text;
  return Rec(0x00FC, data);
}

const std::string kLongText(300, 'L');

std::string SalesWorkbook(const std::string& extraGlobals = "") {
  const std::string globals = extraGlobals + Rec(0x00E0, U16(0) + U16(0) + std::string(16, '\0')) +
                              Rec(0x00E0, U16(0) + U16(14) + std::string(16, '\0')) +
                              SharedStrings({"Name", "Line\ntwo", std::string(70, 'h'), "a", "b", "c", kLongText,
                                             "When"});
  const auto sst = [](uint16_t row, uint16_t column, uint32_t index) { return Rec(0x00FD, At(row, column) + U32(index)); };
  const auto number = [](uint16_t row, uint16_t column, double value, uint16_t xf = 0) {
    return Rec(0x0203, At(row, column, xf) + F64(value));
  };
  const std::string sales = Biff8Dimensions(0, 4, 5) + sst(0, 0, 0) + sst(0, 1, 1) + sst(0, 3, 2) + sst(0, 4, 7) +
                            sst(1, 0, 3) + number(1, 1, 36526, 1) + number(1, 2, 5) + number(1, 3, 1) +
                            number(1, 4, 36526, 1) + sst(2, 0, 4) + number(2, 1, 36527, 1) + sst(2, 3, 6) +
                            number(2, 4, 36528, 1) + sst(3, 0, 5) + number(3, 1, 7) + number(3, 2, 6) +
                            number(3, 3, 2) + number(3, 4, 36529, 1);
  const std::string small = Biff8Dimensions(0, 1, 1) + number(0, 0, 1);
  return CompoundFileBytes("Workbook", Biff8Workbook(globals, {{"One", small}, {"Two", small}, {"Sales", sales}}));
}

class LedgerModuleTest : public ::testing::Test {
 protected:
  void SetUp() override { Write("Book.xls", SalesWorkbook()); }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(folder.PathOf(name), std::ios::binary) << bytes;
  }
  // A fresh call record for `name` with the module's new profile.
  void Prepare(const std::string& name, uint8_t newDatabase = 1) {
    record = TransCallRecord();
    transfer = HostTransferRecord();
    record.transfer = &transfer;
    if (!profile) {
      record.selector = kFilterNewProfile;
      module.Call(&record);
      profile.reset(reinterpret_cast<CConnProfile*>(transfer.text));
      transfer.text = nullptr;
    }
    record.file = folder.Spec(name);
    record.profile = profile.get();
    record.newDatabase = newDatabase;
  }
  int16_t Call(int16_t selector) {
    record.selector = selector;
    module.Call(&record);
    return record.selector;
  }
  CLedgerConnProfile& ledger() { return *static_cast<CLedgerConnProfile*>(profile.get()); }
  // Every value of the grid as "record,field=text" until 351.
  std::vector<std::string> Values(bool hostHandle) {
    std::vector<std::string> values;
    std::string longBuffer(kFilterLongTextCapacity, '\0');
    for (int guard = 0; guard < 100; ++guard) {
      transfer.text = reinterpret_cast<uint8_t*>(1);  // asks for a short value
      transfer.longText = hostHandle ? &longBuffer[0] : nullptr;
      if (hostHandle) transfer.text = nullptr;
      if (Call(kFilterNextValue) != kFilterDone) break;
      const std::string text = transfer.text ? std::string(reinterpret_cast<char*>(transfer.text + 1), transfer.text[0])
                                             : longBuffer.substr(0, size_t(transfer.textLength));
      values.push_back(std::to_string(transfer.recordNumber) + "," + std::to_string(transfer.fieldNumber) + "=" +
                       text);
    }
    return values;
  }

  engine::testing::ScratchFolder folder;
  ScriptedDialogs dialogs;
  LedgerModule module{dialogs, WorkbookLocale()};
  std::unique_ptr<CConnProfile> profile;
  TransCallRecord record;
  HostTransferRecord transfer;
};

TEST_F(LedgerModuleTest, AskedImportOfTheThirdSheet) {
  Prepare("Book.xls");
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(profile->GetTypeID(), kLedgerTypeId);
  dialogs.sheetAnswer = 2;
  ASSERT_EQ(Call(kFilterOpen), kFilterDone) << int(record.errorDetail);
  EXPECT_EQ(dialogs.sheetQuestions, std::vector<std::string>{"Book.xls:3:0"});
  EXPECT_EQ(dialogs.shownNames, (std::vector<std::string>{"One", "Two", "Sales"}));
  EXPECT_EQ(dialogs.rowQuestions, std::vector<std::string>{"Sales:0"});

  ASSERT_EQ(Call(kFilterCounts), kFilterDone);
  const auto* counts = static_cast<const FilterCountsRecord*>(record.returnedHandle);
  EXPECT_EQ(counts->fields, 5);
  EXPECT_EQ(counts->records, 3);
  EXPECT_EQ(counts->third, 0);

  EXPECT_EQ(Call(kFilterNextFieldDefinition), kFilterDefinitionsStarted);
  const void* handle = record.returnedHandle;  // a packed member: read, not bound
  EXPECT_EQ(handle, nullptr);                  // the counts were given back
  std::vector<std::string> definitions;
  while (Call(kFilterNextFieldDefinition) == kFilterFieldDefinition) {
    const auto* definition = static_cast<const FieldDefinitionRecord*>(record.returnedHandle);
    definitions.push_back(std::to_string(definition->dataType) + ":" +
                          std::string(reinterpret_cast<const char*>(definition->name + 1), definition->name[0]));
    EXPECT_EQ(definition->storageKind, 1);
  }
  EXPECT_EQ(record.selector, kFilterDefinitionsComplete);
  EXPECT_EQ(definitions, (std::vector<std::string>{"1:Name", "1:Line two", "2:f3", "1:" + std::string(60, 'h'),
                                                    "3:When"}));
  EXPECT_EQ(Call(kFilterNextFieldDefinition), kFilterNoDefinitions);

  const std::vector<std::string> expected = {
      "1,1=a", "1,2=1/1/2000", "1,3=5", "1,4=1", "1,5=1/1/2000",
      "2,1=b", "2,2=1/2/2000", "2,3=",  "2,4=" + kLongText, "2,5=1/3/2000",
      "3,1=c", "3,2=7",        "3,3=6", "3,4=2", "3,5=1/4/2000"};
  EXPECT_EQ(Values(true), expected);
  EXPECT_EQ(record.selector, kFilterNoValue);
  ASSERT_EQ(Call(kFilterRewind), kFilterDone);
  std::vector<std::string> again = Values(false);
  ASSERT_EQ(again.size(), expected.size());
  EXPECT_EQ(again[0], "1,1=a");
  EXPECT_EQ(again[8], "2,4=" + kLongText.substr(0, 255));  // no host handle: cut

  EXPECT_EQ(ledger().firstRowChoice, kFirstRowHoldsNames);
  EXPECT_EQ(ledger().sheetIndex, 2);
  EXPECT_EQ(ledger().sheetName, "Sales");
  EXPECT_EQ(ledger().displayName, "Book.xls");
  EXPECT_EQ(Call(kFilterClose), kFilterDone);
  EXPECT_EQ(Call(kFilterNextValue), kFilterNoValue);
}

TEST_F(LedgerModuleTest, FirstRowAsDataIntoAnExistingFile) {
  Prepare("Book.xls", 0);
  dialogs.sheetAnswer = 2;
  dialogs.rowAnswer = 1;
  ASSERT_EQ(Call(kFilterOpen), kFilterDone);
  ASSERT_EQ(Call(kFilterCounts), kFilterDone);
  EXPECT_EQ(static_cast<const FilterCountsRecord*>(record.returnedHandle)->records, 4);
  EXPECT_EQ(Call(kFilterNextFieldDefinition), kFilterNoDefinitions);
  const std::vector<std::string> values = Values(true);
  ASSERT_EQ(values.size(), 20u);
  EXPECT_EQ(values[1], "1,2=Line\rtwo");
  EXPECT_EQ(values[2], "1,3=");
}

// Characters the stored set lacks become "?" and are counted with every
// reply, in the values given (a shared string no cell reads counts
// nothing), from the start again after a rewind. "\u2260" and
// "\u03A9" are held.
TEST_F(LedgerModuleTest, CharactersTheStoredSetLacksAreCounted) {
  const auto wide = [](const std::vector<uint16_t>& units) {
    std::string bytes;
    for (uint16_t unit : units) bytes += U16(unit);
    return bytes;
  };
  const std::string strings = Rec(0x00FC, U32(3) + U32(3) + U16(3) + U8(1) + wide({'a', 0x4E2D, 0x6587}) + U16(3) +
                                               U8(1) + wide({0x2260, 'o', 'k'}) + U16(1) + U8(1) + wide({0x4E2D}));
  const std::string label = Rec(0x0204, At(0, 2) + U16(2) + U8(1) + wide({0x03A9, 0x0416}));
  const std::string cells = Biff8Dimensions(0, 1, 3) + Rec(0x00FD, At(0, 0) + U32(0)) + Rec(0x00FD, At(0, 1) + U32(1)) +
                            label;
  const std::string globals = Rec(0x00E0, U16(0) + U16(0) + std::string(16, '\0')) + strings;
  Write("Wide.xls", CompoundFileBytes("Workbook", Biff8Workbook(globals, {{"Only", cells}})));
  Prepare("Wide.xls", 0);
  dialogs.rowAnswer = 1;
  ASSERT_EQ(Call(kFilterOpen), kFilterDone) << int(record.errorDetail);
  ASSERT_EQ(Call(kFilterCounts), kFilterDone);
  EXPECT_EQ(Call(kFilterNextFieldDefinition), kFilterNoDefinitions);
  for (int pass = 0; pass < 2; ++pass) {
    const std::vector<std::string> values = Values(true);
    ASSERT_EQ(values.size(), 3u) << pass;
    EXPECT_EQ(values[0], "1,1=a??") << pass;
    EXPECT_EQ(values[2].substr(values[2].size() - 1), "?") << pass;
    const uint32_t replaced = record.charactersReplaced;  // a packed member: read, not bound
    EXPECT_EQ(replaced, 3u) << pass;
    ASSERT_EQ(Call(kFilterRewind), kFilterDone);
  }
}

TEST_F(LedgerModuleTest, SilentChoiceByStoredName) {
  Prepare("Book.xls");
  profile->SetFlag(kProfileMayAsk, 0);
  ledger().sheetIndex = 0;
  ledger().sheetName = "sales";
  ledger().firstRowChoice = kFirstRowHoldsNames;
  ASSERT_EQ(Call(kFilterOpen), kFilterDone);
  EXPECT_TRUE(dialogs.sheetQuestions.empty() && dialogs.rowQuestions.empty());
  EXPECT_EQ(ledger().sheetIndex, 2);
  ASSERT_EQ(Call(kFilterCounts), kFilterDone);
  EXPECT_EQ(static_cast<const FilterCountsRecord*>(record.returnedHandle)->fields, 5);

  const struct {
    const char* name;
    int16_t index;
    int report;
    int16_t detail;
  } missing[] = {{"Gone", 0, 1, 1}, {"Gone", 0, 0, 0}, {"", 7, 1, 1}, {"", -1, 0, 0}};
  for (const auto& c : missing) {
    Prepare("Book.xls");
    profile->SetFlag(kProfileMayAsk, 0);
    profile->SetFlag(kProfileReportMissing, c.report);
    ledger().sheetName = c.name;
    ledger().sheetIndex = c.index;
    EXPECT_EQ(Call(kFilterOpen), kFilterFailed) << c.name << c.index;
    EXPECT_EQ(int16_t(record.errorDetail), c.detail) << c.name << c.index;
    EXPECT_EQ(Call(kFilterNextValue), kFilterNoValue);
    EXPECT_EQ(Call(kFilterClose), kFilterDone);
  }
}

TEST_F(LedgerModuleTest, RefusedAndCancelledOpens) {
  Write("Protected.xls", SalesWorkbook(Rec(0x002F, U16(0) + U16(1))));
  Write("Other.xls", CompoundFileBytes("Contents", Biff8Book("", Biff8Dimensions(0, 1, 1))));
  const struct {
    const char* file;
    int sheetAnswer;
    int rowAnswer;
    int16_t detail;
    int16_t fileError;
  } cases[] = {
      {"Protected.xls", 2, 2, kWorkbookProtected, 0},
      {"Missing.xls", 2, 2, 0, -43},
      {"Other.xls", 0, 2, kWorkbookNotReadable, 0},
      {"Book.xls", -1, 2, 1, 0},
      {"Book.xls", 1, 0, 1, 0},
  };
  for (const auto& c : cases) {
    dialogs = ScriptedDialogs();
    dialogs.sheetAnswer = c.sheetAnswer;
    dialogs.rowAnswer = c.rowAnswer;
    Prepare(c.file);
    EXPECT_EQ(Call(kFilterOpen), kFilterFailed) << c.file;
    EXPECT_EQ(int16_t(record.errorDetail), c.detail) << c.file;
    EXPECT_EQ(int16_t(record.fileError), c.fileError) << c.file;
    if (c.detail == kWorkbookProtected) {
      EXPECT_TRUE(dialogs.sheetQuestions.empty() && dialogs.rowQuestions.empty());
    }
    EXPECT_EQ(Call(kFilterClose), kFilterDone);
  }
}

TEST_F(LedgerModuleTest, UnknownSelectorLeavesTheRecord) {
  Prepare("Book.xls");
  record.errorDetail = 77;
  EXPECT_EQ(Call(999), 999);
  EXPECT_EQ(int16_t(record.errorDetail), 77);
}

}  // namespace
}  // namespace tabulo::importers
