// Node and zone list blocks and the sorted insertion of found nodes.
#include "node_list.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace tabulo::net {

// Sorts found nodes into a clean list and packs node, zone and status data into single C-allocated
// blocks for the host. NodeListBuilder takes nodes one at a time, using CompareNamesIgnoringCase
// for their place and one of the two address comparisons to spot duplicates. The finished vector
// then goes to MakeNodeListBlock. The blocks made here belong to the caller until
// FreeTransportBlock releases them.
bool TcpAddressesEqual(const uint8_t* a, const uint8_t* b) { return std::memcmp(a + 2, b + 2, 6) == 0; }
bool IpxAddressesEqual(const uint8_t* a, const uint8_t* b) { return std::memcmp(a + 1, b + 1, 13) == 0; }

int CompareNamesIgnoringCase(const std::string& a, const std::string& b) {
  size_t count = std::min(a.size(), b.size());
  for (size_t i = 0; i < count; ++i) {
    // The cast matters: tolower is undefined for negative values, which characters above 127 can
    // be where char is signed.
    int left = std::tolower(static_cast<unsigned char>(a[i]));
    int right = std::tolower(static_cast<unsigned char>(b[i]));
    if (left != right) return left < right ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// Relies on `nodes_` being sorted already and keeps it so. The builder stores only a pointer to
// the own address, which must stay valid during the calls.
void NodeListBuilder::Add(const NodeEntry& node) {
  if (ownAddress_ != nullptr && sameNode_(node.address, ownAddress_)) return;
  size_t place = 0;
  for (; place < nodes_.size(); ++place) {
    const NodeEntry& passed = nodes_[place];
    int order = CompareNamesIgnoringCase(passed.name, node.name);
    // Equal names do not stop the search, so a new node lands behind them. Duplicates are looked
    // for only up to this point: with "Beta" listed, "Alpha" at the same address stops here and is
    // added too.
    if (order > 0) break;
    bool sameAddress = sameNode_(passed.address, node.address);
    if (rule_ == DuplicateRule::kAddressPassed && sameAddress) return;
    if (rule_ == DuplicateRule::kNameAndAddress && sameAddress && order == 0) return;
  }
  nodes_.insert(nodes_.begin() + static_cast<std::ptrdiff_t>(place), node);
}

uint8_t* MakeNodeListBlock(const std::vector<NodeEntry>& nodes, int nameMax, size_t* size) {
  // No nodes would need 2 bytes but get 78; two nodes need 2 * 76 + 2 = 154.
  size_t bytes = std::max<size_t>(nodes.size() * kNodeEntryBytes + 2, kNodeListMinBytes);
  // calloc zeroes the block, so the unused tail of each name and entry is defined.
  uint8_t* block = static_cast<uint8_t*>(std::calloc(1, bytes));
  if (block == nullptr) return nullptr;
  uint16_t count = static_cast<uint16_t>(nodes.size());
  std::memcpy(block, &count, 2);
  for (size_t i = 0; i < nodes.size(); ++i) {
    uint8_t* entry = block + 2 + i * kNodeEntryBytes;
    std::memcpy(entry, nodes[i].address, kAddrBlockBytes);
    // The text starts at byte 37 of a 76-byte entry, so `nameMax` must not exceed 39 or a long
    // name would run into the next entry.
    size_t length = std::min<size_t>(nodes[i].name.size(), static_cast<size_t>(nameMax));
    entry[36] = static_cast<uint8_t>(length);
    std::memcpy(entry + 37, nodes[i].name.data(), length);
  }
  if (size != nullptr) *size = bytes;
  return block;
}

uint8_t* MakeZoneListBlock(const std::vector<std::string>& names, uint8_t kind, size_t* size) {
  size_t bytes = 2 + names.size() * kZoneEntryBytes;
  uint8_t* block = static_cast<uint8_t*>(std::calloc(1, bytes));
  if (block == nullptr) return nullptr;
  uint16_t count = static_cast<uint16_t>(names.size());
  std::memcpy(block, &count, 2);
  for (size_t i = 0; i < names.size(); ++i) {
    uint8_t* entry = block + 2 + i * kZoneEntryBytes;
    size_t length = std::min<size_t>(names[i].size(), kZoneNameMax);
    entry[0] = static_cast<uint8_t>(length);
    std::memcpy(entry + 1, names[i].data(), length);
    // Byte 0 is the length and bytes 1 to 32 the name, so the kind is the last of the entry's 34
    // bytes.
    entry[33] = kind;
  }
  if (size != nullptr) *size = bytes;
  return block;
}

// The blocks come from calloc and malloc, so they must be released by free, not delete.
void FreeTransportBlock(void* block) { std::free(block); }

// Null means either that there was nothing to copy or that memory ran out.
uint8_t* MakeStatusBlock(const uint8_t* bytes, int length) {
  if (length <= 0) return nullptr;
  uint8_t* block = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(length)));
  if (block != nullptr) std::memcpy(block, bytes, static_cast<size_t>(length));
  return block;
}

}  // namespace tabulo::net
