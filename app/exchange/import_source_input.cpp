// The shared character input of the text readers.
#include "import_source_input.h"

#include <cctype>
#include <cerrno>
#include <cstring>

#include "exchange_file_errors.h"
#include "intl/xintl.h"

namespace tabulo::exchange {

// Feeds the text readers single characters through two buffers. ReadNextChar takes them from a
// line, ReadSourceLine fills the line through NextSourceByte, and PeekSourceByte refills the block
// beneath, each only when its own buffer is used up. Line ends are recognised in the raw bytes,
// before translation. Rewind empties both buffers but keeps the kind of line end found, which the
// same bytes would show again.
size_t MemoryByteSource::Read(uint8_t* into, size_t count) {
  const size_t taken = std::min(count, bytes_.size() - position_);
  std::memcpy(into, bytes_.data() + position_, taken);
  position_ += taken;
  return taken;
}

FileByteSource::~FileByteSource() {
  if (file_) std::fclose(file_);
}

int16_t FileByteSource::Open(const std::string& path) {
  // Cleared first, so that a value left by an earlier call is not taken for this open's error.
  errno = 0;
  file_ = std::fopen(path.c_str(), "rb");
  if (file_) return kFileNoError;
  const int16_t error = FileErrorFromErrno(errno);
  // A failed open whose errno maps to 0 still has to return an error, or the caller would go on
  // without a file.
  return error ? error : kFileNotFound;
}

size_t FileByteSource::Read(uint8_t* into, size_t count) {
  if (!file_) return 0;
  return std::fread(into, 1, count, file_);
}

void FileByteSource::Rewind() {
  if (file_) std::rewind(file_);
}

uint8_t TranslateImportByte(uint8_t byte, uint8_t characterSet) {
  switch (characterSet) {
    case kImportWindows: return byte > 127 ? gWin2MacTab[byte] : byte;
    case kImportDos: return byte > 127 ? gDos8502MacTab[byte] : byte;
    case kImportWhole: return gDos4372MacTab[byte];
    default: return byte;
  }
}

SourceCharacterInput::SourceCharacterInput(ImportByteSource& source, uint8_t characterSet)
    : source_(source), characterSet_(characterSet) {}

void SourceCharacterInput::Rewind() {
  source_.Rewind();
  blockLength_ = blockPosition_ = 0;
  blockEnded_ = false;
  lineLength_ = linePosition_ = 0;
  current_ = 0;
  atEnd_ = false;
}

bool SourceCharacterInput::PeekSourceByte(uint8_t* byte) {
  // Refilling here lets a return that was the last byte of a block still see a line feed that
  // opens the next one: the return has already been handed out, so overwriting `block_` loses
  // nothing.
  if (blockPosition_ == blockLength_) {
    if (blockEnded_) return false;
    blockLength_ = source_.Read(block_, kBlockSize);
    blockPosition_ = 0;
    if (blockLength_ == 0) {
      blockEnded_ = true;
      return false;
    }
  }
  *byte = block_[blockPosition_];
  return true;
}

bool SourceCharacterInput::NextSourceByte(uint8_t* byte) {
  if (!PeekSourceByte(byte)) return false;
  ++blockPosition_;
  return true;
}

bool SourceCharacterInput::ReadSourceLine() {
  lineLength_ = linePosition_ = 0;
  uint8_t byte = 0;
  // A line of 300 bytes and its return comes in two pieces, 255 bytes and then 46. No return is
  // put between them, so a reader sees one unbroken line.
  while (lineLength_ < kLineSize && NextSourceByte(&byte)) {
    // A file whose lines end with returns may hold line feeds inside values
    // (a line break another program wrote): they end no record there.
    if (byte == '\n' && lineEnds_ == LineEnds::kReturns) {
      line_[lineLength_++] = byte;
      continue;
    }
    if (byte == '\r' || byte == '\n') {
      if (lineEnds_ == LineEnds::kUnknown) lineEnds_ = byte == '\r' ? LineEnds::kReturns : LineEnds::kLineFeeds;
      uint8_t next = 0;
      if (byte == '\r' && PeekSourceByte(&next) && next == '\n') ++blockPosition_;
      line_[lineLength_++] = '\r';
      break;
    }
    line_[lineLength_++] = byte;
  }
  return lineLength_ > 0;
}

void SourceCharacterInput::ReadNextChar() {
  if (atEnd_) return;
  if (linePosition_ == lineLength_) {
    if (!ReadSourceLine() || line_[0] == 26) {
      atEnd_ = true;
      return;
    }
  }
  const uint8_t byte = line_[linePosition_++];
  // The line's end reads as a return and a line feed as itself whatever
  // the character set.
  current_ = byte == '\r' || byte == '\n' ? byte : TranslateImportByte(byte, characterSet_);
}

bool SourceCharacterInput::AtKeyword(const char* word) const {
  if (atEnd_ || current_ != uint8_t(word[0])) return false;
  const size_t rest = std::strlen(word) - 1;
  // Only the buffered line is searched: with "DATA" three more bytes must follow the current
  // character, and a word cut by the end of the buffer does not match.
  if (lineLength_ - linePosition_ < rest) return false;
  return std::memcmp(line_ + linePosition_, word + 1, rest) == 0;
}

}  // namespace tabulo::exchange
