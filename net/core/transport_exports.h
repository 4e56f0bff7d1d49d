// The exported entry points of a transport module as the host binds them
// by ordinal (1-20 and 17050). Handles travel as pointers; session numbers
// pass in 32-bit arguments of which the low 16 bits count.
#pragma once
#include <cstdint>

#include "transport_interface.h"

namespace tabulo::net {

constexpr int kNetworkVersionOrdinal = 17050;
constexpr int kFirstTransportOrdinal = 1;
constexpr int kLastTransportOrdinal = 20;

using NS_NetworkInitFn = int (*)(void* hostWindow, uint8_t* nameBuffer, uint8_t* defaultZone, const char* dataFolder);
using NS_NetworkStopFn = void (*)();
using NS_NetworkIdleFn = void (*)();
using NS_AddrBlockEqualFn = int (*)(const uint8_t* a, const uint8_t* b);
using NS_NetworkMsgFn = int (*)(uint32_t message, uintptr_t wordParam, intptr_t longParam);
using NS_FreeBlockFn = void (*)(void* block);
using NS_CloseSessionFn = void (*)(uint32_t session);
using NS_GetZoneListFn = uint8_t* (*)(int16_t* preselection, NSIdleProc idle, intptr_t userData);
using NS_GetNodeListFn = uint8_t* (*)(uint8_t* zoneName, NSIdleProc idle, intptr_t userData);
using NS_SetNodeStatusFn = int16_t (*)(const uint8_t* status, int32_t length, NSIdleProc idle, intptr_t userData);
using NS_GetNodeStatusFn = uint8_t* (*)(uint16_t* length, const uint8_t* address, NSIdleProc idle, intptr_t userData);
using NS_SendAttnFn = int16_t (*)(uint32_t session, const uint8_t* bytes, int32_t length, NSIdleProc idle,
                                  intptr_t userData);
using NS_AttnReceivedFn = void (*)(uint8_t* buffer, int32_t size, NSAttnProc proc, NSIdleProc idle, intptr_t userData);
using NS_OpenRemoteSessionFn = int16_t (*)(const uint8_t* address, uint16_t* session, NSIdleProc idle,
                                           intptr_t userData);
using NS_CallRemoteSessionFn = int16_t (*)(uint32_t session, uint8_t* buffer, uint16_t* length, NSIdleProc idle,
                                           intptr_t userData);
using NS_OpenSessionReceivedFn = void (*)(NSOpenSessionProc proc);
using NS_CallSessionReceivedFn = int16_t (*)(uint32_t session, NSCallProc proc);
using NS_NetworkVersionFn = int (*)(uint8_t* buffer);

// Socket event messages the modules post to the host window; the host
// hands every message of 1049-1074 to NS_NetworkMsg.
constexpr uint32_t kIpxSocketMessage = 1057;
constexpr uint32_t kTcpSocketMessage = 1058;
constexpr uint32_t kFirstNetworkMessage = 1049;
constexpr uint32_t kLastNetworkMessage = 1074;

}  // namespace tabulo::net
