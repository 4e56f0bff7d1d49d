/*
 * Builds one MIME message in memory and hands it to an SMTP server on the loopback address over a
 * blocking socket. `RelayMail` drives the exchange: `Connect` yields a socket, an `SmtpSession`
 * takes it over, and each command waits for its reply before the next one goes out. The first
 * failed send or unexpected reply ends the relay. `ComposeMime` needs the complete mail, so
 * `AttachFile` has to run before `RelayMail`.
 */
#include "mail_relay.h"

#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
using SocketHandle = SOCKET;
// `SOCKET` is unsigned, so a failure shows only by comparison with this value, not by a test for a
// negative number.
constexpr SocketHandle kNoSocket = INVALID_SOCKET;
void CloseSocket(SocketHandle s) { ::closesocket(s); }
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
using SocketHandle = int;
constexpr SocketHandle kNoSocket = -1;
void CloseSocket(SocketHandle s) { ::close(s); }
#endif

namespace tabulo::mail {
namespace {

// Header texts go out on one line: a line break inside one would start a
// header of the recipient's choosing.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  return text;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string out;
  // The parentheses keep the choice to the separator alone; without them the first name would be
  // lost. "a" and "b" give "a, b".
  for (const std::string& name : names) out += (out.empty() ? "" : ", ") + OneLine(name);
  return out;
}

// Base64 in lines of 76 characters.
std::string WrappedBase64(const std::string& bytes) {
  const std::string encoded = EncodeBase64(bytes);
  std::string out;
  // 100 characters become lines of 76 and 24, as `substr` stops at the end; empty input gives no
  // line at all.
  for (size_t at = 0; at < encoded.size(); at += 76) out += encoded.substr(at, 76) + "\r\n";
  return out;
}

// Owns the socket from construction on, so an early return in `RelayMail` still closes it.
class SmtpSession {
 public:
  explicit SmtpSession(SocketHandle socket) : socket_(socket) {}
  ~SmtpSession() { CloseSocket(socket_); }
  // Reads a reply (its last line) and checks its code's first digit.
  bool Expect(char digit) {
    std::string line;
    for (;;) {
      // Reading byte by byte takes nothing past the line end, so no leftover has to be kept for
      // the next reply.
      char c = 0;
      if (::recv(socket_, &c, 1, 0) != 1) return false;
      if (c != '\n') {
        line += c;
        continue;
      }
      // "250-first" goes on, while "250 last" ends the reply and is the line judged.
      if (line.size() >= 4 && line[3] == '-') {  // a reply of several lines goes on
        line.clear();
        continue;
      }
      return !line.empty() && line[0] == digit;
    }
  }
  bool Send(const std::string& text) {
    // `send` may take only part of the text, so the loop resumes after the bytes already taken.
    for (size_t sent = 0; sent < text.size();) {
      const auto n = ::send(socket_, text.data() + sent, int(text.size() - sent), 0);
      if (n <= 0) return false;
      sent += size_t(n);
    }
    return true;
  }
  bool Command(const std::string& line, char digit) { return Send(line + "\r\n") && Expect(digit); }

 private:
  SocketHandle socket_;
};

SocketHandle Connect(uint16_t port) {
#ifdef _WIN32
  WSADATA data;
  // Winsock has to be started before the first socket call.
  if (::WSAStartup(MAKEWORD(2, 2), &data) != 0) return kNoSocket;
#endif
  const SocketHandle s = ::socket(AF_INET, SOCK_STREAM, 0);
  if (s == kNoSocket) return kNoSocket;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // No `SmtpSession` owns the socket yet, so it is closed here.
    CloseSocket(s);
    return kNoSocket;
  }
  return s;
}

}  // namespace

bool AttachFile(RelayedMail* mail, const std::string& path, const std::string& name) {
  // Binary mode keeps Windows from translating line ends in the file's bytes.
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  std::string bytes;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
  std::fclose(file);
  mail->attachmentName = name;
  mail->attachment = bytes;
  return true;
}

