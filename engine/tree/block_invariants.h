// What every block of the tree holds at every moment between two tree
// operations, checked block by block where the tree changes one: its header
// within the block (bytes used, first entry after the context prefix), every
// entry decoding to the next without a gap up to the bytes used, and the keys
// of each sub-tree's entries in strictly ascending order within the block,
// the context prefix counting as the sub-trees open at its first entry. The
// whole-file checker (tree_checker.h) looks across blocks; this one is cheap
// enough to run after every change, as the debug build's assertions do for
// the header and entry rules.
#pragma once
#include <cassert>

#include "cache/block_cache.h"

namespace tabulo::engine {

// True when the block is sound by all the rules above.
bool BlockIsSound(const CacheBuffer* block);
// True when its header and entries are sound, whatever the order of its keys.
// Where an entry goes is decided from other blocks, which a damaged file can
// have wrong; how the block holds it is this block's own business.
bool BlockIsWellFormed(const CacheBuffer* block);

}  // namespace tabulo::engine

// A change keeps a well-formed block well formed: the debug build (the native sanitizer
// build runs with it) checks the block before and after each change and
// asserts; a block read damaged from the disk is the file's fault, answered
// as damage by the code around, never an assertion. Release builds check
// nothing.
#ifndef NDEBUG
#define TABULO_NOTE_BLOCK_SOUND(name, block) const bool name = ::tabulo::engine::BlockIsWellFormed(block)
#define TABULO_ASSERT_STILL_SOUND(name, block) assert(!(name) || ::tabulo::engine::BlockIsWellFormed(block))
#else
#define TABULO_NOTE_BLOCK_SOUND(name, block) static_assert(true, "")
#define TABULO_ASSERT_STILL_SOUND(name, block) static_assert(true, "")
#endif
