// The byte layouts of the clipboard emulation, free of any platform:
// four-character types, the names of private clipboard formats, the
// "Mac-PICT" wrapping of a picture, length-prefixed blocks and the text
// conversion between Macintosh lines (carriage returns) and Windows lines
// (carriage return and line feed).
//
// A four-character type is a 32-bit value whose four bytes, in memory
// order, are the characters: "TEXT" is 0x54584554. The same convention holds
// for drag flavours and resource types.
//
// "Mac-PICT" data is a PICT picture whose first word is moved to the end:
//   2 bytes  the low 16 bits of the picture's length, big-endian
//   n - 2    the picture from its third byte on
//   4 bytes  "PICT"
//   2 bytes  the picture's first word as it was
// so that a picture whose size word disagrees with its length survives.
//
// Length-prefixed blocks hold a 4-byte length (native byte order, little-
// endian here) followed by that many bytes. The length comes from another
// program's data: it is never trusted beyond the block that holds it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace toolbox {

constexpr uint32_t FourCharType(const char (&text)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) |
         static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(text[3])) << 24;
}
// The type of a text's first four characters, missing ones being spaces
// (drag flavours and scrap types named by item tags held as text).
uint32_t FourCharTypeOf(const std::string& text);
// The four characters of a type.
std::string FourCharText(uint32_t type);

// "Mac-" followed by the type's four characters.
std::string PrivateFormatName(uint32_t type);
// The type named by a clipboard format name that begins with "Mac-" in any
// letter case, at least 4 characters long (only the first 8 characters
// count): the up to four characters after it, missing ones being spaces.
// False for any other name.
bool TypeOfPrivateFormatName(const char* name, uint32_t* type);

std::vector<uint8_t> WrapMacPict(const uint8_t* picture, size_t size);
// Gives back the picture of "Mac-PICT" data when the block carries the
// wrapper (blocks of at most 65535 bytes); false leaves the data as it is.
bool UnwrapMacPict(const uint8_t* data, size_t size, std::vector<uint8_t>* picture);

std::vector<uint8_t> MakeLengthPrefixed(const void* data, uint32_t length);
// The data of a length-prefixed block; false when the block is shorter than
// its 4-byte length, or than the length it states plus 4.
bool ReadLengthPrefixed(const uint8_t* block, size_t blockSize, const uint8_t** data, uint32_t* length);

// Windows text (up to its terminating zero or the end) to Macintosh text:
// a line feed after a carriage return goes; with mapCharacters each byte
// goes through the Windows-to-Macintosh table. No terminating zero.
std::vector<uint8_t> WindowsToMacText(const uint8_t* text, size_t size, bool mapCharacters);
// Macintosh text to Windows text: a line feed after every carriage return,
// a terminating zero.
std::vector<uint8_t> MacToWindowsText(const uint8_t* text, size_t size, bool mapCharacters);

}  // namespace toolbox
