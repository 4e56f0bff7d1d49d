// The rebuild's temporary database file, created exclusively.
#include <cstring>
#include <string>

#include "os/native_files.h"
#include "os/os_file_layer.h"
#include "rebuild/rebuild.h"

namespace tabulo::engine {

constexpr int kTemporaryNameAttempts = 20;

EngineErr CreateTemporaryFile(const QVFS* near, uint32_t seconds, QVFS* made) {
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    // The sum is taken in 64 bits, so it cannot wrap: seconds 4294967295 on attempt 1 gives
    // 4294967296, which is cut to 94967296 and named 94967296.tmp.
    std::string digits = std::to_string(uint64_t(seconds) + uint64_t(attempt));
    if (digits.size() > 8) digits = digits.substr(digits.size() - 8);
    std::string name = digits + ".tmp";
    *made = *near;
    made->nameLength = uint8_t(name.size());
    memcpy(made->name, name.data(), name.size());
    char path[kMaxEnginePath + 1];
    if (!ConvertQVFileSpec(made, path)) return kErrBadName;
    NativeOpenRequest request;
    request.access = NativeAccess::Write;
    request.sharing = NativeSharing::None;
    request.create = NativeCreate::CreateNew;  // never an existing file
    request.temporary = true;
    OSHandle handle = nullptr;
    // Any failure to open, not just a name already taken, moves on to the next number. After the
    // last attempt the caller gets kErrCreateFailed whatever the cause, with made still holding
    // the last name tried.
    if (NativeOpen(path, request, &handle) == kEngineNoErr) {
      NativeClose(handle);
      return kEngineNoErr;
    }
  }
  return kErrCreateFailed;
}

}  // namespace tabulo::engine
