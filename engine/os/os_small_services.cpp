// Small services of the file layer: number text, string copies and edits on
// length-prefixed texts, and the clock readings the engine uses.
#include "os/os_small_services.h"

#include <cstring>

#include "os/native_files.h"
#include "os/os_file_layer.h"

// Converts between numbers and length-prefixed texts, edits such texts in place and reads the
// clocks. A text keeps its length in byte 0 and its characters from byte 1, with no terminating
// zero, so positions count from 1 and 255 characters is the limit. InsertPText does the editing
// that the one-character insert and the joining build on, so the clamping and cutting rules live
// there.
void OSNumToString(int32_t number, unsigned char* text) {
  char digits[12];
  int count = 0;
  // Negating as unsigned keeps the lowest number right: -2147483648 gives 2147483648, and with its
  // sign the text fills 12 bytes, length byte included.
  uint32_t magnitude = number < 0 ? 0u - uint32_t(number) : uint32_t(number);
  do {
    digits[count++] = char('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  int length = 0;
  if (number < 0) text[++length] = '-';
  while (count) text[++length] = uint8_t(digits[--count]);
  text[0] = uint8_t(length);
}

// Takes leading spaces, one sign, then digits up to the first other character: " -12x" gives -12,
// and a text without digits gives 0.
void OSStringToNum(const unsigned char* text, int32_t* number) {
  int at = 1, end = text[0];
  while (at <= end && text[at] == ' ') ++at;
  bool negative = false;
  if (at <= end && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  uint32_t value = 0;
  while (at <= end && text[at] >= '0' && text[at] <= '9') value = value * 10 + (text[at++] - '0');
  *number = int32_t(negative ? 0u - value : value);
}

void OSCopyStr(const unsigned char* source, unsigned char* destination) {
  memmove(destination, source, size_t(source[0]) + 1);
  if (source[0] == 0) destination[1] = source[1];  // an empty text copies two bytes
}

namespace tabulo::engine {

void InsertPText(unsigned char* text, const unsigned char* insert, int position) {
  int length = text[0];
  if (position < 1) position = 1;
  if (position > length + 1) position = length + 1;
  int count = insert[0];
  // The insert loses its end, not the text already there: at length 250 an insert of 10 characters
  // puts in 5.
  if (length + count > 255) count = 255 - length;
  memmove(text + position + count, text + position, size_t(length - position + 1));
  memcpy(text + position, insert + 1, size_t(count));
  text[0] = uint8_t(length + count);
}

void InsertPCharAt(unsigned char* text, unsigned char character, int position) {
  unsigned char single[2] = {1, character};
  InsertPText(text, single, position);
}

void ConcatPTexts(unsigned char* destination, const unsigned char* first,
                  const unsigned char* second, const unsigned char* third) {
  // Joined in a buffer of its own, so destination may also be one of the parts.
  unsigned char joined[256];
  joined[0] = 0;
  for (const unsigned char* part : {first, second, third}) {
    if (part) InsertPText(joined, part, joined[0] + 1);
  }
  memcpy(destination, joined, size_t(joined[0]) + 1);
}

int FindPChar(const unsigned char* text, unsigned char character, int start) {
  for (int at = start < 1 ? 1 : start; at <= text[0]; ++at)
    if (text[at] == character) return at;
  return 0;
}

void EngineToday(int* year, int* month, int* day) { NativeToday(year, month, day); }

uint32_t EngineSeconds() { return OSTickCount() / 1000; }

}  // namespace tabulo::engine
