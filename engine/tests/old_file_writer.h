// A test-only writer of files in the previous format: 512-byte blocks with a
// 10-byte header (level, previous/free link, next/count, first entry
// position, bytes used), old block k at offset (k - 1) x 512, the root in
// block 1 with 2-byte child numbers, the leaves from block 2 on. It lays an
// entry stream (the top level's entries in the block encoding, ending with
// the top level's end marker) out over leaves of at most `leafBytes` data
// bytes, each starting with the begin markers of the sub-trees open there,
// and writes a one-block root over them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tabulo::engine::testing {

struct OldFileLayout {
  std::vector<std::string> leaves;  // each leaf's data bytes
  std::vector<int> firstEntry;      // each leaf's first entry position
};

// Splits the stream into leaves. False when an entry does not decode.
bool LayOutOldLeaves(const std::string& stream, int leafBytes, OldFileLayout* layout);
// The whole old file; empty when the root does not fit one block.
std::string OldFileBytes(const OldFileLayout& layout);
// One old block: header fields and data, padded to 512 bytes.
std::string OldBlockBytes(int level, int prev, int next, int first, const std::string& data);
// The signature entry of an old file: the empty key, 00 "DEVO2016AUG95".
std::string OldSignatureEntry();

}  // namespace tabulo::engine::testing
