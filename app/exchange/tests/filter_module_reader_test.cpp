// The host's side of a filter module: a scripted module's replies read by
// the reader in the documented order (open with the profile and the file,
// counts, names from 304 until 303, values until 351, rewind, close on the
// reader's end), the open's file error and detail (an unexplained failure
// as 700), and what a lying module hands back bounded (a 200-character
// name cut to 60, negative counts refused, a record number of 0 ending the
// values, a long text's length kept to its buffer, a value list's text
// kept to a value list's length). File-type entries: the
// grammar and its refusals.
#include <gtest/gtest.h>

#include <cstring>

#include "filter_module_reader.h"
#include "filter_type_entry.h"

namespace tabulo::exchange {
namespace {

using namespace importers;

class ScriptedModule : public FilterModule {
 public:
  void Call(TransCallRecord* record) override {
    if (calls) calls->push_back(record->selector);
    switch (record->selector) {
      case kFilterOpen:
        profileSeen = record->profile;
        fileName.assign(reinterpret_cast<const char*>(record->file.name), record->file.nameLength);
        record->selector = openResult;
        record->errorDetail = openDetail;
        record->fileError = openFileError;
        return;
      case kFilterCounts:
        counts = {fields, 2, 0};
        record->returnedHandle = &counts;
        record->selector = kFilterDone;
        return;
      case kFilterNextFieldDefinition: {
        const int step = definitionStep++;
        if (step == 0) {
          record->selector = kFilterDefinitionsStarted;
        } else if (step <= 2) {
          definition = FieldDefinitionRecord();
          definition.dataType = 1;
          definition.name[0] = step == 1 ? 4 : 200;  // the second lies about its length
          std::memset(definition.name + 1, step == 1 ? 'N' : 'L', 65);
          if (step == 2 && !values.empty()) definition.valueListItems = values.data();
          record->returnedHandle = &definition;
          record->selector = kFilterFieldDefinition;
        } else {
          record->selector = kFilterDefinitionsComplete;
        }
        return;
      }
      case kFilterNextValue: {
        const int step = valueStep++;
        if (step >= 3) {
          record->selector = kFilterNoValue;
          return;
        }
        record->transfer->recordNumber = step == 2 ? 0 : 1;  // a record 0 ends the values
        record->transfer->fieldNumber = step + 1;
        if (step == 0) {
          value[0] = 3, std::memcpy(value + 1, "abc", 3);
          record->transfer->text = value;
        } else {
          record->transfer->text = nullptr;
          std::memset(record->transfer->longText, 'x', 300);
          record->transfer->textLength = 1 << 30;  // past the buffer
        }
        record->selector = kFilterDone;
        return;
      }
      default: record->selector = kFilterDone;
    }
  }
  std::vector<int16_t>* calls = nullptr;  // outlives the module
  int16_t openResult = kFilterDone, openDetail = 0, openFileError = 0;
  int32_t fields = 2;
  void* profileSeen = nullptr;
  std::string fileName;
  FilterCountsRecord counts = {};
  FieldDefinitionRecord definition = {};
  int definitionStep = 0, valueStep = 0;
  uint8_t value[256] = {};
  std::vector<char> values;  // the second field's value list, when not empty
};

QVFS SpecNamed(const char* name) {
  QVFS spec = {};
  spec.nameLength = uint8_t(std::strlen(name));
  std::memcpy(spec.name, name, spec.nameLength);
  return spec;
}

TEST(FilterModuleReader, ExchangesInTheDocumentedOrderAndBoundsTheReplies) {
  auto owned = std::make_unique<ScriptedModule>();
  ScriptedModule& module = *owned;
  std::vector<int16_t> calls;
  module.calls = &calls;
  int profile = 0;
  {
    FilterModuleReader reader(ImportReaderSettings{}, std::move(owned),
                              reinterpret_cast<CConnProfile*>(&profile), false);
    ASSERT_TRUE(reader.OpenFile(SpecNamed("Book.xls")).opened());
    EXPECT_EQ(module.profileSeen, &profile);
    EXPECT_EQ(module.fileName, "Book.xls");
    ImportCounts counts;
    ASSERT_TRUE(reader.Count(&counts));
    EXPECT_EQ(counts.fields, 2);
    EXPECT_EQ(reader.ReadFieldNames(), (std::vector<std::string>{"NNNN", std::string(60, 'L')}));
    HostTransferRecord value;
    ASSERT_TRUE(reader.NextValue(&value));
    EXPECT_EQ(value.value, "abc");
    ASSERT_TRUE(reader.NextValue(&value));
    EXPECT_EQ(value.value.size(), kImportValueLimit);  // the buffer's length, cut at the import's limit
    EXPECT_FALSE(reader.NextValue(&value));              // record 0
    reader.Rewind();
  }
  const std::vector<int16_t> expected = {kFilterOpen, kFilterCounts, kFilterNextFieldDefinition,
                                         kFilterNextFieldDefinition, kFilterNextFieldDefinition,
                                         kFilterNextFieldDefinition, kFilterNextValue, kFilterNextValue,
                                         kFilterNextValue, kFilterRewind, kFilterClose};
  EXPECT_EQ(calls, expected);
}

// A value list's text is read up to its zero, and no further than the
// 32,767 bytes a value list keeps when the module never ends it; a field
// without one has none.
TEST(FilterModuleReader, ValueListTextBounded) {
  for (const bool ended : {true, false}) {
    auto owned = std::make_unique<ScriptedModule>();
    owned->values.assign(40000, 'v');
    if (ended) owned->values[5] = '\0';
    FilterModuleReader reader(ImportReaderSettings{}, std::move(owned), nullptr, true);
    ASSERT_TRUE(reader.OpenFile(SpecNamed("Lists.trc")).opened());
    (void)reader.ReadFieldNames();
    const std::vector<ModuleFieldDefinition>& defined = reader.fieldDefinitions();
    ASSERT_EQ(defined.size(), 2u);
    EXPECT_FALSE(defined[0].hasValueList);
    EXPECT_TRUE(defined[1].hasValueList);
    EXPECT_EQ(defined[1].valueList, std::string(ended ? 5 : 32767, 'v'));
  }
}

TEST(FilterModuleReader, FailedOpensAndCounts) {
  const struct {
    int16_t detail, fileError;
    int16_t wantDetail, wantFileError;
  } cases[] = {{3906, 0, 3906, 0}, {0, -43, 0, -43}, {1, 0, 1, 0}, {0, 0, 700, 0}};
  for (const auto& c : cases) {
    auto module = std::make_unique<ScriptedModule>();
    module->openResult = kFilterFailed;
    module->openDetail = c.detail;
    module->openFileError = c.fileError;
    FilterModuleReader reader(ImportReaderSettings{}, std::move(module), nullptr, false);
    const FilterOpenOutcome outcome = reader.OpenFile(SpecNamed("x.xls"));
    EXPECT_EQ(outcome.detail, c.wantDetail);
    EXPECT_EQ(outcome.fileError, c.wantFileError);
    ImportCounts counts;
    EXPECT_FALSE(reader.Count(&counts));
  }
  auto lying = std::make_unique<ScriptedModule>();
  lying->fields = -5;
  FilterModuleReader reader(ImportReaderSettings{}, std::move(lying), nullptr, false);
  ASSERT_TRUE(reader.OpenFile(SpecNamed("x.xls")).opened());
  ImportCounts counts;
  EXPECT_FALSE(reader.Count(&counts));
}

// A module answering 201 from a list of replies, each 312 with its own
// numbers (the count first).
class FoundSetModule : public FilterModule {
 public:
  struct Reply {
    int16_t result;
    std::vector<int32_t> data;
  };
  std::vector<Reply> replies;
  Reply current;  // the last reply's data stays until the next call
  size_t next = 0;
  int calls201 = 0;
  void Call(TransCallRecord* record) override {
    if (record->selector == kFilterNextFieldDefinition) {
      ++calls201;
      current = next < replies.size() ? replies[next++] : Reply{kFilterNoDefinitions, {}};
      record->selector = current.result;
      record->returnedHandle = current.data.empty() ? nullptr : current.data.data();
      return;
    }
    record->selector = kFilterDone;
  }
};

// The found set of reply 312 in a new database: a lying count (negative,
// past the limit) is ignored, numbers below 1 dropped, a later 312 replaces
// an earlier one; nothing is asked after 350, and an import into an existing
// file asks for none.
TEST(FilterModuleReader, FoundSetBounded) {
  struct Case {
    std::vector<FoundSetModule::Reply> replies;
    bool newDatabase;
    std::vector<int32_t> found;
    int calls;
  } cases[] = {
      {{{kFilterDefinitionsComplete, {}}, {kFilterFoundSet, {2, 2, 5}}}, true, {2, 5}, 3},
      {{{kFilterFoundSet, {-1, 2}}, {kFilterFoundSet, {2000000, 1}}}, true, {}, 3},
      {{{kFilterFoundSet, {3, 0, 4, -7}}}, true, {4}, 2},
      {{{kFilterFoundSet, {1, 3}}, {kFilterFoundSet, {1, 6}}}, true, {6}, 3},
      {{{kFilterNoDefinitions, {}}, {kFilterFoundSet, {1, 6}}}, true, {}, 1},
      {{{kFilterFoundSet, {1, 6}}}, false, {}, 0},
  };
  for (const Case& c : cases) {
    auto owned = std::make_unique<FoundSetModule>();
    FoundSetModule& module = *owned;
    module.replies = c.replies;
    FilterModuleReader reader(ImportReaderSettings{}, std::move(owned), nullptr, c.newDatabase);
    ASSERT_TRUE(reader.OpenFile(SpecNamed("found.trc")).opened());
    EXPECT_EQ(reader.ReadFurtherReplies().found, c.found) << c.calls;
    EXPECT_EQ(module.calls201, c.calls);
  }
}

// A list entry of reply 311 as a module lays it out: options at byte 1,
// the field number at byte 2, packed into the scripted reply's words.
std::vector<int32_t> ListEntryWords(uint8_t options, int32_t field) {
  uint8_t bytes[16] = {0x10, options};
  std::memcpy(bytes + 2, &field, sizeof field);
  std::vector<int32_t> words(4);
  std::memcpy(words.data(), bytes, sizeof bytes);
  return words;
}

// The numbered list of replies 309-311 in a new database, per message: 309
// opens a list, each 311 inside it is one entry (its 15 bytes as given,
// field number and options read back), 310 ends it and keeps it; an entry
// outside a list or without data is ignored, a list never ended is
// dropped, a second 309 starts over, the last completed list wins, and an
// import into an existing file asks for none.
TEST(FilterModuleReader, NumberedListPerMessage) {
  using R = FoundSetModule::Reply;
  const R begin{kFilterBeginList, {}}, end{kFilterEndList, {}};
  const R a{kFilterListEntry, ListEntryWords(0, 3)}, b{kFilterListEntry, ListEntryWords(2, 1)};
  struct Case {
    const char* what;
    std::vector<R> replies;
    bool newDatabase;
    std::vector<std::pair<int32_t, uint8_t>> entries;  // field number, options
  } cases[] = {
      {"a list of two", {begin, a, b, end}, true, {{3, 0}, {1, 2}}},
      {"an entry before 309", {a, begin, b, end}, true, {{1, 2}}},
      {"an entry after 310", {begin, a, end, b}, true, {{3, 0}}},
      {"a list never ended", {begin, a, b}, true, {}},
      {"310 alone", {end, a}, true, {}},
      {"an entry without data", {begin, {kFilterListEntry, {}}, a, end}, true, {{3, 0}}},
      {"309 again starts over", {begin, a, begin, b, end}, true, {{1, 2}}},
      {"the last completed list", {begin, a, end, begin, b, b, end}, true, {{1, 2}, {1, 2}}},
      {"after 350 nothing", {{kFilterNoDefinitions, {}}, begin, a, end}, true, {}},
      {"an existing file", {begin, a, end}, false, {}},
  };
  for (const Case& c : cases) {
    auto owned = std::make_unique<FoundSetModule>();
    owned->replies = c.replies;
    FilterModuleReader reader(ImportReaderSettings{}, std::move(owned), nullptr, c.newDatabase);
    ASSERT_TRUE(reader.OpenFile(SpecNamed("list.trc")).opened());
    std::vector<std::pair<int32_t, uint8_t>> entries;
    for (const ModuleListEntry& entry : reader.ReadFurtherReplies().listEntries) {
      EXPECT_EQ(entry.bytes[0], 0x10) << c.what;
      entries.emplace_back(entry.fieldNumber(), entry.bytes[1]);
    }
    EXPECT_EQ(entries, c.entries) << c.what;
  }
}

TEST(FilterTypeEntries, GrammarAndRefusals) {
  FilterTypeEntry entry;
  ASSERT_TRUE(ParseFilterTypeEntry("Ledger Workbook Files (*.xls;*.xlw); XLS , xls, xlw", &entry));
  EXPECT_EQ(entry.description, "Ledger Workbook Files (*.xls;*.xlw)");
  EXPECT_EQ(entry.type, MakeFileTypeCode("XLS "));
  EXPECT_EQ(entry.extensions, (std::vector<std::string>{"xls", "xlw"}));
  EXPECT_TRUE(FilterTypeTakes(entry, "C:\\Data\\a.b.XLS"));
  EXPECT_FALSE(FilterTypeTakes(entry, "a.xlsx"));
  for (const char* refused : {"no type at all", "; XLS , xls", "Files; XL", "Files; XLS ", "Files; XLSXY, xls",
                              "Files; XLS , ..\\x", "Files; XLS , xls, "})
    EXPECT_FALSE(ParseFilterTypeEntry(refused, &entry)) << refused;
}

}  // namespace
}  // namespace tabulo::exchange
