// The TCP/IP module's lookup rounds over UDP port 5003 and the status fetch
// over a short TCP connection. Both wait by polling, calling the host's
// idle procedure between polls; holding Ctrl when a wait starts triples
// the rounds and their time.
#include <cstdlib>
#include <cstring>

#include "lookup_datagram.h"
#include "packet.h"
#include "tcp_state.h"

namespace tabulo::net::tcp {

// Finds hosts with UDP lookup requests and reads one host's status over TCP, both on non-blocking
// sockets so the host's idle procedure keeps running. RunLookup sends the same request to its
// targets, or to the broadcast address when there are none, and feeds the parsed replies to a
// NodeListBuilder whose nodes it returns. FetchStatus takes a node's address block, connects,
// sends a bare packet header and collects the reply. Both reach Winsock and the wait settings
// through the shared TcpModule, so its function table must be filled first.
std::vector<NodeEntry> RunLookup(const std::vector<LookupTarget>& targets, NSIdleProc idle, intptr_t userData) {
  TcpModule& m = Module();
  NodeListBuilder builder(m.socketsOpened ? m.ownAddress : nullptr, TcpAddressesEqual,
                          NodeListBuilder::DuplicateRule::kAddressPassed);
  SOCKET socket = m.ws.socket(AF_INET, SOCK_DGRAM, 0);
  if (socket == INVALID_SOCKET) return builder.Nodes();
  BOOL allow = TRUE;
  m.ws.setsockopt(socket, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&allow), sizeof allow);
  u_long nonBlocking = 1;
  m.ws.ioctlsocket(socket, FIONBIO, &nonBlocking);
  sockaddr_in any{};
  any.sin_family = AF_INET;
  m.ws.bind(socket, reinterpret_cast<sockaddr*>(&any), sizeof any);

  const bool tripled = ControlKeyHeld();
  // Round count and round length are both multiplied, so the whole wait grows ninefold: 2 rounds
  // of 1000 ms take 2 s, but with Ctrl 6 rounds of 3000 ms take 18 s.
  const int rounds = m.settings.lookupRounds * (tripled ? 3 : 1);
  const DWORD roundTime = m.settings.roundMilliseconds * (tripled ? 3u : 1u);
  uint8_t request[kLookupRequestBytes];
  BuildLookupRequest(request);
  std::vector<LookupTarget> sendTo = targets;
  if (sendTo.empty()) {
    LookupTarget everyone;
    everyone.address.s_addr = INADDR_BROADCAST;
    sendTo.push_back(everyone);
  }
  bool anyAnswer = false;
  for (int round = 0; round < rounds; ++round) {
    int sent = 0;
    for (const LookupTarget& target : sendTo) {
      sockaddr_in to{};
      to.sin_family = AF_INET;
      to.sin_port = htons(kTransportPort);
      to.sin_addr = target.address;
      if (m.ws.sendto(socket, reinterpret_cast<const char*>(request), sizeof request, 0,
                      reinterpret_cast<sockaddr*>(&to), sizeof to) == sizeof request) {
        ++sent;
      }
    }
    // Failed sends to some targets are tolerated, but when nothing went out there is no reply to
    // wait for.
    if (sent == 0) break;
    DWORD start = GetTickCount();
    // Unsigned subtraction keeps the elapsed time right when the tick count wraps: from 0xFFFFFFF0
    // to 0x10 is 32 ms.
    while (GetTickCount() - start < roundTime) {
      uint8_t datagram[kLookupReplyMaxBytes];
      sockaddr_in from{};
      int fromLength = sizeof from;
      int count = m.ws.recvfrom(socket, reinterpret_cast<char*>(datagram), sizeof datagram, 0,
                                reinterpret_cast<sockaddr*>(&from), &fromLength);
      NodeEntry node;
      uint8_t sender[4];
      std::memcpy(sender, &from.sin_addr.s_addr, 4);
      if (count > 0 && ParseLookupReply(datagram, count, sender, &node)) {
        builder.Add(node);
        anyAnswer = true;
      }
      if (idle != nullptr) idle(userData); else Sleep(1);
    }
  }
  m.ws.closesocket(socket);
  // A single target that stayed silent is still listed under its own address and name. The test
  // looks at targets, not sendTo, so an unanswered broadcast adds no entry.
  if (!anyAnswer && targets.size() == 1) {
    NodeEntry node;
    uint8_t address[4];
    std::memcpy(address, &targets[0].address.s_addr, 4);
    MakeTcpAddressBlock(address, node.address);
    node.name = targets[0].name;
    builder.Add(node);
  }
  return builder.Nodes();
}

uint8_t* FetchStatus(const uint8_t* address, uint16_t* length, NSIdleProc idle, intptr_t userData) {
  TcpModule& m = Module();
  *length = 0;
  SOCKET socket = m.ws.socket(AF_INET, SOCK_STREAM, 0);
  if (socket == INVALID_SOCKET) return nullptr;
  u_long nonBlocking = 1;
  m.ws.ioctlsocket(socket, FIONBIO, &nonBlocking);
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  // The address block holds the IP address in bytes 2 to 5 and the port in bytes 6 and 7, both
  // already in network order, so they are copied unconverted.
  std::memcpy(&peer.sin_addr.s_addr, address + 2, 4);
  std::memcpy(&peer.sin_port, address + 6, 2);
  uint8_t* result = nullptr;
  const DWORD wait = m.settings.connectMilliseconds * (ControlKeyHeld() ? 3u : 1u);
  if (ConnectWithin(m.ws, socket, reinterpret_cast<sockaddr*>(&peer), sizeof peer, m.settings.connectMilliseconds,
                    idle, userData) == 0) {
    uint8_t request[kPacketHeaderBytes];
    WritePacketHeader(request, kPacketHeaderBytes, kStatusRequest);
    uint8_t* block = static_cast<uint8_t*>(std::malloc(kMaxPacketBytes));
    if (block != nullptr && m.ws.send(socket, reinterpret_cast<const char*>(request), sizeof request, 0) == 4) {
      int have = 0;
      DWORD start = GetTickCount();
      while (GetTickCount() - start < wait) {
        // TCP may deliver the packet in pieces, so each read appends after the bytes already held.
        int count = m.ws.recv(socket, reinterpret_cast<char*>(block) + have, kMaxPacketBytes - have, 0);
        if (count == 0) break;
        if (count == SOCKET_ERROR && m.ws.WSAGetLastError() != WSAEWOULDBLOCK) break;
        if (count > 0) have += count;
        if (have >= kPacketHeaderBytes) {
          uint16_t announced = PacketLength(block);
          // Checked as soon as the header is complete, so a wrong packet ends the wait early.
          if (PacketTypeOf(block) != kStatusReply || !IsAcceptablePacketLength(announced)) break;
          if (have >= announced) {
            // The announced length includes the header: 104 announced with a 4-byte header leaves
            // 100 status bytes.
            int statusLength = announced - kPacketHeaderBytes;
            result = MakeStatusBlock(block + kPacketHeaderBytes, statusLength);
            if (result != nullptr) *length = static_cast<uint16_t>(statusLength);
            break;
          }
        }
        if (idle != nullptr) idle(userData); else Sleep(1);
      }
    }
    std::free(block);
  }
  m.ws.closesocket(socket);
  return result;
}

}  // namespace tabulo::net::tcp
