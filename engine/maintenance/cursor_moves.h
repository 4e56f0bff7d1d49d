// Repairs of attached cursors when a maintenance pass moves a block's
// entries: every position in the old block is carried to the new one.
#pragma once
#include <cstdint>

#include "file/net_file_block.h"

namespace tabulo::engine {

// Positions in block `from` move to block `to`; positions at or after
// `firstEntry` shift by `shift`, positions before it (inside the context
// prefix) go to `firstMoved`.
void MoveCursorPositions(NetFileBlock* file, int32_t from, int32_t to, int firstEntry, int shift, int firstMoved);

// Positions in block `from` from `begin` up to `end` move to block `to`,
// shifted by `shift`; later positions in `from` close up behind them.
void MoveCursorRange(NetFileBlock* file, int32_t from, int32_t to, int begin, int end, int shift);

}  // namespace tabulo::engine
