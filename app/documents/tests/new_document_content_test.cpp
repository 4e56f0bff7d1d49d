// A new file's first layout and record: the layout is found as the file's
// current one by the window code, with its three parts in order and no
// objects, and the record is the one record of the all-records list.
#include <gtest/gtest.h>

#include "loaded_layouts.h"
#include "new_document_content.h"
#include "new_document_keys.h"
#include "record_fixture.h"
#include "records/record_set.h"
#include "window_layout.h"

namespace tabulo::documents {
namespace {

TEST(DefaultLayoutName, CountsFromOne) {
  EXPECT_EQ(DefaultLayoutName("Layout #", 0), "Layout #1");
  EXPECT_EQ(DefaultLayoutName("Layout #", 11), "Layout #12");
  EXPECT_EQ(DefaultLayoutName("", 0), "1");
}

class NewContent : public core::testing::RecordTest {};

TEST_F(NewContent, BlankLayoutIsCurrentWithThreeParts) {
  ASSERT_EQ(WriteInitialKeys(file_), 0);
  ASSERT_TRUE(GenerateFirstLayout(file_, "Layout #1"));
  layout::WindowLayout window;
  ASSERT_TRUE(layout::OpenWindowLayout(&window, file_, nullptr));
  EXPECT_EQ(window.layoutCount, 1);
  EXPECT_EQ(window.number, 1);
  const struct {
    uint8_t type;
    int16_t top, height;
  } expected[] = {{layout::kHeader, 0, 19}, {layout::kBody, 19, 234}, {layout::kFooter, 253, 18}};
  ASSERT_EQ(window.parts.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(window.parts[i].type, expected[i].type) << i;
    EXPECT_EQ(window.parts[i].top, expected[i].top) << i;
    EXPECT_EQ(window.parts[i].height, expected[i].height) << i;
  }
  int16_t objects = -1;
  layout::LookupLayoutEntry(window.id, &objects);
  EXPECT_EQ(objects, 0);
  // The stored current layout is the key the window opened.
  uint8_t stored[256] = {};
  core::StoreKey current;
  core::KeyJoin2(current, core::KeyOfByte(2), core::KeyOfByte(1));
  ASSERT_TRUE(core::StoreGet(file_, current, stored));
  EXPECT_EQ(std::vector<uint8_t>(stored, stored + stored[0] + 1),
            std::vector<uint8_t>(window.key, window.key + window.key[0] + 1));
  layout::CloseWindowLayout(&window, false);
}

TEST_F(NewContent, FirstRecordIsTheOnlyRecord) {
  ASSERT_EQ(WriteInitialKeys(file_), 0);
  ASSERT_EQ(CreateFirstRecord(&doc_), 0);
  core::RecordSet* set = nullptr;
  ASSERT_TRUE(core::OpenRecordSetAt(&doc_, nullptr, core::kAllRecordsListKey, false, &set));
  EXPECT_EQ(core::RecordSetCount(set), 1u);
  EXPECT_TRUE(core::RecordSetGoToIndex(set, 1));
  EXPECT_FALSE(core::RecordSetGoToIndex(set, 2));
  core::CloseRecordSet(&set);
  EXPECT_EQ(doc_.totalCount, 1u);
}

}  // namespace
}  // namespace tabulo::documents
