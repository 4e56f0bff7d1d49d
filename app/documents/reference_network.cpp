// The network part of resolving stored file references (reference_network.h).
#include "reference_network.h"

#include <cctype>
#include <cstring>
#include <utility>

#include "file_ref_paths.h"

namespace tabulo::documents {
namespace {

// Letters are folded one byte at a time with toupper, so the C locale decides which bytes count as
// letters. The cast to unsigned char is needed because toupper is undefined for negative values
// other than EOF.
bool EqualIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Either separator ends the folder part: "C:\docs/a.x" gives "a.x", a bare name comes back whole,
// and a path ending in a separator gives an empty name.
std::string NameOfPath(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

TransportReferenceNetwork::TransportReferenceNetwork(HostTransport* transport, std::string ownZone,
                                                     OpenFiles openFiles, RecordedZoneReader recordedZone,
                                                     bool askNodes)
    : fTransport(transport),
      fOwnZone(std::move(ownZone)),
      fOpenFiles(std::move(openFiles)),
      fRecordedZone(std::move(recordedZone)),
      fAskNodes(askNodes) {}

bool TransportReferenceNetwork::Active() { return fTransport != nullptr; }

std::string TransportReferenceNetwork::OwnZone() {
  return fTransport == nullptr || fOwnZone.empty() ? std::string("*") : fOwnZone;
}

// The reader may be left null, and calling an empty std::function throws, so it is tested before
// the call.
bool TransportReferenceNetwork::RecordedZone(const std::string& path, std::string* zone, std::string* name) {
  return fTransport != nullptr && fRecordedZone && fRecordedZone(path, zone, name);
}

// Paths are compared as spelled apart from letter case, so two spellings of one file do not match.
bool TransportReferenceNetwork::OpenDocumentAt(const std::string& path) {
  if (!fOpenFiles || path.empty()) return false;
  for (const OpenFileView& open : fOpenFiles())
    if (!open.guest && EqualIgnoringCase(open.path, path)) return true;
  return false;
}

// The first match in list order wins. A guest match fills `remote` and clears `localPath`; a local
// match sets `localPath` and leaves `remote` as it was, so a caller tells them apart by
// `localPath`. Without a match neither is touched.
bool TransportReferenceNetwork::SharedDocumentNamed(const std::string& name, RemoteFile* remote,
                                                    std::string* localPath) {
  if (!fOpenFiles) return false;
  for (const OpenFileView& open : fOpenFiles()) {
    if (open.guest && EqualIgnoringCase(open.remote.fileName, name)) {
      *remote = open.remote;
      localPath->clear();
      return true;
    }
    if (!open.guest && open.offered && EqualIgnoringCase(NameOfPath(open.path), name)) {
      *localPath = open.path;
      return true;
    }
  }
  return false;
}

// The qualified name reaches the free function, which the member of the same name would otherwise
// hide.
bool TransportReferenceNetwork::FindOnNode(RemoteFile* file) {
  return fTransport != nullptr && fAskNodes && documents::FindOnNode(*fTransport, file);
}

std::vector<NodeWithFiles> TransportReferenceNetwork::ZoneNodes(std::string* zone) {
  if (fTransport == nullptr || !fAskNodes) return {};
  return GetZoneNodeList(*fTransport, zone, false);
}

bool TransportReferenceNetwork::FindFileHost(RemoteFile* file) {
  return fTransport != nullptr && fAskNodes &&
         documents::FindFileHost(*fTransport, file, true, false, OwnZone(), "TQ5");
}

bool SameRemoteFile(const RemoteFile& a, const RemoteFile& b) {
  return EqualIgnoringCase(a.fileName, b.fileName) &&
         std::memcmp(a.nodeAddress, b.nodeAddress, sizeof a.nodeAddress) == 0;
}

}  // namespace tabulo::documents
