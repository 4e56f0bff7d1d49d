// The running system behind stored file references (windows_volumes.h).
#include "windows_volumes.h"

#include <windows.h>

#include <winnetwk.h>

#include "file_refs.h"

namespace tabulo::documents {
namespace {

// Answers the questions of stored file references with Win32 calls. Each method stands alone and
// keeps no state between calls; a failed system call comes back as false, an empty string or a
// path code, not as an exception. Folders are returned with their closing backslash, so a file
// name can be appended directly.
std::string WithSeparator(std::string folder) {
  if (folder.empty() || folder.back() != '\\') folder += '\\';
  return folder;
}

}  // namespace

std::vector<char> WindowsVolumes::Drives() {
  std::vector<char> drives;
  // Bit 0 stands for A, so a mask of 0x0C gives C and D.
  const DWORD mask = ::GetLogicalDrives();
  for (int i = 0; i < 26; ++i)
    if (mask & (1u << i)) drives.push_back(char('A' + i));
  return drives;
}

bool WindowsVolumes::Label(const std::string& root, std::string* label, bool* caseless) {
  char name[MAX_PATH + 1] = {};
  DWORD flags = 0;
  // On failure neither output is written.
  if (!::GetVolumeInformationA(root.c_str(), name, sizeof name, nullptr, nullptr, &flags, nullptr, 0)) return false;
  *label = name;
  *caseless = flags == 0;
  return true;
}

bool WindowsVolumes::FileExists(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  // A folder does not count as a file, and a path whose attributes cannot be read counts as
  // missing.
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string WindowsVolumes::ShortPath(const std::string& path) {
  char text[MAX_PATH + 1] = {};
  const DWORD length = ::GetShortPathNameA(path.c_str(), text, sizeof text);
  // On success the length leaves out the terminator; when the buffer is too small it is the size
  // needed, which is above MAX_PATH and is refused here.
  return length == 0 || length > MAX_PATH ? std::string() : std::string(text, length);
}

std::string WindowsVolumes::CurrentFolder() {
  char text[MAX_PATH + 1] = {};
  const DWORD length = ::GetCurrentDirectoryA(sizeof text, text);
  return length == 0 || length >= MAX_PATH ? std::string() : WithSeparator(std::string(text, length));
}

std::string WindowsVolumes::ProgramFolder() {
  char text[MAX_PATH + 1] = {};
  const DWORD length = ::GetModuleFileNameA(nullptr, text, sizeof text);
  // A truncated path returns the full buffer size and is dropped, as is a failure (0); the result
  // is then empty.
  std::string path(text, length < sizeof text ? length : 0);
  const size_t slash = path.rfind('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

int16_t WindowsVolumes::TrialOpen(const std::string& path) {
  // Sharing both reading and writing lets the trial succeed on a file that another program has
  // open for writing, if that program shares it too.
  HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    ::CloseHandle(file);
    return kPathFound;
  }
  const DWORD error = ::GetLastError();
  if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) return kRefFileBusy;
  return kPathFileNotFound;
}

bool WindowsVolumes::UniversalName(const std::string& path, std::string* universal) {
  // The call puts the structure first and the text it points to behind it in the same buffer,
  // hence the extra bytes; the name is copied out before the buffer goes.
  union {
    UNIVERSAL_NAME_INFOA info;
    char bytes[1024];
  } buffer;
  DWORD size = sizeof buffer;
  if (::WNetGetUniversalNameA(path.c_str(), UNIVERSAL_NAME_INFO_LEVEL, &buffer, &size) != NO_ERROR ||
      buffer.info.lpUniversalName == nullptr)
    return false;
  *universal = buffer.info.lpUniversalName;
  return true;
}

}  // namespace tabulo::documents
