// Container values stored as catalog objects and read back as the picture
// they show: the preferred item, GIF data converted, placeholders and the
// sound icon, and the object's uses following the value.
#include "container_values.h"
#include "container_undo.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "container_field_fixture.h"
#include "editing/record_editing.h"
#include "key_schema.h"
#include "records/record_set.h"
#include "storage_facade.h"
#include "xresource.h"
#ifdef _WIN32
#include <windows.h>

#include "xapp.h"
#endif

namespace tabulo::browse {
namespace {

std::vector<uint8_t> FileBytes(const std::string& relative) {
  std::ifstream in(std::string(TABULO_SOURCE_DIR) + "/" + relative, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string ListItem(int16_t list, int16_t item) {
  XString text;
  XGetIndString(text, list, int16_t(item - 1), true);
  return std::string(reinterpret_cast<const char*>(text.Text()), size_t(text.Length()));
}

class ContainerValues : public testing::ContainerFieldTest {
 protected:
#ifdef _WIN32
  // Under Wine the texts come from the resource library beside the test.
  static void SetUpTestSuite() {
    XFrameworkLibraryAttach(::GetModuleHandleA(nullptr));
    ASSERT_NE(XLoadResourceLibrary(), nullptr);
  }
#endif
  // Stores the items and reads back what the value shows.
  ContainerPicture StoreAndRead(const std::vector<ContainerItem>& items, std::vector<uint8_t>* id = nullptr) {
    EXPECT_EQ(StoreContainerItems(set_, object_, 1, items), 0);
    uint8_t key[8] = {};
    EXPECT_TRUE(ContainerValueId(set_, object_, 1, key));
    if (id != nullptr) id->assign(key, key + key[0] + 1);
    ContainerPicture picture;
    EXPECT_TRUE(ReadContainerPicture(&doc_, key, &picture));
    return picture;
  }
};

// A small version-2 picture: frame 0, 0, 20, 30 and the version opcode.
const std::vector<uint8_t> kPicture = {0, 14, 0, 0, 0, 0, 0, 20, 0, 30, 0x00, 0x11, 0x02, 0xFF, 0x00, 0xFF};

TEST_F(ContainerValues, PreferredItemAndStoredBytes) {
  const std::vector<uint8_t> gif = FileBytes("graphics/testdata/wide.gif");
  ASSERT_FALSE(gif.empty());
  std::vector<uint8_t> id;
  ContainerPicture shown = StoreAndRead({{Tag("GIFf"), gif}, {Tag("PICT"), kPicture}}, &id);
  EXPECT_EQ(shown.kind, ContainerDrawKind::kPicture);
  EXPECT_EQ(shown.picture, kPicture);
  std::vector<ContainerItemInfo> items;
  ASSERT_TRUE(ReadContainerItemInfo(&doc_, id.data(), &items));
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(TagText(items[0].tag), "GIFf");
  EXPECT_EQ(items[0].size, gif.size());
  std::vector<uint8_t> stored;
  ASSERT_TRUE(ReadContainerItem(&doc_, id.data(), Tag("GIFf"), &stored));
  EXPECT_EQ(stored, gif);
  // The value holds the object's one use: clearing it deletes the object.
  EXPECT_EQ(Uses(id.data()), 0);
  ASSERT_EQ(core::RecordSetLockCurrent(set_, false), 0);
  ASSERT_EQ(Write(set_, Ref(picture_), ""), 0);
  ASSERT_EQ(core::RecordSetUnlockCurrent(set_), 0);
  EXPECT_EQ(Uses(id.data()), -1);
}

TEST_F(ContainerValues, GifDataAloneIsConverted) {
  ContainerPicture shown = StoreAndRead({{Tag("GIFf"), FileBytes("graphics/testdata/wide.gif")}});
  ASSERT_EQ(shown.kind, ContainerDrawKind::kPicture);
  PixelRect frame;
  ASSERT_TRUE(PictureFrame(shown.picture.data(), shown.picture.size(), &frame));
  EXPECT_EQ(frame.right - frame.left, 300);
  EXPECT_EQ(frame.bottom - frame.top, 7);
}

TEST_F(ContainerValues, DamagedDataGivesWayToTheNextItem) {
  const std::vector<uint8_t> notGif = {'G', 'I', 'F', '8', '9', 'a', 1};
  ContainerPicture shown = StoreAndRead({{Tag("GIFf"), notGif}, {Tag("JPEG"), FileBytes("graphics/testdata/grey_9x5.jpg")}});
  ASSERT_EQ(shown.kind, ContainerDrawKind::kPicture);
  PixelRect frame;
  ASSERT_TRUE(PictureFrame(shown.picture.data(), shown.picture.size(), &frame));
  EXPECT_EQ(frame.right - frame.left, 9);
  shown = StoreAndRead({{Tag("GIFf"), notGif}});
  EXPECT_EQ(shown.kind, ContainerDrawKind::kPlaceholder);
  EXPECT_EQ(shown.text, ListItem(2032, 5));
}

// A picture file read by the program's own GIF and JPEG readers gives its
// picture with the file's bytes, or is refused as a bad picture file with
// nothing kept.
TEST(GifOrJpegFiles, AFileGivingNoPictureIsRefused) {
  const std::vector<uint8_t> gif = FileBytes("graphics/testdata/wide.gif");
  const std::vector<uint8_t> jpeg = FileBytes("graphics/testdata/grey_9x5.jpg");
  ASSERT_FALSE(gif.empty());
  ASSERT_FALSE(jpeg.empty());
  const std::string text = "not a picture at all\r\n";
  const struct {
    const char* what;
    std::vector<uint8_t> file;
    bool gif;
    int16_t code;
    int width, height;
  } cases[] = {
      {"GIF", gif, true, 0, 300, 7},
      {"JPEG", jpeg, false, 0, 9, 5},
      {"text named GIF", std::vector<uint8_t>(text.begin(), text.end()), true, 12, 0, 0},
      {"text named JPEG", std::vector<uint8_t>(text.begin(), text.end()), false, 12, 0, 0},
      {"JPEG named GIF", jpeg, true, 12, 0, 0},
      {"GIF cut in its header", std::vector<uint8_t>(gif.begin(), gif.begin() + 8), true, 12, 0, 0},
      {"empty", {}, false, 12, 0, 0},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> picture, data;
    EXPECT_EQ(ReadGifOrJpegFile(c.file, c.gif, &picture, &data), c.code) << c.what;
    if (c.code != 0) {
      EXPECT_TRUE(picture.empty()) << c.what;
      EXPECT_TRUE(data.empty()) << c.what;
      continue;
    }
    EXPECT_EQ(data, c.file) << c.what;
    PixelRect frame;
    ASSERT_TRUE(PictureFrame(picture.data(), picture.size(), &frame)) << c.what;
    EXPECT_EQ(frame.right - frame.left, c.width) << c.what;
    EXPECT_EQ(frame.bottom - frame.top, c.height) << c.what;
  }
}

TEST_F(ContainerValues, PlaceholdersReferencesAndSounds) {
  ContainerPicture shown = StoreAndRead({{Tag("PTFR"), std::vector<uint8_t>(15, 0)}});
  EXPECT_EQ(shown.kind, ContainerDrawKind::kPlaceholder);
  EXPECT_FALSE(shown.text.empty());
  EXPECT_EQ(shown.text, ListItem(2032, 5));
  // A reference whose file cannot be read: its bounds and the file's name.
  std::vector<uint8_t> reference = PictureFileRef(PixelRect{0, 0, 36, 72}, kRefPicture);
  const std::string path = "Z:\\nowhere\\lost.pct";
  shown = StoreAndRead({{Tag("FPTH"), std::vector<uint8_t>(path.begin(), path.end())}, {Tag("PTFR"), reference}});
  EXPECT_EQ(shown.kind, ContainerDrawKind::kReference);
  EXPECT_EQ(shown.bounds.right, 72);
  EXPECT_EQ(shown.bounds.bottom, 36);
  EXPECT_EQ(shown.text, ListItem(2032, 4) + "lost.pct");
  shown = StoreAndRead({{Tag("snd "), std::vector<uint8_t>(40, 1)}});
  EXPECT_EQ(shown.kind, ContainerDrawKind::kSoundIcon);
  ContainerPicture none;
  uint8_t missing[3] = {2, 0x7F, 0x7F};
  EXPECT_FALSE(ReadContainerPicture(&doc_, missing, &none));
}

// The value before a change is kept with a use of its own under key 62;
// Undo gives it back to the field and keeps the present value under 63,
// and a second Undo redoes. The uses each object has follow: the field's,
// and the key's while one keeps it.
class ContainerUndoTest : public ContainerValues {
 protected:
  std::vector<uint8_t> StoreValue(uint8_t mark) {
    std::vector<uint8_t> picture = kPicture;
    picture.push_back(mark);  // a different object for each mark
    std::vector<uint8_t> id;
    StoreAndRead({{Tag("PICT"), picture}}, &id);
    return id;
  }
  std::vector<uint8_t> Value() {
    uint8_t key[8] = {};
    if (!ContainerValueId(set_, object_, 1, key)) return {};
    return std::vector<uint8_t>(key, key + key[0] + 1);
  }
  bool Kept(uint8_t slot) { return core::StoreKeyExists(doc_.mainSlot, core::KeyOfByte(slot)); }
  ContainerUndo undo_;
};

TEST_F(ContainerUndoTest, UndoSwapsTheValueWithTheKeptOneAndRedoes) {
  const std::vector<uint8_t> a = StoreValue(1);
  undo_.Save(set_, object_, 1);
  EXPECT_EQ(Uses(a.data()), 1);
  EXPECT_TRUE(Kept(62));
  const std::vector<uint8_t> b = StoreValue(2);
  EXPECT_EQ(Uses(a.data()), 0) << "the key alone holds the old value";
  ASSERT_EQ(undo_.Swap(set_, object_, 1), 0);
  EXPECT_EQ(Value(), a);
  EXPECT_EQ(Uses(a.data()), 0) << "the field alone holds it again";
  EXPECT_EQ(Uses(b.data()), 0) << "key 63 holds the undone value";
  EXPECT_FALSE(Kept(62));
  EXPECT_TRUE(Kept(63));
  EXPECT_EQ(undo_.currentSlot(), 63);
  ASSERT_EQ(undo_.Swap(set_, object_, 1), 0);
  EXPECT_EQ(Value(), b);
  EXPECT_EQ(undo_.currentSlot(), 62);
  undo_.Release(&doc_);
  EXPECT_EQ(Uses(a.data()), -1) << "given back by the key, the old value is gone";
  EXPECT_EQ(Uses(b.data()), 0);
  EXPECT_FALSE(Kept(62));
  EXPECT_FALSE(Kept(63));
}

TEST_F(ContainerUndoTest, OnlyTheLastChangeIsKept) {
  const std::vector<uint8_t> a = StoreValue(1);
  undo_.Save(set_, object_, 1);
  const std::vector<uint8_t> b = StoreValue(2);
  undo_.Save(set_, object_, 1);
  EXPECT_EQ(Uses(a.data()), -1) << "the first change's value was given back";
  StoreValue(3);
  ASSERT_EQ(undo_.Swap(set_, object_, 1), 0);
  EXPECT_EQ(Value(), b);
}

TEST_F(ContainerUndoTest, AnEmptyValueIsKeptAsNothing) {
  undo_.Save(set_, object_, 1);
  EXPECT_FALSE(Kept(62));
  const std::vector<uint8_t> a = StoreValue(1);
  ASSERT_EQ(undo_.Swap(set_, object_, 1), 0);
  EXPECT_TRUE(Value().empty());
  EXPECT_EQ(Uses(a.data()), 0) << "key 63 holds the pasted value";
  ASSERT_EQ(undo_.Swap(set_, object_, 1), 0);
  EXPECT_EQ(Value(), a);
  EXPECT_FALSE(Kept(62));
  EXPECT_FALSE(Kept(63));
}

}  // namespace
}  // namespace tabulo::browse
