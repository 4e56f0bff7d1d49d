// The sockets the server accepts and the ones it connects for mail send
// without Nagle's wait (TCP_NODELAY), read back from the socket itself; a
// socket made without the server's calls is the control that reads 0.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <winsock2.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include "socket_api.h"

namespace tabulo::web {
namespace {

#ifdef _WIN32
using AddressLength = int;
#else
using AddressLength = socklen_t;
#endif

int NoDelayOf(SocketHandle s) {
  int value = 0;  // Windows may fill a single byte of it
  AddressLength size = sizeof value;
  if (getsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<char*>(&value), &size) != 0) return -1;
  return value != 0 ? 1 : 0;
}

TEST(SocketApi, AcceptedAndConnectedSocketsSendWithoutDelay) {
  ASSERT_TRUE(StartSockets());
  const SocketHandle listener = OpenListeningSocket(0, 5);
  ASSERT_NE(listener, kNoSocket);
  sockaddr_in bound{};
  AddressLength length = sizeof bound;
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&bound), &length), 0);
  const uint32_t loopback = htonl(INADDR_LOOPBACK);

  // The mail client's way out, then the server's way in.
  const SocketHandle client = OpenClientSocket();
  ASSERT_NE(client, kNoSocket);
  ASSERT_TRUE(ConnectTo(client, loopback, ntohs(bound.sin_port)));
  uint32_t peer = 0;
  const SocketHandle served = AcceptConnection(listener, peer);
  ASSERT_NE(served, kNoSocket);
  EXPECT_EQ(peer, loopback);
  EXPECT_EQ(NoDelayOf(served), 1);
  EXPECT_EQ(NoDelayOf(client), 1);

  // A connection made without them keeps the system's default.
  const SocketHandle plain = SocketHandle(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  ASSERT_NE(plain, kNoSocket);
  sockaddr_in to = bound;
  to.sin_addr.s_addr = loopback;
  ASSERT_EQ(connect(plain, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
  EXPECT_EQ(NoDelayOf(plain), 0);

  for (const SocketHandle s : {plain, served, client, listener}) CloseSocket(s);
  EndSockets();
}

}  // namespace
}  // namespace tabulo::web
