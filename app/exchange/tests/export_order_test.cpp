// The stored forms: the 7-byte export setting, packed field references and
// the exchange characters of the resource library.
#include <gtest/gtest.h>

#include <cstring>

#include "exchange_characters.h"
#include "export_order.h"

namespace tabulo::exchange {
namespace {

// Byte 0 holds 6, the number of bytes after it; then come the flag, the four letters of the type
// and the character set. The comparison covers all seven bytes, so packing must write the length
// byte too.
TEST(ExportOrder, SettingBytesBothWays) {
  const uint8_t stored[7] = {6, 1, 'S', 'Y', 'L', 'K', 3};
  ExportFormatSetting setting = UnpackExportFormatSetting(stored, 7);
  EXPECT_TRUE(setting.formatFlag);
  EXPECT_EQ(kSylkType, setting.code);
  EXPECT_EQ(kExportDos437, setting.characterSet);
  uint8_t packed[7];
  PackExportFormatSetting(setting, packed);
  EXPECT_EQ(0, std::memcmp(stored, packed, 7));
  // Missing or malformed: length 6, unformatted, "TABS", Windows characters.
  for (size_t length : {size_t(0), size_t(6)}) {
    // The bytes themselves are well formed, so only the length passed in causes the fallback: 6 is
    // one short of the whole setting, although byte 0 also reads 6.
    ExportFormatSetting fallback = UnpackExportFormatSetting(stored, length);
    EXPECT_FALSE(fallback.formatFlag);
    EXPECT_EQ(kTabsType, fallback.code);
    EXPECT_EQ(kExportWindows, fallback.characterSet);
  }
}

// A NUL ends the relationship name, which may be empty; a key with its length in front follows,
// and a second NUL introduces a break key. The refused cases lack the NUL, promise five key bytes
// but hold one, or carry a stray byte after the key.
TEST(ExportOrder, PackedFieldReferences) {
  using namespace std::string_literals;
  struct Case {
    std::string packed;
    bool valid;
    PackedFieldRef parts;
  } cases[] = {
      {"\0\x01\x05"s, true, {"", "\x01\x05", ""}},
      {"Items\0\x02\x01\x07"s, true, {"Items", "\x02\x01\x07", ""}},
      {"\0\x01\x09\0\x01\x04"s, true, {"", "\x01\x09", "\x01\x04"}},
      {"Items"s, false, {}},
      {"\0\x05\x01"s, false, {}},
      {"\0\x01\x05X"s, false, {}},
  };
  for (const Case& c : cases) {
    PackedFieldRef parts;
    ASSERT_EQ(c.valid, SplitPackedFieldRef(c.packed, &parts));
    if (!c.valid) continue;
    EXPECT_EQ(c.parts.relationshipName, parts.relationshipName);
    EXPECT_EQ(c.parts.fieldKey, parts.fieldKey);
    EXPECT_EQ(c.parts.breakFieldKey, parts.breakFieldKey);
    EXPECT_EQ(c.packed, PackFieldRef(parts));
  }
}

TEST(ExchangeCharacters, ComeFromTheResourceLibraryAndTheResetFixesThree) {
  ExchangeCharacters loaded = LoadExchangeCharacters(999);  // no such country: id 1
  EXPECT_EQ(13, loaded.recordEnd);
  EXPECT_EQ(29, loaded.repetitionSeparator);
  EXPECT_EQ(',', loaded.comma);
  EXPECT_EQ('"', loaded.quote);
  EXPECT_EQ(',', loaded.mergeSeparator);
  // Seven different values show which position feeds which member: the fourth byte is the
  // repetition separator, the seventh the merge separator.
  const uint8_t odd[7] = {1, 2, 3, 4, 5, 6, 7};
  ExchangeCharacters fromBytes = ExchangeCharactersFromBytes(odd);
  EXPECT_EQ(4, fromBytes.repetitionSeparator);
  EXPECT_EQ(7, fromBytes.mergeSeparator);
  ExchangeCharacters reset = ResetExchangeCharacters(1);
  EXPECT_EQ(13, reset.recordEnd);
  EXPECT_EQ(9, reset.tab);
  EXPECT_EQ(11, reset.lineBreak);
}

}  // namespace
}  // namespace tabulo::exchange
