// Length-prefixed text, numbers as text, lines in handles, unique names and
// letter-hex. Every write goes through `Room`, the number of characters a
// destination of a given size can hold (at most 255), so no caller's mistake
// writes past a buffer: results that do not fit are cut.
#include "string_kit.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/xfp.h"
#include "intl/xintl.h"

namespace tabulo::shell {
namespace {

constexpr PChar kReturn = 13;

// Characters a destination of dstSize bytes holds after its length byte.
size_t Room(size_t dstSize) { return dstSize < 2 ? 0 : std::min<size_t>(255, dstSize - 1); }

// Writes `n` bytes of `text` as the whole string, cut to the room; the byte
// behind an empty string is written too.
void Store(PChar* dst, size_t dstSize, const PChar* text, size_t n) {
  if (dstSize < 2) return;
  n = std::min(n, Room(dstSize));
  // Text may lie inside dst itself, as when a string is copied onto itself, so this is memmove
  // rather than memcpy. Callers that want an empty string pass a null text with n = 0, which must
  // not reach the call.
  if (n > 0) std::memmove(dst + 1, text, n);
  dst[0] = static_cast<PChar>(n);
  if (n == 0) dst[1] = 0;
}

// Gathers strings into one text of at most 255 characters.
class Builder {
 public:
  // A null string adds nothing, so the joining routines accept null parts.
  Builder& Add(const PChar* str) {
    if (str != nullptr) Add(str + 1, str[0]);
    return *this;
  }
  Builder& Add(const void* bytes, size_t n) {
    // The text never holds more than 255 characters, so this subtraction cannot go below zero;
    // whatever no longer fits is dropped.
    n = std::min(n, 255 - fText.size());
    fText.insert(fText.end(), static_cast<const PChar*>(bytes), static_cast<const PChar*>(bytes) + n);
    return *this;
  }
  // The destination is first written here, after all parts were gathered into the vector, so it
  // may also be one of the sources. AppendPString and AppendPChar rely on this.
  void StoreIn(PChar* dst, size_t dstSize) const { Store(dst, dstSize, fText.data(), fText.size()); }

