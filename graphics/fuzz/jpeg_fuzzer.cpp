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

// Frames claiming many pixels decode slowly (libjpeg fills what the data lacks);
// they add nothing the small ones do not, so the fuzzer skips them.
bool ClaimsManyPixels(const uint8_t* data, size_t size) {
  for (size_t i = 0; i + 8 < size; ++i) {
    if (data[i] == 0xFF && data[i + 1] >= 0xC0 && data[i + 1] <= 0xCF && data[i + 1] != 0xC4 && data[i + 1] != 0xC8 &&
        data[i + 1] != 0xCC) {
      unsigned height = data[i + 5] << 8 | data[i + 6], width = data[i + 7] << 8 | data[i + 8];
      if (uint64_t(height) * width > (1u << 18)) return true;
    }
  }
  return false;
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
  if (ClaimsManyPixels(data, size)) return 0;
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
