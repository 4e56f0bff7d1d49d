// Plain Web folder files over the C library; see plain_web_files.h.
#include "plain_web_files.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdio>
#include <ctime>

#include "opened_file_path.h"

namespace tabulo::web {
namespace {

#ifdef _WIN32
using FileStatus = struct _stat64;
// Asks the open stream, not the path, so type, size and time belong to the file that will be read,
// even if the name is given to another file meanwhile.
int StatusOf(std::FILE* file, FileStatus& status) { return _fstat64(_fileno(file), &status); }
#else
using FileStatus = struct stat;
int StatusOf(std::FILE* file, FileStatus& status) { return fstat(fileno(file), &status); }
#endif

// tm counts years from 1900 and months from 0, so 94 and 10 become 1994 and 11; the weekday stays
// as it is, 0 for Sunday.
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

// Owns the stream from construction on and closes it when destroyed.
class PlainWebFile : public WebFile {
 public:
  explicit PlainWebFile(std::FILE* file) : file_(file) {}
  ~PlainWebFile() override { std::fclose(file_); }
  size_t Read(char* buffer, size_t count) override { return std::fread(buffer, 1, count, file_); }
  // Counts from the current position. Seeking past the end of a file succeeds too, so true does
  // not prove that bytes are left to read.
  bool Skip(int64_t count) override {
#ifdef _WIN32
    return _fseeki64(file_, count, SEEK_CUR) == 0;
#else
    return fseeko(file_, off_t(count), SEEK_CUR) == 0;
#endif
  }

 private:
  std::FILE* file_;
};

}  // namespace

std::unique_ptr<WebFile> OpenPlainWebFile(const WebFolderLocation& location, const std::string& request_path) {
  const std::string path = WebFilePath(location, request_path);
  if (path.empty()) return nullptr;
  std::FILE* handle = std::fopen(path.c_str(), "rb");
  if (!handle) return nullptr;
  // Wrapped before the checks, so a refusal further down closes the stream by destroying the
  // object.
  auto file = std::make_unique<PlainWebFile>(handle);
  // What was opened, links followed, must be a plain file inside the Web
  // folder; its own name says whether it is a database file.
  FileStatus status{};
  const std::string opened = FinalPathOfStream(handle);
  // Masking with S_IFMT leaves the type bits alone, without the permissions.
  if (StatusOf(handle, status) != 0 || (status.st_mode & S_IFMT) != S_IFREG ||
      !IsPathBelow(opened, FinalPathOfFolder(WebFolderPath(location))))
    return nullptr;
  file->target_name = LastPathComponent(opened);
  file->size = int64_t(status.st_size);
  file->write_time = UtcParts(time_t(status.st_mtime));
  return file;
}

}  // namespace tabulo::web
