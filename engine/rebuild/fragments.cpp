// Checking leaf blocks of a damaged file and describing the sound ones.
#include "rebuild/fragments.h"

#include <cstring>

#include "core/byte_order.h"

namespace tabulo::engine {
namespace {

// Decodes leaf blocks into entries with full key paths and works on them in place. LeafEntries is
// the strict check that ReadFragment and TrimLeaf rest on, while SalvageLeaf takes out or cuts off
// what breaks the order. Positions run from 1 to bytesUsed inclusive, and the sub-tree entries
// before firstEntryPos name the sub-trees already open where the block begins. The decoding loops
// keep the open sub-trees as a stack: a marker pushes its key and an end entry pops one. Fragments
// are also packed into records and parsed back.
constexpr int kMaxPrefixBytes = 127;
constexpr int kMaxPrefixDepth = 63;
constexpr int kMaxEmptyKeys = 4;
constexpr size_t kMaxFragmentKey = 60;
// Gives an end entry a last segment to be ordered by; the path must compare above the entries
// before it, or the order checks fail.
const std::vector<uint8_t> kEndSegment = {0xFF, 0xFF};

// Each segment costs its length plus one byte: segments of 1 and 2 bytes make 5.
int PathBytes(const KeySegments& path) {
  int bytes = 0;
  for (const auto& segment : path) bytes += int(segment.size()) + 1;
  return bytes;
}

// Takes the path around a marker, without the marker's own key. Around {5,1} it raises top5,
// around {4},{5,1} four5, and at other depths nothing.
void Count(const KeySegments& enclosing, SubTreeCounts* counts) {
  auto startsWith5 = [](const std::vector<uint8_t>& segment) { return !segment.empty() && segment[0] == 5; };
  if (enclosing.size() == 1 && startsWith5(enclosing[0])) ++counts->top5;
  if (enclosing.size() == 2 && enclosing[0].size() == 1 && startsWith5(enclosing[1])) {
    if (enclosing[0][0] == 4) ++counts->four5;
    if (enclosing[0][0] == 17) ++counts->seventeen5;
  }
}

void PutPath(const KeySegments& path, std::string* out) {
  *out += char(PathBytes(path));
  for (const auto& segment : path) {
    *out += char(segment.size());
    out->append(segment.begin(), segment.end());
  }
}

// Reads what PutPath writes: a total byte, then each segment after its length byte. Lengths are
// checked before bytes are taken, and *at moves only on success, though path may then be partly
// filled.
bool TakePath(const uint8_t* bytes, int32_t length, int32_t* at, KeySegments* path) {
  path->clear();
  if (*at >= length) return false;
  int32_t end = *at + 1 + bytes[*at];
  if (end > length) return false;
  for (int32_t p = *at + 1; p < end;) {
    int32_t segmentEnd = p + 1 + bytes[p];
    if (segmentEnd > end) return false;
    path->emplace_back(bytes + p + 1, bytes + segmentEnd);
    p = segmentEnd;
  }
  *at = end;
  return true;
}

// The path of an entry inside the sub-trees `open`.
KeySegments EntryPath(const KeySegments& open, const Entry& entry) {
  KeySegments path = open;
  if (entry.kind == kEntryEnd) path.push_back(kEndSegment);
  else path.emplace_back(entry.key, entry.key + entry.keyLength);
  return path;
}

// Takes out the bytes from `from` up to but not including `to`. What follows moves down by to -
// from, so positions noted behind the gap no longer hold.
void RemoveBytes(BlockImage& image, int from, int to) {
  memmove(image.data + from, image.data + to, size_t(image.bytesUsed + 1 - to));
  image.bytesUsed = int16_t(image.bytesUsed - (to - from));
}

}  // namespace

// The length before each segment keeps paths apart that hold the same bytes: {1,2},{3} gives 2 1 2
// 1 3, and {1},{2,3} gives 1 1 2 2 3.
std::string PathText(const KeySegments& path) {
  std::string text;
  for (const auto& segment : path) {
    text += char(segment.size());
    text.append(segment.begin(), segment.end());
  }
  return text;
}

// Edits the image while walking it, and returns false if the header or prefix is unsound or
// nothing is left. `seen` receives the path of each entry as it is weighed, so it also holds
// entries taken out later and can hold one twice.
bool SalvageLeaf(BlockImage& image, std::vector<std::string>* seen) {
  if (!LooksLikeLeaf(image)) return false;
  CacheBuffer view = image.View();
  KeySegments open;
  Entry entry;
  int pos = 1;
  for (; pos < image.firstEntryPos; pos = entry.next) {
    if (!DecodeEntry(&view, pos, &entry) || entry.kind != kEntrySubTree) return false;
    open.emplace_back(entry.key, entry.key + entry.keyLength);
  }
  // The prefix must end exactly where the first entry starts; otherwise the open sub-trees, and
  // every path built on them, would be wrong.
  if (pos != image.firstEntryPos) return false;
  if (open.size() > size_t(kMaxPrefixDepth) || PathBytes(open) > kMaxPathBytes) return false;
  struct Kept {
    int pos, next;
    EntryKind kind;
    KeySegments path;
  };
  std::vector<Kept> kept;
  int emptyKeys = 0;
  while (pos <= image.bytesUsed) {
    view = image.View();
    if (!DecodeEntry(&view, pos, &entry)) break;
    KeySegments path = EntryPath(open, entry);
    if (PathBytes(path) > kMaxPathBytes) break;
    if (entry.kind != kEntryEnd && entry.keyLength == 0 && ++emptyKeys > kMaxEmptyKeys) break;
    if (seen && entry.kind != kEntryEnd) seen->push_back(PathText(path));
    if (!kept.empty() && ComparePaths(path, kept.back().path) <= 0) {
      // Which of the two is out of place: the earlier one when the rest is
      // in order without it and not without this one, or when this one is
      // a sub-tree marker (a marker cannot be taken out on its own).
      const bool earlierRemovable = kept.back().kind == kEntryValue, thisRemovable = entry.kind == kEntryValue;
      // With 1, 2, 90, 4, 5 the 4 is out of order; it fits after 2, and 90 does not fit before 5,
      // so 90 goes. With 1, 10, 3, 11 the 10 does fit before 11, so 3 goes.
      bool thisFitsEarlier = kept.size() < 2 || ComparePaths(kept[kept.size() - 2].path, path) < 0;
      Entry following;
      // Stays true when no further entry decodes, which tips the choice towards removing this
      // entry if it is a value.
      bool earlierFitsNext = true;
      if (entry.next <= image.bytesUsed && DecodeEntry(&view, entry.next, &following)) {
        // The next entry's path depends on what this entry opens or closes, so that is applied to
        // a copy of the stack first.
        KeySegments after = open;
        if (entry.kind == kEntrySubTree) after.emplace_back(entry.key, entry.key + entry.keyLength);
        else if (entry.kind == kEntryEnd && !after.empty()) after.pop_back();
        earlierFitsNext = ComparePaths(kept.back().path, EntryPath(after, following)) < 0;
      }
      if (earlierRemovable && thisFitsEarlier && (!earlierFitsNext || !thisRemovable)) {
        // Stepping back to the removed entry's place puts `pos` on the current entry again, which
        // has moved down into the gap.
        pos = kept.back().pos;
        RemoveBytes(image, pos, kept.back().next);
        kept.pop_back();
      } else if (thisRemovable) {
        RemoveBytes(image, pos, entry.next);
      } else {
        // Neither entry can be taken out, so the block is cut off from this one on.
        break;
      }
      continue;  // the entry now at `pos` is weighed again
    }
    kept.push_back(Kept{pos, entry.next, entry.kind, path});
    if (entry.kind == kEntrySubTree) open.emplace_back(entry.key, entry.key + entry.keyLength);
    else if (entry.kind == kEntryEnd && !open.empty()) open.pop_back();
    pos = entry.next;
  }
  // What does not decode cannot be placed: the block ends before it.
  if (pos <= image.bytesUsed) image.bytesUsed = int16_t(pos - 1);
  return !kept.empty() && image.firstEntryPos < image.bytesUsed;
}

// Compares segment by segment; where one path is the start of the other, the shorter comes first,
// so a marker sorts before its sub-tree's contents.
int ComparePaths(const KeySegments& a, const KeySegments& b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    int order = CompareKeys(a[i].data(), int(a[i].size()), b[i].data(), int(b[i].size()));
    if (order != 0) return order;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Tests the header fields only, which bounds the positions before anything is decoded.
bool LooksLikeLeaf(const BlockImage& image) {
  return image.level == 0 && image.firstEntryPos >= 1 && image.firstEntryPos < image.bytesUsed &&
         image.bytesUsed >= 2 && image.bytesUsed <= kBlockDataSize && image.firstEntryPos - 1 <= kMaxPrefixBytes;
}

bool LeafEntries(BlockImage& image, std::vector<LeafEntry>* entries) {
  entries->clear();
  if (!LooksLikeLeaf(image)) return false;
  CacheBuffer view = image.View();
  KeySegments open;
  Entry entry;
  int prefixEnd = 1;
  for (; prefixEnd < image.firstEntryPos; prefixEnd = entry.next) {
    if (!DecodeEntry(&view, prefixEnd, &entry) || entry.kind != kEntrySubTree) return false;
    open.emplace_back(entry.key, entry.key + entry.keyLength);
  }
  if (prefixEnd != image.firstEntryPos) return false;  // the prefix runs into the first entry
  if (open.size() > size_t(kMaxPrefixDepth) || PathBytes(open) > kMaxPathBytes) return false;
  int emptyKeys = 0;
  int pos = image.firstEntryPos;
  for (; pos <= image.bytesUsed; pos = entry.next) {
    if (!DecodeEntry(&view, pos, &entry)) return false;
    // Counted over the whole block, not in a row: the fifth empty key fails it.
    if (entry.kind != kEntryEnd && entry.keyLength == 0 && ++emptyKeys > kMaxEmptyKeys) return false;
    KeySegments path = EntryPath(open, entry);
    if (PathBytes(path) > kMaxPathBytes) return false;
    // Paths must rise strictly, so a repeated key fails the block as well.
    if (!entries->empty() && ComparePaths(path, entries->back().path) <= 0) return false;
    if (entry.kind == kEntrySubTree) open.emplace_back(entry.key, entry.key + entry.keyLength);
    else if (entry.kind == kEntryEnd && !open.empty()) open.pop_back();
    entries->push_back(LeafEntry{std::move(path), entry.kind, pos, entry.next});
  }
  // The last entry must end exactly on the last used byte.
  return pos == image.bytesUsed + 1 && !entries->empty();
}

bool ReadFragment(BlockImage& image, int32_t block, Fragment* fragment, SubTreeCounts* counts) {
  std::vector<LeafEntry> entries;
  if (!LeafEntries(image, &entries)) return false;
  // Runs only after the whole block has passed, so a rejected block adds nothing to the counts.
  for (const LeafEntry& entry : entries)
    if (entry.kind == kEntrySubTree) Count(KeySegments(entry.path.begin(), entry.path.end() - 1), counts);
  fragment->block = block;
  fragment->first = entries.front().path;
  fragment->middle = entries[entries.size() / 2].path;
  fragment->last = entries.back().path;
  fragment->prevLink = image.prevBlock;
  fragment->nextLink = image.nextBlock;
  return true;
}

// Both bounds are exclusive: entries equal to `above` or `below` go too. The image is changed only
// once some entry is known to remain.
bool TrimLeaf(BlockImage& image, const Fragment& fragment) {
  std::vector<LeafEntry> entries;
  if (!LeafEntries(image, &entries)) return false;
  size_t head = 0, tail = entries.size();
  while (fragment.hasAbove && head < entries.size() && ComparePaths(entries[head].path, fragment.above) <= 0) {
    // Taking out a leading marker would leave its contents without the sub-tree they belong to;
    // cutting the tail has no such limit.
    if (entries[head].kind != kEntryValue) return false;
    ++head;
  }
  if (fragment.hasBelow)
    while (tail > head && ComparePaths(entries[tail - 1].path, fragment.below) >= 0) --tail;
  if (tail <= head) return false;
  // The tail goes first, while the listed positions still hold. With entries at 10, 20, 30, 40 and
  // bytesUsed 49, keeping only the third sets bytesUsed to 39, then removes 10 to 29, leaving it
  // at 10 and bytesUsed at 19.
  if (tail < entries.size()) image.bytesUsed = int16_t(entries[tail].pos - 1);
  if (head > 0) RemoveBytes(image, entries[0].pos, entries[head].pos);
  return image.firstEntryPos < image.bytesUsed;
}

// Thirteen fixed bytes, then the three paths. The bounds are not stored, so a parsed fragment
// comes back with the default ones.
std::string FragmentRecord(const Fragment& fragment) {
  std::string record(13, '\0');
  WriteBig32(&record[0], uint32_t(fragment.block));
  WriteBig32(&record[4], uint32_t(fragment.prevLink));
  WriteBig32(&record[8], uint32_t(fragment.nextLink));
  record[12] = char(fragment.clean);
  PutPath(fragment.first, &record);
  PutPath(fragment.middle, &record);
  PutPath(fragment.last, &record);
  return record;
}

bool ParseFragmentRecord(const uint8_t* bytes, int32_t length, Fragment* fragment) {
  // The shortest record is the 13 fixed bytes and one total byte for each of three empty paths.
  if (length < 16) return false;
  *fragment = Fragment();
  fragment->block = int32_t(ReadBig32(bytes));
  fragment->prevLink = int32_t(ReadBig32(bytes + 4));
  fragment->nextLink = int32_t(ReadBig32(bytes + 8));
  fragment->clean = bytes[12] != 0;
  int32_t at = 13;
  return TakePath(bytes, length, &at, &fragment->first) && TakePath(bytes, length, &at, &fragment->middle) &&
         TakePath(bytes, length, &at, &fragment->last);
}

// Builds a key from the first path with a zero byte before each segment: {5,1},{7} gives 0 5 1 0
// 7. Block 2 has a fixed key instead. Cutting at 60 bytes means that fragments whose paths agree
// that far share a key.
std::string FragmentKey(const Fragment& fragment) {
  if (fragment.block == 2) return std::string(2, '\0');
  std::string key;
  for (const auto& segment : fragment.first) {
    key += '\0';
    key.append(segment.begin(), segment.end());
  }
  if (key.size() > kMaxFragmentKey) key.resize(kMaxFragmentKey);
  return key;
}

}  // namespace tabulo::engine
