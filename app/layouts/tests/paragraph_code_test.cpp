// The paragraph and tab stops dialogs' results on layout objects over a real
// store. The values go through the dialogs' own rules (check, store, tab
// stop edits) on the paragraph the top field holds, then codes 24 and 22
// reach the selection: a field's and a text's character flags and their
// stored paragraphs (read back, and the stored form decoded big-endian by
// hand). A default paragraph leaves no scrap and clears the custom flag; a
// refused indent or a taken tab position applies nothing; the kept styles
// undo and redo the paragraph with the style; a text typed on keeps its
// paragraph (the stored values' reader finds both as a styled text value)
// and a deleted one takes it along.
#include <gtest/gtest.h>

#include <cstring>

#include "apply_formats.h"
#include "layout_object_store.h"
#include "loaded_layout_fixture.h"
#include "key_schema.h"
#include "layout_keys.h"
#include "loaded_layouts.h"
#include "scraps.h"
#include "storage_facade.h"
#include "values/stored_values.h"
#include "paragraph_code.h"
#include "paragraph_rules.h"
#include "style_undo.h"
#include "tab_stop_rules.h"

namespace tabulo::layout {
namespace {

constexpr uint16_t kSingle = 0x0008, kDouble = 0x0010, kCustom = 0x0020;

class ParagraphCodeTest : public testing::LoadedLayoutTest {
 protected:
  void SetUp() override {
    LoadedLayoutTest::SetUp();
    field_ = Add(kFieldObject, {10, 10, 30, 200});
    text_ = Add(kTextObject, {60, 10, 80, 200});
    ASSERT_GE(std::min(field_, text_), 0);
  }
  int16_t Add(uint8_t type, LayoutRect bounds) {
    LayoutObjectRecord record;
    uint8_t style[kStyleBufferSize];
    NewObjectRecord(type, bounds, &record, style, nullptr, formats_);
    reinterpret_cast<TextCharStyle*>(style)->paragraphFlags = 0x0001 | kSingle;
    record.stateFlags = kStateSelected;
    return AddObjectRecord(window_.id, &record, style, formats_);
  }
  uint16_t Flags(int16_t index) {
    uint8_t style[kStyleBufferSize];
    EXPECT_TRUE(LoadObjectTextStyle(window_.id, At(index), style));
    return reinterpret_cast<TextCharStyle*>(style)->paragraphFlags;
  }
  XParaStyle Paragraph(int16_t index) { return ObjectParagraph(window_.id, At(index), Flags(index)); }
  XParaStyle Paragraph() { return Paragraph(field_); }
  std::vector<uint8_t> StoredScrap() { return StoredScrap(field_); }
  std::vector<uint8_t> StoredScrap(int16_t index) {
    std::vector<uint8_t> bytes;
    if (!ReadObjectTextItem(window_.id, At(index), kParaScrapItemKey, &bytes)) bytes.clear();
    return bytes;
  }
  // Formats carrying what a dialog run left in its paragraph and flags.
  DefaultFormats Chosen(const XParaStyle& paragraph, uint16_t flags) {
    DefaultFormats chosen = formats_;
    PackParagraphStyle(paragraph, chosen.paragraphStyle);
    chosen.text.paragraphFlags = flags;
    return chosen;
  }
  int16_t field_ = -1, text_ = -1;
};

int32_t Big32(const uint8_t* at) { return int32_t(uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | at[2] << 8 | at[3]); }

TEST_F(ParagraphCodeTest, ParagraphDialogValuesReachTheSelectedFieldAndText) {
  using namespace fieldtext;
  const struct {
    const char* what;
    double line;
    int16_t unit;
    double left, first;
    int alignment;
    uint16_t wantSpacing;  // the field's and the text's spacing flags
    bool wantScrap;
  } cases[] = {
      {"one line: single, the default paragraph", 1, kUnitLines, 0, 0, 0, kSingle, false},
      {"two lines: double, the default paragraph", 2, kUnitLines, 0, 0, 0, kDouble, false},
      {"one and a half lines: neither", 1.5, kUnitLines, 0, 0, 0, 0, true},
      {"one and a half lines shown in points", ConvertSpacing(1.5, kUnitLines, kUnitPoints), kUnitPoints, 0, 0, 0, 0,
       true},
      {"a first line hanging by the whole left indent", 1, kUnitLines, 0.5, -0.5, 0, kSingle, true},
      {"centred, single: the default for centred", 1, kUnitLines, 0, 0, 1, kSingle, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    XParaStyle paragraph = Paragraph();
    uint16_t flags = Flags(field_);
    ParagraphValues values = ReadParagraph(paragraph, kDocInches);
    values.spacing[0] = c.line;
    values.unit[0] = c.unit;
    values.left = c.left;
    values.first = c.first;
    values.alignmentButton = c.alignment;
    ASSERT_EQ(CheckParagraph(values, kDocInches, 32767).alert, 0);
    StoreParagraph(values, kDocInches, &paragraph, &flags);
    EXPECT_EQ(ApplyFormatToSelection(window_.id, kParagraphCode, Chosen(paragraph, flags)), 2);

    const uint16_t alignmentFlag = c.alignment == 1 ? 0x0002 : 0x0001;
    for (int16_t object : {field_, text_}) {
      SCOPED_TRACE(object == field_ ? "field" : "text");
      EXPECT_EQ(Flags(object), alignmentFlag | c.wantSpacing | (c.wantScrap ? kCustom : 0));
      EXPECT_TRUE(At(object).stateFlags & kStateChanged);
      const std::vector<uint8_t> stored = StoredScrap(object);
      ASSERT_EQ(!stored.empty(), c.wantScrap);
      if (!c.wantScrap) continue;
      // Stored: entry count, tab total, then the first entry's start and its
      // left indent, first-line indent and line spacing in 16.16 points.
      ASSERT_GE(stored.size(), 24u);
      EXPECT_EQ(stored[0] << 8 | stored[1], 1);
      EXPECT_EQ(Big32(&stored[8]), int32_t(c.left * 72 * 65536));
      EXPECT_EQ(Big32(&stored[12]), int32_t(c.first * 72 * 65536));
      EXPECT_EQ(Big32(&stored[20]), int32_t(c.line * 65536));
      // What the dialogs start from next time is what was stored.
      const ParagraphValues again = ReadParagraph(Paragraph(object), kDocInches);
      EXPECT_DOUBLE_EQ(again.spacing[0], c.line);
      EXPECT_EQ(again.unit[0], c.unit);
      EXPECT_DOUBLE_EQ(again.left, c.left);
      EXPECT_DOUBLE_EQ(again.first, c.first);
    }
  }
  EXPECT_DOUBLE_EQ(ConvertSpacing(1.5, kUnitLines, kUnitPoints), 24);
}

TEST_F(ParagraphCodeTest, AFirstLineHangingPastTheLeftIndentIsRefusedBeforeAnythingIsApplied) {
  using namespace fieldtext;
  const struct {
    double left, first;
    int16_t alert;
  } cases[] = {{0.25, -0.5, 3602}, {0.5, -0.5, 0}};
  for (const auto& c : cases) {
    ParagraphValues values = ReadParagraph(Paragraph(), kDocInches);
    values.left = c.left;
    values.first = c.first;
    EXPECT_EQ(CheckParagraph(values, kDocInches, 32767).alert, c.alert) << c.left;
  }
  EXPECT_TRUE(StoredScrap().empty());
  EXPECT_EQ(Flags(field_), 0x0001 | kSingle);
}

TEST_F(ParagraphCodeTest, TabStopsReachTheFieldAndTheTextKeepingTheirIndents) {
  using namespace fieldtext;
  // An indented paragraph first.
  XParaStyle paragraph = Paragraph();
  uint16_t flags = Flags(field_);
  ParagraphValues values = ReadParagraph(paragraph, kDocInches);
  values.left = 1;
  StoreParagraph(values, kDocInches, &paragraph, &flags);
  ASSERT_EQ(ApplyFormatToSelection(window_.id, kParagraphCode, Chosen(paragraph, flags)), 2);

  paragraph = Paragraph();
  flags = Flags(field_);
  int16_t alert = 0;
  for (double inches : {1.0, 2.0, 3.0})
    ASSERT_GE(AddTabStop(&paragraph.tabs, TabStopOf(kTabLeft, inches, kDocInches, "", ""), &alert), 0);
  // A taken position is refused and the list stays.
  EXPECT_EQ(AddTabStop(&paragraph.tabs, TabStopOf(kTabLeft, 2.0, kDocInches, "", ""), &alert), -1);
  EXPECT_EQ(alert, kTabPositionTaken);
  EXPECT_EQ(paragraph.tabs.count, 3);
  // Clearing the first of three selects the last of the two left.
  EXPECT_EQ(ClearTabStop(&paragraph.tabs, 0), 1);
  SaveTabStops(&paragraph, &flags, 0, XTabSpec(), 1);
  EXPECT_EQ(ApplyFormatToSelection(window_.id, kTabStopsCode, Chosen(paragraph, flags)), 2);

  for (int16_t object : {field_, text_}) {
    SCOPED_TRACE(object == field_ ? "field" : "text");
    const XParaStyle stored = Paragraph(object);
    ASSERT_EQ(stored.tabs.count, 2);
    EXPECT_EQ(stored.tabs.stops[0].position, 144 * 65536);
    EXPECT_EQ(stored.tabs.stops[1].position, 216 * 65536);
    EXPECT_EQ(stored.sub.leftMargin, 72 * 65536);
    EXPECT_TRUE(Flags(object) & kCustom);
    const std::vector<uint8_t> bytes = StoredScrap(object);
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes[2] << 8 | bytes[3], 2);  // the tab total, big-endian
  }

  // Taking the stops away again leaves the indent: still a paragraph of its own.
  paragraph.tabs.count = 0;
  EXPECT_EQ(ApplyFormatToSelection(window_.id, kTabStopsCode, Chosen(paragraph, flags)), 2);
  for (int16_t object : {field_, text_}) {
    EXPECT_EQ(Paragraph(object).tabs.count, 0);
    EXPECT_EQ(Paragraph(object).sub.leftMargin, 72 * 65536);
    EXPECT_TRUE(Flags(object) & kCustom);
  }

  // Typing on keeps the text's paragraph below its text, and the text.
  LayoutObjectRecord typed = At(text_);
  ASSERT_TRUE(WriteObjectText(window_.id, &typed, "Typed on"));
  std::string read;
  EXPECT_TRUE(ReadObjectText(window_.id, typed, &read));
  EXPECT_EQ(read, "Typed on");
  EXPECT_EQ(Paragraph(text_).sub.leftMargin, 72 * 65536);
  // The stored values' own reader finds the text and its paragraph styles
  // where a styled text value keeps them.
  int16_t slot = 0, place = 0, texts = 0;
  uint8_t placeKey[16] = {};
  ASSERT_TRUE(LayoutEntryPlace(window_.id, &slot, placeKey));
  core::StoreNewCursor(&place);
  core::StoreNewCursor(&texts);
  bool reached = true;
  if (placeKey[0] == 0) core::StoreCopyCursor(slot, place);
  else reached = core::StoreDescend(slot, placeKey, place);
  reached = reached && core::StoreDescend(place, core::KeyOfByte(kTextsArea), texts);
  core::FieldValue value;
  core::FieldValueInit(&value, nullptr, _XNewHandle(0), 0);
  if (reached) core::ReadValueFromKey(nullptr, texts, typed.styleKey, &value);
  const uint8_t* bytes = core::FieldValueBytes(&value);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), bytes ? size_t(value.length) : 0), "Typed on");
  std::vector<XParaScrapEntry> entries;
  EXPECT_TRUE(value.paragraphStyles != nullptr &&
              ReadParaScrap(reinterpret_cast<const uint8_t*>(*value.paragraphStyles),
                            size_t(XGetHandleSize(value.paragraphStyles)), &entries));
  EXPECT_TRUE(!entries.empty() && entries.front().format.sub.leftMargin == 72 * 65536);
  core::FieldValueDispose(&value);
  XDisposeHandle(value.handle);
  core::StoreFreeCursor(texts);
  core::StoreFreeCursor(place);
  ASSERT_TRUE(reached);

  // A text deleted takes its paragraph along: a new text under the same key finds none.
  const LayoutObjectRecord text = At(text_);
  DeleteObjectRecord(window_.id, text_, text);
  std::vector<uint8_t> left;
  EXPECT_FALSE(ReadObjectTextItem(window_.id, text, kParaScrapItemKey, &left));
}

