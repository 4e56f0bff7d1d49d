// The network transport's entry points as the core calls them. The
// transport owns its wire format, addressing and sessions; the core only
// fills and reads request buffers (request_buffer.h) and attention messages.
// A transport module fills one TransportEntryTable when it is loaded.
#pragma once
#include <cstdint>

namespace tabulo::core::sharing {

constexpr int kNodeAddressBytes = 36;
constexpr int16_t kErrNoHost = -1068;
constexpr int16_t kErrConnectFailed = -1071;
constexpr int16_t kErrCallFailed = -1069;

// Called by the transport while a call or an attention message waits.
using TransportIdleProc = void (*)(void* idleData);
// Receives one attention message (guest side).
using AttentionHandler = void (*)(uint16_t fromSession, const uint8_t* message, int16_t length);
// Reports a session a guest opened (host side).
using SessionOpenedHandler = void (*)(uint16_t session);
// Serves one received call in place (host side): the buffer holds the
// request and `length` its length; on return they hold the reply.
using CallHandler = void (*)(uint16_t session, uint8_t* buffer, int16_t* length);

// The name buffer of NS_NetworkInit: a length byte and up to 255 characters.
constexpr int kTransportNameBytes = 256;

struct TransportEntryTable {
  int16_t (*NS_NetworkInit)(uint8_t* nameBuffer);
  void (*NS_NetworkStop)();
  int16_t (*NS_OpenRemoteSession)(const uint8_t* nodeAddress, uint16_t* session, TransportIdleProc idle,
                                  void* idleData);
  int16_t (*NS_CallRemoteSession)(uint16_t session, uint8_t* buffer, int16_t* length, TransportIdleProc idle,
                                  void* idleData);
  void (*NS_AttnReceived)(uint8_t* buffer, int16_t size, AttentionHandler handler, TransportIdleProc idle,
                          void* idleData);
  int16_t (*NS_SendAttn)(uint16_t session, const uint8_t* message, int16_t length, TransportIdleProc idle,
                         void* idleData);
  void (*NS_OpenSessionReceived)(SessionOpenedHandler handler);
  int16_t (*NS_CallSessionReceived)(uint16_t session, CallHandler handler);
  void (*NS_CloseSession)(uint16_t session);
  void (*NS_NetworkIdle)();
  void (*NS_NetworkVersion)(uint8_t* buffer);
};

}  // namespace tabulo::core::sharing
