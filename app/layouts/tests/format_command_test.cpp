// Every format code a layout object takes, run through the command's own
// path (RunFormatCode) over a real store, against Python's reading of the
// rules. A selection of a field, a text, a rising line, a rectangle and a
// picture and a text holding symbols, the rectangle locked: for each code the stored bytes of every
// object's record and style (file order) and of the defaults record
// [2][1][24] before and after go to Python, which computes from the bytes
// before, read with `struct`, what each must be after and says where they
// differ (the changed mark 0x20 is checked apart: set on each object that
// changed, never on the locked one). Alert 3406 comes exactly once per
// code that would change a locked object, and the defaults stay. Then,
// with nothing selected, the same codes change only the defaults record
// (460 bytes, the code's items taken from the chosen formats) and no
// object; with a text just drawn selected alone, both that text and the
// defaults take each code, and no alert comes. Codes 22 to 24 (paragraphs, kept in their own records), 36 to 42
// (arranging) and 43 (its dialog's word) are not among them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "storage_facade.h"
#include "test_support.h"
#include "format_command.h"
#include "loaded_layout_fixture.h"
#include "python_script.h"
#include "text_objects.h"

namespace tabulo::layout {
namespace {

// Hexadecimal bytes, "-" for none (an object without a style).
std::string Hex(const uint8_t* bytes, size_t size) { return size == 0 ? "-" : core::testing::Hex(bytes, size); }

class FormatCommandTest : public testing::LoadedLayoutTest {
 protected:
  void SetUp() override {
    LoadedLayoutTest::SetUp();
    ASSERT_EQ(StoreDefaultFormats(slot_, formats_), 0);
  }
  int16_t Add(uint8_t type, LayoutRect bounds, uint16_t flags = 0) { return AddSelectable(type, bounds, true, flags); }
  LayoutObjectRecord& Record(int16_t index) {
    int16_t count = 0;
    return LookupLayoutEntry(window_.id, &count)[index];
  }
  // Each object's stored record and style, then the stored defaults: one line.
  std::string Snapshot() {
    std::string line;
    for (int16_t i = 0; i < Count(); ++i) {
      LayoutObjectRecord r = At(i);
      uint8_t style[kStyleBufferSize] = {};
      const int size = StyleSizeOf(r);
      const bool styled = size > 0 && LoadObjectTextStyle(window_.id, r, style);
      if (styled) {
        if (r.objectType == kFieldObject) SwapFieldTextStyle(reinterpret_cast<FieldTextStyle*>(style));
        else if (size == kTextSymbolStyleSize) SwapTextSymbolStyle(style);
        else if (r.objectType == kTextObject) SwapTextCharStyle(reinterpret_cast<TextCharStyle*>(style));
      }
      SwapObjectRecord(&r);
      line += Hex(reinterpret_cast<const uint8_t*>(&r), sizeof r) + " " + Hex(style, styled ? size_t(size) : 0) + " ";
    }
    uint8_t defaults[kStoredDefaultFormatsSize] = {};
    uint16_t length = 0;
    EXPECT_TRUE(core::StoreGetData(slot_, kDefaultFormatsKey, defaults, &length));
    EXPECT_EQ(length, kStoredDefaultFormatsSize);
    return line + Hex(defaults, sizeof defaults);
  }
  // The codes run one after the other, each line: code, alerts, chosen
  // formats, the bytes before, the bytes after.
  std::string RunCodes(const DefaultFormats& chosen, const int* codes, size_t count, bool pending = false) {
    uint8_t encoded[kStoredDefaultFormatsSize];
    EncodeDefaultFormats(chosen, encoded);
    std::ostringstream lines;
    for (size_t n = 0; n < count; ++n) {
      int alerts = 0;
      FormatCommandHooks hooks;
      hooks.alert = [&alerts](int16_t alert) { alerts += alert == kLockedObjectsAlert ? 1 : 100; };
      const std::string before = Snapshot();
      for (int16_t i = 0; i < Count(); ++i) Record(i).stateFlags &= uint8_t(~kStateChanged);
      const FormatCommandOutcome outcome = RunFormatCode(window_.id, slot_, slot_, codes[n], chosen, pending, hooks);
      EXPECT_FALSE(outcome.stopped);
      lines << codes[n] << ' ' << alerts << ' ' << Hex(encoded, sizeof encoded) << " | " << before << " | "
            << Snapshot() << "\n";
    }
    return lines.str();
  }
  std::string Check(const std::string& lines, const char* round) {
    const std::string path = ::testing::TempDir() + "format_codes_" + round + ".txt";
    std::ofstream(path) << lines;
    return RunPythonFile(TABULO_SOURCE_DIR "/app/layouts/tests/format_codes_expected.py",
                         std::string(round) + " " + path);
  }
};

constexpr int kCodes[] = {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 23,
                          25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 44};

DefaultFormats Chosen() {
  DefaultFormats f;
  FillBuiltInDefaultFormats(&f);
  f.pen = GraphicFormat{7, 4, {}};
  SetColour(f.pen.colour, 0x3366CC);
  f.fill = GraphicFormat{5, 2, {}};
  SetColour(f.fill.colour, 0x00AA55);
  f.baseline = GraphicFormat{3, 2, {}};
  SetColour(f.baseline.colour, 0x112233);
  f.borderFlags = 0x45;
  f.borderSpare = 0;
  f.text.font = 7;
  f.text.size = 18;
  f.text.face = 0x0100 | 0x2000 | 0x0004;
  f.text.paragraphFlags = 0x02 | 0x10 | 0x80 | 0x40;
  SetColour(f.text.colour, 0x0000CC);
  f.text.ascent = 15;
  f.text.lineHeight = 22;
  for (size_t i = 0; i < sizeof f.numberFormat; ++i) f.numberFormat[i] = uint8_t(0x30 + i);
  for (size_t i = 0; i < sizeof f.dateFormat; ++i) f.dateFormat[i] = uint8_t(0x60 + i);
  for (size_t i = 0; i < sizeof f.timeFormat; ++i) f.timeFormat[i] = uint8_t(0x90 + i);
  f.pictureFormat = 0x0041 | 0x0010;
  f.fieldOptions = 0x0005;
  f.displayKind = 5;
  f.repetitions = 3;
  const uint8_t list[6] = {2, 7, 9, 0, 0, 0};
  std::memcpy(f.valueList, list, sizeof list);
  f.portalFlags = 0x0003;
  f.portalRows = 6;
  return f;
}

TEST_F(FormatCommandTest, EachCodeGivesPythonsBytesLockedObjectsStayAndNothingSelectedChangesTheDefaults) {
#ifdef _WIN32
  GTEST_SKIP() << "no Python under Wine";
#endif
  Add(kFieldObject, {20, 20, 36, 120});
  const int16_t text = Add(kTextObject, {50, 20, 70, 120});
  const int16_t line = Add(kRisingLine, {80, 20, 100, 120});
  Add(kRectangle, {110, 20, 130, 120}, kObjectLocked);
  const int16_t picture = Add(kPictureObject, {140, 20, 180, 120});
  // A white pen turns black with a new pattern; a picture's colour flag stays through code 34.
  SetColour(Record(line).tail.graphic.pen.colour, 0xFFFFFF);
  Record(picture).kind.picture.flags = 0x0040 | 0x0003;
  // A text holding symbols keeps number, date and time formats in its 138-byte style.
  LayoutObjectRecord symbols;
  uint8_t style[kStyleBufferSize];
  NewObjectRecord(kTextObject, {190, 20, 210, 120}, &symbols, style, nullptr, formats_);
  symbols.kind.text.flags = kTextHasSymbols;
  symbols.stateFlags = kStateSelected;
  ASSERT_GE(AddObjectRecord(window_.id, &symbols, style, formats_), 0);
  const DefaultFormats chosen = Chosen();

  const std::string selected = RunCodes(chosen, kCodes, sizeof kCodes / sizeof kCodes[0]);
  const std::string out = Check(selected, "selected");
  EXPECT_EQ(out, "checked 30 codes\n") << out;

  for (int16_t i = 0; i < Count(); ++i) Record(i).stateFlags &= uint8_t(~kStateSelected);
  const std::string none = RunCodes(chosen, kCodes, sizeof kCodes / sizeof kCodes[0]);
  const std::string out2 = Check(none, "none");
  EXPECT_EQ(out2, "checked 30 codes\n") << out2;

  // A text just drawn and selected alone takes each code, as the defaults do.
  Record(text).stateFlags |= kStateSelected;
  const std::string pending = RunCodes(chosen, kCodes, sizeof kCodes / sizeof kCodes[0], true);
  const std::string out3 = Check(pending, "pending");
  EXPECT_EQ(out3, "checked 30 codes\n") << out3;
}

// The codes no object takes (13, 15, 23, 26, 33) still tell of a selected
// locked object once, as every code that would change one does, and change
// no object; a rectangle locked, a field selected beside it.
TEST_F(FormatCommandTest, CodesNoObjectTakesStillTellOfLockedObjects) {
  const int16_t field = Add(kFieldObject, {20, 20, 36, 120});
  Add(kRectangle, {110, 20, 130, 120}, kObjectLocked);
  const LayoutObjectRecord before = At(field);
  const TextCharStyle style = Style(field);
  for (const int code : {13, 15, 23, 26, 33}) {
    SCOPED_TRACE(code);
    int alerts = 0;
    FormatCommandHooks hooks;
    hooks.alert = [&alerts](int16_t alert) { alerts += alert == kLockedObjectsAlert ? 1 : 100; };
    const FormatCommandOutcome outcome = RunFormatCode(window_.id, slot_, slot_, code, Chosen(), false, hooks);
    EXPECT_EQ(alerts, 1);
    EXPECT_TRUE(outcome.appliedToObjects);
    EXPECT_EQ(outcome.changed, 0);
    const LayoutObjectRecord after = At(field);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    const TextCharStyle now = Style(field);
    EXPECT_EQ(std::memcmp(&style, &now, sizeof style), 0);
  }
}

// With nothing selected, the text codes that change no part of a style
// (13, 15) leave the default character style as stored, where the whole
// chosen style used to replace it; code 14 next to them takes the size alone.
TEST_F(FormatCommandTest, TextCodesOfNoPartLeaveTheDefaultStyle) {
  const struct {
    int code;
    int16_t size;
  } cases[] = {{13, 12}, {15, 12}, {14, 18}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    ASSERT_EQ(StoreDefaultFormats(slot_, formats_), 0);
    const FormatCommandOutcome outcome = RunFormatCode(window_.id, slot_, slot_, c.code, Chosen(), false, {});
    EXPECT_FALSE(outcome.appliedToObjects);
    DefaultFormats stored;
    ASSERT_EQ(LoadDefaultFormats(slot_, slot_, &stored), 0);
    EXPECT_EQ(stored.text.font, formats_.text.font);
    EXPECT_EQ(stored.text.size, c.size);
    EXPECT_EQ(stored.text.face, formats_.text.face);
    EXPECT_EQ(stored.text.paragraphFlags, formats_.text.paragraphFlags | (c.code == 14 ? 0x40 : 0));
    EXPECT_EQ(ColourOf(stored.text.colour), ColourOf(formats_.text.colour));
  }
}

// Object Format's code 43 goes through the same path as the palettes'
// codes: the selected unlocked field takes the dialog's sliding word, the
// locked rectangle beside it is told of once and keeps its flags.
TEST_F(FormatCommandTest, TheSlidingCodeReachesTheSelection) {
  const int16_t field = Add(kFieldObject, {20, 20, 36, 120});
  const int16_t locked = Add(kRectangle, {110, 20, 130, 120}, kObjectLocked);
  const uint16_t lockedFlags = At(locked).objectFlags;
  DefaultFormats chosen = Chosen();
  chosen.slidingFlags = 0x8230;
  int alerts = 0;
  FormatCommandHooks hooks;
  hooks.alert = [&alerts](int16_t alert) { alerts += alert == kLockedObjectsAlert ? 1 : 100; };
  const FormatCommandOutcome outcome = RunFormatCode(window_.id, slot_, slot_, kSlidingCode, chosen, false, hooks);
  EXPECT_TRUE(outcome.appliedToObjects);
  EXPECT_EQ(outcome.changed, 1);
  EXPECT_EQ(alerts, 1);
  EXPECT_EQ(At(field).objectFlags & 0xF271, 0x8230);
  EXPECT_EQ(At(locked).objectFlags, lockedFlags);
}

}  // namespace
}  // namespace tabulo::layout
