// The font preview cache's system side on Windows (see xfontfile_win.h).
// The file is looked for in the per-user data folder, the program's folder
// and the temporary folder; it is created, never over an existing file, in
// the data folder, the program's folder, the root of the Windows drive or
// the temporary folder, whichever allows it first.
#include "xfontfile_win.h"

#include <cstring>
#include <vector>

#include "core/xstring.h"
#include "intl/xintl.h"
#include "xapp.h"
#include "xregistry.h"
#include "xresource.h"

namespace {

// Both values are string ids, not registry text: XLoadString turns them into the section names
// that are passed to the registry.
constexpr uint32_t kFontSectionName = 24060;
constexpr uint32_t kPreferencesSectionName = 24072;

// Owns an open file handle and serves positioned reads and writes on it. Each ReadAt and WriteAt
// seeks from the start of the file first, so no call depends on where an earlier one left the file
// pointer.
class Win32File : public XFontFileStorage {
 public:
  // Takes over the handle, which must be valid. The destructor closes it, so the caller must not
  // close it as well.
  explicit Win32File(HANDLE file) : fFile(file) {}
  ~Win32File() override { ::CloseHandle(fFile); }
  // A failed seek or read gives 0, which a caller sees as a short read, the same as reading at the
  // end of the file.
  uint32_t ReadAt(uint32_t offset, void* buffer, uint32_t size) override {
    DWORD got = 0;
    if (::SetFilePointer(fFile, static_cast<LONG>(offset), nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) return 0;
    if (!::ReadFile(fFile, buffer, size, &got, nullptr)) return 0;
    return got;
  }
  bool WriteAt(uint32_t offset, const void* data, uint32_t size) override {
    DWORD put = 0;
    if (::SetFilePointer(fFile, static_cast<LONG>(offset), nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) return false;
    // A partial write counts as a failure, though the bytes already written stay in the file.
    return ::WriteFile(fFile, data, size, &put, nullptr) && put == size;
  }
  // SetEndOfFile cuts or extends the file at the current pointer, so the pointer has to be moved
  // to the new size first.
  bool SetSize(uint32_t size) override {
    return ::SetFilePointer(fFile, static_cast<LONG>(size), nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
           ::SetEndOfFile(fFile);
  }
  bool Flush() override { return ::FlushFileBuffers(fFile) != 0; }
  // A failed query reports 0, so it can't be told apart from an empty file.
  uint64_t Size() override {
    LARGE_INTEGER size{};
    return ::GetFileSizeEx(fFile, &size) ? static_cast<uint64_t>(size.QuadPart) : 0;
  }

 private:
  HANDLE fFile;
};

// Loads the two candidate file names from string resources. Both must load; with either one
// missing, opening and creating stop with kFontFileNoAccess.
bool FileNames(XCString names[2]) { return XLoadString(names[0], 24061) && XLoadString(names[1], 24062); }

XCString ProgramFolder() {
  char path[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  // A length of MAX_PATH means the path was cut off, so no folder is returned rather than a wrong
  // one.
  if (length == 0 || length >= MAX_PATH) return XCString();
  char* slash = std::strrchr(path, '\\');
  if (slash == nullptr) return XCString();
  // Cuts after the last backslash and keeps it: "C:\App\x.exe" becomes "C:\App\".
  slash[1] = '\0';
  return XCString(path);
}

XCString TempFolder() {
  char path[MAX_PATH] = {};
  const DWORD length = ::GetTempPathA(MAX_PATH, path);
  // For a buffer that is too small, GetTempPath returns the size it needs, so a result of MAX_PATH
  // or more means the buffer holds no usable path.
  return length != 0 && length < MAX_PATH ? XCString(path) : XCString();
}

XCString DataFolder() {
  char path[MAX_PATH] = {};
  return XGetAppDataFolder(path, MAX_PATH) ? XCString(path) : XCString();
}

// Takes the drive from the Windows folder, so "D:\Windows" gives "D:\". When the call fails or the
// path doesn't start with a drive letter, "C:\" is used.
XCString WindowsDriveRoot() {
  char path[MAX_PATH] = {};
  const UINT length = ::GetWindowsDirectoryA(path, MAX_PATH);
  if (length >= 2 && length < MAX_PATH && path[1] == ':') return XCString(path, 2) + "\\";
  return XCString("C:\\");
}

XCString WithSeparator(const XCString& folder) {
  // An empty folder stays empty, which the callers take as "skip this folder", and a root such as
  // "C:\" doesn't get a second backslash.
  if (folder.IsEmpty() || folder[folder.GetLength() - 1] == '\\') return folder;
  return folder + "\\";
}

// Carries the callback through GDI's single LPARAM and records whether it asked to stop, which
// becomes the result of EnumerateFaces.
struct EnumerationState {
  const std::function<bool(const XFontFace&)>* each;
  bool stopped = false;
};

int CALLBACK EachFace(const LOGFONTA* logFont, const TEXTMETRICA* metrics, DWORD, LPARAM data) {
  auto* state = reinterpret_cast<EnumerationState*>(data);
  XFontFace face;
  face.name = logFont->lfFaceName;
  face.kind = FontKindFromPitchAndFamily(metrics->tmPitchAndFamily);
  // Points at GDI's own structure, which is good only during this callback; a sample of the face
  // must be made before the callback returns.
  face.systemFont = logFont;
  if (!(*state->each)(face)) {
    state->stopped = true;
    // Returning 0 ends GDI's enumeration, while any other value continues it.
    return 0;
  }
  return 1;
}

}  // namespace

// Falls back to the default text when there is no registry object or the section name can't be
// loaded.
std::string XReadFontProfileString(const char* valueName, const char* defaultText) {
  XCString section;
  XRegistry* registry = XGetAppRegistry();
  if (registry == nullptr || !XLoadString(section, kFontSectionName)) return defaultText;
  XCString value;
  registry->Read(section, valueName, value, defaultText);
  return std::string(static_cast<const char*>(value));
}

bool XWriteFontProfileString(const char* valueName, const char* text) {
  XCString section;
  XRegistry* registry = XGetAppRegistry();
  return registry != nullptr && XLoadString(section, kFontSectionName) && registry->Write(section, valueName, text);
}

// The caller owns the returned context and must release it with DeleteDC.
HDC XCreateDefaultPrinterIC() {
  char device[256] = {};
  XCString section;
  XCString printer;
  XRegistry* registry = XGetAppRegistry();
  if (registry != nullptr && XLoadString(section, kPreferencesSectionName) && registry->Read(section, "Printer", printer) &&
      !printer.IsEmpty()) {
    lstrcpynA(device, printer, sizeof device);
  } else {
    ::GetProfileStringA("windows", "device", "", device, sizeof device);
  }
  // "name,driver,port": the name up to the first ",", then the two tokens.
  char* driver = std::strchr(device, ',');
  // Without a first comma there is no driver name, so the entry can't name a printer. "Laser,
  // winspool, LPT1:" splits into device "Laser", driver "winspool" and port "LPT1:".
  if (device[0] == '\0' || driver == nullptr) return nullptr;
  *driver++ = '\0';
  while (*driver == ' ') ++driver;
  char* port = std::strchr(driver, ',');
  // A missing second comma leaves the port null, and the context is then created without one.
  if (port != nullptr) {
    *port++ = '\0';
    while (*port == ' ') ++port;
  }
  return ::CreateICA(driver, device, port, nullptr);
}

FontFileErrors XWinFontFileHost::OpenExisting(bool forWriting, std::unique_ptr<XFontFileStorage>* out) {
  XCString names[2];
  if (!FileNames(names)) return kFontFileNoAccess;
  XCString found;
  // Both names are tried in one folder before the next folder is looked at.
  for (const XCString& folder : {DataFolder(), ProgramFolder(), TempFolder()}) {
    if (folder.IsEmpty()) continue;
    for (const XCString& name : names) {
      const XCString path = WithSeparator(folder) + name;
      if (::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) {
        found = path;
        break;
      }
    }
    // The inner break leaves only the loop over names; this one ends the search, so the first
    // match wins.
    if (!found.IsEmpty()) break;
  }
  if (found.IsEmpty()) return kFontFileFailed;
  // Recorded before the file is opened, so that DeleteFile can remove it even when opening fails.
  fPath = static_cast<const char*>(found);
  HANDLE file = INVALID_HANDLE_VALUE;
  // Share mode 0 makes the writing handle exclusive. If that open fails, a shared read is tried,
  // which only finds out whether the file is readable.
  if (forWriting)
    file = ::CreateFileA(found, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_RANDOM_ACCESS, nullptr);
  const bool writable = file != INVALID_HANDLE_VALUE;
  if (!writable)
    file = ::CreateFileA(found, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_RANDOM_ACCESS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return kFontFileFailed;
  // The read handle has served its purpose as a probe. The caller gets kFontFileReadOnly with
  // `out` untouched and must open again for reading.
  if (forWriting && !writable) {
    ::CloseHandle(file);
    return kFontFileReadOnly;
  }
  *out = std::make_unique<Win32File>(file);
  return kFontFileNoError;
}

FontFileErrors XWinFontFileHost::CreateNew(std::unique_ptr<XFontFileStorage>* out) {
  XCString names[2];
  if (!FileNames(names)) return kFontFileNoAccess;
  FontFileErrors result = kFontFileFailed;
  for (const XCString& folder : {DataFolder(), ProgramFolder(), WindowsDriveRoot(), TempFolder()}) {
    if (folder.IsEmpty()) continue;
    for (const XCString& name : names) {
      const XCString path = WithSeparator(folder) + name;
      // MAX_PATH counts the terminating NUL, so a path may have at most 259 characters.
      if (path.GetLength() + 1 > MAX_PATH) continue;
      HANDLE file = ::CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_FLAG_RANDOM_ACCESS,
                                  nullptr);
      if (file != INVALID_HANDLE_VALUE) {
        fPath = static_cast<const char*>(path);
        *out = std::make_unique<Win32File>(file);
        return kFontFileNoError;
      }
      switch (::GetLastError()) {
        case ERROR_ACCESS_DENIED:
        case ERROR_INVALID_ACCESS:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_FILE_EXISTS:
        case ERROR_DRIVE_LOCKED:
          return kFontFileNoAccess;
        default:
          result = kFontFileFailed;
      }
    }
  }
  return result;
}

// Does nothing until a file has been found or created. The storage object must be destroyed first,
// since its handle doesn't share delete access and the deletion would fail.
void XWinFontFileHost::DeleteFile() {
  if (!fPath.empty()) ::DeleteFileA(fPath.c_str());
}

bool XWinFontFileHost::EnumerateFaces(int pass, const std::function<bool(const XFontFace&)>& each) {
  EnumerationState state{&each};
  // An information context is enough here, as the printer is only asked for its faces and nothing
  // is drawn on it.
  if (pass == 0) {
    HDC printer = XCreateDefaultPrinterIC();
    if (printer == nullptr) return true;  // no printer: only the display's faces
    ::EnumFontFamiliesA(printer, nullptr, EachFace, reinterpret_cast<LPARAM>(&state));
    ::DeleteDC(printer);
    // A pass stopped by the callback counts as failed, and running through all faces as success.
    return !state.stopped;
  }
  HDC screen = ::GetDC(nullptr);
  if (screen == nullptr) return false;
  ::EnumFontFamiliesA(screen, nullptr, EachFace, reinterpret_cast<LPARAM>(&state));
  ::ReleaseDC(nullptr, screen);
  return !state.stopped;
}

bool XWinFontFileHost::MakeSample(const XFontFace& face, XFontSample* sample) {
  // Shows the status text followed by the face name while the sample is made; without an
  // application object this is skipped.
  if (XApp* app = XGetApp()) {
    XCString status;
    XLoadString(status, kFontFileStatusText);
    status += XCString(face.name.c_str());
    XString text;
    text.DoStrCopy(static_cast<const char*>(status), status.GetLength());
    app->DisplayStatusMessage(text);
  }
  LOGFONTA logFont = face.systemFont != nullptr ? *static_cast<const LOGFONTA*>(face.systemFont) : LOGFONTA{};
  if (face.systemFont == nullptr) lstrcpynA(logFont.lfFaceName, face.name.c_str(), LF_FACESIZE);
  // A negative height asks for the character height without internal leading, so the cell height
  // read from the metrics below can exceed 12.
  logFont.lfHeight = -12;
  logFont.lfWidth = logFont.lfEscapement = logFont.lfOrientation = 0;
  HFONT font = ::CreateFontIndirectA(&logFont);
  HDC screen = ::GetDC(nullptr);
  HDC memory = screen != nullptr ? ::CreateCompatibleDC(screen) : nullptr;
  bool ok = font != nullptr && memory != nullptr;
  if (ok) {
    HGDIOBJ oldFont = ::SelectObject(memory, font);
    SIZE extent{};
    TEXTMETRICA metrics{};
    ::GetTextExtentPoint32A(memory, face.name.c_str(), static_cast<int>(face.name.size()), &extent);
    ::GetTextMetricsA(memory, &metrics);
    // Keeps the bitmap at least one pixel wide for a name without extent.
    const int width = extent.cx > 0 ? extent.cx : 1;
    const int height = metrics.tmHeight > 0 ? metrics.tmHeight : 12;
    HBITMAP bitmap = ::CreateBitmap(width, height, 1, 1, nullptr);
    ok = bitmap != nullptr;
    if (ok) {
      // A new bitmap's contents are undefined, so it is filled white before the text is drawn. It
      // is selected out again before its bits are read and it is deleted.
      HGDIOBJ oldBitmap = ::SelectObject(memory, bitmap);
      RECT all{0, 0, width, height};
      ::FillRect(memory, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
      ::SetTextColor(memory, RGB(0, 0, 0));
      ::SetBkColor(memory, RGB(255, 255, 255));
      ::SetBkMode(memory, TRANSPARENT);
      ::TextOutA(memory, 0, 0, face.name.c_str(), static_cast<int>(face.name.size()));
      ::SelectObject(memory, oldBitmap);
      BITMAP info{};
      ::GetObjectA(bitmap, sizeof info, &info);
      XFontBitmapHeader header;
      header.width = info.bmWidth;
      header.height = info.bmHeight;
      header.widthBytes = info.bmWidthBytes;
      // Rows of this kind of bitmap are padded to 16 bits: a 100 x 15 sample has 14 bytes per row,
      // 210 bytes of bits and 234 bytes with the header.
      const size_t bytes = size_t(info.bmWidthBytes) * size_t(info.bmHeight);
      sample->assign(kFontBitmapHeaderSize + bytes, 0);
      header.Write(sample->data());
      // Anything short of the full number of bytes fails the sample.
      ok = ::GetBitmapBits(bitmap, static_cast<LONG>(bytes), sample->data() + kFontBitmapHeaderSize) ==
           static_cast<LONG>(bytes);
      ::DeleteObject(bitmap);
    }
    ::SelectObject(memory, oldFont);
  }
  // Reached on failure too, so each handle is tested. The font goes last, after the context that
  // used it.
  if (memory != nullptr) ::DeleteDC(memory);
  if (screen != nullptr) ::ReleaseDC(nullptr, screen);
  if (font != nullptr) ::DeleteObject(font);
  return ok;
}

int XWinFontFileHost::CompareFaceNames(const char* a, const char* b) {
  // CompareString returns 1, 2 or 3 for less, equal or greater; subtracting CSTR_EQUAL (2) gives
  // the usual -1, 0 or 1.
  return ::CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a, -1, b, -1) - CSTR_EQUAL;
}

std::string XWinFontFileHost::FontSetting(int16_t nameId, const char* defaultText) {
  XCString name;
  if (!XLoadString(name, static_cast<uint32_t>(nameId))) return defaultText;
  return XReadFontProfileString(name, defaultText);
}

std::string XWinFontFileHost::ProfileString(const char* valueName, const char* defaultText) {
  return XReadFontProfileString(valueName, defaultText);
}

bool XWinFontFileHost::WriteProfileString(const char* valueName, const char* text) {
  return XWriteFontProfileString(valueName, text);
}

int16_t XWinFontFileHost::SystemCodeSet() {
  CHARSETINFO info{};
  // With TCI_SRCCODEPAGE the code page number itself is passed in the pointer argument, hence the
  // cast; it is not an address.
  if (!::TranslateCharsetInfo(reinterpret_cast<DWORD*>(static_cast<uintptr_t>(::GetACP())), &info, TCI_SRCCODEPAGE))
    return 0;
  return XWinCharSetToCodeSet(static_cast<int16_t>(info.ciCharset));
}

int16_t XWinFontFileHost::FontNameToCodeSet(const char* name) {
  // The character set the face is first enumerated with.
  LOGFONTA wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  lstrcpynA(wanted.lfFaceName, name, LF_FACESIZE);
  // Stays in effect when no screen context is available or no face of that name is enumerated.
  int charSet = ANSI_CHARSET;
  HDC screen = ::GetDC(nullptr);
  if (screen != nullptr) {
    ::EnumFontFamiliesExA(
        screen, &wanted,
        [](const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM data) -> int {
          *reinterpret_cast<int*>(data) = font->lfCharSet;
          // Stops after the first face, so later character sets of the same face don't overwrite
          // the result.
          return 0;
        },
        reinterpret_cast<LPARAM>(&charSet), 0);
    ::ReleaseDC(nullptr, screen);
  }
  return XWinCharSetToCodeSet(static_cast<int16_t>(charSet));
}
