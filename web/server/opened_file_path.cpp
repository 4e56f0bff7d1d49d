// Final paths of open files; see opened_file_path.h.
#include "opened_file_path.h"

#include <climits>
#include <cstdlib>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace tabulo::web {
namespace {

bool IsSeparator(char c) {
#ifdef _WIN32
  return c == '\\' || c == '/';
#else
  return c == '/';
#endif
}

#ifdef _WIN32
// "\\?\C:\x" -> "C:\x", "\\?\UNC\server\share" -> "\\server\share".
std::string WithoutLongPrefix(std::string path) {
  // This test must come first, because the shorter prefix below matches these paths too. Position
  // 7 is the backslash after UNC, so one more in front gives the two that start a share's path.
  if (path.compare(0, 8, "\\\\?\\UNC\\") == 0) return "\\" + path.substr(7);
  if (path.compare(0, 4, "\\\\?\\") == 0) return path.substr(4);
  return path;
}
#endif

}  // namespace

std::string FinalPathOfOpenFile(void* handle, int descriptor) {
#ifdef _WIN32
  (void)descriptor;
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return std::string();
  char path[MAX_PATH + 16];
  const DWORD length = ::GetFinalPathNameByHandleA(static_cast<HANDLE>(handle), path, sizeof path,
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  // Zero is a failure; a result as large as the buffer is the size that would have been needed,
  // with no usable path in it.
  if (length == 0 || length >= sizeof path) return std::string();
  return WithoutLongPrefix(std::string(path, length));
#else
  (void)handle;
  if (descriptor < 0) return std::string();
  // The kernel's own name of the open file: no second lookup of the name
  // that a link swapped meanwhile could redirect.
  const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
  char path[PATH_MAX];
  const ssize_t length = ::readlink(link.c_str(), path, sizeof path);
  // readlink cuts a long path without saying so and adds no terminating zero, so a completely
  // filled buffer counts as a failure and the string is built from the length.
  if (length <= 0 || size_t(length) >= sizeof path) return std::string();
  return std::string(path, size_t(length));
#endif
}

std::string FinalPathOfStream(std::FILE* stream) {
  if (!stream) return std::string();
#ifdef _WIN32
  return FinalPathOfOpenFile(reinterpret_cast<void*>(::_get_osfhandle(::_fileno(stream))), -1);
#else
  return FinalPathOfOpenFile(nullptr, ::fileno(stream));
#endif
}

std::string FinalPathOfFolder(const std::string& folder) {
#ifdef _WIN32
  // Windows opens a folder only with the backup flag; no access rights are asked for, as only its
  // path is wanted.
  HANDLE handle = ::CreateFileA(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::string();
  const std::string path = FinalPathOfOpenFile(handle, -1);
  ::CloseHandle(handle);
  return path;
#else
  char* resolved = ::realpath(folder.c_str(), nullptr);
  if (!resolved) return std::string();
  std::string path = resolved;
  std::free(resolved);
  return path;
#endif
}

bool IsPathBelow(const std::string& path, const std::string& folder) {
  // A folder is not below itself. The size check also keeps the index path[folder.size()] at the
  // end within the path.
  if (folder.empty() || path.size() <= folder.size()) return false;
#ifdef _WIN32
  if (::CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, path.c_str(), int(folder.size()), folder.c_str(),
                       int(folder.size())) != CSTR_EQUAL)
    return false;
#else
  if (path.compare(0, folder.size(), folder) != 0) return false;
#endif
  // The match must end at a component's border: "/srv/Website/x" begins with "/srv/Web", but its
  // character 8 is 's', so it is not below. A folder that ends in a separator, such as "/", has
  // its border already.
  return IsSeparator(folder.back()) || IsSeparator(path[folder.size()]);
}

// A path without a separator comes back whole, and one that ends in a separator gives an empty
// string.
std::string LastPathComponent(const std::string& path) {
  size_t at = path.size();
  while (at > 0 && !IsSeparator(path[at - 1])) --at;
  return path.substr(at);
}

}  // namespace tabulo::web