 private:
  std::vector<PChar> fText;
};

bool IsDigit(PChar c) { return c >= '0' && c <= '9'; }
PChar AsciiUpper(PChar c) { return (c >= 'a' && c <= 'z') ? static_cast<PChar>(c - 32) : c; }

}  // namespace

// --- primitives -------------------------------------------------------------

void CopyPString(const PChar* src, PChar* dst, size_t dstSize) { Store(dst, dstSize, src + 1, src[0]); }

// max counts the length byte too: a max of 10 keeps at most 9 characters.
void CopyPStringMax(const PChar* src, PChar* dst, size_t max) { Store(dst, max, src + 1, src[0]); }

// All or nothing: a string of 5 characters needs a size of 6, and with less dst becomes empty
// instead of receiving a cut string.
void CopyPStringIfFits(const PChar* src, PChar* dst, size_t size) {
  if (static_cast<size_t>(src[0]) + 1 <= size) CopyPString(src, dst, size);
  else Store(dst, size, nullptr, 0);
}

void ConcatPString2(PChar* dst, size_t dstSize, const PChar* a, const PChar* b) {
  Builder().Add(a).Add(b).StoreIn(dst, dstSize);
}
void ConcatPString3(PChar* dst, size_t dstSize, const PChar* a, const PChar* b, const PChar* c) {
  Builder().Add(a).Add(b).Add(c).StoreIn(dst, dstSize);
}
void ConcatPString4(PChar* dst, size_t dstSize, const PChar* a, const PChar* b, const PChar* c, const PChar* d) {
  Builder().Add(a).Add(b).Add(c).Add(d).StoreIn(dst, dstSize);
}
void ConcatPString5(PChar* dst, size_t dstSize, const PChar* a, const PChar* b, const PChar* c, const PChar* d,
                    const PChar* e) {
  Builder().Add(a).Add(b).Add(c).Add(d).Add(e).StoreIn(dst, dstSize);
}

// dst is read as well as written, so it must already hold a valid string.
void AppendPString(PChar* dst, size_t dstSize, const PChar* src) {
  Builder().Add(dst).Add(src).StoreIn(dst, dstSize);
}

void AppendPChar(PChar* dst, size_t dstSize, PChar c) { Builder().Add(dst).Add(&c, 1).StoreIn(dst, dstSize); }

// The high byte goes first and a zero high byte is left out: 0x8140 appends 0x81 and 0x40, while
// 0x0041 appends just 0x41.
void AppendPDoubleByteChar(PChar* dst, size_t dstSize, uint16_t c) {
  if (c >> 8) AppendPChar(dst, dstSize, static_cast<PChar>(c >> 8));
  AppendPChar(dst, dstSize, static_cast<PChar>(c & 0xFF));
}

void CopyPStringNul(const PChar* src, PChar* dst, size_t dstSize) {
  CopyPString(src, dst, dstSize);
  NulTerminatePString(dst, dstSize);
}

// The zero is appended like any other character and so counts in the length byte: 2 'A' 'B'
// becomes 3 'A' 'B' 0.
void NulTerminatePString(PChar* str, size_t size) { AppendPChar(str, size, 0); }

// A pos outside the string is moved to the nearer end, where length + 1 means appending. For
// "ABCD" and pos 3 the pieces are the 2 characters "AB", then src, then the 4 - 3 + 1 = 2
// characters "CD".
void InsertPString(const PChar* src, PChar* dst, size_t dstSize, int pos) {
  int length = dst[0];
  if (pos < 1) pos = 1;
  if (pos > length + 1) pos = length + 1;
  PChar copy[256];
  std::memcpy(copy, dst, static_cast<size_t>(length) + 1);
  Builder().Add(copy + 1, pos - 1).Add(src).Add(copy + pos, length - pos + 1).StoreIn(dst, dstSize);
}

void InsertPChar(PChar c, PChar* dst, size_t dstSize, int pos) {
  PChar one[2] = {1, c};
  InsertPString(one, dst, dstSize, pos);
}

// A pos outside the string or an n below 1 changes nothing, and an n reaching past the end is cut
// to the rest. For "ABCDE", pos 2, n 2, the 5 - 2 - 2 + 1 = 2 bytes "DE" move to position 2 and
// the length becomes 3.
void DeletePChars(PChar* str, int pos, int n) {
  int length = str[0];
  if (pos < 1 || pos > length || n <= 0) return;
  n = std::min(n, length - pos + 1);
  std::memmove(str + pos, str + pos + n, static_cast<size_t>(length - pos - n + 1));
  str[0] = static_cast<PChar>(length - n);
}

int FindPChar(PChar c, const PChar* str) {
  for (int i = 1; i <= str[0]; ++i)
    if (str[i] == c) return i;
  return 0;
}

// Gives the position of the first of two equal neighbours, or 0. The loop stops one short of the
// length because it also looks at the following character.
int FindDoubledPChar(PChar c, const PChar* str) {
  for (int i = 1; i < str[0]; ++i)
    if (str[i] == c && str[i + 1] == c) return i;
  return 0;
}

void ReplacePChar(PChar* str, PChar from, PChar to) {
  if (from == to) return;
  for (int i = 1; i <= str[0]; ++i)
    if (str[i] == from) str[i] = to;
}

void TrimTrailingBlanks(PChar* str) {
  while (str[0] > 0 && str[str[0]] == ' ') --str[0];
}

// Each pass deletes one blank of the first pair found, so "A   B" needs two passes to become "A
// B". A single leading blank stays.
void ChangeCaseCollapseBlanks(PChar* str, int16_t language) {
  XIUChangeCase(str + 1, str[0], 0, XIUIndexLang2CodeSet(language), 0);
  int doubled;
  while ((doubled = FindDoubledPChar(' ', str)) != 0) DeletePChars(str, doubled, 1);
  // Runs are already down to one blank here, so removing one is enough to clear the end.
  if (str[0] > 0 && str[str[0]] == ' ') --str[0];
}

// "&File" becomes "File". Without keepDoubled, "A&&B" becomes "A&B": the first ampersand is
// deleted and the second, having moved into its place, is skipped by the loop's step.
void StripAmpersands(PChar* str, bool keepDoubled) {
  for (int i = 1; i <= str[0]; ++i) {
    if (str[i] != '&') continue;
    if (keepDoubled && i < str[0] && str[i + 1] == '&') {
      ++i;  // "&&" stays whole
      continue;
    }
    DeletePChars(str, i, 1);  // the character moving in is passed over
  }
}

// n is the greatest length of the result, dots included: 10 characters with n = 8 keep 5 and gain
// "...". Below 3 there is no room for the dots, so the text is simply cut.
void TruncatePStringEllipsis(PChar* str, int n, bool ellipsis) {
  if (n < 0) n = 0;
  if (str[0] <= n) return;
  if (!ellipsis || n < 3) {
    str[0] = static_cast<PChar>(n);
    return;
  }
  str[0] = static_cast<PChar>(n - 3);
  // The dots overwrite characters of the old text, which was longer than n, so the string never
  // grows beyond the bytes it already had.
  std::memcpy(str + 1 + str[0], "...", 3);
  str[0] = static_cast<PChar>(n);
}

void TruncatePStringToWidth(PChar* str, int width, const std::function<int(const PChar*, int)>& widthOf) {
  int w = widthOf(str + 1, str[0]);
  if (w <= width) return;
  // Room for the dots is set aside before cutting. If they alone fill the width, the string
  // becomes empty.
  int avail = width - widthOf(reinterpret_cast<const PChar*>("..."), 3);
  if (avail <= 0) {
    str[0] = 0;
    return;
  }
  bool cutNonBlank = false;
  // The whole text is measured once, then the width of each removed character is subtracted; the
  // shortened text is not measured again.
  while (w > avail && str[0] > 0) {
    PChar c = str[str[0]];
    w -= widthOf(&c, 1);
    cutNonBlank = cutNonBlank || c != ' ';
    --str[0];
  }
  if (cutNonBlank) {
    PChar dots[4] = {3, '.', '.', '.'};
    // The full string size is passed as the destination's size, so str must be a buffer of 256
    // bytes.
    AppendPString(str, kPStringSize, dots);
  }
}

bool EqualBytes(const void* a, const void* b, size_t n) { return std::memcmp(a, b, n) == 0; }

// The sum is unsigned and wraps at 32 bits.
uint32_t SumBytes(const void* data, size_t n) {
  uint32_t sum = 0;
  for (size_t i = 0; i < n; ++i) sum += static_cast<const PChar*>(data)[i];
  return sum;
}

uint32_t SumGlobalBytes(GlobalMemory memory, int32_t n) {
  if (memory == nullptr || n <= 0) return 0;
  const uint8_t* bytes = engine::LockGlobalMemory(memory);
  if (bytes == nullptr) return 0;
  // The block's own size limits n, so a count larger than the block reads just the block. The sum
  // is finished before the unlock, after which the pointer must not be used.
  uint32_t sum = SumBytes(bytes, static_cast<size_t>(std::min(n, engine::GlobalMemorySize(memory))));
  engine::UnlockGlobalMemory(memory);
  return sum;
}

void FillBytes(void* dst, size_t n, uint8_t value) { std::memset(dst, value, n); }

void CopyRecordName(PChar* dst, size_t dstSize, const void* record, size_t recordSize) {
  constexpr size_t kNameAt = 3;
  if (dst == nullptr || dstSize < 2) return;
  dst[0] = 0;
  if (record == nullptr || recordSize <= kNameAt) return;
  const PChar* name = static_cast<const PChar*>(record) + kNameAt;
  // The smallest of three limits wins: the name's own length byte, the bytes of the record behind
  // that length byte, and the room in dst. A record of 10 bytes leaves 10 - 3 - 1 = 6 characters.
  size_t length = std::min<size_t>({name[0], recordSize - kNameAt - 1, dstSize - 1});
  std::memcpy(dst + 1, name + 1, length);
  dst[0] = static_cast<PChar>(length);
}

// The variable owns the handle. With want set, an empty handle is made if there is none yet and an
// existing one is kept with its contents; otherwise the handle is disposed of and the variable
// cleared, so no stale handle remains in it.
XHandle EnsureHandle(XHandle* variable, bool want) {
  if (!want) {
    XDisposeHandle(*variable);
    *variable = nullptr;
    return nullptr;
  }
  if (*variable == nullptr) *variable = _XNewHandle(0);
  return *variable;
}

// n is added to the present size, it is not the new size. A null handle and a failed resize both
// give false.
bool GrowHandle(XHandle handle, int32_t n) {
  return handle != nullptr && _XSetHandleSize(handle, XGetHandleSize(handle) + n) != 0;
}

// The length byte decides the size, so zero bytes within the text are kept.
std::string PStringText(const PChar* str) { return std::string(reinterpret_cast<const char*>(str + 1), str[0]); }

void SetPString(PChar* dst, size_t dstSize, const std::string& text) {
  Store(dst, dstSize, reinterpret_cast<const PChar*>(text.data()), text.size());
}

// --- numbers ----------------------------------------------------------------

double PStringToDouble(const PChar* str) { return XFp::Str2Num(str); }

// Works on a copy because the separator is replaced in place: with ',' as the separator, "3,5" is
// parsed as "3.5" and the caller's string stays as it was.
double ParseNumberLocal(const PChar* str, PChar decimalSeparator) {
  PChar copy[256];
  CopyPString(str, copy);
  ReplacePChar(copy, decimalSeparator, '.');
  return PStringToDouble(copy);
}

void FormatNumberLocal(double value, uint16_t digits, PChar* dst, size_t dstSize, PChar decimalSeparator) {
  // A negative count passed as 16 bits has its high bit set; it and any count above 18 fall back
  // to 2 digits.
  if ((digits & 0x8000) || digits > 18) digits = 2;
  PChar text[256];
  XFp::Num2Str(XDecForm{kXFixedDecimal, static_cast<int16_t>(digits)}, value, text);
  ReplacePChar(text, '.', decimalSeparator);
  CopyPString(text, dst, dstSize);
}

// Characters other than digits are passed over, so "1a2" gives 12. A minus sign counts as long as
// the value is still 0, so "-12" gives -12 but "1-2" gives 12. Text without digits gives 0.
int32_t ParsePStringInt(const PChar* str) {
  int64_t value = 0;
  bool negative = false;
  for (int i = 1; i <= str[0]; ++i) {
    PChar c = str[i];
    if (IsDigit(c)) value = (value * 10 + (c - '0')) & 0xFFFFFFFF;  // wraps as 32 bits do
    else if (c == '-' && value == 0) negative = true;
  }
  int32_t result = static_cast<int32_t>(static_cast<uint32_t>(value));
  // Negating as unsigned avoids signed overflow for the lowest 32-bit value.
  return negative ? static_cast<int32_t>(0u - static_cast<uint32_t>(result)) : result;
}

namespace {
// The nearest integer when x is within 1e-16 of it; else the rounding the
// given function makes toward zero for that one call.
template <typename Rounder> auto RoundByRule(double x, Rounder round) {
  double nearest = XFp::RInt(x);
  if (std::fabs(x - nearest) <= 1e-16) return round(x);
  // The rounding mode outlives this call, so it is saved and put back; otherwise later arithmetic
  // would go on cutting toward zero. The result is computed between the two switches: 2.7 gives 2
  // and -2.7 gives -2.
  int16_t saved = XFp::GetRound();
  XFp::FESetRound(XFp::kTowardZero);
  auto cut = round(x);
  XFp::FESetRound(saved);
  return cut;
}
}  // namespace

double RoundDouble(double x) {
  return RoundByRule(x, [](double v) { return XFp::RInt(v); });
}

int32_t RoundDoubleToLong(double x) {
  return RoundByRule(x, [](double v) { return XFp::RIntToL(v); });
}

// Skips the first character and reads up to six more as one number, high byte first: a string of
// length 3 whose last two bytes are 1 and 2 gives 1 * 256 + 2 = 258. Six bytes still fit a double
// exactly. A string of length 0 or 1 gives 0.
double StoredSerialToDouble(const PChar* str) {
  int count = std::min<int>(str[0], 7) - 1;
  double value = 0;
  for (int i = 0; i < count; ++i) value = value * 256 + str[2 + i];
  return value;
}

// --- text in handles --------------------------------------------------------

namespace {
// Offsets from the start of the text. The end is that of the carriage return, or the text's size
// for an unfinished last line, so end - start is the length without the return.
struct Line {
  int32_t start, end, next;  // next: just behind the carriage return
};
// "AB", return, "C" gives the lines {0, 2, 3} and {3, 4, 4}. A return at the very end opens no
// further line, and empty text has no lines.
std::vector<Line> SplitLines(const PChar* text, int32_t size) {
  std::vector<Line> lines;
  int32_t start = 0;
  while (start < size) {
    const void* found = std::memchr(text + start, kReturn, static_cast<size_t>(size - start));
    int32_t end = found ? static_cast<int32_t>(static_cast<const PChar*>(found) - text) : size;
    lines.push_back({start, end, found ? end + 1 : size});
    start = end + 1;
  }
  return lines;
}
// The pointer holds only until the handle's block moves or is resized, so take it anew after any
// such call.
const PChar* Bytes(XHandle handle) { return reinterpret_cast<const PChar*>(*handle); }
}  // namespace

int32_t CountTextLines(XHandle handle) {
  if (handle == nullptr) return 0;
  return static_cast<int32_t>(SplitLines(Bytes(handle), XGetHandleSize(handle)).size());
}

// position is the offset where the next line starts: begin with 0, and each successful read moves
// it behind the line read. For "A", return, "B", return, three reads with n = 1 give "A" (position
// 2), "B" (position 4), then false with position set to kPastTheEnd. From there n = -1 gives "B"
// and again "A". On failure dst is empty.
bool GetTextLine(XHandle handle, int n, int32_t* position, PChar* dst, size_t dstSize) {
  Store(dst, dstSize, nullptr, 0);
  if (handle == nullptr) return false;
  int32_t size = XGetHandleSize(handle);
  std::vector<Line> lines = SplitLines(Bytes(handle), size);
  auto copyLine = [&](const Line& line) {
    // The limit of 255 bytes includes the length byte, so at most 254 characters of a line are
    // delivered. The position still moves past the whole line, so the rest of a longer one is not
    // returned by the next read.
    Store(dst, std::min<size_t>(dstSize, 255), Bytes(handle) + line.start, static_cast<size_t>(line.end - line.start));
    *position = line.next;
    return true;
  };
  if (n >= 1) {
    if (*position == kPastTheEnd) return false;
    size_t first = 0;
    while (first < lines.size() && lines[first].start < *position) ++first;
    // n = 1 means the first line starting at or behind position, n = 2 the one after it.
    size_t wanted = first + static_cast<size_t>(n) - 1;
    if (wanted >= lines.size()) {
      // An empty line at the very end closes the walk.
      if (wanted == lines.size()) *position = kPastTheEnd;
      return false;
    }
    return copyLine(lines[wanted]);
  }
  // Backwards: the line last read forwards is line 0.
  int64_t last;
  if (*position == kPastTheEnd) last = static_cast<int64_t>(lines.size());  // the empty line past the end
  else {
    // The line last read is the one whose next equals position. At position 0 there is none, so
    // reading backwards fails; n = 0 reads that last line again.
    last = -1;
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].next == *position) last = static_cast<int64_t>(i);
  }
  int64_t wanted = last + n;
  if (last < 0 || wanted < 0 || wanted >= static_cast<int64_t>(lines.size())) return false;
  return copyLine(lines[static_cast<size_t>(wanted)]);
}

