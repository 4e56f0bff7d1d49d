// Code set numbers of the international library and how Windows character
// sets and index languages map to them. The numbers follow the Macintosh
// script codes: 0 Roman, 1 Japanese, 2 traditional Chinese, 3 Korean,
// 4 Arabic, 5 Hebrew, 6 Greek, 7 Cyrillic, 21 Thai, 25 simplified Chinese,
// 29 Central European, 30 Vietnamese.
#include "intl/code_sets.h"
#include "intl/xintl.h"

namespace xintl_detail {

bool IsDoubleByteCodeSet(int16_t codeSet) { return codeSet == 1 || codeSet == 2 || codeSet == 3 || codeSet == 25; }

}  // namespace xintl_detail

int16_t XWinCharSetToCodeSet(int16_t windowsCharSet) {
  switch (windowsCharSet) {
    case 128: return 1;    // Shift-JIS
    case 129: return 3;    // Hangul
    case 130: return 3;    // Johab
    case 134: return 25;   // GB 2312
    case 136: return 2;    // Big5
    case 161: return 6;    // Greek
    case 163: return 30;   // Vietnamese
    case 177: return 5;    // Hebrew
    case 178: return 4;    // Arabic
    case 186: return 29;   // Baltic
    case 204: return 7;    // Russian
    case 222: return 21;   // Thai
    case 238: return 29;   // Eastern Europe
    default: return 0;     // ANSI, default, symbol, Turkish and the rest
  }
}

int16_t XIUIndexLang2CodeSet(int16_t indexLanguage) {
  // Index languages are numbered as the Macintosh regions are.
  switch (indexLanguage) {
    case 14: return 1;                         // Japan
    case 53: return 2;                         // Taiwan
    case 51: return 3;                         // Korea
    case 16: return 4;                         // Arabic
    case 13: return 5;                         // Israel
    case 20: case 23: return 6;                // Greece, Cyprus
    case 49: case 61: case 62: case 65: case 67: return 7;  // Russia and neighbours
    case 54: return 21;                        // Thailand
    case 52: return 25;                        // China
    case 39: case 41: case 42: case 43: case 44: case 45: case 56: case 57: case 68:
      return 29;                               // Central and Eastern Europe
    default: return 0;
  }
}
