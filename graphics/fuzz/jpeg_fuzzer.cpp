// libFuzzer entry for the JPEG decoder: any input gives a picture (the decoded
// one or the error picture) without a memory fault, framed as the picture
// format says and readable opcode by opcode; the input decodes once as it is,
// once for a small target (scaled) and once with reduced colours.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "jpeg_to_pict.h"
#include "pict_reader.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

void CheckPicture(XHandle picture) {
  Require(picture != nullptr);
  const auto* bytes = reinterpret_cast<const uint8_t*>(*picture);
  std::vector<uint8_t> copy(bytes, bytes + XGetHandleSize(picture));
  Require(copy.size() % 2 == 0);
  Require((copy[0] << 8 | copy[1]) == static_cast<int>(copy.size() & 0xFFFF));
  PictPicture parsed;
  std::string error;
  Require(ReadPict(copy, &parsed, &error));
  Require(parsed.pixMaps.size() == 1 || !parsed.text.empty());
  XDisposeHandle(picture);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  XHandle input = _XNewHandle(static_cast<XSize>(size));
  if (input == nullptr) return 0;
  if (size > 0) std::memcpy(*input, data, size);
  CheckPicture(JPEGtoPICT(input));
  XRect target{};
  target.bottom = 4;
  target.right = 4;
  int16_t depth = static_cast<int16_t>(size % 10);
  CheckPicture(JPEGtoPICT(input, &target, &depth));
  XRect frame;
  JPEGRect(input, &frame);
  Require(frame.top == 0 && frame.left == 0 && frame.bottom >= 0 && frame.right >= 0);
  XDisposeHandle(input);
  return 0;
}
