// Functions over lists of values and over fields given whole: the first
// matching case, the choice by index, the aggregates (sum, average, count,
// maximum, minimum, deviations, first and last value, net present value),
// the value of one repetition and the summary by break field.
//
// An aggregate walks either the arguments above its list marker, from the
// last argument to the first, or the values of one field: the value at the
// reference as resolved, then every later repetition that holds one; for a
// related field the same again in each further related record, from its
// first repetition, in the relationship's order. The marker's (or the
// key's) entry receives the result.
#include <cmath>
#include <cstring>
#include <vector>

#include "calc_builtins.h"
#include "calc_environment.h"
#include "calc_number_text.h"
#include "core/xfp.h"

namespace tabulo::core {
namespace {

// The nearest list marker at or below the top; 0 when there is none.
int16_t FindMarker(CalcRun& run) {
  for (int16_t index = run.context.top; index >= 1; --index) {
    if (CalcEntry(run, index).state == CalcState::ArgMarker) return index;
  }
  return 0;
}

// Frees and pops every entry above `index`.
void PopAbove(CalcRun& run, int16_t index) {
  while (run.context.top > index) CalcPop(run.context);
}

void SetEmptyResult(CalcRun& run, int16_t index) {
  ValueSetNumber(run.context, index, 0);
  CalcEntry(run, index).state = CalcState::Empty;
}

// Moves the entry `from` onto `to` as a chosen result (a constant becomes
// data), then pops everything above `to`.
void TakeResult(CalcRun& run, int16_t from, int16_t to) {
  ValueFree(run.context, to);
  ValueCopy(run.context, from, to);
  if (CalcEntry(run, to).state == CalcState::Constant) CalcEntry(run, to).state = CalcState::HasData;
  PopAbove(run, to);
}

// One value yielded by a walk.
struct AggregateValue {
  double number = 0;
  bool valid = false;
};

// The state of one walk over a list or a field (AggregateBegin and
// AggregateNext).
class AggregateCursor {
 public:
  // keepText: a text or container value is kept whole in the candidate
  // entry instead of being read as a number.
  AggregateCursor(CalcRun& run, bool counting, bool keepText) : run_(run), counting_(counting), keepText_(keepText) {}
  // The related records' walk ends with the cursor, also after a first
  // value only.
  ~AggregateCursor() { EndWalk(); }
  AggregateCursor(const AggregateCursor&) = delete;
  AggregateCursor& operator=(const AggregateCursor&) = delete;

  // False when the field cannot be resolved. The marker's or key's entry
  // becomes the result entry.
  bool Begin(bool startWithData) {
    CalcValue& top = CalcTop(run_);
    if (top.state == CalcState::FieldKeyArg) {
      fromField_ = true;
      result_ = run_.context.top;
      const int32_t length = CalcTextLength(top);
      if (length < 1 || length > 255) return false;
      std::memcpy(key_, CalcTextBytes(top), static_cast<size_t>(length));
      run_.fields.source->FieldRefFromKey(key_, &ref_);
      if (!ref_.valid) return false;
      nextRepetition_ = ref_.repetition;
      const int16_t walk = run_.fields.source->BeginRelatedWalk(ref_);
      if (walk == 0 || walk == kCalcReadNoRecord) {
        walking_ = true;
        // No related record: nothing to read.
        if (walk != 0) nextRepetition_ = 0;
      } else if (walk != kCalcNoRelatedWalk) {
        return false;
      }
    } else {
      result_ = FindMarker(run_);
      if (result_ == 0) return false;
    }
    ValueFree(run_.context, result_);
    CalcValue& entry = CalcEntry(run_, result_);
    entry.value.number = 0;
    entry.dataType = CalcDataType::Number;
    entry.state = startWithData && run_.context.alwaysEvaluate ? CalcState::HasData : CalcState::Empty;
    return true;
  }

  // Leaves the next value's entry on top (the caller pops it) and its
  // number; false when the walk has ended.
  bool Next(AggregateValue* value) {
    return fromField_ ? NextOfField(value) : NextOfList(value);
  }

