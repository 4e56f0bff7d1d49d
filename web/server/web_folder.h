// The files of the Web folder as the router sees them: an open file with its
// size, last-write time and bytes in blocks (opened by the plug-in's
// `OpenWebFile`, which follows shortcuts, through the router's seams), and
// the files remote administration writes. Every written name passes
// `IsServableWebName` and `MakeWebPathText`'s dropping of climbing dots, and
// the resulting path must lie inside the Web folder. Request paths arrive in
// the Macintosh character set and are translated back for the file system.
#pragma once
#include <memory>
#include <string>

#include "http_date.h"

namespace tabulo::web {

struct WebFolderLocation {
  std::string program_folder;  // ending in a separator
  std::string web_folder_name;
};

// One open file of the Web folder.
class WebFile {
 public:
  WebFile() = default;
  virtual ~WebFile() = default;
  WebFile(const WebFile&) = delete;
  WebFile& operator=(const WebFile&) = delete;
  int64_t size = 0;
  HttpDateParts write_time{};  // UTC
  // The name (last component) of the file actually opened when a shortcut
  // stood in for the requested one; the rights a file needs are judged by
  // it too, so a shortcut never hands out a database file as a page.
  std::string target_name;
  // Up to `count` bytes; 0 at the end or on an error.
  virtual size_t Read(char* buffer, size_t count) = 0;
  // Moves `count` bytes on (by reading them, unless the file can seek);
  // false when the file ends first or fails.
  virtual bool Skip(int64_t count);
};

// The Web folder's own path, with the platform's separators.
std::string WebFolderPath(const WebFolderLocation& location);

// The file path of a request path ("/folder/name.htm"), or empty when the
// name may not be served or would leave the Web folder.
std::string WebFilePath(const WebFolderLocation& location, const std::string& request_path);

// A request path in the file system's character set, without its leading
// separators: the name the Web folder's opener is given.
std::string WebFileName(const std::string& request_path);

// Creates or replaces a file with `bytes`, making missing folders along the
// path from the outermost in; false when the path is refused or a write fails.
bool WriteWebFolderFile(const WebFolderLocation& location, const std::string& request_path,
                        const std::string& bytes);

}  // namespace tabulo::web
