// Character translation at the web boundary: text inside the system is in the
// stored Macintosh character set; browsers, mail hosts and the Windows side
// speak Windows-1252, and some browsers send UTF-8.
#pragma once
#include <cstdint>
#include <map>

namespace tabulo::web {

// Indexed by the code to translate; inverse permutations of 128-255.
extern const uint8_t MacToAnsiTable[256];
extern const uint8_t AnsiToMacTable[256];

// Unicode code points of the upper half to Macintosh codes, built on first use.
const std::map<uint16_t, uint8_t>& UnicodeToMacMap();

// Decodes count bytes of UTF-8 into a new zero-terminated string of Macintosh
// characters (a code point without a Macintosh character gives '?'); a 0 byte
// ends the text. The caller frees the result with free(); null only when
// memory runs out.
char* DecodeUTF8ToMac(const uint8_t* bytes, int count);

}  // namespace tabulo::web