TEST_F(ParagraphCodeTest, KeptStylesUndoAndRedoTheParagraph) {
  using namespace fieldtext;
  std::vector<KeptStyle> kept = KeepSelectedStyles(window_.id);
  ASSERT_EQ(kept.size(), 2u);
  XParaStyle paragraph = Paragraph();
  uint16_t flags = Flags(field_);
  ParagraphValues values = ReadParagraph(paragraph, kDocInches);
  values.spacing[0] = 1.5;
  values.alignmentButton = 2;
  StoreParagraph(values, kDocInches, &paragraph, &flags);
  ASSERT_EQ(ApplyFormatToSelection(window_.id, kParagraphCode, Chosen(paragraph, flags)), 2);
  ASSERT_FALSE(StoredScrap().empty());
  const std::vector<uint8_t> applied = StoredScrap();

  EXPECT_EQ(StoredScrap(text_), applied);

  EXPECT_EQ(SwapKeptStyles(window_.id, &kept), 2);
  EXPECT_TRUE(StoredScrap().empty());
  EXPECT_TRUE(StoredScrap(text_).empty());
  EXPECT_EQ(Flags(field_), 0x0001 | kSingle);
  EXPECT_EQ(Flags(text_), 0x0001 | kSingle);
  EXPECT_EQ(SwapKeptStyles(window_.id, &kept), 2);
  EXPECT_EQ(StoredScrap(), applied);
  EXPECT_EQ(StoredScrap(text_), applied);
  EXPECT_EQ(Flags(field_), 0x0004 | kCustom);
  EXPECT_EQ(Flags(text_), 0x0004 | kCustom);
}

}  // namespace
}  // namespace tabulo::layout
