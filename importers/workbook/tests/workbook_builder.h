// Hand-built BIFF records for the reader's tests: little-endian fields
// and records (type, length, data) joined into a stream.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace tabulo::importers::testing {

inline std::string U8(uint8_t value) { return std::string(1, char(value)); }
inline std::string U16(uint16_t value) { return U8(uint8_t(value)) + U8(uint8_t(value >> 8)); }
inline std::string U32(uint32_t value) { return U16(uint16_t(value)) + U16(uint16_t(value >> 16)); }
inline std::string F64(double value) {
  std::string bytes(8, '\0');
  std::memcpy(&bytes[0], &value, 8);
  return bytes;
}
inline std::string Rec(uint16_t type, const std::string& data) { return U16(type) + U16(uint16_t(data.size())) + data; }
// A cell record's row, column and XF.
inline std::string At(uint16_t row, uint16_t column, uint16_t xf = 0) { return U16(row) + U16(column) + U16(xf); }
// UTF-16 little-endian characters of an ASCII text.
inline std::string Wide(const std::string& text) {
  std::string bytes;
  for (char c : text) bytes += U16(uint8_t(c));
  return bytes;
}

inline std::string Biff8Bof(uint16_t type) { return Rec(0x0809, U16(0x0600) + U16(type) + std::string(12, '\0')); }
inline std::string Biff8Dimensions(uint32_t first, uint32_t lastPlusOne, uint16_t columns) {
  return Rec(0x0200, U32(first) + U32(lastPlusOne) + U16(0) + U16(columns) + U16(0));
}
inline std::string BoundSheet(uint32_t position, uint8_t type, const std::string& name) {
  return Rec(0x0085, U32(position) + U8(0) + U8(type) + U8(uint8_t(name.size())) + U8(0) + name);
}

// A BIFF8 workbook stream: the globals' records, a BOUNDSHEET for each
// worksheet, then each sheet's BOF, records and EOF.
inline std::string Biff8Workbook(const std::string& globals,
                                 const std::vector<std::pair<std::string, std::string>>& sheets) {
  const std::string head = Biff8Bof(0x0005) + globals;
  size_t globalsSize = head.size() + 4;
  for (const auto& sheet : sheets) globalsSize += BoundSheet(0, 0, sheet.first).size();
  std::string boundSheets, bodies;
  for (const auto& sheet : sheets) {
    boundSheets += BoundSheet(uint32_t(globalsSize + bodies.size()), 0, sheet.first);
    bodies += Biff8Bof(0x0010) + sheet.second + Rec(0x000A, "");
  }
  return head + boundSheets + Rec(0x000A, "") + bodies;
}
// One worksheet named "S".
inline std::string Biff8Book(const std::string& globals, const std::string& sheet) {
  return Biff8Workbook(globals, {{"S", sheet}});
}

}  // namespace tabulo::importers::testing
