// Files hosted by other copies on the network: the node lists of a zone,
// each node with the files it offers (its status block), the rows the hosts
// dialog shows of them, a row picked into a remote file, and the search for
// the copy that hosts a file of a given name. The network is reached only
// through the loaded transport module, behind `HostTransport`.
//
// Records as the transport hands them (native byte order for counts):
//   zone list:   u16 count, 34-byte entries (Pascal name of up to 32
//                characters, the transport kind in byte 33)
//   node list:   u16 count, 76-byte entries (36-byte address block, Pascal
//                name from byte 36; a name is read as at most 35 characters)
//   node status: a 2-byte header (bit 0 of its first byte: the node is
//                listed even when it offers no file, its second byte the
//                node's icon variant), then 36-byte entries: Pascal file name
//                of up to 31 characters and a 32-bit value, non-zero for a
//                file the open dialog may hide.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host_search_seam.h"

namespace tabulo::documents {

constexpr int kNodeAddressBytes = 36;
constexpr int kZoneRecordBytes = 34;
constexpr int kNodeRecordBytes = 76;
constexpr int kStatusEntryBytes = 36;
constexpr int kNodeNameMax = 35;
constexpr int kHostedNameMax = 31;

struct HostedFileEntry {
  std::string name;
  uint32_t value = 0;
};

struct NodeWithFiles {
  uint8_t address[kNodeAddressBytes] = {};
  std::string name;
  uint8_t header[2] = {};
  std::vector<HostedFileEntry> files;
  bool listedWithoutFiles() const { return (header[0] & 1) != 0; }
};

std::vector<std::string> ParseZoneList(const uint8_t* block);
std::vector<NodeWithFiles> ParseNodeList(const uint8_t* block);
// Attaches a status block to its node.
void ParseNodeStatus(const uint8_t* status, int length, NodeWithFiles* node);

// What the search needs of the transport module.
class HostTransport {
 public:
  virtual ~HostTransport() = default;
  // The zones and the one to show first (negative: the any-zone entry).
  virtual std::vector<std::string> ZoneList(int16_t* defaultIndex) = 0;
  // The nodes of a zone; the transport may replace the zone's name (as its
  // host prompt does).
  virtual std::vector<NodeWithFiles> NodeList(std::string* zoneName) = 0;
  // A node's status block; false when the node does not answer.
  virtual bool NodeStatus(const uint8_t* address, std::vector<uint8_t>* status) = 0;
};

// The nodes of a zone with their files: a node that does not answer, or
// offers no file and is not listed without files, is dropped; with
// `hideMarked` the files whose value is non-zero are left out.
std::vector<NodeWithFiles> GetZoneNodeList(HostTransport& transport, std::string* zoneName, bool hideMarked);

// The rows of the hosts dialog: each node, then its files.
struct HostRow {
  bool isNode = false;
  int node = 0;
  int file = -1;
  std::string text;
  int icon = 0;  // a node's variant of icon 1570 (1-3, else 0); 32100 for a file
};
constexpr int kHostedFileIcon = 32100;
std::vector<HostRow> HostRows(const std::vector<NodeWithFiles>& nodes);

// Picks a row of the list into `file` (name, node name and address):
// `index` -1 matches file rows by name (letter case ignored, the name cut to
// 31 characters); otherwise the row of that index, a node row only when
// `chooseNode` and the node is listed without files (`nodeChosen` is then
// set: the node is to be asked for its file's name). False when nothing
// matches.
bool FindInNodeList(int index, const std::vector<NodeWithFiles>& nodes, bool chooseNode, RemoteFile* file,
                    bool* nodeChosen = nullptr);

// The file `file->fileName` looked up among the files the node at
// `file->nodeAddress` offers (letter case ignored, 31 characters): true and
// the host's spelling of the name when it offers it; false for an all-zero
// address, a node that does not answer or a file it does not offer.
bool FindOnNode(HostTransport& transport, RemoteFile* file);

// The search for the copy that hosts a file. `file->zoneName` is where to
// look ("*" any zone); `fromDisk` when that zone came from the file's own
// sharing block (or "*" for want of one), so that a miss there is tried again
// in any zone unless it was `ownZone`. A node address in `file` is asked
// first. With `tryOtherName` the name's other form (the database extension
// added or taken away) is tried on the same list. False leaves `file` as it
// was.
bool FindFileHost(HostTransport& transport, RemoteFile* file, bool tryOtherName, bool fromDisk,
                  const std::string& ownZone, const std::string& databaseExtension);

// Host sessions: one per node, lent to every guest document of that node.
struct GuestSessionUse {
  const uint8_t* nodeAddress;  // kNodeAddressBytes
  uint16_t session;
};
// The session for the node at `address`: 0 for an all-zero address; the one
// an open guest document of the same node holds; else a new one from
// `connect` (0 when it fails), with `opened` set.
uint16_t FindHostSession(const uint8_t* address, const std::vector<GuestSessionUse>& open,
                         const std::function<uint16_t(const uint8_t*)>& connect, bool* opened = nullptr);
// Whether a session may be closed as a document lets it go: never session 0,
// and not while another open guest document (`others`) still uses it.
bool HostSessionUnused(uint16_t session, const std::vector<GuestSessionUse>& others);
// Every session the open guest documents hold, each once, in the order
// they are first held: what the network's shut-down lets go.
std::vector<uint16_t> SessionsInUse(const std::vector<GuestSessionUse>& open);

}  // namespace tabulo::documents
