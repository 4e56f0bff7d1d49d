// The keyed entry tree of a database file.
//
// Entries are named by key paths (sequences of segments of 0..63 bytes,
// compared as unsigned byte strings, a prefix first); an entry may be a
// sub-tree holding further entries. The leaves, read in their chain order,
// hold the whole hierarchy flattened: a sub-tree is its begin marker, its
// entries and its end marker, and the top level ends with an end marker.
// Every block starts with a context prefix: the begin markers of the
// sub-trees open at its first entry, so any position's path can be rebuilt
// from its own block. Index levels hold one separator per block of the level
// below (the path of that block's first entry, with [FF FF] for an end marker
// and an empty segment appended for a sub-tree begin; the value is the block
// number),
// stored in the same nested encoding; block 1 is always the root.
//
// Attached cursors are repaired on every insert, split and removal in a leaf
// so that each keeps naming the same entry.
#pragma once
#include <cstdint>

#include "cache/block_cache.h"
#include "tree/entry_codec.h"

namespace tabulo::engine {

// Paths hold at most this many bytes of segments (with their length bytes).
constexpr int kMaxPathBytes = 125;
// Room of a parsed path: separators add a segment to the longest paths.
constexpr int kPathCapacity = 200;

// A parsed key path: segment i is bytes [offset[i] + 1, offset[i] + length)
// of `bytes`, its length at bytes[offset[i]].
struct KeyPath {
  int count = 0;
  int size = 0;  // bytes used in `bytes`
  uint8_t offset[kPathCapacity];
  uint8_t bytes[kPathCapacity];

  const uint8_t* Segment(int i) const { return bytes + offset[i] + 1; }
  int Length(int i) const { return bytes[offset[i]]; }
  bool Append(const uint8_t* key, int length);
  void Truncate(int segments);
};

// Parses a length-prefixed path ([total][len][seg]...). An empty segment ends
// the path early; *trailingEmpty tells whether one did. False when malformed.
bool ParseKeyPath(const uint8_t* path, KeyPath* out, bool* trailingEmpty);

struct TreePos {
  int32_t block = 0;
  int16_t pos = 0;
};

struct SearchResult {
  bool found = false;          // the whole path names the entry at `at`
  bool valueInTheWay = false;  // a value or bare key stands where a sub-tree is needed
  int matched = 0;             // segments matched (sub-trees entered)
  TreePos at;                  // the entry found, or the insertion point
  Entry entry;                 // the entry at `at` when found or in the way
};

// Searches the path down to the given level (0 = leaves). False when the tree
// is damaged on the way (reported through the error procedure).
bool SearchPath(NetFileBlock* file, const KeyPath& path, int level, SearchResult* result);

// Path of the sub-trees open at a leaf position (the begin markers passed
// from the block's start).
bool PathAtPosition(NetFileBlock* file, TreePos position, KeyPath* path);

// The separator of a block as stored one level up: the path of its first
// entry, with [FF FF] added for an end marker and an empty segment for a
// sub-tree begin.
bool BlockSeparatorPath(NetFileBlock* file, int32_t blockNumber, KeyPath* path);

// Inserts encoded entry bytes at a position of the given level, splitting as
// needed; `at` becomes the entry's position. False when no room can be had.
bool InsertEntry(NetFileBlock* file, int level, TreePos* at, const uint8_t* bytes, int need,
                 int valueBytes);
// Removes the entry at a position: with its whole contents when it is a begin.
bool RemoveEntry(NetFileBlock* file, int level, TreePos at);
// Enters the separator of a block of the given level one level up (after its
// first entry changed, its old separator removed), splitting as needed.
void RegisterBlockSeparator(NetFileBlock* file, int32_t blockNumber, int level);
// Removes the separator naming `child` from the given (index) level, and any
// index sub-tree it leaves empty.
void RemoveSeparator(NetFileBlock* file, const KeyPath& separator, int level, int32_t child);

// The file's block count (kept in block 1); bounds every walk along a level.
int32_t BlockCountOf(NetFileBlock* file);

// Reads the entry at a position, moving on to the next block of the level
// when the position is at a block's end. False at the level's end or on damage.
bool EntryAt(NetFileBlock* file, TreePos* at, Entry* entry);

// The cursors' repairs, applied to every slot attached to the file.
void RepairAfterInsert(NetFileBlock* file, int32_t block, int pos, int need);
void RepairAfterRemove(NetFileBlock* file, int32_t block, int from, int to);

}  // namespace tabulo::engine
