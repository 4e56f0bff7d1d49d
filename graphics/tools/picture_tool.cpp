// Command-line front end of the picture conversions, used by the image tests
// that check the results with other programs' decoders:
//   picture_tool gif IN OUT                  GIF data to a picture
//   picture_tool jpeg IN OUT [DEPTH [W H]]   JPEG data to a picture (DEPTH 0: none)
//   picture_tool jpegrect IN                 prints "height width" of the JPEG frame
//   picture_tool bitmap IN.ppm OUT BITS      a binary PPM as an 8-, 16- or 24-bit bitmap to JPEG
//   picture_tool clut OUT.ppm                the 256-colour table as a 256 x 1 PPM
//   picture_tool pictjpeg IN OUT W H         a picture file (512-byte header) drawn at W x H to JPEG
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "clut256.h"
#include "gif_to_pict.h"
#include "jpeg_to_pict.h"
#include "picture_bitmap.h"

namespace {

std::vector<uint8_t> ReadFile(const char* path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

XHandle HandleOf(const std::vector<uint8_t>& bytes) {
  XHandle h = _XNewHandle(static_cast<XSize>(bytes.size()));
  if (h != nullptr && !bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

int WriteHandle(XHandle h, const char* path) {
  if (h == nullptr) {
    std::fprintf(stderr, "no result\n");
    return 1;
  }
  std::ofstream file(path, std::ios::binary);
  file.write(*h, XGetHandleSize(h));
  XDisposeHandle(h);
  return file ? 0 : 1;
}

// A binary PPM with maxval 255: width, height and RGB samples.
bool ReadPpm(const std::vector<uint8_t>& bytes, int* width, int* height, std::vector<uint8_t>* rgb) {
  int maxval = 0, consumed = 0;
  std::string text(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), 64));
  if (std::sscanf(text.c_str(), "P6 %d %d %d%n", width, height, &maxval, &consumed) != 3 || maxval != 255) return false;
  size_t start = static_cast<size_t>(consumed) + 1, size = size_t(*width) * *height * 3;
  if (bytes.size() < start + size) return false;
  rgb->assign(bytes.begin() + start, bytes.begin() + start + size);
  return true;
}

int BitmapToJpegFile(const char* in, const char* out, int bits) {
  int width, height;
  std::vector<uint8_t> rgb;
  if (!ReadPpm(ReadFile(in), &width, &height, &rgb)) {
    std::fprintf(stderr, "not a binary PPM\n");
    return 1;
  }
  int rowBytes = (width * (bits / 8) + 3) & ~3;
  std::vector<uint8_t> pixels(size_t(rowBytes) * height, 0xEE), table;
  std::map<uint32_t, int> indexes;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
      uint8_t* d = &pixels[size_t(y) * rowBytes + size_t(x) * (bits / 8)];
      if (bits == 24) {
        d[0] = p[2], d[1] = p[1], d[2] = p[0];
      } else if (bits == 16) {
        uint16_t v = static_cast<uint16_t>((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
        std::memcpy(d, &v, 2);
      } else {
        uint32_t key = uint32_t(p[0]) << 16 | p[1] << 8 | p[2];
        auto found = indexes.find(key);
        if (found == indexes.end()) {
          if (indexes.size() == 256) {
            std::fprintf(stderr, "more than 256 colours\n");
            return 1;
          }
          found = indexes.emplace(key, static_cast<int>(indexes.size())).first;
          table.insert(table.end(), {p[2], p[1], p[0], 0x77});
        }
        d[0] = static_cast<uint8_t>(found->second);
      }
    }
  OffBitMap bitmap{pixels.data(), table.empty() ? nullptr : table.data(), rowBytes, bits, width, height};
  return WriteHandle(BitmapToJPEG(&bitmap), out);
}

} // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && std::strcmp(argv[1], "gif") == 0) {
    XHandle gif = HandleOf(ReadFile(argv[2]));
    XHandle picture = GIFtoPICT(gif);
    XDisposeHandle(gif);
    return WriteHandle(picture, argv[3]);
  }
  if (argc >= 4 && std::strcmp(argv[1], "jpeg") == 0) {
    XHandle jpeg = HandleOf(ReadFile(argv[2]));
    int16_t depth = argc >= 5 ? static_cast<int16_t>(std::atoi(argv[4])) : 0;
    XRect target{};
    if (argc >= 7) {
      target.right = static_cast<int16_t>(std::atoi(argv[5]));
      target.bottom = static_cast<int16_t>(std::atoi(argv[6]));
    }
    XHandle picture = JPEGtoPICT(jpeg, argc >= 7 ? &target : nullptr, depth > 0 ? &depth : nullptr);
    XDisposeHandle(jpeg);
    return WriteHandle(picture, argv[3]);
  }
  if (argc >= 3 && std::strcmp(argv[1], "jpegrect") == 0) {
    XHandle jpeg = HandleOf(ReadFile(argv[2]));
    XRect frame;
    JPEGRect(jpeg, &frame);
    XDisposeHandle(jpeg);
    std::printf("%d %d\n", frame.bottom - frame.top, frame.right - frame.left);
    return 0;
  }
  if (argc >= 5 && std::strcmp(argv[1], "bitmap") == 0) return BitmapToJpegFile(argv[2], argv[3], std::atoi(argv[4]));
  if (argc >= 3 && std::strcmp(argv[1], "clut") == 0) {
    std::ofstream file(argv[2], std::ios::binary);
    file << "P6 256 1 255\n";
    for (int i = 0; i < 256; ++i) {
      uint32_t rgb = XClut256Color(i);
      file.put(static_cast<char>(rgb >> 16)).put(static_cast<char>(rgb >> 8)).put(static_cast<char>(rgb));
    }
    return file ? 0 : 1;
  }
  if (argc >= 6 && std::strcmp(argv[1], "pictjpeg") == 0) {
    const std::vector<uint8_t> file = ReadFile(argv[2]);
    if (file.size() <= 512) {
      std::fprintf(stderr, "not a picture file\n");
      return 1;
    }
    return WriteHandle(PictureToJPEG(file.data() + 512, file.size() - 512, std::atoi(argv[4]), std::atoi(argv[5])),
                       argv[3]);
  }
  std::fprintf(stderr, "usage: picture_tool gif|jpeg|jpegrect|bitmap|clut|pictjpeg ...\n");
  return 2;
}
