// Zone and node lists as the modules hand them to the host: one block of
// memory each (a 16-bit count and packed entries) that the module's free
// function releases, and the sorted, cleaned order of node lists.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "transport_interface.h"

namespace tabulo::net {

struct NodeEntry {
  uint8_t address[kAddrBlockBytes] = {};
  std::string name;  // Macintosh character set
};

// Whether two address blocks name one node (the modules' own rule).
bool TcpAddressesEqual(const uint8_t* a, const uint8_t* b);  // bytes 2-7
bool IpxAddressesEqual(const uint8_t* a, const uint8_t* b);  // bytes 1-13

// Builds a node list sorted by name without regard to case, a node going
// after the names that compare equal. The node's own address is dropped;
// TCP/IP drops a node whose address equals one passed on the way to its
// place, IPX/SPX one with the same name and address as one listed.
class NodeListBuilder {
 public:
  enum class DuplicateRule { kAddressPassed, kNameAndAddress };
  NodeListBuilder(const uint8_t* ownAddress, bool (*sameNode)(const uint8_t*, const uint8_t*), DuplicateRule rule)
      : ownAddress_(ownAddress), sameNode_(sameNode), rule_(rule) {}
  void Add(const NodeEntry& node);
  const std::vector<NodeEntry>& Nodes() const { return nodes_; }

 private:
  const uint8_t* ownAddress_;
  bool (*sameNode_)(const uint8_t*, const uint8_t*);
  DuplicateRule rule_;
  std::vector<NodeEntry> nodes_;
};

int CompareNamesIgnoringCase(const std::string& a, const std::string& b);

// NSNodeList: count × 76 + 2 bytes, never fewer than 78; names cut to
// `nameMax`. Null when memory runs out.
uint8_t* MakeNodeListBlock(const std::vector<NodeEntry>& nodes, int nameMax, size_t* size = nullptr);
// NSZoneList: a count and 34-byte zone entries (names cut to 32).
uint8_t* MakeZoneListBlock(const std::vector<std::string>& names, uint8_t kind, size_t* size = nullptr);
// Frees any block the module returned; null is ignored.
void FreeTransportBlock(void* block);
// A status block copy of exactly `length` bytes.
uint8_t* MakeStatusBlock(const uint8_t* bytes, int length);

}  // namespace tabulo::net
