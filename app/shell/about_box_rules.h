// What the splash window and the about box compute apart from drawing: which
// set of pictures suits the screen, where the three pictures go, the kind of
// each line of the credits, the lines of the information page with the
// computer's facts put in, and the credits' scroll offset.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tabulo::shell {

// The pictures are resources 1128 + base .. 1130 + base: base 0 holds the
// full-colour pictures, base 10 the 16-colour ones. A count above 16 (the
// palette's size on a palette screen, else the bits per pixel) or a negative
// count takes the full-colour set.
int AboutPictureBase(bool paletteScreen, int paletteSize, int bitsPerPixel);

struct AboutPoint {
  int x = 0;
  int y = 0;
};
struct AboutSize {
  int width = 0;
  int height = 0;
};

// Where the top-left corners of the three pictures go, in client coordinates:
// the first 10 pixels in from the client's right and top edge; the third
// a third of the way between the placeholder's right edge and the window's
// width, and two thirds of the way down below the first; the second at the
// placeholder's left, under the first.
struct AboutPicturePlaces {
  AboutPoint first, second, third;
};
AboutPicturePlaces PlaceAboutPictures(int clientRight, int windowWidth, int placeholderLeft, int placeholderRight,
                                      int placeholderBottom, AboutSize first, AboutSize third);

// A line of the credits: "%" starts a heading (large, at the left edge), "$"
// a plain line at the left edge, anything else a plain line indented 20
// pixels. The marker is not part of the text.
enum class CreditKind { kHeading, kLeft, kIndented };
struct CreditLine {
  CreditKind kind = CreditKind::kIndented;
  std::string text;
};
std::vector<CreditLine> SplitCredits(const std::string& block);
constexpr int kCreditIndent = 20;

// The scroll offset after one timer round: one pixel further, back to 0 past
// the wrap height.
int NextCreditOffset(int offset, int wrapHeight);

// What the information page says about the computer.
struct ComputerFacts {
  uint32_t majorVersion = 0, minorVersion = 0, buildNumber = 0;
  std::string systemName;     // already chosen by SystemNameString
  std::string processorName;  // already chosen by ProcessorNameString
  double physicalMegabytes = 0;
  uint32_t memoryLoad = 0;    // per cent
  char decimalSeparator = '.';
};

// The string of list-less resource strings naming the system: 1013 for
// Win32s, 1014 for the NT family, 1015 (minor version below 10) or 1026 for
// the Windows 95 family, else 1023.
int SystemNameString(bool win32s, bool nt, bool win95, uint32_t minorVersion);
// The string naming the processor type: 386, 486, 586, 4000 and 21064 have
// their own; 64-bit x86 (8664) has 1019; anything else is 1023.
int ProcessorNameString(uint32_t processorType);

// The lines of the information page. A line starting with byte 1 to 4 has
// the computer's facts put into its markers: 1 the Windows version (^0 major,
// ^1 minor, ^2 the build number's low 16 bits), 2 the system's name (^0), 3
// the processor (^0), 4 the memory in megabytes with one decimal and the
// locale's separator (^0) and the load in per cent (^1). Other lines stand
// as they are. Lines end at a line feed; a carriage return before it is
// dropped.
std::vector<std::string> InformationLines(const std::string& block, const ComputerFacts& facts);

}  // namespace tabulo::shell
