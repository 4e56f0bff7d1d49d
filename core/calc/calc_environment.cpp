// The default answers of the calculation environment: English day and
// month names and the local clock.
#include "calc_environment.h"

#include "conversion/clock_values.h"

namespace tabulo::core {

// Both name functions ignore the document and answer in English; an override may take the names
// from it.
std::string CalcEnvironment::DayName(DocRecord*, int weekday) {
  static const char* const kNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                       "Thursday", "Friday", "Saturday"};
  // A weekday outside 0 to 6 gives the empty text instead of reading past the table.
  return weekday >= 0 && weekday < 7 ? kNames[weekday] : "";
}

std::string CalcEnvironment::MonthName(DocRecord*, int month) {
  static const char* const kNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
  // Months count from 1 and the table from 0, so 12 reads entry 11, while 0 and 13 give the empty
  // text.
  return month >= 1 && month <= 12 ? kNames[month - 1] : "";
}

int32_t CalcEnvironment::CurrentDay() {
  XNDateTimeRec clock{};
  LocalNow(&clock);
  int32_t days = 0;
  DateTimeToDays(&clock, &days);
  return days;
}

int32_t CalcEnvironment::CurrentSecondOfDay() {
  XNDateTimeRec clock{};
  LocalNow(&clock);
  int32_t seconds = 0;
  DateTimeToSeconds(&clock, &seconds);
  return seconds;
}

namespace {
// Not owned: nothing here deletes it, so it must outlive its installation.
CalcEnvironment* gInstalledEnvironment = nullptr;
}  // namespace

CalcEnvironment& DefaultCalcEnvironment() {
  static CalcEnvironment environment;
  // Chosen anew at each call, so a later installation does not change a reference already handed
  // out.
  return gInstalledEnvironment != nullptr ? *gInstalledEnvironment : environment;
}

void SetDefaultCalcEnvironment(CalcEnvironment* environment) { gInstalledEnvironment = environment; }

}  // namespace tabulo::core
