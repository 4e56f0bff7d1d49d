// The files of the Web folder as the router sees them: whether a request
// path names a servable file, its size and last-write time, its bytes in
// blocks, and the files remote administration writes. Every name passes
// `IsServableWebName` and `MakeWebPathText`'s dropping of climbing dots, and
// the resulting path must lie inside the Web folder. Request paths arrive in
// the Macintosh character set and are translated back for the file system.
#pragma once
#include <cstdio>
#include <memory>
#include <string>

#include "http_date.h"

namespace tabulo::web {

struct WebFolderLocation {
  std::string program_folder;  // ending in a separator
  std::string web_folder_name;
};

class WebFile {
 public:
  explicit WebFile(std::FILE* file) : file_(file) {}
  ~WebFile();
  WebFile(const WebFile&) = delete;
  WebFile& operator=(const WebFile&) = delete;
  int64_t size = 0;
  HttpDateParts write_time{};  // UTC
  // Up to `count` bytes; 0 at the end or on an error.
  size_t Read(char* buffer, size_t count);

 private:
  std::FILE* file_;
};

// The file path of a request path ("/folder/name.htm"), or empty when the
// name may not be served or would leave the Web folder.
std::string WebFilePath(const WebFolderLocation& location, const std::string& request_path);

// Opens a plain file (not a folder); null when it is missing or refused.
std::unique_ptr<WebFile> OpenWebFolderFile(const WebFolderLocation& location, const std::string& request_path);

// Creates or replaces a file with `bytes`, making missing folders along the
// path from the outermost in; false when the path is refused or a write fails.
bool WriteWebFolderFile(const WebFolderLocation& location, const std::string& request_path,
                        const std::string& bytes);

}  // namespace tabulo::web
