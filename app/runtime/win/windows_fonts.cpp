// Font numbers, names and substitutes for the document font table.
#include "windows_fonts.h"

#include <algorithm>
#include <cstring>

#include "xfont.h"
#include "xregistry.h"

namespace tabulo::app {

int16_t WindowsFontServices::GetFNum(const std::string& name) {
  // A counted string: byte 0 holds the length, the characters follow. A longer name is cut to 255
  // bytes, the most one length byte can tell and the buffer can hold.
  unsigned char counted[256] = {uint8_t(std::min<size_t>(name.size(), 255))};
  std::memcpy(counted + 1, name.data(), counted[0]);
  int16_t number = 0;
  XFont::GetFNum(counted, &number);
  return number;
}

std::string WindowsFontServices::GetFontName(int16_t number) {
  unsigned char counted[256] = {};
  XFont::GetFontName(number, counted);
  return std::string(reinterpret_cast<const char*>(counted + 1), counted[0]);
}

std::string WindowsFontServices::ReadSubstitute(const std::string& name) {
  XCString value;
  // An empty name is not looked up. It and a failed read both give an empty string.
  if (name.empty() || !fRegistry.Read(fSection.c_str(), name.c_str(), value, "")) return "";
  return std::string(value);
}

}  // namespace tabulo::app
