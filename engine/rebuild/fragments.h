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
  // Paths of the first, middle and last entries ([FF FF] added for an end
  // marker). The middle one places a fragment among the others: one entry
  // whose key was damaged, at either end, does not move it.
  KeySegments first, middle, last;
  bool clean = true;  // the block decoded whole as it stands: no entry taken out, nothing cut off
  int32_t prevLink = 0, nextLink = 0;  // its header's neighbours in the leaf chain
  // What the rebuild keeps of it: only entries above `above` (when
  // hasAbove) and below `below` (when hasBelow).
  bool hasAbove = false, hasBelow = false;
  KeySegments above, below;
};

// One entry of a leaf, from its first entry position on.
struct LeafEntry {
  KeySegments path;
  EntryKind kind;
  int pos, next;
};

// The entries of a sound leaf in order (false when it is not one: see ReadFragment).
bool LeafEntries(BlockImage& image, std::vector<LeafEntry>* entries);
// Keeps of a sound leaf only the entries the fragment's bounds allow: those
// below `below` by cutting the block short, those above `above` by taking
// out leading value entries. False when nothing is left, or when a sub-tree
// marker would have to go from the front.
bool TrimLeaf(BlockImage& image, const Fragment& fragment);
// The block's header is that of a leaf (its entries may still be damaged).
bool LooksLikeLeaf(const BlockImage& image);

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
