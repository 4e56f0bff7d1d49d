/*
 * Joins the bytes of several records into one sequence and turns their text into Windows bytes.
 * Segments are copied in, then consumed front to back through segment_ and offset_, while
 * bytesLeft_ falls by what is taken. Integer reads go through ReadBytes, which crosses segment
 * ends silently; ReadCharacters walks the segments itself because a crossing inside text can
 * change the character width.
 */
#include "continued_text.h"

#include <cstring>

#include "intl/mac_roman.h"
#include "intl/xintl.h"

namespace tabulo::importers {

char AnsiOfUnit(uint16_t unit, uint32_t* replaced) {
  if (unit < 128) return char(unit);
  uint8_t stored = 0;
  // Searches gWin2MacTab in reverse, from stored byte to Windows byte; where several share a
  // stored byte, the lowest wins.
  if (MacRomanByteOf(unit, &stored))
    for (int windows = 128; windows < 256; ++windows)
      if (gWin2MacTab[windows] == stored) return char(windows);
  if (replaced != nullptr) ++*replaced;
  return '?';
}

void ContinuedText::AddSegment(const uint8_t* bytes, size_t count) {
  segments_.emplace_back(bytes, bytes + count);
  bytesLeft_ += count;
}

bool ContinuedText::NextSegment() {
  while (segment_ < segments_.size() && offset_ >= segments_[segment_].size()) ++segment_, offset_ = 0;
  return segment_ < segments_.size();
}

bool ContinuedText::ReadBytes(size_t count, uint8_t* into) {
  // Checked before copying, so a refused read consumes nothing: Read16 with 1 byte left fails and
  // leaves it.
  if (count > bytesLeft_) return false;
  while (count > 0) {
    if (!NextSegment()) return false;
    const std::vector<uint8_t>& bytes = segments_[segment_];
    size_t piece = bytes.size() - offset_;
    if (piece > count) piece = count;
    if (into) std::memcpy(into, &bytes[offset_], piece), into += piece;
    offset_ += piece, count -= piece, bytesLeft_ -= piece;
  }
  return true;
}

bool ContinuedText::Read8(uint8_t* value) { return ReadBytes(1, value); }

bool ContinuedText::Read16(uint16_t* value) {
  uint8_t bytes[2];
  if (!ReadBytes(2, bytes)) return false;
  *value = uint16_t(bytes[0] | bytes[1] << 8);
  return true;
}

bool ContinuedText::Read32(uint32_t* value) {
  uint8_t bytes[4];
  if (!ReadBytes(4, bytes)) return false;
  *value = uint32_t(bytes[0] | bytes[1] << 8 | bytes[2] << 16) | uint32_t(bytes[3]) << 24;
  return true;
}

bool ContinuedText::ReadCharacters(uint32_t count, bool sixteenBit, size_t limit, std::string* text,
                                   uint32_t* replaced) {
  while (count > 0) {
    // Characters that go on in the next record start it with an option byte.
    const size_t before = segment_;
    // The cursor rests at the end of a used-up segment until this call, so a changed segment_
    // reveals the crossing.
    if (!NextSegment()) return false;
    if (segment_ != before) {
      uint8_t options = 0;
      if (!Read8(&options) || !NextSegment()) return false;
      sixteenBit = (options & 1) != 0;
    }
    const std::vector<uint8_t>& bytes = segments_[segment_];
    const size_t width = sixteenBit ? 2 : 1;
    // With 5 bytes left, 16-bit text takes at most 2 characters; if more are wanted, the odd byte
    // makes fit 0 next round.
    size_t fit = (bytes.size() - offset_) / width;
    if (fit == 0) return false;  // a 16-bit character split across records
    if (fit > count) fit = count;
    for (size_t i = 0; i < fit; ++i) {
      const uint8_t* at = &bytes[offset_ + i * width];
      const char c = sixteenBit ? AnsiOfUnit(uint16_t(at[0] | at[1] << 8), replaced) : char(at[0]);
      // Text past the limit is dropped but still consumed, so the next read starts after the whole
      // string.
      if (text->size() < limit) text->push_back(c);
    }
    offset_ += fit * width, bytesLeft_ -= fit * width, count -= uint32_t(fit);
  }
  return true;
}

}  // namespace tabulo::importers
