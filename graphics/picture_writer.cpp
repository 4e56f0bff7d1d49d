// Picture header, pixel-map record and PackBits: see picture_writer.h.
#include "picture_writer.h"

#include <cstring>

// Builds a version-2 picture in memory, high byte first, and hands it out as a handle. A caller
// writes the picture header, then an indexed pixel-map record, then each row through
// WritePackedRow, which packs it with PackBitsRow when it is long enough. Sizes known only at the
// end are filled in by patching bytes already written, so their offsets must be kept.
void PictureWriter::Word(uint16_t value) {
  Byte(static_cast<uint8_t>(value >> 8));
  Byte(static_cast<uint8_t>(value));
}

void PictureWriter::Long(uint32_t value) {
  Word(static_cast<uint16_t>(value >> 16));
  Word(static_cast<uint16_t>(value));
}

// Each side keeps its low 16 bits, so -1 is written as 0xFFFF.
void PictureWriter::Rect(int top, int left, int bottom, int right) {
  Word(static_cast<uint16_t>(top));
  Word(static_cast<uint16_t>(left));
  Word(static_cast<uint16_t>(bottom));
  Word(static_cast<uint16_t>(right));
}

// Overwrites in place and never grows the buffer; an offset past the end makes at() throw.
void PictureWriter::PatchWord(size_t offset, uint16_t value) {
  bytes_.at(offset) = static_cast<uint8_t>(value >> 8);
  bytes_.at(offset + 1) = static_cast<uint8_t>(value);
}

void PictureWriter::PatchLong(size_t offset, uint32_t value) {
  PatchWord(offset, static_cast<uint16_t>(value >> 16));
  PatchWord(offset + 2, static_cast<uint16_t>(value));
}

XHandle PictureWriter::ToHandle() const {
  XHandle h = _XNewHandle(static_cast<XSize>(bytes_.size()));
  if (h != nullptr && !bytes_.empty()) std::memcpy(*h, bytes_.data(), bytes_.size());
  return h;
}

void WritePictureHeader(PictureWriter& out, int frameHeight, int frameWidth, uint32_t hRes, uint32_t vRes) {
  out.Word(0); // picture size, patched at the end
  out.Rect(0, 0, frameHeight, frameWidth);
  out.Word(0x0011);
  out.Word(0x02FF);
  out.Word(0x0C00);
  out.Word(0xFFFE); // extended version 2 header
  out.Word(0);
  out.Long(hRes);
  out.Long(vRes);
  out.Rect(0, 0, frameHeight, frameWidth);
  out.Long(0);
  out.Word(0x0001); // clip region
  out.Word(10);
  out.Rect(0, 0, frameHeight, frameWidth);
}

namespace {

// Spends one count byte per 127 data bytes or part of them: 130 bytes become runs of 127 and 3,
// 132 bytes in all, which stays within PackBitsBound.
size_t WriteLiteralRuns(const uint8_t* row, size_t count, uint8_t* packed) {
  size_t length = 0;
  for (size_t start = 0; start < count; start += 127) {
    size_t run = count - start < 127 ? count - start : 127;
    packed[length++] = static_cast<uint8_t>(run - 1);
    std::memcpy(packed + length, row + start, run);
    length += run;
  }
  return length;
}

} // namespace

// Worked example: 1 2 3 3 3 becomes 01 01 02 FE 03, a literal run of two and then a repeat of
// three.
size_t PackBitsRow(const uint8_t* row, size_t count, uint8_t* packed) {
  size_t length = 0;
  size_t i = 0;
  while (i < count) {
    size_t run;
    if (i + 1 < count && row[i] == row[i + 1]) {
      run = 2;
      while (i + run < count && run < 127 && row[i + run] == row[i]) ++run;
      // The fallback starts again at the beginning of packed, overwriting what was packed so far,
      // so the result never mixes both forms.
      if (length + 2 >= count + 1) return WriteLiteralRuns(row, count, packed);
      // A repeat of n is stored as 1 - n in a byte: 2 gives 0xFF and 127 gives 0x82.
      packed[length++] = static_cast<uint8_t>(1 - static_cast<int>(run));
      packed[length++] = row[i];
    } else {
      // The literal run stops just before two equal bytes, leaving them to start a repeat on the
      // next pass.
      run = 1;
      while (i + run < count && run < 127 && !(i + run + 1 < count && row[i + run] == row[i + run + 1])) ++run;
      if (length + 1 + run >= count + 1) return WriteLiteralRuns(row, count, packed);
      packed[length++] = static_cast<uint8_t>(run - 1);
      std::memcpy(packed + length, row + i, run);
      length += run;
    }
    i += run;
  }
  return length;
}

size_t WritePackedRow(PictureWriter& out, const uint8_t* row, size_t rowBytes) {
  if (rowBytes < 8) {
    out.Bytes(row, rowBytes);
    return rowBytes;
  }
  std::vector<uint8_t> packed(PackBitsBound(rowBytes));
  size_t length = PackBitsRow(row, rowBytes, packed.data());
  // At 250 row bytes the worst packed length is 252, which still fits the one-byte count. Readers
  // choose the count's width from the row bytes, so this limit must not move.
  if (rowBytes > 250) {
    out.Word(static_cast<uint16_t>(length));
    out.Bytes(packed.data(), length);
    return length + 2;
  }
  out.Byte(static_cast<uint8_t>(length));
  out.Bytes(packed.data(), length);
  return length + 1;
}

size_t WriteIndexedPixMapHeader(PictureWriter& out, const IndexedPixMapParams& p) {
  // The limit of 8 must match WritePackedRow, which leaves shorter rows unpacked.
  out.Word(p.rowBytes < 8 ? 0x0090 : 0x0098);
  out.Word(static_cast<uint16_t>(p.rowBytes | 0x8000));
  out.Rect(p.bounds.top, p.bounds.left, p.bounds.bottom, p.bounds.right);
  out.Word(0); // version
  out.Word(0); // pack type
  // This field lies 16 bytes after the start of the opcode; the offset is returned so that
  // PatchLong can fill in the size once the rows are written.
  size_t packSizeOffset = out.Size();
  out.Long(p.packSize);
  out.Long(p.hRes);
  out.Long(p.vRes);
  out.Word(0); // indexed pixels
  out.Word(8); // pixel size
  out.Word(1); // component count
  out.Word(8); // component size
  out.Long(0); // plane bytes
  out.Long(0); // table handle
  out.Long(0); // reserved
  out.Long(0); // colour table seed
  out.Word(0); // colour table flags
  // Stored as the last index, so 256 colours give 255; at least one colour is needed.
  out.Word(static_cast<uint16_t>(p.colorCount - 1));
  for (int i = 0; i < p.colorCount; ++i) {
    out.Word(static_cast<uint16_t>(i));
    // Times 257 repeats the byte in both halves: 0x80 becomes 0x8080 and 0xFF becomes 0xFFFF.
    for (int c = 0; c < 3; ++c) out.Word(static_cast<uint16_t>(p.colorsRGB[3 * i + c] * 257));
  }
  out.Rect(p.bounds.top, p.bounds.left, p.bounds.bottom, p.bounds.right);
  out.Rect(p.destination.top, p.destination.left, p.destination.bottom, p.destination.right);
  out.Word(0); // source copy
  return packSizeOffset;
}
