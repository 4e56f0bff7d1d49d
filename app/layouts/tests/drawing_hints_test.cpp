// The drawing hints of a layout's objects. Against Python: 60 objects of
// every kind at pseudo-random places over a small area (so that many meet
// and a few share their bounds exactly), with random facts, each given the
// four hint bits by the rules as Python states them (a later object's
// bounds, one point in for fields and texts, meeting; a later field or text
// of exactly the same bounds), the other flags kept, removed objects and
// objects without hints left alone. A table of the facts read from
// records and styles: fills without pattern, with a drop shadow, white;
// numbers, dates and times as entered or formatted; borders and baselines
// with and without a pattern; a striped portal's row fill.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "drawing_hints.h"
#include "object_array_fixture.h"
#include "python_script.h"

namespace tabulo::layout {
namespace {

using testing::Object;

GraphicFormat Fill(uint8_t pattern, uint8_t effect, uint32_t colour) {
  GraphicFormat f{pattern, effect, {}};
  SetColour(f.colour, colour);
  return f;
}

constexpr char kPythonHints[] = R"PY(
import sys
def meets(a, b):
    return a[1] < b[3] and b[1] < a[3] and a[0] < b[2] and b[0] < a[2]
objects = [tuple(int(w) for w in line.split()) for line in sys.stdin.read().split(";") if line.strip()]
# type, text flags, removed, flags, top, left, bottom, right, opaque, plain, formatted
for n, o in enumerate(objects):
    kind, textflags, removed, flags, box, facts = o[0], o[1], o[2], o[3], o[4:8], o[8:11]
    takes = kind in (0, 11) or (kind == 1 and textflags & 8)
    if removed or not takes:
        print(flags)
        continue
    covered = exact = False
    for later in objects[n + 1:]:
        if later[2] or later[0] in (8, 9):
            continue
        b = list(later[4:8])
        if later[0] in (0, 1):
            b = [b[0] + 1, b[1] + 1, b[2] - 1, b[3] - 1]
        covered = covered or meets(b, box)
        exact = exact or (later[0] in (0, 1) and tuple(later[4:8]) == tuple(box))
    opaque, plain, formatted = facts
    hints = (0x100 if plain and not covered else 0) | (0 if covered else 4) | (0x400 if opaque or exact else 0) \
        | (0x800 if formatted or (covered and not opaque) else 0)
    print((flags & ~0x0D04) | hints)
)PY";

TEST(DrawingHints, EqualPythonsOverManyMeetingObjects) {
#ifdef _WIN32
  GTEST_SKIP() << "no Python under Wine";
#endif
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t below) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % below;
  };
  const uint8_t kinds[] = {kFieldObject, kTextObject, kTextObject, kRectangle, kPortalObject, kGroupStart, kOval};
  std::vector<LayoutObjectRecord> records;
  std::vector<HintFacts> facts;
  std::ostringstream data;
  for (int n = 0; n < 60; ++n) {
    // Bounds on a coarse grid, so that equal bounds happen.
    const int16_t top = int16_t(next(8) * 10), left = int16_t(next(8) * 10);
    LayoutObjectRecord r = Object(kinds[next(sizeof kinds)], {top, left, int16_t(top + 10 + next(3) * 10),
                                                             int16_t(left + 10 + next(3) * 10)});
    if (r.objectType == kTextObject && next(2)) r.kind.text.flags = 0x08;
    if (next(10) == 0) r.stateFlags = kStateRemoved;
    r.objectFlags = uint16_t(next(0x10000));
    HintFacts f;
    f.opaque = next(2) != 0;
    f.plain = !f.opaque || next(2) != 0;
    f.formatted = next(2) != 0;
    records.push_back(r);
    facts.push_back(f);
    data << int(r.objectType) << ' ' << r.kind.text.flags << ' ' << int(r.stateFlags != 0) << ' ' << r.objectFlags
         << ' ' << r.bounds.top << ' ' << r.bounds.left << ' ' << r.bounds.bottom << ' ' << r.bounds.right << ' '
         << f.opaque << ' ' << f.plain << ' ' << f.formatted << ";";
  }
  // The objects go to Python on its input, after the program.
  const std::string program = std::string("import io, sys\nsys.stdin = io.StringIO(") + '"' + data.str() + '"' +
                              ")\n" + kPythonHints;
  const std::string out = RunPythonScript(program.c_str());
  ASSERT_FALSE(out.empty()) << "Python gave nothing";
  ApplyDrawingHints(ObjectArray{records.data(), int16_t(records.size())}, facts);
  std::istringstream expected(out);
  int covered = 0;
  for (size_t n = 0; n < records.size(); ++n) {
    unsigned want = 0;
    ASSERT_TRUE(expected >> want) << "Python's line " << n;
    EXPECT_EQ(records[n].objectFlags, want) << "object " << n;
    covered += TakesDrawingHints(records[n]) && !(records[n].objectFlags & kHintDrawnWhole);
  }
  EXPECT_GT(covered, 5) << "the objects should meet often";
}

