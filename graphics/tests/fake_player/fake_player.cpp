// A stand-in movie player module for the Windows tests: it exports the three
// entries the graphics library binds by name, answers every call with success
// and counts the calls, so a test can see that the real loader found, bound and
// released it. A file is a movie when its bytes begin with "a movie"; any
// other is refused as no movie. Its movie is 160 x 120 pixels and never reaches its end, so the
// program's tests can start and stop it; its poster is a 160 x 120 bitmap
// of #C86428; its controller draws its bar, while
// visible, as a plain #30C060 rectangle where it was placed, when asked to
// draw and, as a player's controller does, at every idle time after, so a
// screenshot shows where the program put it. Built twice: complete, and without
// "_CallComponent".
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

long calls = 0;

// The player's side of its calls, as the player defines them.
constexpr uint32_t kComponentCall = 0x10000;
constexpr uint32_t kNewMovieController = 0x2018A;
constexpr uint32_t kGetMovieBox = 0x200F9;
constexpr uint32_t kGetWindowPort = 0x1D0003;
constexpr uint32_t kGetMoviePosterPicture = 0x200F7, kPictureToDIB = 0x17000F;
constexpr uint32_t kMakeFileSpec = 0xF00E2, kNewMovieFromFile = 0x200F0;
constexpr intptr_t kNoMovieFound = -2048;
constexpr char kMovieMark[] = "a movie";
constexpr intptr_t kPosterPicture = 0x50;
constexpr int kPosterWidth = 160, kPosterHeight = 120;
constexpr int16_t kSetVisible = 14, kDraw = 24, kIdle = 26, kPositionController = 36, kGetControllerInfo = 37;
constexpr int32_t kNotAtItsEnd = 1 << 6;
constexpr intptr_t kController = 0xC0;
constexpr COLORREF kBarColour = RGB(0x30, 0xC0, 0x60);
struct ComponentParams {
  uint8_t flags;
  uint8_t parameterSize;
  int16_t what;
  intptr_t parameters[3];
};
struct Rect16 {
  int16_t top, left, bottom, right;
};

bool namedMovie = false;  // whether the file of the last file spec made is a movie
Rect16 bar{};
bool visible = false;
HWND drawnIn = nullptr;  // the window the controller was last drawn in

void DrawBar(HWND window) {
  if (!visible || window == nullptr || bar.bottom <= bar.top) return;
  HDC dc = GetDC(window);
  if (dc == nullptr) return;
  const RECT r{bar.left, bar.top, bar.right, bar.bottom};
  HBRUSH brush = CreateSolidBrush(kBarColour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  ReleaseDC(window, dc);
}

intptr_t Controller(const ComponentParams& block) {
  const intptr_t* p = block.parameters;
  switch (block.what) {
    case kGetControllerInfo:
      if (p[0] != 0) *reinterpret_cast<int32_t*>(p[0]) = kNotAtItsEnd;
      return 0;
    case kSetVisible: visible = p[0] != 0; return 0;
    case kPositionController:
      if (p[1] != 0) bar = *reinterpret_cast<const Rect16*>(p[1]);
      return 0;
    case kDraw:
      drawnIn = reinterpret_cast<HWND>(p[0]);
      DrawBar(drawnIn);
      return 0;
    case kIdle: DrawBar(drawnIn); return 0;
    default: return 0;
  }
}

// Whether the file a length-prefixed path names begins with the movie mark.
bool IsMovieFile(const unsigned char* name) {
  char path[256] = {};
  for (int i = 0; i < name[0]; ++i) path[i] = char(name[i + 1]);
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  char head[sizeof kMovieMark - 1] = {};
  DWORD read = 0;
  const bool movie = ReadFile(file, head, sizeof head, &read, nullptr) && read == sizeof head &&
                     std::memcmp(head, kMovieMark, sizeof head) == 0;
  CloseHandle(file);
  return movie;
}

// The poster as a 24-bit bottom-up bitmap in global memory, which the caller frees.
intptr_t PosterBitmap() {
  const DWORD rowBytes = kPosterWidth * 3;  // a multiple of 4
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + rowBytes * kPosterHeight);
  if (memory == nullptr) return 0;
  auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(memory));
  *header = BITMAPINFOHEADER{};
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = kPosterWidth;
  header->biHeight = kPosterHeight;
  header->biPlanes = 1;
  header->biBitCount = 24;
  header->biCompression = BI_RGB;
  auto* bits = reinterpret_cast<uint8_t*>(header + 1);
  for (DWORD i = 0; i < rowBytes * kPosterHeight; i += 3) {
    bits[i] = 0x28;  // blue, green, red
    bits[i + 1] = 0x64;
    bits[i + 2] = 0xC8;
  }
  GlobalUnlock(memory);
  return reinterpret_cast<intptr_t>(memory);
}

} // namespace

extern "C" {

intptr_t FakeDispatcher(uint32_t selector, const intptr_t* arguments, size_t count) {
  ++calls;
  if (selector == kComponentCall && count == 2 && arguments[1] != 0)
    return Controller(*reinterpret_cast<const ComponentParams*>(arguments[1]));
  if (selector == kMakeFileSpec && count == 4 && arguments[2] != 0)
    namedMovie = IsMovieFile(reinterpret_cast<const unsigned char*>(arguments[2]));
  if (selector == kNewMovieFromFile) return namedMovie ? 0 : kNoMovieFound;
  if (selector == kNewMovieController) return kController;
  if (selector == kGetMoviePosterPicture) return kPosterPicture;
  if (selector == kPictureToDIB && count == 1 && arguments[0] == kPosterPicture) return PosterBitmap();
  if (selector == kGetMovieBox && count == 2 && arguments[1] != 0) *reinterpret_cast<Rect16*>(arguments[1]) = Rect16{0, 0, 120, 160};
  // The port of a window is the window itself.
  if (selector == kGetWindowPort && count == 1) return arguments[0];
  return 0;
}

intptr_t FakeCallComponent() { return 0; }

intptr_t FakeCallComponentFunctionWithStorage() { return 0; }

long FakePlayerCallCount() { return calls; }

} // extern "C"
