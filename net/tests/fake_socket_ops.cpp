// In-memory connections for the session layer's tests.
#include "fake_socket_ops.h"

#include <algorithm>
#include <cstring>

#include "packet.h"

namespace tabulo::net::testing {

// Stands in for the socket layer with one record per socket, which the connections map creates on
// first use. Tests queue chunks for Receive to hand out, while Send appends to a log that
// TakeSentPackets cuts back into packets. MakePacket builds the bytes that tests feed in.
int FakeSocketOps::Send(SocketHandle socket, const uint8_t* bytes, int length, int* error) {
  FakeConnection& connection = connections[socket];
  // A set failure comes before the blocking count and lasts until the test clears it, while each
  // blocked send uses up one count.
  if (connection.failSendsWith != 0) {
    *error = connection.failSendsWith;
    return -1;
  }
  if (connection.wouldBlockSends > 0) {
    --connection.wouldBlockSends;
    *error = kWouldBlock;
    return -1;
  }
  connection.sent.insert(connection.sent.end(), bytes, bytes + length);
  return length;
}

int FakeSocketOps::Receive(SocketHandle socket, uint8_t* bytes, int length, int* error) {
  FakeConnection& connection = connections[socket];
  if (connection.incoming.empty()) {
    // Zero reports the peer's close, and only after the queued chunks are used up.
    if (connection.peerClosed) return 0;
    *error = kWouldBlock;
    return -1;
  }
  std::vector<uint8_t>& chunk = connection.incoming.front();
  // A read stays within one chunk: with chunks of 2 and 1498 bytes queued, the first read returns
  // 2.
  int count = std::min<int>(length, static_cast<int>(chunk.size()));
  std::memcpy(bytes, chunk.data(), count);
  chunk.erase(chunk.begin(), chunk.begin() + count);
  if (chunk.empty()) connection.incoming.pop_front();
  return count;
}

std::vector<std::pair<uint8_t, std::vector<uint8_t>>> FakeSocketOps::TakeSentPackets(SocketHandle socket) {
  std::vector<std::pair<uint8_t, std::vector<uint8_t>>> packets;
  std::vector<uint8_t>& sent = connections[socket].sent;
  size_t at = 0;
  while (sent.size() - at >= 4) {
    uint16_t length = PacketLength(sent.data() + at);
    // A length under 4 would make the payload range run backwards. An incomplete last packet stays
    // in the log for the next call.
    if (length < 4 || sent.size() - at < length) break;
    packets.emplace_back(sent[at + 2], std::vector<uint8_t>(sent.begin() + at + 4, sent.begin() + at + length));
    at += length;
  }
  sent.erase(sent.begin(), sent.begin() + at);
  return packets;
}

std::vector<uint8_t> MakePacket(uint8_t type, const std::vector<uint8_t>& payload, int announced) {
  std::vector<uint8_t> packet(4 + payload.size());
  uint16_t length = static_cast<uint16_t>(announced >= 0 ? announced : static_cast<int>(packet.size()));
  WritePacketHeader(packet.data(), length, type);
  std::copy(payload.begin(), payload.end(), packet.begin() + 4);
  return packet;
}

}  // namespace tabulo::net::testing
