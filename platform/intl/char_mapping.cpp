// Conversion of text between the Macintosh character set (stored text) and
// the Windows one, and the choice of conversion table from the locale.
//
// Table 0 is Macintosh Roman <-> code page 1252, the tables gMac2WinTab and
// gWin2MacTab; tables 2 and 4 are the DOS code pages 437 and 850 (text
// exported for DOS programs). Any other table number leaves the bytes as they are: the
// double-byte and non-Roman sets store their text in the Windows form
// already. Table -1 means the table chosen by XMapTextInitWin.
#include "intl/xintl.h"

namespace {

int16_t gChosenTable = kXCharTabRoman;

}  // namespace

void XMapTextInitWin(int16_t table) { gChosenTable = table; }

void XMapText(unsigned char* text, int32_t count, int16_t direction, int16_t table) {
  if (table == -1) table = gChosenTable;
  if (text == nullptr || count <= 0) return;
  const bool toMac = direction == kXMapWinToMac;
  const unsigned char* map = nullptr;
  switch (table) {
    case kXCharTabRoman: map = toMac ? gWin2MacTab : gMac2WinTab; break;
    case kXCharTabDos437: map = toMac ? gDos4372MacTab : gMac2Dos437Tab; break;
    case kXCharTabDos850: map = toMac ? gDos8502MacTab : gMac2Dos850Tab; break;
    default: return;
  }
  for (int32_t i = 0; i < count; ++i) text[i] = map[text[i]];
}

int16_t XGetCharTabFromLCID(uint32_t lcid) {
  // Locales whose Windows code page is a double-byte one keep their bytes.
  switch (lcid & 0x3FF) {  // the primary language
    case 0x04:  // Chinese
    case 0x11:  // Japanese
    case 0x12:  // Korean
      return kXCharTabNone;
    default:
      return kXCharTabRoman;
  }
}