  int16_t result() const { return result_; }
  bool fromField() const { return fromField_; }
  const CalcFieldRef& field() const { return ref_; }

  // Whether a value read may set the result's state: not for the values of
  // one field while a repetition above 1 is evaluated.
  bool SetsState() const { return !fromField_ || run_.fields.repetition <= 1; }

 private:
  bool NextOfList(AggregateValue* value) {
    if (run_.context.top <= result_) return false;
    const CalcValue& entry = CalcTop(run_);
    value->valid = entry.state == CalcState::HasData || entry.state == CalcState::Constant;
    value->number = entry.isHandle || counting_ ? 0 : entry.value.number;
    return true;
  }

  bool NextOfField(AggregateValue* value) {
    CalcFieldSource& source = *run_.fields.source;
    const CalcReadTarget target = walking_ ? CalcReadTarget::RelatedWalk : CalcReadTarget::EvaluatedSet;
    for (;;) {
      while (nextRepetition_ != 0) {
        const uint16_t repetition = nextRepetition_;
        CalcFieldRef at = ref_;
        at.repetition = repetition;
        uint16_t later = 0;
        nextRepetition_ = source.HasLaterRepetition(at, target, &later) && later > repetition ? later : 0;
        CalcPushFieldValue(run_, key_, repetition, walking_);
        if (run_.context.failed) return false;
        if (Classify(value)) return true;
        CalcPop(run_.context);
      }
      if (!walking_ || !source.NextRelatedRecord()) break;
      nextRepetition_ = 1;
    }
    EndWalk();
    return false;
  }

  void EndWalk() {
    if (walking_) run_.fields.source->EndRelatedWalk();
    walking_ = false;
  }

  // False for a value the walk skips: empty, unreadable, or a number that
  // does not read.
  bool Classify(AggregateValue* value) {
    CalcValue& entry = CalcTop(run_);
    if (entry.state != CalcState::HasData && entry.state != CalcState::Invalid) return false;
    switch (static_cast<CalcDataType>(ref_.dataType)) {
      case CalcDataType::Date:
      case CalcDataType::Time:
        value->valid = entry.state == CalcState::HasData;
        value->number = value->valid ? entry.value.number : 0;
        return true;
      case CalcDataType::Container:
        value->valid = true;
        value->number = 0;
        return true;
      case CalcDataType::Text:
        if (counting_ || keepText_) {
          value->valid = CalcTextLength(entry) > 0;
          value->number = 0;
          return value->valid;
        }
        ValueToNumber(run_.context, run_.context.top);
        break;
      default:
        break;
    }
    if (entry.state != CalcState::HasData) return false;
    value->valid = true;
    value->number = counting_ ? 0 : entry.value.number;
    return true;
  }

