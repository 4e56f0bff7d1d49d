// Date and time functions of formulas. Dates are day numbers (1 January of
// year 1 is day 1, so a day number modulo 7 is 0 on a Sunday), times are
// seconds; parts of them come from the engine's date and time records, and
// day and month names from the document's international names
// (calc_environment.h).
#include <cstdint>
#include <cmath>
#include <cstring>

#include "calc_builtins.h"
#include "calc_environment.h"
#include "calc_number_text.h"
#include "value_text.h"

namespace tabulo::core {
namespace {

constexpr double kLongestTime = -117961200;  // minus 32767 hours: a time too long to hold

bool HoldsValue(const CalcValue& entry) {
  return entry.state == CalcState::HasData || entry.state == CalcState::Constant;
}

int32_t Modulo7(int64_t day) { return static_cast<int32_t>(((day % 7) + 7) % 7); }

DateRec DateOf(int32_t days) {
  DateRec date{};
  Intl_DaysToDRec(days, &date);
  return date;
}

// Day numbers of the calendar's days fit 32 bits many times over; every
// sum and difference below is taken in 64 bits all the same, so no
// argument can make it wrap.
int64_t FirstOfYear(int64_t year) {
  DateRec date{};
  date.month = 1;
  date.day = 1;
  date.year = static_cast<int16_t>(year);
  return Intl_DRecToDays(&date);
}

// The whole number of a day or second count that fits 32 bits: not a
// not-a-number, an infinity or a value the clamp to 32 bits would change.
bool FitsWholeNumber(double number) { return std::isfinite(number) && std::fabs(std::trunc(number)) < 2147483648.0; }

// The first day of week 1 of the year for weeks starting on weekday a (0
// Sunday): the last such day on or before 1 January, or the one after it
// when that lies more than 3 days before.
int64_t FiscalWeekStart(int64_t year, int32_t weekday) {
  const int64_t january = FirstOfYear(year);
  int64_t start = january - Modulo7(january - weekday);
  if (january - start > 3) start += 7;
  return start;
}

int64_t FloorDiv7(int64_t value) { return value >= 0 ? value / 7 : -((-value + 6) / 7); }

void SetDayNumber(CalcRun& run, int16_t index, double days, CalcDataType type) {
  ValueSetNumber(run.context, index, days);
  CalcEntry(run, index).dataType = type;
}

}  // namespace

// 36: month, day, year; months beyond 1 to 12 carry into the year, days
// beyond the month run on into the next. A year the date record cannot
// hold has no day number: the invalid value.
void FnMakeDateHandler(CalcRun& run) {
  const int64_t year = CalcIntegerOf(run, run.context.top);
  const int64_t day = CalcIntegerOf(run, CalcBelowTop(run, 1));
  const int16_t first = CalcBelowTop(run, 2);
  int64_t month = CalcIntegerOf(run, first);
  int64_t years = year;
  if (month > 12) {
    years += (month - 1) / 12;
    month = (month - 1) % 12 + 1;
  } else if (month <= 0) {
    years -= (12 - month) / 12;
    month = 12 - (12 - month) % 12;
  }
  double result = CalcInvalidValue();
  if (years >= INT16_MIN && years <= INT16_MAX) {
    // The day number of the month's first day, then the days after it:
    // the same sum the date record gives for a day that fits it.
    DateRec date{};
    date.month = static_cast<int16_t>(month);
    date.day = 1;
    date.year = static_cast<int16_t>(years);
    result = static_cast<double>(int64_t{Intl_DRecToDays(&date)} + day - 1);
  }
  SetDayNumber(run, first, result, CalcDataType::Date);
  CalcFoldArguments(run, 2);
}

// 38, 67, 105.
void FnDatePartHandler(CalcRun& run) {
  const DateRec date = DateOf(CalcIntegerOf(run, run.context.top));
  const uint32_t opcode = run.fields.opcode;
  ValueSetNumber(run.context, run.context.top,
                 opcode == FnDayOfMonth ? date.day : (opcode == FnMonthOf ? date.month : date.year));
}

// 40: a day count beyond 32 bits (or no number at all) has no weekday.
void FnWeekdayNumberHandler(CalcRun& run) {
  if (!HoldsValue(CalcTop(run))) return;
  const double day = CalcNumberOf(run, run.context.top);
  ValueSetNumber(run.context, run.context.top, FitsWholeNumber(day) ? Modulo7(CalcInteger(day)) + 1 : CalcInvalidValue());
  CalcTop(run).state = CalcState::HasData;
}

// 39.
void FnWeekdayNameHandler(CalcRun& run) {
  if (!HoldsValue(CalcTop(run))) return;
  const double day = CalcNumberOf(run, run.context.top);
  const std::string name = day >= 0 && FitsWholeNumber(day)
                               ? run.environment->DayName(run.context.document, Modulo7(CalcInteger(day)))
                               : std::string();
  if (!CalcSetText(run, run.context.top, name)) return;
  CalcTop(run).state = name.empty() ? CalcState::Empty : CalcState::HasData;
}

// 68.
void FnMonthNameHandler(CalcRun& run) {
  const CalcState state = CalcTop(run).state;
  const int month = DateOf(CalcIntegerOf(run, run.context.top)).month;
  std::string name;
  if (state != CalcState::Empty && state != CalcState::Invalid && state != CalcState::NoRecord && month > 0) {
    name = run.environment->MonthName(run.context.document, month);
  }
  if (!CalcSetText(run, run.context.top, name)) return;
  CalcTop(run).state = name.empty() ? CalcState::Empty : CalcState::HasData;
}

// 41 (day of the year), 102 (week of the year, Sunday to Saturday, week 1
// holding 1 January), 103 (week of the fiscal year by its first weekday).
// A date that is no day of the calendar gives the invalid value. Without a
// date the result is 0 of no type in the date's own state, kept also after
// the weekday is folded in, so an empty date stays empty.
void FnDayCountHandler(CalcRun& run) {
  const uint32_t opcode = run.fields.opcode;
  int32_t weekday = 0;
  if (opcode == FnFiscalWeekOfYear) {
    weekday = CalcIntegerOf(run, run.context.top);
    weekday = (weekday < 1 ? 1 : (weekday > 7 ? 7 : weekday)) - 1;
  }
  const int16_t first = CalcBelowTop(run, opcode == FnFiscalWeekOfYear ? 1 : 0);
  if (!HoldsValue(CalcEntry(run, first))) {
    const CalcState state = CalcEntry(run, first).state;
    ValueSetNumber(run.context, first, 0);
    CalcFoldArguments(run, run.context.top - first);
    CalcEntry(run, first).dataType = CalcDataType::Untyped;
    CalcEntry(run, first).state = state;
    return;
  }
  const int64_t day = CalcIntegerOf(run, first);
  const DateRec date = DateOf(static_cast<int32_t>(day));
  double result = CalcInvalidValue();
  if (date.status == kDateValid) {
    const int64_t january = FirstOfYear(date.year);
    if (opcode == FnDayOfYear) {
      result = static_cast<double>(day - january + 1);
    } else if (opcode == FnWeekOfYear) {
      result = static_cast<double>(FloorDiv7(day) - FloorDiv7(january) + 1);
    } else {
      int64_t start = FiscalWeekStart(date.year, weekday);
      if (date.month == 12 && date.day >= 29 && day >= FiscalWeekStart(date.year + 1, weekday)) {
        start = FiscalWeekStart(date.year + 1, weekday);
      } else if (day < start) {
        start = FiscalWeekStart(date.year - 1, weekday);
      }
      result = static_cast<double>(FloorDiv7(day - start) + 1);
    }
  }
  ValueSetNumber(run.context, first, result);
  CalcFoldArguments(run, run.context.top - first);
}

// 49, 65, 83.
void FnTimePartHandler(CalcRun& run) {
  TimeRec time{};
  Intl_SecondsToTRec(CalcIntegerOf(run, run.context.top), &time);
  const uint32_t opcode = run.fields.opcode;
  ValueSetNumber(run.context, run.context.top,
                 opcode == FnHourOf ? time.hours : (opcode == FnMinuteOf ? time.minutes : time.seconds));
}

// 96: hours, minutes, seconds; beyond 32,767 hours the longest time.
void FnMakeTimeHandler(CalcRun& run) {
  const double seconds = CalcNumberOf(run, run.context.top);
  const double minutes = CalcNumberOf(run, CalcBelowTop(run, 1));
  const int16_t first = CalcBelowTop(run, 2);
  const double hours = CalcNumberOf(run, first);
  const double total = std::trunc(hours * 3600 + minutes * 60 + seconds);
  const double result = hours > 32767 || total / 3600 > 32767 ? kLongestTime : total;
  SetDayNumber(run, first, result, CalcDataType::Time);
  CalcFoldArguments(run, 2);
}

// 37, 97: the date or time written in the evaluation document's formats.
void FnDateTimeAsTextHandler(CalcRun& run) {
  if (!HoldsValue(CalcTop(run))) return;
  const bool isDate = run.fields.opcode == FnDateAsText;
  uint8_t text[256];
  FormatCalcNumber(isDate ? CalcDataType::Date : CalcDataType::Time, CalcFormatsOf(run.context, run.context.document),
                   CalcNumberOf(run, run.context.top), text);
  if (!CalcSetText(run, run.context.top, text + 1, text[0])) return;
  CalcTop(run).state = CalcState::HasData;
  CalcTop(run).dataType = isDate ? CalcDataType::Date : CalcDataType::Time;
}

// 93, 95: a text read as a date or time in its document's formats.
void FnTextAsDateTimeHandler(CalcRun& run) {
  const bool isDate = run.fields.opcode == FnTextAsDate;
  const std::string text = CalcTextOf(run, run.context.top);
  if (run.context.failed) return;
  uint8_t shortText[256];
  shortText[0] = static_cast<uint8_t>(text.size() > 255 ? 255 : text.size());
  std::memcpy(shortText + 1, text.data(), shortText[0]);
  const TFileFormatRec* formats = CalcFormatsOf(run.context, CalcTop(run).document);
  int32_t value = 0;
  const bool read = isDate ? TextToCalcDate(shortText, &value, formats) : TextToCalcTime(shortText, &value, formats);
  ValueSetNumber(run.context, run.context.top, read ? value : 0);
  CalcTop(run).state = read ? CalcState::HasData : CalcState::Empty;
  CalcTop(run).dataType = read ? (isDate ? CalcDataType::Date : CalcDataType::Time) : CalcDataType::Untyped;
}

// 98.
void FnCurrentDateHandler(CalcRun& run) {
  CalcPushConstant(run.context, run.environment->CurrentDay());
  CalcTop(run).dataType = CalcDataType::Date;
}

}  // namespace tabulo::core