// Gives the offset of the first matching line, or -1. lineNumber, counted from 1, is set only when
// a line is found. The searched text ends at its first carriage return, since no line contains
// one.
int32_t FindTextLineOf(const void* text, int32_t length, XHandle handle, int32_t* lineNumber, bool remove) {
  if (handle == nullptr) return -1;
  const void* cr = std::memchr(text, kReturn, static_cast<size_t>(std::max(0, length)));
  if (cr != nullptr) length = static_cast<int32_t>(static_cast<const PChar*>(cr) - static_cast<const PChar*>(text));
  uint8_t state = XHGetState(handle);
  // The loop compares through pointers into the block, so it must not move meanwhile.
  XHLock(handle);
  int32_t size = XGetHandleSize(handle);
  std::vector<Line> lines = SplitLines(Bytes(handle), size);
  int32_t found = -1;
  for (size_t i = 0; i < lines.size() && found < 0; ++i) {
    const Line& line = lines[i];
    // Lengths must agree first, so a line that merely begins with the text does not match.
    if (line.end - line.start != length || XIUMagIDString(text, Bytes(handle) + line.start, length, length) != 0)
      continue;
    found = line.start;
    if (lineNumber != nullptr) *lineNumber = static_cast<int32_t>(i) + 1;
    if (remove) {
      // The line goes together with its carriage return: removing "CD" from "AB", return, "CD",
      // return, "EF" cuts 3 bytes. The offsets in lines are stale afterwards, which is harmless
      // because found ends the loop.
      int32_t cut = line.next - line.start;
      std::memmove(*handle + line.start, *handle + line.next, static_cast<size_t>(size - line.next));
      // The lock is lifted before the resize, which may need to move the block.
      XHSetState(handle, state);
      _XSetHandleSize(handle, size - cut);
    }
  }
  XHSetState(handle, state);
  return found;
}

