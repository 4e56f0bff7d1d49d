// Time text: parsing a typed time (a duration, or a clock time with a morning,
// evening or 24-hour suffix), writing it back, second counts and the sortable
// index form.
//
// Index form of a time (after the length byte 4): the second count s as a
// big-endian 32-bit number, s + 2^31 for s >= 0 and 2^31 - 1 + s below, so
// bytewise order is time order.
#include "value_text_support.h"

using namespace tabulo;

namespace {

// The largest int16_t, itself already refused. Accepted hours end at 32766, so they fit the
// record's 16-bit fields with either sign.
constexpr int32_t kHourLimit = 32767;
// Digit runs saturate here: far beyond any valid part, far below overflow.
constexpr int64_t kPartSaturation = 1000000000;
// Moves zero to the middle of the unsigned range, so that negative counts sort below it bytewise.
constexpr uint32_t kIndexBias = 0x80000000u;

// Zero bytes count as blanks here, though IsTextSpace alone need not accept them.
bool IsTimeSpace(uint8_t c) { return IsTextSpace(c) || c == 0; }

// kNone stands for both a missing suffix and one that matches nothing; the parser tells them apart
// by whether text is left.
enum class Suffix { kNone, kMorning, kEvening, k24 };

// Walks a length-prefixed string. Positions start at 1 because byte 0 is the length, and Peek and
// Skip do not check the end, so callers ask AtEnd first.
class TimeScanner {
 public:
  explicit TimeScanner(const uint8_t* text) : text_(text), length_(text[0]) {}
  bool AtEnd() const { return position_ > length_; }
  uint8_t Peek() const { return text_[position_]; }
  void Skip() { ++position_; }
  void SkipSpaces() {
    while (!AtEnd() && IsTimeSpace(Peek())) ++position_;
  }
  // The result tells a typed 0 from no digits at all, as both leave *value at 0. A saturated run
  // is still consumed to its end, so its tail is not mistaken for a suffix.
  bool ReadDigits(int64_t* value) {
    *value = 0;
    bool any = false;
    while (!AtEnd() && IsDecimalDigit(Peek())) {
      *value = *value * 10 + (Peek() - '0');
      if (*value > kPartSaturation) *value = kPartSaturation;
      any = true;
      ++position_;
    }
    return any;
  }
  const uint8_t* Rest() const { return text_ + position_; }
  // In "1:00 pm" the length is 7 and the suffix starts at 6, which leaves 7 - 6 + 1 = 2
  // characters.
  int RestLength() const { return length_ - position_ + 1; }

 private:
  const uint8_t* text_;
  int length_;
  int position_ = 1;
};

// Whether the rest of the text equals a suffix, its leading spaces dropped.
bool MatchesSuffix(const uint8_t* rest, int restLength, const uint8_t* field, int maxCharacters) {
  FieldText suffix = ReadFieldText(field, maxCharacters);
  // A suffix may be stored as " pm" to give the space when written, while the parser has already
  // skipped the typed one. Only the local pointer and length move; the format stays unchanged.
  while (suffix.length > 0 && IsTextSpace(suffix.bytes[0])) {
    ++suffix.bytes;
    --suffix.length;
  }
  return EqualIgnoringCase(rest, restLength, suffix.bytes, suffix.length);
}

// The order decides when a format has the same text for two suffixes: 24-hour wins over evening,
// and evening over morning.
Suffix MatchSuffix(const uint8_t* rest, int restLength, const TFileFormatRec& format) {
  if (MatchesSuffix(rest, restLength, format.suffix24, 9)) return Suffix::k24;
  if (MatchesSuffix(rest, restLength, format.eveningSuffix, 5)) return Suffix::kEvening;
  if (MatchesSuffix(rest, restLength, format.morningSuffix, 5)) return Suffix::kMorning;
  return Suffix::kNone;
}

// Empty and invalid records differ in their status alone; both carry kTimeInvalidHours.
void SetEmptyOrInvalid(TimeRec* time, uint8_t status) {
  *time = TimeRec{kTimeInvalidHours, 0, 0, status, kTimeSeconds};
}

// Carries seconds of 60 or more into the minutes and minutes of 60 or more
// into the hours; true when anything was carried.
bool CarryParts(int64_t* hours, int64_t* minutes, int64_t* seconds) {
  bool carried = false;
  // Seconds go first because their carry can push the minutes to 60: 1:59:75 becomes 1:60:15 and
  // then 2:00:15.
  if (*seconds >= 60) {
    *minutes += *seconds / 60;
    *seconds %= 60;
    carried = true;
  }
  if (*minutes >= 60) {
    *hours += *minutes / 60;
    *minutes %= 60;
    carried = true;
  }
  return carried;
}

}  // namespace

