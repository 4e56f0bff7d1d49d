// Fields in a database file: creating, naming, renaming, duplicating and
// reading them back after reopening; name validation; field value keys;
// option records compared with bytes packed by a python script.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "fields/field_area.h"
#include "fields/field_listing.h"
#include "fields/field_options.h"
#include "key_schema.h"
#include "storage_fixture.h"
#include "test_support.h"

namespace tabulo::core {
namespace {

// Builds a counted string: the length in byte 0, then the characters. The length must fit in one
// byte, so texts stop at 255 characters. The data of a temporary result lives until the end of the
// full expression, long enough for the call it is passed to but not to be kept.
std::vector<uint8_t> Pascal(const std::string& text) {
  std::vector<uint8_t> bytes(text.size() + 1);
  bytes[0] = uint8_t(text.size());
  for (size_t i = 0; i < text.size(); ++i) bytes[i + 1] = uint8_t(text[i]);
  return bytes;
}

// The length byte is part of the text, so the key with bytes 01 05 reads "020105". KeyFromHexText
// takes the same form, which lets the tests pass keys back and forth as text.
std::string HexOfKey(const uint8_t* key) { return testing::Hex(key, size_t(key[0]) + 1); }

// Reads pairs of name and hex text separated by white space. A file that cannot be opened gives an
// empty map without an error, so the caller has to check the number of records before comparing.
std::map<std::string, std::string> ExpectedRecords() {
  std::map<std::string, std::string> records;
  std::ifstream in(std::string(TABULO_TEST_DATA_DIR) + "/field_option_records.txt");
  std::string name, hex;
  while (in >> name >> hex) records[name] = hex;
  return records;
}

class Fields : public testing::StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    OpenDocument(NewFile("fields.tdb"));
  }
  // Both slots are the same file. The whole document is replaced, so flags and settings held in
  // memory do not carry over a reopening and have to come from the file again.
  void OpenDocument(int16_t slot) { document_ = FieldDocument{slot, slot, 0, 0, false, false}; }
  // The slot is closed first and then given back with StoreFreeCursor. Both calls need the old
  // slot number, so they come before OpenDocument overwrites it.
  void Reopen() {
    EXPECT_EQ(StoreCloseFile(document_.localSlot), 0);
    StoreFreeCursor(document_.localSlot);
    OpenDocument(OpenFile("fields.tdb", false));
  }

  // Makes a field with fixed entry options and returns its key as hex. In a new file the keys run
  // 020101, 020102 and so on in order of creation; the tests name fields by those literals, so
  // adding or moving a Create call changes what they refer to.
  std::string Create(const std::string& name, uint8_t kind, uint8_t type, uint16_t flags = 0, uint16_t reps = 1,
                     uint16_t validation = 0) {
    TFieldDefinition definition{kind, type, 0, 0, 0, 1, flags, validation, reps};
    FieldEntryOptions options{};
    options.requiredType = kNumberType;
    options.number16 = 1;
    StoreKey key;
    EXPECT_EQ(CreateField(&document_, Pascal(name).data(), definition, options, key), 0) << name;
    return HexOfKey(key);
  }
  // Reads one option record of a field from the path 3, 5, field key, sub-key. The word "missing"
  // cannot be confused with a record, since it is not hex text.
  std::string Option(const uint8_t* fieldKey, uint8_t subKey) {
    StoreKey path;
    KeyJoin4(path, KeyOfByte(3), KeyOfByte(5), fieldKey, KeyOfByte(subKey));
    uint8_t bytes[kMaxStoreData];
    uint16_t length = 0;
    if (!StoreGetData(document_.localSlot, path, bytes, &length)) return "missing";
    return testing::Hex(bytes, length);
  }

  FieldDocument document_{};
};

// Fills the caller's buffer and returns that same buffer, so a key can be written inside a call's
// argument list. Two keys needed at the same time need two buffers.
uint8_t* KeyOf(const std::string& hex, StoreKey key) {
  KeyFromHexText(hex.c_str(), key);
  return key;
}