int32_t FindTextLine(const PChar* str, XHandle handle, int32_t* lineNumber, bool remove) {
  return FindTextLineOf(str + 1, str[0], handle, lineNumber, remove);
}

// The position counts from 1 and 0 means not found, unlike the searches in handles, which count
// from 0 and give -1.
int FindCharInBytes(PChar c, const void* bytes, int32_t n) {
  const void* found = n > 0 ? std::memchr(bytes, c, static_cast<size_t>(n)) : nullptr;
  return found ? static_cast<int>(static_cast<const PChar*>(found) - static_cast<const PChar*>(bytes)) + 1 : 0;
}

// A match must lie wholly before to, which is itself cut to the handle's size: with 3 pattern
// bytes and to = 10, the last offset tried is 7.
int32_t SearchBytesInHandle(XHandle handle, int32_t from, int32_t to, const void* pattern, int32_t n) {
  if (handle == nullptr || n <= 0) return -1;
  to = std::min(to, XGetHandleSize(handle));
  for (int32_t at = std::max(0, from); at + n <= to; ++at)
    if (std::memcmp(*handle + at, pattern, static_cast<size_t>(n)) == 0) return at;
  return -1;
}

// Gives the offset just behind the replacement and updates size. With size 10, at 4, oldLength 2
// and newLength 5, the 4 tail bytes move from 6 to 9, size becomes 13 and the result is 9. On -1
// neither text nor size has changed. The replacement must not lie inside the handle, whose bytes
// move before it is copied.
int32_t ReplaceBytesInHandle(XHandle handle, int32_t* size, const void* replacement, int32_t oldLength,
                             int32_t newLength, int32_t at) {
  if (at < 0 || oldLength < 0 || at + oldLength > *size) return -1;
  int32_t tail = *size - at - oldLength;
  int32_t newSize = *size - oldLength + newLength;
  // Growing comes before the move, so the tail has somewhere to go; shrinking comes after it, or
  // the tail's last bytes would be lost.
  if (newLength > oldLength && _XSetHandleSize(handle, newSize) == 0) return -1;
  std::memmove(*handle + at + newLength, *handle + at + oldLength, static_cast<size_t>(tail));
  std::memcpy(*handle + at, replacement, static_cast<size_t>(newLength));
  if (newLength < oldLength) _XSetHandleSize(handle, newSize);
  *size = newSize;
  return at + newLength;
}

