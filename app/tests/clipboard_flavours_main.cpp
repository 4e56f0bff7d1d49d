// Reads and writes the Windows clipboard's registered formats byte for byte,
// for tests that need what the program put there or need to hand it a
// flavour another program made (a damaged one among them):
//   clipboard_flavours get NAME OUT          the bytes of format NAME into OUT
//                                            (CF_DIB: the system's packed bitmap)
//   clipboard_flavours put NAME=FILE ...     the clipboard emptied, then each
//                                            format NAME given FILE's bytes
// NAME is a registered format's name, CF_DIB for the system's
// device-independent bitmap (FILE a packed bitmap: a .bmp file less its
// 14-byte file header) or CF_METAFILEPICT for a metafile picture (FILE its
// width and height in hundredths of a millimetre, 32 bits each, little-
// endian, then the metafile's bits).
// Exit status 0 when done, 1 when a format is missing or a file or the
// clipboard fails, 2 for wrong arguments.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool ReadFile(const char* path, std::vector<char>* bytes) {
  FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  bytes->clear();
  char buffer[4096];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes->insert(bytes->end(), buffer, buffer + got);
  const bool failed = std::ferror(file) != 0;
  return std::fclose(file) == 0 && !failed;
}

bool WriteFile(const char* path, const void* data, size_t size) {
  FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && written;
}

// The clipboard is another program's for a moment now and then: a few tries.
bool OpenTheClipboard() {
  for (int attempt = 0; attempt < 50; ++attempt) {
    if (::OpenClipboard(nullptr)) return true;
    ::Sleep(100);
  }
  return false;
}

int Get(const char* name, const char* out) {
  const UINT format = std::strcmp(name, "CF_DIB") == 0 ? UINT(CF_DIB) : ::RegisterClipboardFormatA(name);
  if (format == 0 || !OpenTheClipboard()) return 1;
  int status = 1;
  if (HANDLE data = ::GetClipboardData(format)) {
    if (const void* bytes = ::GlobalLock(data)) {
      status = WriteFile(out, bytes, ::GlobalSize(data)) ? 0 : 1;
      ::GlobalUnlock(data);
    }
  } else {
    std::fprintf(stderr, "no format %s on the clipboard\n", name);
  }
  ::CloseClipboard();
  return status;
}

// A metafile picture's block made from its file's bytes; null when they
// are no metafile.
HGLOBAL MetafilePictureBlock(const std::vector<char>& bytes) {
  if (bytes.size() <= 8) return nullptr;
  int32_t extent[2] = {};
  std::memcpy(extent, bytes.data(), sizeof extent);
  HMETAFILE metafile = ::SetMetaFileBitsEx(UINT(bytes.size() - 8), reinterpret_cast<const BYTE*>(bytes.data() + 8));
  if (metafile == nullptr) return nullptr;
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT));
  auto* picture = block != nullptr ? static_cast<METAFILEPICT*>(::GlobalLock(block)) : nullptr;
  if (picture == nullptr) {
    if (block != nullptr) ::GlobalFree(block);
    ::DeleteMetaFile(metafile);
    return nullptr;
  }
  *picture = METAFILEPICT{MM_ANISOTROPIC, extent[0], extent[1], metafile};
  ::GlobalUnlock(block);
  return block;
}

int Put(int count, char** pairs) {
  std::vector<std::pair<UINT, std::vector<char>>> formats;
  for (int i = 0; i < count; ++i) {
    const char* equals = std::strchr(pairs[i], '=');
    if (equals == nullptr || equals == pairs[i]) return 2;
    const std::string name(pairs[i], size_t(equals - pairs[i]));
    std::vector<char> bytes;
    const UINT format = name == "CF_DIB"            ? UINT(CF_DIB)
                        : name == "CF_METAFILEPICT" ? UINT(CF_METAFILEPICT)
                                                    : ::RegisterClipboardFormatA(name.c_str());
    if (format == 0 || !ReadFile(equals + 1, &bytes)) return 1;
    formats.emplace_back(format, std::move(bytes));
  }
  if (!OpenTheClipboard()) return 1;
  bool put = ::EmptyClipboard() != 0;
  for (const auto& [format, bytes] : formats) {
    if (format == CF_METAFILEPICT) {
      HGLOBAL block = put ? MetafilePictureBlock(bytes) : nullptr;
      put = block != nullptr && ::SetClipboardData(format, block) != nullptr;
      if (!put) {
        if (block != nullptr) ::GlobalFree(block);
        break;
      }
      continue;
    }
    HGLOBAL block = put ? ::GlobalAlloc(GMEM_MOVEABLE, bytes.size() ? bytes.size() : 1) : nullptr;
    void* at = block != nullptr ? ::GlobalLock(block) : nullptr;
    if (at == nullptr) {
      if (block != nullptr) ::GlobalFree(block);
      put = false;
      break;
    }
    if (!bytes.empty()) std::memcpy(at, bytes.data(), bytes.size());
    ::GlobalUnlock(block);
    if (::SetClipboardData(format, block) == nullptr) {
      ::GlobalFree(block);
      put = false;
    }
  }
  return ::CloseClipboard() && put ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "get") == 0) return Get(argv[2], argv[3]);
  if (argc >= 3 && std::strcmp(argv[1], "put") == 0) return Put(argc - 2, argv + 2);
  std::fprintf(stderr, "usage: clipboard_flavours get NAME OUT | put NAME=FILE ...\n");
  return 2;
}