TEST(DrawingHints, FactsFromRecordsAndStyles) {
  struct Case {
    const char* what;
    uint8_t type;
    GraphicFormat fill;
    uint8_t dataType;
    uint16_t formatWord;  // number or time flags, or the date kind
    uint8_t borders;
    uint8_t penPattern, baselinePattern;
    uint16_t portalFlags;
    bool opaque, plain, formatted;
  } cases[] = {
      {"text without fill", kTextObject, Fill(1, 0, 0xCCEEFF), 0, 0, 0, 1, 1, 0, false, true, false},
      {"text solid white", kTextObject, Fill(2, 0, kPaletteWhite), 0, 0, 0, 1, 1, 0, true, true, false},
      {"text solid colour", kTextObject, Fill(2, 0, 0xCCEEFF), 0, 0, 0, 1, 1, 0, true, false, false},
      {"text with a drop shadow", kTextObject, Fill(2, 4, 0xCCEEFF), 0, 0, 0, 1, 1, 0, false, true, false},
      {"embossed field", kFieldObject, Fill(2, 1, 0xCCEEFF), 1, 0, 0, 1, 1, 0, true, false, false},
      {"number as entered", kFieldObject, Fill(1, 0, 0), 2, 0x0001, 0, 1, 1, 0, false, true, false},
      {"number formatted", kFieldObject, Fill(1, 0, 0), 2, 0x000A, 0, 1, 1, 0, false, true, true},
      {"date as entered", kFieldObject, Fill(1, 0, 0), 3, 0, 0, 1, 1, 0, false, true, false},
      {"date formatted", kFieldObject, Fill(1, 0, 0), 3, 7, 0, 1, 1, 0, false, true, true},
      {"time as entered", kFieldObject, Fill(1, 0, 0), 4, 0x0008, 0, 1, 1, 0, false, true, false},
      {"time formatted", kFieldObject, Fill(1, 0, 0), 4, 0x0007, 0, 1, 1, 0, false, true, true},
      {"text field with borders", kFieldObject, Fill(1, 0, 0), 1, 0, 0x0F, 2, 1, 0, false, true, true},
      {"borders without a pattern", kFieldObject, Fill(1, 0, 0), 1, 0, 0x0F, 1, 1, 0, false, true, false},
      {"baselines with a pattern", kFieldObject, Fill(1, 0, 0), 1, 0, 0x40, 1, 2, 0, false, true, true},
      {"portal filled", kPortalObject, Fill(2, 0, 0xCCEEFF), 0, 0, 0, 1, 1, 0, true, false, false},
      {"striped portal: its rows' fill", kPortalObject, Fill(2, 0, 0xCCEEFF), 0, 0, 0, 1, 1, 0x02, false, true,
       false},
  };
  for (const Case& c : cases) {
    LayoutObjectRecord r = Object(c.type, {0, 0, 20, 100});
    uint8_t style[kStyleBufferSize] = {};
    if (c.type == kTextObject) {
      r.tail.graphic.fill = c.fill;
    } else if (c.type == kFieldObject) {
      r.kind.field.dataType = c.dataType;
      FieldTextStyle field{};
      field.fill = c.fill;
      if (c.dataType == 3) field.dateFormat[0] = uint8_t(c.formatWord);
      std::memcpy(c.dataType == 4 ? field.timeFormat : field.numberFormat, &c.formatWord, 2);
      field.borderFlags = c.borders;
      field.pen = Fill(c.penPattern, 1, 0);
      field.baseline = Fill(c.baselinePattern, 1, 0);
      std::memcpy(style, &field, sizeof field);
    } else {
      r.kind.portal.flags = c.portalFlags;
      PortalStyle portal{Fill(2, 1, 0), c.fill, Fill(1, 0, 0)};
      std::memcpy(style, &portal, sizeof portal);
    }
    const HintFacts f = HintFactsOf(r, c.type == kTextObject ? nullptr : style);
    EXPECT_EQ(f.opaque, c.opaque) << c.what;
    EXPECT_EQ(f.plain, c.plain) << c.what;
    EXPECT_EQ(f.formatted, c.formatted) << c.what;
  }
}

}  // namespace
}  // namespace tabulo::layout
