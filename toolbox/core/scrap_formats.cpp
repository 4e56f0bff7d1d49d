// The clipboard emulation's byte layouts (see scrap_formats.h).
#include "scrap_formats.h"

#include <cctype>

#include "intl/xintl.h"

namespace toolbox {

namespace {
// Converts between clipboard byte layouts and the forms the toolbox uses. Types turn into text and
// private format names and back, pictures gain or lose their wrapper, blocks gain or lose a
// length, and text changes its line ends. Functions that build data return new vectors; those that
// parse report failure with false and leave their outputs alone.
constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kLineFeed = 0x0A;
constexpr size_t kMacPictWrapperBytes = 6;
constexpr size_t kLargestWrappedPicture = 65535;
}  // namespace

uint32_t FourCharTypeOf(const std::string& text) {
  // The fifth byte stays zero, as FourCharType takes an array of five. "PS" is read as P, S and
  // two spaces.
  char name[5] = {};
  for (size_t i = 0; i < 4; ++i) name[i] = i < text.size() ? text[i] : ' ';
  return FourCharType(name);
}

std::string FourCharText(uint32_t type) {
  std::string text(4, ' ');
  // Lowest byte first, the reverse of FourCharType: 0x54584554 gives T, E, X, T.
  for (int i = 0; i < 4; ++i) text[static_cast<size_t>(i)] = static_cast<char>((type >> (8 * i)) & 0xFF);
  return text;
}

std::string PrivateFormatName(uint32_t type) { return "Mac-" + FourCharText(type); }

bool TypeOfPrivateFormatName(const char* name, uint32_t* type) {
  // strncpy adds no terminator when the name has 8 characters or more; the ninth byte, already
  // zero, ends the string for strlen.
  char prefix[9] = {};
  std::strncpy(prefix, name, 8);  // the name as read into 9 characters
  if (std::strlen(prefix) < 4) return false;
  static const char kPrefix[] = "mac-";
  for (int i = 0; i < 4; ++i)
    if (std::tolower(static_cast<unsigned char>(prefix[i])) != kPrefix[i]) return false;
  // From 0 to 4 characters remain: "Mac-AB" gives A, B and two spaces.
  const size_t present = std::strlen(prefix) - 4;
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) {
    const char c = i < present ? prefix[4 + i] : ' ';
    value |= static_cast<uint32_t>(static_cast<uint8_t>(c)) << (8 * i);
  }
  *type = value;
  return true;
}

std::vector<uint8_t> WrapMacPict(const uint8_t* picture, size_t size) {
  std::vector<uint8_t> out;
  // Without a whole first word there is nothing to move to the end.
  if (size < 2) return out;
  out.reserve(size + kMacPictWrapperBytes);
  out.push_back(static_cast<uint8_t>((size >> 8) & 0xFF));
  out.push_back(static_cast<uint8_t>(size & 0xFF));
  out.insert(out.end(), picture + 2, picture + size);
  out.insert(out.end(), {'P', 'I', 'C', 'T'});
  out.push_back(picture[0]);
  out.push_back(picture[1]);
  return out;
}

bool UnwrapMacPict(const uint8_t* data, size_t size, std::vector<uint8_t>* picture) {
  if (size < kMacPictWrapperBytes || size > kLargestWrappedPicture) return false;
  const size_t length = static_cast<size_t>(data[0]) << 8 | data[1];
  // The sizes are tested before the marker, so the comparison stays inside the block. A 100-byte
  // picture has "PICT" at 100 and its first word at 104, 106 bytes in all; extra bytes after that
  // are accepted.
  if (length < 2 || size < length + kMacPictWrapperBytes || std::memcmp(data + length, "PICT", 4) != 0)
    return false;
  picture->assign(data, data + length);
  (*picture)[0] = data[length + 4];
  (*picture)[1] = data[length + 5];
  return true;
}

std::vector<uint8_t> MakeLengthPrefixed(const void* data, uint32_t length) {
  std::vector<uint8_t> block(4 + static_cast<size_t>(length));
  std::memcpy(block.data(), &length, 4);
  // With a length of zero `data` is not touched, so it may be null.
  if (length > 0) std::memcpy(block.data() + 4, data, length);
  return block;
}

bool ReadLengthPrefixed(const uint8_t* block, size_t blockSize, const uint8_t** data, uint32_t* length) {
  if (blockSize < 4) return false;
  uint32_t stated = 0;
  std::memcpy(&stated, block, 4);
  // Subtracting from the block size, known to be at least 4, cannot wrap, whereas adding 4 to the
  // stated length could. The returned pointer leads into `block` and is valid only as long as that
  // is.
  if (stated > blockSize - 4) return false;
  *data = block + 4;
  *length = stated;
  return true;
}

std::vector<uint8_t> WindowsToMacText(const uint8_t* text, size_t size, bool mapCharacters) {
  std::vector<uint8_t> out;
  out.reserve(size);
  for (size_t i = 0; i < size && text[i] != 0; ++i) {
    out.push_back(mapCharacters ? gWin2MacTab[text[i]] : text[i]);
    // Tests the source byte, not the mapped one. A line feed without a carriage return before it
    // is kept.
    if (text[i] == kCarriageReturn && i + 1 < size && text[i + 1] == kLineFeed) ++i;
  }
  return out;
}

std::vector<uint8_t> MacToWindowsText(const uint8_t* text, size_t size, bool mapCharacters) {
  std::vector<uint8_t> out;
  // Room for the worst case, every byte a carriage return, plus the final zero.
  out.reserve(2 * size + 1);
  for (size_t i = 0; i < size; ++i) {
    out.push_back(mapCharacters ? gMac2WinTab[text[i]] : text[i]);
    if (text[i] == kCarriageReturn) out.push_back(kLineFeed);
  }
  out.push_back(0);
  return out;
}

}  // namespace toolbox
