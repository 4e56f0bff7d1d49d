// The test writers of the two earlier releases' files (earlier_release_files.h).
#include "earlier_release_files.h"

#include <fstream>

#include "old_file_writer.h"

namespace tabulo::engine::testing {

// The count-and-character constructor keeps a zero byte as a real one-byte segment.
std::string Seg(uint8_t byte) { return std::string(1, char(byte)); }

// The text may have at most 255 bytes, the most that one length byte can count.
std::string Pascal(const std::string& text) { return Seg(uint8_t(text.size())) + text; }

// High byte first: 134 (0x0086) gives 00 86.
std::string Big16(uint16_t value) { return std::string{char(value >> 8), char(value & 0xFF)}; }

std::string Big32(uint32_t value) { return Big16(uint16_t(value >> 16)) + Big16(uint16_t(value)); }

// Missing nodes are made on the way, and each node passed becomes a sub-tree and loses its value,
// while its children stay. An empty path gives null, so callers that start at the root must handle
// that themselves.
model::Node* EarlierReleaseContent::NodeAt(const std::vector<std::string>& path) {
  std::map<std::string, model::Node>* level = &root_;
  model::Node* node = nullptr;
  for (const std::string& segment : path) {
    node = &(*level)[segment];
    node->subTree = true;
    node->value.clear();
    level = &node->children;
  }
  return node;
}

// The path needs at least one segment, as the last one names the entry and the rest its parent.
void EarlierReleaseContent::Put(const std::vector<std::string>& path, const std::string& value) {
  std::vector<std::string> parent(path.begin(), path.end() - 1);
  std::map<std::string, model::Node>* level = parent.empty() ? &root_ : &NodeAt(parent)->children;
  model::Node& node = (*level)[path.back()];
  // Resetting the node drops the children and sub-tree mark of an earlier entry at this path.
  node = model::Node();
  node.value = value;
}

void EarlierReleaseContent::MakeNode(const std::vector<std::string>& path) { NodeAt(path); }

void EarlierReleaseContent::SetVersion(const std::string& text) { Put({Seg(2), Seg(5)}, text); }

std::string EarlierReleaseContent::SmallBlockFileBytes(int leafBytes) const {
  OldFileLayout layout;
  // The signature entry has to come before the encoded tree, as both are laid out into leaves as
  // one run.
  if (!LayOutOldLeaves(OldSignatureEntry() + model::Encode(root_), leafBytes, &layout)) return "";
  return OldFileBytes(layout);
}

namespace {

// Stores the model through key operations; a sub-tree is made by its empty
// marker key (a value's key may end in a zero byte, so the two are told
// apart by the model, not by the path).
void StoreTree(int16_t id, const std::vector<std::string>& path, const std::map<std::string, model::Node>& entries) {
  for (const auto& [key, node] : entries) {
    std::vector<std::string> inner = path;
    inner.push_back(key);
    if (node.subTree) {
      // For the sub-tree "a" the marker path is 03 01 61 00: total length, segment "a", then an
      // empty segment.
      std::vector<std::string> marker = inner;
      marker.push_back("");
      EXPECT_EQ(LocalPut(id, Bytes(PathOf(marker)), nullptr, nullptr), kEngineNoErr);
      StoreTree(id, inner, node.children);
      continue;
    }
    // A bare key still needs a readable buffer: one zero byte, with the length below left at 0.
    // When entries are read back, the first byte of a zero-length one is its kind, and 2 means a
    // sub-tree.
    std::string value = node.value.empty() ? std::string(1, '\0') : node.value;
    int32_t length = int32_t(node.value.size());
    EXPECT_EQ(LocalPut(id, Bytes(PathOf(inner)), Bytes(value), &length), kEngineNoErr);
  }
}

}  // namespace

int16_t EarlierReleaseContent::WritePreviousReleaseFile(QVFS* spec) const {
  int16_t id = 0;
  LocalGetNewId(&id);
  NetFileBlock file = {};
  EngineErr error = LocalCreate(id, spec, &file);
  if (error == kEngineNoErr) {
    StoreTree(id, {}, root_);
    // The engine must be done with the file before its bytes are changed directly below.
    error = LocalClose(id);
  }
  LocalFreeId(id);
  if (error != kEngineNoErr) return error;
  std::string path = std::string(spec->folder) + std::string(reinterpret_cast<const char*>(spec->name), spec->nameLength);
  // Opening for both reading and writing keeps the existing contents; output mode alone would
  // truncate the file.
  std::fstream out(path, std::ios::in | std::ios::out | std::ios::binary);
  out.seekp(kIdentificationVersionDigit);
  out.put('3');
  return out.good() ? 0 : -36;
}

namespace {

// A Pascal string padded with its length byte to an even number of bytes.
std::string PaddedPascal(const std::string& text) {
  std::string bytes = Pascal(text);
  // "ab" takes 3 bytes with its length and gets a zero, while "X" takes 2 and stays as it is.
  if (bytes.size() % 2) bytes += '\0';
  return bytes;
}

}  // namespace

std::string Version2FileRef(const std::string& name, const std::string& folder) {
  // The first two numbers take 2 + 4 bytes, which puts the name at offset 6.
  std::string record = Big16(0) + Big32(folder.empty() ? 0 : 1) + PaddedPascal(name);
  if (!folder.empty()) record += PaddedPascal(folder);
  // Fills with zeros up to the fixed size, but would also cut a longer record, so name and folder
  // together must fit in 128 bytes.
  record.resize(134, '\0');
  return record;
}

std::string Version2ListFileRef(const std::string& objectKey) {
  std::string record = Version2FileRef("X");
  record.replace(122, 4, "EXFS");
  // At most 8 bytes fit between offset 126 and the record's end at 134; a shorter key leaves zeros
  // behind it.
  std::string key = objectKey.substr(0, 8);
  record.replace(126, key.size(), key);
  return record;
}

std::string Version2Step(uint8_t code, uint16_t flags, const std::string& options) {
  // The length byte counts the whole step including itself: 3 option bytes give 7.
  std::string step = Seg(uint8_t(4 + options.size())) + Seg(code) + Big16(flags) + options;
  return step;
}

std::string Version2LayoutObject(uint8_t type, const std::string& typed, const std::string& key, uint16_t last,
                                 uint16_t flags) {
  // Four bounds words, type, a zero byte and flags make 12 bytes; the 4, 6 and 2 bytes added below
  // bring the object to 24.
  std::string entry = Big16(10) + Big16(20) + Big16(30) + Big16(120) + Seg(type) + Seg(0) + Big16(flags);
  std::string four = typed.substr(0, 4);
  four.resize(4, '\0');
  std::string six = key.substr(0, 6);
  six.resize(6, '\0');
  return entry + four + six + Big16(last);
}

}  // namespace tabulo::engine::testing
