// XFont: the Font Manager of the toolbox. Macintosh-style font numbers are
// indexes into a table of the Windows font families found on the screen and
// on the default printer; callers ask for names, numbers, types, character
// sets and the minimum bold size by number. Also the character mapping
// table choice and the PostScript font helpers of printing.
#pragma once
#include <windows.h>

#include <cstdint>

class XFont {
 public:
  static void InitFonts();
  static void InitCharSet();
  static uint8_t GetDefaultSystemCharSet();
  // Names are length-prefixed; unknown numbers give neutral answers.
  static void GetFontName(int16_t number, unsigned char* name);
  static void GetFNum(const unsigned char* name, int16_t* number);
  static void GetFontType(int16_t number, int16_t* type);
  static void GetWinFontInfo(int16_t number, uint8_t* pitchAndFamily, uint8_t* charSet);
  static uint8_t GetCharSet(int16_t number);
  static int16_t GetMinBoldSize(int16_t number);
  static int16_t GetTateFontNum(int16_t number);
  static int16_t RealFont(int16_t number, int16_t size);
  static int16_t GetNextDSC(const unsigned char* text, int16_t* position, unsigned char* name);
  static void PRsendPS(const unsigned char* text, BOOL addReturn);
  using PSOutputProc = void (*)(const unsigned char* text, BOOL addReturn);
  static int16_t DownloadFont(const unsigned char* name, PSOutputProc output);
};

unsigned char XStyleToQDStyle(uint16_t style);
