// Date text: parsing a typed date in a file's date order, writing a date back,
// and the sortable index form.
//
// A date is up to three runs of digits joined by a separator; the first
// separator used (whatever character it is) becomes the date's separator, and
// at most two are taken. A year may be left out (the current year is meant) or
// typed with one or two digits (placed by the two-digit-year rule).
//
// Index form of a date (after the length byte 3): year div 100; (year mod 100)
// shifted left 1 plus bit 3 of the month; the low 3 bits of the month shifted
// left 5 plus the day. Bytewise order is date order.
#include "value_text_support.h"

using namespace tabulo;

namespace {

enum class DatePart { kMonth, kDay, kYear };

struct PartOrder {
  DatePart parts[3];
};

constexpr PartOrder kPartOrders[6] = {
    {{DatePart::kMonth, DatePart::kDay, DatePart::kYear}},
    {{DatePart::kDay, DatePart::kMonth, DatePart::kYear}},
    {{DatePart::kYear, DatePart::kMonth, DatePart::kDay}},
    {{DatePart::kMonth, DatePart::kYear, DatePart::kDay}},
    {{DatePart::kDay, DatePart::kYear, DatePart::kMonth}},
    {{DatePart::kYear, DatePart::kDay, DatePart::kMonth}},
};

const PartOrder& OrderOf(const TFileFormatRec& format) {
  return kPartOrders[format.dateOrder < 6 ? format.dateOrder : 0];
}

constexpr int kPartValueLimit = 3000;

// A 0 byte inside a date text counts as a space.
bool IsDateSpace(uint8_t c) { return IsTextSpace(c) || c == 0; }

class DateScanner {
 public:
  DateScanner(const uint8_t* text) : text_(text), length_(text[0]) {}

  bool AtEnd() const { return position_ > length_; }
  uint8_t Peek() const { return text_[position_]; }
  void SkipSpaces() {
    while (!AtEnd() && IsDateSpace(Peek())) ++position_;
  }

  // Reads a run of digits; false when there is none. Once the value reaches
  // the limit another digit overflows the part.
  bool ReadPart(int* value, int* digitCount, bool* overflow) {
    *value = 0;
    *digitCount = 0;
    *overflow = false;
    while (!AtEnd() && IsDecimalDigit(Peek())) {
      if (*value >= kPartValueLimit) {
        *overflow = true;
      } else {
        *value = *value * 10 + (Peek() - '0');
      }
      ++*digitCount;
      ++position_;
    }
    return *digitCount > 0;
  }

  // Takes the next character as a separator when it may be one.
  bool TakeSeparator(uint8_t* separator) {
    if (AtEnd() || separatorsTaken_ >= 2) return false;
    if (separatorsTaken_ > 0 && Peek() != *separator) return false;
    *separator = Peek();
    ++separatorsTaken_;
    ++position_;
    return true;
  }

  // Whether the rest of the text holds at least two separators: the first
  // character that is not a digit and every later occurrence of it.
  bool HoldsTwoSeparators() const {
    int count = 0;
    uint8_t first = 0;
    for (int i = position_; i <= length_; ++i) {
      if (count == 0 && !IsDecimalDigit(text_[i])) {
        first = text_[i];
        count = 1;
      } else if (count > 0 && text_[i] == first) {
        ++count;
      }
    }
    return count >= 2;
  }

 private:
  const uint8_t* text_;
  int length_;
  int position_ = 1;
  int separatorsTaken_ = 0;
};

bool TextHasNonSpace(const uint8_t* text) {
  for (int i = 1; i <= text[0]; ++i) {
    if (!IsDateSpace(text[i])) return true;
  }
  return false;
}

void ZeroDate(DateRec* date) {
  date->month = 0;
  date->day = 0;
  date->year = 0;
}

}  // namespace

