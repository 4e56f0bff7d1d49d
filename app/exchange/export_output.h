// The export's output: the file it writes and the 4,096-byte buffer every
// format writer writes through.
//
// An existing file of the chosen name is never touched before the export
// has succeeded: it is only opened for update and closed again to learn that
// it may be written; the export goes to a temporary file beside it, which is
// renamed over it at the end, or deleted when the export failed or was
// cancelled.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace tabulo::exchange {

// Where the buffer's bytes go.
class ExportFileSink {
 public:
  virtual ~ExportFileSink() = default;
  virtual int16_t Write(const uint8_t* bytes, size_t length) = 0;
  virtual int16_t SeekFromStart(int64_t offset) = 0;
};

class ExportOutputFile : public ExportFileSink {
 public:
  ExportOutputFile() = default;
  ~ExportOutputFile() override;
  ExportOutputFile(const ExportOutputFile&) = delete;
  ExportOutputFile& operator=(const ExportOutputFile&) = delete;

  // Checks that an existing file may be replaced and creates the temporary
  // file; an engine error code on failure (nothing is then left behind).
  int16_t Open(const std::string& path);
  int16_t Write(const uint8_t* bytes, size_t length) override;
  int16_t SeekFromStart(int64_t offset) override;
  // Keeps the output (the temporary file replaces the chosen one) or drops
  // it. The error of closing or renaming, when keeping fails.
  int16_t Close(bool keep);

  const std::string& path() const { return path_; }
  const std::string& temporaryPath() const { return temporaryPath_; }

 private:
  std::FILE* file_ = nullptr;
  std::string path_;
  std::string temporaryPath_;
};

// The buffered writer. Every write error is handed to `reportError` as a
// full disk (-34).
class ExportBuffer {
 public:
  static constexpr size_t kSize = 4096;
  ExportBuffer(ExportFileSink& sink, std::function<void(int16_t)> reportError)
      : sink_(sink), reportError_(std::move(reportError)) {}

  int16_t Write(const void* bytes, size_t length);
  void WriteByte(uint8_t byte) { Write(&byte, 1); }
  void WriteText(const std::string& text) { Write(text.data(), text.size()); }
  void WriteLine() { Write("\r\n", 2); }
  void WriteTextLine(const std::string& text) {
    WriteText(text);
    WriteLine();
  }
  // Writes what the buffer holds (its error unreported) and moves to the
  // offset from the file's start.
  int16_t Seek(int64_t offset);
  // Writes the rest (an error reported as a full disk).
  int16_t Close();

 private:
  int16_t Flush(bool report);
  ExportFileSink& sink_;
  std::function<void(int16_t)> reportError_;
  uint8_t buffer_[kSize];
  size_t fill_ = 0;
};

}  // namespace tabulo::exchange
