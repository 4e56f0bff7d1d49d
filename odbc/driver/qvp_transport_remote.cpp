// The HTTP carriage: connect, send the POST, read header and body to the
// end of the stream. A peer that stops answering for a minute ends the
// exchange with a receive failure rather than blocking the client forever.
#include <cstring>
#include <vector>

#include "qvp_request.h"
#include "qvp_transport.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netdb.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
using SocketHandle = SOCKET;
constexpr SocketHandle kNoSocket = INVALID_SOCKET;
void closeSocket(SocketHandle s) { closesocket(s); }
#else
using SocketHandle = int;
constexpr SocketHandle kNoSocket = -1;
void closeSocket(SocketHandle s) { close(s); }
#endif


#ifdef _WIN32
// WinSock stays started while any remote transport lives.
struct WinsockUse {
  WinsockUse() {
    WSADATA data;
    started = WSAStartup(MAKEWORD(1, 1), &data) == 0 && data.wVersion == MAKEWORD(1, 1);
  }
  ~WinsockUse() {
    if (started) WSACleanup();
  }
  bool started = false;
};
#endif

class RemoteTransport : public QvpTransport {
 public:
  explicit RemoteTransport(const std::string& address) {
    size_t colon = address.rfind(':');
    host_ = address;
    if (colon != std::string::npos && colon + 1 < address.size() &&
        address.find_first_not_of("0123456789", colon + 1) == std::string::npos) {
      host_ = address.substr(0, colon);
      port_ = address.substr(colon + 1);
    }
  }

  // Each exchange opens its own connection and ends it again, so nothing carries over between
  // requests. The first step that fails decides the status, and the answer is split only after all
  // steps returned 0.
  QvpExchange exchange(const std::string& request, const std::string& userName, const std::string& password,
                       bool withCredentials) override {
    QvpExchange result;
    SocketHandle socketHandle = kNoSocket;
    result.status = connectTo(&socketHandle);
    if (result.status != 0) return result;
    // Under HTTP/1.0, with no keep-alive asked for, the server closes the connection after its
    // answer. receiveAll depends on that close to find the end.
    std::string message = "POST /QVDAC HTTP/1.0\r\nAuthorization: Basic ";
    if (withCredentials) message += qvpBase64(userName + ":" + password);
    message += "\r\nContent-Length: " + std::to_string(request.size()) + "\r\n";
    message += "Content-Type: application/x-www-form-urlencoded\r\n\r\n";
    message += request;
    result.status = sendAll(socketHandle, message);
    std::string answer;
    if (result.status == 0) result.status = receiveAll(socketHandle, &answer);
    // Closed before the status is looked at, so a failed send or receive releases the socket too.
    // When connectTo fails it has already closed its own.
    closeSocket(socketHandle);
    if (result.status != 0) return result;
    return qvpSplitAnswer(answer);
  }

