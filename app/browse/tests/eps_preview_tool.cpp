// Reads an EPS file the way Insert Picture does, for the EPS preview test:
// its sections checked against the file, the preview written to a file of
// its own extension and read by the filter library of that extension (from
// the folder given), the metafile the filter gives played into a bitmap of
// its bounds. For each name, reads <folder>\<name>.eps and prints one line:
//   <name> sections <code> alert <alert> [preview TIF|WMF filter <code>
//   alert <alert> [bounds <left> <top> <right> <bottom> units <per inch>]]
// and, when the preview was read, writes <name>.drawn.bmp (the drawing) and
// <name>.ps (the PostScript code kept) beside it. A name with an extension
// (grey.tif, plain.bmp) is a picture file read by its filter directly:
//   <name> file filter <code> alert <alert> [bounds ... units ...]
// usage: eps_preview_tool <filter folder> <folder> <name>...
#include <windows.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "container_pictures.h"
#include "graphic_filter.h"

namespace {

using tabulo::browse::EpsFileSections;

bool WriteBitmapFile(const std::string& path, HDC dc, HBITMAP bitmap, int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader = {sizeof info.bmiHeader, width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  const size_t stride = (size_t(width) * 3 + 3) & ~size_t(3);
  std::vector<char> bits(stride * size_t(height));
  if (::GetDIBits(dc, bitmap, 0, UINT(height), bits.data(), &info, DIB_RGB_COLORS) != height) return false;
  BITMAPFILEHEADER head{};
  head.bfType = 0x4D42;
  head.bfOffBits = sizeof head + sizeof info.bmiHeader;
  head.bfSize = DWORD(head.bfOffBits + bits.size());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(&head), sizeof head);
  out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof info.bmiHeader);
  out.write(bits.data(), std::streamsize(bits.size()));
  return bool(out);
}

// The metafile played with its bounds mapped onto a white bitmap of their size.
bool DrawMetafile(const std::vector<uint8_t>& bits, const graphic_filter::PictureResult& picture,
                  const std::string& out) {
  const int width = picture.right - picture.left + 1, height = picture.bottom - picture.top + 1;
  HMETAFILE metafile = ::SetMetaFileBitsEx(UINT(bits.size()), bits.data());
  if (metafile == nullptr || width <= 0 || height <= 0) return false;
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  RECT all{0, 0, width, height};
  ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  ::SetMapMode(dc, MM_ANISOTROPIC);
  ::SetWindowOrgEx(dc, picture.left, picture.top, nullptr);
  ::SetWindowExtEx(dc, width, height, nullptr);
  ::SetViewportExtEx(dc, width, height, nullptr);
  const bool played = ::PlayMetaFile(dc, metafile);
  ::SetMapMode(dc, MM_TEXT);
  ::SelectObject(dc, old);
  const bool written = played && WriteBitmapFile(out, dc, bitmap, width, height);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  ::ReleaseDC(nullptr, screen);
  ::DeleteMetaFile(metafile);
  return written;
}

// The file read by the filter of its extension and its picture drawn;
// prints " filter <code> alert <alert> [bounds ... units ...]".
int ReadThroughFilter(const std::string& folder, const std::string& extension, const std::string& path,
                      const std::string& bitmapPath) {
  const std::string library = folder + "\\QV" + extension + "32.FLT";
  HMODULE module = ::LoadLibraryA(library.c_str());
  if (module == nullptr) return 3;  // no filter beside the tool
  // Entries bound by ordinal are cast through a plain function type.
  using Entry = void (*)();
  auto start = reinterpret_cast<graphic_filter::StartProc>(
      reinterpret_cast<Entry>(::GetProcAddress(module, MAKEINTRESOURCEA(1))));
  auto import = reinterpret_cast<graphic_filter::ImportProc>(
      reinterpret_cast<Entry>(::GetProcAddress(module, MAKEINTRESOURCEA(2))));
  HGLOBAL preferences = nullptr;
  if (start == nullptr || import == nullptr ||
      start(graphic_filter::kInterfaceVersion, "", &preferences, 0) != graphic_filter::kInterfaceVersion) {
    ::FreeLibrary(module);
    return 4;
  }
  graphic_filter::FileDescription description{};
  description.bytes[graphic_filter::kNoOptionsOffset] = 1;
  path.copy(reinterpret_cast<char*>(description.bytes + graphic_filter::kPathOffset),
            sizeof description.bytes - graphic_filter::kPathOffset - 1);
  graphic_filter::PictureResult picture{};
  const int filterCode = import(nullptr, &description, &picture, preferences);
  const int16_t importCode = tabulo::browse::FilterResultCode(filterCode);
  std::printf(" filter %d alert %d", int(importCode), tabulo::browse::PictureImportAlert(importCode));
  int result = 0;
  if (filterCode == 0 && picture.metafileBits != nullptr) {
    const uint8_t* given = static_cast<const uint8_t*>(::GlobalLock(picture.metafileBits));
    const std::vector<uint8_t> bits(given, given + ::GlobalSize(picture.metafileBits));
    ::GlobalUnlock(picture.metafileBits);
    ::GlobalFree(picture.metafileBits);
    std::printf(" bounds %d %d %d %d units %d", int(picture.left), int(picture.top), int(picture.right),
                int(picture.bottom), int(picture.unitsPerInch));
    if (!DrawMetafile(bits, picture, bitmapPath)) result = 5;
  }
  if (preferences != nullptr) ::GlobalFree(preferences);
  ::FreeLibrary(module);
  return result;
}

// A name with an extension is a picture file for the filter of that
// extension; any other names an EPS file.
int ReadOne(const std::string& folder, const std::string& base) {
  const std::string bitmapPath = base + ".drawn.bmp", codePath = base + ".ps";
  const size_t dot = base.find_last_of('.'), slash = base.find_last_of('\\');
  if (dot != std::string::npos && dot > slash) {
    std::string extension = base.substr(dot + 1);
    for (char& c : extension) c = char(std::toupper(static_cast<unsigned char>(c)));
    std::printf("file");
    const int result = ReadThroughFilter(folder, extension, base, bitmapPath);
    std::printf("\n");
    return result;
  }
  std::ifstream in(base + ".eps", std::ios::binary);
  const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), {}};
  EpsFileSections sections;
  const int16_t code = tabulo::browse::ReadEpsSections(file, &sections);
  std::printf("sections %d alert %d", code, tabulo::browse::PictureImportAlert(code));
  if (code != 0) {
    std::printf("\n");
    return 0;
  }
  const char* extension = sections.tiffPreview ? "TIF" : "WMF";
  char temporary[MAX_PATH] = {};
  ::GetTempPathA(MAX_PATH, temporary);
  const std::string previewPath = std::string(temporary) + "eps_preview." + extension;
  std::ofstream(previewPath, std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data() + sections.previewOffset), sections.previewLength);
  std::ofstream(codePath, std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data() + sections.codeOffset), sections.codeLength);
  std::printf(" preview %s", extension);
  const int result = ReadThroughFilter(folder, extension, previewPath, bitmapPath);
  std::printf("\n");
  ::DeleteFileA(previewPath.c_str());
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  int result = 0;
  for (int i = 3; i < argc; ++i) {
    std::printf("%s ", argv[i]);
    if (int code = ReadOne(argv[1], std::string(argv[2]) + "\\" + argv[i])) {
      std::printf("tool error %d\n", code);
      result = 1;
    }
  }
  return result;
}
