// What the document code asks of the network: the search for the copy that
// hosts a file, filled in by the hosts' views when the program is put
// together. Until then the default answers as a program without a network
// does: no host is found.
#pragma once
#include <cstdint>
#include <string>

namespace tabulo::documents {

// The network search for a file's host.
struct RemoteFile {
  std::string fileName;
  std::string zoneName;  // "*" for any zone
  std::string nodeName;
  uint8_t nodeAddress[36] = {};
  // The zone came from the file's own sharing block (or is "*" for want of
  // one): a miss there is tried again in any zone.
  bool zoneFromFile = false;
};

class DocumentHostSearch {
 public:
  virtual ~DocumentHostSearch() = default;
  virtual bool NetworkStarted() = 0;
  // Looks for the copy that hosts the file; true and the remote file when found.
  virtual bool FindFileHost(RemoteFile* file, bool tryOtherName) = 0;
};

class NoHostSearch : public DocumentHostSearch {
 public:
  bool NetworkStarted() override { return false; }
  bool FindFileHost(RemoteFile*, bool) override { return false; }
};

// The search in use; the default until the program installs its own.
DocumentHostSearch& HostSearch();
void InstallHostSearch(DocumentHostSearch* search);  // null: the default again

}  // namespace tabulo::documents
