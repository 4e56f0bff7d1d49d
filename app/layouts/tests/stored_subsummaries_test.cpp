// A deleted field's sub-summaries leave the stored parts: a leading one
// gives its 20 points to the body after it, a trailing one that is the
// last stored part becomes a trailing grand summary with no fill and no
// break field; another field's sub-summaries and the other parts stay.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "layout_parts.h"
#include "loaded_layout_fixture.h"
#include "stored_subsummaries.h"

namespace tabulo::layout {
namespace {

class StoredSubsummariesTest : public testing::LoadedLayoutTest {};

TEST_F(StoredSubsummariesTest, PartsBreakingOnADeletedFieldGo) {
  const uint8_t city[] = {2, 0x02, 0x05}, name[] = {2, 0x02, 0x06};
  struct Made {
    uint8_t type;
    int16_t height;
    const uint8_t* breaks;
  };
  const Made made[] = {{kHeader, 50, nullptr},
                       {kLeadingSubsummary, 20, city},
                       {kBody, 200, nullptr},
                       {kTrailingSubsummary, 25, name},
                       {kTrailingSubsummary, 30, city}};
  UnloadLayoutParts(&window_.parts);
  for (const Made& m : made) {
    PartRecord part;
    InitPartRecord(&part, m.type);
    part.height = m.height;
    part.fill = GraphicFormat{2, 0, {0x10, 0x20, 0x30, 0}};
    if (m.breaks) std::memcpy(part.breakField, m.breaks, 3);
    ASSERT_GE(InsertPartRecord(&window_.parts, part, -2), 0);
  }
  ASSERT_TRUE(SaveLayoutParts(&window_.parts, window_.id));
  const uint8_t other[] = {2, 0x02, 0x07};
  EXPECT_FALSE(RemoveSubsummariesOfField(window_.layoutSlot, window_.key, other));
  EXPECT_TRUE(RemoveSubsummariesOfField(window_.layoutSlot, window_.key, city));

  LoadLayoutParts(&window_.parts, window_.id, &window_.metrics);
  ASSERT_EQ(window_.parts.size(), 4u);
  const uint8_t types[] = {kHeader, kBody, kTrailingSubsummary, kTrailingGrandSummary};
  const int16_t heights[] = {50, 220, 25, 30}, tops[] = {0, 50, 270, 295};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(window_.parts[i].type, types[i]);
    EXPECT_EQ(window_.parts[i].height, heights[i]);
    EXPECT_EQ(window_.parts[i].top, tops[i]);
  }
  EXPECT_EQ(window_.parts[2].breakField[2], 0x06);
  EXPECT_EQ(window_.parts[3].breakField[0], 0);
  EXPECT_EQ(window_.parts[3].fill.pattern, 0);
  EXPECT_EQ(window_.parts[1].fill.pattern, 2);
  EXPECT_FALSE(RemoveSubsummariesOfField(window_.layoutSlot, window_.key, city));  // nothing left to remove
}

}  // namespace
}  // namespace tabulo::layout
