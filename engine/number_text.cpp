// Number text: parsing a typed number into its canonical digits, writing it
// back with a file's decimal separator, and the sortable index form.
//
// Index form of a number (after the length byte): byte E = 0x80 + the count of
// integer digits, then the significant digits two to a byte as nibbles d + 1,
// high nibble first, a final low nibble 0 when the count is odd. Zero is the
// single byte 0x80. A negative number has every byte inverted and, when its
// digit count is even, a trailing 0xFF, so that a longer digit string (a larger
// magnitude) sorts before its own prefix. Nibble 0 ends a digit string before
// any digit of a longer one, so forms compare bytewise in value order.
#include <cstring>
#include <initializer_list>

#include "value_text_support.h"

using namespace tabulo;

namespace {

enum class ScanState { kStart, kSign, kInteger, kFraction, kEnded };

bool ContainsLetter(const FieldText& letters, uint8_t c) {
  for (int i = 0; i < letters.length; ++i) {
    if (letters.bytes[i] == c) return true;
  }
  return false;
}

// Canonical form of scanned digits: leading zeros go (one character stays after
// the sign); with a point, trailing zeros and then a bare point go; an empty
// result, a lone "-" or a negative zero becomes "0".
void NormaliseDigits(uint8_t* digits) {
  int length = digits[0];
  uint8_t* body = digits + 1;
  int signLength = (length > 0 && body[0] == '-') ? 1 : 0;
  int start = signLength;
  while (length - start > 1 && body[start] == '0') ++start;
  int kept = length - start;
  std::memmove(body + signLength, body + start, kept);
  length = signLength + kept;
  if (std::memchr(body + signLength, '.', kept) != nullptr) {
    while (length > signLength && body[length - 1] == '0') --length;
    if (length > signLength && body[length - 1] == '.') --length;
  }
  bool allZero = true;
  for (int i = signLength; i < length; ++i) {
    if (body[i] != '0') allZero = false;
  }
  if (length == signLength || allZero) {
    body[0] = '0';
    length = 1;
  }
  digits[0] = uint8_t(length);
}

bool HasDigit(const uint8_t* digits) {
  for (int i = 1; i <= digits[0]; ++i) {
    if (IsDecimalDigit(digits[i])) return true;
  }
  return false;
}

}  // namespace

void Intl_NumStrToNRec(const uint8_t* text, NumRec* number, const TFileFormatRec* format) {
  uint8_t* digits = number->digits;
  digits[0] = 0;
  const int length = text[0];
  if (length == 0) {
    number->status = kNumEmpty;
    return;
  }
  auto append = [digits](uint8_t c) { digits[++digits[0]] = c; };
  const uint8_t thousands = format->thousandsSeparator;
  const uint8_t decimal = format->decimalSeparator;

  ScanState state = ScanState::kStart;
  bool wrong = false;
  bool parenthesisOpen = false;
  bool parenthesisClosed = false;
  int booleanValue = -1;
  int position = 1;
  for (; position <= length && digits[0] < kNumRecMaxDigits; ++position) {
    const uint8_t c = text[position];
    const bool nextIsDigit = position < length && IsDecimalDigit(text[position + 1]);
    if (IsTextSpace(c)) {
      if (state == ScanState::kInteger) {
        if (!IsTextSpace(thousands)) state = ScanState::kEnded;
      } else if (state == ScanState::kFraction) {
        state = ScanState::kEnded;
      }
    } else if (c == '-' || c == '(') {
      if (state == ScanState::kStart) {
        append('-');
        state = ScanState::kSign;
        if (c == '(') parenthesisOpen = true;
      } else {
        wrong = true;
      }
    } else if (c == ')') {
      if (parenthesisOpen && (state == ScanState::kInteger || state == ScanState::kFraction ||
                              state == ScanState::kEnded)) {
        parenthesisOpen = false;
        parenthesisClosed = true;
        state = ScanState::kEnded;
      } else {
        wrong = true;
      }
    } else if (IsDecimalDigit(c)) {
      append(c);
      booleanValue = -1;
      if (state == ScanState::kStart || state == ScanState::kSign) {
        state = ScanState::kInteger;
      } else if (state == ScanState::kEnded) {
        wrong = true;
      }
    } else if (c == decimal) {
      if (state == ScanState::kStart || state == ScanState::kSign || state == ScanState::kInteger) {
        append('.');
        state = ScanState::kFraction;
      } else {
        wrong = true;
      }
      if (!nextIsDigit) wrong = true;
    } else if (c == thousands && nextIsDigit) {
      if (state != ScanState::kInteger) wrong = true;
    } else {
      if (state == ScanState::kStart && !wrong) {
        if (ContainsLetter(FalseLetters(*format), c)) {
          booleanValue = 0;
        } else if (ContainsLetter(TrueLetters(*format), c)) {
          booleanValue = 1;
        }
      }
      wrong = true;
    }
  }
  // A number too long for the record cannot be kept whole: anything but spaces
  // left unread marks it as not clean rather than silently shortening it.
  for (; position <= length; ++position) {
    if (!IsTextSpace(text[position])) wrong = true;
  }

  const bool anyDigit = HasDigit(digits);
  if (parenthesisOpen || !anyDigit || wrong) {
    number->status = IsInvalidMarker(text) ? kNumInvalid : kNumNotClean;
    if (booleanValue >= 0) {
      digits[0] = 1;
      digits[1] = uint8_t('0' + booleanValue);
    } else if (anyDigit) {
      NormaliseDigits(digits);
    } else {
      digits[0] = 0;
    }
    return;
  }
  NormaliseDigits(digits);
  number->status = parenthesisClosed ? kNumValidParenthesized : kNumValid;
}

