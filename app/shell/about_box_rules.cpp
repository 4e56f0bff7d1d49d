// The splash window's and the about box's rules apart from drawing.
#include "about_box_rules.h"

#include <cstdio>

namespace tabulo::shell {

// The palette screen is judged by its palette size, other screens by bits per pixel. Exactly 16
// still gives 10, because only a count above 16 passes the test: a palette of 256 gives 0, a depth
// of 4 gives 10.
int AboutPictureBase(bool paletteScreen, int paletteSize, int bitsPerPixel) {
  int count = paletteScreen ? paletteSize : bitsPerPixel;
  return (count > 16 || count < 0) ? 0 : 10;
}

AboutPicturePlaces PlaceAboutPictures(int clientRight, int windowWidth, int placeholderLeft, int placeholderRight,
                                      int placeholderBottom, AboutSize first, AboutSize third) {
  AboutPicturePlaces places;
  places.first = {clientRight - 10 - first.width, 10};
  // Multiplying by 2 before dividing by 3 rounds only once. With a placeholder right edge of 100,
  // a window width of 400 and a third picture 60 wide, x is 100 + 240 / 3 = 180.
  places.third = {placeholderRight + (windowWidth - third.width - placeholderRight) / 3,
                  first.height + 2 * (placeholderBottom - third.height - first.height) / 3};
  places.second = {placeholderLeft, first.height};
  return places;
}

namespace {

// The block's lines, split at line feeds, a carriage return before one dropped.
std::vector<std::string> BlockLines(const std::string& block) {
  std::vector<std::string> lines;
  size_t start = 0;
  // The test includes the block's size, so an empty block still gives one empty line, and a final
  // line without a line feed ends the loop with start one past the size.
  while (start <= block.size()) {
    size_t end = block.find('\n', start);
    if (end == std::string::npos) end = block.size();
    std::string line = block.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  // A block ending in a line feed has no further empty line.
  if (!block.empty() && block.back() == '\n') lines.pop_back();
  return lines;
}

// The text with ^0.. replaced by the values; other carets stand.
std::string PutIn(const std::string& text, const std::vector<std::string>& values) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // The test for '0' comes before the cast, which would turn a smaller character into a huge
    // index. With the values 4 and 10, "^0.^1" gives "4.10", while "^2" and a caret at the end
    // stay as text. Values put in are not searched for carets again.
    if (text[i] == '^' && i + 1 < text.size() && text[i + 1] >= '0' && size_t(text[i + 1] - '0') < values.size()) {
      out += values[size_t(text[i + 1] - '0')];
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

std::vector<CreditLine> SplitCredits(const std::string& block) {
  std::vector<CreditLine> credits;
  for (const std::string& line : BlockLines(block)) {
    CreditLine credit;
    // Just one marker is taken off, so "%%A" is a heading reading "%A". An empty line stays in the
    // list as an empty indented credit.
    if (!line.empty() && (line[0] == '%' || line[0] == '$')) {
      credit.kind = line[0] == '%' ? CreditKind::kHeading : CreditKind::kLeft;
      credit.text = line.substr(1);
    } else {
      credit.text = line;
    }
    credits.push_back(credit);
  }
  return credits;
}

int NextCreditOffset(int offset, int wrapHeight) {
  ++offset;
  // The wrap height itself is still a valid offset: with 3 the offsets run 0, 1, 2, 3 and then 0.
  return offset > wrapHeight ? 0 : offset;
}

int SystemNameString(bool win32s, bool nt, bool win95, uint32_t minorVersion) {
  // The order decides when several flags are set: Win32s wins over NT, and NT over Windows 95.
  if (win32s) return 1013;
  if (nt) return 1014;
  if (win95) return minorVersion < 10 ? 1015 : 1026;
  return 1023;
}

int ProcessorNameString(uint32_t processorType) {
  switch (processorType) {
    case 386: return 1016;
    case 486: return 1017;
    case 586: return 1018;
    case 4000: return 1020;
    case 21064: return 1021;
    case 8664: return 1019;
    default: return 1023;
  }
}

std::vector<std::string> InformationLines(const std::string& block, const ComputerFacts& facts) {
  std::vector<std::string> lines;
  for (const std::string& line : BlockLines(block)) {
    // Bytes from 0x80 up count as ordinary text whether char is signed (below 1) or unsigned
    // (above 4).
    if (line.empty() || line[0] < 1 || line[0] > 4) {
      lines.push_back(line);
      continue;
    }
    std::string format = line.substr(1);
    switch (line[0]) {
      case 1:
        // The Windows 95 family keeps version numbers in the high word of the build number;
        // 0x040003B6 masked gives 950.
        lines.push_back(PutIn(format, {std::to_string(facts.majorVersion), std::to_string(facts.minorVersion),
                                       std::to_string(facts.buildNumber & 0xFFFF)}));
        break;
      case 2: lines.push_back(PutIn(format, {facts.systemName})); break;
      case 3: lines.push_back(PutIn(format, {facts.processorName})); break;
      default: {
        char megabytes[64];
        std::snprintf(megabytes, sizeof megabytes, "%.1f", facts.physicalMegabytes);
        std::string text = megabytes;
        // With a comma as separator, 63.5 becomes "63,5".
        for (char& c : text) {
          if (c == '.') c = facts.decimalSeparator;
        }
        lines.push_back(PutIn(format, {text, std::to_string(facts.memoryLoad)}));
        break;
      }
    }
  }
  return lines;
}

}  // namespace tabulo::shell
