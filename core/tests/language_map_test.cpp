// Index language menu places, the default for languages not offered, and
// container kind keys.
#include <gtest/gtest.h>

#include "conversion/language_map.h"
#include "storage_fixture.h"
#include "test_support.h"

namespace tabulo::core {
namespace {

// Default language 3; language 0 at position 0, 3 at 1, (a separator at 2), 5 at 3.
const uint8_t kMap[] = {7, 3, 1, 0, 0, 2, 0, 4};

// The map is the program's, given when the core starts.
class LanguageMap : public testing::StorageTest {
 protected:
  void ChooseServices(CoreServices* services) override { services->indexLanguageMap = kMap; }
};

TEST_F(LanguageMap, OfferedLanguagesKeepTheirPlacesOthersFallBackToTheDefault) {
  const struct {
    uint8_t language, position, valid;
    bool listed;
  } cases[] = {
      {0, 0, 0, true}, {3, 1, 3, true}, {5, 3, 5, true}, {1, 1, 3, false}, {4, 1, 3, false}, {6, 1, 3, false},
      {200, 1, 3, false},  // beyond the map
  };
  for (const auto& test : cases) {
    EXPECT_EQ(IndexLanguageMenuPosition(test.language), test.position) << int(test.language);
    EXPECT_EQ(IsIndexLanguageListed(test.language), test.listed) << int(test.language);
    EXPECT_EQ(ValidIndexLanguage(test.language), test.valid) << int(test.language);
    EXPECT_EQ(NormalizeIndexLanguage(test.language), test.valid) << int(test.language);
  }
  uint8_t language = 99;
  EXPECT_EQ(IndexLanguageAtPosition(3, &language), 5);
  EXPECT_EQ(language, 5);
  EXPECT_EQ(IndexLanguageAtPosition(2, &language), 3) << "the separator's place gives the default";
}

TEST(ContainerKinds, KnownKindsTakeOneByteOthersTheirCodeBackwards) {
  const struct {
    const char* type;
    const char* segment;
  } cases[] = {
      {"PICT", "0102"}, {"EPS ", "0103"}, {"META", "0104"}, {"moov", "0105"},
      {"snd ", "0106"}, {"PATH", "0107"}, {"TIFF", "0446464954"},
  };
  for (const auto& test : cases) {
    const auto* t = reinterpret_cast<const uint8_t*>(test.type);
    uint8_t segment[8];
    ContainerKindKey(uint32_t(t[0]) << 24 | uint32_t(t[1]) << 16 | uint32_t(t[2]) << 8 | t[3], segment);
    EXPECT_EQ(testing::Hex(segment, size_t(segment[0]) + 1), test.segment) << test.type;
  }
}

}  // namespace
}  // namespace tabulo::core
