// Paths and file specifications (file_specs.h).
#include "file_specs.h"

#include <cstring>

namespace tabulo::documents {

// Splits a path after its last backslash and joins the halves again, so `C:\a\b.qv` is held as
// `C:\a\` and `b.qv`. The record is cleared first and stays empty when a part is too long. A
// folder must leave one byte spare, so it ends in a zero, while the name is read by `nameLength`.
bool FileSpecFromPath(const std::string& path, QVFS* spec) {
  std::memset(spec, 0, sizeof *spec);
  size_t separator = path.find_last_of('\\');
  std::string folder = separator == std::string::npos ? "" : path.substr(0, separator + 1);
  std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
  if (name.size() > 255 || folder.size() >= sizeof spec->folder) return false;
  spec->nameLength = uint8_t(name.size());
  std::memcpy(spec->name, name.data(), name.size());
  std::memcpy(spec->folder, folder.data(), folder.size());
  return true;
}

std::string FileSpecName(const QVFS& spec) {
  return std::string(reinterpret_cast<const char*>(spec.name), spec.nameLength);
}

std::string FileSpecFolder(const QVFS& spec) { return std::string(spec.folder, strnlen(spec.folder, sizeof spec.folder)); }

std::string GetFileSpecPath(const QVFS& spec) {
  if (spec.nameLength == 0) return std::string();
  return FileSpecFolder(spec) + FileSpecName(spec);
}

}  // namespace tabulo::documents
