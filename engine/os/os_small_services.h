// Small services of the engine's file layer: length-prefixed number text,
// string copies and edits, today's date and the seconds clock. Exported ones
// keep their system names; the rest are for the engine's own Parts.
#pragma once
#include <cstdint>

void OSNumToString(int32_t number, unsigned char* text);
void OSStringToNum(const unsigned char* text, int32_t* number);
void OSCopyStr(const unsigned char* source, unsigned char* destination);

namespace tabulo::engine {

// Inserts a length-prefixed text (or one character) at a 1-based position;
// what would pass 255 characters is dropped.
void InsertPText(unsigned char* text, const unsigned char* insert, int position);
void InsertPCharAt(unsigned char* text, unsigned char character, int position);
// destination = first + second (+ third); cut at 255 characters.
void ConcatPTexts(unsigned char* destination, const unsigned char* first,
                  const unsigned char* second, const unsigned char* third = nullptr);
// 1-based position of the character at or after start; 0 when absent.
int FindPChar(const unsigned char* text, unsigned char character, int start);

void EngineToday(int* year, int* month, int* day);
// Whole seconds of the tick count.
uint32_t EngineSeconds();

}  // namespace tabulo::engine
