// Envelopes made by the generation and by the assistant's Finish: a header
// of 160 and a body of 240 points, one text at (284, 285) snapped to the
// grid reaching to the paper's right edge and down to 400, holding the
// merge text Finish stored (long texts too) with the style that keeps the
// value formats, left aligned in the built-in label style (9 points, plain,
// whatever the file's own formats say); nothing of (254) or (241) stays.
// Labels from the set-up record: an automatic top margin puts the first
// label at the first multiple of the pitch from the paper's top edge (no
// header when the paper's top is the printable top; 54 for a paper top 18
// above it and a pitch of 72), a given one is the header's height; the body
// is one pitch high, its text one pitch high and as wide as a column that
// fits the drawing area, from the text's left offset; the discard flag
// reaches the body part; a record without a pitch builds nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "assistant_finish.h"
#include "assistant_records.h"
#include "generation_fixture.h"
#include "key_schema.h"
#include "layout_generation.h"
#include "layout_keys.h"
#include "layout_object_store.h"
#include "layout_store_writer.h"
#include "loaded_layouts.h"
#include "raster_canvas.h"
#include "storage_fixture.h"
#include "text_objects.h"
#include "window_layout.h"

namespace tabulo::assistant {
namespace {

class MergeLayouts : public GenerationTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    OpenNewLayout("envelope.TQ5", "Envelope");
    // The file's own formats, which envelopes do not take.
    formats_.text.size = 24;
    formats_.text.face = 0x0100;
  }

  bool HasKey(uint8_t top) { return core::StoreKeyExists(slot_, core::KeyOfByte(top)); }

  // The layout as a window reads it back: the parts' heights, the one
  // object, its text and its style.
  void ExpectEnvelope(const layout::LayoutRect& bounds, const std::string& text) {
    layout::WindowLayout again;
    ASSERT_TRUE(layout::OpenWindowLayout(&again, slot_, key_));
    ASSERT_EQ(again.parts.size(), 2u);
    EXPECT_EQ(again.parts[0].type, layout::kHeader);
    EXPECT_EQ(again.parts[0].height, 160);
    EXPECT_EQ(again.parts[1].type, layout::kBody);
    EXPECT_EQ(again.parts[1].top, 160);
    EXPECT_EQ(again.parts[1].height, 240);
    int16_t objects = 0;
    const layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(again.id, &objects);
    ASSERT_EQ(objects, 1);
    const layout::LayoutObjectRecord& r = records[0];
    EXPECT_EQ(r.objectType, layout::kTextObject);
    EXPECT_EQ(r.bounds.top, bounds.top);
    EXPECT_EQ(r.bounds.left, bounds.left);
    EXPECT_EQ(r.bounds.bottom, bounds.bottom);
    EXPECT_EQ(r.bounds.right, bounds.right);
    EXPECT_TRUE(r.kind.text.flags & layout::kTextHasSymbols);
    std::string stored;
    EXPECT_EQ(layout::ReadObjectText(again.id, r, &stored), !text.empty());
    EXPECT_EQ(stored, text);
    uint8_t style[layout::kStyleBufferSize] = {};
    ASSERT_TRUE(layout::LoadObjectTextStyle(again.id, r, style));
    layout::TextCharStyle character;
    std::memcpy(&character, style, sizeof character);
    EXPECT_EQ(character.size, 9);
    EXPECT_EQ(character.face, 0);
    EXPECT_EQ(character.paragraphFlags & 0x07, 0x01);
    layout::UnloadWindowLayout(&again);
  }

};

