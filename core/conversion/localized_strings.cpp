// Start-up fill of the localized run-time texts and default fonts.
#include "localized_strings.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "fields/field_texts.h"

namespace tabulo::core {
namespace {

// Fills one shared LocalizedStrings with quotes, short texts and fonts, the last two looked up in
// resource texts. InitLocalizedStrings must run before RunTimeStrings gives useful values, as the
// static starts out zeroed and is filled in place; both reach the same object through Strings.
constexpr int16_t kRunTimeTextList = 1009;
constexpr int16_t kDefaultFontList = 1701;
constexpr uint8_t kStraightQuote = 0x22;
constexpr size_t kMaxRunTimeText = 7;

LocalizedStrings& Strings() {
  static LocalizedStrings strings{};
  return strings;
}

void CopyShortText(const char* source, uint8_t* slot) {
  // Longer texts are cut to 7 bytes, so that with the length byte they fit the 8-byte slot.
  const size_t length = std::min(std::strlen(source), kMaxRunTimeText);
  slot[0] = uint8_t(length);
  std::memcpy(slot + 1, source, length);
}

int16_t FontSize(int16_t index) {
  return int16_t(std::atoi(FieldResourceText(kDefaultFontList, index)));
}

}  // namespace

void InitLocalizedStrings(const FontNumberOfName& fontNumberOf) {
  LocalizedStrings& strings = Strings();
  strings.openQuote = kStraightQuote;
  strings.closeQuote = kStraightQuote;
  const int16_t order[4] = {3, 1, 4, 2};
  for (int i = 0; i < 4; ++i) CopyShortText(FieldResourceText(kRunTimeTextList, order[i]), strings.texts[i]);

  int16_t first = fontNumberOf(FieldResourceText(kDefaultFontList, 3));
  if (first < 0) first = 1;
  strings.fonts[0] = {first, FontSize(4)};

  int16_t second = fontNumberOf(FieldResourceText(kDefaultFontList, 1));
  if (second < 0) second = fontNumberOf("Helvetica");
  // The first font is already settled here, at worst as 1, so this last resort cannot leave a
  // negative number; the size still comes from item 2.
  if (second < 0) second = first;
  strings.fonts[1] = {second, FontSize(2)};
}

const LocalizedStrings& RunTimeStrings() { return Strings(); }

}  // namespace tabulo::core
