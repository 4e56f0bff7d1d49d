// Shortcut resolution on POSIX: the system has no Windows shortcut files, so
// an existing path is its own answer and a missing one has none.
#include <cstring>
#include <string>

#include "os/native_files.h"
#include "os/os_file_layer.h"

bool Resolve95Shortcut(void*, const char* path, char* pathOut, bool) {
  std::string given(path);
  if (!tabulo::engine::NativeFileExists(given, nullptr) && !tabulo::engine::NativeFolderExists(given))
    return false;
  size_t length = strnlen(path, kMaxEnginePath);
  memcpy(pathOut, path, length);
  pathOut[length] = 0;
  return true;
}
