// Web folder paths on Windows: the program's folder, shortcut resolution
// through the shell's link objects and opening the files.
#include "web_files.h"

#include <cctype>
#include <memory>
#include <utility>

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "mac_appln.h"
#include "opened_file_path.h"
#include "string_lists.h"
#include "web_paths.h"

namespace tabulo::web {
namespace {

constexpr int kWebFolderEntry = 1;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool Exists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Whether `path` is `folder` or lies below it (letters compared without case).
bool IsInside(const std::string& path, const std::string& folder) {
  if (folder.empty() || path.size() < folder.size()) return false;
  if (::CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, path.c_str(), int(folder.size()), folder.c_str(),
                       int(folder.size())) != CSTR_EQUAL)
    return false;
  return path.size() == folder.size() || IsSeparator(path[folder.size()]) || IsSeparator(folder.back());
}

HANDLE OpenForReading(const std::string& path) {
  if (path.empty()) return INVALID_HANDLE_VALUE;
  return ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

}  // namespace

std::string WebFolderPath() { return MacAppln::ProgramFolder() + GetWebFolderName(); }

std::string GetWebFolderName() {
  std::string name = "Web";
  CharBuffer listed(0, 64);
  if (PluginStringLists* lists = InstalledPluginStringLists())
    if (lists->GetPluginListString(kMiscellaneousList, kWebFolderEntry, listed) && listed.Length() > 0)
      name.assign(listed.CStr(), size_t(listed.Length()));
  return name;
}

bool ResolveShortcut(const std::string& shortcut, std::string* target) {
  target->clear();
  wchar_t wide[MAX_PATH];
  if (::MultiByteToWideChar(CP_ACP, 0, shortcut.c_str(), -1, wide, MAX_PATH) == 0) return false;
  IShellLinkA* link = nullptr;
  if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(&link))))
    return false;
  IPersistFile* file = nullptr;
  bool resolved = false;
  char path[MAX_PATH] = {};
  if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    resolved = SUCCEEDED(file->Load(wide, STGM_READ)) &&
               SUCCEEDED(link->Resolve(nullptr, SLR_NO_UI | SLR_NOUPDATE | SLR_NOSEARCH | SLR_NOTRACK)) &&
               SUCCEEDED(link->GetPath(path, MAX_PATH, nullptr, SLGP_SHORTPATH)) && path[0] != 0;
    file->Release();
  }
  link->Release();
  if (resolved) *target = path;
  return resolved;
}

bool ResolveShortcutsInPath(const std::string& path, const std::string& webFolder, std::string* resolved,
                            std::string* resolvedWebFolder) {
  resolved->clear();
  if (path.size() < 2) return false;
  std::string root = webFolder;
  // A path that exists has no shortcut to resolve on its way: every part
  // of it exists too (one look instead of one for each part).
  if (Exists(path)) {
    *resolved = path;
    if (resolvedWebFolder) *resolvedWebFolder = root;
    return true;
  }
  std::string built = path.substr(0, 2);
  size_t at = 2;
  while (at < path.size()) {
    size_t end = at;
    while (end < path.size() && IsSeparator(path[end])) ++end;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    built += path.substr(at, end - at);
    at = end;
    if (Exists(built)) continue;
    std::string target;
    if (!ResolveShortcut(built + ".lnk", &target)) return false;
    // The Web folder's own shortcut beside the program moves the folder;
    // any other shortcut must stay inside it.
    const bool isWebFolder = ::CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, built.c_str(), -1,
                                              webFolder.c_str(), -1) == CSTR_EQUAL;
    if (isWebFolder)
      root = target;
    else if (!IsInside(target, root))
      return false;
    built = target;
  }
  *resolved = built;
  if (resolvedWebFolder) *resolvedWebFolder = root;
  return true;
}

std::string MakeWebPath(const std::string& name, const std::string& base) {
  const std::string text =
      MakeWebPathText(MacAppln::ProgramFolder(), GetWebFolderName(), name, WebPathPlace::kBelowWebFolder, base);
  std::string resolved;
  if (text.empty() || !ResolveShortcutsInPath(text, WebFolderPath(), &resolved)) return std::string();
  return resolved;
}

// The path of a name below the Web folder, or empty when the name or the
// request folder may not be served. The names are judged as Windows will
// see them: climbing ".." dropped.
std::string ServableWebPathText(const std::string& name, const std::string& base) {
  if (name.empty() || !IsServableWebName(DropClimbingDots(name)) ||
      (!base.empty() && !IsServableWebName(DropClimbingDots(base))))
    return std::string();
  return MakeWebPathText(MacAppln::ProgramFolder(), GetWebFolderName(), name, WebPathPlace::kBelowWebFolder, base);
}

