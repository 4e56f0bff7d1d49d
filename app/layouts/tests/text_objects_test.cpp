// Typed text objects: the new text's box, the symbol and tab scan (a
// closing pair before the opening one is no merge field), the 138-byte
// style of a text with symbols stored and read back with its formats, and
// which ended edits leave nothing (an empty text without pen and fill);
// a typed text's style runs moved onto its stored text: each run that
// starts at a word starts at that word in the stored text, one inside a
// merge field at its brackets, and texts that differ elsewhere keep them;
// which objects lie inside a group.
#include <gtest/gtest.h>

#include <cstring>

#include "loaded_layout_fixture.h"
#include "scraps.h"
#include "text_objects.h"

namespace tabulo::layout {
namespace {

TEST(NewTextBox, FromTheClickAndTheLineHeight) {
  TextCharStyle style{};
  style.ascent = 11;
  style.lineHeight = 15;
  const LayoutRect box = NewTextBox(LayoutPoint{100, 40}, style);
  EXPECT_EQ(box.top, 94);
  EXPECT_EQ(box.left, 40);
  EXPECT_EQ(box.bottom, 111);
  EXPECT_EQ(box.right, 65);
}

TEST(ScanTextSymbols, SymbolsAndTabs) {
  const struct {
    const char* text;
    uint16_t before, after;
  } cases[] = {
      {"Total ##", 0, 0x08},     {"Total #", 0x08, 0},      {"Page @@", 0, 0x08},   {"Date //", 0, 0x08},
      {"Time ::", 0, 0x08},      {"Rec ||", 0, 0x08},       {"<<City>>", 0, 0x08},  {">>City<<", 0, 0},
      {"a\tb", 0, 0x04},         {"end\t", 0x02, 0x06},     {"plain", 0x0C, 0},     {"", 0x08, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ScanTextSymbols(c.before, c.text), c.after) << c.text;
}

TEST(IsEmptyBorderlessText, OnlyEmptyTextsWithoutPenOrFill) {
  DefaultFormats formats;
  FillBuiltInDefaultFormats(&formats);
  LayoutObjectRecord text;
  uint8_t style[kStyleBufferSize];
  NewObjectRecord(kTextObject, {0, 0, 10, 10}, &text, style, nullptr, formats);
  EXPECT_TRUE(IsEmptyBorderlessText(text, ""));
  EXPECT_FALSE(IsEmptyBorderlessText(text, "x"));
  LayoutObjectRecord framed = text;
  framed.tail.graphic.pen = GraphicFormat{2, 1, {}};
  EXPECT_FALSE(IsEmptyBorderlessText(framed, ""));
  LayoutObjectRecord zeroPen = framed;
  zeroPen.tail.graphic.pen.width = 0;
  EXPECT_TRUE(IsEmptyBorderlessText(zeroPen, ""));
  LayoutObjectRecord filled = text;
  filled.tail.graphic.fill.pattern = 2;
  EXPECT_FALSE(IsEmptyBorderlessText(filled, ""));
}

TEST(IsInsideGroup, MoreStartsThanEndsBelow) {
  // Types from the bottom of the stack: S a group's start, E its end, T a text.
  const struct {
    const char* stack;
    int16_t index;
    bool inside;
  } cases[] = {{"T", 0, false}, {"ST", 1, true}, {"STE", 1, true}, {"STET", 3, false},
               {"SSTET", 4, true}, {"SSTEET", 5, false}, {"TST", 0, false}};
  for (const auto& c : cases) {
    std::vector<LayoutObjectRecord> records(std::strlen(c.stack));
    for (size_t i = 0; i < records.size(); ++i) {
      std::memset(&records[i], 0, sizeof records[i]);
      records[i].objectType = c.stack[i] == 'S' ? kGroupStart : c.stack[i] == 'E' ? kGroupEnd : kTextObject;
    }
    EXPECT_EQ(IsInsideGroup(records.data(), int16_t(records.size()), c.index), c.inside) << c.stack << " " << c.index;
  }
}

TEST(MoveRunsToStoredText, RunsFollowTheirWordsPastMergeFields) {
  // The typed and stored texts, the places runs start at ("@" a word of the
  // typed text, "<" inside a merge field: its brackets in both), and
  // whether the runs can move at all.
  const struct {
    const char* typed;
    const char* stored;
    std::vector<std::string> starts;
    bool moves;
  } cases[] = {
      {"Dear <<City>> friend", "Dear <<BAAECAFB>> friend", {"@Dear", "@friend", "<City"}, true},
      {"<<Name>>, <<City>>", "<<BAC>>, <<BAAECAFBGH>>", {"@, ", "<City", "<Name"}, true},
      {"No merge << here", "No merge << here", {"@here"}, true},
      {"Dear <<City>>", "Dear Sir <<X>>", {"@Dear"}, false},
  };
  for (const auto& c : cases) {
    const std::string typed = c.typed, stored = c.stored;
    std::vector<XStyleScrapElement> runs;
    std::vector<int32_t> expected;
    for (const std::string& start : c.starts) {
      XStyleScrapElement run;
      const std::string word = start.substr(1);
      run.start = int32_t(start[0] == '@' ? typed.find(word) : typed.find(word) - 2 + 1);
      runs.push_back(run);
      expected.push_back(int32_t(start[0] == '@' ? stored.find(word) : stored.rfind("<<", stored.find(">>", typed.find(word) - 2))));
    }
    // Inside a merge field: the run starts one past its first bracket.
    std::vector<uint8_t> scrap = WriteStyleScrap(runs), before = scrap;
    ASSERT_EQ(MoveRunsToStoredText(typed, stored, &scrap), c.moves) << typed;
    if (!c.moves) {
      EXPECT_EQ(scrap, before) << typed;
      continue;
    }
    std::vector<XStyleScrapElement> moved;
    ASSERT_TRUE(ReadStyleScrap(scrap.data(), scrap.size(), &moved));
    ASSERT_EQ(moved.size(), runs.size());
    for (size_t i = 0; i < moved.size(); ++i) EXPECT_EQ(moved[i].start, expected[i]) << typed << " run " << i;
  }
}

class SymbolStyleTest : public testing::LoadedLayoutTest {};

TEST_F(SymbolStyleTest, TheSymbolStyleIsStoredIn138Bytes) {
  LayoutObjectRecord record;
  uint8_t style[kStyleBufferSize];
  NewObjectRecord(kTextObject, {0, 0, 20, 80}, &record, style, nullptr, formats_);
  const int16_t index = AddObjectRecord(window_.id, &record, style, formats_);
  ASSERT_GE(index, 0);
  formats_.numberFormat[19] = 3;  // three decimals in the defaults
  TextCharStyle chars = formats_.text;
  chars.size = 18;
  TextSymbolStyle(chars, formats_, style);
  record.kind.text.flags = ScanTextSymbols(record.kind.text.flags, "Total ##");
  ASSERT_EQ(StyleSizeOf(record), kTextSymbolStyleSize);
  ASSERT_TRUE(SaveObjectTextStyle(window_.id, &record, style));
  uint8_t back[kStyleBufferSize];
  ASSERT_TRUE(LoadObjectTextStyle(window_.id, record, back));
  EXPECT_EQ(reinterpret_cast<const TextCharStyle*>(back)->size, 18);
  EXPECT_EQ(back[18 + 19], 3);
}

}  // namespace
}  // namespace tabulo::layout