void ReplaceAllInHandle(XHandle handle, int32_t* size, const void* pattern, int32_t n, const void* replacement,
                        int32_t newLength) {
  int32_t at = 0;
  // The search resumes behind each replacement, so a replacement containing the pattern is not
  // replaced again and the loop ends. When a resize fails, the replacements made so far stay and
  // size matches them.
  while ((at = SearchBytesInHandle(handle, at, *size, pattern, n)) >= 0) {
    at = ReplaceBytesInHandle(handle, size, replacement, n, newLength, at);
    if (at < 0) return;
  }
}

// Without keepQuotes, operators inside quoted text are expanded too. Returns are dropped even
// within quotes, as they are tested first. The bytes 'A', 0xB2, '5' become "A<=5", so the length
// goes from 3 to 4.
int32_t ExpandFormulaOperators(XHandle handle, int32_t length, bool keepQuotes, bool dropReturns) {
  std::vector<PChar> out;
  bool quoted = false;
  for (int32_t i = 0; i < length; ++i) {
    PChar c = static_cast<PChar>((*handle)[i]);
    if (dropReturns && c == kReturn) continue;
    if (keepQuotes && c == '"') quoted = !quoted;
    const char* pair = nullptr;
    if (!quoted) pair = c == 0xAD ? "<>" : c == 0xB2 ? "<=" : c == 0xB3 ? ">=" : nullptr;
    if (pair) out.insert(out.end(), pair, pair + 2);
    else out.push_back(c);
  }
  int32_t newLength = static_cast<int32_t>(out.size());
  // If the handle cannot grow, the text stays unexpanded and its old length is returned. It is
  // never shrunk, so callers must go by the returned length, not by the handle's size.
  if (newLength > XGetHandleSize(handle) && _XSetHandleSize(handle, newLength) == 0) return length;
  std::memcpy(*handle, out.data(), out.size());
  return newLength;
}

