// In-memory connections for the session layer's tests: each socket has a
// queue of chunks to be read (one chunk per read, as a stream may cut
// them), the bytes sent on it, and switches for failing or blocking sends.
#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "session_layer.h"

namespace tabulo::net::testing {

struct FakeConnection {
  std::deque<std::vector<uint8_t>> incoming;
  std::vector<uint8_t> sent;
  bool closed = false;
  bool peerClosed = false;
  int failSendsWith = 0;
  int wouldBlockSends = 0;
};

class FakeClock;

class FakeSocketOps : public SessionSocketOps {
 public:
  int Send(SocketHandle socket, const uint8_t* bytes, int length, int* error) override;
  int Receive(SocketHandle socket, uint8_t* bytes, int length, int* error) override;
  void Close(SocketHandle socket) override { connections[socket].closed = true; }
  void YieldProcessor() override;

  // Queues bytes for the next read(s) of a socket.
  void Arrive(SocketHandle socket, const std::vector<uint8_t>& bytes) { connections[socket].incoming.push_back(bytes); }
  // Takes the packets sent on a socket so far, as (type, payload) pairs.
  std::vector<std::pair<uint8_t, std::vector<uint8_t>>> TakeSentPackets(SocketHandle socket);

  std::map<SocketHandle, FakeConnection> connections;
  int yields = 0;
  // When set, each yield moves the clock on by this much.
  FakeClock* clock = nullptr;
  uint32_t yieldMilliseconds = 0;
};

class FakeClock : public SessionClock {
 public:
  uint32_t NowMilliseconds() override { return now; }
  uint32_t now = 1000;
};

// A packet of a type with a payload (the header's length is the real one
// unless `announced` is given).
inline void FakeSocketOps::YieldProcessor() {
  ++yields;
  if (clock) clock->now += yieldMilliseconds;
}

std::vector<uint8_t> MakePacket(uint8_t type, const std::vector<uint8_t>& payload, int announced = -1);

}  // namespace tabulo::net::testing
