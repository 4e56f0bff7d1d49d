// Bitmaps written as PICT pictures (see pict_writer.h).
#include "pict_writer.h"

#include <algorithm>
#include <numeric>

#include "pict_scaling.h"

namespace toolbox {

namespace {

// Builds a whole picture in memory from a bitmap. WritePictFromBitmap checks the sides, resolution
// and row pointer, then picks a builder by depth. Each builder appends header, frame, row layout
// and image rows to a Writer, sending every row through WriteRow, which calls PackRow unless the
// row is short. The first word goes out as zero because the total size is known only at the end,
// and WritePictFromBitmap fills it in last. A builder that cannot write the bitmap returns an
// empty vector, which is passed on as it is.
constexpr size_t kLongestPacket = 127;
constexpr size_t kPackingThreshold = 8;       // rows shorter than this are stored as they are
constexpr size_t kOneByteLengthLimit = 250;   // longer rows have 2-byte packed lengths
// A row's byte count keeps its top two bits for flags; a picture's sides
// are 16-bit.
constexpr size_t kLargestRowBytes = 0x3FFE;
constexpr int kLargestSide = 32767;

class Writer {
 public:
  void B(int value) { bytes.push_back(static_cast<uint8_t>(value & 0xFF)); }
  // High byte first, whatever the host's byte order: 0x02FF goes out as 02, then FF. Bits above
  // the low 16 are dropped.
  void W(int value) {
    B(value >> 8);
    B(value);
  }
  void L(uint32_t value) {
    W(static_cast<int>(value >> 16));
    W(static_cast<int>(value & 0xFFFF));
  }
  void Rect(int top, int left, int bottom, int right) {
    W(top);
    W(left);
    W(bottom);
    W(right);
  }
  void Append(const std::vector<uint8_t>& more) { bytes.insert(bytes.end(), more.begin(), more.end()); }
  std::vector<uint8_t> bytes;
};

struct Frame {
  int bottom;
  int right;
};

// An image 300 pixels wide at 150 dots per inch is 144 points wide. The resolution divides here,
// so it must already have been checked to be above zero.
Frame PointsFrame(const PictBitmapSource& source) {
  return Frame{MulDiv32(source.height, 72, source.resolution), MulDiv32(source.width, 72, source.resolution)};
}

// The source rectangle (the whole image), the destination (the frame) and
// the copy transfer mode.
void WriteSourceDestinationAndMode(Writer& out, const PictBitmapSource& source, const Frame& frame) {
  out.Rect(0, 0, source.height, source.width);
  out.Rect(0, 0, frame.bottom, frame.right);
  out.W(0);
}

// `length` is what `row` holds, `rowBytes` the size stated in the picture's header. They differ
// only at 24 bits, where three planes are stored but four bytes a pixel are stated. The choices
// here go by `rowBytes`, the number a reader of the picture has: 70 pixels give 210 bytes to pack
// but a stated 280, hence a 2-byte length.
void WriteRow(Writer& out, const uint8_t* row, size_t length, size_t rowBytes) {
  if (rowBytes < kPackingThreshold) {
    out.bytes.insert(out.bytes.end(), row, row + length);
    return;
  }
  const std::vector<uint8_t> packed = PackRow(row, length);
  // One byte is enough up to 250: a row that does not pack grows by one byte for each packet of
  // 127, so 250 bytes become at most 252.
  if (rowBytes > kOneByteLengthLimit) out.W(static_cast<int>(packed.size()));
  else out.B(static_cast<int>(packed.size()));
  out.Append(packed);
}

// Where white and black go: white to index 0, black to the last index, each
// by exchanging two entries. Returns map[old value] = new value.
std::vector<uint8_t> WhiteFirstBlackLast(const std::vector<uint8_t>& colours, int entries) {
  // The fourth byte of an entry is reserved and takes no part in the comparison.
  auto isColour = [&](int index, uint8_t value) {
    const uint8_t* entry = &colours[static_cast<size_t>(index) * 4];
    return entry[0] == value && entry[1] == value && entry[2] == value;
  };
  int white = -1, black = -1;
  // Scanning downwards and keeping the first hit picks the highest index when a colour occurs more
  // than once. -1 means the table lacks it, and its exchange is then left out.
  for (int index = entries - 1; index >= 0; --index) {
    if (white < 0 && isColour(index, 0xFF)) white = index;
    if (black < 0 && isColour(index, 0x00)) black = index;
  }
  std::vector<int> order(static_cast<size_t>(entries));  // order[new] = old
  std::iota(order.begin(), order.end(), 0);
  const size_t last = static_cast<size_t>(entries - 1);
  if (white > 0) std::swap(order[0], order[static_cast<size_t>(white)]);
  if (black >= 0) {
    // The white exchange may have moved black, so its present place is looked up. With black at 0
    // and white at 15 of 16 entries, the first exchange already puts black last and nothing more
    // is done.
    const size_t now = static_cast<size_t>(std::find(order.begin(), order.end(), black) - order.begin());
    if (now != last) std::swap(order[now], order[last]);
  }
  // `order` leads from new to old; pixels need the opposite direction, so it is inverted.
  std::vector<uint8_t> map(static_cast<size_t>(entries));
  for (size_t index = 0; index < order.size(); ++index) map[static_cast<size_t>(order[index])] = static_cast<uint8_t>(index);
  return map;
}

std::vector<uint8_t> OneBitPicture(const PictBitmapSource& source) {
  // Rows are rounded up to whole 16-bit words: 17 pixels take 4 bytes.
  const size_t rowBytes = 2 * ((static_cast<size_t>(source.width) + 15) / 16);
  if (rowBytes > kLargestRowBytes) return {};
  const Frame frame = PointsFrame(source);
  Writer out;
  out.W(0);
  out.Rect(0, 0, frame.bottom, frame.right);
  out.B(0x11);
  out.B(0x01);
  out.B(0x01);  // clip region: the frame
  // The region's size in bytes: this word and the four words of the rectangle.
  out.W(10);
  out.Rect(0, 0, frame.bottom, frame.right);
  // Has to use the same test as WriteRow, since this code tells a reader whether the rows are
  // packed.
  out.B(rowBytes < kPackingThreshold ? 0x90 : 0x98);
  out.W(static_cast<int>(rowBytes));
  out.Rect(0, 0, source.height, source.width);
  WriteSourceDestinationAndMode(out, source, frame);
  std::vector<uint8_t> row(rowBytes);
  for (int y = 0; y < source.height; ++y) {
    const uint8_t* in = source.rows + static_cast<size_t>(y) * source.rowStride;
    // Reads the full padded row, so each source row must hold `rowBytes` bytes. Padding bits are
    // inverted along with the pixels.
    for (size_t i = 0; i < rowBytes; ++i) row[i] = static_cast<uint8_t>(~in[i]);
    WriteRow(out, row.data(), rowBytes, rowBytes);
  }
  out.B(0xFF);
  return out.bytes;
}

std::vector<uint8_t> PixelMapPicture(const PictBitmapSource& source) {
  const bool direct = source.depth == 24;
  const int entries = direct ? 0 : 1 << source.depth;
  // A short table is refused before it is indexed; entries beyond the depth's count are ignored.
  if (!direct && source.colours.size() < static_cast<size_t>(entries) * 4) return {};
  const size_t width = static_cast<size_t>(source.width);
  // Bytes read per row. For 5 pixels: 15 at 24 bits, 4 at 4 bits and 6 at 8 bits, the indexed
  // depths being padded to an even count.
  const size_t inputRow = direct ? 3 * width : source.depth == 4 ? 2 * ((width + 3) / 4) : (width + 1) / 2 * 2;
  const size_t rowBytes = direct ? 4 * width : inputRow;
  if (rowBytes > kLargestRowBytes) return {};
  const Frame frame = PointsFrame(source);
  // Fixed point with 16 fraction bits: 72 becomes 0x00480000.
  const uint32_t resolution = static_cast<uint32_t>(source.resolution) << 16;
  Writer out;
  out.W(0);
  out.Rect(0, 0, frame.bottom, frame.right);
  out.W(0x0011);
  out.W(0x02FF);
  out.W(0x0C00);
  out.W(0xFFFE);
  out.W(0xFFFF);
  out.L(72u << 16);
  out.L(72u << 16);
  out.Rect(0, 0, frame.bottom, frame.right);
  out.L(0xFFFFFFFF);
  out.W(0x0001);
  out.W(10);
  out.Rect(0, 0, frame.bottom, frame.right);
  out.W(direct ? 0x009A : rowBytes < kPackingThreshold ? 0x0090 : 0x0098);
  if (direct) out.L(0x000000FF);
  // The top bit is a flag beside the count. The limit on `rowBytes` keeps the two apart: the
  // largest value is 0xBFFE.
  out.W(static_cast<int>(0x8000 | rowBytes));
  out.Rect(0, 0, source.height, source.width);
  out.W(0);                   // version
  out.W(direct ? 4 : 0);      // packing type
  out.L(0);                   // packed size
  out.L(resolution);
  out.L(resolution);
  out.W(direct ? 16 : 0);     // pixel type
  out.W(direct ? 32 : source.depth);
  out.W(direct ? 3 : 1);
  out.W(direct ? 8 : source.depth);
  out.L(0);
  out.L(0);
  out.L(0);
  std::vector<uint8_t> map;
  if (!direct) {
    map = WhiteFirstBlackLast(source.colours, entries);
    std::vector<int> entryAt(static_cast<size_t>(entries));
    // Inverts the map so the table can be written in its new order. The map is a permutation, so
    // every slot is filled. Table and pixels must use the same map or the colours change.
    for (int old = 0; old < entries; ++old) entryAt[map[static_cast<size_t>(old)]] = old;
    out.L(0);
    out.W(0);
    out.W(entries - 1);
    for (int index = 0; index < entries; ++index) {
      const uint8_t* entry = &source.colours[static_cast<size_t>(entryAt[static_cast<size_t>(index)]) * 4];
      out.W(index);
      // Multiplying by 257 repeats the byte in both halves of the word, so 0xFF becomes 0xFFFF and
      // 0x80 becomes 0x8080. Entries are stored blue first, hence the descending subscripts.
      out.W(entry[2] * 257);
      out.W(entry[1] * 257);
      out.W(entry[0] * 257);
    }
  }
  WriteSourceDestinationAndMode(out, source, frame);
  std::vector<uint8_t> row(inputRow);
  for (int y = 0; y < source.height; ++y) {
    const uint8_t* in = source.rows + static_cast<size_t>(y) * source.rowStride;
    if (direct) {
      for (size_t x = 0; x < width; ++x) {
        // Two pixels B0 G0 R0 B1 G1 R1 become R0 R1 G0 G1 B0 B1, which puts similar bytes side by
        // side for packing.
        row[x] = in[3 * x + 2];
        row[width + x] = in[3 * x + 1];
        row[2 * width + x] = in[3 * x];
      }
    } else if (source.depth == 4) {
      // Each nibble is mapped on its own. Padding nibbles are mapped too, and with 16 entries any
      // nibble is a valid subscript.
      for (size_t i = 0; i < inputRow; ++i)
        row[i] = static_cast<uint8_t>(map[in[i] >> 4] << 4 | map[in[i] & 0x0F]);
    } else {
      for (size_t i = 0; i < inputRow; ++i) row[i] = map[in[i]];
    }
    WriteRow(out, row.data(), inputRow, rowBytes);
  }
  // Packed rows can leave an odd byte count; the closing word has to start at an even offset.
  if (out.bytes.size() & 1) out.B(0);
  out.W(0x00FF);
  return out.bytes;
}

}  // namespace

// A packet starts with a control byte: 1 - count for a run, count - 1 for literals. 5 5 5 7
// becomes FE 05 00 07. An empty row gives an empty result.
std::vector<uint8_t> PackRow(const uint8_t* row, size_t length) {
  std::vector<uint8_t> packed;
  size_t i = 0;
  while (i < length) {
    size_t run = 1;
    while (i + run < length && run < kLongestPacket && row[i + run] == row[i]) ++run;
    if (run >= 2) {
      packed.push_back(static_cast<uint8_t>(1 - static_cast<int>(run)));
      packed.push_back(row[i]);
      i += run;
      continue;
    }
    // Literals stop before the next equal pair, which is left to a run packet. No run starts at
    // `i`, so at least one byte is taken and literal - 1 cannot go below zero.
    size_t literal = 0;
    while (i + literal < length && literal < kLongestPacket &&
           !(i + literal + 1 < length && row[i + literal] == row[i + literal + 1]))
      ++literal;
    packed.push_back(static_cast<uint8_t>(literal - 1));
    packed.insert(packed.end(), row + i, row + i + literal);
    i += literal;
  }
  // 1 2 2 3 first packs to six bytes, 00 01 FF 02 00 03, so it is replaced by the five bytes 03 01
  // 02 02 03.
  if (packed.size() < length + 1) return packed;
  // Packing does not pay: plain literal packets.
  packed.clear();
  for (size_t start = 0; start < length; start += kLongestPacket) {
    const size_t count = std::min(kLongestPacket, length - start);
    packed.push_back(static_cast<uint8_t>(count - 1));
    packed.insert(packed.end(), row + start, row + start + count);
  }
  return packed;
}

// Repeats the builders' row size formulas, so both must change together. The widest 24-bit image
// is 4095 pixels, the widest 4-bit one 32764. Resolution, rows and colour table are not looked at,
// so writing can still fail after true.
bool PictBitmapFits(int width, int height, int depth) {
  if (width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide) return false;
  const size_t w = static_cast<size_t>(width);
  switch (depth) {
    case 1: return 2 * ((w + 15) / 16) <= kLargestRowBytes;
    case 4: return 2 * ((w + 3) / 4) <= kLargestRowBytes;
    case 8: return (w + 1) / 2 * 2 <= kLargestRowBytes;
    case 24: return 4 * w <= kLargestRowBytes;
    default: return false;
  }
}

std::vector<uint8_t> WritePictFromBitmap(const PictBitmapSource& source) {
  if (source.width <= 0 || source.height <= 0 || source.width > kLargestSide || source.height > kLargestSide ||
      source.resolution <= 0 || source.rows == nullptr)
    return {};
  std::vector<uint8_t> picture;
  switch (source.depth) {
    case 1: picture = OneBitPicture(source); break;
    case 4:
    case 8:
    case 24: picture = PixelMapPicture(source); break;
    default: return {};
  }
  if (picture.size() >= 2) {
    // Only the low 16 bits fit: a picture of 70000 bytes (0x11170) stores 0x1170.
    picture[0] = static_cast<uint8_t>((picture.size() >> 8) & 0xFF);
    picture[1] = static_cast<uint8_t>(picture.size() & 0xFF);
  }
  return picture;
}

}  // namespace toolbox
