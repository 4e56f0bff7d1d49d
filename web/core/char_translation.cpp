// The two fixed tables between the stored Macintosh character set (with the
// euro sign at 219) and Windows-1252, and the UTF-8 decoder that turns form
// data and queries sent in UTF-8 straight into Macintosh characters.
//
// Codes 0-127 map to themselves. The 103 characters both sets hold in their
// upper halves map to each other; the 25 Macintosh characters Windows-1252
// lacks are paired with the 25 Windows codes left over (five of them
// undefined), so each table is the other's inverse and any byte survives a
// trip to the other set and back.
#include "char_translation.h"

#include <cstdlib>
#include <cstring>
#include <map>

namespace tabulo::web {

const uint8_t MacToAnsiTable[256] = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
    16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31,
    32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47,
    48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63,
    64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79,
    80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95,
    96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111,
    112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127,
    196, 197, 199, 201, 209, 214, 220, 225, 224, 226, 228, 227, 229, 231, 233, 232,
    234, 235, 237, 236, 238, 239, 241, 243, 242, 244, 246, 245, 250, 249, 251, 252,
    134, 176, 162, 163, 167, 149, 182, 223, 174, 169, 153, 180, 168, 164, 198, 216,
    129, 177, 138, 141, 165, 181, 240, 142, 143, 144, 154, 170, 186, 157, 230, 248,
    191, 161, 172, 158, 131, 166, 173, 171, 187, 133, 160, 192, 195, 213, 140, 156,
    150, 151, 147, 148, 145, 146, 247, 178, 255, 159, 179, 128, 139, 155, 185, 188,
    135, 183, 130, 132, 137, 194, 202, 193, 203, 200, 205, 206, 207, 204, 211, 212,
    189, 210, 218, 219, 217, 190, 136, 152, 175, 208, 215, 221, 184, 222, 253, 254,
};

const uint8_t AnsiToMacTable[256] = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
    16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31,
    32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47,
    48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63,
    64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79,
    80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95,
    96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111,
    112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127,
    219, 176, 226, 196, 227, 201, 160, 224, 246, 228, 178, 220, 206, 179, 183, 184,
    185, 212, 213, 210, 211, 165, 208, 209, 247, 170, 186, 221, 207, 189, 195, 217,
    202, 193, 162, 163, 173, 180, 197, 164, 172, 169, 187, 199, 194, 198, 168, 248,
    161, 177, 215, 218, 171, 181, 166, 225, 252, 222, 188, 200, 223, 240, 245, 192,
    203, 231, 229, 204, 128, 129, 174, 130, 233, 131, 230, 232, 237, 234, 235, 236,
    249, 132, 241, 238, 239, 205, 133, 250, 175, 244, 242, 243, 134, 251, 253, 167,
    136, 135, 137, 139, 138, 140, 190, 141, 143, 142, 144, 145, 147, 146, 148, 149,
    182, 150, 152, 151, 153, 155, 154, 214, 191, 157, 156, 158, 159, 254, 255, 216,
};

namespace {

// Code points of characters Windows-1252 lacks that browsers still send,
// with their Macintosh codes. U+03A9 (the Greek capital omega, which is what
// the Macintosh omega is in Unicode) is here beside the ohm sign so that an
// omega typed in a form is not lost.
struct ExtraCharacter {
  uint16_t codePoint;
  uint8_t mac;
};
const ExtraCharacter kExtraCharacters[] = {
    {0x221E, 176}, {0x2265, 179}, {0x2211, 183}, {0x220F, 184}, {0x03C0, 185},
    {0x2126, 189}, {0x03A9, 189}, {0x221A, 195},
};

// The Unicode code points of Windows-1252's upper half (0 where undefined).
const uint16_t kWindows1252Upper[128] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,
    0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A,
    0x0153, 0,      0x017E, 0x0178, 0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7, 0x00A8, 0x00A9,
    0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF, 0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF, 0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5,
    0x00C6, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF, 0x00D0, 0x00D1, 0x00D2, 0x00D3,
    0x00D4, 0x00D5, 0x00D6, 0x00D7, 0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF, 0x00E0, 0x00E1,
    0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7, 0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7, 0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD,
    0x00FE, 0x00FF,
};

}  // namespace

const std::map<uint16_t, uint8_t>& UnicodeToMacMap() {
  // Built on first use and kept for the life of the module; the host's
  // thread is the only caller.
  static const std::map<uint16_t, uint8_t> map = [] {
    std::map<uint16_t, uint8_t> built;
    for (int windows = 128; windows < 256; ++windows) {
      // Z and z with caron stand for other Macintosh characters in the
      // tables; a browser's Z with caron is not the Macintosh one.
      if (windows == 142 || windows == 158) continue;
      const uint16_t codePoint = kWindows1252Upper[windows - 128];
      if (codePoint != 0) built[codePoint] = AnsiToMacTable[windows];
    }
    for (const ExtraCharacter& extra : kExtraCharacters) built[extra.codePoint] = extra.mac;
    return built;
  }();
  return map;
}

char* DecodeUTF8ToMac(const uint8_t* bytes, int count) {
  const std::map<uint16_t, uint8_t>& map = UnicodeToMacMap();
  char* out = static_cast<char*>(std::malloc(size_t(count > 0 ? count : 0) + 1));
  if (!out) return nullptr;
  int written = 0;
  // A sequence's bytes beyond the count read as 0; continuation bytes are
  // not validated, so any input gives some character per lead byte.
  auto at = [&](int i) -> unsigned { return i < count ? bytes[i] : 0u; };
  for (int i = 0; i < count;) {
    const unsigned lead = bytes[i];
    if (lead < 128) {
      if (lead == 0) break;
      out[written++] = char(lead);
      ++i;
      continue;
    }
    unsigned codePoint;
    if (lead & 0x20) {
      codePoint = ((lead & 0x0F) << 12) | ((at(i + 1) & 0x3F) << 6) | (at(i + 2) & 0x3F);
      i += 3;
    } else {
      codePoint = ((lead & 0x1F) << 6) | (at(i + 1) & 0x3F);
      i += 2;
    }
    const auto found = map.find(uint16_t(codePoint));
    out[written++] = char(found == map.end() ? '?' : found->second);
  }
  out[written] = 0;
  return out;
}

}  // namespace tabulo::web
