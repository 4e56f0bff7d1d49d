// The bulk index builder: given the leaves of a new file written in chain
// order as blocks 2 .. n + 1, it writes the index levels above them, level by
// level, each block holding the separators of the blocks below in the nested
// entry encoding, until one block is left: that one becomes block 1, the root.
#pragma once
#include <cstdint>
#include <functional>

#include "os/engine_errors.h"
#include "os/native_files.h"

namespace tabulo::engine {

// Results besides file errors.
enum : EngineErr {
  kBuildCancelled = 1,
  kErrDamagedBlock = 2000,     // a damaged old block, or a prefix that does not continue the block before
  kErrUndecodableEntry = 10800,
};

// `step` is called before each block is read; answering true cancels.
[[nodiscard]] EngineErr BuildIndexLevels(OSHandle file, int32_t leafCount, const std::function<bool()>& step);

}  // namespace tabulo::engine
