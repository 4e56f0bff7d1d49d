// The movie platform of the Windows build. The player module "QuickTime.qts"
// is taken only by full path: the copy already loaded in the process, else the
// file in the program's folder, else in the system folder; never through the
// DLL search order, so a file planted beside a document cannot be loaded.
#include <windows.h>

#include <string>

#include "movie_player.h"
#include "transfer_modes.h"

namespace {

constexpr char kPlayerName[] = "QuickTime.qts";

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string PlayerPath() {
  char path[MAX_PATH];
  if (HMODULE loaded = GetModuleHandleA(kPlayerName)) {
    if (GetModuleFileNameA(loaded, path, MAX_PATH) > 0) return path;
  }
  DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  if (length > 0 && length < MAX_PATH) {
    std::string candidate = FolderOf(path) + kPlayerName;
    if (GetFileAttributesA(candidate.c_str()) != INVALID_FILE_ATTRIBUTES) return candidate;
  }
  UINT systemLength = GetSystemDirectoryA(path, MAX_PATH);
  if (systemLength > 0 && systemLength < MAX_PATH) return std::string(path) + "\\" + kPlayerName;
  return std::string();
}

class WindowsPlatform : public XMoviePlatform {
 public:
  int32_t LoadPlayer(XQTEntries* entries) override {
    std::string path = PlayerPath();
    if (path.empty()) return kXMovieNotLoadedErr;
    module_ = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (module_ == nullptr) return kXMovieNotLoadedErr;
    entries->callComponentFunctionWithStorage =
        reinterpret_cast<XQTEntryProc>(Entry("_CallComponentFunctionWithStorage"));
    entries->callComponent = reinterpret_cast<XQTEntryProc>(Entry("_CallComponent"));
    entries->dispatcher = reinterpret_cast<XQTDispatcherProc>(Entry("theQuickTimeDispatcher"));
    if (entries->callComponentFunctionWithStorage == nullptr || entries->callComponent == nullptr ||
        entries->dispatcher == nullptr) {
      UnloadPlayer();
      return kXMovieMissingEntryErr;
    }
    return kXMovieNoErr;
  }

  void UnloadPlayer() override {
    if (module_ != nullptr) FreeLibrary(module_);
    module_ = nullptr;
  }

  XNRect ToDeviceUnits(XMovieDeviceContext dc, const XNRect& logical) override {
    if (dc == nullptr) return logical;
    XNRect device;
    WinConvertToDP(static_cast<HDC>(dc), logical, device);
    return device;
  }

  XNPoint SetWindowOrigin(XMovieDeviceContext dc, XNPoint origin) override {
    POINT old{};
    SetWindowOrgEx(static_cast<HDC>(dc), origin.h, origin.v, &old);
    return XNPoint{static_cast<int16_t>(old.y), static_cast<int16_t>(old.x)};
  }

  uint32_t MessageTime() override { return static_cast<uint32_t>(GetMessageTime()); }
  uint32_t MessagePosition() override { return static_cast<uint32_t>(GetMessagePos()); }

  bool FreeGlobalMemory(XMovieRef memory) override {
    return GlobalFree(reinterpret_cast<HGLOBAL>(memory)) == nullptr;
  }

  void DeletePalette(XMovieRef palette) override { DeleteObject(reinterpret_cast<HGDIOBJ>(palette)); }

 private:
  // An export as a generic function pointer, which converts to any other.
  void (*Entry(const char* name))() { return reinterpret_cast<void (*)()>(GetProcAddress(module_, name)); }

  HMODULE module_ = nullptr;
};

} // namespace

XMoviePlatform& DefaultMoviePlatform() {
  static WindowsPlatform platform;
  return platform;
}
