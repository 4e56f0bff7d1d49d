// Compound files built for tests, with 512-byte sectors: sector 0 holds the
// allocation table, sector 1 the directory (the root and one stream), then
// the stream's sectors, or for a stream under 4,096 bytes the mini table's
// sector and the mini stream's. Tests damage the layout before joining it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "compound_file_reader.h"
#include "workbook_builder.h"

namespace tabulo::importers::testing {

inline constexpr uint32_t kEnd = 0xFFFFFFFE;
inline constexpr uint32_t kFree = 0xFFFFFFFF;
inline constexpr uint32_t kTableSector = 0xFFFFFFFD;

inline std::string Sector(std::string bytes) {
  bytes.resize((bytes.size() + 511) / 512 * 512, '\0');
  return bytes;
}

inline std::string Entry(const std::string& name, uint8_t type, uint32_t child, uint32_t start, uint32_t size) {
  std::string entry = Wide(name);
  entry.resize(64, '\0');
  entry += U16(uint16_t(name.empty() ? 0 : 2 * name.size() + 2)) + U8(type) + U8(1) + U32(kFree) + U32(kFree) +
           U32(child) + std::string(36, '\0') + U32(start) + U32(size) + U32(0);
  return entry;
}

struct Layout {
  std::string header;
  std::vector<uint32_t> table;
  std::string directory;  // one sector
  std::string data;       // the sectors after the table and directory
};

// Sector 0 the allocation table, sector 1 the directory, then the stream's
// sectors (a regular stream) or the mini table's and the mini stream's.
inline Layout Build(const std::string& name, const std::string& stream) {
  Layout layout;
  layout.table.assign(128, kFree);
  layout.table[0] = kTableSector;
  layout.table[1] = kEnd;
  const auto chain = [&layout](uint32_t first, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) layout.table[first + i] = i + 1 < count ? first + i + 1 : kEnd;
  };
  uint32_t miniTableStart = kEnd, miniTableSectors = 0, rootStart = kEnd, rootSize = 0, streamStart = 2;
  if (stream.size() >= 4096) {
    layout.data = Sector(stream);
    chain(2, uint32_t(layout.data.size() / 512));
  } else {
    const uint32_t miniSectors = uint32_t((stream.size() + 63) / 64);
    std::string miniTable;
    for (uint32_t i = 0; i < miniSectors; ++i) miniTable += U32(i + 1 < miniSectors ? i + 1 : kEnd);
    miniTableStart = 2, miniTableSectors = 1, streamStart = 0;
    chain(2, 1);
    const std::string container = Sector(stream);
    rootStart = 3, rootSize = miniSectors * 64;
    chain(3, uint32_t(container.size() / 512));
    layout.data = Sector(miniTable) + container;
  }
  layout.directory = Sector(Entry("Root Entry", 5, 1, rootStart, rootSize) +
                            Entry(name, 2, kFree, streamStart, uint32_t(stream.size())) + Entry("", 0, kFree, 0, 0) +
                            Entry("", 0, kFree, 0, 0));
  layout.header = std::string(reinterpret_cast<const char*>(kCompoundFileSignature), 8) + std::string(16, '\0') +
                  U16(0x3E) + U16(3) + U16(0xFFFE) + U16(9) + U16(6) + std::string(6, '\0') + U32(0) + U32(1) +
                  U32(1) + U32(0) + U32(4096) + U32(miniTableStart) + U32(miniTableSectors) + U32(kEnd) + U32(0) +
                  U32(0);
  for (int i = 1; i < 109; ++i) layout.header += U32(kFree);
  return layout;
}

inline std::string Bytes(const Layout& layout) {
  std::string table;
  for (uint32_t entry : layout.table) table += U32(entry);
  return layout.header + table + layout.directory + layout.data;
}

// A compound file holding one stream.
inline std::string CompoundFileBytes(const std::string& name, const std::string& stream) {
  return Bytes(Build(name, stream));
}

}  // namespace tabulo::importers::testing
