// Session socket operations over Windows Sockets, the module clock, the
// connect wait and small helpers both modules use.
#include "winsock_functions.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace tabulo::net {

// Carries the session layer's socket calls over the Winsock table, turning SOCKET_ERROR into -1
// plus an error code. ConnectWithin works on the same kind of table and bounds a connect by
// polling select with a zero timeout, so the idle procedure runs between polls. The remaining
// functions supply the clock, the Ctrl test, resource strings and Pascal string conversion.
int WinsockSessionOps::Send(SocketHandle socket, const uint8_t* bytes, int length, int* error) {
  int count = ws_->send(static_cast<SOCKET>(socket), reinterpret_cast<const char*>(bytes), length, 0);
  if (count == SOCKET_ERROR) {
    *error = ws_->WSAGetLastError();
    return -1;
  }
  return count;
}

// A result of 0 means the peer closed the connection. "No data yet" comes back as -1 with
// WSAEWOULDBLOCK, so callers must look at the error; it is written only on failure.
int WinsockSessionOps::Receive(SocketHandle socket, uint8_t* bytes, int length, int* error) {
  int count = ws_->recv(static_cast<SOCKET>(socket), reinterpret_cast<char*>(bytes), length, 0);
  if (count == SOCKET_ERROR) {
    *error = ws_->WSAGetLastError();
    return -1;
  }
  return count;
}

void WinsockSessionOps::Close(SocketHandle socket) { ws_->closesocket(static_cast<SOCKET>(socket)); }

uint32_t ModuleClock::NowMilliseconds() {
#ifndef TABULO_NET_TEST_CLOCK
  return GetTickCount();
#else
  char path[MAX_PATH];
  DWORD length = GetEnvironmentVariableA(TABULO_NET_TEST_CLOCK, path, sizeof path);
  if (length == 0 || length >= sizeof path) return GetTickCount();
  FILE* file = std::fopen(path, "r");
  if (file == nullptr) return GetTickCount();
  unsigned long value = 0;
  int read = std::fscanf(file, "%lu", &value);
  std::fclose(file);
  return read == 1 ? static_cast<uint32_t>(value) : GetTickCount();
#endif
}

// FD_ISSET calls into the socket library, which the IPX/SPX module binds
// only at run time: the set is read here instead.
static bool InSet(const fd_set& set, SOCKET socket) {
  for (u_int i = 0; i < set.fd_count; ++i) {
    if (set.fd_array[i] == socket) return true;
  }
  return false;
}

// The socket must already be non-blocking, or connect itself would block and the time limit would
// not apply.
int ConnectWithin(const WinsockFunctions& ws, SOCKET socket, const sockaddr* address, int addressLength,
                  uint32_t milliseconds, NSIdleProc idle, intptr_t userData) {
  if (ws.connect(socket, address, addressLength) == 0) return 0;
  int error = ws.WSAGetLastError();
  if (error != WSAEWOULDBLOCK && error != WSAEINPROGRESS) return error;
  DWORD start = GetTickCount();
  for (;;) {
    // Rebuilt on each pass because select overwrites the sets.
    fd_set writable;
    fd_set failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(socket, &writable);
    FD_SET(socket, &failed);
    timeval zero = {0, 0};
    int ready = ws.select(0, nullptr, &writable, &failed, &zero);
    if (ready == SOCKET_ERROR) return ws.WSAGetLastError();
    if (ready > 0 && InSet(writable, socket)) return 0;
    // Winsock reports a failed connect in the exception set, not the writable one.
    if (ready > 0 && InSet(failed, socket)) {
      int socketError = 0;
      int size = sizeof socketError;
      ws.getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&socketError), &size);
      // Keeps a failure from being returned as 0, which means success.
      return socketError != 0 ? socketError : WSAECONNREFUSED;
    }
    // Tested after the poll, so even a limit of 0 polls once.
    if (GetTickCount() - start >= milliseconds) return WSAETIMEDOUT;
    if (idle != nullptr) idle(userData); else Sleep(1);
  }
}

bool ControlKeyHeld() { return (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0; }

std::string ModuleString(HINSTANCE module, int id) {
  char text[512];
  int length = LoadStringA(module, static_cast<UINT>(id), text, sizeof text);
  return std::string(text, length > 0 ? length : 0);
}

// Text of 300 characters is stored as length byte 255 and its first 255 characters; no terminating
// zero is written.
void PutPascal(uint8_t* buffer, const std::string& text) {
  size_t length = text.size() > 255 ? 255 : text.size();
  buffer[0] = static_cast<uint8_t>(length);
  for (size_t i = 0; i < length; ++i) buffer[1 + i] = static_cast<uint8_t>(text[i]);
}

std::string GetPascal(const uint8_t* buffer) {
  return std::string(reinterpret_cast<const char*>(buffer + 1), buffer[0]);
}

}  // namespace tabulo::net
