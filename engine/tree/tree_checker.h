// The structural invariant checker of a database file's tree. It reads every
// block reachable from the root and the free list and answers an empty text
// when the file is sound, else a description of the first fault found:
// block links, levels, entry bounds, context prefixes, key order within every
// sub-tree, one separator per block equal to the block's first path, free
// list, block count and file length.
#pragma once
#include <string>

#include "file/net_file_block.h"

namespace tabulo::engine {

struct TreeFigures {
  int levels = 0;
  int32_t blockCount = 0;
  int32_t freeBlocks = 0;
  int64_t leafEntries = 0;  // entries of every kind at the leaf level, end markers included
};

std::string CheckTree(NetFileBlock* file, TreeFigures* figures = nullptr);

}  // namespace tabulo::engine