 private:
  int32_t connectTo(SocketHandle* out) {
#ifdef _WIN32
    // Name lookup and sockets fail on Windows until WSAStartup has succeeded, so a failed start
    // ends here.
    if (!winsock_.started) return kQvpOpenFailed;
#endif
    // The braces zero the structure, as getaddrinfo requires of the hint fields left unused.
    // AF_INET keeps the address found in the same family as the socket created below.
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (host_.empty() || getaddrinfo(host_.c_str(), port_.c_str(), &hints, &found) != 0 || found == nullptr)
      return kQvpOpenFailed;
    SocketHandle s = socket(AF_INET, SOCK_STREAM, 0);
    if (s == kNoSocket) {
      freeaddrinfo(found);
      return kQvpOutOfMemory;
    }
    // Only the first address found is tried. The list must live until connect has read ai_addr,
    // and is freed before the status check so that both outcomes release it.
    int status = connect(s, found->ai_addr, static_cast<int>(found->ai_addrlen));
    freeaddrinfo(found);
    if (status != 0) {
      closeSocket(s);
      return kQvpConnectFailed;
    }
#ifdef _WIN32
    // Windows takes this option as a DWORD in milliseconds, the other platforms as a timeval in
    // seconds.
    DWORD wait = kQvpReceiveTimeoutSeconds * 1000;
#else
    timeval wait{kQvpReceiveTimeoutSeconds, 0};
#endif
    // The limit holds for each recv, not for the whole answer: a slow peer that keeps sending is
    // not cut off. When it expires recv returns a negative value, which receiveAll reports as
    // kQvpReceiveFailure.
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&wait), sizeof wait);
    *out = s;
    return 0;
  }

  static int32_t sendAll(SocketHandle s, const std::string& message) {
    size_t sent = 0;
    // send may take only part of the message, so the loop goes on from the first byte not yet
    // accepted.
    while (sent < message.size()) {
#ifdef _WIN32
      int flags = 0;
#else
      // Without this flag, writing to a connection the peer has closed raises SIGPIPE, which by
      // default ends the whole client process.
      int flags = MSG_NOSIGNAL;
#endif
      auto n = send(s, message.data() + sent, static_cast<int>(message.size() - sent), flags);
      if (n <= 0) return kQvpSendFailed;
      sent += static_cast<size_t>(n);
    }
    return 0;
  }

  // The whole answer; the first block must hold the space before the
  // status code, and an answer without body bytes is no data.
  static int32_t receiveAll(SocketHandle s, std::string* answer) {
    char block[1024];
    bool first = true;
    for (;;) {
      auto n = recv(s, block, static_cast<int>(sizeof block), 0);
      if (n < 0) return kQvpReceiveFailure;
      if (n == 0) break;
      if (first && std::memchr(block, ' ', static_cast<size_t>(n)) == nullptr) return kQvpInvalidHeader;
      first = false;
      answer->append(block, static_cast<size_t>(n));
    }
    size_t blank = answer->find("\r\n\r\n");
    // blank + 4 is the index of the first body byte. "HTTP/1.0 200 OK" and its blank line make 19
    // characters with blank at 15, so 15 + 4 reaches the end and the answer counts as no data.
    if (blank == std::string::npos || blank + 4 >= answer->size()) return kQvpNoData;
    return 0;
  }

#ifdef _WIN32
  WinsockUse winsock_;
#endif
  std::string host_;
  std::string port_ = std::to_string(kQvpRemotePort);
};

}  // namespace

std::unique_ptr<QvpTransport> qvpMakeRemoteTransport(const std::string& address) {
  return std::make_unique<RemoteTransport>(address);
}

// Without a blank line the header is taken as empty and the whole text becomes the body.
QvpExchange qvpSplitAnswer(const std::string& answer) {
  QvpExchange result;
  size_t blank = answer.find("\r\n\r\n");
  size_t bodyStart = blank == std::string::npos ? 0 : blank + 4;
  std::string header = answer.substr(0, blank == std::string::npos ? 0 : blank);
  size_t charset = header.find("charset=");
  if (charset != std::string::npos) {
    size_t end = header.find("\r\n", charset);
    // The 8 skips "charset=". The value runs to the end of its header line, or to the end of the
    // header when that is the last line, since the header was cut before its final line break.
    result.charset = header.substr(charset + 8, end == std::string::npos ? std::string::npos : end - charset - 8);
  }
  size_t available = answer.size() - bodyStart;
  size_t length = available;
  size_t lengthAt = header.find("Content-length: ");
  if (lengthAt != std::string::npos) {
    size_t declared = std::strtoul(header.c_str() + lengthAt + 16, nullptr, 10);
    // A declared length can shorten the body but never extend it: with 10 bytes available, 6 gives
    // 6 and 50 still gives 10.
    if (declared < available) length = declared;
  }
  result.body = answer.substr(bodyStart, length);
  return result;
}
