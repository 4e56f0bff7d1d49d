// Tests of the Macintosh <-> Windows text mapping against Python's mac_roman
// and cp1252 codecs (expected_text_tables.h is generated at build time).
#include "intl/xintl.h"

#include <gtest/gtest.h>

#include "expected_text_tables.h"

namespace {

// Runs XMapText over single bytes, whole 256-byte buffers and the chosen-table setting, and checks
// which table a locale selects. The mapping rewrites its text in place, so a result can serve as
// the input of the next call, and a test that needs fresh input refills its buffer. The first test
// leans on the generated tables, the second only on the two directions undoing each other.
TEST(CharMapping, EveryByteMatchesTheCodecsWhereBothDefineIt) {
  int checkedMacToWin = 0;
  int checkedWinToMac = 0;
  for (int byte = 0; byte < 256; ++byte) {
    unsigned char text[1] = {static_cast<unsigned char>(byte)};
    if (kExpectedMacToCp1252[byte] >= 0) {
      XMapText(text, 1, kXMapMacToWin, kXCharTabRoman);
      EXPECT_EQ(kExpectedMacToCp1252[byte], text[0]) << "Macintosh byte " << byte;
      EXPECT_EQ(kExpectedMacToCp1252[byte], gMac2WinTab[byte]);
      ++checkedMacToWin;
    }
    // The first mapping may have overwritten the byte, so it is loaded again before the other
    // direction.
    text[0] = static_cast<unsigned char>(byte);
    if (kExpectedCp1252ToMac[byte] >= 0) {
      XMapText(text, 1, kXMapWinToMac, kXCharTabRoman);
      EXPECT_EQ(kExpectedCp1252ToMac[byte], text[0]) << "Windows byte " << byte;
      EXPECT_EQ(kExpectedCp1252ToMac[byte], gWin2MacTab[byte]);
      ++checkedWinToMac;
    }
  }
  // Code page 1252 lacks 25 of the Macintosh characters and 5 of its bytes are undefined.
  EXPECT_EQ(231, checkedMacToWin);
  // The Windows side reaches the same count: 256 bytes less 5 undefined leave 251, and 20 of those
  // have no Macintosh byte.
  EXPECT_EQ(231, checkedWinToMac);
}

TEST(CharMapping, AllBytesRoundTripBothWays) {
  unsigned char text[256];
  for (int byte = 0; byte < 256; ++byte) text[byte] = static_cast<unsigned char>(byte);
  XMapText(text, 256, kXMapMacToWin, kXCharTabRoman);
  bool seen[256] = {};
  // 256 results without a repeat use every byte value once, so the reverse pass can restore even
  // the bytes the codecs leave undefined.
  for (unsigned char mapped : text) {
    EXPECT_FALSE(seen[mapped]) << "two bytes map to " << int{mapped};
    seen[mapped] = true;
  }
  XMapText(text, 256, kXMapWinToMac, kXCharTabRoman);
  for (int byte = 0; byte < 256; ++byte) EXPECT_EQ(byte, text[byte]);
  // Refilled because an EXPECT failure above does not stop the test and would spoil this pass.
  for (int byte = 0; byte < 256; ++byte) text[byte] = static_cast<unsigned char>(byte);
  XMapText(text, 256, kXMapWinToMac, kXCharTabRoman);
  XMapText(text, 256, kXMapMacToWin, kXCharTabRoman);
  for (int byte = 0; byte < 256; ++byte) EXPECT_EQ(byte, text[byte]);
}

TEST(CharMapping, TableMinusOneUsesTheChosenTable) {
  unsigned char text[] = {0x8E, 0xCA, 'a'};  // e acute, non-breaking space
  XMapTextInitWin(kXCharTabRoman);
  XMapText(text, 3, kXMapMacToWin, -1);
  EXPECT_EQ(0xE9, text[0]);
  EXPECT_EQ(0xA0, text[1]);
  EXPECT_EQ('a', text[2]);
  // With no table chosen, -1 changes nothing, so the buffer still holds the Windows bytes for the
  // last call to turn back.
  XMapTextInitWin(kXCharTabNone);
  XMapText(text, 3, kXMapWinToMac, -1);
  EXPECT_EQ(0xE9, text[0]);  // left alone
  XMapTextInitWin(kXCharTabRoman);
  XMapText(text, 3, kXMapWinToMac, -1);
  EXPECT_EQ(0x8E, text[0]);
}

TEST(CharMapping, LocaleChoosesTheTable) {
  EXPECT_EQ(kXCharTabRoman, XGetCharTabFromLCID(0x0409));  // English (United States)
  EXPECT_EQ(kXCharTabRoman, XGetCharTabFromLCID(0x0407));  // German
  EXPECT_EQ(kXCharTabNone, XGetCharTabFromLCID(0x0411));   // Japanese
  EXPECT_EQ(kXCharTabNone, XGetCharTabFromLCID(0x0804));   // Chinese (PRC)
}

}  // namespace
