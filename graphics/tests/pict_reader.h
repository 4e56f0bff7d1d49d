// A small reader of version-2 pictures for the tests: it walks the opcodes the
// graphics library writes, checks their framing, and decodes each pixel map
// (indexed or direct, PackBits rows) into RGB pixels.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct PictRect {
  int top = 0, left = 0, bottom = 0, right = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

struct PictPixMap {
  int opcode = 0;
  int rowBytes = 0;
  PictRect bounds, source, destination;
  uint32_t hRes = 0, vRes = 0;
  int pixelSize = 0;
  int packType = 0;
  uint32_t packSize = 0;
  std::vector<uint16_t> colorTable; // value, r, g, b per entry
  std::vector<uint8_t> rgb;         // bounds width x height x 3
  std::vector<uint8_t> indexes;     // indexed maps only: width x height
};

struct PictPicture {
  uint16_t sizeField = 0;
  PictRect frame;
  uint32_t hRes = 0, vRes = 0;
  bool painted = false;
  uint16_t foreColor[3] = {0, 0, 0};       // the last colour set
  uint16_t backgroundColor[3] = {0, 0, 0}; // the colour the frame was painted with
  std::vector<PictPixMap> pixMaps;
  std::string text; // of a 0x002B opcode
  size_t endOffset = 0; // offset just past the end opcode
};

// Parses `bytes`; on a framing error returns false with a message in `error`.
bool ReadPict(const std::vector<uint8_t>& bytes, PictPicture* picture, std::string* error);

// The frame rendered as RGB: the painted background, then every pixel map at its bounds.
std::vector<uint8_t> RenderPict(const PictPicture& picture);
