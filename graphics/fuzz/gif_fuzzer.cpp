// libFuzzer entry for the GIF decoder: any input must convert without a memory
// fault, and a picture that comes out must be framed as the picture format says
// (size field, header opcodes, end opcode last, even length) and read back
// opcode by opcode, every row unpacking to its row bytes.
#include <cstdint>
#include <cstdlib>

#include <string>
#include <vector>

#include "gif_to_pict.h"
#include "pict_reader.h"

namespace {

uint16_t WordAt(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

void Require(bool condition) {
  if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  XHandle picture = nullptr;
  int16_t status = ConvertGIFBytes(data, size, &picture);
  Require((status == kGifNoErr) == (picture != nullptr));
  if (picture == nullptr) return 0;
  const auto* bytes = reinterpret_cast<const uint8_t*>(*picture);
  size_t length = static_cast<size_t>(XGetHandleSize(picture));
  Require(length >= 82 && length % 2 == 0);
  Require(WordAt(bytes) == static_cast<uint16_t>(length));
  Require(WordAt(bytes + 10) == 0x0011 && WordAt(bytes + 12) == 0x02FF && WordAt(bytes + 14) == 0x0C00);
  Require(WordAt(bytes + 78) == 0x0000 && WordAt(bytes + length - 2) == 0x00FF);
  PictPicture parsed;
  std::string error;
  Require(ReadPict(std::vector<uint8_t>(bytes, bytes + length), &parsed, &error));
  Require(parsed.endOffset == length);
  XDisposeHandle(picture);
  return 0;
}