// --- names and encodings -----------------------------------------------------

namespace {
// Finds T as a backward subsequence of the name; on success gives where its
// first and last characters matched (1-based).
bool FindTemplateBackwards(const PChar* name, const PChar* t, int* first, int* last) {
  // Both strings are walked from their ends, and name characters that do not match are passed
  // over. For "Doc Copy2" and "Copy" the '2' is skipped, last becomes 8 and first 5.
  int i = name[0], j = t[0];
  *last = 0;
  while (i >= 1 && j >= 1) {
    if (AsciiUpper(name[i]) == AsciiUpper(t[j])) {
      if (j == t[0]) *last = i;
      if (--j == 0) {
        *first = i;
        return true;
      }
    }
    --i;
  }
  return false;
}

// Turns a name into the next one to try: "Doc" becomes "Doc Copy", then "Doc Copy2", then "Doc
// Copy3". The template counts only at the start of the name or behind a blank, and only digits may
// follow it; so "Photocopy" becomes "Photocopy Copy".
void NextCandidate(PChar* name, const PChar* t) {
  int first = 0, last = 0;
  if (t[0] > 0 && FindTemplateBackwards(name, t, &first, &last) && (first == 1 || name[first - 1] == ' ')) {
    bool digitsOnly = true;
    int64_t number = 0;
    for (int i = last + 1; i <= name[0]; ++i) {
      digitsOnly = digitsOnly && IsDigit(name[i]);
      number = std::min<int64_t>(number * 10 + (name[i] - '0'), 999999999);
    }
    if (digitsOnly) {
      // A bare template stands for the first copy, so the next number is 2.
      if (last == name[0]) number = 1;
      name[0] = static_cast<PChar>(last);
      std::string digits = std::to_string(number + 1);
      PChar text[256];
      SetPString(text, digits);
      AppendPString(name, kPStringSize, text);
      return;
    }
  }
  AppendPChar(name, kPStringSize, ' ');
  AppendPString(name, kPStringSize, t);
}
}  // namespace

