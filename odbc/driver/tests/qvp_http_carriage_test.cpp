// The HTTP carriage against a loopback server in this process: the exact
// bytes of the POST (path, Basic credentials, length, type, body), answers
// delivered in pieces (the blank line split between two sends), and the
// statuses of answers without a body, without a status line, and of a
// connection refused.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "qvp_requests.h"
#include "qvp_transport.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
using Socket = SOCKET;
void closeSocket(Socket s) { closesocket(s); }
struct SocketsStarted {
  SocketsStarted() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
  }
  ~SocketsStarted() { WSACleanup(); }
};
#else
using Socket = int;
void closeSocket(Socket s) { close(s); }
struct SocketsStarted {};
#endif

// Accepts one connection, reads the request up to its declared body, then
// sends the answer in the given pieces and closes.
class OneShotServer {
 public:
  explicit OneShotServer(std::vector<std::string> pieces) : pieces_(std::move(pieces)) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, 1);
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~OneShotServer() {
    join();
    closeSocket(listener_);
  }
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
  // Waits until the answer is sent; request then holds what arrived.
  void join() {
    if (thread_.joinable()) thread_.join();
  }
  std::string request;

 private:
  void serve() {
    Socket connection = accept(listener_, nullptr, nullptr);
    char block[512];
    for (;;) {
      size_t blank = request.find("\r\n\r\n");
      size_t lengthAt = request.find("Content-Length: ");
      if (blank != std::string::npos && lengthAt != std::string::npos &&
          request.size() >= blank + 4 + std::stoul(request.substr(lengthAt + 16)))
        break;
      auto n = recv(connection, block, sizeof block, 0);
      if (n <= 0) break;
      request.append(block, static_cast<size_t>(n));
    }
    for (const std::string& piece : pieces_) {
      send(connection, piece.data(), static_cast<int>(piece.size()), 0);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    closeSocket(connection);
  }

  std::vector<std::string> pieces_;
  Socket listener_;
  uint16_t port_ = 0;
  std::thread thread_;
};

class QvpHttpCarriageTest : public ::testing::Test {
  SocketsStarted sockets_;
};

TEST_F(QvpHttpCarriageTest, SendsThePostByteForByte) {
  std::string body = "-db=Orders&-max=25&-format=-raw&-findall";
  OneShotServer server({"HTTP/1.0 200 OK\r\nServer: TabuloPro/5.0\r\n\r\n0\x0b"});
  QvpExchange answer = qvpMakeRemoteTransport(server.address())->exchange(body, "", "pw", true);
  server.join();
  EXPECT_EQ(answer.status, 0);
  EXPECT_EQ(answer.body, "0\x0b");
  EXPECT_EQ(answer.charset, "iso-8859-1");
  EXPECT_EQ(server.request,
            "POST /QVDAC HTTP/1.0\r\nAuthorization: Basic OnB3\r\nContent-Length: 40\r\n"
            "Content-Type: application/x-www-form-urlencoded\r\n\r\n" +
                body);
  // The database-name request without a password sends an empty Basic text.
  OneShotServer names({"HTTP/1.0 200 OK\r\n\r\n0\x0bOrders\x0b" "Customers\x0b"});
  std::vector<std::string> found;
  EXPECT_EQ(qvpRequestNameList(qvpMakeRemoteTransport(names.address()).get(), "", &found), 0);
  names.join();
  EXPECT_EQ(found, (std::vector<std::string>{"Orders", "Customers"}));
  EXPECT_EQ(names.request.substr(0, 45), "POST /QVDAC HTTP/1.0\r\nAuthorization: Basic \r\n");
  EXPECT_EQ(names.request.substr(names.request.size() - 12), "\r\n\r\n-dbnames");
}

TEST_F(QvpHttpCarriageTest, AnswersInPiecesAndBrokenAnswers) {
  struct Case {
    std::vector<std::string> pieces;
    int32_t status;
    std::string body;
  } cases[] = {
      {{"HTTP/1.0 200 OK\r\nContent-type: text/html; charset=x\r\n\r", "\n0\x0b", "3\x0b"}, 0, "0\x0b" "3\x0b"},
      {{"HTTP/1.0 200 OK\r\n\r\n"}, kQvpNoData, ""},
      {{"HTTP/1.0 200 OK\r\nServer: x\r\n"}, kQvpNoData, ""},
      {{"nospaceatall"}, kQvpInvalidHeader, ""},
      {{}, kQvpNoData, ""},
  };
  for (const Case& c : cases) {
    OneShotServer server(c.pieces);
    QvpExchange answer = qvpMakeRemoteTransport(server.address())->exchange("-dbnames", "", "", false);
    EXPECT_EQ(answer.status, c.status);
    if (c.status == 0) {
      EXPECT_EQ(answer.body, c.body);
      EXPECT_EQ(answer.charset, "x");
    }
  }
}

TEST_F(QvpHttpCarriageTest, RefusedAndUnresolvedAddresses) {
  // A port that was free a moment ago: nothing listens there.
  std::string address;
  {
    OneShotServer server({});
    address = server.address();
    qvpMakeRemoteTransport(address)->exchange("-dbnames", "", "", false);
  }
  EXPECT_EQ(qvpMakeRemoteTransport(address)->exchange("-dbnames", "", "", false).status, kQvpConnectFailed);
  EXPECT_EQ(qvpMakeRemoteTransport("no-such-host.invalid")->exchange("-dbnames", "", "", false).status,
            kQvpOpenFailed);
}

}  // namespace
