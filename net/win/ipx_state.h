// The IPX/SPX module's state and the pieces its files share: advertising
// with its two threads, the SAP query, the status fetch over SPX II.
#pragma once
#include <winsock2.h>
#include <wsipx.h>

#include <atomic>
#include <string>
#include <vector>

#include "node_list.h"
#include "sap_packets.h"
#include "transport_exports.h"
#include "winsock_module.h"

namespace tabulo::net::ipx {

enum IpxStrings { kIpxStrUnknown = 1, kIpxStrUnexpected = 2, kIpxStrProtocolName = 9110 };
constexpr int kSpxPieceBytes = 534;
constexpr int kSapAnswerBufferBytes = 4098;
#ifndef NSPROTO_SPXII
#define NSPROTO_SPXII 1257
#endif

struct IpxModule : WinsockModule {
  IpxModule() : WinsockModule(kIpxSocketMessage) {}
  HMODULE library = nullptr;  // WSOCK32.DLL, bound by name
  IpxAddress ownIpx;
  // Advertising: shared with the two threads.
  bool advertising = false;
  std::string advertisedName;
  uint8_t advertisement[kSapAdvertisementBytes] = {};
  HANDLE advertiser = nullptr;
  HANDLE responder = nullptr;
  HANDLE stopEvent = nullptr;
  SOCKET sapSocket = INVALID_SOCKET;
  std::atomic<int> threadState{-1};  // 1 starting, 0 running, -1 ended
  bool nameServiceRegistered = false;
};

IpxModule& Module();
// Swaps a 16-bit number between host and network order (the module calls
// no socket library function it has not bound).
inline u_short NetworkOrder16(u_short value) { return static_cast<u_short>((value >> 8) | (value << 8)); }
int HandleSocketMessage(UINT message, WPARAM wordParam, LPARAM longParam);

[[nodiscard]] int16_t StartAdvertising(NSIdleProc idle, intptr_t userData);
void StopAdvertising(NSIdleProc idle, intptr_t userData);
// The advertised name in the system's SAP name space (when the library has
// SetServiceA and the system allows it), and its removal.
void RegisterNameService();
void DeregisterNameService();
std::vector<NodeEntry> QueryServices(NSIdleProc idle, intptr_t userData);
uint8_t* FetchStatus(const uint8_t* address, uint16_t* length, NSIdleProc idle, intptr_t userData);
SOCKADDR_IPX ToSocketAddress(const uint8_t* address);

}  // namespace tabulo::net::ipx