// At least one step is taken before isTaken is asked, so the given name itself is not tested.
// Without isTaken the first candidate is the result. name is not changed until the search is over.
void MakeUniqueName(PChar* name, size_t nameSize, int maxLength, const PChar* suffix,
                    const std::function<bool(const PChar*)>& isTaken,
                    const std::function<bool(PChar*, int)>& shorten) {
  maxLength = std::clamp<int>(maxLength, 0, static_cast<int>(Room(nameSize)));
  PChar candidate[256];
  CopyPString(name, candidate);
  for (int guard = 0; guard < 100000; ++guard) {
    NextCandidate(candidate, suffix);
    if (candidate[0] > maxLength) {
      if (!isTaken || !shorten || !shorten(candidate, maxLength)) {
        candidate[0] = static_cast<PChar>(maxLength);
        break;
      }
      if (candidate[0] > maxLength) candidate[0] = static_cast<PChar>(maxLength);
    }
    if (!isTaken || !isTaken(candidate)) break;
  }
  CopyPString(candidate, name, nameSize);
}

namespace {
std::string RemoveBlanks(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  return text;
}

// Puts the suffix between base and extension, where an extension is the last dot and at most three
// characters. In 8.3 form "BUDGET.XLS" with " Copy" loses the blank and has 6 + 4 + 4 = 14
// characters against a limit of 12, so the suffix is cut to "Co", giving "BUDGETCo.XLS".
std::string ComposeFileName(const std::string& name, std::string suffix, int maxLength) {
  bool eightThree = maxLength <= 12;
  size_t dot = name.rfind('.');
  bool hasExtension = dot != std::string::npos && name.size() - dot <= 4;
  std::string base = hasExtension ? name.substr(0, dot) : name;
  std::string extension = hasExtension ? name.substr(dot) : std::string();
  size_t limit = eightThree ? 8 + extension.size() : static_cast<size_t>(maxLength);
  auto total = [&] { return base.size() + suffix.size() + extension.size(); };
  if (eightThree || total() > limit) suffix = RemoveBlanks(suffix);
  if (total() > limit) {
    size_t excess = total() - limit;
    // The suffix gives way first. If it cannot absorb the excess, at most two of its characters
    // stay and the base is cut instead; the extension is kept whole.
    if (suffix.size() > excess) suffix.resize(suffix.size() - excess);
    else suffix.resize(std::min<size_t>(2, suffix.size()));
    if (total() > limit) base.resize(base.size() - std::min(base.size(), total() - limit));
  }
  return base + suffix + extension;
}
}  // namespace

