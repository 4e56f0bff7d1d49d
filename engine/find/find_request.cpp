// Cutting a find request into criteria.
#include "find/find_request.h"

namespace {

constexpr uint8_t kEllipsis = 0xC9;

bool IsSpace(uint8_t c) { return c == ' ' || c == 0x0D; }

// Length of a range mark at p ("..", "..." or the ellipsis), 0 when none.
int RangeMarkAt(const uint8_t* request, int p) {
  // Byte 0 holds the request's length, so positions run from 1 to length. Three dots count as one
  // mark and a fourth falls into the operand after it: "1....5" gives "1", the mark "..." and
  // ".5".
  int length = request[0];
  if (p > length) return 0;
  if (request[p] == kEllipsis) return 1;
  if (request[p] == '.' && p < length && request[p + 1] == '.') return p + 2 <= length && request[p + 2] == '.' ? 3 : 2;
  return 0;
}

// The last position of the operand token that starts at `start`.
int TokenEnd(const uint8_t* request, int start, bool isText) {
  // Inside quotes no operator, range mark or space ends the token, so an unclosed quote carries it
  // to the end of the request. When a stopping character stands at `start` itself, the result is
  // start - 1, which callers pass on as an empty operand.
  int length = request[0];
  bool inQuotes = false, content = false;
  int p = start;
  for (; p <= length; ++p) {
    uint8_t c = request[p];
    if (IsFindQuote(c)) {
      inQuotes = !inQuotes;
      content = true;
      continue;
    }
    if (!inQuotes) {
      if (c == '!' || c == '<' || c == '=' || c == '>' || c == '?' || c == 0xB2 || c == 0xB3 || c == kEllipsis) break;
      if (c == '.' && p < length && request[p + 1] == '.') break;
      // Spaces before the first character are passed over, so "= red" still has the operand "red".
      // In a field that is not text a space does not end the token: "3 pm" stays one operand.
      if (isText && IsSpace(c) && content) break;
    }
    if (!IsSpace(c)) content = true;
  }
  return p - 1;
}

}  // namespace

bool IsFindQuote(uint8_t c) { return c == '"' || c == 0xD2 || c == 0xD3; }

uint8_t LocalParseFindRequest(const uint8_t* request, uint8_t isText, void* context, FindCallback callback) {
  int length = request[0];
  uint8_t result = kFindNoCriterion;
  bool text = isText == 1;
  bool rangePending = false, criterionSeen = false;
  uint8_t pendingStartResult = kFindNoCriterion;
  auto call = [&](int first, int last, uint8_t op) {
    return callback(request, int16_t(first), int16_t(last), op, context);
  };
  int p = 1;
  // The criteria combine as AND, so the first result other than found or no criterion settles the
  // request and the rest is not read.
  while (p <= length && (result == kFindFound || result == kFindNoCriterion)) {
    uint8_t c = request[p];
    uint8_t r = kFindNoCriterion;
    if (IsSpace(c)) {
      ++p;
      continue;
    }
    if (c == '!') {
      r = call(1, 0, kFindDuplicates);
      ++p;
    } else if (IsFindQuote(c) || (c == '*' && p < length && IsFindQuote(request[p + 1]))) {
      int end = TokenEnd(request, p, text);
      r = call(p, end, kFindPhrase);
      p = end + 1;
    } else if (c == '=' || c == '<' || c == '>' || c == 0xB2 || c == 0xB3) {
      uint8_t op = c == '=' ? uint8_t(kFindEqual) : c == '<' ? uint8_t(kFindLess) : c == '>' ? uint8_t(kFindGreater) : c;
      int q = p + 1;
      if ((c == '<' || c == '>') && q <= length && request[q] == '=') {
        op = c == '<' ? kFindLessOrEqual : kFindGreaterOrEqual;
        ++q;
      }
      // "==" takes everything up to the end of the request as its operand, operators, quotes and
      // spaces included, so nothing can follow it and the parse ends here.
      if (c == '=' && q <= length && request[q] == '=') {
        uint8_t whole = call(q + 1, length, kFindWholeValue);
        return whole == kFindNoCriterion ? uint8_t(kFindFound) : whole;
      }
      int end = TokenEnd(request, q, text);
      r = call(q, end, op);
      // "=" without an operand can be a valid question, but a comparison needs something to
      // compare with.
      if (r == kFindNoCriterion) r = op == kFindEqual ? kFindFound : kFindSyntaxError;
      p = end + 1;
    } else if (c == '?') {
      int q = p + 1;
      while (q <= length && IsSpace(request[q])) ++q;
      r = criterionSeen || q <= length ? uint8_t(kFindSyntaxError) : call(1, 0, kFindInvalid);
      p = q;
    } else if (int mark = RangeMarkAt(request, p)) {
      // Without a start directly before the mark, the callback gets an empty start so that it can
      // open the range at the bottom.
      uint8_t startResult = rangePending ? pendingStartResult : call(1, 0, kFindRangeStart);
      rangePending = false;
      if (startResult != kFindNoCriterion && startResult != kFindFound) {
        result = startResult;
        break;
      }
      int q = p + mark;
      int end = TokenEnd(request, q, text);
      r = call(q, end, kFindRangeEnd);
      // A range with neither bound, such as ".." alone, is an error.
      if (startResult == kFindNoCriterion && r == kFindNoCriterion) r = kFindSyntaxError;
      p = end + 1;
    } else {
      int end = TokenEnd(request, p, text);
      // The mark must touch the start. In a text field "a..c" is one range, while "a ..c" is the
      // word "a" and then a range open at its lower end.
      if (RangeMarkAt(request, end + 1)) {
        pendingStartResult = call(p, end, kFindRangeStart);
        rangePending = true;
        r = pendingStartResult;
      } else {
        r = call(p, end, kFindWord);
      }
      p = end + 1;
    }
    criterionSeen = true;
    if (r != kFindNoCriterion) result = r;
  }
  return result;
}
