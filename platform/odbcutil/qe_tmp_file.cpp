// Temporary files over C streams. Names are made unique from the process,
// the object's address and a counter, and opened exclusively so that an
// existing file is never taken over.
#include "qe_tmp_file.h"

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <process.h>
// Keeps one stream per object, created on first use and addressed by byte offset. Reads, writes
// and appends reach the stream through seek, which calls open, so a caller need not open the file
// first. The recorded size is the furthest end written since the last emptying, and it bounds
// reads whatever length the file has on disk. The shared variant takes its lock and then runs the
// same base code.
#define QE_PROCESS_ID _getpid()
#else
#include <unistd.h>
#define QE_PROCESS_ID getpid()
#endif

namespace {

std::atomic<unsigned> gFileCounter{0};

class LockGuard {
 public:
  explicit LockGuard(QeCriticalSection& lock) : lock_(lock) { lock_.enter(); }
  ~LockGuard() { lock_.leave(); }

 private:
  QeCriticalSection& lock_;
};

}  // namespace

QeTmpFile::~QeTmpFile() {
  if (file_ != nullptr) {
    std::fclose(file_);
    // The stream is closed first because Windows normally refuses to delete an open file.
    std::remove(path_.c_str());
  }
}

bool QeTmpFile::open() {
  if (file_ != nullptr) return true;
  std::error_code error;
  std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  if (error) return false;
  // A name already in use makes the exclusive open fail; the next round draws a new counter value
  // and so tries another name.
  for (int attempt = 0; attempt < 100 && file_ == nullptr; ++attempt) {
    std::string name = "qetmp" + std::to_string(QE_PROCESS_ID) + "-" +
                       std::to_string(reinterpret_cast<uintptr_t>(this) & 0xFFFFFF) + "-" +
                       std::to_string(gFileCounter.fetch_add(1)) + ".tmp";
    path_ = (folder / name).string();
    file_ = std::fopen(path_.c_str(), "wb+x");
    // C runtimes without the exclusive mode refuse "x": the unique name must do.
    if (file_ == nullptr && errno == EINVAL && !std::filesystem::exists(path_, error))
      file_ = std::fopen(path_.c_str(), "wb+");
  }
  if (file_ == nullptr) return false;
  // The buffer may only be set before the first read or write on the stream.
  if (bufferSize_ > 0) std::setvbuf(file_, nullptr, _IOFBF, bufferSize_);
  size_ = 0;
  return true;
}

bool QeTmpFile::seek(uint64_t offset) {
  if (!open()) return false;
#ifdef _WIN32
  return _fseeki64(file_, static_cast<long long>(offset), SEEK_SET) == 0;
#else
  return fseeko(file_, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

bool QeTmpFile::write(uint64_t offset, const void* data, size_t length) {
  if (!seek(offset)) return false;
  if (length > 0 && std::fwrite(data, 1, length, file_) != length) return false;
  // Overwriting inside the file keeps the size: 10 bytes at offset 0 of a 50-byte file leave 50.
  if (offset + length > size_) size_ = offset + length;
  return true;
}

bool QeTmpFile::read(uint64_t offset, void* data, size_t length) {
  // Subtracting avoids an overflow of offset + length: with size 10 and offset 4, a length of 7
  // exceeds the remaining 6 and fails.
  if (offset > size_ || length > size_ - offset) return false;
  // Seeking on every call also provides the repositioning that C streams require between a write
  // and a read.
  if (!seek(offset)) return false;
  return length == 0 || std::fread(data, 1, length, file_) == length;
}

bool QeTmpFile::append(const void* data, size_t length, uint64_t* offset) {
  uint64_t at = size_;
  if (!write(at, data, length)) return false;
  if (offset != nullptr) *offset = at;
  return true;
}

// The old bytes stay on disk, but reads past offset 0 fail and the next append starts at 0 again.
void QeTmpFile::empty() { size_ = 0; }

bool QeSharedFile::open() {
  LockGuard guard(lock_);
  return QeTmpFile::open();
}

bool QeSharedFile::write(uint64_t offset, const void* data, size_t length) {
  LockGuard guard(lock_);
  return QeTmpFile::write(offset, data, length);
}

bool QeSharedFile::read(uint64_t offset, void* data, size_t length) {
  LockGuard guard(lock_);
  return QeTmpFile::read(offset, data, length);
}

bool QeSharedFile::append(const void* data, size_t length, uint64_t* offset) {
  // The base append calls the virtual write, which locks again on this thread, so the lock must be
  // re-entrant.
  LockGuard guard(lock_);
  return QeTmpFile::append(data, length, offset);
}

uint64_t QeSharedFile::size() const {
  LockGuard guard(lock_);
  return QeTmpFile::size();
}

void QeSharedFile::empty() {
  LockGuard guard(lock_);
  QeTmpFile::empty();
}
