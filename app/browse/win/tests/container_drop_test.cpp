// What a drop onto a container reads: the flavours taken in their order,
// wave data made into a sound, a metafile kept with a picture of it and a
// bitmap made a picture (both refused when not whole), the bitmap forms
// never read ("DIB ", "TIFF") passed over, flavours the drag does not give
// or gives empty left out.
#include "container_drop.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "container_pictures.h"
#include "container_field_fixture.h"
#include "drag_picture_flavours.h"
#include "picture_flavour_samples.h"
#include "xscrap.h"
#include "xsound.h"

namespace tabulo::browse {
namespace {

// The conversions run as on a system with sound, whatever devices it has.
class ContainerDrop : public ::testing::Test {
 protected:
  void SetUp() override { XSound::WinSoundInit(); }
};

std::vector<uint8_t> Wave(uint16_t channels, uint16_t bits, const std::vector<uint8_t>& samples) {
  std::vector<uint8_t> wave;
  auto put32 = [&](uint32_t value) {
    for (int i = 0; i < 4; ++i) wave.push_back(uint8_t(value >> (8 * i)));
  };
  auto put16 = [&](uint16_t value) {
    wave.push_back(uint8_t(value));
    wave.push_back(uint8_t(value >> 8));
  };
  const uint32_t rate = 22050, block = channels * bits / 8;
  wave.insert(wave.end(), {'R', 'I', 'F', 'F'});
  put32(uint32_t(36 + samples.size()));
  wave.insert(wave.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put32(16);
  put16(1);
  put16(channels);
  put32(rate);
  put32(rate * block);
  put16(uint16_t(block));
  put16(bits);
  wave.insert(wave.end(), {'d', 'a', 't', 'a'});
  put32(uint32_t(samples.size()));
  wave.insert(wave.end(), samples.begin(), samples.end());
  return wave;
}

std::vector<std::string> TagsOf(const std::vector<ContainerItem>& items) {
  std::vector<std::string> tags;
  for (const ContainerItem& item : items) tags.push_back(TagText(item.tag));
  return tags;
}

TEST_F(ContainerDrop, ReadsTheFlavoursTakenInOrder) {
  std::vector<uint8_t> samples;
  for (int i = 0; i < 441; ++i) samples.push_back(uint8_t(128 + i % 50));
  const std::map<std::string, std::vector<uint8_t>> given = {
      {"PICT", {0, 10, 1, 2, 3}}, {"EPS ", {'%', '!'}},   {"META", {1, 2, 3}}, {"BIT ", {4, 5}},
      {"DIB ", {6}},               {"TIFF", {7}},          {"JPEG", {}},        {"WAVE", Wave(1, 8, samples)},
      {"moov", {'m'}},
  };
  const FlavourReader read = [&](const std::string& type, std::vector<uint8_t>* data) {
    auto found = given.find(type);
    if (found == given.end()) return false;
    *data = found->second;
    return true;
  };
  struct Case {
    const char* what;
    fieldtext::TypeList types;
    std::vector<std::string> tags;
    std::string read;
  } cases[] = {
      {"a picture with its PostScript", {"PICT", "EPS "}, {"PICT", "EPS "}, " PICT EPS "},
      {"a metafile and a bitmap not whole, unread bitmaps passed over", {"META", "BIT ", "DIB ", "TIFF"}, {}, ""},
      {"given empty or not given", {"JPEG", "GIFf"}, {}, ""},
      {"a movie, a wave as a sound, then the picture", {"moov", "WAVE", "PICT"}, {"moov", "snd ", "PICT"},
       " moov WAVE PICT"},
  };
  for (const Case& c : cases) {
    std::string readTypes;
    const std::vector<ContainerItem> items = DroppedContainerItems(c.types, read, true, &readTypes);
    EXPECT_EQ(c.tags, TagsOf(items)) << c.what;
    EXPECT_EQ(c.read, readTypes) << c.what;
    for (const ContainerItem& item : items)
      if (item.tag == Tag("PICT")) EXPECT_EQ(given.at("PICT"), item.data) << c.what;
  }
}

TEST_F(ContainerDrop, WaveDataBecomesASoundOfTheSameSamples) {
  std::vector<uint8_t> samples;
  for (int i = 0; i < 2205; ++i) samples.push_back(uint8_t(128 + (i * 7) % 80));
  const FlavourReader mono = [&](const std::string&, std::vector<uint8_t>* data) {
    *data = Wave(1, 8, samples);
    return true;
  };
  const std::vector<ContainerItem> items = DroppedContainerItems({"WAVE"}, mono, true, nullptr);
  ASSERT_EQ(1u, items.size());
  EXPECT_EQ(Tag("snd "), items[0].tag);
  ASSERT_GE(items[0].data.size(), samples.size());
  EXPECT_TRUE(std::equal(samples.begin(), samples.end(), items[0].data.end() - samples.size()));

  // Data the sound code cannot take, or no wave at all, stores nothing.
  for (const std::vector<uint8_t>& refused : {Wave(2, 16, std::vector<uint8_t>(400, 0)), std::vector<uint8_t>(30, 'x')}) {
    const FlavourReader other = [&](const std::string&, std::vector<uint8_t>* data) {
      *data = refused;
      return true;
    };
    std::string readTypes;
    EXPECT_TRUE(DroppedContainerItems({"WAVE"}, other, true, &readTypes).empty());
    EXPECT_EQ("", readTypes);
  }
}

// A picture item drawn as a bitmap, its pixels as 24-bit rows.
std::vector<uint8_t> DrawnPixels(const std::vector<uint8_t>& picture) {
  XHandle handle = _XNewHandle(XSize(picture.size()));
  std::memcpy(*handle, picture.data(), picture.size());
  HBITMAP drawn = nullptr;
  EXPECT_EQ(0, XScrap::PictToBitmap(handle, &drawn));
  XDisposeHandle(handle);
  std::vector<uint8_t> pixels = drawn != nullptr ? toolbox_test::PixelsOf(drawn) : std::vector<uint8_t>();
  if (drawn != nullptr) ::DeleteObject(drawn);
  return pixels;
}

TEST_F(ContainerDrop, AMetafileIsKeptWithItsPictureAndABitmapBecomesAPicture) {
  const std::vector<uint8_t> metafile = toolbox_test::FlatMetafile(RGB(255, 0, 0));
  const std::vector<uint8_t> bitmap = toolbox_test::PackedBitmap();
  ASSERT_FALSE(metafile.empty());
  const FlavourReader read = [&](const std::string& type, std::vector<uint8_t>* data) {
    *data = type == "META" ? metafile : bitmap;
    return true;
  };
  // The order a container takes them in: the metafile before the bitmap.
  const fieldtext::TypeList both = fieldtext::ContainerDropTypes({"BIT ", "META"}, false, true);
  ASSERT_FALSE(both.empty());
  EXPECT_EQ("META", both.front());
  std::string readTypes;
  std::vector<ContainerItem> items = DroppedContainerItems({both.front()}, read, true, &readTypes);
  ASSERT_EQ((std::vector<std::string>{"META", "PICT"}), TagsOf(items));
  EXPECT_EQ(" META", readTypes);
  EXPECT_EQ(metafile, items[0].data);
  // The picture shows the metafile's colour, as the metafile drawn does.
  const std::vector<uint8_t> shown = DrawnPixels(items[1].data);
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(RGB(255, 0, 0), toolbox_test::MiddleOf(metafile));
  EXPECT_EQ((std::vector<uint8_t>{0x00, 0x00, 0xFF}), std::vector<uint8_t>(shown.begin() + shown.size() / 2 / 3 * 3,
                                                                            shown.begin() + shown.size() / 2 / 3 * 3 + 3));
  // A document keeping metafiles alone stores no picture beside.
  EXPECT_EQ((std::vector<std::string>{"META"}), TagsOf(DroppedContainerItems({"META"}, read, false, nullptr)));

  items = DroppedContainerItems({"BIT "}, read, true, &readTypes);
  ASSERT_EQ((std::vector<std::string>{"PICT"}), TagsOf(items));
  EXPECT_EQ(toolbox_test::PixelsOf(bitmap), DrawnPixels(items[0].data));
}

// A container's drag: what it gives for the metafile and bitmap flavours
// from the items it holds.
class ContainerDragOffers : public testing::ContainerFieldTest {
 protected:
  // Stores the items as the container's value; its id.
  std::vector<uint8_t> Store(const std::vector<ContainerItem>& items) {
    EXPECT_EQ(StoreContainerItems(set_, object_, 1, items), 0);
    uint8_t key[8] = {};
    EXPECT_TRUE(ContainerValueId(set_, object_, 1, key));
    return std::vector<uint8_t>(key, key + key[0] + 1);
  }
};

TEST_F(ContainerDragOffers, TheMetafileAndTheBitmapComeFromTheStoredItems) {
  // A picture of the sample bitmap: its bitmap flavour has the same pixels,
  // its metafile flavour is the picture recorded, drawable.
  const std::vector<uint8_t> bitmap = toolbox_test::PackedBitmap();
  const std::vector<ContainerItem> items = DroppedContainerItems({"BIT "}, [&](const std::string&, std::vector<uint8_t>* data) {
    *data = bitmap;
    return true;
  }, true, nullptr);
  ASSERT_EQ(1u, items.size());
  std::vector<uint8_t> id = Store(items);
  std::vector<uint8_t> given;
  ASSERT_TRUE(ContainerFlavourData(&doc_, id.data(), "BIT ", &given));
  EXPECT_EQ(toolbox_test::PixelsOf(bitmap), toolbox_test::PixelsOf(given));
  ASSERT_TRUE(ContainerFlavourData(&doc_, id.data(), "META", &given));
  EXPECT_NE(CLR_INVALID, toolbox_test::MiddleOf(given));

  // A stored metafile is given as it is; its bitmap is the metafile drawn.
  const std::vector<uint8_t> metafile = toolbox_test::FlatMetafile(RGB(0, 255, 0));
  id = Store({{Tag("META"), metafile}});
  ASSERT_TRUE(ContainerFlavourData(&doc_, id.data(), "META", &given));
  EXPECT_EQ(metafile, given);
  ASSERT_TRUE(ContainerFlavourData(&doc_, id.data(), "BIT ", &given));
  HANDLE drawn = toolbox::PictureHandleOfBytes(CF_BITMAP, given.data(), given.size());
  ASSERT_NE(nullptr, drawn);
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ previous = ::SelectObject(dc, drawn);
  EXPECT_EQ(RGB(0, 255, 0), ::GetPixel(dc, 72, 36));
  ::SelectObject(dc, previous);
  ::DeleteDC(dc);
  ::DeleteObject(drawn);

  // A sound alone gives neither.
  id = Store({{Tag("snd "), {0, 1, 0, 0}}});
  EXPECT_FALSE(ContainerFlavourData(&doc_, id.data(), "META", &given));
  EXPECT_FALSE(ContainerFlavourData(&doc_, id.data(), "BIT ", &given));
}

// A metafile stored in the older form (an 18-byte header: mapping mode and
// extents in 16 bits) is given in the flattened form drags carry, and its
// bitmap is the metafile drawn.
TEST_F(ContainerDragOffers, AnOlderMetafileItemIsGivenFlattened) {
  const std::vector<uint8_t> metafile = toolbox_test::FlatMetafile(RGB(0, 0, 255));
  ASSERT_GT(metafile.size(), 24u);
  std::vector<uint8_t> older(metafile.begin(), metafile.begin() + 10);
  older.insert(older.end(), {0, 0});
  for (size_t at : {12, 16, 20}) older.insert(older.end(), metafile.begin() + at, metafile.begin() + at + 2);
  older.insert(older.end(), metafile.begin() + 24, metafile.end());
  const std::vector<uint8_t> id = Store({{Tag("META"), older}});
  std::vector<uint8_t> given;
  ASSERT_TRUE(ContainerFlavourData(&doc_, id.data(), "META", &given));
  EXPECT_EQ(metafile, given);
  EXPECT_EQ(RGB(0, 0, 255), toolbox_test::MiddleOf(given));
  ASSERT_TRUE(ContainerFlavourData(&doc_, id.data(), "BIT ", &given));
  const std::vector<uint8_t> rows = toolbox_test::PixelsOf(given);
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ((std::vector<uint8_t>{255, 0, 0}), std::vector<uint8_t>(rows.begin(), rows.begin() + 3));  // blue, green, red
}

}  // namespace
}  // namespace tabulo::browse
