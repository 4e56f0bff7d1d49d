// The test writer of old 512-byte-block files.
#include "old_file_writer.h"

#include <cstring>

#include "cache/block_cache.h"
#include "tree/entry_codec.h"

namespace tabulo::engine::testing {
namespace {

constexpr int kOldBlockBytes = 512;
// The 10 bytes missing from 512 are the block header, five two-byte fields.
constexpr int kOldDataBytes = 502;

// Decodes the entry at `at` of the stream (bounded by its end).
bool NextEntry(const std::string& stream, size_t at, Entry* entry) {
  CacheBuffer view = {};
  std::string window = stream.substr(at, kBlockDataSize);
  // Positions in a block count from 1, so the pointer is set one byte back. An entry decoded at 1
  // therefore has a length of next - 1.
  view.data = reinterpret_cast<uint8_t*>(&window[0]) - 1;
  view.bytesUsed = int16_t(window.size());
  if (!DecodeEntry(&view, 1, entry)) return false;
  return true;
}

// The length shares its byte with the C0 mark, so a key must have 1 to 63 bytes: "abc" gives C3 61
// 62 63, while an empty key would read as an end.
std::string Begin(const std::string& key) { return std::string(1, char(0xC0 | key.size())) + key; }

}  // namespace

// The explicit length keeps the zero bytes, and the split literal stops the hex escape from
// swallowing the letters D and E.
std::string OldSignatureEntry() { return std::string("\x00\x0E\x00" "DEVO2016AUG95", 16); }

// Data must not exceed 502 bytes: resize would cut the rest while the size field still counted it.
std::string OldBlockBytes(int level, int prev, int next, int first, const std::string& data) {
  std::string block;
  for (int field : {level, prev, next, first, int(data.size())}) {
    block += char((field >> 8) & 0xFF);
    block += char(field & 0xFF);
  }
  block += data;
  block.resize(kOldBlockBytes, '\0');
  return block;
}

bool LayOutOldLeaves(const std::string& stream, int leafBytes, OldFileLayout* layout) {
  std::vector<std::string> open;
  std::string leaf;
  int first = 1;
  bool hasEntry = false;
  for (size_t at = 0; at < stream.size();) {
    Entry entry;
    if (!NextEntry(stream, at, &entry)) return false;
    std::string bytes = stream.substr(at, size_t(entry.next - 1));
    // An entry goes into a leaf without one even if it exceeds leafBytes, so the limit is not
    // strict. Each new leaf repeats the begins of the open sub-trees: with "ab" and "c" open they
    // take 5 bytes, and first becomes 6.
    if (hasEntry && leaf.size() + bytes.size() > size_t(leafBytes)) {
      layout->leaves.push_back(leaf);
      layout->firstEntry.push_back(first);
      leaf.clear();
      for (const std::string& key : open) leaf += Begin(key);
      first = int(leaf.size()) + 1;
      hasEntry = false;
    }
    leaf += bytes;
    hasEntry = true;
    if (entry.kind == kEntrySubTree) open.emplace_back(reinterpret_cast<char*>(entry.key), entry.keyLength);
    if (entry.kind == kEntryEnd && !open.empty()) open.pop_back();
    at += bytes.size();
  }
  layout->leaves.push_back(leaf);
  layout->firstEntry.push_back(first);
  return true;
}

std::string OldFileBytes(const OldFileLayout& layout) {
  // The root: one separator per leaf, nested by the sub-trees of its path.
  std::string root;
  std::vector<std::string> rootOpen;
  int count = int(layout.leaves.size());
  for (int i = 0; i < count; ++i) {
    const std::string& leaf = layout.leaves[size_t(i)];
    std::vector<std::string> path;
    Entry entry;
    size_t at = 0;
    for (; int(at) + 1 < layout.firstEntry[size_t(i)]; at += size_t(entry.next - 1)) {
      if (!NextEntry(leaf, at, &entry)) return "";
      path.emplace_back(reinterpret_cast<char*>(entry.key), entry.keyLength);
    }
    if (!NextEntry(leaf, at, &entry)) return "";
    std::string last(reinterpret_cast<char*>(entry.key), entry.keyLength);
    if (entry.kind == kEntryEnd) last = "\xFF\xFF";
    if (entry.kind == kEntrySubTree) {
      path.push_back(last);
      last = std::string(1, '\0');
    }
    // Only the differing tail of the path is closed and reopened: going from a/b to a/c writes one
    // end and the begin of c.
    size_t common = 0;
    while (common < rootOpen.size() && common < path.size() && rootOpen[common] == path[common]) ++common;
    while (rootOpen.size() > common) {
      root += '\xC0';
      rootOpen.pop_back();
    }
    for (size_t k = common; k < path.size(); ++k) {
      root += Begin(path[k]);
      rootOpen.push_back(path[k]);
    }
    // The root is block 1, so leaf 0 becomes block 2.
    int child = i + 2;
    uint8_t encoded[80];
    uint8_t number[2] = {uint8_t(child >> 8), uint8_t(child)};
    int n = EncodeValueEntry(reinterpret_cast<const uint8_t*>(last.data()), int(last.size()), number, 2, encoded);
    root.append(reinterpret_cast<char*>(encoded), size_t(n));
  }
  // One end for each sub-tree still open, and one for the root level itself.
  root += std::string(rootOpen.size() + 1, '\xC0');
  if (root.size() > size_t(kOldDataBytes)) return "";
  // The root's next field carries the highest block number: 4 for three leaves, which are chained
  // as 2, 3, 4 with 0 at both ends.
  std::string file = OldBlockBytes(1, 0, count + 1, 1, root);
  for (int i = 0; i < count; ++i) {
    int number = i + 2;
    file += OldBlockBytes(0, i ? number - 1 : 0, i + 1 < count ? number + 1 : 0, layout.firstEntry[size_t(i)],
                          layout.leaves[size_t(i)]);
  }
  return file;
}

}  // namespace tabulo::engine::testing
