// A stand-in network transport for tests and the command-line tool: TCP
// sessions on 127.0.0.1 behind the transport entry table. One process may be
// host and guest at once (each session knows its side).
//
// Its own wire: frames of [u8 kind][u16 big-endian length][payload], kind 1 a
// call, 2 its reply, 3 an attention message. A frame longer than a request
// buffer ends the session. The node address carries the port in its first
// two bytes (big-endian).
#pragma once
#include <cstdint>

#include "sharing/transport.h"

namespace tabulo::core::sharing {

// Starts listening for guests on 127.0.0.1 (port 0: any free port); the port
// listened on, 0 when it failed.
uint16_t LoopbackListen(uint16_t port);
void LoopbackNodeAddress(uint16_t port, uint8_t* nodeAddress);
const TransportEntryTable& LoopbackTransport();
// Waits up to `milliseconds` for a guest to connect or for bytes on a
// guest's session at this host. A host that sleeps
// a fixed time between passes instead answers each call of a guest's run of
// calls a sleep late.
void LoopbackWaitForActivity(int milliseconds);

}  // namespace tabulo::core::sharing
