// Fragments of a rebuild: leaf blocks of the damaged file that decode
// cleanly from their first byte to their last, with the key paths they cover.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "convert/block_image.h"

namespace tabulo::engine {

using KeySegments = std::vector<std::vector<uint8_t>>;

struct SubTreeCounts {
  int32_t top5 = 0, four5 = 0, seventeen5 = 0;
};

struct Fragment {
  int32_t block = 0;
  KeySegments first, last;  // paths of the first and last entries ([FF FF] added for an end marker)
};

// Segment by segment, a proper prefix first.
int ComparePaths(const KeySegments& a, const KeySegments& b);

// Makes the most of a leaf whose entries are damaged: an entry that does not
// decode, or a sub-tree marker out of key order, cuts the block off there
// (what follows cannot be read); a key entry out of key order is taken out,
// the one of two neighbours whose removal puts the rest back in order (the
// later one when either would). Adds the path of every entry it could read,
// kept or taken out, to `seen` (may be null), each as its segments, every
// one a length byte and its bytes. False when the block is no leaf, its
// header or context prefix is unsound, or no entry is left.
bool SalvageLeaf(BlockImage& image, std::vector<std::string>* seen);
// A path as `seen` holds it.
std::string PathText(const KeySegments& path);

// True when the block is a sound leaf; fills the fragment and adds the
// sub-trees its entries open to the counts.
bool ReadFragment(BlockImage& image, int32_t block, Fragment* fragment, SubTreeCounts* counts);

// The fragment's record in the temporary database, and back.
std::string FragmentRecord(const Fragment& fragment);
bool ParseFragmentRecord(const uint8_t* bytes, int32_t length, Fragment* fragment);
// The one-segment key under which a fragment sorts like its first path.
std::string FragmentKey(const Fragment& fragment);

}  // namespace tabulo::engine
