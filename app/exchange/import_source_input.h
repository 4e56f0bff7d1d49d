// The character input every text import reads through: the source's bytes
// in 4,096-byte blocks, split into lines of at most 255 bytes (a return, a
// line feed or a return and line feed end a line and read as one return),
// each byte translated into the stored Macintosh characters by the import's
// character set. A line that starts with control-Z ends the input. The
// bytes come from a file or, for tests and the fuzzer, from memory.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace tabulo::exchange {

// Where a source's bytes come from.
class ImportByteSource {
 public:
  virtual ~ImportByteSource() = default;
  // Up to `count` bytes; 0 at the end or on a read error (the input then
  // ends as at the end of the file).
  virtual size_t Read(uint8_t* into, size_t count) = 0;
  virtual void Rewind() = 0;
};

class MemoryByteSource : public ImportByteSource {
 public:
  explicit MemoryByteSource(std::string bytes) : bytes_(std::move(bytes)) {}
  size_t Read(uint8_t* into, size_t count) override;
  void Rewind() override { position_ = 0; }

 private:
  std::string bytes_;
  size_t position_ = 0;
};

class FileByteSource : public ImportByteSource {
 public:
  ~FileByteSource() override;
  // The engine's file error (0, -43 missing, ...) of opening `path` to read.
  [[nodiscard]] int16_t Open(const std::string& path);
  size_t Read(uint8_t* into, size_t count) override;
  void Rewind() override;

 private:
  std::FILE* file_ = nullptr;
};

// Character sets of text sources (byte 7 of the import settings).
enum ImportCharacterSet : uint8_t {
  kImportWindows = 0,   // Windows-1252, bytes above 127 translated
  kImportDos = 1,       // DOS code page 850, bytes above 127 translated
  kImportMacintosh = 2, // already the stored characters
  kImportWhole = 3,     // DOS code page 437, every byte translated
};

// One byte of a source as a stored character.
uint8_t TranslateImportByte(uint8_t byte, uint8_t characterSet);

class SourceCharacterInput {
 public:
  static constexpr size_t kBlockSize = 4096;
  static constexpr size_t kLineSize = 255;

  SourceCharacterInput(ImportByteSource& source, uint8_t characterSet);

  // Back to the first byte; no current character, no end mark.
  void Rewind();
  // The next character of the line (the next line when it is used up) into
  // current(); at the end the end mark is set and current() keeps its value.
  void ReadNextChar();
  uint8_t current() const { return current_; }
  void SetCurrent(uint8_t character) { current_ = character; }
  bool atEnd() const { return atEnd_; }
  // Whether the rest of the line, from the current character on, starts
  // with `word` (the current character is its first letter).
  bool AtKeyword(const char* word) const;
  // Leaves the rest of the current line unread: the next character read is
  // the first of the next line.
  void SkipRestOfLine() { linePosition_ = lineLength_; }

 private:
  bool ReadSourceLine();
  bool NextSourceByte(uint8_t* byte);
  bool PeekSourceByte(uint8_t* byte);

  ImportByteSource& source_;
  uint8_t characterSet_;
  uint8_t block_[kBlockSize];
  size_t blockLength_ = 0;
  size_t blockPosition_ = 0;
  bool blockEnded_ = false;
  uint8_t line_[kLineSize];
  size_t lineLength_ = 0;
  size_t linePosition_ = 0;
  uint8_t current_ = 0;
  bool atEnd_ = false;
  // How the source's lines end, as its first line end shows.
  enum class LineEnds { kUnknown, kReturns, kLineFeeds };
  LineEnds lineEnds_ = LineEnds::kUnknown;
};

}  // namespace tabulo::exchange