TEST_F(Fields, EveryKindAndTypeSurvivesRenamingDuplicatingAndReopening) {
  Create("Name", kStandardField, kTextType);
  // The definitions from here on mix options that fit the field with some that do not; the listing
  // after reopening shows which ones were kept.
  Create("Amount", kStandardField, kNumberType, kAutoEnterSerialOption | kLookupOption | kRepeatingOption, 5);
  Create("Day", kStandardField, kDateType, kAutoEnterSerialOption | kEvaluationOption, 1, kStrictTypeValidation);
  Create("Clock", kStandardField, kTimeType);
  EXPECT_FALSE(document_.hasContainerFields);
  Create("Picture", kStandardField, kContainerType, kAutoEnterSerialOption | kAutoEnterConstantOption | 0x0010);
  Create("Stored Sum", kStoredCalculation, kNumberType, 0x0221, 3, 0x00FF);
  Create("Live Text", kUnstoredCalculation, kTextType);
  Create("Total", kSummaryField, kNumberType, kRepeatingOption, 4, 0x0001);
  // This is checked before the global container field is made, so Picture alone must have set both
  // flags.
  EXPECT_TRUE(document_.hasContainerFields && document_.hasStoredContainerFields);
  Create("Shared Picture", kGlobalField, kContainerType);
  // A repetition count without the repeating bit counts as one.
  Create("Notes", kStandardField, kTextType, 0, 5);

  StoreKey amount, day, total;
  KeyOf("020102", amount);
  KeyOf("020103", day);
  KeyOf("020108", total);
  FieldEntryOptions entry{3, 2, 0x1234, {2, 1, 9}, 0xDEADBEEF};
  // StoreFieldDef writes the definition together with the entry options. The definition is read
  // back first so that only the options change.
  TFieldDefinition amountDefinition;
  GetFieldDef(&document_, amount, &amountDefinition);
  EXPECT_EQ(StoreFieldDef(&document_, amount, amountDefinition, entry), 0);
  uint8_t lookup[kLookupRecordBytes] = {0, 1, 2, 1, 2, 0, 0, 0, 2, 1, 7, 0, 0, 0};
  EXPECT_EQ(PutFieldLookupOptions(&document_, amount, lookup, Pascal("none").data()), 0);
  // The two bounds are counted strings at offsets 2 and 66. The copies take the length byte too: 3
  // bytes for "10" and 2 bytes for "2".
  uint8_t range[kValidationRangeBytes] = {0};
  memcpy(range + 2, Pascal("10").data(), 3);
  memcpy(range + 66, Pascal("2").data(), 2);
  EXPECT_EQ(PutFieldValidationRange(&document_, amount, range), 0);
  EXPECT_EQ(PutFieldSerialNext(&document_, amount, Pascal("").data()), 0);
  uint8_t summary[kSummaryOptionsBytes] = {3, 0, 2, 1, 2};
  EXPECT_EQ(PutFieldSummaryOptions(&document_, total, summary), 0);

  // The rename comes before the duplication, so the copy of this field takes its name from the new
  // one: "Due Date 2".
  EXPECT_EQ(SetFieldName(&document_, day, Pascal("Due Date").data()), 0);
  StoreKey copy1, copy2, copy3;
  EXPECT_EQ(DuplicateField(&document_, amount, copy1), 0);
  // The second copy finds "Amount 2" taken by the first and becomes "Amount 3".
  EXPECT_EQ(DuplicateField(&document_, amount, copy2), 0);
  EXPECT_EQ(DuplicateField(&document_, day, copy3), 0);

  Reopen();
  // The flags differ from those passed in where an option does not apply. Stored Sum went in as
  // 0221 with validation 00FF and comes back as 0220 with none; Total asked for four repetitions
  // and has one. Standard fields have a class equal to their type, both calculations share class
  // 6, the summary has class 7 and the global field class 8, even though it is a container.
  EXPECT_EQ(ListFields(&document_),
            "1 020101 Name kind=1 type=1 reps=1 class=1 flags=0000/0000\n"
            "2 020102 Amount kind=1 type=2 reps=5 class=2 flags=0602/0000\n"
            "3 020103 Due Date kind=1 type=3 reps=1 class=3 flags=0000/0000\n"
            "4 020104 Clock kind=1 type=4 reps=1 class=4 flags=0000/0000\n"
            "5 020105 Picture kind=1 type=5 reps=1 class=5 flags=0010/0000\n"
            "6 020106 Stored Sum kind=2 type=2 reps=3 class=6 flags=0220/0000\n"
            "7 020107 Live Text kind=4 type=1 reps=1 class=6 flags=0000/0000\n"
            "8 020108 Total kind=3 type=2 reps=1 class=7 flags=0000/0000\n"
            "9 020109 Shared Picture kind=5 type=5 reps=1 class=8 flags=0000/0000\n"
            "10 02010A Notes kind=1 type=1 reps=1 class=1 flags=0000/0000\n"
            "11 02010B Amount 2 kind=1 type=2 reps=5 class=2 flags=0602/0000\n"
            "12 02010C Amount 3 kind=1 type=2 reps=5 class=2 flags=0602/0000\n"
            "13 02010D Due Date 2 kind=1 type=3 reps=1 class=3 flags=0000/0000\n");
  // Ten fields were created and three duplicated.
  EXPECT_EQ(GetFieldCount(&document_), 13);

  std::map<std::string, std::string> expected = ExpectedRecords();
  // Stops here when the data file was not read; otherwise indexing the map would add empty texts
  // and each comparison would fail with a misleading message.
  ASSERT_EQ(expected.size(), 6u) << "field_option_records.txt is missing or incomplete";
  EXPECT_EQ(Option(amount, kEntryOptionsKey), expected["entry_amount"]);
  EXPECT_EQ(Option(day, kEntryOptionsKey), expected["entry_default"]);
  EXPECT_EQ(Option(amount, kLookupOptionsKey), expected["lookup_amount"]);
  EXPECT_EQ(Option(amount, kValidationRangeKey), expected["range_amount"]);
  // A summary field keeps its summary options under the sub-key that is named for formula text.
  EXPECT_EQ(Option(total, kFormulaTextOption), expected["summary_total"]);
  EXPECT_EQ(Option(total, kEntryOptionsKey), "missing") << "a summary field keeps no entry options";
  EXPECT_EQ(Option(day, kChangeCountersKey), expected["counters_first"]);
  EXPECT_EQ(Option(copy1, kEntryOptionsKey), expected["entry_amount"]) << "a copy keeps the options";
  EXPECT_EQ(Option(copy2, kLookupOptionsKey), expected["lookup_amount"]);

  uint8_t text[256];
  GetFieldSerialNext(&document_, amount, text);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "1") << "an empty next serial is stored as 1";
  // The default text passed along with the lookup record is stored under a sub-key of its own.
  GetFieldOptionText(&document_, amount, kLookupDefaultKey, text);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "none");

  // The renamed field answers only to its new name.
  StoreKey holder;
  EXPECT_TRUE(IsFieldNameFree(&document_, Pascal("Day").data(), holder));
  // Names are compared without regard to case, to spaces at the ends or to the number of spaces
  // between words. When the name is taken, the last argument receives the key of the field that
  // holds it.
  EXPECT_FALSE(IsFieldNameFree(&document_, Pascal("  due   DATE ").data(), holder));
  EXPECT_EQ(HexOfKey(holder), "020103");
  // Field keys are never reused and the container list holds the containers.
  StoreKey next;
  // The last copy got 02010D, so the next field gets 02010E.
  EXPECT_EQ(Create("After", kStandardField, kTextType), "02010E");
  StoreKey containers;
  KeyJoin3(containers, KeyOfByte(3), KeyOfByte(15), KeyOf("020105", next));
  EXPECT_TRUE(StoreKeyExists(document_.localSlot, containers));
}

