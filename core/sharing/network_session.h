// The network side of sharing: starting and stopping the transport, the
// background poll that serves guests' requests (from idle time and from
// every wait loop), and the guest's sending of requests to a host.
//
// A copy that waits for its own call as a guest keeps serving its guests
// meanwhile: the wait's idle procedure polls the network. The serve-block
// count keeps serving out of local engine writes and out of the poll itself.
#pragma once
#include <cstdint>
#include <string>

#include "hosted_requests.h"
#include "sharing/request_buffer.h"
#include "sharing/transport.h"
#include "storage_engine.h"

namespace tabulo::core::sharing {

// Starts the transport with the host's display name (the transport may
// change it); true when it runs. `outcome`, when given, receives the text the
// transport left: the node's name, or why it could not start.
bool StartNetworkSession(const TransportEntryTable* transport, const char* displayName,
                         std::string* outcome = nullptr);
void StopNetworkSession();
const TransportEntryTable* CurrentTransport();
// The network hooks to hand the core (its idle entry polls the network).
const NetworkHooks& SharingNetworkHooks();

// Serves waiting guests, then shows host messages that arrived unless
// flags has kKeepHostMessages. After serving any call it gives the storage
// its periodic flush (StoreIdleFlush): a host kept busy by its guests still
// flushes every flush interval.
constexpr uint8_t kKeepHostMessages = 0x01;
void PollNetwork(uint8_t flags);

// Opens a session to a host and introduces this copy (request 32) under the
// user name; 0, or -1068 / -1071 (also left in StoreLastResult).
[[nodiscard]] int16_t HostConnect(const uint8_t* nodeAddress, const char* userName, uint16_t* session);

// Asks the host on a session for the name of the file it offers (request
// 47, sent before any file of it is open): true with the name,
// length-prefixed and at most 31 characters, when it offers one.
bool AskOfferedFileName(uint16_t session, uint8_t* name);

// How long a wait on the network may last before it gives up, in ticks: a
// call for its reply (the call then fails with kErrCallFailed and the
// session is given up), an attention message for its guest to take it (the
// guest is then given up). Neither waits for ever on a peer that stopped.
struct NetworkDeadlines {
  uint32_t callTicks = 60 * 60;
  uint32_t attentionTicks = 20 * 60;
};
void SetNetworkDeadlines(const NetworkDeadlines& deadlines);
const NetworkDeadlines& CurrentNetworkDeadlines();
// The deadlines with the network settings of the resource library applied:
// the first 4 bytes of `settings` as a 32-bit number in the machine's own
// order, whose low half is the attention time-out in ticks (its high half,
// the longest time one poll keeps serving, is not used: a poll serves a
// fixed number of passes). A half of 0, or fewer than 4 bytes, keeps what
// `deadlines` holds.
NetworkDeadlines DeadlinesWithSettings(NetworkDeadlines deadlines, const uint8_t* settings, size_t size);

// What the host's user is asked once a guest has not taken an attention
// message within the attention time-out: `ask` puts up the question naming
// the guest (length-prefixed) and beeps; `poll` is one step of it, the item
// the user picked or 0; `close` takes it down. Item kGiveUpGuestItem gives
// the guest up: its session is closed, and the next serve pass frees its
// slots, entries and locks. While asked, the host waits on; a guest that
// takes the message after all ends the question. Without these hooks, or
// when `ask` gives no question, the guest is given up at the time-out.
constexpr int16_t kGiveUpGuestItem = 1;
struct UnansweredGuestHooks {
  void* (*ask)(const uint8_t* guestName) = nullptr;
  int16_t (*poll)(void* question) = nullptr;
  void (*close)(void* question) = nullptr;
};
void SetUnansweredGuestHooks(const UnansweredGuestHooks& hooks);

// The error a session's failed call left, 0 while it works: once a call to
// a host failed, every later call on that session answers this error at
// once, so nothing a guest does after losing its host is taken for done.
int16_t SessionFailure(uint16_t session);

// Sends a request on a slot: at once to this host's dispatcher for a local
// slot (the slot as cursor), over the slot's session for a hosted one (the
// failure reply when the transport fails); any other slot gets length 0.
void SendRequest(int16_t slot, RequestBuffer* buffer);
// A transport call on a session with the given idle procedure; the
// transport's error, 0 when the reply is in the buffer.
[[nodiscard]] int16_t CallHost(uint16_t session, RequestBuffer* buffer, TransportIdleProc idle, void* idleData);
[[nodiscard]] int16_t SendAttention(uint16_t session, const uint8_t* message, int16_t length);
// The idle procedure of an ordinary call: serves this copy's guests (and
// with a call's wait record, gives the call up past its deadline).
void CallIdle(void* idleData);

// The storage slots' request procedure (install it as the core's hosted
// request service).
HostedReply SlotRequestProc(const HostedRequest& request);

// Closes one guest session: its slots and entries go and the transport
// closes it.
void CloseGuestSession(uint16_t sessionId);

}  // namespace tabulo::core::sharing