std::string EncodeBase64(const std::string& bytes) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t at = 0; at < bytes.size(); at += 3) {
    const size_t left = bytes.size() - at;
    // The cast to `uint8_t` stops a byte from 0x80 on from being sign-extended over the rest of
    // the group.
    uint32_t group = uint32_t(uint8_t(bytes[at])) << 16;
    if (left > 1) group |= uint32_t(uint8_t(bytes[at + 1])) << 8;
    if (left > 2) group |= uint8_t(bytes[at + 2]);
    out += kAlphabet[group >> 18 & 63];
    out += kAlphabet[group >> 12 & 63];
    // Missing bytes count as zero bits and show as "=": the single byte "A" (0x41) gives indexes
    // 16 and 16, hence "QQ==".
    out += left > 1 ? kAlphabet[group >> 6 & 63] : '=';
    out += left > 2 ? kAlphabet[group & 63] : '=';
  }
  return out;
}

std::string ComposeMime(const RelayedMail& mail, const std::string& boundary) {
  std::string out = "From: " + OneLine(mail.from) + "\r\n";
  if (!mail.to.empty()) out += "To: " + Joined(mail.to) + "\r\n";
  if (!mail.cc.empty()) out += "Cc: " + Joined(mail.cc) + "\r\n";
  out += "Subject: " + OneLine(mail.subject) + "\r\nMIME-Version: 1.0\r\n";
  out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
  out += "--" + boundary + "\r\nContent-Type: text/plain; charset=windows-1252\r\n";
  out += "Content-Transfer-Encoding: base64\r\n\r\n" + WrappedBase64(mail.text);
  // The name decides whether there is a second part; an empty file with a name is still attached.
  if (!mail.attachmentName.empty()) {
    const std::string name = OneLine(mail.attachmentName);
    out += "--" + boundary + "\r\nContent-Type: application/octet-stream; name=\"" + name + "\"\r\n";
    out += "Content-Disposition: attachment; filename=\"" + name + "\"\r\n";
    out += "Content-Transfer-Encoding: base64\r\n\r\n" + WrappedBase64(mail.attachment);
  }
  // The message ends in CRLF, which puts the final "." of `RelayMail` on a line of its own.
  return out + "--" + boundary + "--\r\n";
}

// `error` must not be null; it is written only on failure.
bool RelayMail(const RelayedMail& mail, uint16_t port, std::string* error) {
  const SocketHandle socket = Connect(port);
  if (socket == kNoSocket) return *error = "no mail server", false;
  SmtpSession smtp(socket);
  // The boundary cannot occur in Base64 lines nor in the one-line headers'
  // own words.
  const std::string boundary = "=_tabulo_part_=";
  // The server speaks first, so its greeting is read before HELO is sent.
  if (!smtp.Expect('2') || !smtp.Command("HELO localhost", '2')) return *error = "greeting", false;
  if (!smtp.Command("MAIL FROM:<" + OneLine(mail.from) + ">", '2')) return *error = "sender", false;
  // Copy recipients need their own RCPT, since the Cc header delivers nothing. One refusal ends
  // the relay before any message text is sent.
  for (const std::vector<std::string>* list : {&mail.to, &mail.cc})
    for (const std::string& name : *list)
      if (!smtp.Command("RCPT TO:<" + OneLine(name) + ">", '2')) return *error = "recipient " + name, false;
  // The server answers DATA with 354, a request to go on, hence '3'.
  if (!smtp.Command("DATA", '3')) return *error = "data", false;
  // No line of the message starts with ".": Base64 and headers never do.
  if (!smtp.Send(ComposeMime(mail, boundary)) || !smtp.Command(".", '2')) return *error = "message", false;
  // The message was accepted at '.': how the server answers QUIT changes nothing.
  (void)smtp.Command("QUIT", '2');
  return true;
}

}  // namespace tabulo::mail