TEST_F(Fields, MissingDefinitionsAndNamesReadAsDefaultsAndPlaceholders) {
  // Values other than zero show that a missing definition takes its language and code set from the
  // document.
  document_.language = 7;
  document_.codeSet = 3;
  StoreKey key;
  TFieldDefinition definition;
  // A missing definition still answers true and is filled with defaults; storage kind 0 is what
  // tells it from a real one. The name and option readers below answer false, yet fill their
  // output as well.
  EXPECT_TRUE(GetFieldDef(&document_, KeyOf("020142", key), &definition));
  EXPECT_EQ(definition.storageKind, 0);
  EXPECT_EQ(definition.indexLanguage, 7);
  EXPECT_EQ(definition.codeSet, 3);
  EXPECT_EQ(definition.access, 1);
  EXPECT_EQ(definition.repetitions, 1);
  uint8_t name[256];
  EXPECT_FALSE(GetFieldName(&document_, key, name));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "<Field Missing>");
  // Without a document the placeholder names the file, not the field, as the missing part.
  EXPECT_FALSE(GetFieldName(nullptr, key, name));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "<File Missing>");
  FieldEntryOptions entry;
  EXPECT_FALSE(GetFieldEntryOptions(&document_, key, &entry));
  EXPECT_EQ(entry.requiredType, 2);
  EXPECT_EQ(entry.number16, 1);
  FieldChangeCounters counters;
  GetFieldChangeCounters(&document_, key, &counters);
  // The counter reads as 0xFFFF, not zero, when nothing is stored.
  EXPECT_EQ(counters.definitionSaves, 0xFFFF);
  uint8_t summary[kSummaryOptionsBytes];
  EXPECT_FALSE(GetFieldSummaryOptions(&document_, key, false, summary));
  EXPECT_EQ(summary[0], 1);
}