// Scans sign, up to three parts and a suffix, and collects faults in one flag. The record is
// written only at the end, once every rule has been applied.
void Intl_TimeStrToTRec(const uint8_t* text, TimeRec* time, const TFileFormatRec* format, uint8_t strict) {
  uint8_t status = kTimeEmpty;
  bool invalid = false;
  bool negative = false;
  uint8_t precision = kTimeHours;
  int64_t hours = 0, minutes = 0, seconds = 0;
  Suffix suffix = Suffix::kNone;

  TimeScanner scanner(text);
  scanner.SkipSpaces();
  if (!scanner.AtEnd() && scanner.Peek() == '-') {
    negative = true;
    scanner.Skip();
    scanner.SkipSpaces();
  }
  if (scanner.ReadDigits(&hours)) status = kTimeDuration;
  scanner.SkipSpaces();
  // A separator counts only after hour digits. The text ":30" is thus left over as a rest, which
  // the check below refuses.
  if (status == kTimeDuration && !scanner.AtEnd() && scanner.Peek() == format->timeSeparator) {
    scanner.Skip();
    scanner.SkipSpaces();
    precision = kTimeMinutes;
    // A separator promises another part, so "5:" is invalid and not five hours.
    if (!scanner.ReadDigits(&minutes)) invalid = true;
    scanner.SkipSpaces();
    if (!invalid && !scanner.AtEnd() && scanner.Peek() == format->timeSeparator) {
      scanner.Skip();
      scanner.SkipSpaces();
      precision = kTimeSeconds;
      if (!scanner.ReadDigits(&seconds)) invalid = true;
      scanner.SkipSpaces();
    }
  }
  if (!invalid && !scanner.AtEnd()) {
    // Characters that form no time at all are not an empty value.
    if (status == kTimeDuration) suffix = MatchSuffix(scanner.Rest(), scanner.RestLength(), *format);
    if (suffix == Suffix::kNone) invalid = true;
  }
  if (!invalid && status == kTimeDuration) {
    // CarryParts stands on the left so that it runs in either mode: "1:75" becomes 2:15 normally
    // and is refused when strict.
    if (CarryParts(&hours, &minutes, &seconds) && strict) invalid = true;
  }
  const bool clockSuffix = suffix == Suffix::kMorning || suffix == Suffix::kEvening;
  // Tested after the carry: "11:75 pm" is 12:15 and passes, "12:60 pm" is 13:00 and fails.
  if (hours > 12 && clockSuffix) invalid = true;
  if (hours >= 24 && (suffix == Suffix::k24 || strict)) invalid = true;
  // Strict mode wants a minutes part and no sign. Empty text still has hour precision here, so
  // strict refuses it as well.
  if (strict && (negative || precision == kTimeHours)) invalid = true;
  if (negative && suffix != Suffix::kNone) invalid = true;
  // Has to come before the narrowing to int16_t below.
  if (hours >= kHourLimit) invalid = true;
  if (IsInvalidMarker(text)) invalid = true;
  // A lone minus sign is a mistake, not an empty value.
  if (!invalid && status == kTimeEmpty && negative) invalid = true;

  // Invalid is tested before empty, since text such as "abc" sets the flag while its status is
  // still kTimeEmpty.
  if (invalid) return SetEmptyOrInvalid(time, kTimeInvalid);
  if (status == kTimeEmpty) return SetEmptyOrInvalid(time, kTimeEmpty);
  if (suffix == Suffix::k24) {
    status = kTimeClock24;
  } else if (suffix == Suffix::kMorning) {
    status = kTimeClock;
    // On the 24-hour scale 12 in the morning is 0, while 12 in the evening stays 12 and 1 in the
    // evening becomes 13.
    if (hours >= 12) hours -= 12;
  } else if (suffix == Suffix::kEvening) {
    status = kTimeClock;
    if (hours < 12) hours += 12;
  }
  // Every part takes the sign, so "-0:30" stays negative through its minutes although its hours
  // are 0.
  const int sign = negative ? -1 : 1;
  *time = TimeRec{int16_t(sign * hours), int16_t(sign * minutes), int16_t(sign * seconds), status, precision};
}

