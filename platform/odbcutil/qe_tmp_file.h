// Temporary files: a file of the system's temporary folder, read and written
// at byte offsets through a buffer of the chosen size, and deleted when the
// object goes. QeSharedFile is the same with a lock around every operation,
// for files that several statements of a connection use from their threads.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "qe_threads.h"

class QeTmpFile {
 public:
  explicit QeTmpFile(size_t bufferSize = 32768) : bufferSize_(bufferSize) {}
  virtual ~QeTmpFile();
  QeTmpFile(const QeTmpFile&) = delete;
  QeTmpFile& operator=(const QeTmpFile&) = delete;

  // Creates the file; the other operations open it on first use too.
  virtual bool open();
  virtual bool write(uint64_t offset, const void* data, size_t length);
  // False when the range reaches past the end of what was written.
  virtual bool read(uint64_t offset, void* data, size_t length);
  // Writes at the end and tells where.
  virtual bool append(const void* data, size_t length, uint64_t* offset);
  virtual uint64_t size() const { return size_; }
  // Forgets the contents; the file stays for reuse.
  virtual void empty();

 private:
  bool seek(uint64_t offset);

  size_t bufferSize_;
  std::FILE* file_ = nullptr;
  std::string path_;
  uint64_t size_ = 0;
};

class QeSharedFile : public QeTmpFile {
 public:
  using QeTmpFile::QeTmpFile;
  bool open() override;
  bool write(uint64_t offset, const void* data, size_t length) override;
  bool read(uint64_t offset, void* data, size_t length) override;
  bool append(const void* data, size_t length, uint64_t* offset) override;
  uint64_t size() const override;
  void empty() override;

 private:
  mutable QeCriticalSection lock_;
};
