// The Windows Sockets 1.1 functions a transport module calls, as one table:
// the TCP/IP module fills it from its imports of WSOCK32.DLL, the IPX/SPX
// module binds it by name at run time. WinsockSessionOps carries the
// session layer over the table; ModuleClock gives it the tick count (in the
// modules' test build, the milliseconds written in the file a test names, so
// keep-alive timing can be driven from outside; the shipped modules read no
// such file).
#pragma once
#include <winsock2.h>
#include <string>
#include <windows.h>

#include "session_layer.h"

namespace tabulo::net {

struct WinsockFunctions {
  decltype(&::accept) accept;
  decltype(&::bind) bind;
  decltype(&::closesocket) closesocket;
  decltype(&::connect) connect;
  decltype(&::gethostbyname) gethostbyname;
  decltype(&::gethostname) gethostname;
  decltype(&::getsockname) getsockname;
  decltype(&::getsockopt) getsockopt;
  decltype(&::ioctlsocket) ioctlsocket;
  decltype(&::listen) listen;
  decltype(&::recv) recv;
  decltype(&::recvfrom) recvfrom;
  decltype(&::select) select;
  decltype(&::send) send;
  decltype(&::sendto) sendto;
  decltype(&::setsockopt) setsockopt;
  decltype(&::shutdown) shutdown;
  decltype(&::socket) socket;
  decltype(&::WSAAsyncSelect) WSAAsyncSelect;
  decltype(&::WSACleanup) WSACleanup;
  decltype(&::WSAGetLastError) WSAGetLastError;
  decltype(&::WSAStartup) WSAStartup;
};

class WinsockSessionOps : public SessionSocketOps {
 public:
  explicit WinsockSessionOps(const WinsockFunctions* functions) : ws_(functions) {}
  [[nodiscard]] int Send(SocketHandle socket, const uint8_t* bytes, int length, int* error) override;
  [[nodiscard]] int Receive(SocketHandle socket, uint8_t* bytes, int length, int* error) override;
  void Close(SocketHandle socket) override;
  void YieldProcessor() override { Sleep(0); }

 private:
  const WinsockFunctions* ws_;
};

class ModuleClock : public SessionClock {
 public:
  uint32_t NowMilliseconds() override;
};

// Waits for a non-blocking connect to finish within `milliseconds`, calling
// the idle procedure (or yielding) between polls; 0 or the socket error
// (10060 when the time ran out).
[[nodiscard]] int ConnectWithin(const WinsockFunctions& ws, SOCKET socket, const sockaddr* address, int addressLength,
                                uint32_t milliseconds, NSIdleProc idle, intptr_t userData);
// Whether Ctrl is held now (sampled once when a wait starts).
bool ControlKeyHeld();
// Loads a string of the module's resources.
std::string ModuleString(HINSTANCE module, int id);
// Writes a Pascal string (at most 255 characters) into a 256-byte buffer.
void PutPascal(uint8_t* buffer, const std::string& text);
std::string GetPascal(const uint8_t* buffer);

}  // namespace tabulo::net
