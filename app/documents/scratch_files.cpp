// Scratch file names and the start-up clean-up (scratch_files.h).
#include "scratch_files.h"

#include <cctype>

namespace tabulo::documents {
namespace {

// Spelled out as ranges so that the answer does not depend on the locale and a byte above 127 is
// never a letter.
bool IsAsciiAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string WithSeparator(std::string path) {
  if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
  return path;
}

}  // namespace

// With counter 7, "My File.v2.TQ5" gives "My_File7.tmp"; a name without a dot is used whole,
// because substr takes npos as the rest of the string.
std::string ScratchFileName(const std::string& documentName, int counter) {
  std::string stem = documentName.substr(0, documentName.find('.'));
  if (stem.size() > 28) stem.resize(28);
  for (char& c : stem)
    if (!IsAsciiAlnum(c)) c = '_';
  std::string name = stem + std::to_string(counter) + ".tmp";
  if (name.size() > 255) name.resize(255);
  return name;
}

bool IsScratchFileName(const std::string& fileName) {
  // One counter digit and ".tmp" make the shortest name, and the subtractions of 4 below cannot
  // wrap.
  if (fileName.size() < 5) return false;
  std::string extension = fileName.substr(fileName.size() - 4);
  for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (extension != ".tmp") return false;
  std::string body = fileName.substr(0, fileName.size() - 4);
  // Ends as the length of the stem: "My_File12" leaves 7, and the two characters after it are the
  // counter.
  size_t digits = body.size();
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(body[digits - 1]))) --digits;
  // A counter, and a stem of at most 28 characters made as ScratchFileName makes it.
  if (digits == body.size() || body.size() - digits > 3 || digits > 28) return false;
  for (size_t i = 0; i < digits; ++i)
    if (!IsAsciiAlnum(body[i]) && body[i] != '_') return false;
  return true;
}

std::vector<std::string> RemoveStaleScratchFiles(const std::string& folder, TempFolderSystem& system) {
  std::vector<std::string> removed;
  std::string base = WithSeparator(folder);
  for (const std::string& name : system.TmpFiles(base)) {
    std::string path = base + name;
    if (path.size() >= 260 || !IsScratchFileName(name)) continue;
    if (!system.OpensAsDatabaseExclusively(path)) continue;
    // A file that cannot be deleted is left out of the result, and the walk goes on.
    if (system.Delete(path)) removed.push_back(name);
  }
  return removed;
}

std::string ChooseTempFolder(const std::string& configured, const std::string& systemTemp,
                             const std::string& appDataFolder, TempFolderProbe& probe) {
  std::string path = configured.empty() ? systemTemp : configured;
  // Cut before the tests, so that the folder probed is the one returned.
  if (path.size() > 255) path.resize(255);
  if (!probe.IsFolder(path) || !probe.CanCreateMarker(WithSeparator(path))) path = appDataFolder;
  return WithSeparator(path);
}

}  // namespace tabulo::documents
