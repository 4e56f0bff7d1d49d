// The Font Manager's font table: a font number is an index into a list of
// Windows font families, each with its type (0 screen, 1 printer, 2 TrueType,
// 3 type-manager font), the smallest size drawn bold, the Windows pitch-and-
// family and character set bytes, and the number of its vertical ("@")
// companion for Japanese fonts. Numbers 0 and 1 are fixed; families found by
// enumeration follow in order, each name once. The Windows side enumerates;
// everything here is bookkeeping shared by both builds.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace toolbox {

constexpr uint8_t kShiftJisCharSet = 128;

struct FontEntry {
  std::string name;  // at most 31 characters are kept
  int16_t type = 0;
  int16_t minBoldSize = 0;
  uint8_t pitchAndFamily = 0;
  uint8_t charSet = 0;
  int16_t vertical = 0;
};

// The system character set of an ANSI code page: 932 Shift-JIS (128),
// 936 GB2312 (134), 949 Hangul (129), 950 Big5 (136), else ANSI (0).
uint8_t CharSetOfCodePage(unsigned codePage);
bool IsDoubleByteCharSet(uint8_t charSet);

// Similarity of two family names: common beginning p and common end s give
// (p + s) x 256 + 256 - |a| - |b| when the lengths add up to at most 256,
// else (p + s) x 256.
int FontNameSimilarity(const std::string& a, const std::string& b);

class FontTable {
 public:
  // Empties the table and makes entries 0 ("System") and 1 ("MS Sans Serif",
  // or the Shift-JIS name of MS Mincho on a Shift-JIS system).
  void Reset(uint8_t systemCharSet);
  // Adds a family unless a family of that exact name is already there (from
  // number 2 on). Returns the new number, or -1 when it was there.
  int Add(const FontEntry& entry);
  // Vertical companions: "@" families and the families they belong to point
  // at each other (the "@" one negated); other Shift-JIS families borrow the
  // companion of the most similar family with the same pitch and family.
  void LinkVerticalFonts();

  int count() const { return static_cast<int>(entries_.size()); }
  const FontEntry* Find(int number) const;  // null for unknown numbers
  // The first number from 2 on whose name equals the first 32 characters of
  // the length-prefixed name; 0 when none.
  int16_t NumberOf(const unsigned char* pascalName) const;

 private:
  std::vector<FontEntry> entries_;
};

}  // namespace toolbox
