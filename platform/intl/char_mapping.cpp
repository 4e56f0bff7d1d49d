// Conversion of text between the Macintosh character set (stored text) and
// the Windows one, and the choice of conversion table from the locale.
//
// Table 0 is Macintosh Roman <-> code page 1252, the tables gMac2WinTab and
// gWin2MacTab. Any other table number leaves the bytes as they are: the
// double-byte and non-Roman sets store their text in the Windows form
// already. Table -1 means the table chosen by XMapTextInitWin.
#include "intl/xintl.h"

namespace {

int16_t gChosenTable = kXCharTabRoman;

}  // namespace

void XMapTextInitWin(int16_t table) { gChosenTable = table; }

void XMapText(unsigned char* text, int32_t count, int16_t direction, int16_t table) {
  if (table == -1) table = gChosenTable;
  if (text == nullptr || count <= 0 || table != kXCharTabRoman) return;
  const unsigned char* map = direction == kXMapWinToMac ? gWin2MacTab : gMac2WinTab;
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