int16_t OpenWebFile(const std::string& name, HANDLE* file, const std::string& base, std::string* opened) {
  *file = INVALID_HANDLE_VALUE;
  if (opened) opened->clear();
  const std::string text = ServableWebPathText(name, base);
  if (text.empty()) return -1;
  std::string resolved, root;
  if (ResolveShortcutsInPath(text, WebFolderPath(), &resolved, &root)) *file = OpenForReading(resolved);
  if (*file == INVALID_HANDLE_VALUE) return -1;
  // A name inside the folder may still be a link of the file system to
  // anywhere: the file actually opened must lie inside the Web folder, and
  // it is named by its own path.
  const std::string final = FinalPathOfOpenFile(*file, -1);
  if (!IsPathBelow(final, FinalPathOfFolder(root))) {
    ::CloseHandle(*file);
    *file = INVALID_HANDLE_VALUE;
    return -1;
  }
  if (opened) *opened = final;
  return 0;
}

int16_t OpenWebFileCached(WebFileCache& cache, const std::string& name, const std::string& base, WebFileRead* read) {
  *read = WebFileRead();
  // Looked up by the path the name resolves to and the Web folder it was
  // checked against, while the file (every link followed) keeps its stamp.
  std::string key;
  const std::string text = ServableWebPathText(name, base);
  std::string resolved, root;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!text.empty() && ResolveShortcutsInPath(text, WebFolderPath(), &resolved, &root) &&
      ::GetFileAttributesExA(resolved.c_str(), GetFileExInfoStandard, &data) &&
      !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    key = root + '\n' + resolved;
    const FileStamp stamp{uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32 | data.ftLastWriteTime.dwLowDateTime,
                          int64_t(uint64_t(data.nFileSizeHigh) << 32 | data.nFileSizeLow)};
    if (const CachedWebFile* kept = cache.Find(key, stamp)) {
      read->bytes = kept->bytes;
      read->opened = kept->final_path;
      read->stamp = kept->stamp;
      return 0;
    }
  }
  HANDLE file = INVALID_HANDLE_VALUE;
  if (OpenWebFile(name, &file, base, &read->opened) != 0) return -1;
  LARGE_INTEGER size{};
  read->stamp = FileStamp{GetFileWriteTime(file), ::GetFileSizeEx(file, &size) ? int64_t(size.QuadPart) : -1};
  if (key.empty() || !cache.Takes(read->stamp.size)) {
    read->handle = file;
    return 0;
  }
  std::string bytes(size_t(read->stamp.size), '\0');
  size_t got = 0;
  for (DWORD count = 0; got < bytes.size() && ::ReadFile(file, &bytes[got], DWORD(bytes.size() - got), &count, nullptr) &&
                        count > 0;)
    got += count;
  ::CloseHandle(file);
  bytes.resize(got);
  read->bytes = std::make_shared<const std::string>(std::move(bytes));
  FILETIME now;
  ::GetSystemTimeAsFileTime(&now);
  cache.Keep(key, CachedWebFile{read->opened, read->stamp, read->bytes},
             uint64_t(now.dwHighDateTime) << 32 | now.dwLowDateTime);
  return 0;
}

bool ReadWebFragment(const std::string& relativePath, std::string& text) {
  HANDLE file = INVALID_HANDLE_VALUE;
  std::string opened;
  if (OpenWebFile(relativePath, &file, "", &opened) != 0) return false;
  std::string extension = opened.size() >= 4 ? opened.substr(opened.size() - 4) : std::string();
  for (char& c : extension) c = char(std::tolower(uint8_t(c)));
  bool read = extension != ".tq5";
  char chunk[1024];
  DWORD count = 0;
  while (read && ::ReadFile(file, chunk, sizeof chunk, &count, nullptr) && count > 0) text.append(chunk, count);
  ::CloseHandle(file);
  return read;
}

uint64_t GetFileWriteTime(HANDLE file) {
  FILETIME written;
  if (!::GetFileTime(file, nullptr, nullptr, &written)) return 0;
  return uint64_t(written.dwHighDateTime) << 32 | written.dwLowDateTime;
}

int CompareTextNoCase(const char* text1, const char* text2, int length1, int length2) {
  return ::CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, text1, length1, text2, length2) - 2;
}

void OffsetXNRect(XNRect& rect, int16_t vertical, int16_t horizontal) {
  rect.top = int16_t(rect.top + vertical);
  rect.bottom = int16_t(rect.bottom + vertical);
  rect.left = int16_t(rect.left + horizontal);
  rect.right = int16_t(rect.right + horizontal);
}

}  // namespace tabulo::web