TEST_F(Fields, RangesWithOneEmptyBoundAreStoredEmpty) {
  std::string hex = Create("Size", kStandardField, kNumberType);
  StoreKey key;
  uint8_t range[kValidationRangeBytes] = {0};
  // Only the first bound is given; the second keeps its length byte of 0.
  memcpy(range + 2, Pascal("10").data(), 3);
  EXPECT_EQ(PutFieldValidationRange(&document_, KeyOf(hex, key), range), 0);
  uint8_t back[kValidationRangeBytes];
  // The record is there, so the read succeeds, but the bound that was given has been emptied along
  // with the other. Byte 0 went in as 0 and comes back as 129.
  EXPECT_TRUE(GetFieldValidationRange(&document_, key, back));
  EXPECT_EQ(back[0], 129);
  EXPECT_EQ(back[2], 0);
  EXPECT_EQ(back[66], 0);
}

TEST_F(Fields, MissingListsAreRebuiltFromTheFieldAreas) {
  Create("Name", kStandardField, kTextType);
  Create("Picture", kStandardField, kContainerType);
  Create("Total", kSummaryField, kNumberType);
  // Taken before the damage, so the rebuilt lists can be compared with the order and definitions
  // they must reproduce.
  std::string before = ListFields(&document_);
  EXPECT_EQ(CheckFieldLists(&document_), 0) << "whole lists are left alone";
  StoreKey path, key;
  KeyJoin2(path, KeyOfByte(3), KeyOfByte(3));
  ASSERT_TRUE(StoreDelete(document_.localSlot, path).removed);
  KeyJoin2(path, KeyOfByte(3), KeyOfByte(15));
  ASSERT_TRUE(StoreDelete(document_.localSlot, path).removed);
  // Reopening drops what the document held in memory, so the check has only the file to work from.
  Reopen();
  // Rebuilding has to write, so on a read-only document the check reports the file as locked. The
  // same call succeeds once the flag is cleared, which shows that the refusal left the lists
  // repairable.
  document_.readOnly = true;
  EXPECT_EQ(CheckFieldLists(&document_), kErrFileLocked);
  document_.readOnly = false;
  EXPECT_EQ(CheckFieldLists(&document_), 0);
  EXPECT_EQ(ListFields(&document_), before);
  EXPECT_EQ(GetFieldCount(&document_), 3);
  KeyJoin3(path, KeyOfByte(3), KeyOfByte(15), KeyOf("020102", key));
  EXPECT_TRUE(StoreKeyExists(document_.localSlot, path)) << "the container list is rebuilt";
  // The reopened document started without this flag; checking the lists set it again.
  EXPECT_TRUE(document_.hasContainerFields);
}