TEST_F(MergeLayouts, EnvelopeTextAtTheAddressToThePaperEdge) {
  const std::string longText = std::string(300, 'x') + "\r<<City>>";
  const struct {
    int16_t grid, paperRight;
    std::string text;
    layout::LayoutRect bounds;
  } cases[] = {
      {1, 576, "<<Customer>>\r<<City>>", {284, 285, 400, 576}},
      {6, 576, "<<Customer>>", {282, 288, 400, 576}},
      {1, 828, longText, {284, 285, 400, 828}},
      {1, 576, "", {284, 285, 400, 576}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 20) + " grid " + std::to_string(c.grid));
    layout::UnloadWindowLayout(&layout_);
    ASSERT_TRUE(layout::CreateLayoutStorage(slot_, "Envelope " + std::to_string(c.paperRight) + c.text.substr(0, 8) +
                                                       std::to_string(c.grid), key_));
    ASSERT_TRUE(layout::OpenWindowLayout(&layout_, slot_, key_));
    window_.gridStep = c.grid;
    window_.paper.right = c.paperRight;
    ASSERT_TRUE(StoreAssistantRecords(slot_, LabelSetupRecord{}, c.text));
    EXPECT_EQ(ReadMergeText(slot_), c.text);
    GenerateNewLayout(&window_, kEnvelope, core::kSerialCounterKey);
    ASSERT_TRUE(CommitGeneratedLayout(&window_));
    EXPECT_FALSE(HasKey(kAssistantRecords));
    ExpectEnvelope(c.bounds, c.text);
  }
}

TEST_F(MergeLayouts, FinishStoresTheContentsAndLeavesNothingBehind) {
  LayoutAssistantModel model("Envelope");
  model.SetLayoutKind(kKindEnvelope);
  EXPECT_TRUE(model.Next());
  EXPECT_EQ(model.activePage(), AssistantPage::kLayoutContent);
  model.SetLayoutContentText(MergeFieldText("Customer") + "\r" + MergeFieldText("City"));
  EXPECT_TRUE(model.Next());
  EXPECT_TRUE(model.CanFinish());
  EXPECT_EQ(MakeAssistantTheme(model, nullptr, nullptr), nullptr);
  ASSERT_TRUE(GenerateAssistantLayout(model, &window_));
  EXPECT_FALSE(HasKey(kAssistantRecords));
  EXPECT_FALSE(HasKey(kWorkArea));
  ExpectEnvelope({284, 285, 400, 576}, "<<Customer>>\r<<City>>");
}

