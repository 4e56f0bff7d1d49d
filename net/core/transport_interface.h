// The records, codes and host procedures every network transport module
// shares: address blocks, zone and node entries, the packet types carried on
// sessions and lookup datagrams, and the procedures the host hands in. All
// stored and wire records are packed; their byte layouts are written out
// here because peers and the host read them byte for byte.
#pragma once
#include <cstdint>

namespace tabulo::net {

// Packet header: bytes 0-1 total length (network order, header included),
// byte 2 the type, byte 3 zero.
constexpr int kPacketHeaderBytes = 4;
constexpr int kMaxPacketBytes = 4628;
constexpr int kMaxPayloadBytes = kMaxPacketBytes - kPacketHeaderBytes;  // 4,624
constexpr int kSmallPacketBytes = 258;
constexpr int kMaxAttentionBytes = 254;

enum PacketType : uint8_t {
  kLookupRequest = 1,
  kLookupReply = 2,
  kStatusRequest = 19,
  kStatusReply = 20,
  kCallPacket = 33,
  kReplyPacket = 34,
  kAttentionPacket = 49,
  kPauseAttentions = 50,
  kResumeAttentions = 51,
  kKeepAlivePacket = 65,
};

// The identification text that opens lookup datagrams and IPX status requests.
constexpr char kIdentText[] = "QV Inc 5.0";
constexpr int kIdentBytes = 11;  // with its zero byte

// NSAddrBlock: 36 bytes reserved in a node entry. Byte 1 the kind; TCP/IP:
// bytes 2-5 the IPv4 address, 6-7 the port (both network order); IPX/SPX:
// 2-5 network, 6-11 node, 12-13 socket.
constexpr int kAddrBlockBytes = 36;
constexpr uint8_t kKindNone = 0;
constexpr uint8_t kKindTcp = 2;
constexpr uint8_t kKindIpx = 3;
constexpr uint16_t kTransportPort = 5003;

// NSZoneEntry: byte 0 the name's length (0-32), 1-32 the name, 33 the kind.
constexpr int kZoneEntryBytes = 34;
constexpr int kZoneNameMax = 32;
// NSNodeEntry: 0-35 address, 36 the name's length, 37-75 the name.
constexpr int kNodeEntryBytes = 76;
constexpr int kNodeListMinBytes = 78;

constexpr int kMaxGuestSessions = 25;
constexpr int kAttentionPauseThreshold = 10;
// Beyond this many queued attentions of one session its peer is taken to
// ignore the pause, and the session is closed.
constexpr int kMaxQueuedAttentionsPerSession = 1000;

// Result codes of the operations (0 success; 10000 and above are the
// socket layer's own errors).
constexpr int16_t kErrOutOfMemory = -2;
constexpr int16_t kErrAdvertising = -1;
constexpr int16_t kErrNoHostAddress = -10;
constexpr int16_t kErrProbeFailed = -13;
constexpr int16_t kErrNoSession = -20;
constexpr int16_t kErrCallUnderWay = -70;
constexpr int16_t kErrNotACall = -71;
constexpr int kErrResourcesMissing = -192;
constexpr int kErrNotVersion11 = -9500;

constexpr int kWouldBlock = 10035;   // the socket layer's "would block"
constexpr int kTimedOut = 10060;     // a connection not made within the wait
constexpr int kMessageTooLong = 10040;

// Host procedures. User data travels at the host's pointer size.
using NSIdleProc = void (*)(intptr_t userData);
using NSAttnProc = void (*)(uint16_t session, uint8_t* bytes, int16_t length);
using NSOpenSessionProc = void (*)(uint16_t session);
using NSCallProc = void (*)(uint8_t* bytes, uint16_t* length);

}  // namespace tabulo::net
