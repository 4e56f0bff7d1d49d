// Numbers, dates and times of calculations to and from their text in a
// document's formats (the decimal separator, date order and time forms of
// its TFileFormatRec). Texts are length-prefixed, outputs 256-byte buffers.
//
// A number is written from 15 significant digits without exponent and
// without thousands separators: 0.5 as ".5", 100 as "100", values below
// 1E-11 as "0", and the invalid value, infinities or magnitudes beyond
// 1E200 as "?".
#pragma once
#include <cstdint>

#include "file_format.h"

namespace tabulo::core {

enum class CalcDataType : uint8_t;

void NumberToText(const TFileFormatRec* format, double number, uint8_t* text);

// False (and 0) when the text holds no digit; a text that reads only in
// part still gives the digits found.
bool TextToCalcNumber(const uint8_t* text, double* number, const TFileFormatRec* format);
// A day number (1 January of year 1 is day 1); two-digit years fall in the
// 1900s. False when the text is no date.
bool TextToCalcDate(const uint8_t* text, int32_t* days, const TFileFormatRec* format);
// Seconds; false when the text is no time.
bool TextToCalcTime(const uint8_t* text, int32_t* seconds, const TFileFormatRec* format);

// Text and numbers as NumberToText; dates and times of the number truncated
// toward zero ("?" when that is no 32-bit number); untyped and containers
// give the empty text.
void FormatCalcNumber(CalcDataType type, const TFileFormatRec* format, double number, uint8_t* text);

}  // namespace tabulo::core