namespace tabulo {

int PlaceTwoDigitYear(int typedYear, int currentYear) {
  const int century = currentYear / 100 * 100;
  const int yearInCentury = currentYear % 100;
  int year = century + typedYear;
  if (yearInCentury <= 9 && typedYear >= 90) year -= 100;
  if (yearInCentury >= 90 && typedYear <= 9) year += 100;
  return year;
}

void ParseDateText(const uint8_t* text, DateRec* date, const TFileFormatRec& format, bool twoDigitYears1900,
                   bool requireFourDigitYear, int currentYear) {
  int month = 1, day = 1, year = 1;
  uint8_t status = kDateEmpty;
  bool invalid = false;
  bool yearAbsent = false;
  bool fourDigitYear = false;
  uint8_t separator = 0;

  DateScanner scanner(text);
  scanner.SkipSpaces();
  const PartOrder& order = OrderOf(format);
  int firstPart = 0;
  if (order.parts[0] == DatePart::kYear && !scanner.HoldsTwoSeparators()) {
    yearAbsent = true;
    firstPart = 1;
  }
  bool separatorAfterLast = false;
  for (int p = firstPart; p < 3 && !invalid; ++p) {
    const DatePart part = order.parts[p];
    if (part == DatePart::kYear && p > firstPart && !separatorAfterLast) {
      yearAbsent = true;
      continue;
    }
    int value, digitCount;
    bool overflow;
    if (!scanner.ReadPart(&value, &digitCount, &overflow)) {
      if (status != kDateEmpty) invalid = true;
    } else {
      if (overflow) invalid = true;
      if (status == kDateEmpty) status = kDateValid;
      if (part == DatePart::kMonth) {
        month = value;
      } else if (part == DatePart::kDay) {
        day = value;
      } else if (digitCount <= 2) {
        year = twoDigitYears1900 ? 1900 + value : PlaceTwoDigitYear(value, currentYear);
      } else {
        year = value;
        fourDigitYear = digitCount >= 4;
      }
    }
    separatorAfterLast = scanner.TakeSeparator(&separator);
  }
  if (!invalid) {
    scanner.SkipSpaces();
    if (!scanner.AtEnd() || separatorAfterLast) invalid = true;
  }
  // Characters that form no date at all are not an empty value.
  if (!invalid && status == kDateEmpty && TextHasNonSpace(text)) invalid = true;
  if (IsInvalidMarker(text)) invalid = true;

  if (!invalid && status != kDateEmpty) {
    if (month > 12 || day > 31 || (requireFourDigitYear && !fourDigitYear)) {
      invalid = true;
    } else if (month == 0 || day == 0 || (!yearAbsent && year == 0)) {
      if (month == 0 && day == 0 && year == 0) {
        status = kDateZeros;
      } else {
        invalid = true;
      }
    } else {
      if (yearAbsent) {
        year = currentYear;
        status = kDateValidCurrentYear;
      }
      DateRec check{int16_t(month), int16_t(day), int16_t(year), kDateValid, 0, 0};
      DateRec back;
      Intl_DaysToDRec(Intl_DRecToDays(&check), &back);
      if (back.status != kDateValid || back.month != month || back.day != day || back.year != year) invalid = true;
    }
  }
  if (invalid) status = kDateInvalid;
  date->month = int16_t(month);
  date->day = int16_t(day);
  date->year = int16_t(year);
  date->status = status;
  date->fourDigitYear = fourDigitYear ? 1 : 0;
  date->separator = separator;
  if (status >= kDateEmpty) ZeroDate(date);
}

}  // namespace tabulo

void Intl_DateStrToDRec(const uint8_t* text, DateRec* date, const TFileFormatRec* format, uint8_t twoDigitYears1900,
                        uint8_t requireFourDigitYear) {
  ParseDateText(text, date, *format, twoDigitYears1900 != 0, requireFourDigitYear != 0, CurrentLocalYear());
}

void Intl_DRecToDateStr(const DateRec* date, uint8_t* text, const TFileFormatRec* format) {
  if (date->status == kDateEmpty) return WriteEmptyText(text);
  if (date->status >= kDateInvalid) return WriteInvalidText(text);
  const uint8_t separator =
      (format->keepDateSeparator && date->separator != 0) ? date->separator : format->dateSeparator;
  TextWriter writer(text);
  const PartOrder& order = OrderOf(*format);
  for (int p = 0; p < 3; ++p) {
    if (p > 0) writer.Put(separator);
    switch (order.parts[p]) {
      case DatePart::kMonth: writer.PutDecimal(date->month, format->monthLeadingZero ? 2 : 1); break;
      case DatePart::kDay: writer.PutDecimal(date->day, format->dayLeadingZero ? 2 : 1); break;
      case DatePart::kYear: writer.PutDecimal(date->year, 4); break;
    }
  }
}

void Intl_DRecToIndex(const DateRec* date, uint8_t* index) {
  if (date->status == kDateEmpty) {
    index[0] = 0;
    return;
  }
  const bool inRange = date->month >= 1 && date->month <= 12 && date->day >= 1 && date->day <= 31 &&
                       date->year >= 1 && date->year <= 3000;
  if (date->status >= kDateZeros || !inRange) return WriteInvalidIndex(index);
  index[0] = 3;
  index[1] = uint8_t(date->year / 100);
  index[2] = uint8_t((date->year % 100) << 1 | ((date->month >> 3) & 1));
  index[3] = uint8_t((date->month & 7) << 5 | date->day);
}

void Intl_IndexToDRec(const uint8_t* index, DateRec* date) {
  if (index[0] == 3) {
    const int year = index[1] * 100 + (index[2] >> 1);
    const int month = (index[2] & 1) << 3 | index[3] >> 5;
    const int day = index[3] & 0x1F;
    // A damaged form that names no real day reads as invalid.
    DateRec decoded{int16_t(month), int16_t(day), int16_t(year), kDateValid, 1, 0};
    if (month >= 1 && month <= 12 && day >= 1) {
      Intl_DaysToDRec(Intl_DRecToDays(&decoded), date);
      if (date->status == kDateValid && date->month == month && date->day == day && date->year == year) return;
    }
  }
  *date = DateRec{0, 0, 0, kDateInvalid, 0, 0};
}
