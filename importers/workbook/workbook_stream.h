// The bytes of a workbook as the workbook reader sees them: one stream read
// at positions. A workbook is either a plain file of BIFF records or the
// "Workbook" (or "Book") stream of a compound file; both come to the reader
// through this one interface, so that the reader never knows which it has.
// Reads past the end give what there is: the reader checks every count.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace tabulo::importers {

// Results of the workbook's streams and reader, as the import reports them.
enum : int16_t {
  kWorkbookNoErr = 0,
  kWorkbookOutOfMemory = 2,
  kWorkbookNotReadable = 700,   // not a workbook this reader reads, or one whose lengths lie
  kWorkbookSheetPositions = 816,
  kWorkbookProtected = 3906,
  kWorkbookStreamFailed = -39,  // a read or seek of the stream failed
};

class WorkbookStream {
 public:
  virtual ~WorkbookStream() = default;
  // Up to `count` bytes from `position` into `into`; `*got` the bytes read
  // (fewer at the end). A failed read answers kWorkbookStreamFailed.
  [[nodiscard]] virtual int16_t ReadAt(uint32_t position, uint8_t* into, uint32_t count, uint32_t* got) = 0;
  virtual uint32_t size() const = 0;
};

// A stream over bytes in memory (tests, the fuzzer, a small plain file).
class MemoryWorkbookStream : public WorkbookStream {
 public:
  explicit MemoryWorkbookStream(std::string bytes) : bytes_(std::move(bytes)) {}
  [[nodiscard]] int16_t ReadAt(uint32_t position, uint8_t* into, uint32_t count, uint32_t* got) override;
  uint32_t size() const override { return uint32_t(bytes_.size()); }

 private:
  std::string bytes_;
};

// A stream over a file opened to read (a plain workbook, or the compound file
// under the compound-file reader).
class FileWorkbookStream : public WorkbookStream {
 public:
  ~FileWorkbookStream() override;
  // The engine's file error of opening `path` (0, -43 missing, -45 refused).
  [[nodiscard]] int16_t Open(const std::string& path);
  [[nodiscard]] int16_t ReadAt(uint32_t position, uint8_t* into, uint32_t count, uint32_t* got) override;
  uint32_t size() const override { return size_; }

 private:
  std::FILE* file_ = nullptr;
  uint32_t size_ = 0;
};

// The workbook stream of the file at `path`: the "Workbook" or "Book" stream
// when the file is a compound file, else the file itself. `*fromStorage` says
// which (a BIFF5-or-later workbook is only read from a compound file).
// Answers the open's file error, or kWorkbookNotReadable for a compound file
// that is damaged or holds no workbook stream.
[[nodiscard]] int16_t OpenWorkbookStream(const std::string& path, std::unique_ptr<WorkbookStream>* stream,
                                         bool* fromStorage);
// The same over bytes in memory.
[[nodiscard]] int16_t OpenWorkbookBytes(std::string bytes, std::unique_ptr<WorkbookStream>* stream,
                                        bool* fromStorage);

}  // namespace tabulo::importers
