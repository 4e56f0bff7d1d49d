// The international library: mapping between the Macintosh character set
// (used for all stored text) and the Windows one, case change, comparison in a
// language's order and word bounds.
#pragma once
#include <cstdint>

extern const unsigned char gMac2WinTab[256];
extern const unsigned char gWin2MacTab[256];
extern const unsigned char gMac2Dos437Tab[256];
extern const unsigned char gDos4372MacTab[256];
extern const unsigned char gMac2Dos850Tab[256];
extern const unsigned char gDos8502MacTab[256];

enum XMapDirection : int16_t { kXMapMacToWin = 0, kXMapWinToMac = 1 };
// Character tables: 0 maps Macintosh Roman <-> Windows 1252, 2 Macintosh
// Roman <-> DOS code page 437, 4 Macintosh Roman <-> DOS code page 850; any
// other number leaves the bytes unchanged (double-byte sets).
constexpr int16_t kXCharTabRoman = 0;
constexpr int16_t kXCharTabNone = 1;
constexpr int16_t kXCharTabDos437 = 2;
constexpr int16_t kXCharTabDos850 = 4;
enum XCaseOption : int16_t { kXCaseUpper = 0, kXCaseLower = 1, kXCaseTitle = 2 };
// Word search: 1 (or 0) the word before the start, 3 (or 2) the word at or after it.
enum XWordDirection : int16_t { kXWordBefore = 1, kXWordAtOrAfter = 3 };

// Converts text in place; table -1 is the one chosen by XMapTextInitWin.
void XMapText(unsigned char* text, int32_t count, int16_t direction, int16_t table);
void XMapTextInitWin(int16_t table);

int16_t XGetCharTabFromLCID(uint32_t lcid);
int16_t XWinCharSetToCodeSet(int16_t windowsCharSet);  // 0 for the single-byte ANSI set
int16_t XIUIndexLang2CodeSet(int16_t indexLanguage);

// Code set 0 (or negative: not set) changes Macintosh Roman letters with
// their accents; other single-byte sets only A to Z; double-byte characters
// stay as they are.
void XIUChangeCase(unsigned char* text, int32_t length, int16_t zero, int16_t codeSet, int16_t option);
// Upper-cases Roman text; with diacriticSensitive 0 also drops the accents.
void XUpperString(unsigned char* pascalText, int16_t diacriticSensitive);

// Length-prefixed texts.
bool XEqualString(const unsigned char* a, const unsigned char* b, bool caseSensitive, bool diacriticSensitive);
// 0 for the same text in any letter case (accents count); else -1 or 1 by
// the language order, then by the upper-cased bytes.
int16_t XIUMagIDString(const void* a, const void* b, int32_t lengthA, int32_t lengthB);
// -1, 0 or 1 in the language order: letters with case and accents folded,
// then accents (a plain letter first); case never decides.
int16_t XIUMagString(const void* a, const void* b, int32_t lengthA, int32_t lengthB);

// 1 when a word was found and its bounds [outStart, outEnd) set; 0 when
// there is none (both bounds then at the text's end, or 0 looking back).
int16_t XIUFindWordEx(const unsigned char* text, int32_t length, int32_t start, int16_t codeSet,
                      int16_t direction, int32_t* outStart, int32_t* outEnd);
