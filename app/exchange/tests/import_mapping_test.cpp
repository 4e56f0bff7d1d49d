// The import field mapping dialog without its window: the row rules (a
// calculation disabled, a stored calculation offered as a match field in
// update mode, a container refused from text), the six arrangements
// (matching names with "_" and letter case, first_name to First Name, the
// types of a database source's columns paired; the
// stored order with its marks; creation, name and type order; custom after
// a drag), update mode entered and left (marks 2 turned into 1, "also add"
// cleared), privileges forcing the action, alerts 409 and 2018, the order
// and action OK stores; and the source column: names first, three records
// stepped with each read from the source once, Previous showing a kept
// record again.
#include <gtest/gtest.h>

#include "import_mapping_model.h"
#include "import_sample_records.h"

namespace tabulo::exchange {
namespace {

ImportFieldFacts Kind(uint8_t storageKind, uint8_t dataType = 1) {
  ImportFieldFacts facts;
  facts.exists = true;
  facts.storageKind = storageKind;
  facts.dataType = dataType;
  return facts;
}

// Fields in creation order: Name (text), phone (number), Total (an unstored
// calculation), Code (a stored calculation), First Name (text), Photo
// (container).
MappingFacts Target(std::vector<std::string> sourceNames = {}) {
  MappingFacts facts;
  facts.fields = {{"kN", "Name", Kind(kImportStandardKind)},
                  {"kP", "phone", Kind(kImportStandardKind, kImportNumberType)},
                  {"kT", "Total", Kind(4, kImportNumberType)},
                  {"kC", "Code", Kind(kImportCalculationKind)},
                  {"kF", "First Name", Kind(kImportStandardKind)},
                  {"kX", "Photo", Kind(kImportStandardKind, kImportContainerType)}};
  facts.sourceFieldCount = int32_t(sourceNames.empty() ? 3 : sourceNames.size());
  facts.sourceNames = std::move(sourceNames);
  return facts;
}

// Each row as "field:mark" (a blank row as "-"), a disabled one with "!".
std::string Shown(const ImportMappingModel& model) {
  std::string text;
  for (const MappingRow& row : model.rows()) {
    if (!text.empty()) text += ' ';
    if (row.field < 0) {
      text += '-';
      continue;
    }
    text += model.facts().fields[size_t(row.field)].name + ":" + std::to_string(row.mark);
    if (!row.enabled) text += '!';
  }
  return text;
}

TEST(ImportMapping, ArrangementsFollowTheRowRules) {
  ImportMappingModel model(Target(), DefaultImportOrder(Target().fields), kImportAdd);
  EXPECT_EQ(model.arrangement(), kArrangeLastOrder);
  EXPECT_EQ(Shown(model), "Name:1 phone:1 Total:0! Code:0! First Name:1 Photo:0!");
  const struct {
    int arrangement;
    const char* rows;
  } cases[] = {
      {kArrangeCreationOrder, "Name:1 phone:1 Total:0! Code:0! First Name:1 Photo:0!"},
      {kArrangeFieldNames, "Code:0! First Name:1 Name:1 phone:1 Photo:0! Total:0!"},
      {kArrangeFieldTypes, "Name:1 Code:0! First Name:1 phone:1 Total:0! Photo:0!"},
  };
  for (const auto& c : cases) {
    model.Arrange(c.arrangement);
    EXPECT_EQ(Shown(model), c.rows) << c.arrangement;
  }
}

TEST(ImportMapping, MatchingNamesLoosenUnderscoresAndCase) {
  ImportMappingModel model(Target({"first_name", "PHONE", "Unknown", "Name", "name"}), {}, kImportAdd);
  model.Arrange(kArrangeMatchingNames);
  // A name matched twice or not at all gets a blank row; the fields left
  // over follow in creation order.
  EXPECT_EQ(Shown(model), "First Name:1 phone:1 - Name:1 - Total:0! Code:0! Photo:0!");
}

TEST(ImportMapping, MatchingNamesPairTypesOfADatabaseSource) {
  // Another database file's columns carry their types: a container meets a
  // container, text meets a number, a number meets a text field; a text
  // column named Photo and a container column named Name stay unmarked.
  const struct {
    std::vector<uint8_t> types;
    const char* rows;
  } cases[] = {
      {{kImportContainerType, 1, kImportNumberType}, "Photo:1 phone:1 Name:1 Total:0! Code:0! First Name:1"},
      {{1, kImportNumberType, kImportContainerType}, "Photo:0 phone:1 Name:0 Total:0! Code:0! First Name:1"},
  };
  for (const auto& c : cases) {
    MappingFacts facts = Target({"Photo", "phone", "Name"});
    facts.ownFormatSource = true;
    facts.sourceTypes = c.types;
    ImportMappingModel model(facts, {}, kImportAdd);
    model.Arrange(kArrangeMatchingNames);
    EXPECT_EQ(Shown(model), c.rows);
  }
}

TEST(ImportMapping, UpdateModeOffersStoredCalculationsAsMatchFields) {
  ImportMappingModel model(Target(), DefaultImportOrder(Target().fields), kImportAdd);
  model.ChooseAction(kImportUpdate);
  EXPECT_TRUE(model.updateMode());
  EXPECT_EQ(model.markStates(), 3);
  EXPECT_EQ(Shown(model), "Name:1 phone:1 Total:0! Code:0 First Name:1 Photo:0!");
  // The user's clicks: Code to 1 (only matchable: becomes 2), phone to 2.
  std::vector<MappingRow> rows = model.rows();
  rows[3].mark = kImported;
  rows[1].mark = kMatchField;
  model.TakeUserRows(rows);
  EXPECT_EQ(Shown(model), "Name:1 phone:2 Total:0! Code:2 First Name:1 Photo:0!");
  EXPECT_EQ(model.arrangement(), kArrangeLastOrder);  // no row moved
  model.SetAlsoAdd(true);
  EXPECT_EQ(model.ActionToStore(), kImportUpdateAndAdd);
  EXPECT_EQ(model.Validate(), 0);
  // Add: marks 2 become 1 where the field takes data, the rest is disabled.
  model.ChooseAction(kImportAdd);
  EXPECT_FALSE(model.alsoAdd());
  EXPECT_EQ(Shown(model), "Name:1 phone:1 Total:0! Code:0! First Name:1 Photo:0!");
  EXPECT_EQ(model.ActionToStore(), kImportAdd);
}

TEST(ImportMapping, OkRefusesNothingMarkedAndUpdateWithoutMatch) {
  ImportMappingModel model(Target(), DefaultImportOrder(Target().fields), kImportUpdate);
  EXPECT_EQ(model.Validate(), kAlertNoMatchField);
  std::vector<MappingRow> rows = model.rows();
  for (MappingRow& row : rows) row.mark = kNotImported;
  rows[0].mark = kMatchField;
  model.TakeUserRows(rows);
  EXPECT_EQ(model.Validate(), kAlertNothingMarked);  // only a match field
  rows[0].mark = kNotImported;
  model.TakeUserRows(rows);
  EXPECT_EQ(model.Validate(), kAlertNothingMarked);
}

TEST(ImportMapping, DraggedRowsMakeTheCustomOrderThatOkStores) {
  ImportMappingModel model(Target(), DefaultImportOrder(Target().fields), kImportAdd);
  std::vector<MappingRow> rows = model.rows();
  std::swap(rows[0], rows[4]);  // First Name to the top
  rows[1].mark = kNotImported;  // phone skipped
  model.TakeUserRows(rows);
  EXPECT_EQ(model.arrangement(), kArrangeCustom);
  const std::vector<ImportOrderEntry> order = model.OrderToStore();
  ASSERT_EQ(order.size(), 6u);
  const std::pair<uint8_t, const char*> expected[] = {{1, "kF"}, {0, "kP"}, {0, "kT"},
                                                      {0, "kC"}, {1, "kN"}, {0, "kX"}};
  for (size_t i = 0; i < order.size(); ++i) {
    EXPECT_EQ(order[i].mode, expected[i].first) << i;
    EXPECT_EQ(order[i].fieldKey, expected[i].second) << i;
  }
}

TEST(ImportMapping, DefinedFieldsJoinACustomOrder) {
  ImportMappingModel model(Target(), DefaultImportOrder(Target().fields), kImportAdd);
  std::vector<MappingRow> rows = model.rows();
  std::swap(rows[0], rows[1]);
  model.TakeUserRows(rows);
  // Total deleted, Note added: Note takes Total's row.
  std::vector<MappingTargetField> fields = Target().fields;
  fields.erase(fields.begin() + 2);
  fields.push_back({"kO", "Note", Kind(kImportStandardKind)});
  model.UpdateFields(fields);
  EXPECT_EQ(Shown(model), "phone:1 Name:1 Note:1 Code:0! First Name:1 Photo:0!");
  model.Arrange(kArrangeCreationOrder);
  model.UpdateFields(Target().fields);
  EXPECT_EQ(Shown(model), "Name:1 phone:1 Total:0! Code:0! First Name:1 Photo:0!");
}

TEST(ImportMapping, StoredOrderKeepsMarksAndBlankRows) {
  // A stored mark 2 outside update mode is an import mark; a key of a field
  // deleted since is a blank row; fields not in the order follow unmarked.
  const std::vector<ImportOrderEntry> stored = {{kMatchField, "kP"}, {kImported, "gone"}, {kNotImported, "kN"}};
  ImportMappingModel model(Target(), stored, kImportAdd);
  EXPECT_EQ(Shown(model), "phone:1 - Name:0 Total:0! Code:0! First Name:0 Photo:0!");
  ImportMappingModel updating(Target(), stored, kImportUpdate);
  EXPECT_EQ(Shown(updating), "phone:2 - Name:0 Total:0! Code:0 First Name:0 Photo:0!");
  // The order OK stores ends at the last row with a field.
  ImportMappingModel blanks(Target({"a", "b", "c", "d", "e", "f", "g", "h"}), stored, kImportAdd);
  EXPECT_EQ(blanks.rows().size(), 8u);
  EXPECT_EQ(blanks.OrderToStore().size(), 7u);
  EXPECT_TRUE(StoredOrderOutgrown({}, 6, 3));
  EXPECT_TRUE(StoredOrderOutgrown(std::vector<ImportOrderEntry>(7), 6, 3));
  EXPECT_FALSE(StoredOrderOutgrown(std::vector<ImportOrderEntry>(7), 6, 7));
}

TEST(ImportMapping, PrivilegesForceTheAction) {
  MappingFacts noCreate = Target();
  noCreate.mayCreateRecords = false;
  ImportMappingModel replacing(noCreate, {}, kImportUpdateAndAdd);
  EXPECT_EQ(replacing.ActionToStore(), kImportReplace);
  EXPECT_FALSE(replacing.updateMode());
  EXPECT_FALSE(replacing.addEnabled());
  EXPECT_FALSE(replacing.updateEnabled());
  MappingFacts noEdit = Target();
  noEdit.mayEditRecords = false;
  ImportMappingModel adding(noEdit, {}, kImportReplace);
  EXPECT_EQ(adding.ActionToStore(), kImportAdd);
  adding.ChooseAction(kImportReplace);
  EXPECT_EQ(adding.ActionToStore(), kImportAdd);
}

// A reader over text that counts the values it gave.
struct CountedSource {
  std::unique_ptr<ImportReader> reader;
  CountedSource(const std::string& text, FileTypeCode type) {
    reader = CreateImportReader(type, ImportReaderSettings{});
    reader->Open(std::make_unique<MemoryByteSource>(text));
    ImportCounts counts;
    EXPECT_TRUE(reader->Count(&counts));
  }
};

TEST(ImportSamples, StepsThroughRecordsReadingEachOnce) {
  CountedSource source("a,1\r\nb,2\r\nc,3\r\n", kComsType);
  ImportSampleRecords samples(*source.reader, {}, 3);
  samples.Start();
  EXPECT_EQ(samples.position(), 1);
  EXPECT_EQ(samples.shown(), (std::vector<std::string>{"a", "1"}));
  EXPECT_FALSE(samples.CanGoPrevious());
  samples.Next();
  samples.Next();
  EXPECT_EQ(samples.shown(), (std::vector<std::string>{"c", "3"}));
  EXPECT_FALSE(samples.CanGoNext());
  EXPECT_EQ(samples.recordsRead(), 3u);
  samples.Previous();
  EXPECT_EQ(samples.shown(), (std::vector<std::string>{"b", "2"}));
  samples.Next();
  EXPECT_EQ(samples.position(), 3);
  EXPECT_EQ(samples.recordsRead(), 3u);  // shown again from the kept records
}

TEST(ImportSamples, NamesComeFirstAndAnUnknownCountEndsAtTheSourceEnd) {
  CountedSource source("\"Name\",\"Amount\"\r\n\"x\",\"5\"\r\n", kMergeType);
  ImportSampleRecords samples(*source.reader, source.reader->ReadFieldNames(), 0);
  samples.Start();
  EXPECT_EQ(samples.position(), 0);
  ASSERT_EQ(samples.shown().size(), 2u);
  samples.Next();
  EXPECT_EQ(samples.position(), 1);
  EXPECT_EQ(samples.shown(), (std::vector<std::string>{"x", "5"}));
  EXPECT_FALSE(samples.CanGoNext());
  samples.Previous();
  EXPECT_EQ(samples.position(), 0);
  EXPECT_FALSE(samples.CanGoPrevious());
}

TEST(ImportSamples, LongValuesAreCutForShowing) {
  CountedSource source(std::string(300, 'x') + "\tend\r\n", kTabsType);
  ImportSampleRecords samples(*source.reader, {}, 1);
  samples.Start();
  ASSERT_EQ(samples.shown().size(), 2u);
  EXPECT_EQ(samples.shown()[0].size(), kSampleValueLimit);
  EXPECT_EQ(samples.shown()[1], "end");
}

}  // namespace
}  // namespace tabulo::exchange
