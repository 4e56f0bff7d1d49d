// A disk that fails on request: it stands in for the file layer's transfers,
// counts every read, write, flush and extension (length change) made through
// them, and from the Nth call of one kind on refuses every call of that kind,
// as a disk that has filled up or gone bad does, until it is healed.
#pragma once
#include <array>
#include <cstdint>

#include "os/os_file_layer.h"

namespace tabulo::engine::testing {

enum class DiskCall { Read, Write, Flush, Extend };
constexpr int kDiskCallKinds = 4;

class FailingDisk {
 public:
  FailingDisk() {
    current_ = this;
    previous_ = SwapFileTransfers(&kTransfers);
  }
  ~FailingDisk() {
    SwapFileTransfers(previous_);
    current_ = nullptr;
  }
  FailingDisk(const FailingDisk&) = delete;
  FailingDisk& operator=(const FailingDisk&) = delete;

  // Calls of `kind` from the `call`th on (counted from the last ResetCounts) fail.
  void FailFrom(DiskCall kind, int64_t call) { failFrom_[size_t(kind)] = call; }
  void Heal() {
    failFrom_.fill(0);
    failMeasures_ = false;
  }
  // Measuring a file's length fails too (not counted among the kinds above).
  void FailMeasures(bool fail) { failMeasures_ = fail; }
  void ResetCounts() {
    calls_.fill(0);
    refused_ = 0;
  }
  int64_t Calls(DiskCall kind) const { return calls_[size_t(kind)]; }
  int64_t Refused() const { return refused_; }

 private:
  bool Pass(DiskCall kind) {
    int64_t call = ++calls_[size_t(kind)];
    int64_t from = failFrom_[size_t(kind)];
    if (from == 0 || call < from) return true;
    ++refused_;
    return false;
  }
  static bool ReadAt(OSHandle file, void* buffer, uint32_t count, uint64_t position, uint32_t* done) {
    *done = 0;
    return current_->Pass(DiskCall::Read) && NativeFileTransfers().readAt(file, buffer, count, position, done);
  }
  static bool WriteAt(OSHandle file, const void* buffer, uint32_t count, uint64_t position, uint32_t* done) {
    *done = 0;
    return current_->Pass(DiskCall::Write) && NativeFileTransfers().writeAt(file, buffer, count, position, done);
  }
  static bool Flush(OSHandle file) { return current_->Pass(DiskCall::Flush) && NativeFileTransfers().flush(file); }
  static bool SetLength(OSHandle file, uint64_t length) {
    return current_->Pass(DiskCall::Extend) && NativeFileTransfers().setLength(file, length);
  }

  static bool LengthOf(OSHandle file, uint64_t* length) {
    *length = 0;
    return !current_->failMeasures_ && NativeFileTransfers().lengthOf(file, length);
  }

  static inline FailingDisk* current_ = nullptr;
  static constexpr OSFileTransfers kTransfers = {ReadAt, WriteAt, Flush, SetLength, LengthOf};
  const OSFileTransfers* previous_ = nullptr;
  std::array<int64_t, kDiskCallKinds> failFrom_ = {};
  std::array<int64_t, kDiskCallKinds> calls_ = {};
  int64_t refused_ = 0;
  bool failMeasures_ = false;
};

}  // namespace tabulo::engine::testing
