// The fixed records of the earlier releases turned into this release's:
// file references, script steps, layout objects, field and password records
// and formulas (compiled by the program's own formula compiler).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "calc_compiler.h"
#include "calc_test_document.h"
#include "calc_test_resources.h"
#include "earlier_release_files.h"
#include "old_field_records.h"
#include "old_file_refs.h"
#include "old_formulas.h"
#include "old_layout_objects.h"
#include "old_script_steps.h"
#include "relationship_sorts.h"

namespace tabulo::documents::convert {
namespace {

using engine::testing::Big16;
using engine::testing::Pascal;
using engine::testing::Seg;

const uint8_t* U(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// Lets a test look items up by type. Order is lost and a later item replaces an earlier one of the
// same type, so tests that care about order read the list itself.
std::map<std::string, std::string> ItemMap(const RefItems& items) {
  std::map<std::string, std::string> map;
  for (const RefItem& item : items) map[item.type] = item.data;
  return map;
}

// The name takes this release's extension and the old one stays beside it: SALES.QV gives NAME
// SALES.TQ5 and MARI SALES.QV, in that order.
TEST(OldFileRefs, Version2RecordGivesNameAndPreviousName) {
  std::string record = engine::testing::Version2FileRef("SALES.QV");
  Version2FileRef ref = ParseVersion2FileRef(U(record), record.size(), false);
  ASSERT_TRUE(ref.valid);
  RefItems items = Version2RefItems(ref, nullptr, "");
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].type, "NAME");
  EXPECT_EQ(items[0].data, Pascal("SALES.TQ5"));
  EXPECT_EQ(items[1].type, "MARI");
  EXPECT_EQ(items[1].data, Pascal("SALES.QV"));
  // A name that keeps its extension gets no second name; a folder and a zone
  // come after it, this copy's own zone as "*".
  std::string withFolder = engine::testing::Version2FileRef("Notes", "Disk:Work");
  std::string zone = "Office";
  // The zone equals the last argument, which stands for this copy's own zone, and therefore comes
  // out as "*" instead of "Office".
  auto map = ItemMap(Version2RefItems(ParseVersion2FileRef(U(withFolder), withFolder.size(), false), &zone, "Office"));
  EXPECT_EQ(map.count("MARI"), 0u);
  EXPECT_EQ(map["NAME"], Pascal("Notes"));
  // The folder is closed with a backslash and a zero byte here, while the folder taken from an old
  // SPEC item below gets the zero byte alone.
  EXPECT_EQ(map["WSPC"], std::string("Disk:Work\\") + '\0');
  EXPECT_EQ(map["ZONE"], Pascal("*"));
  // The kind word read in memory order (as script steps pass it).
  std::string swapped = withFolder;
  // Bytes 2 and 5 are the outer ends of the four bytes before the name length at 6. Exchanging
  // them reverses the word as long as the two inner bytes are equal.
  std::swap(swapped[2], swapped[5]);
  EXPECT_EQ(ParseVersion2FileRef(U(swapped), swapped.size(), true).folder, "Disk:Work");
  // Read in the wrong order, the kind word no longer announces the folder, so the folder comes
  // back empty.
  EXPECT_EQ(ParseVersion2FileRef(U(swapped), swapped.size(), false).folder, "");
}

TEST(OldFileRefs, OldItemListsAndShortRecords) {
  std::string record = engine::testing::Version2ListFileRef("\x02\x81\x05");
  Version2FileRef ref = ParseVersion2FileRef(U(record), record.size(), false);
  ASSERT_TRUE(ref.valid);
  EXPECT_TRUE(ref.inList);
  EXPECT_EQ(ref.listKey, "\x02\x81\x05");
  std::string spec(363, '\0');
  // The block at 260 is six bytes, a 16-bit and a 32-bit number, and comes out unchanged as MSPC.
  spec.replace(260, 6, Big16(3) + engine::testing::Big32(1));
  // The replaced stretch is exactly 19 bytes: 1 + 8 for the name, one zero, 1 + 8 for the folder.
  // The record therefore keeps its 363 bytes.
  spec.replace(266, 19, Pascal("STOCK.QV") + Seg(0) + Pascal("Disk:Old"));
  RefItems old = {{"SPEC", spec}, {"PATH", "Disk:Old:STOCK.QV"}, {"RPTH", "STOCK.QV"}, {"alis", "x"}};
  auto map = ItemMap(Version2ListRefItems(old, nullptr, ""));
  // SPEC yields NAME, MARI, MSPC and WSPC, PATH turns into FPTH, RPTH stays, and alis is dropped:
  // six items from four.
  EXPECT_EQ(map.size(), 6u);
  EXPECT_EQ(map["NAME"], Pascal("STOCK.TQ5"));
  EXPECT_EQ(map["MARI"], Pascal("STOCK.QV"));
  EXPECT_EQ(map["MSPC"], spec.substr(260, 6));
  EXPECT_EQ(map["WSPC"], std::string("Disk:Old") + '\0');
  // The paths get the extension .TQ3 while NAME already has .TQ5. UpdateVersion3RefItems, tested
  // below, is what moves such paths on to .TQ5.
  EXPECT_EQ(map["FPTH"], "Disk:Old:STOCK.TQ3");
  EXPECT_EQ(map["RPTH"], "STOCK.TQ3");
  // A name running past the record's end, and records cut short, give nothing.
  std::string bad = engine::testing::Version2FileRef("A");
  // Byte 6 is the length of the name, which starts at 7. A length of 200 would end at 207, beyond
  // the record's 134 bytes.
  bad[6] = char(200);
  EXPECT_FALSE(ParseVersion2FileRef(U(bad), bad.size(), false).valid);
  std::string full = engine::testing::Version2FileRef("LONGER NAME.QV");
  // The name has 14 characters and starts at byte 7, so 7 + 14 = 21 is the shortest length that
  // holds it. What follows the name may be missing.
  for (size_t cut = 0; cut < 21; ++cut) EXPECT_FALSE(ParseVersion2FileRef(U(full), cut, false).valid) << cut;
  EXPECT_TRUE(ParseVersion2FileRef(U(full), 21, false).valid);
}

// The return value reports whether an old name was found. Without one, the items have to stay as
// they were, including path items that a real change would remove.
TEST(OldFileRefs, Version3ReferencesChangeOnlyForOldNames) {
  RefItems kept = {{"NAME", Pascal("Notes.TQ5")}, {"SPAT", "Vol:NOTES.TQ5"}, {"SRPT", "NOTES.TQ5"}};
  RefItems before = kept;
  EXPECT_FALSE(UpdateVersion3RefItems(&kept));
  EXPECT_EQ(ItemMap(kept), ItemMap(before));
  RefItems old = {{"FPTH", "Vol:Data.TQ3"}, {"SPAT", "Vol:DATA.TQ3"}, {"NAME", Pascal("Data.TQ3")}, {"Fali", "x"}};
  EXPECT_TRUE(UpdateVersion3RefItems(&old));
  auto map = ItemMap(old);
  // FPTH and NAME are renamed, MARI is added with the name before the change, and SPAT and Fali
  // are dropped, which leaves three.
  EXPECT_EQ(map.size(), 3u);
  EXPECT_EQ(map["FPTH"], "Vol:Data.TQ5");
  EXPECT_EQ(map["NAME"], Pascal("Data.TQ5"));
  EXPECT_EQ(map["MARI"], Pascal("Data.TQ3"));
  // A reference converted from the release before last keeps the name it had there.
  RefItems converted = {{"NAME", Pascal("Parts.TQ5")}, {"MARI", Pascal("Parts.QV")}, {"FPTH", "Vol:Parts.tq3"}};
  // MARI is already there and must not be overwritten with a later name. The extension is matched
  // in lower case too, and its case is kept.
  EXPECT_TRUE(UpdateVersion3RefItems(&converted));
  map = ItemMap(converted);
  EXPECT_EQ(map.size(), 3u);
  EXPECT_EQ(map["MARI"], Pascal("Parts.QV"));
  EXPECT_EQ(map["FPTH"], "Vol:Parts.tq5");
}

// Stands in for the program's key lookup: it notes which name was asked for and returns a fixed
// three-byte key that the tests can find in the output. The context must point to a vector of
// strings, as the cast is unchecked.
std::string RefKeyOf(const Version2FileRef& ref, void* context) {
  static_cast<std::vector<std::string>*>(context)->push_back(ref.name);
  return Seg(2) + Seg(0x81) + Seg(9);
}

TEST(OldScriptSteps, CodesFlagsAndOptions) {
  // Each row holds an old record and the code, flags and options expected from it. Codes 2 and 3
  // both become 16 and differ in the option number alone, 4 or 3. Codes 30 and 31 treat the same
  // bits differently: 30 adds 0x400 to 0x80, while 31 removes 0x80 from 0x480.
  const struct {
    std::string old;
    uint8_t code;
    uint32_t flags;
    std::string options;
  } kCases[] = {
      {engine::testing::Version2Step(100, 0x10), 75, 0x10, ""},                   // above 87: lowered by 25
      {engine::testing::Version2Step(33, 0), 33, 0x200000, ""},
      {engine::testing::Version2Step(1, 0x200, Pascal("\x07")), 1, 0x200200, Pascal("\x07")},  // another script
      {engine::testing::Version2Step(35, 0, Seg(5)), 35, 0, "DBF "},
      {engine::testing::Version2Step(36, 0, Seg(9)), 36, 0x400000, "TABS"},
      {engine::testing::Version2Step(37, 0, Seg(1) + Seg(6)), 37, 0x400000, Seg(1) + Seg(6)},
      {engine::testing::Version2Step(62, 0), 62, 0x4000, ""},
      {engine::testing::Version2Step(2, 0), 16, 0x02, Seg(1) + Seg(4)},
      {engine::testing::Version2Step(3, 0), 16, 0x02, Seg(1) + Seg(3)},
      {engine::testing::Version2Step(16, 0), 16, 0, Seg(1) + Seg(5)},
      {engine::testing::Version2Step(26, 0, "zz"), 26, 0, Seg(1) + Seg(0)},
      {engine::testing::Version2Step(30, 0x80), 30, 0x480, ""},
      {engine::testing::Version2Step(31, 0x480), 31, 0x400, ""},
      {engine::testing::Version2Step(53, 0), 81, 0x40000, Seg(1) + Seg(4)},
      {engine::testing::Version2Step(54, 0), 81, 0x40000, Seg(1) + Seg(2)},
  };
  for (const auto& c : kCases) {
    // The last argument is the key of the script that holds the step. The row with code 1 names
    // script 7, not 3, so it stays an ordinary call; a matching key would turn it into code 73.
    ConvertedStep step = ConvertVersion2Step(U(c.old), c.old.size(), Pascal("\x03"));
    // The message prints the old code from byte 1, cast to a number so that it does not appear as
    // a character.
    EXPECT_EQ(step.code, c.code) << int(uint8_t(c.old[1]));
    EXPECT_EQ(step.flags, c.flags) << int(uint8_t(c.old[1]));
    EXPECT_EQ(step.options, c.options) << int(uint8_t(c.old[1]));
  }
  // The temporary record lives until the end of this statement, so the pointer into it stays valid
  // for the call. Four bytes are enough to convert this step, whereas three are kept as they are,
  // as shown below.
  ConvertedStep text = ConvertVersion2Step(U(engine::testing::Version2Step(58, 0)), 4, "");
  EXPECT_EQ(text.code, 91);
  ASSERT_EQ(text.text.size(), 270u);
  // The length is given because the expected bytes contain zeros, which would end a plain literal
  // early.
  EXPECT_EQ(text.text.substr(0, 5), std::string("\x00\x01\x00\x01\x01", 5));
  // The literal is split because "\x011" would be read as one hexadecimal escape. The bytes are a
  // length of 1 and the character 1.
  EXPECT_EQ(text.text.substr(12, 2), "\x01" "1");
  // A step with a file reference: its text, its record and its zone.
  std::string options = Pascal("Go") + std::string(3, '\0') + engine::testing::Version2FileRef("SALES.QV") +
                        Pascal("Hall");
  // The options hold the text, three zero bytes, the file reference and the zone, in that order.
  // The conversion takes them apart into separate members.
  std::string withRef = engine::testing::Version2Step(6, 0x0808, options);
  // The kind word goes to memory order before the record is read.
  ConvertedStep referring = ConvertVersion2Step(U(withRef), withRef.size(), "");
  // Of 0x0808, the bit 0x0800 does not survive; the reference is reported through hasFileRef.
  EXPECT_EQ(referring.flags, 0x08u);
  EXPECT_EQ(referring.options, Pascal("Go"));
  EXPECT_TRUE(referring.hasFileRef);
  EXPECT_EQ(referring.fileRef.name, "SALES.QV");
  EXPECT_EQ(referring.zone, "Hall");
  // Steps too short to read are kept as they are.
  ConvertedStep cut = ConvertVersion2Step(U(withRef), 3, "");
  EXPECT_TRUE(cut.keptAsIs);
  EXPECT_EQ(StepRecordBytes(cut, ""), withRef.substr(0, 3));
}

// Follows a script that calls itself twice, first step by step and then through the rebuilding of
// the whole list, where steps are inserted and numbers have to refer to the new positions.
TEST(OldScriptSteps, SelfCallingScriptGainsStartSteps) {
  const std::string self = Pascal("\x03");
  std::vector<std::string> old = {engine::testing::Version2Step(29, 0x40), engine::testing::Version2Step(1, 0x200, self),
                                  engine::testing::Version2Step(33, 0), engine::testing::Version2Step(1, 0x200, self)};
  std::vector<ConvertedStep> steps;
  // Passing the script's own key makes the two calls with that key come out as self-calls.
  for (const std::string& s : old) steps.push_back(ConvertVersion2Step(U(s), s.size(), self));
  EXPECT_TRUE(steps[1].selfCall);
  EXPECT_EQ(steps[1].code, 73);
  // The old flag 0x200 is kept and 0x80210000 is added to it.
  EXPECT_EQ(steps[1].flags, 0x80210200u);
  // Four steps become seven: one start step of code 71 for each of the two self-calls, and one
  // step of code 80.
  std::vector<ConvertedStep> rebuilt = RebuildStepList(steps);
  std::vector<int> codes;
  for (const ConvertedStep& s : rebuilt) codes.push_back(s.code);
  // Two code-71 steps, then 80 before the step of code 29 with flag 0x40.
  EXPECT_EQ(codes, (std::vector<int>{71, 71, 80, 29, 73, 33, 73}));
  // The inserted step of code 80 takes the place of this flag, so the step of code 29 after it no
  // longer has it.
  EXPECT_EQ(rebuilt[3].flags & 0x40, 0u);
  EXPECT_EQ(rebuilt[0].flags, 0x10000u);
  // Self-calls count down from n - 1; start step k names self-call k's place.
  EXPECT_EQ(StepNumberOption(rebuilt[4]), 1);
  EXPECT_EQ(StepNumberOption(rebuilt[6]), 0);
  // Places count from zero in the rebuilt list, after the insertions. The self-calls stand at 4
  // and 6. The one at 4 holds option 1 and start step 1 names 4; the one at 6 holds option 0 and
  // start step 0 names 6. Inserting another step later would make these numbers wrong.
  EXPECT_EQ(StepNumberOption(rebuilt[0]), 6);
  EXPECT_EQ(StepNumberOption(rebuilt[1]), 4);
  // Records: the length follows the flags.
  EXPECT_EQ(StepRecordBytes(rebuilt[5], "").size(), 6u);
  std::string record = StepRecordBytes(rebuilt[0], "");
  // Byte 0 comes before the code, the flags take bytes 2 to 5, and the option block at 22 is a
  // length of 2 followed by the number 6 in two bytes: 22 + 3 = 25.
  ASSERT_EQ(record.size(), 25u);  // the option block kept at 22 is whole
  EXPECT_EQ(record.substr(1, 5), std::string("\x47\x00\x01\x00\x00", 5));
  EXPECT_EQ(record.substr(22, 3), std::string("\x02\x00\x06", 3));
}

// Codes 57, 63 and 64 have their reference at different places in the data. A successful call
// replaces or extends the data and hands the reference to the callback; a refused one must leave
// the data as it was.
TEST(OldScriptSteps, AttachedDataIsEditedOnlyWhereItFits) {
  std::vector<std::string> names;
  ConvertedStep step;
  step.code = 57;
  std::string data = engine::testing::Version2FileRef("SALES.QV") + "rest";
  std::string key;
  ASSERT_TRUE(ConvertAttachedData(&step, &data, RefKeyOf, &names, &key));
  // For code 57 the reference is at the start and is removed whole, while its key is handed back
  // separately.
  EXPECT_EQ(data, "rest");
  EXPECT_EQ(key, Seg(2) + Seg(0x81) + Seg(9));
  EXPECT_EQ(step.flags & kStepFileRef, kStepFileRef);
  std::string shortData(100, 'x');
  // One hundred bytes cannot hold a 134-byte reference, so the call is refused.
  EXPECT_FALSE(ConvertAttachedData(&step, &shortData, RefKeyOf, &names, &key));
  EXPECT_EQ(shortData, std::string(100, 'x'));
  step.code = 63;
  // For code 63 the reference starts at 795, written as 822 - 27 because 27 bytes are added ahead
  // of it and the key ends up at 822.
  std::string mail(822 - 27, 'm');
  mail += engine::testing::Version2FileRef("MAIL.QV") + std::string(20, 't');
  ASSERT_TRUE(ConvertAttachedData(&step, &mail, RefKeyOf, &names, &key));
  // The data goes from 949 bytes to 856: 27 are added in front, the 134-byte reference gives way
  // to a six-byte key, and 8 more bytes follow.
  EXPECT_EQ(mail.size(), 822 - 27 + 134 + 20 + 27 - 134 + 6 + 8);
  // A key shorter than six bytes is filled up with zeros.
  EXPECT_EQ(mail.substr(822, 6), Seg(2) + Seg(0x81) + Seg(9) + std::string(3, '\0'));
  EXPECT_EQ(names.back(), "MAIL.QV");
  // The reference would end at 795 + 134 = 929, so 900 bytes are too few.
  std::string mailShort(900, 'm');
  EXPECT_FALSE(ConvertAttachedData(&step, &mailShort, RefKeyOf, &names, &key));
  EXPECT_EQ(mailShort.size(), 900u);
  step.code = 64;
  std::string word(300, '\0');
  word.replace(132, 2, Big16(1));
  // The replaced stretch must be as long as the reference record, 134 bytes, or the word at 268
  // would land elsewhere.
  word.replace(134, 134, engine::testing::Version2FileRef("WORD.QV"));
  word.replace(268, 2, Big16(0));
  ASSERT_TRUE(ConvertAttachedData(&step, &word, RefKeyOf, &names, &key));
  EXPECT_EQ(word.size(), 304u);
  EXPECT_EQ(names.back(), "WORD.QV");
}

// Where 0x20000 is set, 0x80 in the result comes from 0x80000 and not from an old 0x80, and 0x400
// is added unless the file is shared. So 0xA0000 gives 0x480, or 0x80 when shared. Without
// 0x20000, 0x80000 is dropped and low bits such as 0x1 stay.
TEST(OldScriptSteps, Code84FlagsInEveryConvertedFile) {
  const struct {
    uint32_t flags;
    bool shared;
    uint32_t result;
  } kCases[] = {
      {0x20000 | 0x80000, false, 0x480}, {0x20000 | 0x80000, true, 0x80}, {0x20000 | 0x80, false, 0x400},
      {0x80000 | 0x1, false, 0x1},       {0x5, true, 0x5},
  };
  for (const auto& c : kCases) EXPECT_EQ(ConvertStep84Flags(c.flags, c.shared), c.result) << std::hex << c.flags;
  EXPECT_EQ(ImportFileType(1), "QVPR");
  // Types are four characters long, so shorter ones are filled with a space.
  EXPECT_EQ(ImportFileType(10), "DAM ");
  EXPECT_EQ(ImportFileType(0), "ALL ");
  EXPECT_EQ(ExportFileType(8), "EDTN");
  // A number as large as 200 must still give a usable type.
  EXPECT_EQ(ExportFileType(200), "TABS");
}

TEST(RelationshipSorts, ValueListNamesFitAndAreMadeUnique) {
  // The ellipsis is one byte in this encoding, so it counts as a single character towards the
  // limit.
  const std::string e(1, char(0xC9));  // the ellipsis
  // With the six characters of the suffix, 55 makes 61 and is cut, while 53 + 1 + 6 = 60 stands.
  // Numbering that name drops three characters and adds two: 60 - 3 + 2 = 59.
  const std::string long55(55, 'r'), long60(60, 'r');
  const struct {
    std::string relationship;
    std::vector<std::string> taken;
    std::string name;
  } kCases[] = {
      {"Lines", {}, "Lines order"},
      {"Lines", {"Lines order"}, "Lines order 2"},
      {"Lines", {"Lines order", "Lines order 2"}, "Lines order 3"},
      // Cut to leave room for the suffix, ending in the ellipsis.
      {long55, {}, std::string(53, 'r') + e + " order"},
      {long60, {}, std::string(53, 'r') + e + " order"},
      // Longer than 56: three characters go before the number.
      {long55, {std::string(53, 'r') + e + " order"}, std::string(53, 'r') + e + " or 2"},
      {"", {}, " order"},
  };
  for (const auto& c : kCases) {
    // The function asks the callback about each candidate, so the search for a free name needs no
    // list of its own.
    std::string name = SortValueListName(c.relationship, " order", [&](const std::string& n) {
      return std::find(c.taken.begin(), c.taken.end(), n) != c.taken.end();
    });
    EXPECT_EQ(name, c.name) << c.relationship;
    EXPECT_LE(name.size(), kSortValueListNameLimit);
  }
  // Every numbered name taken: none.
  EXPECT_EQ(SortValueListName("A", "", [](const std::string&) { return true; }), "");
}

TEST(OldLayoutObjects, DisplayKindsAndObjectTypes) {
  // The row number is the display kind, the columns are data type and storage kind. Kinds 0 to 4
  // have storage 1, 5 to 8 storage 2 and 9 to 12 storage 3, with the data type starting again at 1
  // in each group. Kind 7 is therefore type 3, storage 2.
  const uint8_t kTypes[][2] = {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {1, 2}, {2, 2},
                               {3, 2}, {4, 2}, {1, 3}, {2, 3}, {3, 3}, {4, 3}};
  for (uint8_t kind = 0; kind <= 12; ++kind) {
    FieldTypes types = DisplayKindTypes(kind);
    EXPECT_EQ(types.dataType, kTypes[kind][0]) << int(kind);
    EXPECT_EQ(types.storageKind, kTypes[kind][1]) << int(kind);
  }
  // The first kind past the table gives data type 0 instead of reading beyond it.
  EXPECT_EQ(DisplayKindTypes(13).dataType, 0);
  using engine::testing::Version2LayoutObject;
  std::string array = Version2LayoutObject(0, Seg(4) + Seg(7) + Big16(5), Pascal("\x11"), 0x0300) +
                      Version2LayoutObject(1, Big16(0x01) + Seg(2) + Seg(6), Pascal("\x12"), 0, 0x0004) +
                      Version2LayoutObject(8, Big16(1) + Big16(84), Pascal("\x21"), 0x0020) +
                      Version2LayoutObject(9, Big16(0), "") +    // its button is the entry before it
                      Version2LayoutObject(9, Big16(5), "") +    // no button there
                      std::string(10, 'x');                      // a partial entry is left out
  ObjectPalette palette;
  // Three different factors give the colour bytes different values, so exchanged red and blue
  // would show in the records.
  palette.colourOf = [](uint8_t index) { return 0x00010203u * index; };
  palette.defaultColour = 0x00FFFFFF;
  std::vector<ObjectFollowUp> follow;
  std::vector<std::string> records = ConvertVersion2Objects(array, palette, &follow);
  // One record comes out for each whole entry, in the same order, so the indexes below match the
  // entries above.
  ASSERT_EQ(records.size(), 5u);
  for (const std::string& r : records) {
    EXPECT_EQ(r.size(), 50u);
    EXPECT_EQ(r.substr(0, 8), Big16(10) + Big16(20) + Big16(30) + Big16(120));
    EXPECT_EQ(r.substr(20, 2), "\xFF\xFF");
  }
  // The field: display kind 7 is a date calculation shown 5 times.
  EXPECT_EQ(records[0][37], 3);
  // Bytes 37 and 36 hold the data type and storage kind that DisplayKindTypes gives for kind 7.
  EXPECT_EQ(records[0][36], 2);
  EXPECT_EQ(records[0].substr(30, 2), Big16(5));
  EXPECT_EQ(records[0][32], 3);
  EXPECT_EQ(records[0][35], 4);
  // Its key names both its old text format and the field it shows.
  EXPECT_EQ(records[0].substr(24, 6), std::string("\x01\x11\0\0\0\0", 6));
  EXPECT_EQ(records[0].substr(38, 6), std::string("\x01\x11\0\0\0\0", 6));
  // The follow-up carries the repetition count out of the layout, since the field definition is a
  // separate record that RaiseRepetitions can then adjust.
  EXPECT_EQ(follow[0].repetitions, 5);
  EXPECT_EQ(follow[0].key, Pascal("\x11"));
  // The text: flag 0x04 moves into the pen word (+0x28), pen bit 0x01 adds 0x02.
  EXPECT_EQ(records[1].substr(18, 2), Big16(0));
  EXPECT_EQ(records[1].substr(30, 2), Big16(0x01 + 0x28 + 0x02));
  // Colour 6 is 0x00010203 * 6 = 0x00060C12, and it is stored with its lowest byte first.
  EXPECT_EQ(records[1].substr(46, 4), std::string("\x12\x0C\x06\x00", 4));  // red, green, blue, 0
  EXPECT_EQ(records[1].substr(40, 4), std::string("\xFF\xFF\xFF\x00", 4));
  // The button and its label share the step; the orphan label becomes type 10.
  EXPECT_EQ(records[2].substr(46, 2), Big16(84));
  EXPECT_EQ(records[2].substr(40, 4), engine::testing::Big32(0x20));
  EXPECT_EQ(records[2].substr(24, 2), Pascal("\x21"));
  EXPECT_EQ(records[3][16], 9);
  // The label takes the flags at 40 and the step at 46 from its button but keeps its own two bytes
  // at 44.
  EXPECT_EQ(records[3].substr(40, 8), records[2].substr(40, 4) + records[3].substr(44, 2) + Big16(84));
  EXPECT_EQ(records[4][16], 10);
}

TEST(OldLayoutObjects, PartsFramesAndWhatEveryConvertedLayoutGets) {
  // Parts: a header and four words become 32 bytes; byte 10 (the break
  // field's length) stays only for kinds 3 and 5.
  const std::string words = Big16(1) + Big16(2) + Big16(3) + Big16(4);
  for (uint8_t kind : {1, 3, 5, 7}) {
    std::string old = Seg(9) + Seg(kind) + words + std::string("\x03", 1);
    std::string part = ConvertVersion2PartRecord(old, 0x00C0B0A0);
    ASSERT_EQ(part.size(), 32u);
    // The first byte counts the bytes after it: 9 for the kind and four words before, 31 in the
    // 32-byte record.
    EXPECT_EQ(part[0], 31);
    EXPECT_EQ(part.substr(1, 9), Seg(kind) + words);
    EXPECT_EQ(part[10], kind == 3 || kind == 5 ? 3 : 0) << int(kind);
    EXPECT_EQ(part.substr(11, 15), std::string(15, '\0'));
    // The colour 0x00C0B0A0 is written lowest byte first, as in the object records.
    EXPECT_EQ(part.substr(26, 6), std::string("\x01\x00\xA0\xB0\xC0\x00", 6));
  }
  // A record too short to hold the four words is returned unchanged.
  EXPECT_EQ(ConvertVersion2PartRecord(Seg(0), 0), Seg(0));
  // The window frame: byte 3 cleared, 0x02000000 set at 20; a short record kept.
  std::string frame = std::string(3, '\x05') + Seg(7) + std::string(16, '\x01') + engine::testing::Big32(0x10) + "xy";
  std::string converted = ConvertWindowFrameRecord(frame);
  EXPECT_EQ(converted.substr(0, 4), std::string("\x05\x05\x05\x00", 4));
  EXPECT_EQ(converted.substr(20, 4), engine::testing::Big32(0x02000010));
  EXPECT_EQ(converted.substr(24), "xy");
  // The flag word takes bytes 20 to 23, so a record of 23 bytes lacks its last byte.
  EXPECT_EQ(ConvertWindowFrameRecord(frame.substr(0, 23)), frame.substr(0, 23));
  // Layout settings: 0x4000 goes only without 0x0200.
  const struct {
    uint16_t flags, result;
  } kHeaders[] = {{0x4000, 0}, {0x4201, 0x4201}, {0x4081, 0x0081}, {0x0200, 0x0200}};
  // The return value has to agree with the data: true exactly when the flags changed. 0x4201 keeps
  // 0x4000 because 0x0200 is set with it.
  for (const auto& c : kHeaders) {
    std::string header = Seg(15) + Seg(0) + Big16(c.flags) + std::string(12, '\x09');
    EXPECT_EQ(AdjustConvertedLayoutHeader(&header), c.flags != c.result);
    EXPECT_EQ(header, Seg(15) + Seg(0) + Big16(c.result) + std::string(12, '\x09')) << std::hex << c.flags;
  }
  // Three bytes hold just the first half of the flag word at 2, so nothing is changed.
  std::string shortHeader = Seg(1) + Seg(0) + Seg(0x40);
  EXPECT_FALSE(AdjustConvertedLayoutHeader(&shortHeader));
  // Buttons: both records of a group with step 84 get its flags converted;
  // a field object holding 84 at the same place is not a button.
  auto object = [](uint8_t type, uint32_t flags, uint16_t step) {
    // Type at 16, flags at 40 and step at 46 are the places used by the converted 50-byte records
    // above.
    std::string r(50, '\0');
    r[16] = char(type);
    r.replace(40, 4, engine::testing::Big32(flags));
    r.replace(46, 2, Big16(step));
    return r;
  };
  const uint32_t old84 = 0x20000 | 0x80000;
  // The 20 bytes at the end are less than a record and must come through untouched.
  std::string objects = object(9, old84, 84) + object(8, old84, 84) + object(0, old84, 84) + object(8, old84, 83) +
                        std::string(20, '\x01');
  EXPECT_TRUE(AdjustConvertedObjects(&objects, true));
  EXPECT_EQ(objects, object(9, 0x80, 84) + object(8, 0x80, 84) + object(0, old84, 84) + object(8, old84, 83) +
                         std::string(20, '\x01'));
  // A second pass finds 0x80 without the old bits and reports no change, so running it again does
  // no harm to these records.
  EXPECT_FALSE(AdjustConvertedObjects(&objects, true));
}

TEST(OldFieldRecords, DefinitionsOptionsAndPrivileges) {
  // The flag word is 0x0CFF. It splits into 0x0407 for the options and 0x00F8 for validation,
  // while 0x0800 appears in neither.
  std::string options = Big16(0x0C07 | 0x00F8) + Seg(9) + Seg(1) + Big16(0x1234) + Big16(2);
  ConvertedField field = ConvertVersion2Definition(Seg(7), &options, 3, 4);
  EXPECT_EQ(field.definition.dataType, 3);
  EXPECT_EQ(field.definition.storageKind, 2);
  EXPECT_EQ(field.definition.indexLanguage, 3);
  EXPECT_EQ(field.definition.codeSet, 4);
  EXPECT_EQ(field.definition.optionFlags, 0x0407);
  EXPECT_EQ(field.definition.validationFlags, 0x00F8);
  EXPECT_EQ(field.definition.repetitions, 2);
  EXPECT_TRUE(field.listBecomesValueList);
  EXPECT_TRUE(field.keepsLookup);
  // The eight old bytes become 18, the size that WidenFieldOptionRecord below extends to 22.
  EXPECT_EQ(field.options, Seg(9) + Seg(3) + Big16(0x1234) + std::string(14, '\0'));
  // A layout showing 5 repetitions raises a definition of 2.
  EXPECT_TRUE(RaiseRepetitions(&field.definition, 5));
  EXPECT_EQ(field.definition.repetitions, 5);
  EXPECT_EQ(field.definition.optionFlags & kDefinitionRepeats, kDefinitionRepeats);
  // Repetitions go up but not down: a layout showing 3 leaves the definition at 5.
  EXPECT_FALSE(RaiseRepetitions(&field.definition, 3));
  // A field without an option record is passed as null and has one repetition.
  EXPECT_EQ(ConvertVersion2Definition(Seg(1), nullptr, 0, 0).definition.repetitions, 1);
  // Five of the eight bytes are too few, so the field is treated as having no options.
  std::string cutOptions = options.substr(0, 5);
  EXPECT_FALSE(ConvertVersion2Definition(Seg(1), &cutOptions, 0, 0).hasOptions);
  EXPECT_EQ(WidenFieldOptionRecord(std::string(18, 'o')), std::string(18, 'o') + std::string(4, '\0'));
  // A record already at 22 bytes stays as it is, so widening twice adds nothing more.
  EXPECT_EQ(WidenFieldOptionRecord(std::string(22, 'o')), std::string(22, 'o'));
  EXPECT_EQ(WidenFieldOptionRecord(std::string(7, 'o')), std::string(7, 'o'));
  // The low two bits are a number from 1 to 3 that becomes a single bit, 1, 2 or 4, and the old
  // bit 4 moves to 8. So 5 is 4 + 1 and gives 8 + 1 = 9; 7 is 4 + 3 and gives 8 + 4 = 0x0C.
  const uint8_t kLookups[][2] = {{1, 1}, {2, 2}, {3, 4}, {5, 0x09}, {7, 0x0C}};
  for (const auto& l : kLookups) EXPECT_EQ(ConvertLookupOptions(l[0]), l[1]) << int(l[0]);
  EXPECT_EQ(ConvertVersion2Privileges(0x000C), 0x060C);
  EXPECT_EQ(AdjustPrivileges(0x0010), 0x2010);
  EXPECT_EQ(AdjustPrivileges(0x0001), 0x0001);
}

// The names are filled in by position, so their order must match the members of the struct. The
// first is replaced by the second and the third by the fourth; the last three keep their names and
// change their arguments.
FormulaFunctionNames Names() {
  return {"DateToText", "DateAsText", "CurrentDate", "Today", "FindPosition", "Choose", "MakeDate"};
}

// Names match in any case and a space before the parenthesis stays. FindPosition gains a fourth
// argument 1, and Choose moves its last argument to the front. Date order 1 exchanges the first
// two arguments, 4 puts the last one first and 5 reverses all three. Commas inside nested
// parentheses or quoted text do not separate arguments.
TEST(OldFormulas, CallsAreRenamedExtendedAndReordered) {
  const struct {
    const char* old;
    int dateOrder;
    const char* now;
    bool unstored;
  } kCases[] = {
      {"datetotext(d) & DateToText (e)", 0, "DateAsText(d) & DateAsText (e)", false},
      {"xDateToText(d)", 0, "xDateToText(d)", false},      // part of a longer name
      {"\"DateToText(d)\"", 0, "\"DateToText(d)\"", false},  // inside quoted text
      {"CurrentDate + 1", 0, "CurrentDate + 1", false},     // no call without "("
      {"CurrentDate() + 1", 0, "Today() + 1", true},
      {"FindPosition(t, \")\", 1)", 0, "FindPosition(t, \")\", 1, 1)", false},
      {"Choose(a, b, If(x, 1, 2))", 0, "Choose(If(x, 1, 2), a, b)", false},
      {"MakeDate(d, m, y)", 0, "MakeDate(d, m, y)", false},
      {"MakeDate(d, m, y)", 1, "MakeDate(m, d, y)", false},
      {"MakeDate(a, b, c)", 5, "MakeDate(c, b, a)", false},
      {"MakeDate(a, (b, c), d)", 4, "MakeDate(d, a, (b, c))", false},
  };
  for (const auto& c : kCases) {
    ConvertedFormula out = ConvertFormulaText(c.old, Names(), ',', c.dateOrder);
    EXPECT_EQ(out.text, c.now) << c.old;
    // Of these rows, the CurrentDate call alone makes the formula unstored.
    EXPECT_EQ(out.becomesUnstored, c.unstored) << c.old;
  }
}

TEST(OldFormulas, FormulasCompileOrGetTheEmptyTextCode) {
  // The compiler's resources have to be in place before the first formula is compiled, so the test
  // stops here if they are not.
  ASSERT_TRUE(core::testing::UseCalcResources());
  core::testing::TestFormulaDocument document;
  // The callback fills in the code whether or not compiling worked; CompiledOrFailed uses the
  // returned flag to decide between that code and the failure code.
  auto compile = [&document](const std::string& text, std::string* code) {
    core::CalcCompileOutcome outcome = core::CompileFormulaText(document, text, nullptr);
    code->assign(outcome.code.begin(), outcome.code.end());
    return outcome.compiled;
  };
  // Every name the conversion writes is a function of this release.
  for (const char* text : {"DateAsText(Today)", "FindPosition(\"ab\", \"b\", 1, 1)", "Choose(1, 2, 3)",
                           "MakeDate(1, 2, 2000)"}) {
    EXPECT_NE(CompiledOrFailed(text, compile), kFailedFormulaCode) << text;
  }
  // The old call with three arguments is converted first, so what gets compiled is the form with
  // the added fourth argument.
  ConvertedFormula converted = ConvertFormulaText("FindPosition(\"ab\", \"b\", 1)", Names(), ',', 0);
  EXPECT_NE(CompiledOrFailed(converted.text, compile), kFailedFormulaCode);
  // A formula that no longer compiles is stored as 05 00.
  EXPECT_EQ(CompiledOrFailed(ConvertFormulaText("NoSuchFunction(1", Names(), ',', 0).text, compile),
            std::string("\x05\x00", 2));
}

}  // namespace
}  // namespace tabulo::documents::convert
