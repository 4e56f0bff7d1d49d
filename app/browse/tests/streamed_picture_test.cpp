// Large container pictures are streamed from storage while drawn: played
// from the stored chunks they draw what the whole picture draws, and an item
// cut short ends the picture where it ends, reading nothing past it.
#include "stored_picture_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/item_list.h"
#include "container_uses_fixture.h"
#include "container_values.h"
#include "pict_player.h"
#include "pict_test_support.h"

namespace tabulo::browse {
namespace {

using toolbox::PictStatus;
using toolbox_test::RecordingSink;

class StreamedPictures : public core::testing::ContainerEditUses {
 protected:
  // The picture of the file netpbm wrote, without the file's header.
  static std::vector<uint8_t> LargePicture() {
    std::vector<uint8_t> file = toolbox_test::ReadFileBytes(TABULO_LARGE_PICTURE);
    if (file.size() < 512) return {};
    return std::vector<uint8_t>(file.begin() + 512, file.end());
  }
  // A container data object of one 'PICT' item; what it shows.
  ContainerPicture Stored(const std::vector<uint8_t>& picture, std::vector<uint8_t>* stored = nullptr) {
    core::ItemList list;
    core::ItemListClear(&list);
    XHandle data = _XNewHandle(XSize(picture.size()));
    std::memcpy(*data, picture.data(), picture.size());
    core::ItemListAdd(&list, core::FourCharCode("PICT"), data, false);
    uint8_t id[8] = {};
    EXPECT_TRUE(core::CatalogPutItems(&doc_, core::kCatalogContainerData, id, &list, core::CatalogStore::kShare,
                                      core::ContentIndex::kKeep));
    core::ItemListDispose(&list);
    if (stored != nullptr) stored->assign(id, id + id[0] + 1);
    ContainerPicture shown;
    EXPECT_TRUE(ReadContainerPicture(&doc_, id, &shown));
    return shown;
  }
  static PictStatus PlayStreamed(ContainerPicture& shown, RecordingSink& sink, const XNRect& destination) {
    PictureDataSource* source = shown.stream.get();
    return toolbox::PlayPicture(
        shown.picture.data(), shown.picture.size(), destination, sink,
        [source](uint8_t* buffer, size_t count) { source->Read(buffer, count); },
        [source] { return source->Ended(); });
  }
};

TEST_F(StreamedPictures, ALargePictureDrawsTheSameStreamedAsWhole) {
  const std::vector<uint8_t> picture = LargePicture();
  ASSERT_GE(picture.size(), kStreamedPictureSize);
  PixelRect frame;
  ASSERT_TRUE(PictureFrame(picture.data(), picture.size(), &frame));
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  const XNRect destination{0, 0, int16_t(height), int16_t(width)};
  RecordingSink whole(width, height);
  ASSERT_EQ(toolbox::PlayPicture(picture.data(), picture.size(), destination, whole), PictStatus::kOk);

  std::vector<uint8_t> id;
  ContainerPicture shown = Stored(picture, &id);
  ASSERT_EQ(shown.kind, ContainerDrawKind::kPicture);
  ASSERT_NE(shown.stream, nullptr) << "a picture of " << picture.size() << " bytes is not read whole";
  EXPECT_EQ(shown.picture, std::vector<uint8_t>(picture.begin(), picture.begin() + 10));
  RecordingSink streamed(width, height);
  EXPECT_EQ(PlayStreamed(shown, streamed, destination), PictStatus::kOk);
  EXPECT_FALSE(shown.stream->Ended()) << "the end opcode came before the item's end";
  EXPECT_EQ(streamed.calls, whole.calls);
  EXPECT_TRUE(streamed.canvas == whole.canvas) << "the streamed picture's pixels differ";
  size_t painted = 0;
  for (size_t i = 0; i + 2 < whole.canvas.size(); i += 3)
    painted += whole.canvas[i] != 0xFF || whole.canvas[i + 1] != 0xFF || whole.canvas[i + 2] != 0xFF;
  EXPECT_GT(painted, size_t(width * height) * 9 / 10);

  // Its bounds come from the first stored chunk.
  std::vector<ContainerItemInfo> items;
  ASSERT_TRUE(ReadContainerItemInfo(&doc_, id.data(), &items));
  const PixelRect bounds = StoredPictureBounds(&doc_, id.data(), items);
  EXPECT_EQ(bounds.bottom - bounds.top, height);
  EXPECT_EQ(bounds.right - bounds.left, width);

  // A smaller picture is read whole.
  std::vector<uint8_t> small(picture.begin(), picture.begin() + 2000);
  ContainerPicture read = Stored(small);
  EXPECT_EQ(read.stream, nullptr);
  EXPECT_EQ(read.picture, small);
}

// Cut inside a row, at a row's end, one byte short of the end opcode, and a
// picture of nothing but no-op opcodes after its header: the playback stops
// at the item's end, the bytes past it given as zeros.
TEST_F(StreamedPictures, AnItemCutShortEndsThePicture) {
  const std::vector<uint8_t> picture = LargePicture();
  ASSERT_GE(picture.size(), kStreamedPictureSize + 100);
  std::vector<uint8_t> noOps(30000, 0);
  for (size_t i = 0; i < 12; ++i) noOps[i] = picture[i];  // the header and the version opcode
  const std::vector<std::vector<uint8_t>> cases = {
      std::vector<uint8_t>(picture.begin(), picture.begin() + kStreamedPictureSize),
      std::vector<uint8_t>(picture.begin(), picture.begin() + kStreamedPictureSize + 77),
      std::vector<uint8_t>(picture.begin(), picture.end() - 1),
      noOps,
  };
  for (const std::vector<uint8_t>& cut : cases) {
    SCOPED_TRACE(cut.size());
    ContainerPicture shown = Stored(cut);
    ASSERT_NE(shown.stream, nullptr);
    RecordingSink sink(300, 100);
    EXPECT_EQ(PlayStreamed(shown, sink, XNRect{0, 0, 100, 300}), PictStatus::kTruncated);
    EXPECT_TRUE(shown.stream->Ended());
    // Read on, the item gives zeros.
    uint8_t after[16];
    std::memset(after, 0xAA, sizeof after);
    shown.stream->Read(after, sizeof after);
    EXPECT_EQ(std::vector<uint8_t>(after, after + 16), std::vector<uint8_t>(16, 0));
  }
}

}  // namespace
}  // namespace tabulo::browse
