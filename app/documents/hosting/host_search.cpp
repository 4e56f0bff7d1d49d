// Node lists and the search for a file's host (host_search.h).
#include "host_search.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "file_type.h"

namespace tabulo::documents {
namespace {

// Turns the transport's byte records into node and file lists and searches them for the copy that
// hosts a file. A zone's nodes are fetched, each is asked for its status, and the result is
// flattened into rows that serve both the dialog and the lookup by name. A match is copied into
// the caller's RemoteFile; the wider search asks the remembered node first, then the file's zone,
// then possibly any zone. The session helpers at the end let documents on the same node share one
// session.
uint16_t Count(const uint8_t* block) {
  uint16_t count = 0;
  // Copying the bytes keeps the native byte order and works at any alignment of the block.
  std::memcpy(&count, block, 2);
  return count;
}

std::string Pascal(const uint8_t* bytes, size_t most) {
  // The length byte is capped at the field's size, so an overlong one cannot pull in bytes of the
  // next field.
  return std::string(reinterpret_cast<const char*>(bytes + 1), std::min<size_t>(bytes[0], most));
}

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// File names compare as the status block holds them: at most 31 characters.
bool SameName(const std::string& a, const std::string& b) {
  return EqualIgnoringCase(a.substr(0, kHostedNameMax), b.substr(0, kHostedNameMax));
}

bool AllZero(const uint8_t* address) {
  return std::all_of(address, address + kNodeAddressBytes, [](uint8_t b) { return b == 0; });
}

void Take(const NodeWithFiles& node, const std::string& fileName, RemoteFile* file) {
  file->fileName = fileName;
  file->nodeName = node.name;
  std::memcpy(file->nodeAddress, node.address, kNodeAddressBytes);
}

bool FindByName(const std::vector<NodeWithFiles>& nodes, RemoteFile* file) {
  // Index -1 selects the match by name; file->fileName is both the name looked for and, on
  // success, the host's spelling of it.
  return FindInNodeList(-1, nodes, false, file);
}

}  // namespace

std::vector<std::string> ParseZoneList(const uint8_t* block) {
  std::vector<std::string> zones;
  if (block == nullptr) return zones;
  for (uint16_t i = 0; i < Count(block); ++i) zones.push_back(Pascal(block + 2 + i * kZoneRecordBytes, 32));
  return zones;
}

std::vector<NodeWithFiles> ParseNodeList(const uint8_t* block) {
  std::vector<NodeWithFiles> nodes;
  if (block == nullptr) return nodes;
  for (uint16_t i = 0; i < Count(block); ++i) {
    const uint8_t* entry = block + 2 + i * kNodeRecordBytes;
    NodeWithFiles node;
    std::memcpy(node.address, entry, kNodeAddressBytes);
    node.name = Pascal(entry + kNodeAddressBytes, kNodeNameMax);
    nodes.push_back(node);
  }
  return nodes;
}

void ParseNodeStatus(const uint8_t* status, int length, NodeWithFiles* node) {
  // Old contents go first, so a null or too short status leaves a node with no files and a clear
  // listed bit.
  node->files.clear();
  node->header[0] = node->header[1] = 0;
  if (status == nullptr || length < 2) return;
  node->header[0] = status[0];
  node->header[1] = status[1];
  // Only whole entries are read. With a length of 50 the entry at 2 ends at 38 and is taken; the
  // next would end at 74, so the rest is ignored.
  for (int at = 2; at + kStatusEntryBytes <= length; at += kStatusEntryBytes) {
    HostedFileEntry file;
    file.name = Pascal(status + at, kHostedNameMax);
    file.value = uint32_t(status[at + 32]) << 24 | uint32_t(status[at + 33]) << 16 | uint32_t(status[at + 34]) << 8 |
                 status[at + 35];
    node->files.push_back(file);
  }
}

std::vector<NodeWithFiles> GetZoneNodeList(HostTransport& transport, std::string* zoneName, bool hideMarked) {
  std::vector<NodeWithFiles> kept;
  for (NodeWithFiles& node : transport.NodeList(zoneName)) {
    std::vector<uint8_t> status;
    if (!transport.NodeStatus(node.address, &status)) continue;
    ParseNodeStatus(status.data(), int(status.size()), &node);
    if (hideMarked)
      node.files.erase(std::remove_if(node.files.begin(), node.files.end(),
                                      [](const HostedFileEntry& file) { return file.value != 0; }),
                       node.files.end());
    // This test comes after the marked files are removed, so a node whose files were all hidden is
    // dropped too, unless it asks to be listed without files.
    if (node.files.empty() && !node.listedWithoutFiles()) continue;
    kept.push_back(std::move(node));
  }
  return kept;
}

std::vector<HostRow> HostRows(const std::vector<NodeWithFiles>& nodes) {
  std::vector<HostRow> rows;
  // The order of rows is what a dialog index refers to: a first node with two files takes rows 0
  // to 2, and the second node is row 3.
  for (size_t n = 0; n < nodes.size(); ++n) {
    HostRow row;
    row.isNode = true;
    row.node = int(n);
    row.text = nodes[n].name;
    row.icon = nodes[n].header[1] >= 1 && nodes[n].header[1] <= 3 ? nodes[n].header[1] : 0;
    rows.push_back(row);
    for (size_t f = 0; f < nodes[n].files.size(); ++f) {
      HostRow file;
      file.node = int(n);
      file.file = int(f);
      file.text = nodes[n].files[f].name;
      file.icon = kHostedFileIcon;
      rows.push_back(file);
    }
  }
  return rows;
}

bool FindInNodeList(int index, const std::vector<NodeWithFiles>& nodes, bool chooseNode, RemoteFile* file,
                    bool* nodeChosen) {
  if (nodeChosen != nullptr) *nodeChosen = false;
  std::vector<HostRow> rows = HostRows(nodes);
  // The first match in node order wins when several nodes offer the same name.
  if (index < 0) {
    for (const HostRow& row : rows)
      if (!row.isNode && SameName(row.text, file->fileName)) {
        Take(nodes[size_t(row.node)], row.text, file);
        return true;
      }
    return false;
  }
  if (size_t(index) >= rows.size()) return false;
  const HostRow& row = rows[size_t(index)];
  const NodeWithFiles& node = nodes[size_t(row.node)];
  if (row.isNode) {
    if (!chooseNode || !node.listedWithoutFiles()) return false;
    // The node's file is not known yet, so the name is emptied and nodeChosen tells the caller to
    // ask for it.
    Take(node, std::string(), file);
    if (nodeChosen != nullptr) *nodeChosen = true;
    return true;
  }
  Take(node, row.text, file);
  return true;
}

bool FindOnNode(HostTransport& transport, RemoteFile* file) {
  if (AllZero(file->nodeAddress)) return false;
  NodeWithFiles node;
  std::memcpy(node.address, file->nodeAddress, kNodeAddressBytes);
  node.name = file->nodeName;
  std::vector<uint8_t> status;
  if (!transport.NodeStatus(node.address, &status)) return false;
  ParseNodeStatus(status.data(), int(status.size()), &node);
  return FindByName({node}, file);
}

bool FindFileHost(HostTransport& transport, RemoteFile* file, bool tryOtherName, bool fromDisk,
                  const std::string& ownZone, const std::string& databaseExtension) {
  // Kept because the attempts below change the name, zone and address in place, and a failed
  // search must hand back the original values.
  const RemoteFile saved = *file;
  // A file that remembers its node is looked for on that node first.
  if (FindOnNode(transport, file)) return true;
  std::string zone = file->zoneName.empty() ? std::string("*") : file->zoneName;
  std::vector<NodeWithFiles> nodes = GetZoneNodeList(transport, &zone, false);
  // The transport may have replaced the zone's name while listing, so the name it left in zone is
  // stored, not the one asked for.
  if (FindByName(nodes, file)) return file->zoneName = zone, true;
  if (tryOtherName) {
    std::string other = file->fileName;
    // The other form of the name is tried on the list already fetched, so this costs no further
    // network search.
    if (ToggleDatabaseExtension(&other, databaseExtension)) {
      file->fileName = other;
      if (FindByName(nodes, file)) return file->zoneName = zone, true;
    }
    *file = saved;
    return false;
  }
  *file = saved;
  // A second search is pointless after an any-zone one, and a miss in this node's own zone is
  // taken as final.
  if (!fromDisk || zone == "*" || EqualIgnoringCase(zone, ownZone)) return false;
  // The zone the file's block names has no such file: any zone.
  std::string any = "*";
  nodes = GetZoneNodeList(transport, &any, false);
  file->zoneName = any;
  std::memset(file->nodeAddress, 0, kNodeAddressBytes);
  if (FindByName(nodes, file)) return true;
  *file = saved;
  return false;
}

uint16_t FindHostSession(const uint8_t* address, const std::vector<GuestSessionUse>& open,
                         const std::function<uint16_t(const uint8_t*)>& connect, bool* opened) {
  if (opened != nullptr) *opened = false;
  if (AllZero(address)) return 0;
  // An open session to the same address is reused before connect is called; entries with session 0
  // hold none and are passed over.
  for (const GuestSessionUse& use : open)
    if (use.session != 0 && std::memcmp(use.nodeAddress, address, kNodeAddressBytes) == 0) return use.session;
  const uint16_t session = connect(address);
  // opened tells the caller that the session is new; it stays false for a reused session and for a
  // failed connect.
  if (opened != nullptr) *opened = session != 0;
  return session;
}

bool HostSessionUnused(uint16_t session, const std::vector<GuestSessionUse>& others) {
  if (session == 0) return false;
  return std::none_of(others.begin(), others.end(), [session](const GuestSessionUse& use) { return use.session == session; });
}

std::vector<uint16_t> SessionsInUse(const std::vector<GuestSessionUse>& open) {
  std::vector<uint16_t> sessions;
  // Searching the result before adding drops repeats but keeps first-held order: sessions 4, 0, 7,
  // 4 give 4, 7.
  for (const GuestSessionUse& use : open)
    if (use.session != 0 && std::find(sessions.begin(), sessions.end(), use.session) == sessions.end())
      sessions.push_back(use.session);
  return sessions;
}

}  // namespace tabulo::documents
