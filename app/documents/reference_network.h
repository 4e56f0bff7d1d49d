// The network part of resolving stored file references as a running copy
// answers it: the documents it has open (its own files, the ones it offers
// to guests, and its guest documents of files other copies host) and the
// transport's node lists and node status blocks.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "file_refs.h"
#include "host_search.h"

namespace tabulo::documents {

// An open document as resolution sees it: a local file (its full path),
// which this copy may offer to guests, or a guest document of a file the
// copy named in `remote` hosts.
struct OpenFileView {
  std::string path;
  bool offered = false;
  bool guest = false;
  RemoteFile remote;
};

// Answers `ReferenceNetwork` over a transport (null while no network runs)
// and the copy's open documents. `recordedZone` reads the zone and name a
// local file's sharing block records for the current transport.
class TransportReferenceNetwork : public ReferenceNetwork {
 public:
  using OpenFiles = std::function<std::vector<OpenFileView>()>;
  using RecordedZoneReader = std::function<bool(const std::string& path, std::string* zone, std::string* name)>;
  // Without `askNodes` only the open documents answer: no node is asked
  // (for lookups that must not wait on the network).
  TransportReferenceNetwork(HostTransport* transport, std::string ownZone, OpenFiles openFiles,
                            RecordedZoneReader recordedZone = nullptr, bool askNodes = true);

  bool Active() override;
  std::string OwnZone() override;
  bool RecordedZone(const std::string& path, std::string* zone, std::string* name) override;
  bool OpenDocumentAt(const std::string& path) override;
  bool SharedDocumentNamed(const std::string& name, RemoteFile* remote, std::string* localPath) override;
  bool FindOnNode(RemoteFile* file) override;
  std::vector<NodeWithFiles> ZoneNodes(std::string* zone) override;
  bool FindFileHost(RemoteFile* file) override;

 private:
  HostTransport* fTransport;
  std::string fOwnZone;
  OpenFiles fOpenFiles;
  RecordedZoneReader fRecordedZone;
  bool fAskNodes;
};

// Whether two remote files are the same file of the same host: equal names
// (letter case ignored) on the same node address.
bool SameRemoteFile(const RemoteFile& a, const RemoteFile& b);

}  // namespace tabulo::documents