TEST_F(Fields, OrderEntriesOfVanishedFieldsAreDroppedAndUnlistedFieldsAppended) {
  Create("Name", kStandardField, kTextType);
  Create("Gone", kStandardField, kTextType);
  Create("Kept", kStandardField, kNumberType);
  StoreKey path, key;
  // One field loses its area, another its order entry, and the count goes.
  KeyJoin3(path, KeyOfByte(3), KeyOfByte(5), KeyOf("020102", key));
  ASSERT_TRUE(StoreDelete(document_.localSlot, path).removed);
  // With false as the last argument the field is taken out of the lists while its area stays,
  // which makes it a field that no list mentions.
  EXPECT_EQ(FileFieldInLists(&document_, KeyOf("020101", key), false), 0);
  KeyJoin2(path, KeyOfByte(3), KeyOfByte(4));
  ASSERT_TRUE(StoreDelete(document_.localSlot, path).removed);
  // Class lists live under 3, 2, class, field key. Name is a standard text field, so its class is
  // 1.
  KeyJoin4(path, KeyOfByte(3), KeyOfByte(2), KeyOfByte(1), KeyOf("020101", key));
  EXPECT_FALSE(StoreKeyExists(document_.localSlot, path)) << "removing a field takes it off its class list";
  EXPECT_EQ(CheckFieldLists(&document_), 0);
  // Positions are not closed up: Kept stays at 3, and Name is appended after it at 4 instead of
  // returning to 1. The count below is therefore the number of fields, 2, and not the highest
  // position.
  EXPECT_EQ(ListFields(&document_),
            "3 020103 Kept kind=1 type=2 reps=1 class=2 flags=0000/0000\n"
            "4 020101 Name kind=1 type=1 reps=1 class=1 flags=0000/0000\n");
  EXPECT_EQ(GetFieldCount(&document_), 2);
}

TEST_F(Fields, DisplayNamesCarryTheRepetitionAndOrdersCanBeRewritten) {
  std::string first = Create("Phone", kStandardField, kTextType, kRepeatingOption, 300);
  std::string second = Create("Email", kStandardField, kTextType);
  StoreKey key, valueKey, relationship;
  KeyOf(first, key);
  uint8_t name[256];
  // The first repetition shows the plain name; a number is added from the second on. Repetition
  // 200 also covers a number that takes two bytes in the value key.
  const struct {
    uint16_t repetition;
    const char* text;
  } cases[] = {{1, "Phone"}, {2, "Phone-2"}, {200, "Phone-200"}};
  for (const auto& test : cases) {
    ASSERT_TRUE(MakeFieldValueKey(nullptr, key, test.repetition, valueKey));
    EXPECT_TRUE(GetFieldDisplayName(&document_, valueKey, name));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), test.text);
  }
  // The relationship 020109 does not exist, so neither side of the name can be found and each gets
  // its own placeholder.
  ASSERT_TRUE(MakeFieldValueKey(KeyOf("020109", relationship), key, 1, valueKey));
  EXPECT_FALSE(GetFieldDisplayName(&document_, valueKey, name));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "<File Missing>::<Unknown>");

  StoreKey secondKey;
  // The array holds pointers, not copies, so each key needs a buffer of its own that lasts until
  // the call is done.
  const uint8_t* reordered[] = {KeyOf(second, secondKey), key};
  EXPECT_EQ(RewriteFieldOrder(&document_, reordered, 2), 0);
  // Only the positions changed; each field still has the key it was created with.
  EXPECT_EQ(ListFields(&document_),
            "1 020102 Email kind=1 type=1 reps=1 class=1 flags=0000/0000\n"
            "2 020101 Phone kind=1 type=1 reps=300 class=1 flags=0200/0000\n");
}

