// The handlers of the built-in functions, by family, and the few helpers
// they share: the top entries of the stack, the whole number of an
// argument, truth, and results written back in place.
//
// Each family lives in its own file (calc_number_functions.cpp,
// calc_text_functions.cpp, calc_date_functions.cpp, calc_list_functions.cpp,
// calc_status_functions.cpp, calc_design_functions.cpp); the dispatch table
// in calc_functions.cpp points at them. Every handler follows the table's
// convention: the arguments are the top entries, the first deepest, and the
// result is left in the first argument's entry.
#pragma once
#include <cstdint>
#include <string>

#include "calc_evaluator.h"

namespace tabulo::core {

// ---------------------------------------------------------------------------
// Shared helpers.

inline CalcValue& CalcEntry(CalcRun& run, int16_t index) { return run.context.entries[index]; }
inline CalcValue& CalcTop(CalcRun& run) { return run.context.entries[run.context.top]; }
inline int16_t CalcBelowTop(CalcRun& run, int depth) { return static_cast<int16_t>(run.context.top - depth); }

// The whole number of a double: truncated toward zero, a value within 1E-16
// of a whole number taken as that number; limited to 32 bits, not-a-number
// giving 0.
int32_t CalcInteger(double number);
// The entry as number, then its whole number.
int32_t CalcIntegerOf(CalcRun& run, int16_t index);
double CalcNumberOf(CalcRun& run, int16_t index);
// As truth: near-zero is false, anything else (not-a-number included) true.
bool CalcIsTrue(double number);

// Pops the top entry, combining its state into the one below.
inline void CalcFold(CalcRun& run) { CalcPopAndCombine(run.context); }
// Folds `count` arguments above the first one into it.
void CalcFoldArguments(CalcRun& run, int count);

// Replaces the entry's value by the bytes as text (state kept unless given);
// sets failed beyond the text limit or without memory.
bool CalcSetText(CalcRun& run, int16_t index, const void* bytes, int32_t length);
inline bool CalcSetText(CalcRun& run, int16_t index, const std::string& text) {
  return CalcSetText(run, index, text.data(), static_cast<int32_t>(text.size()));
}
// The entry as text, copied out.
std::string CalcTextOf(CalcRun& run, int16_t index);

// ---------------------------------------------------------------------------
// Number functions and financial functions (calc_number_functions.cpp).
void FnMathHandler(CalcRun& run);  // 30, 34, 42, 44, 58, 59, 77, 85, 86, 92
void FnSignOfHandler(CalcRun& run);
void FnRandomFractionHandler(CalcRun& run);
void FnRemainderHandler(CalcRun& run);
void FnRoundingHandler(CalcRun& run);  // 51, 82, 100
void FnFinancialHandler(CalcRun& run);  // 46, 73, 76

// Text functions (calc_text_functions.cpp).
void FnLeftCharsHandler(CalcRun& run);
void FnRightCharsHandler(CalcRun& run);
void FnMidCharsHandler(CalcRun& run);
void FnTextLengthHandler(CalcRun& run);
void FnTrimBlanksHandler(CalcRun& run);
void FnChangeCaseHandler(CalcRun& run);  // 60, 75, 101
void FnTextsIdenticalHandler(CalcRun& run);
void FnFindPositionHandler(CalcRun& run);
void FnCountOccurrencesHandler(CalcRun& run);
void FnSubstituteAllHandler(CalcRun& run);
void FnReplaceRangeHandler(CalcRun& run);
void FnWordsHandler(CalcRun& run);  // 56, 63, 81
void FnWordCountHandler(CalcRun& run);
void FnNumberAsTextHandler(CalcRun& run);
void FnTextAsNumberHandler(CalcRun& run);

// Date and time functions (calc_date_functions.cpp).
void FnMakeDateHandler(CalcRun& run);
void FnDatePartHandler(CalcRun& run);  // 38, 67, 105
void FnWeekdayNumberHandler(CalcRun& run);
void FnWeekdayNameHandler(CalcRun& run);
void FnMonthNameHandler(CalcRun& run);
void FnDayCountHandler(CalcRun& run);  // 41, 102, 103
void FnTimePartHandler(CalcRun& run);  // 49, 65, 83
void FnMakeTimeHandler(CalcRun& run);
void FnDateTimeAsTextHandler(CalcRun& run);  // 37, 97
void FnTextAsDateTimeHandler(CalcRun& run);  // 93, 95
void FnCurrentDateHandler(CalcRun& run);

// Conditionals, aggregates over lists and fields, repetitions and
// summaries (calc_list_functions.cpp).
void FnFirstMatchingCaseHandler(CalcRun& run);
void FnChooseByIndexHandler(CalcRun& run);
void FnAggregateHandler(CalcRun& run);  // 31, 35, 45, 54, 61, 64, 88, 89, 91
void FnNetPresentValueHandler(CalcRun& run);
void FnRepetitionValueHandler(CalcRun& run);
void FnSummaryByBreakHandler(CalcRun& run);

// Status, design and external functions (calc_status_functions.cpp,
// calc_design_functions.cpp).
void FnStatusValueHandler(CalcRun& run);
void FnDesignHandler(CalcRun& run);  // 125 to 136
void FnExternalHandler(CalcRun& run);

}  // namespace tabulo::core
