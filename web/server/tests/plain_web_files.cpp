// Plain Web folder files over the C library; see plain_web_files.h.
#include "plain_web_files.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdio>
#include <ctime>

namespace tabulo::web {
namespace {

#ifdef _WIN32
using FileStatus = struct _stat64;
int StatusOf(const std::string& path, FileStatus& status) { return _stat64(path.c_str(), &status); }
#else
using FileStatus = struct stat;
int StatusOf(const std::string& path, FileStatus& status) { return stat(path.c_str(), &status); }
#endif

HttpDateParts UtcParts(time_t seconds) {
  std::tm parts{};
#ifdef _WIN32
  gmtime_s(&parts, &seconds);
#else
  gmtime_r(&seconds, &parts);
#endif
  return HttpDateParts{uint16_t(parts.tm_year + 1900), uint16_t(parts.tm_mon + 1), uint16_t(parts.tm_wday),
                       uint16_t(parts.tm_mday),        uint16_t(parts.tm_hour),    uint16_t(parts.tm_min),
                       uint16_t(parts.tm_sec)};
}

class PlainWebFile : public WebFile {
 public:
  explicit PlainWebFile(std::FILE* file) : file_(file) {}
  ~PlainWebFile() override { std::fclose(file_); }
  size_t Read(char* buffer, size_t count) override { return std::fread(buffer, 1, count, file_); }

 private:
  std::FILE* file_;
};

}  // namespace

std::unique_ptr<WebFile> OpenPlainWebFile(const WebFolderLocation& location, const std::string& request_path) {
  const std::string path = WebFilePath(location, request_path);
  if (path.empty()) return nullptr;
  FileStatus status{};
  if (StatusOf(path, status) != 0 || (status.st_mode & S_IFMT) != S_IFREG) return nullptr;
  std::FILE* handle = std::fopen(path.c_str(), "rb");
  if (!handle) return nullptr;
  auto file = std::make_unique<PlainWebFile>(handle);
  file->size = int64_t(status.st_size);
  file->write_time = UtcParts(time_t(status.st_mtime));
  return file;
}

}  // namespace tabulo::web