// These three operations give a number whatever the type of the field summarized, while operations
// 1 and 2 keep the field's own type.
TEST(SummaryTypes, OperationsThreeSixAndSevenGiveNumbers) {
  EXPECT_EQ(SummaryResultType(3, kTextType), kNumberType);
  EXPECT_EQ(SummaryResultType(6, kDateType), kNumberType);
  EXPECT_EQ(SummaryResultType(7, kTimeType), kNumberType);
  EXPECT_EQ(SummaryResultType(1, kDateType), kDateType);
  EXPECT_EQ(SummaryResultType(2, kTimeType), kTimeType);
}

// Each case: the name, the field whose name changes (or none), the code.
struct NameCase {
  const char* name;
  const char* renamed;
  int16_t code;
};

class NameValidation : public Fields, public ::testing::WithParamInterface<NameCase> {};

// The callback is a plain function, so it collects the codes in a global, which the test must
// clear before each validation.
std::vector<int16_t> gRaised;
// Leaves the code as it is, so the validation result stands; ClearAlert sets it to 0, which
// withdraws the objection.
void RecordAlert(FieldDocument*, const uint8_t*, int16_t* code, const uint8_t*) { gRaised.push_back(*code); }
void ClearAlert(FieldDocument*, const uint8_t*, int16_t* code, const uint8_t*) { *code = 0; }

TEST_P(NameValidation, GivesTheCodeOfTheFirstRuleBroken) {
  // The cases rely on this being the first field of a new file: renaming 020101 to its own name is
  // allowed, while 020102 asking for the same name is refused.
  Create("Taken Name", kStandardField, kTextType);  // key 020101
  const NameCase& test = GetParam();
  StoreKey renamed;
  gRaised.clear();
  int16_t code = ValidateFieldName(&document_, Pascal(test.name).data(), RecordAlert,
                                   test.renamed ? KeyOf(test.renamed, renamed) : nullptr);
  EXPECT_EQ(code, test.code);
  if (test.code) {
    // Exactly one alert is expected, so checking ends at the first rule broken when the callback
    // lets the code stand.
    EXPECT_EQ(gRaised, std::vector<int16_t>{test.code});
  }
  else EXPECT_TRUE(gRaised.empty());
}

// 3053 stands for a blank or overlong name, with 60 characters still allowed and 61 not. 3054 is a
// name already taken, and 3201 a name that could be misread in a formula, such as a number or an
// operator. "and" is refused in any case of letters but "Andrew" is not, so the words count only
// when they are the whole name.
const NameCase kNameCases[] = {
    {"Plain", nullptr, 0},
    {"Two Words", nullptr, 0},
    {"Name_1", nullptr, 0},
    {"abcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghij", nullptr, 0},
    {"abcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghijk", nullptr, 3053},
    {"", nullptr, 3053},
    {"    ", nullptr, 3053},
    {"Taken Name", nullptr, 3054},
    {"  taken   NAME ", nullptr, 3054},
    {"Taken Name", "020101", 0},  // its own name again
    {"Taken Name", "020102", 3054},
    {"Rel::Field", nullptr, 3201},
    {"12", nullptr, 3201},
    {"3rd Field", nullptr, 3201},
    {".5", nullptr, 3201},
    {"a+b", nullptr, 3201},
    {"Cost(1)", nullptr, 3201},
    {"x=y", nullptr, 3201},
    {"Say \"hi\"", nullptr, 3201},
    {"and", nullptr, 3201},
    {"NOT", nullptr, 3201},
    {"Andrew", nullptr, 0},
};
INSTANTIATE_TEST_SUITE_P(Table, NameValidation, ::testing::ValuesIn(kNameCases));

