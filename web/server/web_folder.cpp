// Web folder file access; see web_folder.h.
#include "web_folder.h"

#include <sys/stat.h>
#include <sys/types.h>

#include "char_buffer.h"
#include "request_path.h"
#include "web_paths.h"

#ifdef _WIN32
#include <direct.h>
#endif

namespace tabulo::web {
namespace {

#ifdef _WIN32
// Turns request paths into paths below the Web folder and writes files there. A request path is
// converted to the file system's character set, stripped of leading separators, checked as a name,
// joined to the folder and checked again as a finished path. An empty string stands for a refusal,
// and writing starts from that same result, so a refused name never reaches the disk.
constexpr char kSeparator = '\\';
int MakeFolder(const std::string& path) { return _mkdir(path.c_str()); }
#else
constexpr char kSeparator = '/';
int MakeFolder(const std::string& path) { return mkdir(path.c_str(), 0755); }
#endif

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

// Reads and discards blocks of at most 4096 bytes: a count of 10000 takes reads of 4096, 4096 and
// 1808 when each is filled. A count of zero or less succeeds without reading.
bool WebFile::Skip(int64_t count) {
  char block[4096];
  while (count > 0) {
    const size_t read = Read(block, size_t(count < int64_t(sizeof block) ? count : int64_t(sizeof block)));
    if (read == 0) return false;
    count -= int64_t(read);
  }
  return true;
}

std::string WebFolderPath(const WebFolderLocation& location) {
  std::string folder = location.program_folder + location.web_folder_name;
  for (char& c : folder)
    if (IsSeparator(c)) c = kSeparator;
  return folder;
}

std::string WebFileName(const std::string& request_path) {
  // Back to the file system's character set: the Windows ANSI names, or
  // the UTF-8 names of other systems.
#ifdef _WIN32
  CharBuffer ansi(int(request_path.size()), request_path.data(), 16);
  ansi.MacToAnsi();
  std::string name(ansi.CStr(), size_t(ansi.Length()));
#else
  std::string name = MacTextAsUtf8(request_path);
#endif
  while (!name.empty() && IsSeparator(name.front())) name.erase(0, 1);
  return name;
}

std::string WebFilePath(const WebFolderLocation& location, const std::string& request_path) {
  const std::string name = WebFileName(request_path);
  if (!IsServableWebName(name)) return std::string();
  std::string path =
      MakeWebPathText(location.program_folder, location.web_folder_name, name, WebPathPlace::kBelowWebFolder, "");
  if (path.empty()) return std::string();
  for (char& c : path)
    if (IsSeparator(c)) c = kSeparator;
  // Whatever the name held, the result must lie below the Web folder.
  const std::string folder = WebFolderPath(location) + kSeparator;
  // The separator ending `folder` keeps a sibling such as "WebOld" from passing for "Web". A
  // component that merely begins with two dots is refused too.
  if (path.compare(0, folder.size(), folder) != 0 || path.find(std::string(1, kSeparator) + "..") != std::string::npos)
    return std::string();
  return path;
}

bool WriteWebFolderFile(const WebFolderLocation& location, const std::string& request_path,
                        const std::string& bytes) {
  const std::string path = WebFilePath(location, request_path);
  if (path.empty()) return false;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    // Make the missing folders below the Web folder, from the outermost in.
    const size_t first = WebFolderPath(location).size() + 1;
    // For "a/b/x.htm" this makes "a", then "a/b". Results are ignored because a folder may already
    // exist; the second open decides.
    for (size_t at = path.find(kSeparator, first); at != std::string::npos; at = path.find(kSeparator, at + 1))
      MakeFolder(path.substr(0, at));
    file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
  }
  const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Closing writes out buffered bytes, so a full disk may show only here. The close comes first in
  // the test so that it also runs after a short write.
  return std::fclose(file) == 0 && written;
}

}  // namespace tabulo::web