void Intl_NRecToNumStr(const NumRec* number, uint8_t* text, const TFileFormatRec* format) {
  if (number->status == kNumEmpty) return WriteEmptyText(text);
  if (number->status >= kNumInvalid || number->digits[0] > kNumRecMaxDigits) return WriteInvalidText(text);
  TextWriter writer(text);
  const uint8_t* digits = number->digits;
  int first = 1;
  const bool parenthesized = number->status == kNumValidParenthesized;
  if (parenthesized) {
    writer.Put('(');
    if (digits[0] > 0 && digits[1] == '-') first = 2;
  }
  for (int i = first; i <= digits[0]; ++i) writer.Put(digits[i] == '.' ? format->decimalSeparator : digits[i]);
  if (parenthesized) writer.Put(')');
}

void Intl_NRecToIndex(const NumRec* number, uint8_t* index) {
  const uint8_t* digits = number->digits;
  if (number->status == kNumInvalid || digits[0] > kNumRecMaxDigits) return WriteInvalidIndex(index);
  if (number->status == kNumEmpty || digits[0] == 0) {
    index[0] = 0;
    return;
  }
  // Work on a normalised copy, so a record built by hand with leading or
  // trailing zeros gets the same form as the parsed value.
  uint8_t canonical[kNumRecMaxDigits + 1];
  std::memcpy(canonical, digits, digits[0] + 1);
  NormaliseDigits(canonical);
  const int length = canonical[0];
  const uint8_t* body = canonical + 1;
  if (length == 1 && body[0] == '0') {
    index[0] = 1;
    index[1] = 0x80;
    return;
  }
  const bool negative = body[0] == '-';
  int integerDigits = 0;
  uint8_t nibbles[kNumRecMaxDigits];
  int nibbleCount = 0;
  bool inFraction = false;
  for (int i = negative ? 1 : 0; i < length; ++i) {
    if (body[i] == '.') {
      inFraction = true;
    } else if (IsDecimalDigit(body[i])) {
      if (!inFraction) ++integerDigits;
      nibbles[nibbleCount++] = uint8_t(body[i] - '0' + 1);
    }
  }
  int out = 1;
  index[out++] = uint8_t(0x80 + integerDigits);
  for (int i = 0; i < nibbleCount; i += 2) {
    uint8_t low = i + 1 < nibbleCount ? nibbles[i + 1] : 0;
    index[out++] = uint8_t(nibbles[i] << 4 | low);
  }
  if (negative) {
    for (int i = 1; i < out; ++i) index[i] ^= 0xFF;
    if (nibbleCount % 2 == 0) index[out++] = 0xFF;
  }
  index[0] = uint8_t(out - 1);
}

void Intl_IndexToNRec(const uint8_t* index, NumRec* number) {
  uint8_t* digits = number->digits;
  digits[0] = 0;
  if (IsInvalidIndex(index)) {
    number->status = kNumInvalid;
    return;
  }
  if (index[0] == 0) {
    number->status = kNumEmpty;
    return;
  }
  number->status = kNumValid;
  const bool negative = (index[1] & 0x80) == 0;
  const uint8_t flip = negative ? 0xFF : 0x00;
  const int integerDigits = (index[1] ^ flip) & 0x7F;
  auto append = [digits](uint8_t c) {
    if (digits[0] < kNumRecMaxDigits) digits[++digits[0]] = c;
  };
  if (negative) append('-');
  int written = 0;
  for (int i = 2; i <= index[0]; ++i) {
    const uint8_t byte = index[i] ^ flip;
    for (uint8_t nibble : {uint8_t(byte >> 4), uint8_t(byte & 0x0F)}) {
      if (nibble == 0 || nibble > 10) continue;
      if (written == integerDigits) append('.');
      append(uint8_t('0' + nibble - 1));
      ++written;
    }
  }
  // Integer digits the form counts but does not hold are zeros.
  for (; written < integerDigits; ++written) append('0');
  if (digits[0] == 0 || (negative && digits[0] == 1)) {
    digits[0] = 1;
    digits[1] = '0';
  }
}