  CalcRun& run_;
  bool counting_;
  bool keepText_;
  bool fromField_ = false;
  int16_t result_ = 0;
  uint8_t key_[256] = {};
  CalcFieldRef ref_;
  uint16_t nextRepetition_ = 0;
  bool walking_ = false;  // the source walks the field's related records
};

}  // namespace

// 32: test, result, test, result, ... [default].
void FnFirstMatchingCaseHandler(CalcRun& run) {
  const int16_t marker = FindMarker(run);
  if (marker == 0) {
    SetEmptyResult(run, run.context.top);
    return;
  }
  const int16_t count = static_cast<int16_t>(run.context.top - marker);
  for (int16_t test = static_cast<int16_t>(marker + 1); test + 1 <= run.context.top; test += 2) {
    ValueToNumber(run.context, test);
    ValueSnapZero(run.context, test);
    if (CalcIsTrue(CalcEntry(run, test).value.number)) return TakeResult(run, static_cast<int16_t>(test + 1), marker);
  }
  if (count % 2 == 1) return TakeResult(run, run.context.top, marker);
  PopAbove(run, marker);
  SetEmptyResult(run, marker);
}

// 33: index, value 0, value 1, ...
void FnChooseByIndexHandler(CalcRun& run) {
  const int16_t marker = FindMarker(run);
  if (marker == 0 || marker == run.context.top) {
    if (marker != 0) SetEmptyResult(run, marker);
    else SetEmptyResult(run, run.context.top);
    return;
  }
  const double index = CalcNumberOf(run, static_cast<int16_t>(marker + 1));
  if (index >= 0) {
    const int64_t chosen = int64_t(marker) + 2 + CalcInteger(index);
    if (chosen <= run.context.top) return TakeResult(run, static_cast<int16_t>(chosen), marker);
  }
  PopAbove(run, marker);
  SetEmptyResult(run, marker);
}

// 31, 35, 45, 54, 61, 64, 88, 89, 91.
void FnAggregateHandler(CalcRun& run) {
  const uint32_t opcode = run.fields.opcode;
  const bool firstOrLast = opcode == FnFirstValue || opcode == FnLastValue;
  const bool startWithData = opcode != FnFirstValue && opcode != FnLastValue && opcode != FnMaximum &&
                             opcode != FnMinimum;
  AggregateCursor cursor(run, opcode == FnCountValues, firstOrLast);
  if (!cursor.Begin(startWithData)) {
    run.pass = false;
    return;
  }
  const int16_t result = cursor.result();
  double sum = 0, squares = 0, extreme = 0;
  int64_t count = 0;
  bool anyRead = false;
  AggregateValue value;
  while (cursor.Next(&value)) {
    anyRead = true;
    if (firstOrLast) {
      // The candidate is the result as it stands (a list's entry, or the
      // field's value as read); the last read wins, the first stops.
      ValueFree(run.context, result);
      ValueCopy(run.context, run.context.top, result);
      CalcValue& entry = CalcEntry(run, result);
      if (cursor.fromField()) entry.dataType = static_cast<CalcDataType>(cursor.field().dataType);
      entry.state = value.valid ? CalcState::HasData : CalcState::Empty;
      CalcPop(run.context);
      if (opcode == FnFirstValue) break;
      continue;
    }
    if (opcode == FnSumValues || value.valid) {
      if (value.valid) {
        if (count == 0 || (opcode == FnMaximum ? value.number > extreme : value.number < extreme)) {
          extreme = value.number;
        }
        ++count;
      }
      sum += value.number;
      squares += value.number * value.number;
    }
    CalcPop(run.context);
  }
  PopAbove(run, result);
  if (firstOrLast) {
    if (opcode == FnLastValue && !(anyRead && cursor.SetsState())) CalcEntry(run, result).state = CalcState::Empty;
    return;
  }
  CalcValue& entry = CalcEntry(run, result);
  bool setState = count > 0;
  switch (opcode) {
    case FnSumValues: entry.value.number = sum; setState = anyRead; break;
    case FnAverage: if (count > 0) entry.value.number = sum / double(count); break;
    case FnCountValues: entry.value.number = double(count); break;
    case FnMaximum:
    case FnMinimum: if (count > 0) entry.value.number = extreme; break;
    case FnStdDevSample:
      if (count == 1) entry.value.number = CalcInvalidValue();
      else if (count > 1) {
        const double n = double(count);
        entry.value.number = std::sqrt(squares / (n - 1) - sum * sum / (n * (n - 1)));
      }
      break;
    case FnStdDevPopulation:
      if (count > 1) {
        const double n = double(count);
        const double mean = sum / n;
        entry.value.number = std::sqrt(squares / n - mean * mean);
      }
      break;
    default: break;
  }
  if (setState && cursor.SetsState()) entry.state = CalcState::HasData;
}

// 69: field of payments, rate.
void FnNetPresentValueHandler(CalcRun& run) {
  const double rate = CalcNumberOf(run, run.context.top);
  CalcPop(run.context);
  AggregateCursor cursor(run, false, false);
  if (!cursor.Begin(true)) {
    run.pass = false;
    return;
  }
  const int16_t result = cursor.result();
  // Periods count in the order the walk yields the values.
  std::vector<double> values;
  bool anyRead = false;
  AggregateValue value;
  while (cursor.Next(&value)) {
    anyRead = true;
    if (value.valid) values.push_back(value.number);
    CalcPop(run.context);
  }
  PopAbove(run, result);
  double sum = 0;
  for (size_t i = 0; i < values.size(); ++i) sum += values[i] / XFp::Compound(rate, double(i + 1));
  CalcValue& entry = CalcEntry(run, result);
  entry.value.number = sum;
  if (anyRead && (!cursor.fromField() || run.fields.repetition == 1)) entry.state = CalcState::HasData;
}

// 47: field, repetition number.
void FnRepetitionValueHandler(CalcRun& run) {
  const int32_t repetition = CalcIntegerOf(run, run.context.top);
  CalcPop(run.context);
  CalcValue& keyEntry = CalcTop(run);
  uint8_t key[256];
  const int32_t length = CalcTextLength(keyEntry);
  if (keyEntry.state != CalcState::FieldKeyArg || length < 1 || length > 255) {
    run.pass = false;
    return;
  }
  std::memcpy(key, CalcTextBytes(keyEntry), static_cast<size_t>(length));
  if (repetition < 1 || repetition > UINT16_MAX) {
    SetEmptyResult(run, run.context.top);
    return;
  }
  CalcPop(run.context);
  const uint8_t askedBefore = run.fields.askLaterRepetition;
  run.fields.askLaterRepetition = 0;
  const uint8_t repeatingOnly = run.fields.repeatingOnly;
  run.fields.repeatingOnly = 0;
  CalcPushFieldValue(run, key, static_cast<uint16_t>(repetition));
  run.fields.askLaterRepetition = askedBefore;
  run.fields.repeatingOnly = repeatingOnly;
  if (run.fields.repetition > 1) CalcTop(run).state = CalcState::Empty;
}

// 48: the two field keys follow the opcode inline.
void FnSummaryByBreakHandler(CalcRun& run) {
  CalcInstruction summaryPush, breakPush;
  if (!ReadCalcInstruction(run.code, run.length, run.position, &summaryPush) || summaryPush.opcode != OpPushField ||
      !ReadCalcInstruction(run.code, run.length, summaryPush.position + summaryPush.length, &breakPush) ||
      breakPush.opcode != OpPushField) {
    run.pass = false;
    return;
  }
  run.position = breakPush.position + breakPush.length;
  uint8_t summaryKey[256], breakKey[256];
  CalcInstructionKey(summaryPush, summaryKey);
  CalcInstructionKey(breakPush, breakKey);
  CalcFieldRef summary, breakField;
  run.fields.source->FieldRefFromKey(summaryKey, &summary);
  run.fields.source->FieldRefFromKey(breakKey, &breakField);

  CalcValue& entry = CalcPush(run.context);
  entry.value.number = 0;
  entry.state = CalcState::Empty;
  if (!summary.valid || summary.storageKind != 3) return;
  entry.dataType = static_cast<CalcDataType>(summary.dataType);
  const bool wholeSet = summaryKey[0] == breakKey[0] && std::memcmp(summaryKey, breakKey, summaryKey[0] + 1u) == 0;
  std::string text;
  DocRecord* valueDocument = summary.document;
  if (!run.environment->SummaryValue(run.fields.source, summary, wholeSet ? nullptr : &breakField, &text,
                                     &valueDocument) ||
      text.empty()) {
    return;
  }
  uint8_t shortText[256];
  shortText[0] = static_cast<uint8_t>(text.size() > 255 ? 255 : text.size());
  std::memcpy(shortText + 1, text.data(), shortText[0]);
  const TFileFormatRec* formats = CalcFormatsOf(run.context, valueDocument);
  bool read = false;
  double number = 0;
  int32_t whole = 0;
  switch (entry.dataType) {
    case CalcDataType::Date: read = TextToCalcDate(shortText, &whole, formats); number = whole; break;
    case CalcDataType::Time: read = TextToCalcTime(shortText, &whole, formats); number = whole; break;
    default: read = TextToCalcNumber(shortText, &number, formats); break;
  }
  if (read) {
    entry.value.number = number;
    entry.state = CalcState::HasData;
  }
}

}  // namespace tabulo::core
