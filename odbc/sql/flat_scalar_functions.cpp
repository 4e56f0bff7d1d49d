// The scalar functions of the evaluator: text, number and date functions
// with the engine's own rules (SUBSTR from position 0 is empty, STR pads and
// overflows to asterisks, CTOD of a bad text is the blank date, MOD by zero
// is NULL). A NULL argument makes every function NULL.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base_convert.h"
#include "base_error.h"
#include "flat_dates.h"
#include "flat_evaluator.h"
#include "flat_op_stream.h"
#include "qe_error.h"
#include "qe_text.h"

namespace {

// The Windows code page's case mapping: ASCII letters and the accented
// letters of Latin-1 plus the few letters at 0x8A to 0x9F.
unsigned char windowsUpper(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
  // 0xF7 is the division sign, and its counterpart 0xD7 is the multiplication sign, so neither has
  // a case. 0xDF lies below the range and stays as it is.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
  if (c == 0x9A || c == 0x9C || c == 0x9E) return static_cast<unsigned char>(c - 16);
  // This capital does not sit 32 lower like the others: 0xFF - 32 would give 0xDF, a different
  // letter.
  if (c == 0xFF) return 0x9F;
  return c;
}

// The inverse of windowsUpper, range by range: a letter that one of them changes, the other
// changes back. The exceptions of both have to stay in step.
unsigned char windowsLower(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
  if (c == 0x8A || c == 0x8C || c == 0x8E) return static_cast<unsigned char>(c + 16);
  if (c == 0x9F) return 0xFF;
  return c;
}

bool isWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// Queues the message and returns failure, so that a case can leave with a single return. It does
// not touch the stack: a case that still has arguments there calls setTop first.
QeStatus runtimeError(uint16_t message) {
  addOdbcError(kStateHY000, message);
  return kQeFailure;
}

// The day of the week, 1 Sunday to 7 Saturday.
int dayOfWeek(int year, int month, int day) {
  // January and February count as months 13 and 14 of the year before, which puts the leap day at
  // the end of the year. 1 January 2000 becomes month 13 of 1999: 1 + 26 + 8 + 1999 + 499 - 19 + 4
  // + 1 = 2519, which leaves 6 modulo 7 and gives 7, Saturday.
  if (month < 3) {
    month += 12;
    year -= 1;
  }
  return (day + 2 * month + 3 * (month + 1) / 5 + year + year / 4 - year / 100 + year / 400 + 1) % 7 + 1;
}

}  // namespace

// STR (number, width, decimals): right-aligned in exactly width characters;
// too wide a number gives width asterisks.
std::string flatStrFunction(double number, int width, int decimals) {
  // The first call only measures the text. The absolute value is printed because the sign takes
  // part in the width count below and is added by hand.
  int size = std::snprintf(nullptr, 0, "%.*f", decimals, std::fabs(number));
  std::string text(static_cast<size_t>(size > 0 ? size : 0) + 1, '\0');
  std::snprintf(text.data(), text.size(), "%.*f", decimals, std::fabs(number));
  text.resize(text.size() - 1);
  size_t point = text.find('.');
  std::string integerDigits = text.substr(0, point);
  std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
  size_t firstNonZero = integerDigits.find_first_not_of('0');
  // Leading zeros go, so a number below 1 has no integer digits: 0.5 with width 5 and 1 decimal
  // gives three blanks and ".5".
  integerDigits = firstNonZero == std::string::npos ? "" : integerDigits.substr(firstNonZero);
  // Tested on the rounded digits, not on the number: -0.04 with 1 decimal prints as 0.0 and must
  // not keep its minus sign.
  bool roundsToZero = integerDigits.empty() && fraction.find_first_not_of('0') == std::string::npos;
  bool negative = number < 0 && !roundsToZero;
  int needed = static_cast<int>(integerDigits.size()) + (negative ? 1 : 0);
  if (needed > width) return std::string(static_cast<size_t>(width), '*');
  // The point is counted only if at least one decimal fits behind it. 1234.5 with width 5 and 1
  // decimal has room for neither, so it comes out as a blank and "1234".
  if (decimals > 0 && needed + 1 < width) needed += decimals + 1;
  // A zero without decimals has no digits left, so one place is kept free of blanks and the resize
  // at the end fills it with '0'.
  if (needed == 0) needed = 1;
  // Decimals that do not all fit are cut at the width: no blanks then.
  std::string out(static_cast<size_t>(needed < width ? width - needed : 0), ' ');
  if (negative) out += '-';
  out += integerDigits;
  if (decimals > 0 && width - static_cast<int>(out.size()) >= 2) {
    out += '.';
    // The fraction is cut here, not rounded again: 123.45 with width 5 and 2 decimals gives
    // "123.4".
    out += fraction.substr(0, static_cast<size_t>(width) - out.size());
  }
  out.resize(static_cast<size_t>(width), '0');
  return out;
}