TEST_F(Fields, AnAlertClearedByTheCallbackLetsValidationGoOn) {
  std::string name(61, 'x');
  // One character over the limit raises an alert; the callback clears it, the remaining rules find
  // nothing, and the result is 0.
  EXPECT_EQ(ValidateFieldName(&document_, Pascal(name).data(), ClearAlert, nullptr), 0);
  EXPECT_EQ(ValidateFieldName(&document_, Pascal("::").data(), nullptr, nullptr), 3201)
      << "without a callback the code stands";
}

TEST(FieldValueKeys, RepetitionsAndRelationshipsRoundTrip) {
  struct Case {
    const char* relationship;
    const char* field;
    uint16_t repetition;
    const char* valueKey;
  };
  // After the key's length byte comes the length of the segment, then the field number and, from
  // the second repetition on, the repetition. Numbers up to 127 take one byte; larger ones take
  // two, less 128: 200 - 128 = 72 gives 80 48. A related field starts with 00 and the
  // relationship's own segment, so 020107 with 020105 becomes 00 01 07 01 05 behind its two
  // lengths.
  const Case cases[] = {
      {nullptr, "020105", 1, "020105"},
      {nullptr, "020105", 2, "03020502"},
      {nullptr, "020105", 127, "0302057F"},
      {nullptr, "020105", 128, "0403058000"},
      {nullptr, "020105", 200, "0403058048"},
      {nullptr, "03028123", 1, "03028123"},
      {"020107", "020105", 1, "06050001070105"},
      {"020107", "03028123", 3, "080700010702812303"},
  };
  for (const Case& test : cases) {
    StoreKey relationship, field, valueKey;
    if (test.relationship) KeyFromHexText(test.relationship, relationship);
    KeyFromHexText(test.field, field);
    ASSERT_TRUE(MakeFieldValueKey(test.relationship ? relationship : nullptr, field, test.repetition, valueKey));
    EXPECT_EQ(HexOfKey(valueKey), test.valueKey) << test.field << " " << test.repetition;
    StoreKey splitRelationship, splitField;
    uint16_t repetition = 0;
    ASSERT_TRUE(SplitFieldValueKey(valueKey, splitRelationship, splitField, &repetition));
    EXPECT_EQ(HexOfKey(splitField), test.field);
    EXPECT_EQ(repetition, test.repetition);
    // Without a relationship the split must leave an empty key, of length 0, instead of leaving
    // the buffer untouched.
    EXPECT_EQ(splitRelationship[0] ? HexOfKey(splitRelationship) : "", test.relationship ? test.relationship : "");
  }
}

TEST(FieldValueKeys, DamagedKeysAreRefused) {
  StoreKey valueKey, relationship, field;
  uint16_t repetition;
  // The cases are an empty key, a lone FF where the field number belongs, a relationship segment
  // claiming 9 bytes with one left, and two bytes left over after the field and repetition.
  const char* damaged[] = {"00", "0201FF", "0403000907", "050401058000"};
  for (const char* hex : damaged) {
    // Clears what the previous case left behind, so bytes past the end of a short key cannot
    // affect the result.
    memset(valueKey, 0, sizeof valueKey);
    ASSERT_TRUE(KeyFromHexText(hex, valueKey)) << hex;
    EXPECT_FALSE(SplitFieldValueKey(valueKey, relationship, field, &repetition)) << hex;
  }
}

TEST(FieldNameHashes, MultiplyByThirtyThreeAndAdd) {
  StoreKey key;
  KeyFromHexText("020105", key);
  // Only the bytes after the length count: 0 * 33 + 1 = 1, then 1 * 33 + 5 = 38. Taking in the
  // length byte 2 as well would give 2216.
  EXPECT_EQ(FieldNameHash(key), uint32_t(1 * 33 + 5));
}

}  // namespace
}  // namespace tabulo::core