std::string MakeUniqueFileName(const std::string& name, const std::string& suffix, const FileNameVolume& volume) {
  int maxLength = volume.maxComponentLength > 0 ? volume.maxComponentLength : 12;
  // Keeps folder and name together at 259 characters at most, leaving room for the closing zero of
  // a 260-character Windows path.
  auto fitPath = [&](std::string candidate) {
    if (volume.folder.size() + candidate.size() >= 260)
      candidate.resize(volume.folder.size() < 259 ? 259 - volume.folder.size() : 0);
    return candidate;
  };
  std::string first = fitPath(ComposeFileName(name, suffix, maxLength));
  std::string candidate = first;
  // Numbers are added to the first candidate, not the previous one, so they do not pile up: "Book
  // Copy.xls" is followed by "Book Copy 2.xls" and "Book Copy 3.xls". Without exists the first
  // candidate is returned.
  for (int n = 2; volume.exists && volume.exists(volume.folder + candidate) && n < 100000; ++n)
    candidate = fitPath(ComposeFileName(first, " " + std::to_string(n), maxLength));
  return candidate;
}

// The result is a byte 1 followed by two letters a byte, high half first: 0x4F becomes "EP". A
// source that does not fit is cut at whole bytes, at most 127 of them, since 1 + 2 * 127 = 255
// fills the longest string.
void EncodeLetterHex(const PChar* src, PChar* dst, size_t dstSize) {
  if (dstSize < 3) return Store(dst, dstSize, nullptr, 0);
  size_t n = std::min<size_t>(src[0], (Room(dstSize) - 1) / 2);
  PChar out[255];
  out[0] = 1;
  for (size_t i = 0; i < n; ++i) {
    out[1 + 2 * i] = static_cast<PChar>('A' + (src[1 + i] >> 4));
    out[2 + 2 * i] = static_cast<PChar>('A' + (src[1 + i] & 0x0F));
  }
  Store(dst, dstSize, out, 1 + 2 * n);
}

// Reverses EncodeLetterHex. Fewer than 3 characters hold no encoded byte and give an empty string
// with true. A wrong first byte, an even length or more than maxLength bytes gives false and
// leaves dst untouched.
bool DecodeLetterHex(const PChar* src, PChar* dst, size_t dstSize, int maxLength) {
  int length = src[0];
  if (length < 3) {
    Store(dst, dstSize, nullptr, 0);
    return true;
  }
  if (src[1] != 1 || length % 2 == 0 || (length - 1) / 2 > maxLength) return false;
  PChar out[128];
  size_t n = static_cast<size_t>(length - 1) / 2;
  for (size_t i = 0; i < n; ++i)
    out[i] = static_cast<PChar>(((src[2 + 2 * i] - 'A') & 0x0F) << 4 | ((src[3 + 2 * i] - 'A') & 0x0F));
  Store(dst, dstSize, out, n);
  return true;
}

}  // namespace tabulo::shell
