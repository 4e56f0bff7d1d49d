// The data of a record and the CONTINUE records after it, read as one run
// of bytes. A string's characters may run past the end of one record: the
// next record's data then starts with a new option byte saying whether the
// rest is 8- or 16-bit; any other read (counts, skipped runs) simply goes
// on in the next record. Every read is checked against what the records
// hold: a string that claims more than there is reads as false.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tabulo::importers {

class ContinuedText {
 public:
  void AddSegment(const uint8_t* bytes, size_t count);
  size_t bytesLeft() const { return bytesLeft_; }

  [[nodiscard]] bool ReadBytes(size_t count, uint8_t* into);  // into may be null: the bytes are skipped
  [[nodiscard]] bool Read8(uint8_t* value);
  [[nodiscard]] bool Read16(uint16_t* value);
  [[nodiscard]] bool Read32(uint32_t* value);
  // `count` characters, 16-bit ones when `sixteenBit`, appended to `*text`
  // in Windows ANSI while it is shorter than `limit` bytes; the characters
  // made "?" count in `replaced` (when given).
  [[nodiscard]] bool ReadCharacters(uint32_t count, bool sixteenBit, size_t limit, std::string* text,
                                    uint32_t* replaced = nullptr);

 private:
  bool NextSegment();

  std::vector<std::vector<uint8_t>> segments_;
  size_t segment_ = 0;
  size_t offset_ = 0;
  size_t bytesLeft_ = 0;
};

// A UTF-16 code unit as the byte the module hands on: Windows text, which
// the host turns into the stored characters (Macintosh Roman). A character
// the stored set holds and Windows does not (as "\u2260") gets the Windows
// byte the host turns into it; one the stored set lacks becomes "?" and
// counts in `replaced`.
char AnsiOfUnit(uint16_t unit, uint32_t* replaced = nullptr);

}  // namespace tabulo::importers
