// Maintenance passes over a database file: squeezing merges neighbouring
// leaves and frees the emptied blocks, compaction moves the blocks at the end
// of the file into free blocks lower down and cuts the file shorter, and
// verification checks every leaf header, the whole tree and the free list,
// then compacts. Each takes the file of the given cursor and shows progress
// through the host's progress procedures.
#pragma once
#include <cstdint>

#include "file/net_file_block.h"

// Results of LocalCompress and LocalVerify besides file error numbers.
enum : int16_t {
  kMaintenanceSound = 0,
  kMaintenanceDamaged = 2,
  // Verification ran out of time before it had checked everything: the file
  // may still be damaged, so this is never reported as sound.
  kMaintenanceNotFullyVerified = 3,
};

int32_t LocalSqueeze(int16_t cursor);
int16_t LocalCompress(int16_t cursor);
int16_t LocalVerify(int16_t cursor);

namespace tabulo::engine {

// The passes on an open file. Compaction repairs the positions of every
// cursor attached to the file whose blocks it moves.
// Squeezing merges a leaf into the one before it when all its entries fit
// there; refilling also moves the leading value entries of a leaf that does
// not fit into the room the one before it has left (its separator follows),
// so that a file made by random inserts ends with full leaves.
enum class SqueezeMode { kMergeWhole, kRefill };
int32_t SqueezeFile(NetFileBlock* file, SqueezeMode mode = SqueezeMode::kMergeWhole);
int16_t CompactFile(NetFileBlock* file);
class ProgressDisplay;
// The same inside a progress display already shown (verification's).
int16_t CompactFile(NetFileBlock* file, ProgressDisplay& progress);
// Verification that gives up walking after `limitSeconds` (a negative limit
// has passed before the walk starts).
int16_t VerifyFile(NetFileBlock* file, int32_t limitSeconds);

// Before a change that may need new blocks: a file that can no longer grow
// (no free block and the block count at the engine's limit) is squeezed, and
// its space-low flag tells whether that reclaimed fewer than 16 blocks. A file
// already marked low is not squeezed again on every change.
void SqueezeWhenFull(NetFileBlock* file);

}  // namespace tabulo::engine
