// What a drop onto a container reads: the flavours taken in their order,
// wave data made into a sound, the system-handle forms (metafiles, bitmaps)
// and the bitmap forms never read ("DIB ", "TIFF") passed over, flavours
// the drag does not give or gives empty left out.
#include "container_drop.h"

#include <gtest/gtest.h>

#include <map>

#include "container_pictures.h"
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
      {"handles and unread bitmaps passed over", {"META", "BIT ", "DIB ", "TIFF"}, {}, ""},
      {"given empty or not given", {"JPEG", "GIFf"}, {}, ""},
      {"a movie, a wave as a sound, then the picture", {"moov", "WAVE", "PICT"}, {"moov", "snd ", "PICT"},
       " moov WAVE PICT"},
  };
  for (const Case& c : cases) {
    std::string readTypes;
    const std::vector<ContainerItem> items = DroppedContainerItems(c.types, read, &readTypes);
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
  const std::vector<ContainerItem> items = DroppedContainerItems({"WAVE"}, mono, nullptr);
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
    EXPECT_TRUE(DroppedContainerItems({"WAVE"}, other, &readTypes).empty());
    EXPECT_EQ("", readTypes);
  }
}

}  // namespace
}  // namespace tabulo::browse
