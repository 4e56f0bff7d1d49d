// The output file through the C library (unbuffered, so that a full disk is
// seen at the write that meets it) and the export's own buffer.
#include "export_output.h"

#include <cerrno>
#include <cstring>

#include "exchange_file_errors.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace tabulo::exchange {
namespace {

int16_t LastError() { return FileErrorFromErrno(errno); }

// Replaces `target` by `source` in one step.
int16_t ReplaceFile(const std::string& source, const std::string& target) {
#ifdef _WIN32
  if (MoveFileExA(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) return kFileNoError;
  switch (GetLastError()) {
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return kFileVolumeLocked;
    case ERROR_DISK_FULL: return kFileDiskFull;
    case ERROR_PATH_NOT_FOUND: return kFileFolderNotFound;
    default: return kFileIoError;
  }
#else
  return std::rename(source.c_str(), target.c_str()) == 0 ? kFileNoError : LastError();
#endif
}

}  // namespace

ExportOutputFile::~ExportOutputFile() { Close(false); }

int16_t ExportOutputFile::Open(const std::string& path) {
  path_ = path;
  errno = 0;
  // An existing file must be writable; opening it for update changes nothing.
  if (std::FILE* existing = std::fopen(path.c_str(), "rb")) {
    std::fclose(existing);
#ifdef _WIN32
    // A read-only file is never replaced, whoever runs the program.
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) return kFileVolumeLocked;
#endif
    std::FILE* probe = std::fopen(path.c_str(), "r+b");
    if (probe == nullptr) return errno == 0 ? kFileVolumeLocked : LastError();
    std::fclose(probe);
  } else if (errno != ENOENT && errno != 0) {
    return LastError();
  }
  temporaryPath_ = path + "~export";
  errno = 0;
  file_ = std::fopen(temporaryPath_.c_str(), "wb");
  if (file_ == nullptr) return errno == 0 ? kFileIoError : LastError();
  std::setvbuf(file_, nullptr, _IONBF, 0);
  return kFileNoError;
}

int16_t ExportOutputFile::Write(const uint8_t* bytes, size_t length) {
  if (file_ == nullptr) return kFileIoError;
  errno = 0;
  if (length > 0 && std::fwrite(bytes, 1, length, file_) != length) return errno == 0 ? kFileDiskFull : LastError();
  return kFileNoError;
}

int16_t ExportOutputFile::SeekFromStart(int64_t offset) {
  if (file_ == nullptr) return kFileIoError;
  return std::fseek(file_, long(offset), SEEK_SET) == 0 ? kFileNoError : LastError();
}

int16_t ExportOutputFile::Close(bool keep) {
  if (file_ == nullptr) return kFileNoError;
  errno = 0;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  int16_t result = closed ? kFileNoError : LastError();
  if (keep && result == kFileNoError) result = ReplaceFile(temporaryPath_, path_);
  if (!keep || result != kFileNoError) std::remove(temporaryPath_.c_str());
  return result;
}

int16_t ExportBuffer::Flush(bool report) {
  if (fill_ == 0) return kFileNoError;
  const int16_t error = sink_.Write(buffer_, fill_);
  fill_ = 0;
  if (error != kFileNoError && report) reportError_(kFileDiskFull);
  return error;
}

int16_t ExportBuffer::Write(const void* bytes, size_t length) {
  if (fill_ > 0 && kSize - fill_ < length) {
    // A block that does not fit after a failed write is dropped with it.
    if (int16_t error = Flush(true)) return error;
  }
  if (length <= kSize) {
    std::memcpy(buffer_ + fill_, bytes, length);
    fill_ += length;
    return kFileNoError;
  }
  const int16_t error = sink_.Write(static_cast<const uint8_t*>(bytes), length);
  if (error != kFileNoError) reportError_(kFileDiskFull);
  return error;
}

int16_t ExportBuffer::Seek(int64_t offset) {
  Flush(false);
  return sink_.SeekFromStart(offset);
}

int16_t ExportBuffer::Close() { return Flush(true); }

}  // namespace tabulo::exchange
