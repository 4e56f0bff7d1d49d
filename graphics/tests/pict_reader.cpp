// Test reader of version-2 pictures: see pict_reader.h.
#include "pict_reader.h"

#include <stdexcept>

namespace {

// Decodes a picture held in memory in two stages. ReadPict walks the opcodes in order through one
// Cursor and hands each pixel map to ReadPixMap, which has UnpackBits expand the packed rows;
// RenderPict later composes the result without going back to the bytes. Each opcode's handler must
// leave the cursor exactly at the next opcode, or everything after it is misread. Reads are
// bounds-checked and throw on truncated data, and ReadPict turns such exceptions into false and a
// message.
class Cursor {
 public:
  explicit Cursor(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  uint8_t Byte() {
    if (position_ >= bytes_.size()) throw std::runtime_error("picture ends early");
    return bytes_[position_++];
  }
  uint16_t Word() {
    // Read in a statement of its own: the operands of | have no fixed evaluation order, so two
    // Byte() calls in one expression could swap the bytes.
    uint16_t high = Byte();
    return static_cast<uint16_t>(high << 8 | Byte());
  }
  uint32_t Long() {
    uint32_t high = Word();
    return high << 16 | Word();
  }
  PictRect Rect() {
    PictRect r;
    // The cast keeps coordinates signed: 0xFFFF becomes -1, not 65535.
    r.top = int16_t(Word());
    r.left = int16_t(Word());
    r.bottom = int16_t(Word());
    r.right = int16_t(Word());
    return r;
  }
  void Align() {
    // May step past the end of the data; the next Byte() then throws.
    if (position_ & 1) ++position_;
  }
  size_t Position() const { return position_; }

 private:
  const std::vector<uint8_t>& bytes_;
  size_t position_ = 0;
};

std::vector<uint8_t> UnpackBits(Cursor& in, size_t packedLength, size_t rowLength) {
  std::vector<uint8_t> row;
  size_t used = 0;
  while (used < packedLength) {
    // A flag of 0 to 127 copies flag + 1 literal bytes, and -1 to -127 repeats one byte 1 - flag
    // times: 0xFB is -5, so six copies. -128 yields nothing.
    int8_t flag = static_cast<int8_t>(in.Byte());
    ++used;
    if (flag >= 0) {
      for (int i = 0; i <= flag; ++i) row.push_back(in.Byte());
      used += flag + 1;
    } else if (flag != -128) {
      uint8_t value = in.Byte();
      ++used;
      for (int i = 0; i < 1 - flag; ++i) row.push_back(value);
    }
  }
  // The loop tests the length only between runs, so a run crossing the end leaves `used` too
  // large.
  if (used != packedLength) throw std::runtime_error("packed row overruns its length");
  if (row.size() != rowLength) throw std::runtime_error("row unpacks to the wrong length");
  return row;
}

PictPixMap ReadPixMap(Cursor& in, int opcode) {
  PictPixMap map;
  map.opcode = opcode;
  // Back up over the opcode word that ReadPict has consumed, for the padding test at the end.
  size_t start = in.Position() - 2;
  if (opcode == 0x009A) in.Long(); // base address
  map.rowBytes = in.Word() & 0x7FFF;
  map.bounds = in.Rect();
  in.Word(); // version
  map.packType = in.Word();
  map.packSize = in.Long();
  map.hRes = in.Long();
  map.vRes = in.Long();
  in.Word(); // pixel type
  map.pixelSize = in.Word();
  in.Word(); // components
  in.Word(); // component size
  in.Long();
  in.Long();
  in.Long();
  if (opcode != 0x009A) {
    in.Long(); // seed
    in.Word(); // flags
    // The stored count is one less than the number of entries: 255 means 256 entries, or 1024
    // words.
    int count = in.Word() + 1;
    for (int i = 0; i < count * 4; ++i) map.colorTable.push_back(in.Word());
  }
  map.source = in.Rect();
  map.destination = in.Rect();
  in.Word(); // mode
  int width = map.bounds.Width(), height = map.bounds.Height();
  for (int y = 0; y < height; ++y) {
    std::vector<uint8_t> row;
    if (opcode == 0x009A) {
      for (int i = 0; i < width * 3; ++i) row.push_back(in.Byte());
      map.rgb.insert(map.rgb.end(), row.begin(), row.end());
      continue;
    }
    // Rows under 8 bytes are stored unpacked, with no length in front.
    if (map.rowBytes < 8) {
      for (int i = 0; i < map.rowBytes; ++i) row.push_back(in.Byte());
    } else {
      size_t length = map.rowBytes > 250 ? in.Word() : in.Byte();
      row = UnpackBits(in, length, map.rowBytes);
    }
    for (int x = 0; x < width; ++x) {
      // at() throws when the row is narrower than the bounds; bytes beyond the width are ignored.
      size_t index = row.at(x);
      map.indexes.push_back(row[x]);
      if (index * 4 + 3 >= map.colorTable.size()) throw std::runtime_error("pixel outside the colour table");
      for (int c = 1; c <= 3; ++c) map.rgb.push_back(static_cast<uint8_t>(map.colorTable[index * 4 + c] >> 8));
    }
  }
  // The padding of indexed data is counted from the opcode and read, so a missing byte throws;
  // Align merely steps over one.
  if (opcode != 0x009A && ((in.Position() - start) & 1)) in.Byte();
  in.Align();
  return map;
}

} // namespace

bool ReadPict(const std::vector<uint8_t>& bytes, PictPicture* picture, std::string* error) {
  try {
    Cursor in(bytes);
    picture->sizeField = in.Word();
    picture->frame = in.Rect();
    if (in.Word() != 0x0011 || in.Word() != 0x02FF) throw std::runtime_error("not a version 2 picture");
    for (;;) {
      int opcode = in.Word();
      switch (opcode) {
        case 0x0000:
          break;
        case 0x0C00:
          in.Word();
          in.Word();
          picture->hRes = in.Long();
          picture->vRes = in.Long();
          in.Rect();
          in.Long();
          break;
        case 0x0001: {
          int size = in.Word();
          // The size includes its own two bytes: 10 leaves 8 to skip.
          for (int i = 2; i < size; ++i) in.Byte();
          break;
        }
        case 0x001A:
          for (auto& channel : picture->foreColor) channel = in.Word();
          break;
        case 0x0031:
          in.Rect();
          picture->painted = true;
          // Copied now, since a later 0x001A may change foreColor before rendering.
          for (int c = 0; c < 3; ++c) picture->backgroundColor[c] = picture->foreColor[c];
          break;
        case 0x002B: {
          in.Byte();
          in.Byte();
          int length = in.Byte();
          for (int i = 0; i < length; ++i) picture->text.push_back(static_cast<char>(in.Byte()));
          in.Align();
          break;
        }
        case 0x0090:
        case 0x0098:
        case 0x009A:
          picture->pixMaps.push_back(ReadPixMap(in, opcode));
          break;
        case 0x00FF:
          // The end opcode is the one way to succeed; bytes after it stay unread. On failure the
          // picture keeps whatever was parsed before the error.
          picture->endOffset = in.Position();
          return true;
        default:
          throw std::runtime_error("unexpected opcode " + std::to_string(opcode));
      }
    }
  } catch (const std::exception& e) {
    *error = e.what();
    return false;
  }
}

std::vector<uint8_t> RenderPict(const PictPicture& picture) {
  int width = picture.frame.Width(), height = picture.frame.Height();
  std::vector<uint8_t> canvas(size_t(width) * height * 3, 0);
  if (picture.painted) {
    for (size_t i = 0; i < canvas.size(); ++i) canvas[i] = static_cast<uint8_t>(picture.backgroundColor[i % 3] >> 8);
  }
  for (const auto& map : picture.pixMaps) {
    for (int y = 0; y < map.bounds.Height(); ++y)
      for (int x = 0; x < map.bounds.Width(); ++x) {
        int cx = map.bounds.left + x, cy = map.bounds.top + y;
        // Bounds are used directly as canvas coordinates, and pixels that fall outside are
        // dropped.
        if (cx < 0 || cy < 0 || cx >= width || cy >= height) continue;
        for (int c = 0; c < 3; ++c)
          canvas[(size_t(cy) * width + cx) * 3 + c] = map.rgb[(size_t(y) * map.bounds.Width() + x) * 3 + c];
      }
  }
  return canvas;
}
