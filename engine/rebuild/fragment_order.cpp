// Proving, placing and separating the fragments of a rebuild (see
// fragment_order.h).
#include "rebuild/fragment_order.h"

#include <algorithm>
#include <set>
#include <string>
#include <unordered_map>

namespace tabulo::engine {
namespace {

// Turns a loose set of leaf fragments into a disjoint sequence in key order. Proved reads each
// fragment and drops those it cannot vouch for; OrderFragments then sorts the rest by middle entry
// and adds them one at a time, settling each overlap with the last one kept. An overlap is settled
// by tightening a bound and reading again, so the reader must honour the bounds in the fragment it
// is given. First, middle and last must be described anew after such a reading, from a list that
// is not empty.
void Describe(Fragment* fragment, const std::vector<LeafEntry>& entries) {
  fragment->first = entries.front().path;
  fragment->middle = entries[entries.size() / 2].path;
  fragment->last = entries.back().path;
}

// The neighbour a fragment's header names, when that one is a clean
// fragment naming it back: two sound leaves that agree on being neighbours.
const Fragment* AgreedNeighbour(const std::vector<Fragment>& all, const std::unordered_map<int32_t, size_t>& byBlock,
                                const Fragment& fragment, bool before) {
  const int32_t link = before ? fragment.prevLink : fragment.nextLink;
  if (link == 0 || link == fragment.block) return nullptr;
  auto found = byBlock.find(link);
  if (found == byBlock.end()) return nullptr;
  const Fragment& neighbour = all[found->second];
  if (!neighbour.clean || (before ? neighbour.nextLink : neighbour.prevLink) != fragment.block) return nullptr;
  return &neighbour;
}

// The entries of `from` in the range that would go, leaving out those the
// other fragment holds too (they are not lost).
size_t Loss(const std::vector<LeafEntry>& from, const std::vector<LeafEntry>& other, bool tailAtOrAbove,
            const KeySegments& bound, bool* onlyValues) {
  std::set<std::string> held;
  for (const LeafEntry& entry : other) held.insert(PathText(entry.path));
  size_t lost = 0;
  for (const LeafEntry& entry : from) {
    const int order = ComparePaths(entry.path, bound);
    // An entry equal to the bound counts as going, since the bounds set from it shut out the bound
    // itself.
    if (tailAtOrAbove ? order < 0 : order > 0) continue;
    // Checked before the held test: a marker in the range rules out cutting the head even when the
    // other fragment holds it too.
    if (onlyValues && entry.kind != kEntryValue) *onlyValues = false;
    lost += !held.count(PathText(entry.path));
  }
  return lost;
}

// Proves each fragment: a salvaged one is bounded by its agreed neighbours'
// middle entries, and is lost without one.
std::vector<Fragment> Proved(const std::vector<Fragment>& all, const FragmentReader& read, FragmentOrder* order) {
  std::unordered_map<int32_t, size_t> byBlock;
  for (size_t i = 0; i < all.size(); ++i) byBlock.emplace(all[i].block, i);
  std::vector<Fragment> proved;
  // Works on a copy, so `all` stays whole for the neighbour lookups of later fragments.
  for (Fragment fragment : all) {
    if (!fragment.clean) {
      const Fragment* before = AgreedNeighbour(all, byBlock, fragment, true);
      const Fragment* after = AgreedNeighbour(all, byBlock, fragment, false);
      if (!before && !after) {
        ++order->lostLeaves;
        continue;
      }
      // Bounding by the neighbour's middle, not its edge, leaves a smaller overlap to be settled
      // entry by entry later.
      if (before) {
        fragment.hasAbove = true;
        fragment.above = before->middle;
      }
      if (after) {
        fragment.hasBelow = true;
        fragment.below = after->middle;
      }
    }
    std::vector<LeafEntry> entries;
    if (!read(fragment, &entries)) {
      ++order->lostLeaves;
      continue;
    }
    Describe(&fragment, entries);
    // The block stays listed here even if overlaps later use up the whole fragment.
    order->proved.push_back(fragment.block);
    proved.push_back(std::move(fragment));
  }
  return proved;
}

}  // namespace

FragmentOrder OrderFragments(std::vector<Fragment> fragments, const FragmentReader& read,
                             const std::function<bool(int32_t)>& step, bool* cancelled) {
  FragmentOrder order;
  std::vector<Fragment> proved = Proved(fragments, read, &order);
  // Equal middles fall back to the block number, so the order does not hang on how the fragments
  // came in.
  std::stable_sort(proved.begin(), proved.end(), [](const Fragment& a, const Fragment& b) {
    const int byMiddle = ComparePaths(a.middle, b.middle);
    return byMiddle != 0 ? byMiddle < 0 : a.block < b.block;
  });
  std::vector<Fragment>& kept = order.kept;
  int32_t round = 0;
  for (Fragment& current : proved) {
    for (;;) {
      if (step(round++)) {
        *cancelled = true;
        return order;
      }
      if (kept.empty() || ComparePaths(kept.back().last, current.first) < 0) {
        kept.push_back(std::move(current));
        break;
      }
      Fragment& previous = kept.back();
      std::vector<LeafEntry> earlier, later;
      if (!read(previous, &earlier)) {
        // Nothing is left of the earlier one, so the current one is weighed against the one kept
        // before it.
        kept.pop_back();
        continue;
      }
      if (!read(current, &later)) break;
      bool headOnlyValues = true;
      // With 1, 2, 3, 90 kept and 4, 5, 6 arriving, the tail from 4 up loses one entry and the
      // head up to 90 loses three. The earlier one gets 4 as its upper bound, reads as 1, 2, 3,
      // and the next round finds no overlap.
      const size_t tailLoss = Loss(earlier, later, true, current.first, nullptr);
      const size_t headLoss = Loss(later, earlier, false, previous.last, &headOnlyValues);
      // A tie cuts the later one's head, but only where that head is all values, because TrimLeaf
      // refuses to take a marker off the front.
      if (headOnlyValues && headLoss <= tailLoss) {
        // Bounds only tighten: a stricter one from a neighbour or an earlier round stays.
        if (!current.hasAbove || ComparePaths(previous.last, current.above) > 0) current.above = previous.last;
        current.hasAbove = true;
        if (!read(current, &later)) break;  // nothing of it left
        Describe(&current, later);
      } else {
        if (!previous.hasBelow || ComparePaths(current.first, previous.below) < 0) previous.below = current.first;
        previous.hasBelow = true;
        if (!read(previous, &earlier)) {
          kept.pop_back();
          continue;
        }
        Describe(&previous, earlier);
      }
    }
  }
  return order;
}

}  // namespace tabulo::engine
