// Rebuilding a damaged database file into a new one. Nothing above the
// leaves is trusted: every block of the old file is read on its own, the
// internally sound leaves are kept as fragments, ordered by the key paths
// they cover (in a temporary database), overlapping ones are dropped, and
// the rest are written as a fresh leaf chain, with end markers where the
// pieces do not join up, under a freshly built index.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "os/engine_errors.h"
#include "os/qvfs.h"
#include "startup/engine_callbacks.h"

// The rebuild wrote a file that its own structural check refuses.
constexpr EngineErr kErrRebuiltFileDamaged = -36;

struct RecoverInfo {
  int32_t blocksWritten;  // leaf blocks in the new file
  int32_t countTop5;      // sub-trees met directly inside a depth-1 sub-tree whose path begins with byte 5
  int32_t count4_5;       // ... inside [04][5...]
  int32_t count17_5;      // ... inside [17][5...]
};

// 0 success, 1 cancelled, -2 not a "Pro 5.0" file, kErrRebuiltFileDamaged
// when the new file fails the structural check (it is deleted), or a file
// error. The progress display begun here is left for the caller to end.
int16_t HB_RebuildFile(ProgressHandle* progress, QVFS* damaged, QVFS* rebuilt, RecoverInfo* info);

// What a rebuild kept and lost, entry by entry: the entries and sub-trees of
// the new file (but the file's own signature entry), and the path of each one read from the damaged file's
// leaves that the new file lacks (an entry taken out of a damaged leaf, or
// one of a leaf dropped as overlapping). Paths are their segments, each a
// length byte and its bytes.
// `lostLeaves` counts the blocks that looked like leaves (a sound leaf
// header) but gave no entry the rebuild could prove: their entries are lost
// without a name.
struct RebuildReport {
  int64_t kept = 0;
  std::vector<std::string> dropped;
  int32_t lostLeaves = 0;
};
// HB_RebuildFile, filling the report (may be null) on success.
int16_t RebuildFileReporting(ProgressHandle* progress, QVFS* damaged, QVFS* rebuilt, RecoverInfo* info,
                             RebuildReport* report);

namespace tabulo::engine {

// Creates the rebuild's temporary database file in the folder of `near`,
// named by `seconds` (plus the attempt number) in decimal, last 8 digits,
// then ".tmp". The name is taken only when no file of that name exists: an
// existing file is never opened, truncated or deleted. Up to 20 names are tried.
[[nodiscard]] EngineErr CreateTemporaryFile(const QVFS* near, uint32_t seconds, QVFS* made);

}  // namespace tabulo::engine