// Evaluates the arguments onto the stack, computes the result from them, then drops them and
// pushes the result at the same mark. *isNull is written only after the last argument has been
// read, so on a NULL argument it stays as the caller set it.
QeStatus FlatEvaluator::function(uint8_t opcode, const unsigned char* node, int16_t* type, bool* isNull) {
  size_t mark = context_->top();
  std::vector<FlatStackResult> arguments;
  const unsigned char* end = flatNodeEnd(node);
  for (const unsigned char* at = itemEnd(node + 2); at < end;) {
    FlatStackResult argument;
    if (operand(&at, &argument) != kQeSuccess) return kQeFailure;
    // The first NULL ends the evaluation: the arguments after it are not computed.
    if (argument.isNull) {
      context_->setTop(mark);
      return kQeSuccess;
    }
    arguments.push_back(argument);
  }
  if (arguments.empty()) return runtimeError(3931);
  auto text = [&](size_t i) { return textAt(arguments[i]); };
  auto number = [&](size_t i) { return numberAt(arguments[i]); };
  // Fractions are cut toward zero, so 2.9 counts as 2 and -0.5 as 0.
  auto count = [&](size_t i) { return static_cast<long long>(std::trunc(number(i))); };
  // Arguments are copied out before the stack is reused for the result.
  std::string textResult;
  double numberResult = 0;
  bool isText = true;
  *isNull = false;
  switch (opcode) {
    case kOpRtrim: {
      // Trailing blanks are spaces: a tab or a zero byte at the end is text.
      textResult = text(0);
      // For a text of blanks only, find_last_not_of returns npos, and npos + 1 wraps to 0, which
      // leaves the empty text.
      textResult.resize(textResult.find_last_not_of(' ') + 1);
      break;
    }
    case kOpLtrim: {
      std::string value = text(0);
      size_t start = 0;
      while (start < value.size() && isWhiteSpace(value[start])) ++start;
      textResult = value.substr(start);
      break;
    }
    case kOpUpper:
    case kOpLower: {
      textResult = text(0);
      // Without the Windows mapping only bytes below 0x80 change; higher bytes may be parts of
      // longer characters and pass through. Either way the length stays the same.
      bool windows = expression_->isDoubleByteText() != 0;
      for (char& c : textResult) {
        auto u = static_cast<unsigned char>(c);
        if (windows)
          u = opcode == kOpUpper ? windowsUpper(u) : windowsLower(u);
        else if (u < 0x80)
          u = static_cast<unsigned char>(opcode == kOpUpper ? std::toupper(u) : std::tolower(u));
        c = static_cast<char>(u);
      }
      break;
    }
    case kOpSubstr: {
      std::string value = text(0);
      long long start = count(1);
      long long size = static_cast<long long>(value.size());
      if (start < 1 || start > size) break;
      // The characters from start to the end, both included. With 'abcdef', start 4 and length 10,
      // rest is 6 - 4 + 1 = 3, so the result is "def". A negative length also means the rest.
      long long rest = size - start + 1;
      long long wanted = arguments.size() > 2 ? count(2) : rest;
      if (wanted < 0 || wanted > rest) wanted = rest;
      textResult = value.substr(static_cast<size_t>(start - 1), static_cast<size_t>(wanted));
      break;
    }
    case kOpSpace: {
      long long blanks = count(0);
      if (blanks < 0) blanks = 0;
      // The result is built in place instead of going through textResult. The count has been read
      // by now, so the argument can be dropped and the blanks start at mark.
      context_->setTop(mark);
      if (static_cast<unsigned long long>(blanks) > kFlatStackMost || context_->push(nullptr, static_cast<size_t>(blanks)) != kQeSuccess) {
        if (static_cast<unsigned long long>(blanks) > kFlatStackMost) addOdbcError(kStateHY000, 3946);
        return kQeFailure;
      }
      std::memset(context_->at(mark), ' ', static_cast<size_t>(blanks));
      *type = kStackText;
      return kQeSuccess;
    }
    case kOpLeft:
    case kOpRight: {
      std::string value = text(0);
      long long wanted = count(1);
      // A negative count gives the whole text, as does one that reaches its length.
      if (wanted < 0 || wanted >= static_cast<long long>(value.size())) {
        textResult = value;
      } else {
        textResult = opcode == kOpLeft ? value.substr(0, static_cast<size_t>(wanted))
                                       : value.substr(value.size() - static_cast<size_t>(wanted));
      }
      break;
    }
    case kOpLen:
      isText = false;
      numberResult = static_cast<double>(arguments[0].length);
      break;
    case kOpMonth: case kOpDay: case kOpYear: case kOpDayOfWeek: {
      SQLSMALLINT year = 0;
      SQLUSMALLINT month = 0, day = 0;
      JulianToYrMoDy(number(0), &year, &month, &day);
      isText = false;
      if (opcode == kOpMonth) numberResult = month;
      if (opcode == kOpDay) numberResult = day;
      if (opcode == kOpYear) numberResult = year;
      // The blank date has no weekday and gives 0, outside the range 1 to 7.
      if (opcode == kOpDayOfWeek) numberResult = number(0) == kFlatBlankDate ? 0 : dayOfWeek(year, month, day);
      break;
    }
    case kOpDtoc: {
      int16_t format = arguments.size() > 1 ? static_cast<int16_t>(count(1)) : 0;
      char separator = '/';
      // An argument that is present but empty means no separator (0), while a missing one means
      // '/'. The byte is read straight from the stack, so this has to happen before setTop.
      if (arguments.size() > 2) separator = arguments[2].length > 0 ? static_cast<char>(context_->at(arguments[2].start)[0]) : 0;
      char out[16];
      JulianToString(number(0), format, separator, out);
      textResult = out;
      break;
    }
    case kOpDtos: {
      char out[16];
      JulianToString(number(0), 12, 0, out);
      textResult = out;
      break;
    }
    case kOpTtoc: {
      char out[24];
      TimestampToString(number(0), arguments.size() > 1 ? static_cast<int16_t>(count(1)) : 0, out);
      textResult = out;
      break;
    }
    case kOpCtod: {
      std::string value = text(0);
      int16_t order = arguments.size() > 1 ? static_cast<int16_t>(count(1)) : 0;
      char separator = '/';
      if (arguments.size() > 2) separator = arguments[2].length > 0 ? static_cast<char>(context_->at(arguments[2].start)[0]) : 0;
      QeErrorList* list = QeErrorKeeper::getOwnerOfList();
      // The length of the error list before parsing: on failure just the errors added since then
      // are removed, and earlier ones stay for the caller.
      size_t queued = list == nullptr ? 0 : list->count();
      double date = kFlatBlankDate;
      if (parseDateText(value.c_str(), static_cast<SQLLEN>(value.size()), order, separator, &date) != kQeSuccess) {
        date = kFlatBlankDate;
        while (list != nullptr && list->count() > queued) list->removeLast();
      }
      context_->setTop(mark);
      // Under kFlatExactComparison a blank date is returned as NULL, whether the text failed to
      // parse or parsed to the blank date.
      if (date == kFlatBlankDate && (context_->flags & kFlatExactComparison) != 0) {
        *isNull = true;
        return kQeSuccess;
      }
      *type = kStackDate;
      return pushNumber(date);
    }
    case kOpStr: {
      long long width = arguments.size() > 1 ? count(1) : 10;
      long long decimals = arguments.size() > 2 ? count(2) : 0;
      if (decimals < 0) decimals = 0;
      // Since decimals is at least 0 here, this also turns away a width of zero or less, which
      // flatStrFunction could not handle.
      if (decimals >= width) {
        context_->setTop(mark);
        return runtimeError(3949);
      }
      if (width > static_cast<long long>(kFlatStackMost)) {
        context_->setTop(mark);
        return runtimeError(3946);  // the result could never fit the stack
      }
      textResult = flatStrFunction(number(0), static_cast<int>(width), static_cast<int>(decimals));
      break;
    }
    case kOpNumval: {
      std::string value = text(0);
      isText = false;
      numberResult = flatStringToDouble(value.data(), static_cast<int32_t>(value.size()));
      break;
    }
    case kOpChr: {
      long long code = count(0);
      if (code < 1 || code > 255) {
        context_->setTop(mark);
        return runtimeError(3952);
      }
      textResult = std::string(1, static_cast<char>(code));
      break;
    }
    case kOpInt:
      isText = false;
      numberResult = std::trunc(number(0));
      break;
    case kOpRound: {
      // Halves round away from zero: -2.5 with 0 digits becomes trunc(-3.0) = -3. Negative digits
      // round left of the point: 1234 with -2 gives 12.34 + 0.5, cut to 12, so 1200.
      double scale = std::pow(10.0, std::trunc(number(1)));
      double x = number(0);
      isText = false;
      numberResult = std::trunc(x * scale + (x < 0 ? -0.5 : 0.5)) / scale;
      break;
    }
    case kOpMin:
    case kOpMax:
      isText = false;
      numberResult = opcode == kOpMin ? (number(1) < number(0) ? number(1) : number(0))
                                      : (number(1) > number(0) ? number(1) : number(0));
      break;
    case kOpStrval: {
      const FlatStackResult& value = arguments[0];
      if (value.type == kStackLogical) {
        textResult = numberAt(value) != 0 ? "True" : "False";
      } else if (value.type == kStackNumber) {
        char out[32];
        SQLLEN written = 0;
        double x = numberAt(value);
        // The text limit of 24 stays inside the 32 bytes of out, and written, not a terminator,
        // gives the length of the result.
        if (BaseConvertNum(kInternalDouble, &x, 8, kInternalChar, out, &written, 24, 0, kTruncateSilently, 0) !=
            kQeSuccess) {
          context_->setTop(mark);
          return kQeFailure;
        }
        textResult.assign(out, static_cast<size_t>(written));
      } else if (value.type == kStackDate) {
        char out[16];
        JulianToString(numberAt(value), 0, '/', out);
        textResult = out;
      } else {
        textResult = textAt(value);
      }
      break;
    }
    default:
      context_->setTop(mark);
      return runtimeError(3931);
  }
  // All values have been copied by now, so the result may overwrite the arguments.
  context_->setTop(mark);
  if (!isText) {
    *type = kStackNumber;
    return pushNumber(numberResult);
  }
  *type = kStackText;
  return pushText(textResult);
}

// Reads blanks, a sign, more blanks, digits and one decimal point, and stops at the first
// character that does not fit. " - 12.50x" gives -12.5, "1e5" gives 1 and a text without digits
// gives 0. It goes by length and needs no terminator.
double flatStringToDouble(const char* text, int32_t length) {
  int32_t at = 0;
  auto blank = [&](int32_t i) { return i < length && std::isspace(static_cast<unsigned char>(text[i])) != 0; };
  while (blank(at)) ++at;
  bool negative = false;
  if (at < length && (text[at] == '+' || text[at] == '-')) {
    negative = text[at] == '-';
    ++at;
    while (blank(at)) ++at;
  }
  long double total = 0;
  int fractionDigits = 0;
  bool point = false;
  for (; at < length; ++at) {
    char c = text[at];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (c < '0' || c > '9') break;
    total = total * 10 + (c - '0');
    if (point) ++fractionDigits;
  }
  // The digits were gathered as one whole number, so the point is applied last: "12.50" is 1250
  // with two fraction digits, divided by 10 twice.
  for (int i = 0; i < fractionDigits; ++i) total /= 10;
  return static_cast<double>(negative ? -total : total);
}