TEST_F(MergeLayouts, LabelsFromTheSetupRecord) {
  const struct {
    int16_t topMargin, paperTop, pitch, columnWidth, columns, drawWidth, leftOffset, discard;
    int16_t header;  // 0: no header part
    layout::LayoutRect text;
  } cases[] = {
      {-1, -18, 72, 180, 3, 540, 6, 0, 54, {54, 6, 126, 186}},
      {-1, 0, 72, 180, 3, 540, 6, 0, 0, {0, 6, 72, 186}},
      {-1, -36, 144, 180, 3, 540, 17, 1, 108, {108, 17, 252, 197}},
      {-1, -90, 72, 180, 3, 540, 6, 0, 54, {54, 6, 126, 186}},
      {20, -18, 72, 200, 3, 540, 6, 0, 20, {20, 6, 92, 146}},
      {0, -18, 50, 700, 1, 540, -3, 0, 0, {0, 0, 50, 540}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("top " + std::to_string(c.topMargin) + " paper " + std::to_string(c.paperTop) + " pitch " +
                 std::to_string(c.pitch));
    layout::UnloadWindowLayout(&layout_);
    ASSERT_TRUE(layout::CreateLayoutStorage(
        slot_, "Labels " + std::to_string(c.topMargin) + " " + std::to_string(c.paperTop) + " " + std::to_string(c.pitch) +
                   " " + std::to_string(c.columnWidth), key_));
    ASSERT_TRUE(layout::OpenWindowLayout(&layout_, slot_, key_));
    layout_.settings.columnCount = uint16_t(c.columns);
    window_.paper.top = c.paperTop;
    window_.drawWidth = c.drawWidth;
    LabelSetupRecord record;
    record.discardPart = c.discard;
    record.labelHeight = -1;
    record.verticalPitch = c.pitch;
    record.horizontalPitch = c.columnWidth;
    record.topMargin = c.topMargin;
    record.leftOffset = c.leftOffset;
    ASSERT_TRUE(StoreAssistantRecords(slot_, record, "<<Customer>>"));
    GenerateNewLayout(&window_, kLabels, core::kSerialCounterKey);
    ASSERT_TRUE(CommitGeneratedLayout(&window_));
    EXPECT_FALSE(HasKey(kAssistantRecords));
    layout::WindowLayout again;
    ASSERT_TRUE(layout::OpenWindowLayout(&again, slot_, key_));
    ASSERT_EQ(again.parts.size(), c.header > 0 ? 2u : 1u);
    if (c.header > 0) {
      EXPECT_EQ(again.parts[0].type, layout::kHeader);
      EXPECT_EQ(again.parts[0].height, c.header);
    }
    const layout::PartRecord& body = again.parts.back();
    EXPECT_EQ(body.type, layout::kBody);
    EXPECT_EQ(body.height, c.pitch);
    EXPECT_EQ(body.flags & 0x0140, c.discard ? 0x0140 : 0);
    int16_t objects = 0;
    const layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(again.id, &objects);
    ASSERT_EQ(objects, 1);
    EXPECT_EQ(records[0].bounds.top, c.text.top);
    EXPECT_EQ(records[0].bounds.left, c.text.left);
    EXPECT_EQ(records[0].bounds.bottom, c.text.bottom);
    EXPECT_EQ(records[0].bounds.right, c.text.right);
    std::string text;
    EXPECT_TRUE(layout::ReadObjectText(again.id, records[0], &text));
    EXPECT_EQ(text, "<<Customer>>");
    uint8_t style[layout::kStyleBufferSize] = {};
    ASSERT_TRUE(layout::LoadObjectTextStyle(again.id, records[0], style));
    layout::TextCharStyle character;
    std::memcpy(&character, style, sizeof character);
    EXPECT_EQ(character.paragraphFlags & 0x87, 0x81);
    layout::UnloadWindowLayout(&again);
  }
}

TEST_F(MergeLayouts, LabelsWithoutAPitchBuildNothing) {
  LabelSetupRecord record;
  record.horizontalPitch = 180;
  ASSERT_TRUE(StoreAssistantRecords(slot_, record, "<<Customer>>"));
  GenerateNewLayout(&window_, kLabels, core::kSerialCounterKey);
  EXPECT_TRUE(layout_.parts.empty());
  EXPECT_FALSE(HasKey(kAssistantRecords));
}

TEST_F(MergeLayouts, SetupRecordStoredInFileOrderAndReadBack) {
  LabelSetupRecord record;
  record.discardPart = 1;
  record.labelHeight = -1;
  record.verticalPitch = 72;
  record.horizontalPitch = 180;
  record.topMargin = -1;
  record.leftOffset = 17;
  record.leftMargin = 7;
  record.rightMargin = 0x1234;
  ASSERT_TRUE(StoreAssistantRecords(slot_, record, "a"));
  core::StoreKey key;
  core::KeyJoin2(key, core::KeyOfByte(kAssistantRecords), core::KeyOfByte(kLabelSetupItem));
  uint8_t bytes[64] = {};
  uint16_t length = 0;
  ASSERT_TRUE(core::StoreGetData(slot_, key, bytes, &length));
  const std::vector<uint8_t> expected = {17, 0, 0, 1, 0xFF, 0xFF, 0, 72, 0, 180, 0xFF, 0xFF, 0, 17, 0, 7, 0x12, 0x34};
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + length), expected);
  LabelSetupRecord read;
  ASSERT_TRUE(ReadLabelSetupRecord(slot_, &read));
  EXPECT_EQ(read.length, 17);
  EXPECT_EQ(std::memcmp(reinterpret_cast<uint8_t*>(&read) + 2, reinterpret_cast<uint8_t*>(&record) + 2, 16), 0);
  ASSERT_TRUE(DeleteAssistantRecords(slot_));
  EXPECT_FALSE(ReadLabelSetupRecord(slot_, &read));
  EXPECT_EQ(ReadMergeText(slot_), "");
}

}  // namespace
}  // namespace tabulo::assistant
