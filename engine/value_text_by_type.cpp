// Conversions chosen by a field's data type (number, date or time): text
// straight to index form and back, text to a whole number (day number, second
// count or integer) and back, and rewriting a value's text from one file's
// conventions to another's.
#include <cstring>

#include "value_text_support.h"

using namespace tabulo;

void Intl_StrToIndex(int16_t type, const uint8_t* text, const TFileFormatRec* format, uint8_t* index) {
  switch (type) {
    case kValueNumber: {
      // A number text longer than a number record holds cannot be indexed by value.
      if (text[0] > kNumRecMaxDigits) return WriteInvalidIndex(index);
      NumRec number;
      Intl_NumStrToNRec(text, &number, format);
      return Intl_NRecToIndex(&number, index);
    }
    case kValueDate: {
      DateRec date;
      Intl_DateStrToDRec(text, &date, format, 1, 0);
      return Intl_DRecToIndex(&date, index);
    }
    case kValueTime: {
      TimeRec time;
      Intl_TimeStrToTRec(text, &time, format, 0);
      return Intl_TRecToIndex(&time, index);
    }
    default:
      return WriteInvalidIndex(index);
  }
}

void Intl_IndexToStr(int16_t type, const uint8_t* index, const TFileFormatRec* format, uint8_t* text) {
  switch (type) {
    case kValueNumber: {
      NumRec number;
      Intl_IndexToNRec(index, &number);
      return Intl_NRecToNumStr(&number, text, format);
    }
    case kValueDate: {
      DateRec date;
      Intl_IndexToDRec(index, &date);
      return Intl_DRecToDateStr(&date, text, format);
    }
    case kValueTime: {
      TimeRec time;
      Intl_IndexToTRec(index, &time);
      return Intl_TRecToTimeStr(&time, text, format);
    }
    default:
      std::memmove(text, index, index[0] + 1);
  }
}

void Intl_StrToInt(int16_t type, const uint8_t* text, const TFileFormatRec* format, int32_t* value) {
  if (type == kValueDate) {
    DateRec date;
    Intl_DateStrToDRec(text, &date, format, 1, 0);
    *value = Intl_DRecToDays(&date);
    return;
  }
  if (type == kValueTime) {
    TimeRec time;
    Intl_TimeStrToTRec(text, &time, format, 0);
    *value = Intl_TRecToSeconds(&time);
    return;
  }
  NumRec number;
  Intl_NumStrToNRec(text, &number, format);
  // The whole part: the digits before the point, with the sign. A whole part
  // beyond the 32-bit range is held at the nearest end of it.
  const uint8_t* digits = number.digits;
  const bool negative = digits[0] > 0 && digits[1] == '-';
  int64_t whole = 0;
  for (int i = negative ? 2 : 1; i <= digits[0] && IsDecimalDigit(digits[i]); ++i) {
    whole = whole * 10 + (digits[i] - '0');
    if (whole > int64_t(INT32_MAX) + 1) whole = int64_t(INT32_MAX) + 1;
  }
  if (negative) whole = -whole;
  if (whole > INT32_MAX) whole = INT32_MAX;
  *value = int32_t(whole);
}

void Intl_IntToStr(int16_t type, int32_t value, const TFileFormatRec* format, uint8_t* text) {
  if (type == kValueDate) {
    DateRec date;
    Intl_DaysToDRec(value, &date);
    return Intl_DRecToDateStr(&date, text, format);
  }
  if (type == kValueTime) {
    TimeRec time;
    Intl_SecondsToTRec(value, &time);
    return Intl_TRecToTimeStr(&time, text, format);
  }
  TextWriter writer(text);
  writer.PutDecimal(value);
}

void Intl_XlatString(int16_t type, const TFileFormatRec* source, const TFileFormatRec* target, uint8_t* text,
                     uint8_t twoDigitYears1900) {
  if (type == kValueNumber) {
    for (int i = 1; i <= text[0]; ++i) {
      if (text[i] == source->decimalSeparator) {
        text[i] = target->decimalSeparator;
      } else if (text[i] == source->thousandsSeparator) {
        text[i] = target->thousandsSeparator;
      }
    }
  } else if (type == kValueDate) {
    DateRec date;
    Intl_DateStrToDRec(text, &date, source, twoDigitYears1900, 0);
    if (date.status == kDateValid || date.status == kDateValidCurrentYear) Intl_DRecToDateStr(&date, text, target);
  } else if (type == kValueTime) {
    TimeRec time;
    Intl_TimeStrToTRec(text, &time, source, 0);
    if (time.status <= kTimeClock24) Intl_TRecToTimeStr(&time, text, target);
  }
}
