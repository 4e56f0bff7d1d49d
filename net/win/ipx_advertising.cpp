// IPX/SPX service advertising and lookup. The advertiser thread broadcasts
// the node's advertisement on the SAP socket 0x0452 every minute until its
// stop event is set, then once more with 16 hops (the service is gone); the
// responder thread answers general SAP queries for type 0x0432 or for every
// type. The main thread never touches the SAP socket; it waits for the
// advertiser's state with the host's idle procedure.
#include <cstdlib>
#include <cstring>

#include "ipx_state.h"
#include "packet.h"

namespace tabulo::net::ipx {
namespace {

// Finds the nodes that share files on an IPX network, announces this node among them and reads
// another node's status over a short connection. StartAdvertising collects the names in use
// through QueryServices, builds the packet and starts Advertiser, which opens the socket, starts
// Responder and reports back through threadState. StopAdvertising sets the event and waits for
// Advertiser, which in turn waits for Responder, so shared handles are closed after their users
// have ended. QueryServices and FetchStatus open sockets of their own and work whether or not the
// node advertises. The socket functions in Module() must be bound before any of this runs.
constexpr DWORD kAdvertiseEveryMilliseconds = 60000;
constexpr DWORD kResponderWakeMilliseconds = 5000;

SOCKADDR_IPX Broadcast() {
  SOCKADDR_IPX to{};
  to.sa_family = AF_IPX;
  std::memset(to.sa_nodenum, 0xFF, 6);
  // The field wants network order, so 0x0452 is stored as 0x5204, which a little-endian machine
  // lays out as the bytes 04 52.
  to.sa_socket = NetworkOrder16(kSapSocket);
  return to;
}

DWORD WINAPI Responder(void*) {
  IpxModule& m = Module();
  // The receive timeout brings the loop back to its stop check at least every 5 seconds on a quiet
  // network; without it a blocked recvfrom could hold up Advertiser, which waits for this thread
  // without limit.
  DWORD timeout = kResponderWakeMilliseconds;
  m.ws.setsockopt(m.sapSocket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
  while (WaitForSingleObject(m.stopEvent, 0) == WAIT_TIMEOUT) {
    uint8_t query[16];
    SOCKADDR_IPX from{};
    int fromLength = sizeof from;
    int count = m.ws.recvfrom(m.sapSocket, reinterpret_cast<char*>(query), sizeof query, 0,
                              reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (count == SOCKET_ERROR) {
      int error = m.ws.WSAGetLastError();
      // A timeout only leads back to the stop check. WSAEMSGSIZE reports a datagram longer than
      // the 16 bytes of query, which is skipped; any other error ends the thread.
      if (error == WSAETIMEDOUT || error == WSAEMSGSIZE) continue;
      break;
    }
    if (IsSapQueryForUs(query, static_cast<size_t>(count))) {
      m.ws.sendto(m.sapSocket, reinterpret_cast<const char*>(m.advertisement), kSapAdvertisementBytes, 0,
                  reinterpret_cast<sockaddr*>(&from), fromLength);
    }
  }
  return 0;
}

DWORD WINAPI Advertiser(void*) {
  IpxModule& m = Module();
  m.stopEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  m.sapSocket = m.ws.socket(AF_IPX, SOCK_DGRAM, NSPROTO_IPX + 4);
  BOOL allow = TRUE;
  SOCKADDR_IPX local{};
  local.sa_family = AF_IPX;
  local.sa_socket = NetworkOrder16(kSapSocket);
  // ok covers the setup before bind. It stays true when bind alone fails, which is how the else
  // branch below tells a taken socket from a failed setup.
  bool ok = m.stopEvent != nullptr && m.sapSocket != INVALID_SOCKET &&
            m.ws.setsockopt(m.sapSocket, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&allow),
                            sizeof allow) == 0;
  if (ok && m.ws.bind(m.sapSocket, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0) {
    m.responder = CreateThread(nullptr, 2048, Responder, nullptr, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (m.responder == nullptr) ok = false;
    else SetThreadPriority(m.responder, THREAD_PRIORITY_ABOVE_NORMAL);
  } else if (ok) {
    // Another agent owns the SAP socket: advertise from any socket without
    // answering queries.
    local.sa_socket = 0;
    // Socket number 0 lets the system choose a free one. No responder exists on this path, so
    // m.responder stays null and the wait for it at the end is skipped.
    ok = m.ws.bind(m.sapSocket, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0;
  }
  if (!ok) {
    if (m.sapSocket != INVALID_SOCKET) m.ws.closesocket(m.sapSocket);
    m.sapSocket = INVALID_SOCKET;
    m.threadState = -1;
    return 1;
  }
  // Releases StartAdvertising from its wait. The event and the socket are stored before this, so
  // StopAdvertising finds the event once starting has succeeded.
  m.threadState = 0;
  SOCKADDR_IPX everyone = Broadcast();
  // The wait on the stop event doubles as the timer: a timeout means a minute has passed and the
  // packet goes out again, while a set event ends the loop at once.
  do {
    m.ws.sendto(m.sapSocket, reinterpret_cast<const char*>(m.advertisement), kSapAdvertisementBytes, 0,
                reinterpret_cast<sockaddr*>(&everyone), sizeof everyone);
  } while (WaitForSingleObject(m.stopEvent, kAdvertiseEveryMilliseconds) == WAIT_TIMEOUT);
  // This still needs advertisedName, which StopAdvertising therefore clears only after this thread
  // has ended.
  BuildSapAdvertisement(m.advertisedName, m.ownIpx, kSapHopsGone, m.advertisement);
  m.ws.sendto(m.sapSocket, reinterpret_cast<const char*>(m.advertisement), kSapAdvertisementBytes, 0,
              reinterpret_cast<sockaddr*>(&everyone), sizeof everyone);
  m.ws.shutdown(m.sapSocket, 2);
  if (m.responder != nullptr) {
    // The responder uses the socket and the stop event, so it must be gone before the socket is
    // closed here and the event in StopAdvertising.
    WaitForSingleObject(m.responder, INFINITE);
    CloseHandle(m.responder);
    m.responder = nullptr;
  }
  m.ws.closesocket(m.sapSocket);
  m.sapSocket = INVALID_SOCKET;
  m.threadState = -1;
  return 0;
}

}  // namespace

// Broadcasts the query once per round and collects what comes back. A node that answers in several
// rounds appears several times in the result, so callers must cope with duplicates. An empty list
// means no answers or no socket.
std::vector<NodeEntry> QueryServices(NSIdleProc idle, intptr_t userData) {
  IpxModule& m = Module();
  std::vector<NodeEntry> nodes;
  SOCKET socket = m.ws.socket(AF_IPX, SOCK_DGRAM, NSPROTO_IPX + 4);
  if (socket == INVALID_SOCKET) return nodes;
  BOOL allow = TRUE;
  m.ws.setsockopt(socket, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&allow), sizeof allow);
  u_long nonBlocking = 1;
  m.ws.ioctlsocket(socket, FIONBIO, &nonBlocking);
  SOCKADDR_IPX local{};
  local.sa_family = AF_IPX;
  m.ws.bind(socket, reinterpret_cast<sockaddr*>(&local), sizeof local);
  // Holding Ctrl triples both the rounds and their length, so the search takes nine times as long:
  // 2 rounds of 500 ms become 6 rounds of 1500 ms.
  const bool tripled = ControlKeyHeld();
  const int rounds = m.settings.lookupRounds * (tripled ? 3 : 1);
  const DWORD roundTime = m.settings.roundMilliseconds * (tripled ? 3u : 1u);
  uint8_t query[kSapQueryBytes];
  BuildSapQuery(query);
  SOCKADDR_IPX everyone = Broadcast();
  std::vector<uint8_t> answer(kSapAnswerBufferBytes);
  for (int round = 0; round < rounds; ++round) {
    m.ws.sendto(socket, reinterpret_cast<const char*>(query), sizeof query, 0, reinterpret_cast<sockaddr*>(&everyone),
                sizeof everyone);
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFF00 to
    // 0x00000100 it gives 0x200, or 512 ms.
    DWORD start = GetTickCount();
    // Starting with true forces at least one read per round. After the time is up, reading goes on
    // until recvfrom finds nothing, so answers already queued are not lost.
    bool foundLast = true;
    while (GetTickCount() - start < roundTime || foundLast) {
      int count = m.ws.recvfrom(socket, reinterpret_cast<char*>(answer.data()), kSapAnswerBufferBytes, 0, nullptr,
                                nullptr);
      foundLast = count > 0;
      if (foundLast) {
        for (const NodeEntry& node : ParseSapAnswer(answer.data(), static_cast<size_t>(count))) nodes.push_back(node);
      }
      if (idle != nullptr) idle(userData); else Sleep(1);
    }
  }
  m.ws.closesocket(socket);
  return nodes;
}

int16_t StartAdvertising(NSIdleProc idle, intptr_t userData) {
  IpxModule& m = Module();
  std::vector<NodeEntry> advertised = QueryServices(idle, userData);
  // The callback tells AdvertisedName whether a name is already taken by a service just found,
  // ignoring case.
  m.advertisedName = AdvertisedName(m.nodeName, [&](const std::string& name) {
    for (const NodeEntry& node : advertised) {
      if (CompareNamesIgnoringCase(node.name, name) == 0) return true;
    }
    return false;
  });
  BuildSapAdvertisement(m.advertisedName, m.ownIpx, kSapHopsAlive, m.advertisement);
  // Must be set before the thread exists. Set afterwards, it could overwrite the thread's own 0 or
  // -1, and the loop below would wait forever.
  m.threadState = 1;
  m.advertiser = CreateThread(nullptr, 2048, Advertiser, nullptr, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (m.advertiser == nullptr) {
    m.threadState = -1;
    return kErrAdvertising;
  }
  while (m.threadState == 1) {
    if (idle != nullptr) idle(userData); else Sleep(1);
  }
  if (m.threadState != 0) {
    WaitForSingleObject(m.advertiser, INFINITE);
    CloseHandle(m.advertiser);
    m.advertiser = nullptr;
    return kErrAdvertising;
  }
  m.advertising = true;
  RegisterNameService();
  return 0;
}

void StopAdvertising(NSIdleProc idle, intptr_t userData) {
  IpxModule& m = Module();
  // Nothing runs when starting failed or never happened, so ShutDown can call this
  // unconditionally.
  if (m.advertiser == nullptr) return;
  // Comes first because the deregistration passes advertisedName, which is cleared at the end.
  DeregisterNameService();
  if (m.stopEvent != nullptr) SetEvent(m.stopEvent);
  // Waits in slices of 10 ms so that the host's idle procedure keeps running while the threads
  // finish.
  while (WaitForSingleObject(m.advertiser, 10) == WAIT_TIMEOUT) {
    if (idle != nullptr) idle(userData);
  }
  CloseHandle(m.advertiser);
  m.advertiser = nullptr;
  if (m.stopEvent != nullptr) CloseHandle(m.stopEvent);
  m.stopEvent = nullptr;
  m.advertising = false;
  m.advertisedName.clear();
}

// Reads bytes 2 to 13 of an address block: network, node and socket number. The first two bytes
// are skipped, and the socket number is copied without a swap because the block holds it in
// network order.
SOCKADDR_IPX ToSocketAddress(const uint8_t* address) {
  SOCKADDR_IPX peer{};
  peer.sa_family = AF_IPX;
  std::memcpy(peer.sa_netnum, address + 2, 4);
  std::memcpy(peer.sa_nodenum, address + 6, 6);
  std::memcpy(&peer.sa_socket, address + 12, 2);
  return peer;
}

// Returns a new status block, or null with a length of 0 when connecting, sending or the reply
// fails.
uint8_t* FetchStatus(const uint8_t* address, uint16_t* length, NSIdleProc idle, intptr_t userData) {
  IpxModule& m = Module();
  *length = 0;
  SOCKET socket = m.ws.socket(AF_IPX, SOCK_SEQPACKET, NSPROTO_SPXII);
  if (socket == INVALID_SOCKET) return nullptr;
  u_long nonBlocking = 1;
  m.ws.ioctlsocket(socket, FIONBIO, &nonBlocking);
  SOCKADDR_IPX peer = ToSocketAddress(address);
  uint8_t* result = nullptr;
  if (ConnectWithin(m.ws, socket, reinterpret_cast<sockaddr*>(&peer), sizeof peer, m.settings.connectMilliseconds,
                    idle, userData) == 0) {
    uint8_t request[kPacketHeaderBytes + kIdentBytes];
    WritePacketHeader(request, sizeof request, kStatusRequest);
    std::memcpy(request + kPacketHeaderBytes, kIdentText, kIdentBytes);
    std::vector<uint8_t> block(kMaxPacketBytes);
    if (m.ws.send(socket, reinterpret_cast<const char*>(request), sizeof request, 0) == sizeof request) {
      int have = 0;
      DWORD start = GetTickCount();
      // The reply gets a full connectMilliseconds of its own, on top of the time spent connecting.
      while (GetTickCount() - start < m.settings.connectMilliseconds) {
        int count = m.ws.recv(socket, reinterpret_cast<char*>(block.data()) + have, kMaxPacketBytes - have, 0);
        if (count == 0 || (count == SOCKET_ERROR && m.ws.WSAGetLastError() != WSAEWOULDBLOCK)) break;
        if (count > 0) have += count;
        // The reply may arrive in pieces, so its type and length are checked once the header is
        // complete. The announced length includes the header, which is why the header's size is
        // subtracted from the result.
        if (have >= kPacketHeaderBytes) {
          uint16_t announced = PacketLength(block.data());
          if (PacketTypeOf(block.data()) != kStatusReply || !IsAcceptablePacketLength(announced)) break;
          if (have >= announced) {
            result = MakeStatusBlock(block.data() + kPacketHeaderBytes, announced - kPacketHeaderBytes);
            if (result != nullptr) *length = static_cast<uint16_t>(announced - kPacketHeaderBytes);
            break;
          }
        }
        if (idle != nullptr) idle(userData); else Sleep(1);
      }
    }
  }
  m.ws.closesocket(socket);
  return result;
}

}  // namespace tabulo::net::ipx
