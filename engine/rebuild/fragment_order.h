// The order of a rebuild's fragments: which of them, and which of their
// entries, go into the new file. A fragment is proved by its own structure
// and key order; one that decoded only after entries were taken out or cut
// off must also fit between the sound leaves its header names as its
// neighbours. The proved fragments are placed by their middle entry and
// made disjoint entry by entry: where two overlap, the side that loses
// fewer entries the other does not hold gives them up (the tail of the
// earlier one, or leading value entries of the later one), so a single
// damaged key at the end of a leaf costs that entry and not the leaf.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "rebuild/fragments.h"

namespace tabulo::engine {

// The entries of a fragment as the rebuild would write it (its block read
// again, salvaged when it was not clean, trimmed to its bounds); false when
// nothing of it is left.
using FragmentReader = std::function<bool(const Fragment&, std::vector<LeafEntry>*)>;

struct FragmentOrder {
  std::vector<Fragment> kept;    // in key order, disjoint, with their bounds
  std::vector<int32_t> proved;   // blocks whose entries count as read (kept or given up)
  int32_t lostLeaves = 0;        // fragments that proved nothing
};

// `step` is called once a round and answers true when the user cancelled.
FragmentOrder OrderFragments(std::vector<Fragment> fragments, const FragmentReader& read,
                             const std::function<bool(int32_t)>& step, bool* cancelled);

}  // namespace tabulo::engine
