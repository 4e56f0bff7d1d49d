// Test-only writers of database files of the two earlier releases, made at
// test time from their formats (no file comes from elsewhere):
// - the release before last: 512-byte blocks, written by the old-block
//   writer (old_file_writer.h) from a content model;
// - the last release: the current block format, whose identification record
//   at offset 512 names "Pro 3.0" instead of this release.
// The content is a tree of one-byte or longer key segments with raw values;
// helpers give the fixed records of the release before last (file reference,
// script step, layout object) in their stored byte order (big-endian).
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "os/qvfs.h"
#include "tree_model.h"

namespace tabulo::engine::testing {

// One key segment of one byte.
std::string Seg(uint8_t byte);
// A length-prefixed text, as records hold texts (a stored value has its own length).
std::string Pascal(const std::string& text);
std::string Big16(uint16_t value);
std::string Big32(uint32_t value);

class EarlierReleaseContent {
 public:
  // Puts a value (raw bytes; empty makes a bare key) at a path, making the
  // sub-trees on the way.
  void Put(const std::vector<std::string>& path, const std::string& value);
  // An empty sub-tree at the path.
  void MakeNode(const std::vector<std::string>& path);
  // The version text under [2][5].
  void SetVersion(const std::string& text);

  // The whole file of the release before last; empty when it does not lay out.
  std::string SmallBlockFileBytes(int leafBytes = 480) const;
  // Creates a current-format file at `spec` holding the content, closes it
  // and names "Pro 3.0" in its identification record. 0 or the engine's error.
  int16_t WritePreviousReleaseFile(QVFS* spec) const;

  const std::map<std::string, model::Node>& entries() const { return root_; }

 private:
  model::Node* NodeAt(const std::vector<std::string>& path);
  std::map<std::string, model::Node> root_;
};

// Offset of the version digit inside the identification record at 512.
constexpr int kIdentificationVersionDigit = 512 + 34;

// A file reference record of the release before last (134 bytes): kind word
// at 2, the name (and for kind 1 the folder) as padded Pascal strings from 6.
std::string Version2FileRef(const std::string& name, const std::string& folder = "");
// The same record kept as an old typed-item list: "EXFS" at 122 and the
// list's object key at 126.
std::string Version2ListFileRef(const std::string& objectKey);
// A script step of the release before last: length byte, code, 16-bit flags,
// options from byte 4.
std::string Version2Step(uint8_t code, uint16_t flags, const std::string& options = "");
// A 24-byte layout object: bounds, type, flags word, four bytes by type
// (`typed`), the 6-byte key area and the last word.
std::string Version2LayoutObject(uint8_t type, const std::string& typed, const std::string& key, uint16_t last = 0,
                                 uint16_t flags = 0);

}  // namespace tabulo::engine::testing