void Intl_TRecToTimeStr(const TimeRec* time, uint8_t* text, const TFileFormatRec* format) {
  if (time->status == kTimeEmpty) return WriteEmptyText(text);
  if (time->status >= kTimeInvalid) return WriteInvalidText(text);
  const bool negative = time->hours < 0 || time->minutes < 0 || time->seconds < 0;
  int64_t hours = time->hours < 0 ? -int64_t(time->hours) : time->hours;
  int64_t minutes = time->minutes < 0 ? -int64_t(time->minutes) : time->minutes;
  int64_t seconds = time->seconds < 0 ? -int64_t(time->seconds) : time->seconds;
  // The caller's record may hold parts of 60 or more, which are normalised here before any digit
  // is written.
  CarryParts(&hours, &minutes, &seconds);

  TextWriter writer(text);
  const uint8_t separator = format->timeSeparator;
  auto putMinutesAndSeconds = [&]() {
    if (time->precision >= kTimeMinutes) {
      writer.Put(separator);
      writer.PutDecimal(minutes, 2);
    }
    if (time->precision >= kTimeSeconds) {
      writer.Put(separator);
      writer.PutDecimal(seconds, 2);
    }
  };
  // A duration keeps its sign, is never padded and is not cut at 24 hours. The clock forms below
  // write no sign.
  if (time->status == kTimeDuration) {
    if (negative) writer.Put('-');
    writer.PutDecimal(hours);
    putMinutesAndSeconds();
    return;
  }
  const int hourDigits = format->hourLeadingZero ? 2 : 1;
  if (format->twelveHourClock) {
    // Hour 0 is shown as 12 and 15 as 3. The suffix is chosen from the unshifted hours, so both 0
    // and 12 get the right half of the day.
    int64_t shownHours = hours == 0 ? 12 : (hours > 12 ? hours - 12 : hours);
    writer.PutDecimal(shownHours, hourDigits);
    putMinutesAndSeconds();
    FieldText suffix = hours < 12 ? ReadFieldText(format->morningSuffix, 5) : ReadFieldText(format->eveningSuffix, 5);
    writer.PutBytes(suffix.bytes, suffix.length);
  } else {
    writer.PutDecimal(hours, hourDigits);
    putMinutesAndSeconds();
    FieldText suffix = ReadFieldText(format->suffix24, 9);
    writer.PutBytes(suffix.bytes, suffix.length);
  }
}

int32_t Intl_TRecToSeconds(const TimeRec* time) {
  auto magnitude = [](int16_t part) { return part < 0 ? -int32_t(part) : int32_t(part); };
  // Cannot overflow: even three parts of magnitude 32768 make 32768 * 3661 = 119963648.
  const int32_t total = 3600 * magnitude(time->hours) + 60 * magnitude(time->minutes) + magnitude(time->seconds);
  const bool negative = time->hours < 0 || time->minutes < 0 || time->seconds < 0;
  return negative ? -total : total;
}

void Intl_SecondsToTRec(int32_t seconds, TimeRec* time) {
  // Widened before negating, because the smallest int32_t has no positive counterpart.
  const int64_t magnitude = seconds < 0 ? -int64_t(seconds) : int64_t(seconds);
  const int64_t hours = magnitude / 3600;
  if (hours >= kHourLimit) return SetEmptyOrInvalid(time, kTimeInvalid);
  const int sign = seconds < 0 ? -1 : 1;
  *time = TimeRec{int16_t(sign * hours), int16_t(sign * (magnitude % 3600 / 60)), int16_t(sign * (magnitude % 60)),
                  kTimeDuration, kTimeSeconds};
}

void Intl_TRecToIndex(const TimeRec* time, uint8_t* index) {
  if (time->status == kTimeEmpty) {
    index[0] = 0;
    return;
  }
  if (time->status >= kTimeInvalid) return WriteInvalidIndex(index);
  const int32_t seconds = Intl_TRecToSeconds(time);
  // 0 becomes 80000000 and -1 becomes 7FFFFFFE in hex. Only the count is stored, so status and
  // precision are lost.
  const uint32_t value = seconds >= 0 ? kIndexBias + uint32_t(seconds) : kIndexBias - 1 - uint32_t(-seconds);
  index[0] = 4;
  index[1] = uint8_t(value >> 24);
  index[2] = uint8_t(value >> 16);
  index[3] = uint8_t(value >> 8);
  index[4] = uint8_t(value);
}

void Intl_IndexToTRec(const uint8_t* index, TimeRec* time) {
  if (index[0] != 4) return SetEmptyOrInvalid(time, kTimeInvalid);
  const uint32_t value = uint32_t(index[1]) << 24 | uint32_t(index[2]) << 16 | uint32_t(index[3]) << 8 | index[4];
  // Undoes the two cases of Intl_TRecToIndex: 7FFFFFFE in hex gives -1 again. The results run from
  // 1 - 2^31 to 2^31 - 1, so the cast below loses nothing.
  const int64_t seconds = (value & kIndexBias) ? int64_t(value) - int64_t(kIndexBias)
                                               : int64_t(value) + 1 - int64_t(kIndexBias);
  Intl_SecondsToTRec(int32_t(seconds), time);
}
