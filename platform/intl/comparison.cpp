// Comparison of Macintosh Roman text: equality with or without regard to
// case and diacritics, and the language order.
//
// The language order compares first by letters alone (case and diacritics
// folded, ligatures spelled out: "Æ" as "AE", "ß" as "SS"), symbols before
// digits before letters; when that ties, the first difference of diacritics
// decides (the plain letter first). Case never decides, so "abc" and "ABC"
// are equal in this order. The non-breaking space weighs as a space.
#include <cstdint>

#include "intl/case_tables.h"
#include "intl/xintl.h"

using namespace xintl_detail;

namespace {

constexpr unsigned char kNonBreakingSpace = 0xCA;

// One collation element: a primary weight (letters folded) and a secondary
// one (0 for a plain character, else the byte that marks its diacritic).
struct Element {
  uint16_t primary;
  uint16_t secondary;
};

uint16_t PrimaryOf(unsigned char folded) {
  if (kMacClass[folded] == kClassDigit) return static_cast<uint16_t>(0x100 + (folded - '0'));
  if (folded >= 'A' && folded <= 'Z') return static_cast<uint16_t>(0x10A + (folded - 'A'));
  if (kMacClass[folded] == kClassLetter) return static_cast<uint16_t>(0x124 + folded);  // after Z
  return folded;  // symbols and controls by their byte, before digits
}

// Ligatures compare as the letters they are made of.
const char* SpelledOut(unsigned char c) {
  switch (c) {
    case 0xAE: case 0xBE: return "AE";
    case 0xCE: case 0xCF: return "OE";
    case 0xA7: return "SS";
    case 0xDE: return "FI";
    case 0xDF: return "FL";
    default: return nullptr;
  }
}

// Walks a text as collation elements.
class ElementReader {
 public:
  ElementReader(const void* text, int32_t length)
      : fText(static_cast<const unsigned char*>(text)), fLength(text == nullptr || length < 0 ? 0 : length) {}

  bool Next(Element* out) {
    if (fPending != nullptr && *fPending != 0) {
      *out = Element{PrimaryOf(static_cast<unsigned char>(*fPending++)), 0};
      return true;
    }
    if (fPosition >= fLength) return false;
    unsigned char c = fText[fPosition++];
    if (const char* letters = SpelledOut(c)) {
      *out = Element{PrimaryOf(static_cast<unsigned char>(letters[0])), kMacLower[c]};
      fPending = letters + 1;
      return true;
    }
    if (c == kNonBreakingSpace) {
      *out = Element{' ', kNonBreakingSpace};
      return true;
    }
    unsigned char base = kMacBase[c];
    uint16_t secondary = base == c ? 0 : kMacLower[c];
    *out = Element{PrimaryOf(kMacUpper[base]), secondary};
    return true;
  }

 private:
  const unsigned char* fText;
  int32_t fLength;
  int32_t fPosition = 0;
  const char* fPending = nullptr;
};

int CompareLevel(const void* a, const void* b, int32_t lengthA, int32_t lengthB, uint16_t Element::*level) {
  ElementReader readerA(a, lengthA);
  ElementReader readerB(b, lengthB);
  for (;;) {
    Element elementA{};
    Element elementB{};
    bool moreA = readerA.Next(&elementA);
    bool moreB = readerB.Next(&elementB);
    if (!moreA || !moreB) return moreA - moreB;  // the shorter text first
    if (elementA.*level != elementB.*level) return elementA.*level < elementB.*level ? -1 : 1;
  }
}

// -1, 0 or 1 comparing the upper-cased bytes, the shorter text first on a tie.
int CompareUpperSign(const unsigned char* a, const unsigned char* b, int32_t lengthA, int32_t lengthB) {
  int32_t common = lengthA < lengthB ? lengthA : lengthB;
  for (int32_t i = 0; i < common; ++i) {
    unsigned char x = kMacUpper[a[i]];
    unsigned char y = kMacUpper[b[i]];
    if (x != y) return x < y ? -1 : 1;
  }
  return (lengthA > common) - (lengthB > common);
}

}  // namespace

bool XEqualString(const unsigned char* a, const unsigned char* b, bool caseSensitive, bool diacriticSensitive) {
  if (a == nullptr || b == nullptr) return a == b;
  if (a[0] != b[0]) return false;
  for (int i = 1; i <= a[0]; ++i) {
    unsigned char x = diacriticSensitive ? a[i] : kMacBase[a[i]];
    unsigned char y = diacriticSensitive ? b[i] : kMacBase[b[i]];
    if (!caseSensitive) {
      x = kMacUpper[x];
      y = kMacUpper[y];
    }
    if (x != y) return false;
  }
  return true;
}

int16_t XIUMagString(const void* a, const void* b, int32_t lengthA, int32_t lengthB) {
  int order = CompareLevel(a, b, lengthA, lengthB, &Element::primary);
  if (order == 0) order = CompareLevel(a, b, lengthA, lengthB, &Element::secondary);
  return static_cast<int16_t>(order);
}

int16_t XIUMagIDString(const void* a, const void* b, int32_t lengthA, int32_t lengthB) {
  if (lengthA < 0 || a == nullptr) lengthA = 0;
  if (lengthB < 0 || b == nullptr) lengthB = 0;
  const auto* bytesA = static_cast<const unsigned char*>(a);
  const auto* bytesB = static_cast<const unsigned char*>(b);
  // The same letters in another case are the same text; accents count.
  int folded = CompareUpperSign(bytesA, bytesB, lengthA, lengthB);
  if (folded == 0) return 0;
  // Different texts never compare equal: the language order, then the letters.
  int16_t order = XIUMagString(a, b, lengthA, lengthB);
  return order != 0 ? order : static_cast<int16_t>(folded);
}
