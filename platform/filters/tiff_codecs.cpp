// PackBits, LZW and the horizontal predictor of TIFF strips (tiff_codecs.h).
// The LZW table is at most 4096 entries, each a prefix code and a last byte;
// a code's bytes are written back to front straight into the output, so no
// entry is ever copied and no code is followed past the table's filled part.
#include "tiff_codecs.h"

#include <algorithm>

namespace tiff_image {

void UnpackBits(const uint8_t* in, size_t length, std::vector<uint8_t>* out, size_t room) {
  size_t i = 0;
  while (i < length && out->size() < room) {
    const int8_t head = int8_t(in[i++]);
    if (head >= 0) {
      size_t n = size_t(head) + 1;
      if (n > length - i) n = length - i;
      if (n > room - out->size()) n = room - out->size();
      out->insert(out->end(), in + i, in + i + n);
      i += size_t(head) + 1;
    } else if (head != -128 && i < length) {
      size_t n = size_t(1 - head);
      if (n > room - out->size()) n = room - out->size();
      out->insert(out->end(), n, in[i++]);
    }
  }
}

namespace {

constexpr uint32_t kClearCode = 256;
constexpr uint32_t kEndCode = 257;
constexpr uint32_t kFirstFreeCode = 258;
constexpr uint32_t kTableSize = 4096;

struct LzwTable {
  uint16_t prefix[kTableSize];
  uint8_t last[kTableSize];
  uint16_t length[kTableSize];

  LzwTable() {
    for (uint32_t code = 0; code < 256; ++code) prefix[code] = 0, last[code] = uint8_t(code), length[code] = 1;
  }
  uint8_t First(uint32_t code) const {
    while (length[code] > 1) code = prefix[code];
    return last[code];
  }
  // Appends the code's bytes, cut at `room`; false when the room is full.
  bool Emit(uint32_t code, std::vector<uint8_t>* out, size_t room) const {
    const size_t start = out->size();
    const size_t whole = length[code];
    const size_t kept = std::min(whole, room - start);
    out->resize(start + kept);
    // Walking from the last byte, the first `whole - kept` bytes written are
    // the ones past the room.
    size_t at = whole;
    for (uint32_t c = code;; c = prefix[c]) {
      --at;
      if (at < kept) (*out)[start + at] = last[c];
      if (at == 0) break;
    }
    return out->size() < room;
  }
};

}  // namespace

void DecodeLzw(const uint8_t* in, size_t length, std::vector<uint8_t>* out, size_t room) {
  if (out->size() >= room) return;
  LzwTable table;
  uint32_t width = 9, next = kFirstFreeCode, previous = kTableSize;  // kTableSize: no code yet
  uint64_t bit = 0;
  const uint64_t bits = uint64_t(length) * 8;
  while (bit + width <= bits) {
    uint32_t code = 0;
    for (uint32_t i = 0; i < width; ++i, ++bit) code = code << 1 | ((in[bit / 8] >> (7 - bit % 8)) & 1);
    if (code == kEndCode) return;
    if (code == kClearCode) {
      width = 9, next = kFirstFreeCode, previous = kTableSize;
      continue;
    }
    if (previous == kTableSize) {
      if (code > 255) return;  // the first code after a clear is a byte
    } else if (code < next) {
      if (next < kTableSize) {
        table.prefix[next] = uint16_t(previous), table.last[next] = table.First(code);
        table.length[next] = uint16_t(table.length[previous] + 1), ++next;
      }
    } else if (code == next && next < kTableSize) {
      table.prefix[next] = uint16_t(previous), table.last[next] = table.First(previous);
      table.length[next] = uint16_t(table.length[previous] + 1), ++next;
    } else {
      return;  // a code beyond the table: the stream is damaged
    }
    if (!table.Emit(code, out, room)) return;
    previous = code;
    if (next == (1u << width) - 1 && width < 12) ++width;
  }
}

void UndoHorizontalPredictor(uint8_t* rows, size_t rowCount, size_t rowBytes, uint32_t samples, uint32_t sampleBytes,
                             bool bigEndian) {
  const size_t pixelBytes = size_t(samples) * sampleBytes;
  for (size_t y = 0; y < rowCount; ++y) {
    uint8_t* row = rows + y * rowBytes;
    if (sampleBytes == 1) {
      for (size_t i = pixelBytes; i < rowBytes; ++i) row[i] = uint8_t(row[i] + row[i - pixelBytes]);
      continue;
    }
    const size_t high = bigEndian ? 0 : 1, low = 1 - high;
    for (size_t i = pixelBytes; i + 1 < rowBytes; i += 2) {
      const uint16_t sum = uint16_t((row[i + high] << 8 | row[i + low]) +
                                    (row[i - pixelBytes + high] << 8 | row[i - pixelBytes + low]));
      row[i + high] = uint8_t(sum >> 8), row[i + low] = uint8_t(sum);
    }
  }
}

}  // namespace tiff_image
