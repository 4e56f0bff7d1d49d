// Old files are outside input: records, steps, attached data and whole
// files of the earlier releases, cut short and mutated at random, go
// through every conversion without reading or writing out of bounds (the
// native build runs this under the address and undefined-behaviour
// sanitizers).
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "accepting_host.h"
#include "convert_file_dialog.h"
#include "earlier_release_files.h"
#include "old_field_records.h"
#include "old_file_refs.h"
#include "old_formulas.h"
#include "old_layout_objects.h"
#include "old_script_steps.h"
#include "overlong_field_names.h"
#include "storage_fixture.h"

namespace tabulo::documents::convert {
namespace {

using engine::testing::Pascal;
using engine::testing::Seg;

// Overwrites one to six bytes at random places, then half the time cuts the string to a length
// from zero to its full size, so a result can be empty but never longer than its input. The early
// return for an empty string keeps the modulo by size from dividing by zero.
std::string Mutated(std::mt19937& random, std::string bytes) {
  if (bytes.empty()) return bytes;
  int changes = 1 + int(random() % 6);
  for (int i = 0; i < changes; ++i) bytes[random() % bytes.size()] = char(random());
  if (random() % 2) bytes.resize(random() % (bytes.size() + 1));
  return bytes;
}

// The pointer borrows the string's own bytes, so the string has to outlive the call it is passed
// to.
const uint8_t* U(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// Takes the first five bytes of the parsed name as the key, so a damaged name gives a short or
// empty key to the code that writes the record.
std::string AnyKey(const Version2FileRef& ref, void*) { return ref.name.substr(0, 5); }

// The seed is fixed, so a failing round comes back on the next run. Nothing is compared here: the
// test passes when every conversion returns.
TEST(OldInput, MutatedRecordsConvertWithinBounds) {
  std::mt19937 random(4711);
  const std::string ref = engine::testing::Version2FileRef("SALES.QV", "Disk:Folder");
  const std::string listRef = engine::testing::Version2ListFileRef("\x03\x81\x02\x03");
  const std::string step = engine::testing::Version2Step(6, 0x0808, Pascal("Go") + std::string(3, '\0') + ref + Pascal("Z"));
  std::string objects;
  for (uint8_t type = 0; type <= 11; ++type)
    objects += engine::testing::Version2LayoutObject(type, "\x00\x02\x00\x54", Pascal("\x11"), 0x22);
  std::string spec(364, 's');
  for (int round = 0; round < 600; ++round) {
    for (const std::string* record : {&ref, &listRef}) {
      std::string bytes = Mutated(random, *record);
      // The same damaged bytes are read in both byte orders, since callers use either.
      for (bool swapped : {false, true}) {
        Version2FileRef parsed = ParseVersion2FileRef(U(bytes), bytes.size(), swapped);
        std::string zone = "Z";
        Version2RefItems(parsed, &zone, "Y");
      }
    }
    RefItems items = {{"SPEC", Mutated(random, spec)}, {"PATH", Mutated(random, "A:B.QV")},
                      {"NAME", Mutated(random, Pascal("X.TQ3"))}, {"RPTH", Mutated(random, "B.TQ3")}};
    Version2ListRefItems(items, nullptr, "");
    UpdateVersion3RefItems(&items);
    std::vector<ConvertedStep> steps;
    for (uint8_t code : {uint8_t(1), uint8_t(15), uint8_t(35), uint8_t(36), uint8_t(37), uint8_t(57), uint8_t(63),
                         uint8_t(64), uint8_t(2), uint8_t(100)}) {
      // Every code gets the same record with byte 1 replaced. The code goes in before the
      // mutation, which may change it again or cut the record off ahead of it.
      std::string bytes = step;
      bytes[1] = char(code);
      bytes = Mutated(random, bytes);
      steps.push_back(ConvertVersion2Step(U(bytes), bytes.size(), Pascal("\x03")));
      // A filler of 0 to 1199 bytes moves the reference about, so data falls on both sides of the
      // sizes the conversions need, such as the 929 bytes that code 63 takes up to the end of its
      // reference.
      std::string data = Mutated(random, std::string(random() % 1200, 'd') + ref);
      std::string key;
      ConvertAttachedData(&steps.back(), &data, AnyKey, nullptr, &key);
      StepRecordBytes(steps.back(), key);
    }
    for (const ConvertedStep& s : RebuildStepList(steps)) StepRecordBytes(s, "");
    std::vector<ObjectFollowUp> follow;
    ObjectPalette palette;
    std::vector<std::string> converted = ConvertVersion2Objects(Mutated(random, objects), palette, &follow);
    std::string array;
    for (const std::string& record : converted) array += record;
    AdjustConvertedObjects(&array, random() % 2 == 0);
    // The intact array went through above; this damaged copy can also end inside a 50-byte record.
    std::string mutatedArray = Mutated(random, array);
    AdjustConvertedObjects(&mutatedArray, false);
    std::string header = Mutated(random, Seg(15) + Seg(0) + "\x40\x00" + std::string(12, 'h'));
    AdjustConvertedLayoutHeader(&header);
    // Kind 3 keeps a length from byte 10, but this record ends after ten bytes, so that byte is
    // absent even before mutation.
    ConvertVersion2PartRecord(Mutated(random, Seg(9) + Seg(3) + std::string(8, 'p')), 0x00C0C0C0);
    ConvertWindowFrameRecord(Mutated(random, std::string(26, 'w')));
    std::string options = Mutated(random, std::string(18, 'o'));
    ConvertVersion2Definition(Mutated(random, Seg(7)), &options, 1, 2);
    WidenFieldOptionRecord(options);
    FormulaFunctionNames names{"A", "B", "C", "D", "E", "F", "G"};
    // The outer call is left open on purpose of the input itself: the text has a quoted
    // parenthesis, nested calls and a bracketed argument, and ends without closing G.
    ConvertFormulaText(Mutated(random, "G(E(\"(\", F(1, 2, 3)), (C(), A(x, y)), 3"), names, ',', int(random() % 7));
  }
}

class OldFileInput : public core::testing::StorageTest {};

TEST_F(OldFileInput, CutAndMutatedOldFilesFailCleanly) {
  engine::testing::EarlierReleaseContent content;
  content.SetVersion("Pro 2.0");
  // Serials 0x81 to 0x98 give 24 fields, enough for the modulo 13 below to use each display kind
  // from 0 to 12.
  for (uint8_t serial = 0x81; serial < 0x81 + 24; ++serial) {
    content.Put({Seg(3), Seg(5), Seg(serial), Seg(1)}, "Field " + std::to_string(serial));
    content.Put({Seg(3), Seg(5), Seg(serial), Seg(2)}, Seg(serial % 13) + std::string(11, '\0'));
  }
  std::string good = content.SmallBlockFileBytes(300);
  ASSERT_GE(good.size(), 512u * 4);
  std::mt19937 random(815);
  int converted = 0;
  for (int round = 0; round < 40; ++round) {
    std::string bytes = good;
    if (round % 2) bytes.resize(random() % bytes.size());
    // The bound is drawn again before each pass; the first pass always runs and eight is the most.
    // A file cut to nothing is skipped.
    for (int i = 0; i < 1 + int(random() % 8); ++i)
      if (!bytes.empty()) bytes[random() % bytes.size()] = char(random());
    std::string name = "Fuzz" + std::to_string(round) + ".QV";
    {
      // The inner scope closes the stream, so the bytes are written out before the conversion
      // opens the file.
      std::ofstream out(folder_.PathOf(name), std::ios::binary);
      out << bytes;
    }
    std::string made = "Fuzz" + std::to_string(round) + ".TQ5";
    testing::AcceptingHost host(folder_.Spec(made));
    QVFS spec = folder_.Spec(name);
    // A nonzero result is a refusal, which is an accepted outcome for a damaged file.
    if (ConvertOldFileBlocks(host, &spec, kClassSmallBlocks) != 0) continue;
    ++converted;
    // What converts reads whole: its field names are walked. (A damaged file
    // is not opened through the store here: its host retries failed reads
    // until the user gives up.)
    int16_t slot = OpenFile(made, true);
    HasOverlongFieldNames(slot);
    // The file is closed first, while its cursor still exists, and the cursor is freed afterwards.
    EXPECT_EQ(core::StoreCloseFile(slot), 0);
    core::StoreFreeCursor(slot);
  }
  // Most damage is found; whatever converts is a whole new file.
  EXPECT_LT(converted, 40);
}

}  // namespace
}  // namespace tabulo::documents::convert
