// The TCP/IP module's state (one per loaded module: the host loads one
// transport at a time) and the pieces its files share: the waiting dialog's
// host lookup, the Specify Host dialog, the hosts file message, the lookup
// rounds and the status fetch.
#pragma once
#include <string>
#include <vector>

#include "node_list.h"
#include "transport_exports.h"
#include "winsock_module.h"

namespace tabulo::net::tcp {

// Resource ids of the module.
enum TcpStrings {
  kStrUnknown = 1, kStrUnexpected = 2, kStrInitFailed = 7, kStrVersion = 8, kStrResources = 19,
  kStrHostsFile = 24, kStrLocalHosts = 30, kStrSpecifyHost = 31, kStrEnterHost = 32, kStrPermanent = 33,
  kStrAddFailed = 35, kStrHostsHeader = 50, kStrProtocolName = 9110,
};
constexpr int kSpecifyHostDialog = 101;
constexpr int kWaitingDialog = 201;
constexpr int kHostEdit = 1000;
constexpr int kPermanentCheck = 1001;
constexpr UINT kAsyncLookupMessage = 1057;

// The node name is kept in the Macintosh character set.
struct TcpModule : WinsockModule {
  TcpModule() : WinsockModule(kTcpSocketMessage) {}
  std::string localHosts;    // zone names, translated like the node name
  std::string specifyHost;
  std::string hostsPath;
  SOCKET udpSocket = INVALID_SOCKET;
  bool socketsOpened = false;
  std::vector<uint8_t> lookupReply;
  uint8_t* defaultZone = nullptr;
};

TcpModule& Module();

// Looks a host name up inside the waiting dialog; the addresses (network
// order) and the host's official name, or false. Quiet mode shows the
// dialog only when the lookup takes longer than the connect wait.
[[nodiscard]] bool ResolveInWaitingDialog(const std::string& name, bool quiet, NSIdleProc idle, intptr_t userData,
                                          std::vector<in_addr>* addresses, std::string* officialName);
// The Specify Host dialog: false on Cancel.
[[nodiscard]] bool AskForHost(NSIdleProc idle, intptr_t userData, std::string* host, bool* permanent);
// Adds a host to the hosts file, showing the warning when it cannot.
void AddToHostsFile(const std::string& host);

struct LookupTarget {
  in_addr address;
  std::string name;
};
// Broadcast lookup when `targets` is empty; the nodes that answered,
// sorted and cleaned.
std::vector<NodeEntry> RunLookup(const std::vector<LookupTarget>& targets, NSIdleProc idle, intptr_t userData);
// A node's status block over a short connection, or null.
uint8_t* FetchStatus(const uint8_t* address, uint16_t* length, NSIdleProc idle, intptr_t userData);

}  // namespace tabulo::net::tcp
